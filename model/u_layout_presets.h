#pragma once

#include "u_const.h"

#include <cstdint>
#include <span>

class TBaseKeyService;
class TKBLayer;

// The ready-made layouts the user applies to a layer in one step. Each remap preset is a table of
// position numbers (the key caps' numbers of this keyboard) and the key codes they are remapped to.
enum class TRemapPreset
{
    Workman,
    Dvorak,
    Colemak,
    KeypadRight, // a numeric keypad on the right module of the fn layer
    KeypadLeft,  // the same on the left module
    MacModifiers,
};

struct TPresetRemap
{
    std::int32_t Position;
    TKeyCode Code;
};

// A position that receives a macro of one keystroke: the key, held with one modifier key.
struct TPresetMacro
{
    std::int32_t Position;
    TKeyCode Code;
    TKeyCode Modifier;
};

std::span<const TPresetRemap> PresetRemaps(TRemapPreset preset);

// Remaps every position of the table on the layer; a position whose own key has the code loses
// its remap instead. Rows whose position or code does not exist are skipped.
void ApplyRemapPreset(TBaseKeyService& service, const TKBLayer* layer, TRemapPreset preset);

// The hotkey set of the sibling keyboard model: position 0 becomes the backlight toggle and each
// macro row's position gets its keystroke as its only macro (its three macros are cleared first).
TPresetRemap HotkeyPresetRemap();
std::span<const TPresetMacro> HotkeyPresetMacros();
void ApplyHotkeyPreset(TBaseKeyService& service, const TKBLayer* layer);
