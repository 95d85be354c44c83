#include "main_window_fixture.h"

#include "ec_slider.h"
#include "u_form_timingdelays.h"
#include "u_macro_editor.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextEdit>

#include <functional>

namespace {

constexpr quint32 XK_a = 0x0061;
constexpr quint32 XK_b = 0x0062;
constexpr quint32 XK_c = 0x0063;
constexpr quint32 XK_v = 0x0076;
constexpr quint32 XK_x = 0x0078;
constexpr quint32 XK_F1 = 0xffbe;
constexpr quint32 XK_Control_L = 0xffe3;
constexpr quint32 XK_space = 0x0020;

const QChar Blank(0x2423);

// The main window on a v-drive whose layout holds one remap, with the macro editor driven as a user
// drives it: a cap clicked, the side menu's Macro row, key presses and the editor's controls.
class MacroEditor : public MainWindowTest
{
public:
    using MainWindowTest::click;
    using MainWindowTest::pressKey;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        writeDrive();
    }

    void startWithLayout(const std::string& layout)
    {
        tmp.write("media/QV NYXA RGB/layouts/layout3.txt", layout);
        start();
        ASSERT_FALSE(form->LoadFailed());
    }

    // Selects the top-layer key of the code and opens the editor from the side menu's Macro row.
    void openOn(TKeyCode code)
    {
        click(capOfCode(code));
        ASSERT_NE(form->SelectedKey(), nullptr);
        if (!form->IsMacroEditorOpen())
            click("lblMacro");
        ASSERT_TRUE(form->IsMacroEditorOpen());
    }

    QTextEdit* memo() const { return component<QTextEdit>("memoMacro"); }
    QString memoText() const { return memo()->toPlainText(); }
    int caret() const { return memo()->textCursor().position(); }

    // Places the caret as a click of the mouse would.
    void placeCaret(int position)
    {
        QTextCursor cursor(memo()->document());
        cursor.setPosition(position);
        memo()->setTextCursor(cursor);
    }

    void sendKey(QEvent::Type type, Qt::Key key, quint32 symbol, const QString& text = QString())
    {
        QKeyEvent event(type, key, Qt::NoModifier, 0, symbol, 0, text);
        QApplication::sendEvent(form.get(), &event);
    }

    // Presses and releases the key while the modifier keys are held, pressed in the order given.
    void activate()
    {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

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
        click(button);
        auto* list = component<QListWidget>("lbMenuMacro");
        ASSERT_TRUE(component("pnlMenuMacro")->isVisible());
        const QList<QListWidgetItem*> found = list->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        const QPoint centre = list->visualItemRect(found[0]).center();
        QMouseEvent move(QEvent::MouseMove, centre, list->viewport()->mapToGlobal(centre), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    }

    // Inserts a delay through the timing delays window: Random, or the typed milliseconds.
    void insertDelay(const QString& typed)
    {
        modal::AnswerModal([typed](QWidget& window) {
            auto& delays = static_cast<TFormTimingDelays&>(window);
            if (typed.isEmpty())
                QTest::mouseClick(delays.Label1, Qt::LeftButton);
            else
                QTest::keyClicks(delays.eCustomDelay, typed);
            QTest::mouseClick(delays.btnAccept, Qt::LeftButton);
        });
        click("btnTimingDelays");
        EXPECT_TRUE(noAnswersLeft());
    }

    // Drags the slider's knob to the position (the track is 8 steps of 14 pixels) and lets it go.
    void releaseSliderAt(const char* name, double position)
    {
        auto* slider = component<TECSlider>(name);
        ASSERT_EQ(slider->width(), 126);
        const QPointF at(7 + (position - 1) * 14, 8);
        QMouseEvent press(QEvent::MouseButtonPress, at, slider->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &press);
        EXPECT_EQ(slider->Position(), position);
        QMouseEvent release(QEvent::MouseButtonRelease, at, slider->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &release);
    }

    void applyAndSave()
    {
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
        form->KeyService()->GetMacroText(form->SelectedKey()->GetCurrentMacro(), text, ranges);
        return QString::fromStdString(text).replace(' ', Blank);
    }

    // The memo's characters drawn red, as ranges of positions.
    std::vector<std::pair<int, int>> redRanges() const
    {
        std::vector<std::pair<int, int>> ranges;
        QTextDocument* document = memo()->document();
        QTextCursor cursor(document);
        const int length = document->characterCount() - 1;
        for (int i = 0; i < length; ++i) {
            cursor.setPosition(i + 1);
            const bool red = cursor.charFormat().foreground().color() == QColor(Qt::red);
            if (!red)
                continue;
            if (!ranges.empty() && ranges.back().second == i)
                ranges.back().second = i + 1;
            else
                ranges.push_back({i, i + 1});
        }
        return ranges;
    }
};

struct TRecording
{
    const char* Name;
    std::function<void(MacroEditor&)> Steps;
    const char* Memo;
    const char* Line; // the macro's line of the layout file, before the file's own "[a]>[b]"
};

class Recordings : public MacroEditor, public ::testing::WithParamInterface<TRecording>
{};

TEST_P(Recordings, LandInTheLayoutFileExactly)
{
    const TRecording& recording = GetParam();
    startWithLayout("[a]>[b]\n");
    openOn('Q');
    recording.Steps(*this);
    EXPECT_EQ(memoText(), QString::fromUtf8(recording.Memo));
    EXPECT_EQ(memoText(), modelText());
    applyAndSave();
    EXPECT_EQ(readFile(layoutFile(3)), std::string(recording.Line) + "\n[a]>[b]\n");
}

void Press(MacroEditor& editor, Qt::Key key, quint32 symbol, const char* text = "")
{
    editor.pressKey(key, symbol, text);
}

const std::pair<Qt::Key, quint32> Shift{Qt::Key_Shift, XK_Shift_L};
const std::pair<Qt::Key, quint32> Ctrl{Qt::Key_Control, XK_Control_L};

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
                                     e.pressWith({Shift}, Qt::Key_A, XK_a, "A");
                                     Press(e, Qt::Key_Space, XK_space, " ");
                                     Press(e, Qt::Key_A, XK_a, "a");
                                 },
                                 "A\u2423a", "{q}>{s5}{x1}{-lshft}{a}{+lshft}{spc}{a}"},
                      TRecording{"ModifierHeldAcrossKeys",
                                 [](MacroEditor& e) {
                                     e.activate();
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
                                     e.insertDelay("");
                                     e.insertDelay("2");
                                     e.insertDelay("999");
                                 },
                                 "a{dran}{d002}{d999}", "{q}>{s5}{x1}{a}{dran}{d002}{d999}"},
                      TRecording{"SpeedAndRepeat",
                                 [](MacroEditor& e) {
                                     Press(e, Qt::Key_A, XK_a, "a");
                                     e.releaseSliderAt("sliderMacroSpeed", 7.5);
                                     e.releaseSliderAt("sliderMultiplay", 3.4);
                                 },
                                 "a", "{q}>{s8}{x3}{a}"},
                      TRecording{"GlobalSpeedAndRepeatWhileHeld",
                                 [](MacroEditor& e) {
                                     Press(e, Qt::Key_A, XK_a, "a");
                                     e.click("chkGlobalSpeed");
                                     e.click("lblRepeatMultiplay");
                                 },
                                 "a", "{q}>{a}"},
                      TRecording{"CoTrigger",
                                 [](MacroEditor& e) {
                                     e.click("btnLeftShift");
                                     Press(e, Qt::Key_A, XK_a, "a");
                                 },
                                 "a", "{lshft}{q}>{s5}{x1}{a}"}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
