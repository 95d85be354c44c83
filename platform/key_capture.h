#pragma once

#include <cstdint>

class QKeyEvent;

namespace platform {

// The key catalogue's code of the physical key behind a key event: Windows virtual-key numbers,
// left and right modifiers apart, and the catalogue's own numbers from 10000 up (keypad Enter,
// Calc, Mic Mute). 0 when the key has no code in the catalogue.
//
// The native key symbol (X11 and Wayland keysym) decides first, then the native keycode when the
// symbol names no catalogue key; events without either (offscreen, synthesized) are read from
// their Qt key, keypad flag included, and a modifier whose side Qt does not tell is taken as the
// left one.
std::uint16_t CapturedKeyCode(const QKeyEvent& event);

} // namespace platform
