#include "key_capture.h"

#include <QKeyEvent>

#include <span>
#include <string_view>

namespace platform {

namespace {

struct TKeyMapping
{
    std::uint32_t From;
    std::uint16_t Code;
};

// Printable keys: a keysym below 0x7f is its ASCII character, and so is a Qt key value, so both
// ways in share this table. A shifted character names the key it is typed on (US layout).
constexpr TKeyMapping kCharacters[] = {
    {' ', 32},  {')', 48},  {'!', 49},  {'@', 50},   {'#', 51},  {'$', 52},  {'%', 53},
    {'^', 54},  {'&', 55},  {'*', 56},  {'(', 57},   {';', 186}, {':', 186}, {'=', 187},
    {'+', 187}, {',', 188}, {'<', 188}, {'-', 189},  {'_', 189}, {'.', 190}, {'>', 190},
    {'/', 191}, {'?', 191}, {'`', 192}, {'~', 192},  {'[', 219}, {'{', 219}, {'\\', 220},
    {'|', 220}, {']', 221}, {'}', 221}, {'\'', 222}, {'"', 222},
};

// X11 keysyms (the same values on Wayland) that are not characters.
constexpr TKeyMapping kNativeSymbols[] = {
    // Editing and navigation
    {0xff08, 8},  // BackSpace
    {0xff09, 9},  // Tab
    {0xfe20, 9},  // ISO_Left_Tab (Shift+Tab)
    {0xff0d, 13}, // Return
    {0xff13, 19}, // Pause
    {0xff6b, 19}, // Break (Ctrl+Pause)
    {0xff1b, 27}, // Escape
    {0xff55, 33}, // Prior
    {0xff56, 34}, // Next
    {0xff57, 35}, // End
    {0xff50, 36}, // Home
    {0xff51, 37}, // Left
    {0xff52, 38}, // Up
    {0xff53, 39}, // Right
    {0xff54, 40}, // Down
    {0xff61, 44}, // Print
    {0xff15, 44}, // Sys_Req (Alt+Print)
    {0xff63, 45}, // Insert
    {0xffff, 46}, // Delete
    {0xff67, 93}, // Menu
    // Locks
    {0xffe5, 20},  // Caps_Lock
    {0xff7f, 144}, // Num_Lock
    {0xff14, 145}, // Scroll_Lock
    // Modifiers; Shift+Alt gives Meta on most layouts, AltGr is ISO_Level3_Shift
    {0xffe1, 160}, // Shift_L
    {0xffe2, 161}, // Shift_R
    {0xffe3, 162}, // Control_L
    {0xffe4, 163}, // Control_R
    {0xffe9, 164}, // Alt_L
    {0xffe7, 164}, // Meta_L
    {0xffea, 165}, // Alt_R
    {0xffe8, 165}, // Meta_R
    {0xfe03, 165}, // ISO_Level3_Shift
    {0xffeb, 91},  // Super_L
    {0xffec, 92},  // Super_R
    // Keypad. With Num Lock off the digit keys send navigation symbols; they are still the
    // keypad's keys.
    {0xff9e, 96},    // KP_Insert
    {0xff9c, 97},    // KP_End
    {0xff99, 98},    // KP_Down
    {0xff9b, 99},    // KP_Next
    {0xff96, 100},   // KP_Left
    {0xff9d, 101},   // KP_Begin
    {0xff98, 102},   // KP_Right
    {0xff95, 103},   // KP_Home
    {0xff97, 104},   // KP_Up
    {0xff9a, 105},   // KP_Prior
    {0xffaa, 106},   // KP_Multiply
    {0xffab, 107},   // KP_Add
    {0xffad, 109},   // KP_Subtract
    {0xffae, 110},   // KP_Decimal
    {0xffac, 110},   // KP_Separator
    {0xff9f, 110},   // KP_Delete
    {0xffaf, 111},   // KP_Divide
    {0xff8d, 10000}, // KP_Enter
    // Dead keys of the US international layout, on the keys they are typed on
    {0xfe50, 192}, // dead_grave
    {0xfe53, 192}, // dead_tilde
    {0xfe51, 222}, // dead_acute
    {0xfe57, 222}, // dead_diaeresis
    {0xfe52, 54},  // dead_circumflex
    // Media keys
    {0x1008ff12, 173},   // XF86AudioMute
    {0x1008ff11, 174},   // XF86AudioLowerVolume
    {0x1008ff13, 175},   // XF86AudioRaiseVolume
    {0x1008ff17, 176},   // XF86AudioNext
    {0x1008ff16, 177},   // XF86AudioPrev
    {0x1008ff14, 179},   // XF86AudioPlay
    {0x1008ff31, 179},   // XF86AudioPause
    {0x1008ff1d, 10009}, // XF86Calculator
    {0x1008ffb2, 10023}, // XF86AudioMicMute
};

constexpr std::uint32_t kKeypadDigit0Symbol = 0xffb0; // KP_0 .. KP_9
constexpr std::uint32_t kF1Symbol = 0xffbe;           // F1 .. F24 follow in order
constexpr std::uint32_t kLowerASymbol = 'a';
// The key between left Shift and Z of ISO keyboards types "<" like Shift+comma; only its
// keycode (evdev 86 + 8) tells it apart.
constexpr std::uint32_t kIsoExtraKeyScanCode = 94;
constexpr std::uint16_t kIsoExtraKeyCode = 226;

// When the symbol names no catalogue key (AltGr levels, Compose or a group switch laid on a
// modifier, Ctrl+Alt server keys on F1-F12 and the keypad operators, F13-F24, which X maps to
// launcher keys or leaves without a symbol), the X keycode (evdev code + 8) still tells which
// physical key was pressed.
struct TKeycodeRow
{
    std::uint32_t FirstKeycode;
    const char* Characters; // unshifted, on a US keyboard
};

constexpr TKeycodeRow kKeycodeRows[] = {
    {10, "1234567890-="},
    {24, "qwertyuiop[]"},
    {38, "asdfghjkl;'`"},
    {51, "\\zxcvbnm,./"},
};

struct TKeycodeRun
{
    std::uint32_t FirstKeycode;
    std::uint32_t Count;
    std::uint16_t FirstCode;
};

constexpr TKeycodeRun kFunctionKeycodes[] = {
    {67, 10, 112},  // F1 .. F10
    {95, 2, 122},   // F11, F12
    {191, 12, 124}, // F13 .. F24
};

constexpr TKeyMapping kKeycodes[] = {
    {65, 32},   // space
    {50, 160},  // left Shift
    {62, 161},  // right Shift
    {37, 162},  // left Ctrl
    {105, 163}, // right Ctrl
    {64, 164},  // left Alt
    {108, 165}, // right Alt
    {133, 91},  // left Super
    {134, 92},  // right Super
    {135, 93},  // Menu
    {66, 20},   // Caps Lock
    {106, 111}, // keypad /
    {63, 106},  // keypad *
    {82, 109},  // keypad -
    {86, 107},  // keypad +
};

constexpr std::uint16_t kKeypadDigit0Code = 96;
constexpr std::uint16_t kF1Code = 112;
constexpr int kFunctionKeyCount = 24;

// Qt keys that are not characters, for events that carry no native symbol.
constexpr TKeyMapping kQtKeys[] = {
    {Qt::Key_Backspace, 8},      {Qt::Key_Tab, 9},          {Qt::Key_Backtab, 9},
    {Qt::Key_Return, 13},        {Qt::Key_Enter, 10000}, // Qt reserves Key_Enter for the keypad's Enter
    {Qt::Key_Pause, 19},         {Qt::Key_Escape, 27},      {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},      {Qt::Key_End, 35},         {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},          {Qt::Key_Up, 38},          {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},          {Qt::Key_Print, 44},       {Qt::Key_SysReq, 44},
    {Qt::Key_Insert, 45},        {Qt::Key_Delete, 46},      {Qt::Key_Menu, 93},
    {Qt::Key_CapsLock, 20},      {Qt::Key_NumLock, 144},    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Shift, 160},        {Qt::Key_Control, 162},    {Qt::Key_Alt, 164},
    {Qt::Key_AltGr, 165},        {Qt::Key_Meta, 91},        {Qt::Key_Super_L, 91},
    {Qt::Key_Super_R, 92},       {Qt::Key_VolumeMute, 173}, {Qt::Key_VolumeDown, 174},
    {Qt::Key_VolumeUp, 175},     {Qt::Key_MediaNext, 176},  {Qt::Key_MediaPrevious, 177},
    {Qt::Key_MediaPlay, 179},    {Qt::Key_MediaPause, 179}, {Qt::Key_MediaTogglePlayPause, 179},
    {Qt::Key_Calculator, 10009}, {Qt::Key_MicMute, 10023},
};

// Qt keys of the keypad (with Qt::KeypadModifier) whose code differs from the main block's.
constexpr TKeyMapping kQtKeypadKeys[] = {
    {Qt::Key_Insert, 96}, {Qt::Key_End, 97},       {Qt::Key_Down, 98},      {Qt::Key_PageDown, 99},
    {Qt::Key_Left, 100},  {Qt::Key_Clear, 101},    {Qt::Key_Right, 102},    {Qt::Key_Home, 103},
    {Qt::Key_Up, 104},    {Qt::Key_PageUp, 105},   {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},
    {Qt::Key_Minus, 109}, {Qt::Key_Period, 110},   {Qt::Key_Comma, 110},    {Qt::Key_Delete, 110},
    {Qt::Key_Slash, 111}, {Qt::Key_Return, 10000},
};

std::uint16_t Find(std::span<const TKeyMapping> table, std::uint32_t from)
{
    for (const TKeyMapping& mapping : table)
        if (mapping.From == from)
            return mapping.Code;
    return 0;
}

// Letters, digits and punctuation; letters of either case.
std::uint16_t CodeOfCharacter(std::uint32_t character)
{
    if (character >= kLowerASymbol && character <= 'z')
        return static_cast<std::uint16_t>(character - kLowerASymbol + 'A');
    if ((character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9'))
        return static_cast<std::uint16_t>(character);
    return Find(kCharacters, character);
}

std::uint16_t CodeOfNativeSymbol(std::uint32_t symbol, std::uint32_t scanCode)
{
    if (scanCode == kIsoExtraKeyScanCode)
        return kIsoExtraKeyCode;
    if (symbol >= kKeypadDigit0Symbol && symbol <= kKeypadDigit0Symbol + 9)
        return static_cast<std::uint16_t>(kKeypadDigit0Code + (symbol - kKeypadDigit0Symbol));
    if (symbol >= kF1Symbol && symbol < kF1Symbol + kFunctionKeyCount)
        return static_cast<std::uint16_t>(kF1Code + (symbol - kF1Symbol));
    if (symbol < 0x7f)
        return CodeOfCharacter(symbol);
    return Find(kNativeSymbols, symbol);
}

std::uint16_t CodeOfKeycode(std::uint32_t keycode)
{
    for (const TKeycodeRow& row : kKeycodeRows) {
        const std::string_view characters(row.Characters);
        if (keycode >= row.FirstKeycode && keycode < row.FirstKeycode + characters.size())
            return CodeOfCharacter(static_cast<unsigned char>(characters[keycode - row.FirstKeycode]));
    }
    for (const TKeycodeRun& run : kFunctionKeycodes) {
        if (keycode >= run.FirstKeycode && keycode < run.FirstKeycode + run.Count)
            return static_cast<std::uint16_t>(run.FirstCode + (keycode - run.FirstKeycode));
    }
    return Find(kKeycodes, keycode);
}

std::uint16_t CodeOfQtKey(int key, Qt::KeyboardModifiers modifiers)
{
    const auto from = static_cast<std::uint32_t>(key);
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return static_cast<std::uint16_t>(kKeypadDigit0Code + (key - Qt::Key_0));
        if (const std::uint16_t code = Find(kQtKeypadKeys, from))
            return code;
    }
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + kFunctionKeyCount)
        return static_cast<std::uint16_t>(kF1Code + (key - Qt::Key_F1));
    if (from < 0x7f)
        return CodeOfCharacter(from);
    return Find(kQtKeys, from);
}

} // namespace

std::uint16_t CapturedKeyCode(const QKeyEvent& event)
{
    if (event.nativeVirtualKey() != 0) {
        if (const std::uint16_t code = CodeOfNativeSymbol(event.nativeVirtualKey(), event.nativeScanCode()))
            return code;
    }
    if (const std::uint16_t code = CodeOfKeycode(event.nativeScanCode()))
        return code;
    return CodeOfQtKey(event.key(), event.modifiers());
}

} // namespace platform
