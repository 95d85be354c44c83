/*
 * Drives the layout editor through the main window on a v-drive holding profile 3, whose layout
 * file starts with the single line "[a]>[b]", so the A cap shows "B". Each test selects caps by
 * clicking, remaps them with key presses or side-menu entries, and settles the edit with Done,
 * Cancel, another click or a reset. It then saves and compares the layout file byte for byte.
 * Message boxes are answered by queuing the button before the action that shows them, and
 * noAnswersLeft then checks that every queued answer was used.
 */
#include "main_window_fixture.h"

#include "ec_switch.h"
#include "qt_color.h"

namespace {

// Every test starts on the v-drive, so the remap of a to b is loaded and nothing is marked
// modified.
class LayoutEditor : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        startOnDrive();
    }

    // The saved-profile box is answered with OK before SaveProfile runs, so a save that shows no
    // box leaves the answer unused and fails the last check.
    void save()
    {
        answer("OK");
        EXPECT_TRUE(form->SaveProfile(true));
        EXPECT_TRUE(noAnswersLeft());
    }
};

TEST_F(LayoutEditor, KeyPressRemapsTheSelectedKeyAndSaveWritesExactlyItsLine)
{
    TLabelBox* q = capOfCode('Q');
    click(q);
    EXPECT_EQ(form->SelectedCap(), q);
    EXPECT_EQ(q->BorderStyle, bsSingle);
    EXPECT_TRUE(component("btnDone")->isEnabled());
    // The press carries the Qt key, the native key symbol and the text; the cap shows the key
    // upper-cased.
    pressKey(Qt::Key_W, XK_w, "w");
    EXPECT_EQ(q->text(), "W");
    EXPECT_TRUE(form->KeyEditPending());
    // LayoutModified is a count: one remap gives 1, and a successful save sets it back to 0.
    EXPECT_EQ(form->LayoutModified(), 1);
    click("btnDone");
    EXPECT_EQ(form->SelectedCap(), nullptr);
    EXPECT_FALSE(form->KeyEditPending());

    answer("OK");
    click("btnSave");
    EXPECT_TRUE(noAnswersLeft());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0],
              "Profile 3 Saved: Use the Refresh Shortcut (Plixmode + Profile) to preview your Layout and "
              "Lighting updates or simply Eject the \u201CQV NYXA RGB\u201D drive in File Explorer and then "
              "disconnect the v-Drive (Plixmode + F8).");
    // Only the Q line is added ahead of the existing a line, and the lighting file stays empty.
    EXPECT_EQ(readFile(layoutFile(3)), "[q]>[w]\n[a]>[b]\n");
    EXPECT_EQ(readFile(ledFile(3)), "");
    EXPECT_EQ(form->LayoutModified(), 0);
}

TEST_F(LayoutEditor, KeyWithoutNativeSymbolIsTakenFromItsQtKey)
{
    click(capOfCode('Q'));
    // A native symbol of 0 makes the editor fall back on Qt::Key_Z for the remap.
    pressKey(Qt::Key_Z, 0, "z");
    EXPECT_EQ(capOfCode('Q')->text(), "Z");
    click("btnDone");
    save();
    EXPECT_EQ(readFile(layoutFile(3)), "[q]>[z]\n[a]>[b]\n");
}

TEST_F(LayoutEditor, AKeyPressWithoutSelectionOrWhileADialogIsOpenChangesNothing)
{
    pressKey(Qt::Key_W, XK_w, "w");
    EXPECT_EQ(form->LayoutModified(), 0);
    click(capOfCode('Q'));
    // DialogOpen is a global flag and must be cleared again at once, or later key presses of the
    // test would still be ignored.
    DialogOpen = true;
    pressKey(Qt::Key_W, XK_w, "w");
    DialogOpen = false;
    EXPECT_EQ(capOfCode('Q')->text(), "Q");
    EXPECT_EQ(form->LayoutModified(), 0);
}

TEST_F(LayoutEditor, HeldKeyRemapsOnceAndALoneModifierIsAKeyOfItsOwn)
{
    TLabelBox* q = capOfCode('Q');
    click(q);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, 0, XK_w, 0, "w");
    QApplication::sendEvent(form.get(), &press);
    // The last constructor argument marks an auto-repeat: this press must not remap a second time.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, 0, XK_w, 0, "w", true);
    QApplication::sendEvent(form.get(), &repeat);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_W, Qt::NoModifier, 0, XK_w, 0, "w");
    QApplication::sendEvent(form.get(), &release);
    EXPECT_EQ(q->text(), "W");

    // Shift held while Z is pressed gives Z; Shift pressed and released alone gives Shift.
    QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, 0, XK_Shift_L, 0);
    QApplication::sendEvent(form.get(), &shiftDown);
    pressKey(Qt::Key_Z, XK_z, "Z");
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, 0, XK_Shift_L, 0);
    QApplication::sendEvent(form.get(), &shiftUp);
    EXPECT_EQ(q->text(), "Z");
    pressKey(Qt::Key_Shift, XK_Shift_L);
    // A lone Shift press and release remaps the key to Shift itself, and the test expects code 160
    // for it.
    EXPECT_EQ(form->SelectedKey()->FRemap->FCode, 160);
}

TEST_F(LayoutEditor, CancelRestoresTheKeyButKeepsTheLayoutMarked)
{
    TLabelBox* a = capOfCode('A');
    click(a);
    pressKey(Qt::Key_Z, XK_z, "z");
    EXPECT_EQ(a->text(), "Z");
    click("btnCancel");
    // Cancel shows the old remap B again but leaves LayoutModified at 1, so the save rewrites the
    // unchanged line.
    EXPECT_EQ(a->text(), "B");
    EXPECT_EQ(form->SelectedCap(), nullptr);
    EXPECT_EQ(form->LayoutModified(), 1);
    save();
    EXPECT_EQ(readFile(layoutFile(3)), "[a]>[b]\n");
}

TEST_F(LayoutEditor, PressingTheKeysOwnKeyClearsItsRemap)
{
    TLabelBox* a = capOfCode('A');
    click(a);
    pressKey(Qt::Key_A, 0, "a");
    EXPECT_EQ(a->text(), "A");
    EXPECT_EQ(form->LayoutModified(), 1);
    click("btnDone");
    save();
    // A's remap was the file's only line, so clearing it leaves the file empty.
    EXPECT_EQ(readFile(layoutFile(3)), "");
}

TEST_F(LayoutEditor, ClickingAnotherCapSettlesThePendingEditAndTheSameCapDeselects)
{
    click(capOfCode('Q'));
    pressKey(Qt::Key_W, XK_w, "w");
    TLabelBox* e = capOfCode('E');
    // Selecting E finishes Q's pending edit as if Done were clicked: Q keeps W.
    click(e);
    EXPECT_EQ(form->SelectedCap(), e);
    EXPECT_EQ(capOfCode('Q')->text(), "W");
    EXPECT_FALSE(form->KeyEditPending());
    click(e);
    EXPECT_EQ(form->SelectedCap(), nullptr);
    EXPECT_EQ(e->BorderStyle, bsNone);
}

// Finishing the pending edit deselects first; the click on the cap that was selected must still
// count as a click on the selected cap, so the next key press remaps nothing.
TEST_F(LayoutEditor, ClickingTheSelectedCapAfterARemapKeepsTheRemapAndDeselects)
{
    TLabelBox* w = capOfCode('W');
    click(w);
    pressKey(Qt::Key_B, 0, "b");
    click(w);
    EXPECT_EQ(form->SelectedCap(), nullptr);
    EXPECT_EQ(w->BorderStyle, bsNone);
    EXPECT_FALSE(form->KeyEditPending());
    EXPECT_FALSE(component("btnDone")->isEnabled());
    // With nothing selected this press must leave W's remap to B untouched.
    pressKey(Qt::Key_C, 0, "c");
    EXPECT_EQ(w->text(), "B");
    save();
    EXPECT_EQ(readFile(layoutFile(3)), "[w]>[b]\n[a]>[b]\n");
}

TEST_F(LayoutEditor, AKeyThatMayNotBeRemappedIsRefused)
{
    TLabelBox* q = capOfCode('Q');
    click(q);
    TLabelBox* e = capOfCode('E');
    // Marks E as not remappable directly in the current layer's key, so clicking it shows the
    // refusal box.
    form->KeyService()->FindLayerKeyByIndex(form->KeyService()->FCurrentLayer, e->Index)->FCanRemap = false;
    answer("OK");
    click(e);
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown, std::vector<std::string>{"Select key: You cannot edit this key"});
    // The refusal also lets go of Q, so the next click on Q selects it again instead of
    // deselecting it.
    EXPECT_EQ(form->SelectedCap(), nullptr);
    click(q);
    EXPECT_EQ(form->SelectedCap(), q);
}

TEST_F(LayoutEditor, ResetKeyAsksAndHidingTheQuestionIsRemembered)
{
    // The button is disabled without a selection; the handler still refuses on its own.
    EXPECT_FALSE(component("btnResetKey")->isEnabled());
    answer("OK");
    // The handler is called directly because the disabled button cannot be clicked, and it still
    // shows its own refusal.
    form->btnResetKeyClick();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.back(), "Reset key: You must select a key to reset");

    TLabelBox* a = capOfCode('A');
    click(a);
    answer("No");
    click("btnResetKey");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown.back(),
              "Reset current key: Do you want to reset the current Key?\nThe remapped key action and "
              "any stored macros will be lost.");
    EXPECT_EQ(a->text(), "B");

    // answerTicked answers Yes with the box's check box ticked, which is stored as
    // reset_key_msg=on in the settings file.
    answerTicked("Yes");
    click("btnResetKey");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(a->text(), "A");
    EXPECT_EQ(form->SelectedCap(), nullptr);
    EXPECT_EQ(form->LayoutModified(), 1);
    EXPECT_NE(readFile(drive() + "settings/app_settings.txt").find("reset_key_msg=on"), std::string::npos);

    // With the question hidden, the next reset neither shows a box nor keeps the pending Z.
    const size_t boxes = shown.size();
    click(a);
    pressKey(Qt::Key_Z, XK_z, "z");
    click("btnResetKey");
    EXPECT_EQ(shown.size(), boxes);
    EXPECT_EQ(a->text(), "A");
}

TEST_F(LayoutEditor, HidingTheResetQuestionWithNoResetsNothingAndLaterResetsDoNotAsk)
{
    TLabelBox* a = capOfCode('A');
    click(a);
    // Ticking the check box and answering No still stores the setting, while the key keeps its
    // remap and stays selected.
    answerTicked("No");
    click("btnResetKey");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(a->text(), "B");
    EXPECT_EQ(form->SelectedCap(), a);
    EXPECT_EQ(form->LayoutModified(), 0);
    EXPECT_NE(readFile(drive() + "settings/app_settings.txt").find("reset_key_msg=on"), std::string::npos);

    click("btnResetKey");
    EXPECT_EQ(a->text(), "A");
    EXPECT_EQ(form->SelectedCap(), nullptr);
    EXPECT_EQ(form->LayoutModified(), 1);
}

TEST_F(LayoutEditor, ResetAllClearsBothLayersOnYes)
{
    // A remap on layer 1 is set directly in the service, so the empty file after the save shows
    // that both layers were cleared.
    form->KeyService()->SetKeyRemapAt(form->KeyService()->GetLayerByIndex(1), capOfCode('Q')->Index, 'W');
    answer("No");
    click("btnResetAll");
    EXPECT_EQ(capOfCode('A')->text(), "B");
    answer("Yes");
    click("btnResetAll");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown.back(),
              "Reset layout: Do you want to reset the current Layout?\nAll remapped keys and stored "
              "macros in both layers will be lost.");
    EXPECT_EQ(capOfCode('A')->text(), "A");
    EXPECT_EQ(form->LayoutModified(), 1);
    save();
    EXPECT_EQ(readFile(layoutFile(3)), "");
}

TEST_F(LayoutEditor, FnLayerEditsLandInFnLines)
{
    // A checked switch means the top layer is shown; unchecking it shows layer 1, where A has no
    // remap.
    auto* layerSwitch = component<TECSwitch>("swLayerSwitch");
    EXPECT_TRUE(layerSwitch->isChecked());
    click(layerSwitch);
    EXPECT_FALSE(layerSwitch->isChecked());
    ASSERT_NE(form->KeyService()->FCurrentLayer, nullptr);
    EXPECT_EQ(form->KeyService()->FCurrentLayer->FLayerIndex, 1);
    EXPECT_EQ(capOfCode('A')->text(), "A");
    click(capOfCode('Q'));
    pressKey(Qt::Key_W, XK_w, "w");
    click("btnDone");
    click(layerSwitch);
    EXPECT_EQ(form->KeyService()->FCurrentLayer->FLayerIndex, 0);
    EXPECT_EQ(capOfCode('Q')->text(), "Q");
    save();
    // Lines of the Fn layer are written after the top layer's lines, each with the prefix "fn ".
    EXPECT_EQ(readFile(layoutFile(3)), "[a]>[b]\nfn [q]>[w]\n");
}

TEST_F(LayoutEditor, ClicksBesideTheKeysDeselect)
{
    click(capOfCode('Q'));
    // Both points lie off any cap, one on the keyboard picture and one on the background.
    QTest::mouseClick(component("imgKeyboardLayout"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(form->SelectedCap(), nullptr);
    click(capOfCode('Q'));
    QTest::mouseClick(component("imgBackground"), Qt::LeftButton, Qt::NoModifier, QPoint(200, 700));
    EXPECT_EQ(form->SelectedCap(), nullptr);
}

TEST_F(LayoutEditor, KeyPressesInTheLightingEditorDoNothing)
{
    click(capOfCode('Q'));
    // Q stays selected in the layout editor while the lighting editor is shown, so the key press
    // must be ignored by the lighting editor.
    click("pnlLightingBtn");
    pressKey(Qt::Key_W, XK_w, "w");
    click("pnlLayoutBtn");
    EXPECT_EQ(capOfCode('Q')->text(), "Q");
}

// The side menu's single-key entries give the selected key their key; a click on the caption and
// one on the row picture do the same.
TEST_F(LayoutEditor, SingleKeyEntriesRemapTheSelectedKey)
{
    // The clicked widget, the caption its entry gives the cap, and the line that entry saves ahead
    // of "[a]>[b]".
    struct Case
    {
        const char* Clicked;
        QString Caption;
        const char* Line;
    };
    const Case cases[] = {
        {"lblDisableKey", " ", "[q]>[null]\n"},
        {"imgDisableKey", " ", "[q]>[null]\n"},
        {"lblLedControl", "LED", "[q]>[LED]\n"},
        {"imgBacklight", "LED", "[q]>[LED]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Clicked);
        TLabelBox* q = capOfCode('Q');
        // Without a selection the entry does nothing and marks nothing modified.
        click(c.Clicked);
        EXPECT_EQ(q->text(), "Q");
        EXPECT_EQ(form->LayoutModified(), 0);
        click(q);
        click(c.Clicked);
        EXPECT_EQ(q->text(), c.Caption);
        EXPECT_TRUE(form->KeyEditPending());
        click("btnDone");
        save();
        EXPECT_EQ(readFile(layoutFile(3)), std::string(c.Line) + "[a]>[b]\n");
        click(q);
        // Pressing Q's own key clears the remap again, so the next case starts from the original
        // file.
        pressKey(Qt::Key_Q, 0, "q");
        click("btnDone");
        save();
        EXPECT_EQ(readFile(layoutFile(3)), "[a]>[b]\n");
    }
}

// The captions of the entries that need a key are dimmed without one, and light up under the
// mouse only while usable.
TEST_F(LayoutEditor, SingleKeyCaptionsFollowTheSelectionAndTheMouse)
{
    auto* caption = component<QLabel>("lblDisableKey");
    // The caption's colour is read from its palette's WindowText role, and hover sends a bare
    // Enter or Leave event.
    const auto color = [caption] { return caption->palette().color(QPalette::WindowText); };
    const auto hover = [](QWidget* widget, QEvent::Type type) {
        QEvent event(type);
        QApplication::sendEvent(widget, &event);
    };
    EXPECT_EQ(color(), ToQColor(DimColor));
    hover(caption, QEvent::Enter);
    EXPECT_EQ(color(), ToQColor(DimColor));
    click(capOfCode('Q'));
    EXPECT_EQ(color(), ToQColor(TextColor));
    // Entering the row picture lights up its caption, so both widgets behave as one entry.
    hover(component("imgDisableKey"), QEvent::Enter);
    EXPECT_EQ(color(), ToQColor(HighlightColor));
    hover(component("imgDisableKey"), QEvent::Leave);
    EXPECT_EQ(color(), ToQColor(TextColor));
    EXPECT_EQ(component("lblLedControl")->toolTip(), "Backlight On/Off Toggle");
    EXPECT_FALSE(component("btnDisableKey")->isVisible());
    click(capOfCode('Q'));
    EXPECT_EQ(color(), ToQColor(DimColor));
}

// The macro counter: macros of both layers, and the characters' share of the limit cut to its
// whole percent.
TEST_F(MainWindowTest, MacroCounterCountsTheLoadedLayout)
{
    // The test uses MainWindowTest directly, so each case writes its own layout before the window
    // starts.
    struct Case
    {
        std::string Layout;
        QString Counter;
    };
    // Builds a macro of count keystrokes, each one the three characters "{a}".
    const auto keystrokes = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "{a}";
        return text;
    };
    // 71 keystrokes still count as 0%, while 100 on the top layer and 116 on the Fn layer give 3%,
    // the share cut down to its whole percent.
    const Case cases[] = {
        {"[a]>[b]\n", "0/100  (0% Full)"},
        {"{q}>" + keystrokes(71) + "\n", "1/100  (0% Full)"},
        {"{q}>" + keystrokes(100) + "\nfn {w}>" + keystrokes(116) + "\n", "2/100  (3% Full)"},
    };
    writeDrive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Counter.toStdString());
        tmp.write("media/QV NYXA RGB/layouts/layout3.txt", c.Layout);
        start();
        EXPECT_EQ(component<QLabel>("lblMacroInfo")->text(), c.Counter);
        // The window is destroyed so that the next case's start reads its freshly written layout
        // file.
        form.reset();
    }
}

} // namespace
