/*
 * Tests the layout presets against hand-written fixture layouts. Each remap preset is applied to
 * one layer or to every layer of the default layout, and the layout text the service then writes
 * is compared byte for byte with a file in the fixtures' presets folder. The hotkey preset is
 * checked both on a fresh top layer and over hotkeys that already carry a remap and macros.
 * Applying a remap preset twice must give what one application gives, and a second preset must
 * override only the remaps it names.
 */
#include "default_layout_test.h"
#include "text_lines.h"
#include "u_layout_presets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string PresetFixture(const std::string& name)
{
    // Read as raw bytes, so line endings and the final newline must match exactly.
    return ReadFileBytes(std::string(PLIXMODE_FIXTURES_DIR) + "/presets/" + name);
}

class LayoutPresets : public DefaultLayoutTest
{
protected:
    // Joins the lines BuildLayoutText produces into one string so it can be compared with a whole
    // fixture file.
    std::string Written() const { return JoinLines(service.BuildLayoutText()); }
};

struct TPresetCase
{
    const char* Name;
    TRemapPreset Preset;
    int Layer; // -1: every layer
    const char* Expected;
};

class RemapPresetFiles : public LayoutPresets, public ::testing::WithParamInterface<TPresetCase>
{};

TEST_P(RemapPresetFiles, WriteExactlyTheHandWrittenLayout)
{
    const TPresetCase& preset = GetParam();
    // Layers are picked by FLayerIndex; a Layer of -1 applies the preset to every layer.
    for (const auto& layer : service.FLayers)
        if (preset.Layer < 0 || layer->FLayerIndex == preset.Layer)
            ApplyRemapPreset(service, layer.get(), preset.Preset);
    EXPECT_EQ(Written(), PresetFixture(preset.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    EveryTable, RemapPresetFiles,
    ::testing::Values(TPresetCase{"Workman", TRemapPreset::Workman, 0, "workman_top.txt"},
                      TPresetCase{"Dvorak", TRemapPreset::Dvorak, 0, "dvorak_top.txt"},
                      TPresetCase{"Colemak", TRemapPreset::Colemak, 1, "colemak_fn.txt"},
                      TPresetCase{"KeypadLeft", TRemapPreset::KeypadLeft, 1, "keypad_left.txt"},
                      TPresetCase{"KeypadRight", TRemapPreset::KeypadRight, 1, "keypad_right.txt"},
                      TPresetCase{"MacModifiers", TRemapPreset::MacModifiers, -1, "mac_modifiers.txt"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(LayoutPresets, HotkeysReplaceTheNineMacrosAndKeepHotkeyNine)
{
    // Hotkey 1 carries two macros and a remap, hotkey 9 a macro of its own: the preset leaves hotkey
    // 1 with its remap and one macro, and hotkey 9 as it was.
    TKBKey* hotkey1 = service.FindLayerKeyByIndex(top, 17);
    service.SetKeyRemap(*hotkey1, 'Q');
    hotkey1->FHasMacro = true;
    service.InsertMacroKey(hotkey1, 'B', "", -1);
    // The second macro goes into FMacro2 by switching the current macro first, and it gets a
    // co-trigger copied from key code 160.
    hotkey1->SetCurrentMacro(&hotkey1->FMacro2);
    service.InsertMacroKey(hotkey1, 'C', "", -1);
    hotkey1->FMacro2.FCoTrigger = service.CopyKeyByCode(160);
    TKBKey* hotkey9 = service.FindLayerKeyByIndex(top, 83);
    hotkey9->FHasMacro = true;
    service.InsertMacroKey(hotkey9, 'Z', "", -1);

    ApplyHotkeyPreset(service, top);

    // Hotkey 1 keeps its remap, written as the token [q], but its two macros become the single
    // preset macro. Hotkey 9 keeps its own {z} macro. Every macro is written with {s5}{x1}, the
    // default speed and repeat.
    EXPECT_EQ(Written(), "[hk0]>[LED]\n"
                         "[hk1]>[q]\n"
                         "{hk1}>{s5}{x1}{-lwin}{lft}{+lwin}\n"
                         "{hk2}>{s5}{x1}{-lwin}{rght}{+lwin}\n"
                         "{hk3}>{s5}{x1}{-lalt}{lft}{+lalt}\n"
                         "{hk4}>{s5}{x1}{-lalt}{rght}{+lalt}\n"
                         "{hk5}>{s5}{x1}{-lwin}{z}{+lwin}\n"
                         "{hk6}>{s5}{x1}{-lwin}{x}{+lwin}\n"
                         "{hk7}>{s5}{x1}{-lwin}{a}{+lwin}\n"
                         "{hk8}>{s5}{x1}{-lwin}{c}{+lwin}\n"
                         "{hk9}>{s5}{x1}{z}\n"
                         "{hk10}>{s5}{x1}{-lwin}{v}{+lwin}\n");
    // FMacro2 is gone, so the current macro is back on FMacro1.
    EXPECT_EQ(hotkey1->MacroCount(), 1);
    EXPECT_EQ(hotkey1->GetCurrentMacro(), &hotkey1->FMacro1);
}

TEST_F(LayoutPresets, HotkeysOnAFreshLayerWriteTheHandWrittenLayout)
{
    ApplyHotkeyPreset(service, top);
    EXPECT_EQ(Written(), PresetFixture("hotkeys_top.txt"));
}

TEST_F(LayoutPresets, APresetAppliedTwiceGivesWhatOnceGives)
{
    ApplyRemapPreset(service, top, TRemapPreset::Workman);
    ApplyRemapPreset(service, top, TRemapPreset::Workman);
    EXPECT_EQ(Written(), PresetFixture("workman_top.txt"));
}

TEST_F(LayoutPresets, DvorakOverWorkmanKeepsOnlyTheRemapDvorakDoesNotName)
{
    ApplyRemapPreset(service, top, TRemapPreset::Workman);
    ApplyRemapPreset(service, top, TRemapPreset::Dvorak);
    std::string expected = PresetFixture("dvorak_top.txt");
    // Dvorak does not remap m, so Workman's [m]>[l] survives. It is written just before the
    // [com]>[w] line.
    expected.insert(expected.find("[com]>[w]"), "[m]>[l]\n");
    EXPECT_EQ(Written(), expected);
}

} // namespace
