#include "main_window_fixture.h"

#include "ec_switch.h"

#include <QListWidget>

namespace {

std::string PresetFixture(const std::string& name)
{
    std::ifstream in(std::string(PLIXMODE_FIXTURES_DIR) + "/presets/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The main window on a v-drive whose layout file is empty; the presets are chosen from the side
// menu as a user chooses them.
class LayoutPresetsWindow : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        writeDrive();
        tmp.write("media/QV NYXA RGB/layouts/layout3.txt", "");
        start();
        ASSERT_FALSE(form->LoadFailed());
    }

    void choose(const char* row, const QString& item)
    {
        click(row);
        auto* list = component<QListWidget>("lbMenu");
        const QList<QListWidgetItem*> found = list->findItems(item, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << item.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(found[0]).center());
    }

    // Chooses an alternate layout and answers the layer question with the button.
    void chooseLayout(const QString& layout, const QString& layerButton)
    {
        answer(layerButton);
        choose("lblAltLayouts", layout);
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    std::string save()
    {
        answer("OK");
        EXPECT_TRUE(form->SaveProfile(true));
        EXPECT_TRUE(noAnswersLeft());
        return readFile(layoutFile(3));
    }

    int shownLayer() const { return form->KeyService()->FCurrentLayer->FLayerIndex; }
    bool switchOnTop() const { return component<TECSwitch>("swLayerSwitch")->isChecked(); }
};

struct TPresetCase
{
    const char* Name;
    const char* Row;
    const char* Item;
    const char* Question;
    int Layer; // the layer shown afterwards
    const char* Expected;
};

class PresetsFromTheMenu : public LayoutPresetsWindow, public ::testing::WithParamInterface<TPresetCase>
{};

TEST_P(PresetsFromTheMenu, AskThenSaveTheirHandWrittenLayout)
{
    const TPresetCase& preset = GetParam();
    answer("Yes");
    choose(preset.Row, preset.Item);
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown, std::vector<std::string>{preset.Question});
    EXPECT_FALSE(component("pnlMenu")->isVisible());
    EXPECT_EQ(shownLayer(), preset.Layer);
    EXPECT_EQ(switchOnTop(), preset.Layer == 0);
    EXPECT_EQ(form->LayoutModified(), 1);
    EXPECT_EQ(save(), PresetFixture(preset.Expected));
}

const char* const KeypadQuestion =
    "Insert Numeric Keypad: Inserting this numeric keypad may overwrite existing "
    "remaps in the Fn Layer of this Layout, proceed?";

INSTANTIATE_TEST_SUITE_P(
    EveryPreset, PresetsFromTheMenu,
    ::testing::Values(
        TPresetCase{"KeypadRight", "lblFullKeypad", "Right Side", KeypadQuestion, 1, "keypad_right.txt"},
        TPresetCase{"KeypadLeft", "lblFullKeypad", "Left Side", KeypadQuestion, 1, "keypad_left.txt"},
        TPresetCase{
            "MacModifiers", "lblPreHotkeys", "Mac Modifiers",
            "Preconfigured Hotkeys: Insert Mac Modifiers?\n\nNote: Implementing this layout may overwrite "
            "existing macros/remaps.",
            0, "mac_modifiers.txt"},
        TPresetCase{"Hotkeys", "lblPreHotkeys", "Quorvalen2 Hotkeys",
                    "Preconfigured Hotkeys: Insert Quorvalen2 Hotkeys?\n\nNote: Implementing this layout may "
                    "overwrite existing macros/remaps.",
                    0, "hotkeys_top.txt"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(LayoutPresetsWindow, AlternateLayoutsChangeTheChosenLayersAndShowThem)
{
    chooseLayout("Dvorak", "Top Layer");
    EXPECT_EQ(shownLayer(), 0);
    EXPECT_TRUE(switchOnTop());
    EXPECT_EQ(save(), PresetFixture("dvorak_top.txt"));

    tmp.write("media/QV NYXA RGB/layouts/layout3.txt", "");
    ASSERT_TRUE(form->LoadLayoutFile(layoutFile(3), nullptr));
    chooseLayout("Colemak", "Fn Layer");
    EXPECT_EQ(shownLayer(), 1);
    EXPECT_FALSE(switchOnTop());
    EXPECT_EQ(capOfCode('N'), form->FindCapByIndex(75));
    EXPECT_EQ(form->FindCapByIndex(75)->text(), "K");
    EXPECT_EQ(save(), PresetFixture("colemak_fn.txt"));

    // Both layers: the layer shown stays and is redrawn.
    tmp.write("media/QV NYXA RGB/layouts/layout3.txt", "");
    ASSERT_TRUE(form->LoadLayoutFile(layoutFile(3), nullptr));
    chooseLayout("Workman", "Both Layers");
    EXPECT_EQ(shownLayer(), 0);
    EXPECT_EQ(form->FindCapByIndex(38)->text(), "D");
    std::string workmanFn;
    std::istringstream top(PresetFixture("workman_top.txt"));
    for (std::string line; std::getline(top, line);)
        workmanFn += "fn " + line + "\n";
    EXPECT_EQ(save(), PresetFixture("workman_top.txt") + workmanFn);
}

TEST_F(LayoutPresetsWindow, NoOrCancelChangesNothing)
{
    answer("No");
    choose("lblFullKeypad", "Right Side");
    answer("No");
    choose("lblPreHotkeys", "Mac Modifiers");
    answer("Cancel");
    choose("lblAltLayouts", "Dvorak");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(form->LayoutModified(), 0);
    EXPECT_EQ(shownLayer(), 0);
    EXPECT_EQ(form->KeyService()->BuildLayoutText(), TStringList{});
}

// A pending macro edit is settled first; refusing to settle it leaves the question open and the
// layout as it was.
TEST_F(LayoutPresetsWindow, APendingMacroEditIsSettledFirst)
{
    click(capOfCode('Q'));
    click("lblMacro");
    pressKey(Qt::Key_W, XK_w, "w");
    answer("Top Layer");
    answer("Cancel"); // "Apply changes": the layer question stays open
    answer("Cancel");
    choose("lblAltLayouts", "Dvorak");
    EXPECT_TRUE(noAnswersLeft());
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1], "Apply changes: This macro has been modified, do you want to apply these changes?");
    EXPECT_EQ(shown[2], shown[0]);
    EXPECT_NE(form->SelectedKey(), nullptr);
    EXPECT_EQ(form->KeyService()->FindLayerKeyByIndex(form->KeyService()->FCurrentLayer, 38)->FIsRemapped,
              false);

    answer("Yes"); // the keypad question
    answer("Yes"); // "Apply changes"
    choose("lblFullKeypad", "Left Side");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(save(), "{q}>{s5}{x1}{w}\n" + PresetFixture("keypad_left.txt"));
}

// The hotkey preset leaves no key selected and no macro edit pending, so no later question can
// restore macros of a key from before the preset.
TEST_F(LayoutPresetsWindow, HotkeysLeaveNoKeySelectedAndNothingPending)
{
    click(capOfCode(10024)); // hotkey 1
    click("lblMacro");
    answer("Yes");
    choose("lblPreHotkeys", "Quorvalen2 Hotkeys");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(form->SelectedKey(), nullptr);
    EXPECT_FALSE(form->MacroModified());
    click(capOfCode('Q'));
    EXPECT_EQ(shown.size(), 1u); // no "Apply changes"
    EXPECT_EQ(save(), PresetFixture("hotkeys_top.txt"));
}

// A key left selected when a preset is chosen is settled before the preset changes anything. With
// nothing pending it is let go: the preset applies and no key stays selected for a later key press
// to remap. A pending edit that cannot be finished (two macros of Q on the same trigger) refuses
// the preset with its message, and the key stays selected with its edit.
TEST_F(LayoutPresetsWindow, ASelectedKeyIsSettledBeforeThePresetChangesAnything)
{
    const std::string twoMacrosOfQ = "{q}>{a}\n{q}>{b}\n";
    const std::string duplicate =
        "Duplicate Macro Trigger: You cannot assign two different macros to the same "
        "trigger key combination. Choose a co-trigger that is not already in use.";
    struct Case
    {
        const char* Name;
        const char* Row;
        const char* Item;
        bool RemapPending;
        std::vector<QString> Answers;
        const char* Preset; // the preset's own lines; none when it is refused
    };
    const Case cases[] = {
        {"keypad", "lblFullKeypad", "Right Side", false, {"Yes"}, "keypad_right.txt"},
        {"mac modifiers", "lblPreHotkeys", "Mac Modifiers", false, {"Yes"}, "mac_modifiers.txt"},
        {"alternate layout", "lblAltLayouts", "Colemak", false, {"Fn Layer"}, "colemak_fn.txt"},
        {"keypad, remap pending", "lblFullKeypad", "Right Side", true, {"OK"}, nullptr},
        {"mac modifiers, remap pending", "lblPreHotkeys", "Mac Modifiers", true, {"OK"}, nullptr},
        {"alternate, remap pending", "lblAltLayouts", "Colemak", true, {"Fn Layer", "OK", "Cancel"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        tmp.write("media/QV NYXA RGB/layouts/layout3.txt", twoMacrosOfQ);
        ASSERT_TRUE(form->LoadLayoutFile(layoutFile(3), nullptr));
        form->SetModified(0, 0);
        form->ShowLayer(0);
        shown.clear();
        TLabelBox* q = capOfCode('Q');
        click(q);
        if (c.RemapPending)
            pressKey(Qt::Key_W, XK_w, "w");
        for (const QString& button : c.Answers)
            answer(button);
        answer("OK"); // would answer a box too many; the check of the boxes shown tells
        choose(c.Row, c.Item);
        modal::DiscardModalAnswers();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        const TKBKey* topQ = form->KeyService()->FindLayerKeyByCode('Q', 0);
        if (c.Preset) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_NE(shown[0], duplicate);
            EXPECT_EQ(form->SelectedKey(), nullptr);
            pressKey(Qt::Key_W, XK_w, "w");
            EXPECT_FALSE(topQ->FIsRemapped) << "a key press after the preset remapped the hidden Q";
            EXPECT_EQ(save(), twoMacrosOfQ + PresetFixture(c.Preset));
        } else {
            EXPECT_EQ(std::count(shown.begin(), shown.end(), duplicate), 1);
            EXPECT_EQ(shownLayer(), 0);
            EXPECT_EQ(form->SelectedCap(), q);
            EXPECT_TRUE(form->KeyEditPending());
            EXPECT_TRUE(topQ->FIsRemapped) << "the pending remap is kept";
            click("btnCancel");
            EXPECT_EQ(save(), twoMacrosOfQ);
        }
    }
}

} // namespace
