/*
 * Drives the main window's macro editor the way a user would and checks three things: what the
 * memo shows, what the key model holds and what is written to the layout file. The MacroEditor
 * fixture builds on MainWindowTest. It writes a drive, lets each test supply the contents of
 * layout3, then opens the editor on a key by clicking the key's cap and the Macro row. Helpers
 * send raw key events carrying keysyms, pick entries from the pop-up lists, answer the timing
 * delays window and drag sliders. A parameterised suite maps recorded input to memo text and file
 * lines; the other tests cover caret insertion, backspace, the 300 cost limit, refused keys,
 * co-triggers, slots, copy and paste, cancel and the panel's looks. Modal boxes must be answered
 * before they open, with answer() or AnswerModal, and their texts are compared through shown.
 */
#include "main_window_fixture.h"

#include "app_pictures.h"
#include "ec_slider.h"
#include "qt_color.h"
#include "u_form_timingdelays.h"
#include "u_macro_editor.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

#include <functional>

namespace {

// Keysyms in the X11 numbering, passed as the native virtual key of each synthetic key event. The
// letters and space equal their ASCII codes; the function and modifier keys lie in the 0xff00
// range.
constexpr quint32 XK_a = 0x0061;
constexpr quint32 XK_b = 0x0062;
constexpr quint32 XK_c = 0x0063;
constexpr quint32 XK_v = 0x0076;
constexpr quint32 XK_x = 0x0078;
constexpr quint32 XK_F1 = 0xffbe;
constexpr quint32 XK_Control_L = 0xffe3;
constexpr quint32 XK_space = 0x0020;

// The open-box character the memo shows in place of a space, as the ShiftedLetterAndSpace
// recording expects. modelText swaps it in so that the model's text and the memo's text compare
// equal.
const QChar Blank(0x2423);

// The main window on a v-drive whose layout holds one remap, with the macro editor driven as a user
// drives it: a cap clicked, the side menu's Macro row, key presses and the editor's controls.
class MacroEditor : public MainWindowTest
{
public:
    using MainWindowTest::click;
    using MainWindowTest::pressKey;

    // The drive must exist before start() is called, which startWithLayout does after writing its
    // layout file onto that drive.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        writeDrive();
    }

    // The layout is written as layout3.txt before the window starts, so the window loads it. An
    // empty string gives a layout with no macros, and later checks read the same file back through
    // layoutFile(3).
    void startWithLayout(const std::string& layout)
    {
        tmp.write("media/QV NYXA RGB/layouts/layout3.txt", layout);
        start();
        ASSERT_FALSE(form->LoadFailed());
    }

    // Selects the top-layer key of the code and opens the editor from the side menu's Macro row.
    void openOn(TKeyCode code)
    {
        // capOfCode finds the cap for the code on the layer shown. The click must leave a selected
        // key before the Macro row is used.
        click(capOfCode(code));
        ASSERT_NE(form->SelectedKey(), nullptr);
        // The Macro row toggles the editor, so it is clicked only while the editor is closed.
        // Clicking it while open closes the editor, as the panel test shows.
        if (!form->IsMacroEditorOpen())
            click("lblMacro");
        ASSERT_TRUE(form->IsMacroEditorOpen());
    }

    // Looked up by name on each call, because the panel and its memo are made only when the editor
    // is first opened.
    QTextEdit* memo() const { return component<QTextEdit>("memoMacro"); }
    QString memoText() const { return memo()->toPlainText(); }
    int caret() const { return memo()->textCursor().position(); }

    // Places the caret as a click of the mouse would.
    void placeCaret(int position)
    {
        // Moving a cursor on the document and setting it on the memo changes the memo's caret
        // without any key event. The editor then inserts and deletes at this position.
        QTextCursor cursor(memo()->document());
        cursor.setPosition(position);
        memo()->setTextCursor(cursor);
    }

    void sendKey(QEvent::Type type, Qt::Key key, quint32 symbol, const QString& text = QString())
    {
        // Arguments in order: no modifier flags, scan code 0, the keysym as native virtual key,
        // native modifiers 0 and the typed text. Modifiers are therefore conveyed only as separate
        // presses of modifier keys. The event is sent to the main window, not to the memo.
        QKeyEvent event(type, key, Qt::NoModifier, 0, symbol, 0, text);
        QApplication::sendEvent(form.get(), &event);
    }

    // Presses and releases the key while the modifier keys are held, pressed in the order given.
    void activate()
    {
        // Waits until the window is active before any event is sent; the helper fails if it never
        // becomes active.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Presses the modifiers in the order given, presses and releases the key, then releases the
    // modifiers in reverse order. Example: {Ctrl, Shift} with F1 sends Ctrl down, Shift down, F1
    // down, F1 up, Shift up, Ctrl up. The suite expects this to be saved as
    // {-lshft}{-lctrl}{F1}{+lshft}{+lctrl}.
    void pressWith(const std::vector<std::pair<Qt::Key, quint32>>& modifiers, Qt::Key key, quint32 symbol,
                   const QString& text = QString())
    {
        activate();
        for (const auto& [modifier, modifierSymbol] : modifiers)
            sendKey(QEvent::KeyPress, modifier, modifierSymbol);
        sendKey(QEvent::KeyPress, key, symbol, text);
        sendKey(QEvent::KeyRelease, key, symbol, text);
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
            sendKey(QEvent::KeyRelease, it->first, it->second);
    }

    // Opens the list of the button and clicks its entry.
    void pickEntry(const char* button, const QString& caption)
    {
        // The button opens the shared pop-up panel. The list is looked up after the click, since
        // the lists are made when first opened.
        click(button);
        auto* list = component<QListWidget>("lbMenuMacro");
        ASSERT_TRUE(component("pnlMenuMacro")->isVisible());
        // An exact match keeps a caption from also matching a longer entry. No match, or more than
        // one, fails and prints the caption.
        const QList<QListWidgetItem*> found = list->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        const QPoint centre = list->visualItemRect(found[0]).center();
        // The list receives a pointer move to the row's centre before the click, as it would from
        // a real mouse.
        QMouseEvent move(QEvent::MouseMove, centre, list->viewport()->mapToGlobal(centre), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    }

    // Inserts a delay through the timing delays window: Random, or the typed milliseconds.
    void insertDelay(const QString& typed)
    {
        // The answer is queued before the button is clicked because the delays window is modal and
        // runs as soon as the click opens it. An empty string clicks Label1 for Random, saved as
        // {dran}. Other text is typed into the custom field, and the tests expect three digits:
        // "2" becomes {d002} and "12" becomes {d012}.
        modal::AnswerModal([typed](QWidget& window) {
            auto& delays = static_cast<TFormTimingDelays&>(window);
            if (typed.isEmpty())
                QTest::mouseClick(delays.Label1, Qt::LeftButton);
            else
                QTest::keyClicks(delays.eCustomDelay, typed);
            QTest::mouseClick(delays.btnAccept, Qt::LeftButton);
        });
        click("btnTimingDelays");
        // The queued answer must have been used, which shows that the window opened and was
        // accepted.
        EXPECT_TRUE(noAnswersLeft());
    }

    // Drags the slider's knob to the position (the track is 8 steps of 14 pixels) and lets it go.
    void releaseSliderAt(const char* name, double position)
    {
        // 126 pixels is the track of 8 steps of 14 pixels (112) plus 7 pixels on each side.
        auto* slider = component<TECSlider>(name);
        ASSERT_EQ(slider->width(), 126);
        // Position p maps to x = 7 + (p - 1) * 14. Position 1 is at x 7, 7.5 at x 98 and 6.5 at x
        // 84, so each whole position lies at the centre of its 14-pixel step.
        const QPointF at(7 + (position - 1) * 14, 8);
        QMouseEvent press(QEvent::MouseButtonPress, at, slider->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &press);
        // The press moves the knob to the exact, possibly fractional, position. The macro takes a
        // whole value when the knob is released: the tests expect 7.5 to give speed 8, 6.5 to give
        // 6, 3.4 to give repeat 3 and 2.5 to give 2.
        EXPECT_EQ(slider->Position(), position);
        QMouseEvent release(QEvent::MouseButtonRelease, at, slider->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &release);
    }

    // Q's macro afresh: a, F1, b.
    void recordAnF1AndB()
    {
        // Clearing first lets each round of a table test start from an empty Q macro, even after
        // an earlier Cancel.
        openOn('Q');
        click("btnClearMacro");
        pressKey(Qt::Key_A, XK_a, "a");
        pressKey(Qt::Key_F1, XK_F1);
        // The memo now reads a{F1}b: positions 0 to 6, with the braced item spanning 1 to 5.
        pressKey(Qt::Key_B, XK_b, "b");
    }

    void showFnLayer()
    {
        // The switch moves the key service to layer index 1, which the captions call the Fn Layer.
        click("swLayerSwitch");
        ASSERT_EQ(form->KeyService()->FCurrentLayer->FLayerIndex, 1);
    }

    void applyAndSave()
    {
        // Done raises one box, which is answered OK. SaveProfile(true) then writes layout3, and no
        // queued answer may remain.
        click("btnDoneMacro");
        answer("OK");
        EXPECT_TRUE(form->SaveProfile(true));
        EXPECT_TRUE(noAnswersLeft());
    }

    // The current macro's text as the model builds it, blanks shown as the memo shows them.
    QString modelText() const
    {
        std::string text;
        TKeysPos ranges;
        // The text comes from the selected key's current macro through the key service rather than
        // from the memo, so the two can be compared.
        form->KeyService()->GetMacroText(form->SelectedKey()->GetCurrentMacro(), text, ranges);
        return QString::fromStdString(text).replace(' ', Blank);
    }

    // The memo's characters drawn red, as ranges of positions.
    std::vector<std::pair<int, int>> redRanges() const
    {
        std::vector<std::pair<int, int>> ranges;
        QTextDocument* document = memo()->document();
        QTextCursor cursor(document);
        // characterCount includes the document's closing paragraph separator, so one less than it
        // is the text length.
        const int length = document->characterCount() - 1;
        for (int i = 0; i < length; ++i) {
            // charFormat gives the format of the character before the cursor, so position i + 1
            // yields the colour of character i.
            cursor.setPosition(i + 1);
            const bool red = cursor.charFormat().foreground().color() == QColor(Qt::red);
            if (!red)
                continue;
            // A red character next to the previous range extends it, giving half-open ranges. For
            // example, a{F1}b with {F1} red yields {{1, 5}}.
            if (!ranges.empty() && ranges.back().second == i)
                ranges.back().second = i + 1;
            else
                ranges.push_back({i, i + 1});
        }
        return ranges;
    }
};

// One row of the parameterised suite: the input sent after the editor opens on an empty Q, the
// expected memo and the expected file line.
struct TRecording
{
    const char* Name;
    // Runs after the editor has opened on Q with no macro. Receives the fixture so it can call its
    // helpers.
    std::function<void(MacroEditor&)> Steps;
    // The expected memo as UTF-8. It is also compared with the model's text.
    const char* Memo;
    const char* Line; // the macro's line of the layout file, before the file's own "[a]>[b]"
};

// Combines the fixture with gtest parameters, so each TRecording runs as its own named test.
class Recordings : public MacroEditor, public ::testing::WithParamInterface<TRecording>
{};

TEST_P(Recordings, LandInTheLayoutFileExactly)
{
    const TRecording& recording = GetParam();
    // The remap line [a]>[b] must survive the save and come after the new macro line.
    startWithLayout("[a]>[b]\n");
    openOn('Q');
    recording.Steps(*this);
    EXPECT_EQ(memoText(), QString::fromUtf8(recording.Memo));
    EXPECT_EQ(memoText(), modelText());
    applyAndSave();
    // The macro's line comes first. For example, Letters gives {q}>{s5}{x1}{a}{b} followed by
    // [a]>[b]. The recordings show {sN} is left out under global speed and {xN} under
    // repeat-while-held.
    EXPECT_EQ(readFile(layoutFile(3)), std::string(recording.Line) + "\n[a]>[b]\n");
}

// A free function, so the table's lambdas, which get the fixture by reference, can press keys
// through the pressKey made public by the using declaration.
void Press(MacroEditor& editor, Qt::Key key, quint32 symbol, const char* text = "")
{
    editor.pressKey(key, symbol, text);
}

// Left-hand modifiers for pressWith. They are saved as lshft and lctrl.
const std::pair<Qt::Key, quint32> Shift{Qt::Key_Shift, XK_Shift_L};
const std::pair<Qt::Key, quint32> Ctrl{Qt::Key_Control, XK_Control_L};

// The last argument names each test after its Name field, as in
// Editor/Recordings.LandInTheLayoutFileExactly/Letters. ShortcutEntry expects Copy to show as
// {Cmd+c} and to be saved as {-lwin}{c}{+lwin}.
INSTANTIATE_TEST_SUITE_P(
    Editor, Recordings,
    ::testing::Values(TRecording{"Letters",
                                 [](MacroEditor& e) {
                                     Press(e, Qt::Key_A, XK_a, "a");
                                     Press(e, Qt::Key_B, XK_b, "b");
                                 },
                                 "ab", "{q}>{s5}{x1}{a}{b}"},
                      TRecording{"ShiftedLetterAndSpace",
                                 [](MacroEditor& e) {
                                     // The held Shift shows as a capital A in the memo and wraps
                                     // {a} in {-lshft} and {+lshft} in the file. The space shows
                                     // as the open box and is saved as {spc}.
                                     e.pressWith({Shift}, Qt::Key_A, XK_a, "A");
                                     Press(e, Qt::Key_Space, XK_space, " ");
                                     Press(e, Qt::Key_A, XK_a, "a");
                                 },
                                 "A\u2423a", "{q}>{s5}{x1}{-lshft}{a}{+lshft}{spc}{a}"},
                      TRecording{"ModifierHeldAcrossKeys",
                                 [](MacroEditor& e) {
                                     e.activate();
                                     // Ctrl is held across two keys. The memo shows each key as
                                     // its own combination, while the file holds a single press
                                     // and release around both.
                                     e.sendKey(QEvent::KeyPress, Qt::Key_Control, XK_Control_L);
                                     e.sendKey(QEvent::KeyPress, Qt::Key_C, XK_c, "c");
                                     e.sendKey(QEvent::KeyRelease, Qt::Key_C, XK_c, "c");
                                     e.sendKey(QEvent::KeyPress, Qt::Key_V, XK_v, "v");
                                     e.sendKey(QEvent::KeyRelease, Qt::Key_V, XK_v, "v");
                                     e.sendKey(QEvent::KeyRelease, Qt::Key_Control, XK_Control_L);
                                     Press(e, Qt::Key_X, XK_x, "x");
                                 },
                                 "{lctrl+c}{lctrl+v}x", "{q}>{s5}{x1}{-lctrl}{c}{v}{+lctrl}{x}"},
                      TRecording{"TwoModifiersOnAFunctionKey",
                                 [](MacroEditor& e) {
                                     e.pressWith({Ctrl, Shift}, Qt::Key_F1, XK_F1);
                                 },
                                 "{lshift+lctrl+F1}", "{q}>{s5}{x1}{-lshft}{-lctrl}{F1}{+lshft}{+lctrl}"},
                      TRecording{"ALoneModifierTap",
                                 [](MacroEditor& e) {
                                     e.activate();
                                     // A modifier pressed and released with nothing in between is
                                     // recorded as a plain keystroke, {lshft}, not as a hold.
                                     e.sendKey(QEvent::KeyPress, Qt::Key_Shift, XK_Shift_L);
                                     e.sendKey(QEvent::KeyRelease, Qt::Key_Shift, XK_Shift_L);
                                 },
                                 "{lshift}", "{q}>{s5}{x1}{lshft}"},
                      TRecording{"ShortcutEntry",
                                 [](MacroEditor& e) { e.pickEntry("btnCommonShortcuts", "Copy"); }, "{Cmd+c}",
                                 "{q}>{s5}{x1}{-lwin}{c}{+lwin}"},
                      TRecording{"DoubleClickEntry",
                                 [](MacroEditor& e) { e.pickEntry("btnMouseClicksMacro", "Double-Click"); },
                                 "{lmous}{d125}{lmous}", "{q}>{s5}{x1}{lmous}{d125}{lmous}"},
                      TRecording{"RandomAndCustomDelays",
                                 [](MacroEditor& e) {
                                     Press(e, Qt::Key_A, XK_a, "a");
                                     // "" picks Random ({dran}); typed 2 and 999 become {d002} and
                                     // {d999}.
                                     e.insertDelay("");
                                     e.insertDelay("2");
                                     e.insertDelay("999");
                                 },
                                 "a{dran}{d002}{d999}", "{q}>{s5}{x1}{a}{dran}{d002}{d999}"},
                      TRecording{"SpeedAndRepeat",
                                 [](MacroEditor& e) {
                                     Press(e, Qt::Key_A, XK_a, "a");
                                     // 7.5 is stored as speed 8 and 3.4 as repeat 3, so the line
                                     // carries {s8}{x3}.
                                     e.releaseSliderAt("sliderMacroSpeed", 7.5);
                                     e.releaseSliderAt("sliderMultiplay", 3.4);
                                 },
                                 "a", "{q}>{s8}{x3}{a}"},
                      TRecording{"GlobalSpeedAndRepeatWhileHeld",
                                 [](MacroEditor& e) {
                                     Press(e, Qt::Key_A, XK_a, "a");
                                     // A new macro is saved with {s5}{x1}, so global speed starts
                                     // unticked and this click ticks it. The Repeat label ticks
                                     // repeat-while-held. With both ticked, the line carries
                                     // neither {s..} nor {x..}.
                                     e.click("chkGlobalSpeed");
                                     e.click("lblRepeatMultiplay");
                                 },
                                 "a", "{q}>{a}"},
                      TRecording{"CoTrigger",
                                 [](MacroEditor& e) {
                                     // A co-trigger chosen before recording is written ahead of
                                     // the trigger key, as in {lshft}{q}.
                                     e.click("btnLeftShift");
                                     Press(e, Qt::Key_A, XK_a, "a");
                                 },
                                 "a", "{lshft}{q}>{s5}{x1}{a}"}),
    [](const auto& info) { return std::string(info.param.Name); });

// With the memo's caret at a place, a new keystroke goes first, after the keystroke the caret
// stands in, or last; memo and model agree and the braced items are red.
TEST_F(MacroEditor, AKeystrokeGoesInAtTheCaret)
{
    // The caret before the x, the expected memo, the caret after the x and the red ranges of
    // braced items.
    struct TCase
    {
        int Caret;
        const char* Memo;
        int CaretAfter;
        std::vector<std::pair<int, int>> Red;
    };
    // Worked case: caret 3 lies inside {F1} (positions 1 to 5), so x goes after that keystroke,
    // giving a{F1}xb with the caret at 6 and {F1} still red at 1 to 5. Caret 1 puts x after the a,
    // which shifts {F1} to 2 to 6.
    const TCase cases[] = {
        {0, "xa{F1}b", 1, {{2, 6}}}, // start
        {1, "ax{F1}b", 2, {{2, 6}}}, // on the boundary after "a"
        {3, "a{F1}xb", 6, {{1, 5}}}, // inside the braced item of a middle keystroke
        {5, "a{F1}xb", 6, {{1, 5}}}, // on the boundary after it
        {6, "a{F1}bx", 7, {{1, 5}}}, // end
    };
    startWithLayout("[a]>[b]\n");
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Caret);
        // Each round records afresh and cancels at the end, so no case sees another case's x.
        recordAnF1AndB();
        ASSERT_EQ(memoText(), "a{F1}b");
        placeCaret(test.Caret);
        pressKey(Qt::Key_X, XK_x, "x");
        EXPECT_EQ(memoText(), test.Memo);
        EXPECT_EQ(modelText(), test.Memo);
        EXPECT_EQ(caret(), test.CaretAfter);
        EXPECT_EQ(redRanges(), test.Red);
        click("btnCancelMacro");
    }
}

TEST_F(MacroEditor, AKeystrokeAtTheCaretInsideTheLastBracedItemIsAppended)
{
    // An empty layout, so Q starts with no macro line.
    startWithLayout("");
    openOn('Q');
    pressKey(Qt::Key_A, XK_a, "a");
    pressKey(Qt::Key_F1, XK_F1);
    // The memo reads a{F1}, positions 0 to 5. Caret 3 is inside the last braced item, and x lands
    // after it, at the end.
    placeCaret(3);
    pressKey(Qt::Key_X, XK_x, "x");
    EXPECT_EQ(memoText(), "a{F1}x");
    EXPECT_EQ(modelText(), "a{F1}x");
}

// Backspace removes the whole keystroke the caret stands in, the one ending at the caret on a
// boundary, and nothing with the caret at the start.
TEST_F(MacroEditor, BackspaceRemovesTheKeystrokeAtTheCaret)
{
    struct TCase
    {
        int Caret;
        const char* Memo;
        int CaretAfter;
    };
    // Caret 3 inside {F1} removes the whole item, giving ab with the caret at 1, where the item
    // began. Caret 6 removes b, and caret 0 removes nothing.
    const TCase cases[] = {
        {0, "a{F1}b", 0}, {1, "{F1}b", 0}, {3, "ab", 1}, {5, "ab", 1}, {6, "a{F1}", 5},
    };
    startWithLayout("");
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Caret);
        recordAnF1AndB();
        placeCaret(test.Caret);
        // The editor's Backspace button acts on the memo's caret.
        click("btnBackspaceMacro");
        EXPECT_EQ(memoText(), test.Memo);
        EXPECT_EQ(modelText(), test.Memo);
        EXPECT_EQ(caret(), test.CaretAfter);
        click("btnCancelMacro");
    }
}

// A macro may cost 300: each keystroke 1, and 2 for each modifier held with it.
TEST_F(MacroEditor, AKeystrokeOverThreeHundredIsRefusedWithItsMessage)
{
    // 298 plain keystrokes cost 298, so two more b bring the cost to exactly 300.
    std::string line = "{q}>{s5}{x1}";
    for (int i = 0; i < 298; ++i)
        line += "{a}";
    startWithLayout(line + "\n");
    openOn('Q');
    pressKey(Qt::Key_B, XK_b, "b");
    pressKey(Qt::Key_B, XK_b, "b"); // 300
    // The third b must raise the box, so its OK is queued before it.
    answer("OK");
    pressKey(Qt::Key_B, XK_b, "b");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown, std::vector<std::string>{
                         "Maximum Length Reached: Macros are limited to approximately 300 characters."});
    EXPECT_TRUE(memoText().endsWith("abb"));
    // The refused b leaves the cost at 300 and the memo ending in abb.
    EXPECT_EQ(TBaseKeyService::CountMacroListChars(form->SelectedKey()->GetCurrentMacro()), 300);

    // Two backspaces bring the cost to 298. A shifted B then costs 1 + 2 = 3, making 301, so it is
    // refused as well.
    click("btnBackspaceMacro");
    click("btnBackspaceMacro");
    shown.clear();
    answer("OK");
    pressWith({Shift}, Qt::Key_B, XK_b, "B"); // 298 + 3
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown.size(), 1u);
    // Two plain b still fit and bring the cost back to 300, showing that the refused B left
    // nothing behind.
    pressKey(Qt::Key_B, XK_b, "b");
    pressKey(Qt::Key_B, XK_b, "b");
    EXPECT_TRUE(memoText().endsWith("abb"));
}

// A list entry of several keystrokes, as "Double-Click" is, goes in whole or not at all, and a
// refusal shows one box.
TEST_F(MacroEditor, ADoubleClickGoesInWholeOrNotAtAll)
{
    // Double-Click adds three keystrokes, {lmous}{d125}{lmous}, costing 3. Starting from 297 it
    // reaches 300 and fits; from 298 or 299 it would pass 300 and is refused with a single box.
    const std::string tooLong = "Maximum Length Reached: Macros are limited to approximately 300 characters.";
    struct Case
    {
        const char* Name;
        int Before; // keystrokes of the key's macro
        TKeyCode Key;
        std::vector<std::string> Shown;
    };
    const Case cases[] = {
        {"297 + 3", 297, 'Q', {}},
        {"298 + 3", 298, 'Q', {tooLong}},
        {"299 + 3", 299, 'Q', {tooLong}},
        {"a key that may not carry a macro", 0, 160, {"Macro: You cannot assign a macro to this key."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string layout;
        // A Before of 0 writes an empty layout, so the key has no macro line.
        if (c.Before > 0) {
            layout = "{q}>{s5}{x1}";
            for (int i = 0; i < c.Before; ++i)
                layout += "{a}";
            layout += "\n";
        }
        startWithLayout(layout);
        openOn(c.Key);
        // Enough answers for a box per keystroke, so that too many boxes show rather than block.
        for (int i = 0; i < 3; ++i)
            answer("OK");
        pickEntry("btnMouseClicksMacro", "Double-Click");
        EXPECT_EQ(shown, c.Shown);
        // Answers left over, three of them after a success, are dropped so the next round starts
        // with none.
        modal::DiscardModalAnswers();
        const bool entered = c.Shown.empty();
        EXPECT_EQ(TBaseKeyService::CountMacroListChars(form->SelectedKey()->GetCurrentMacro()),
                  entered ? c.Before + 3 : c.Before);
        // The last 20 characters are exactly the entry's text, 7 + 6 + 7, and are printed when the
        // check fails.
        EXPECT_EQ(memoText().endsWith("{lmous}{d125}{lmous}"), entered) << memoText().right(20).toStdString();
        EXPECT_EQ(form->MacroModified(), entered);
        shown.clear();
        // Destroying the window lets the next round start a fresh one on its own layout.
        form.reset();
    }
}

TEST_F(MacroEditor, KeysThatMayNotCarryAMacroRefuseKeystrokes)
{
    startWithLayout("");
    // Opening the editor on this key shows no box yet. The single box comes with the first
    // keystroke.
    openOn(160); // left Shift
    answer("OK");
    pressKey(Qt::Key_A, XK_a, "a");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown, std::vector<std::string>{"Macro: You cannot assign a macro to this key."});
    EXPECT_EQ(form->SelectedKey()->MacroCount(), 0);
    EXPECT_FALSE(form->MacroModified());

    click(capOfCode(160));
    // W becomes a tap-and-hold key while the editor is open, so the next selection of W meets this
    // state.
    form->KeyService()->SetTapAndHold(*form->KeyService()->FindLayerKeyByCode('W', 0), 'A', 'B', 250);
    shown.clear();
    answer("OK");
    click(capOfCode('W')); // the open editor reloads for the key and warns
    // The memo is disabled, yet a key press still reaches the editor, which warns again under the
    // Macro title. That makes two boxes in all.
    EXPECT_FALSE(memo()->isEnabled());
    answer("OK");
    pressKey(Qt::Key_A, XK_a, "a");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Tap and Hold: You cannot assign a macro to a Tap and Hold action key.",
                         "Macro: You cannot assign a macro to a Tap and Hold action key."}));
    EXPECT_EQ(form->SelectedKey()->MacroCount(), 0);
}

// A macro read without speed and multiplay plays at the global speed and repeats while held.
TEST_F(MacroEditor, SpeedAndRepeatShowTheMacroAndChangeItOnRelease)
{
    // {q}>{a} carries neither {s} nor {x}, so both checkboxes show ticked, the labels read G and
    // R, and the sliders sit at 5 and 1.
    startWithLayout("{q}>{a}\n");
    openOn('Q');
    EXPECT_TRUE(component<QCheckBox>("chkGlobalSpeed")->isChecked());
    EXPECT_EQ(component<TECSlider>("sliderMacroSpeed")->Position(), 5);
    EXPECT_EQ(component<QLabel>("lblPlaybackSpeed")->text(), "G");
    EXPECT_TRUE(component<QCheckBox>("chkRepeatMultiplay")->isChecked());
    EXPECT_EQ(component<TECSlider>("sliderMultiplay")->Position(), 1);
    EXPECT_EQ(component<QLabel>("lblMultiplay")->text(), "R");
    EXPECT_FALSE(form->MacroModified());

    // The label toggles its checkbox. Once unticked, the label shows the slider's value, 5. The
    // macro then holds speed 5 and repeat 1 and counts as modified.
    click("lblGlobalSpeed");
    EXPECT_FALSE(component<QCheckBox>("chkGlobalSpeed")->isChecked());
    EXPECT_EQ(component<QLabel>("lblPlaybackSpeed")->text(), "5");
    click("chkRepeatMultiplay");
    EXPECT_EQ(component<QLabel>("lblMultiplay")->text(), "1");
    EXPECT_TRUE(form->MacroModified());
    const TKeyList* macro = form->SelectedKey()->GetCurrentMacro();
    EXPECT_EQ(macro->FSpeed, 5);
    EXPECT_EQ(macro->FRepeat, 1);

    releaseSliderAt("sliderMacroSpeed", 6.5);
    EXPECT_EQ(component<TECSlider>("sliderMacroSpeed")->Position(), 6);
    EXPECT_EQ(component<QLabel>("lblPlaybackSpeed")->text(), "6");
    EXPECT_EQ(macro->FSpeed, 6);
    // Clicking the checkbox directly turns global speed back on, so the saved line has {x2} but no
    // {s6}.
    component<QCheckBox>("chkGlobalSpeed")->click();
    releaseSliderAt("sliderMultiplay", 2.5); // unticks Repeat too
    EXPECT_FALSE(component<QCheckBox>("chkRepeatMultiplay")->isChecked());
    EXPECT_EQ(macro->FRepeat, 2);
    applyAndSave();
    EXPECT_EQ(readFile(layoutFile(3)), "{q}>{x2}{a}\n");
}

TEST_F(MacroEditor, CoTriggerButtonsChooseReplaceAndRemoveTheCoTrigger)
{
    startWithLayout("");
    // Code 116 is F5, as the caption confirms.
    openOn(116); // F5
    const auto caption = [this] { return component<QLabel>("pnlAssignMacro")->text(); };
    // A HelpKeyword of "DOWN" marks a co-trigger button as pressed.
    const auto down = [this](const char* name) {
        return component<THSSpeedButton>(name)->HelpKeyword() == "DOWN";
    };
    EXPECT_EQ(caption(), "Assign to F5");
    click("btnLeftShift");
    EXPECT_EQ(caption(), "Assign to Left Shift + F5");
    EXPECT_TRUE(down("btnLeftShift"));
    // Only one co-trigger is held at a time: choosing Right Ctrl releases Left Shift, and clicking
    // Right Ctrl again clears the co-trigger.
    click("btnRightCtrl");
    EXPECT_EQ(caption(), "Assign to Right Ctrl + F5");
    EXPECT_FALSE(down("btnLeftShift"));
    EXPECT_TRUE(down("btnRightCtrl"));
    click("btnRightCtrl");
    EXPECT_EQ(caption(), "Assign to F5");
    EXPECT_EQ(form->SelectedKey()->GetCurrentMacro()->FCoTrigger, nullptr);

    // A co-trigger chosen on an empty slot is gone when the slot is loaded again while empty.
    click("btnLeftCtrl");
    click("rgMacro2");
    EXPECT_FALSE(down("btnLeftCtrl"));
    click("rgMacro1");
    EXPECT_FALSE(down("btnLeftCtrl"));
    EXPECT_EQ(form->SelectedKey()->FMacro1.FCoTrigger, nullptr);
    click("btnCancelMacro");

    showFnLayer();
    // Code 27 is Esc. On the Fn layer the caption names the layer.
    openOn(27);
    EXPECT_EQ(caption(), "Assign to Fn Layer Esc");
    click("btnCancelMacro");
    // Cancel deselects the key, so the caption falls back to its prompt.
    EXPECT_EQ(caption(), "Select a key above");
}

// Three macros on one key, told apart by their co-triggers, and the slot labels lit for the
// slots that hold keystrokes.
TEST_F(MacroEditor, SlotsHoldTheKeysThreeMacros)
{
    startWithLayout("");
    openOn('Q');
    pressKey(Qt::Key_A, XK_a, "a");
    // Slot 2 is empty and shows its input area. Its Left Shift co-trigger tells it apart from slot
    // 1 in the file.
    click("rgMacro2");
    EXPECT_EQ(memoText(), "");
    EXPECT_TRUE(component("textMacroInput")->isVisible());
    click("btnLeftShift");
    pressKey(Qt::Key_B, XK_b, "b");
    click("rgMacro1");
    EXPECT_EQ(memoText(), "a");
    const auto color = [this](const char* name) {
        return component<QLabel>(name)->palette().color(QPalette::WindowText);
    };
    // Slots 1 and 2 hold keystrokes and are highlighted; slot 3 stays white.
    EXPECT_EQ(color("lblMacro1"), ToQColor(HighlightColor));
    EXPECT_EQ(color("lblMacro2"), ToQColor(HighlightColor));
    EXPECT_EQ(color("lblMacro3"), QColor(Qt::white));
    applyAndSave();
    // Each slot becomes its own file line, with slot 1 first.
    EXPECT_EQ(readFile(layoutFile(3)), "{q}>{s5}{x1}{a}\n{lshft}{q}>{s5}{x1}{b}\n");
}

// The slot labels follow the key shown: another key shows its own slots, no key none highlighted.
TEST_F(MacroEditor, SlotLabelsFollowTheKeyShownAndGoWithIt)
{
    // An empty layout 4, so the profile picked below loads a layout with no macros.
    tmp.write("media/QV NYXA RGB/layouts/layout4.txt", "");
    startWithLayout("{q}>{s5}{x1}{a}\n{lshft}{q}>{s5}{x1}{b}\n{lctrl}{q}>{s5}{x1}{c}\n{w}>{s5}{x1}{d}\n");
    const auto colors = [this] {
        std::vector<QColor> shown;
        for (const char* name : {"lblMacro1", "lblMacro2", "lblMacro3"})
            shown.push_back(component<QLabel>(name)->palette().color(QPalette::WindowText));
        return shown;
    };
    const QColor high = ToQColor(HighlightColor);
    const QColor white(Qt::white);
    openOn('Q');
    // Q has three macros, told apart by no co-trigger, lshft and lctrl; W has one.
    EXPECT_EQ(colors(), std::vector<QColor>({high, high, high}));
    // Clicking W while the editor is open moves the editor to W.
    click(capOfCode('W'));
    EXPECT_EQ(colors(), std::vector<QColor>({high, white, white}));
    openOn('Q');

    click("imgProfile");
    auto* profiles = component<QListWidget>("lbProfile");
    // Row 3 of the profile list is profile 4. The editor stays open, but no key is selected.
    QTest::mouseClick(profiles->viewport(), Qt::LeftButton, Qt::NoModifier,
                      profiles->visualItemRect(profiles->item(3)).center());
    ASSERT_EQ(form->Profile(), 4);
    ASSERT_TRUE(form->IsMacroEditorOpen());
    EXPECT_EQ(component<QLabel>("pnlAssignMacro")->text(), "Select a key above");
    EXPECT_EQ(colors(), std::vector<QColor>({white, white, white}));
}

// The memo's scroll bar and those of the pop-up lists are drawn dark like the panels around
// them: a groove in the panel's colour and a grey handle, nothing light.
TEST_F(MacroEditor, ScrollBarsOfTheMemoAndThePopUpListsAreDark)
{
    // 280 function-key items, cost 280 and under the limit, make the memo long enough to scroll.
    std::string layout = "{q}>{s5}{x1}";
    for (int i = 0; i < 140; ++i)
        layout += "{f12}{f11}";
    startWithLayout(layout + "\n");
    openOn('Q');
    // The lists are made when first opened.
    click("btnCommonShortcuts");
    // These clicks make the media list and the profile list, so their scroll bars exist to be
    // checked.
    click("lblMedia");
    click("imgProfile");
    click("imgProfile");
    ASSERT_GT(memo()->verticalScrollBar()->maximum(), 0);
    for (const char* name : {"memoMacro", "lbMenuMacro", "lbMenu", "lbProfile"}) {
        SCOPED_TRACE(name);
        QScrollBar* bar = component<QAbstractScrollArea>(name)->verticalScrollBar();
        // A list sized to its items hides its bar; drawn, it has the same look.
        if (bar->isHidden()) {
            // A range of 0 to 10 and a height of 120 pixels give the hidden bar a handle and a
            // groove to draw.
            bar->setRange(0, 10);
            bar->resize(bar->sizeHint().width(), 120);
        }
        const QImage drawn = bar->grab().toImage();
        // Each grab is saved under the test output folder so it can be looked at.
        const QString folder = QString(PLIXMODE_TEST_OUTPUT_DIR) + "/macro_editor";
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(drawn.save(folder + "/scroll_bar_" + name + ".png"));
        int lightest = 0;
        int groove = 0;
        // Every pixel's qGray must stay below 0x80, and at least one pixel must be exactly
        // DarkColor, which is the groove.
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                lightest = std::max(lightest, qGray(drawn.pixel(x, y)));
                groove += drawn.pixelColor(x, y) == ToQColor(DarkColor) ? 1 : 0;
            }
        EXPECT_LT(lightest, 0x80);
        EXPECT_GT(groove, 0);
    }
}

TEST_F(MacroEditor, ClearEmptiesTheMacroAndItsCoTriggerAndKeepsItsSpeed)
{
    // A Left Ctrl co-trigger, speed 7 and repeat 2 before the clear.
    startWithLayout("{lctrl}{q}>{s7}{x2}{a}{b}\n");
    openOn('Q');
    EXPECT_EQ(memoText(), "ab");
    EXPECT_EQ(component<QLabel>("pnlAssignMacro")->text(), "Assign to Left Ctrl + Q");
    click("btnClearMacro");
    EXPECT_EQ(memoText(), "");
    const TKeyList* macro = form->SelectedKey()->GetCurrentMacro();
    EXPECT_EQ(macro->Count(), 0);
    EXPECT_EQ(macro->FCoTrigger, nullptr);
    // Speed and repeat are kept, so the new c is saved with {s7}{x2} and no co-trigger.
    EXPECT_EQ(macro->FSpeed, 7);
    EXPECT_EQ(component<QLabel>("pnlAssignMacro")->text(), "Assign to Q");
    pressKey(Qt::Key_C, XK_c, "c");
    applyAndSave();
    EXPECT_EQ(readFile(layoutFile(3)), "{q}>{s7}{x2}{c}\n");
}

// Cancel gives the key back its macros as they were when the editor opened for it.
TEST_F(MacroEditor, CancelRestoresTheMacrosOfEverySlot)
{
    startWithLayout("{q}>{s5}{x1}{a}\n");
    openOn('Q');
    // Edits to slot 1 and a new slot 2 with Left Alt are both thrown away by Cancel, which also
    // deselects the key.
    pressKey(Qt::Key_B, XK_b, "b");
    click("rgMacro2");
    click("btnLeftAlt");
    pressKey(Qt::Key_C, XK_c, "c");
    click("btnCancelMacro");
    EXPECT_EQ(form->SelectedKey(), nullptr);
    // Saving raises one box. The file must match what was loaded.
    answer("OK");
    EXPECT_TRUE(form->SaveProfile(true));
    EXPECT_EQ(readFile(layoutFile(3)), "{q}>{s5}{x1}{a}\n");
}

TEST_F(MacroEditor, TheMemoTakesNoTypingPasteOrDropsAndKeepsItsCaret)
{
    startWithLayout("{q}>{s5}{x1}{a}{b}\n");
    openOn('Q');
    EXPECT_TRUE(memo()->isReadOnly());
    EXPECT_EQ(memo()->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_FALSE(memo()->acceptDrops());
    EXPECT_TRUE(memo()->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    placeCaret(1);
    // It is set back to false before the checks so that later input is captured again.
    DialogOpen = true; // the window's key capture lets the keys through to the memo
    QTest::keyClicks(memo(), "xyz");
    // Typing, paste, backspace and undo all leave the text and caret unchanged, and nothing counts
    // as modified.
    QTest::keyClick(memo(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(memo(), Qt::Key_Backspace);
    QTest::keyClick(memo(), Qt::Key_Z, Qt::ControlModifier);
    DialogOpen = false;
    EXPECT_EQ(memoText(), "ab");
    EXPECT_EQ(caret(), 1);
    EXPECT_FALSE(form->MacroModified());
}

// The timing delays window stays for its caller after it closes, but goes with the main window: no
// window may outlive the application.
TEST_F(MacroEditor, TheTimingDelaysWindowGoesWithTheMainWindow)
{
    startWithLayout("");
    openOn('Q');
    insertDelay("12");
    EXPECT_EQ(memoText(), "{d012}");
    // FormTimingDelays owns the window, which stays hidden after closing. Destroying the main
    // window must clear it.
    ASSERT_NE(FormTimingDelays.get(), nullptr);
    EXPECT_FALSE(FormTimingDelays->isVisible());
    form.reset();
    EXPECT_EQ(FormTimingDelays.get(), nullptr);
}

TEST_F(MacroEditor, TheMacroRowOpensAndClosesTheEditorAndEditsSurviveClosing)
{
    startWithLayout("");
    click(capOfCode('Q'));
    click("lblMacro");
    EXPECT_TRUE(component("pnlMacro")->isVisible());
    EXPECT_EQ(component<QLabel>("lblMacro")->palette().color(QPalette::WindowText), ToQColor(HighlightColor));
    // The row's picture is set while the editor is open and cleared when it closes.
    EXPECT_FALSE(component<QLabel>("imgMacro")->pixmap().isNull());
    pressKey(Qt::Key_A, XK_a, "a");
    click("btnCloseMacro");
    EXPECT_FALSE(form->IsMacroEditorOpen());
    EXPECT_TRUE(component<QLabel>("imgMacro")->pixmap().isNull());
    // Closing keeps the recorded a on Q.
    EXPECT_EQ(form->SelectedKey()->GetCurrentMacro()->Count(), 1);
    // Closed, a key press remaps the key only when no macro edit waits.
    pressKey(Qt::Key_W, XK_w, "w");
    // With the a still unapplied, pressing W does not remap Q.
    EXPECT_FALSE(form->SelectedKey()->FIsRemapped);
    // Selecting another key asks whether to apply the edit. Answering No discards it, so Q ends
    // with no macro.
    answer("No");
    click(capOfCode('W'));
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown,
              std::vector<std::string>{"Apply changes: This macro has been modified, do you want to apply "
                                       "these changes?"});
    EXPECT_EQ(form->KeyService()->FindLayerKeyByCode('Q', 0)->MacroCount(), 0);
}

TEST_F(MacroEditor, MacroModeOpensTheEditorForTheKeyAndLeavingItDeselects)
{
    startWithLayout("");
    click(capOfCode('Q'));
    // Turning macro mode on with a key selected opens the editor; turning it off clears the
    // selection.
    form->SetMacroMode(true);
    EXPECT_TRUE(form->IsMacroEditorOpen());
    form->SetMacroMode(false);
    EXPECT_EQ(form->SelectedKey(), nullptr);
}

// Copy keeps the macro with its co-trigger, speed and repeat across key changes; Paste puts it on
// another key. The notice can be hidden for good.
TEST_F(MacroEditor, CopyAndPasteBetweenKeys)
{
    startWithLayout("{lctrl}{q}>{s7}{x2}{a}{-lshft}{b}{+lshft}\n");
    openOn('Q');
    // Replaces answer() for the Copy notice. It records the box's title and message in shown,
    // ticks its checkbox so the notice stays hidden, and presses its first button.
    modal::AnswerModal([this](QWidget& box) {
        auto& dialog = static_cast<TFormUserDialog&>(box);
        shown.push_back(dialog.lblTitle->text().toStdString() + ": " +
                        dialog.lblMessage->text().toStdString());
        dialog.chkCheckBox->setChecked(true);
        QTest::mouseClick(dialog.Buttons().front(), Qt::LeftButton);
    });
    click("btnCopy");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown,
              std::vector<std::string>{"Copy: Macro copied. Now select a new trigger key or load a new "
                                       "layout, then hit Paste."});
    // The ticked checkbox is stored as copy_macro_msg=on in the app settings.
    EXPECT_NE(readFile(drive() + "settings/app_settings.txt").find("copy_macro_msg=on"), std::string::npos);

    click(capOfCode('W'));
    click("btnPaste");
    // The copied macro survives the change of key. Its shifted b shows as B, and its co-trigger
    // and speed come with it.
    EXPECT_EQ(memoText(), "aB");
    EXPECT_EQ(component<THSSpeedButton>("btnLeftCtrl")->HelpKeyword(), "DOWN");
    EXPECT_EQ(component<QLabel>("lblPlaybackSpeed")->text(), "7");
    EXPECT_TRUE(form->MacroModified());
    applyAndSave();
    // Q is unchanged, and W gets an identical line.
    EXPECT_EQ(readFile(layoutFile(3)),
              "{lctrl}{q}>{s7}{x2}{a}{-lshft}{b}{+lshft}\n{lctrl}{w}>{s7}{x2}{a}{-lshft}{b}{+lshft}\n");

    // Hidden now, the notice does not come again; an empty macro is copied too.
    openOn('E');
    click("btnCopy");
    click(capOfCode('R'));
    click("btnPaste");
    EXPECT_EQ(memoText(), "");
    // An empty paste sets FHasMacro while editing, but after Done, R has no macro.
    EXPECT_TRUE(form->SelectedKey()->FHasMacro);
    click("btnDoneMacro");
    EXPECT_FALSE(form->KeyService()->FindLayerKeyByCode('R', 0)->FHasMacro);
    // Only one Copy notice appears across both copies.
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const std::string& box) { return box.starts_with("Copy"); }),
              1);
}

// Paste meets the checks of recording and says why it refuses; the key keeps its macro.
TEST_F(MacroEditor, PasteRefusesWhereRecordingWould)
{
    // Each item holds lctrl around a, costing 1 + 2 = 3, so 101 items cost 303, over the limit
    // once pasted.
    std::string longLine = "{w}>{s5}{x1}";
    for (int i = 0; i < 101; ++i)
        longLine += "{-lctrl}{a}{+lctrl}"; // 101 keystrokes of 3: 303
    startWithLayout("{q}>{s5}{x1}{a}\n" + longLine + "\n");
    TKBKey* tapAndHold = form->KeyService()->FindLayerKeyByCode('R', 0);
    // R becomes tap-and-hold before any case runs.
    form->KeyService()->SetTapAndHold(*tapAndHold, 'A', 'B', 250);

    struct TCase
    {
        TKeyCode From;
        TKeyCode To;
        std::vector<std::string> Shown;
    };
    // Each case copies From's macro and pastes it on To. The number of OKs queued equals the
    // number of boxes expected.
    const TCase cases[] = {
        {'Q', 160, {"Macro: You cannot assign a macro to this key."}},
        {'Q',
         'R',
         {"Tap and Hold: You cannot assign a macro to a Tap and Hold action key.",
          "Macro: You cannot assign a macro to a Tap and Hold action key."}},
        {'W', 'E', {"Maximum Length Reached: Macros are limited to approximately 300 characters."}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.To);
        openOn(test.From);
        // The OK for the Copy notice, whose text shown.clear() then drops.
        answer("OK");
        click("btnCopy");
        shown.clear();
        for (size_t i = 0; i < test.Shown.size(); ++i)
            answer("OK");
        click(capOfCode(test.To));
        click("btnPaste");
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_EQ(shown, test.Shown);
        // The target keeps no macro, and nothing counts as modified.
        EXPECT_EQ(form->SelectedKey()->MacroCount(), 0);
        EXPECT_FALSE(form->MacroModified());
        click("btnCancelMacro");
        // Leftover answers are dropped before the next case.
        modal::DiscardModalAnswers();
    }
}

// Macros that reached the key past the editor's checks are refused when applied.
TEST_F(MacroEditor, DoneChecksTheKeysMacrosAgain)
{
    startWithLayout("");
    openOn('Q');
    pressKey(Qt::Key_A, XK_a, "a");
    // Setting the flag directly puts the key into a state the editor never checked while
    // recording.
    form->SelectedKey()->FIsTapAndHold = true;
    answer("OK");
    click("btnDoneMacro");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown,
              std::vector<std::string>{"Macro: You cannot assign a macro to a Tap and Hold action key."});
    // Done refuses: the key stays selected and the edit stays pending.
    EXPECT_NE(form->SelectedKey(), nullptr);
    EXPECT_TRUE(form->MacroModified());
}

// The panel is made when the editor is first opened, wired as if made with the window, and kept
// for later openings.
TEST_F(MacroEditor, ThePanelIsMadeOnceWhenTheEditorIsFirstOpened)
{
    startWithLayout("");
    // None of the panel's widgets exist before the first opening.
    for (const char* name : {"pnlMacro", "memoMacro", "lbMenuMacro", "btnDoneMacro"})
        EXPECT_EQ(form->findChild<QWidget*>(name), nullptr) << name;
    openOn('Q');
    QWidget* panel = component("pnlMacro");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(component("lblMacroEditor")->toolTip(),
              "Each layout can store 7200 total macro characters and up to 100 macros");
    // Clicking the Macro row closes the open editor.
    click("lblMacro");
    ASSERT_FALSE(form->IsMacroEditorOpen());
    openOn('W');
    EXPECT_EQ(component("pnlMacro"), panel);
    // Reopening reuses the same panel; a second memo would make two QTextEdits.
    EXPECT_EQ(form->findChildren<QTextEdit*>().size(), 1u);
    const pictures::TImageList commit = pictures::ImageListMacro();
    auto* done = component<THSSpeedButton>("btnDoneMacro");
    // Enter swaps the Done glyph to image 3 of the macro list and Leave swaps it back to image 2,
    // so hover works on the panel made late.
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QApplication::sendEvent(done, &enter);
    EXPECT_EQ(done->Glyph(), commit.Image(3));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(done, &leave);
    EXPECT_EQ(done->Glyph(), commit.Image(2));
}

// The editor's buttons show their hover picture under the pointer; a pressed co-trigger keeps it.
TEST_F(MacroEditor, ButtonsShowTheirHoverPictures)
{
    startWithLayout("");
    openOn('Q');
    const pictures::TImageList actions = pictures::ImageListMacroActions();
    const pictures::TImageList triggers = pictures::ImageListTriggers();
    const pictures::TImageList commit = pictures::ImageListMacro();
    const auto glyph = [this](const char* name) { return component<THSSpeedButton>(name)->Glyph(); };
    // Builds both events but sends only the one asked for.
    const auto hover = [this](const char* name, QEvent::Type type) {
        QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(component(name),
                                type == QEvent::Enter ? static_cast<QEvent*>(&enter) : &leave);
    };
    EXPECT_EQ(glyph("btnCopy"), actions.Image(8));
    EXPECT_EQ(glyph("btnDoneMacro"), commit.Image(2));
    EXPECT_EQ(glyph("btnLeftAlt"), triggers.Image(14));
    hover("btnCopy", QEvent::Enter);
    EXPECT_EQ(glyph("btnCopy"), actions.Image(9));
    hover("btnCopy", QEvent::Leave);
    EXPECT_EQ(glyph("btnCopy"), actions.Image(8));
    // A pressed co-trigger keeps image 15 even after the pointer leaves; releasing it restores
    // image 14.
    click("btnLeftAlt");
    hover("btnLeftAlt", QEvent::Leave);
    EXPECT_EQ(glyph("btnLeftAlt"), triggers.Image(15));
    click("btnLeftAlt");
    EXPECT_EQ(glyph("btnLeftAlt"), triggers.Image(14));
}
} // namespace
