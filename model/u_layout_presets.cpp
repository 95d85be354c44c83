/*
 * Maps each ready-made layout to a constant table of (position, code) rows and applies the tables
 * to a layer through the key service. PresetRemaps picks the table for a preset. ApplyRemapPreset
 * hands each row to SetKeyRemapAt in table order. The hotkey set gives one position a remap, then
 * gives each of its macro rows a one-keystroke macro.
 */
#include "u_layout_presets.h"

#include "u_base_key_service.h"

namespace {

// clang-format off
constexpr TPresetRemap Workman[] = {
    {38, 68}, {39, 82}, {40, 87}, {41, 66}, {42, 74}, {43, 70}, {44, 85}, {45, 80}, {46, 186},
    {56, 72}, {57, 84}, {59, 89}, {60, 78}, {61, 69}, {62, 79}, {63, 73},
    {72, 77}, {73, 67}, {74, 86}, {75, 75}, {76, 76},
};

constexpr TPresetRemap Dvorak[] = {
    {30, 219}, {31, 221},
    {37, 222}, {38, 188}, {39, 190}, {40, 80}, {41, 89}, {42, 70}, {43, 71}, {44, 67}, {45, 82},
    {46, 76}, {47, 191}, {48, 187},
    {55, 79}, {56, 69}, {57, 85}, {58, 73}, {59, 68}, {60, 72}, {61, 84}, {62, 78}, {63, 83},
    {64, 189},
    {70, 186}, {71, 81}, {72, 74}, {73, 75}, {74, 88}, {75, 66}, {77, 87}, {78, 86}, {79, 90},
};

constexpr TPresetRemap Colemak[] = {
    {39, 70}, {40, 80}, {41, 71}, {42, 74}, {43, 76}, {44, 85}, {45, 89}, {46, 186},
    {55, 82}, {56, 83}, {57, 84}, {58, 68}, {60, 78}, {61, 69}, {62, 73}, {63, 79},
    {75, 75},
};

// Num Lock, keypad 7 8 9 0 *, 4 5 6 -, 1 2 3 +, 0, (comma), ., /, Enter. On the right the comma
// key is already at its place, so that row is left out there.
constexpr TPresetRemap KeypadLeft[] = {
    {7, 144},
    {21, 103}, {22, 104}, {23, 105}, {24, 96}, {25, 106},
    {38, 100}, {39, 101}, {40, 102}, {41, 109},
    {55, 97}, {56, 98}, {57, 99}, {58, 107},
    {71, 96}, {72, 188}, {73, 110}, {74, 111},
    {88, 10000},
};

constexpr TPresetRemap KeypadRight[] = {
    {8, 144},
    {26, 103}, {27, 104}, {28, 105}, {29, 96}, {30, 106},
    {43, 100}, {44, 101}, {45, 102}, {46, 109},
    {60, 97}, {61, 98}, {62, 99}, {63, 107},
    {76, 96}, {78, 110}, {79, 111},
    {89, 10000},
};

// Command and Option change places: 18 is Opt, 91 Cmd.
constexpr TPresetRemap MacModifiers[] = {
    {86, 18}, {87, 91}, {90, 91}, {91, 18},
};

constexpr TPresetRemap HotkeyRemap = {0, 10022};

// Cmd (91) or Opt (164) with an arrow, Z, X, A, C or V, on hotkeys 1 to 8 and 10.
constexpr TPresetMacro HotkeyMacros[] = {
    {17, 37, 91}, {18, 39, 91}, {34, 37, 164}, {35, 39, 164},
    {51, 90, 91}, {52, 88, 91}, {67, 65, 91}, {68, 67, 91}, {84, 86, 91},
};
// clang-format on

} // namespace

std::span<const TPresetRemap> PresetRemaps(TRemapPreset preset)
{
    // Every enumerator has its own case.
    switch (preset) {
    case TRemapPreset::Workman:
        return Workman;
    case TRemapPreset::Dvorak:
        return Dvorak;
    case TRemapPreset::Colemak:
        return Colemak;
    case TRemapPreset::KeypadRight:
        return KeypadRight;
    case TRemapPreset::KeypadLeft:
        return KeypadLeft;
    case TRemapPreset::MacModifiers:
        return MacModifiers;
    }
    // A value outside the enumerators gives an empty span, so ApplyRemapPreset changes nothing.
    return {};
}

void ApplyRemapPreset(TBaseKeyService& service, const TKBLayer* layer, TRemapPreset preset)
{
    // Rows are applied one by one in table order, so a later row for the same position wins.
    for (const TPresetRemap& row : PresetRemaps(preset))
        service.SetKeyRemapAt(layer, row.Position, row.Code);
}

TPresetRemap HotkeyPresetRemap()
{
    return HotkeyRemap;
}

std::span<const TPresetMacro> HotkeyPresetMacros()
{
    return HotkeyMacros;
}

void ApplyHotkeyPreset(TBaseKeyService& service, const TKBLayer* layer)
{
    // The remap is set before any macro rows.
    service.SetKeyRemapAt(layer, HotkeyRemap.Position, HotkeyRemap.Code);
    // One list is reused for every row.
    TKeyList macro;
    for (const TPresetMacro& row : HotkeyMacros) {
        // The modifier code is turned into its token before the key is made. A row whose keystroke
        // cannot be made is skipped, and its position is left as it was.
        std::unique_ptr<TKey> keystroke = service.CreateMacroKey(row.Code, ModifierToken(row.Modifier));
        if (!keystroke)
            continue;
        macro.Add(std::move(keystroke));
        service.SetKeyMacroAt(layer, row.Position, &macro, true);
        // The list is emptied after each call, so the next row's macro holds only its own
        // keystroke and not those of earlier rows.
        macro.Clear();
    }
}
