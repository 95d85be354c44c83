/*
 * Tests platform::CapturedKeyCode, which turns a Qt key event into a 16-bit code of the key
 * catalogue. Each case builds a key press from a Qt key, modifiers, a native scan code and a
 * native symbol. One table holds X11 events, where the symbol and scan code decide; the other
 * holds events with neither, where the Qt key and the keypad flag decide. A further test checks
 * every expected code of both tables against the catalogue built by BuildKeyCatalogue, and the
 * last tests cover codes of 0, a fallback to the Qt key and key releases.
 */
#include "key_capture.h"

#include "U_Keys.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <span>

namespace {

// One key event and the code it must give; Name also labels the parameterised test and its failure
// output.
struct KeyCase
{
    const char* Name;
    int QtKey;
    Qt::KeyboardModifiers Modifiers;
    // The native scan code: the X11 keycode in the native table, 0 in the other.
    std::uint32_t ScanCode;
    std::uint32_t Symbol; // X11 keysym; 0 for an event without a native symbol
    // No table row expects 0; 0 is what a key outside the catalogue gives.
    std::uint16_t Expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a case by its name
// instead of dumping the bytes of the struct.
void PrintTo(const KeyCase& keyCase, std::ostream* out)
{
    *out << keyCase.Name;
}

// Builds a key press with the case's scan code as the native scan code, its symbol as the native
// virtual key and no native modifiers, and returns what CapturedKeyCode gives for it.
std::uint16_t CodeOf(const KeyCase& keyCase)
{
    const QKeyEvent event(QEvent::KeyPress, keyCase.QtKey, keyCase.Modifiers, keyCase.ScanCode,
                          keyCase.Symbol, 0);
    return platform::CapturedKeyCode(event);
}

// Parameterised over kNativeCases; the fixture adds nothing to TestWithParam.
class NativeSymbolTest : public ::testing::TestWithParam<KeyCase>
{};

// From the native table: ShiftedDigitNamesItsKey gives 49 for Qt::Key_Exclam with Shift, a digit's
// code as Digit gives 53 for Qt::Key_5; CyrillicLetterNamesItsKey gives 65 like LetterLower, both
// being keycode 38; F19WithoutSymbol has neither Qt key nor symbol, so scan code 197 alone gives
// 130.
TEST_P(NativeSymbolTest, GivesTheCatalogueCode)
{
    EXPECT_EQ(CodeOf(GetParam()), GetParam().Expected);
}

// X11 events: the Qt key is often the same for both sides, so the symbol must decide.
const KeyCase kNativeCases[] = {
    {"ShiftLeft", Qt::Key_Shift, Qt::NoModifier, 50, 0xffe1, 160},
    {"ShiftRight", Qt::Key_Shift, Qt::NoModifier, 62, 0xffe2, 161},
    {"ControlLeft", Qt::Key_Control, Qt::NoModifier, 37, 0xffe3, 162},
    {"ControlRight", Qt::Key_Control, Qt::NoModifier, 105, 0xffe4, 163},
    {"AltLeft", Qt::Key_Alt, Qt::NoModifier, 64, 0xffe9, 164},
    {"MetaLeftFromShiftAlt", Qt::Key_Meta, Qt::ShiftModifier, 64, 0xffe7, 164},
    {"AltRight", Qt::Key_Alt, Qt::NoModifier, 108, 0xffea, 165},
    {"AltGrAsLevel3Shift", Qt::Key_AltGr, Qt::NoModifier, 108, 0xfe03, 165},
    {"SuperLeft", Qt::Key_Super_L, Qt::NoModifier, 133, 0xffeb, 91},
    {"SuperRight", Qt::Key_Super_R, Qt::NoModifier, 134, 0xffec, 92},
    {"CapsLock", Qt::Key_CapsLock, Qt::NoModifier, 66, 0xffe5, 20},
    {"LetterLower", Qt::Key_A, Qt::NoModifier, 38, 'a', 65},
    {"LetterUpperWithShift", Qt::Key_Z, Qt::ShiftModifier, 52, 'Z', 90},
    {"Digit", Qt::Key_5, Qt::NoModifier, 14, '5', 53},
    {"ShiftedDigitNamesItsKey", Qt::Key_Exclam, Qt::ShiftModifier, 10, '!', 49},
    {"ShiftedZeroNamesItsKey", Qt::Key_ParenRight, Qt::ShiftModifier, 19, ')', 48},
    {"Space", Qt::Key_Space, Qt::NoModifier, 65, ' ', 32},
    {"F1", Qt::Key_F1, Qt::NoModifier, 67, 0xffbe, 112},
    {"F12", Qt::Key_F12, Qt::NoModifier, 96, 0xffc9, 123},
    {"F13", Qt::Key_F13, Qt::NoModifier, 191, 0xffca, 124},
    {"F24", Qt::Key_F24, Qt::NoModifier, 202, 0xffd5, 135},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, 9, 0xff1b, 27},
    {"Tab", Qt::Key_Tab, Qt::NoModifier, 23, 0xff09, 9},
    {"ShiftTab", Qt::Key_Backtab, Qt::ShiftModifier, 23, 0xfe20, 9},
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, 22, 0xff08, 8},
    {"Return", Qt::Key_Return, Qt::NoModifier, 36, 0xff0d, 13},
    {"Insert", Qt::Key_Insert, Qt::NoModifier, 118, 0xff63, 45},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, 119, 0xffff, 46},
    {"Home", Qt::Key_Home, Qt::NoModifier, 110, 0xff50, 36},
    {"End", Qt::Key_End, Qt::NoModifier, 115, 0xff57, 35},
    {"PageUp", Qt::Key_PageUp, Qt::NoModifier, 112, 0xff55, 33},
    {"PageDown", Qt::Key_PageDown, Qt::NoModifier, 117, 0xff56, 34},
    {"ArrowLeft", Qt::Key_Left, Qt::NoModifier, 113, 0xff51, 37},
    {"ArrowUp", Qt::Key_Up, Qt::NoModifier, 111, 0xff52, 38},
    {"ArrowRight", Qt::Key_Right, Qt::NoModifier, 114, 0xff53, 39},
    {"ArrowDown", Qt::Key_Down, Qt::NoModifier, 116, 0xff54, 40},
    {"PrintScreen", Qt::Key_Print, Qt::NoModifier, 107, 0xff61, 44},
    {"PrintScreenWithAlt", Qt::Key_SysReq, Qt::AltModifier, 107, 0xff15, 44},
    {"ScrollLock", Qt::Key_ScrollLock, Qt::NoModifier, 78, 0xff14, 145},
    {"Pause", Qt::Key_Pause, Qt::NoModifier, 127, 0xff13, 19},
    {"PauseWithControl", Qt::Key_Pause, Qt::ControlModifier, 127, 0xff6b, 19},
    {"Menu", Qt::Key_Menu, Qt::NoModifier, 135, 0xff67, 93},
    {"NumLock", Qt::Key_NumLock, Qt::NoModifier, 77, 0xff7f, 144},
    {"Minus", Qt::Key_Minus, Qt::NoModifier, 20, '-', 189},
    {"Underscore", Qt::Key_Underscore, Qt::ShiftModifier, 20, '_', 189},
    {"Equal", Qt::Key_Equal, Qt::NoModifier, 21, '=', 187},
    {"Plus", Qt::Key_Plus, Qt::ShiftModifier, 21, '+', 187},
    {"BracketLeft", Qt::Key_BracketLeft, Qt::NoModifier, 34, '[', 219},
    {"BraceRight", Qt::Key_BraceRight, Qt::ShiftModifier, 35, '}', 221},
    {"Semicolon", Qt::Key_Semicolon, Qt::NoModifier, 47, ';', 186},
    {"Apostrophe", Qt::Key_Apostrophe, Qt::NoModifier, 48, '\'', 222},
    {"QuoteWithShift", Qt::Key_QuoteDbl, Qt::ShiftModifier, 48, '"', 222},
    {"Grave", Qt::Key_QuoteLeft, Qt::NoModifier, 49, '`', 192},
    {"Tilde", Qt::Key_AsciiTilde, Qt::ShiftModifier, 49, '~', 192},
    {"Backslash", Qt::Key_Backslash, Qt::NoModifier, 51, '\\', 220},
    {"Comma", Qt::Key_Comma, Qt::NoModifier, 59, ',', 188},
    {"LessWithShiftOnComma", Qt::Key_Less, Qt::ShiftModifier, 59, '<', 188},
    {"Period", Qt::Key_Period, Qt::NoModifier, 60, '.', 190},
    {"Slash", Qt::Key_Slash, Qt::NoModifier, 61, '/', 191},
    {"QuestionWithShift", Qt::Key_Question, Qt::ShiftModifier, 61, '?', 191},
    {"IsoKeyBesideLeftShift", Qt::Key_Less, Qt::NoModifier, 94, '<', 226},
    {"DeadAcute", Qt::Key_Dead_Acute, Qt::NoModifier, 48, 0xfe51, 222},
    {"DeadGrave", Qt::Key_Dead_Grave, Qt::NoModifier, 49, 0xfe50, 192},
    {"KeypadDigit", Qt::Key_7, Qt::KeypadModifier, 79, 0xffb7, 103},
    {"KeypadZero", Qt::Key_0, Qt::KeypadModifier, 90, 0xffb0, 96},
    {"KeypadDigitWithNumLockOff", Qt::Key_Home, Qt::KeypadModifier, 79, 0xff95, 103},
    {"KeypadZeroWithNumLockOff", Qt::Key_Insert, Qt::KeypadModifier, 90, 0xff9e, 96},
    {"KeypadBeginIsFive", Qt::Key_Clear, Qt::KeypadModifier, 84, 0xff9d, 101},
    {"KeypadDecimal", Qt::Key_Period, Qt::KeypadModifier, 91, 0xffae, 110},
    {"KeypadDeleteWithNumLockOff", Qt::Key_Delete, Qt::KeypadModifier, 91, 0xff9f, 110},
    {"KeypadDivide", Qt::Key_Slash, Qt::KeypadModifier, 106, 0xffaf, 111},
    {"KeypadMultiply", Qt::Key_Asterisk, Qt::KeypadModifier, 63, 0xffaa, 106},
    {"KeypadSubtract", Qt::Key_Minus, Qt::KeypadModifier, 82, 0xffad, 109},
    {"KeypadAdd", Qt::Key_Plus, Qt::KeypadModifier, 86, 0xffab, 107},
    {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, 104, 0xff8d, 10000},
    {"Mute", Qt::Key_VolumeMute, Qt::NoModifier, 121, 0x1008ff12, 173},
    {"VolumeDown", Qt::Key_VolumeDown, Qt::NoModifier, 122, 0x1008ff11, 174},
    {"VolumeUp", Qt::Key_VolumeUp, Qt::NoModifier, 123, 0x1008ff13, 175},
    {"NextTrack", Qt::Key_MediaNext, Qt::NoModifier, 171, 0x1008ff17, 176},
    {"PreviousTrack", Qt::Key_MediaPrevious, Qt::NoModifier, 173, 0x1008ff16, 177},
    {"PlayPause", Qt::Key_MediaPlay, Qt::NoModifier, 172, 0x1008ff14, 179},
    {"MediaPause", Qt::Key_MediaPause, Qt::NoModifier, 209, 0x1008ff31, 179},
    {"Calculator", Qt::Key_Calculator, Qt::NoModifier, 148, 0x1008ff1d, 10009},
    {"MicMute", Qt::Key_MicMute, Qt::NoModifier, 206, 0x1008ffb2, 10023},
    // Symbols without a catalogue key: the keycode names the physical key.
    {"AltGrLetterNamesItsKey", Qt::Key_Adiaeresis, Qt::NoModifier, 24, 0xe4, 81},
    {"AltGrShiftDeadKeyNamesItsKey", Qt::Key_Dead_Doubleacute, Qt::ShiftModifier, 11, 0xfe59, 50},
    {"ComposeOnRightAlt", Qt::Key_Multi_key, Qt::NoModifier, 108, 0xff20, 165},
    {"GroupSwitchOnCapsLock", Qt::Key_unknown, Qt::NoModifier, 66, 0xfe08, 20},
    {"CyrillicLetterNamesItsKey", 0x0424, Qt::NoModifier, 38, 0x6c6, 65},
    {"F13SentAsTools", Qt::Key_Tools, Qt::NoModifier, 191, 0x1008ff81, 124},
    {"F19WithoutSymbol", 0, Qt::NoModifier, 197, 0, 130},
    {"F2WithControlAltSwitchingConsole", Qt::Key_unknown, Qt::ControlModifier | Qt::AltModifier, 68,
     0x1008fe02, 113},
    {"KeypadAddWithControlAltNextVideoMode", Qt::Key_unknown, Qt::ControlModifier | Qt::AltModifier, 86,
     0x1008fe22, 107},
};

// Each Name becomes the test's suffix, so every name must be unique and made of letters, digits
// and underscores. ShiftLeft and ShiftRight both carry Qt::Key_Shift, and only symbol and scan
// code tell 160 from 161; MetaLeftFromShiftAlt carries Qt::Key_Meta yet gives 164 like AltLeft,
// sharing keycode 64; KeypadDigitWithNumLockOff carries Qt::Key_Home yet gives 103 like
// KeypadDigit.
INSTANTIATE_TEST_SUITE_P(X11, NativeSymbolTest, ::testing::ValuesIn(kNativeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Parameterised over kQtCases, whose events have scan code and symbol 0, so nothing native can
// tell the key.
class QtKeyTest : public ::testing::TestWithParam<KeyCase>
{};

TEST_P(QtKeyTest, GivesTheCatalogueCode)
{
    // Without native data Qt::Key_Meta gives 91, the code SuperLeft gets in the native table,
    // whereas a Qt::Key_Meta from keycode 64 there gives 164.
    EXPECT_EQ(CodeOf(GetParam()), GetParam().Expected);
}

// Events without a native symbol (offscreen, synthesized): the Qt key and the keypad flag decide,
// and a modifier of unknown side counts as the left one.
const KeyCase kQtCases[] = {
    {"Shift", Qt::Key_Shift, Qt::ShiftModifier, 0, 0, 160},
    {"Control", Qt::Key_Control, Qt::ControlModifier, 0, 0, 162},
    {"Alt", Qt::Key_Alt, Qt::AltModifier, 0, 0, 164},
    {"AltGr", Qt::Key_AltGr, Qt::NoModifier, 0, 0, 165},
    {"Meta", Qt::Key_Meta, Qt::MetaModifier, 0, 0, 91},
    {"SuperRight", Qt::Key_Super_R, Qt::NoModifier, 0, 0, 92},
    {"Letter", Qt::Key_Q, Qt::NoModifier, 0, 0, 81},
    {"LetterWithShift", Qt::Key_Q, Qt::ShiftModifier, 0, 0, 81},
    {"Digit", Qt::Key_0, Qt::NoModifier, 0, 0, 48},
    {"ShiftedDigit", Qt::Key_At, Qt::ShiftModifier, 0, 0, 50},
    {"F5", Qt::Key_F5, Qt::NoModifier, 0, 0, 116},
    {"F24", Qt::Key_F24, Qt::NoModifier, 0, 0, 135},
    {"Return", Qt::Key_Return, Qt::NoModifier, 0, 0, 13},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, 0, 0, 27},
    {"Backtab", Qt::Key_Backtab, Qt::ShiftModifier, 0, 0, 9},
    {"ArrowDown", Qt::Key_Down, Qt::NoModifier, 0, 0, 40},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, 0, 0, 46},
    {"BracketRight", Qt::Key_BracketRight, Qt::NoModifier, 0, 0, 221},
    {"Colon", Qt::Key_Colon, Qt::ShiftModifier, 0, 0, 186},
    {"KeypadDigit", Qt::Key_3, Qt::KeypadModifier, 0, 0, 99},
    {"KeypadNavigation", Qt::Key_PageUp, Qt::KeypadModifier, 0, 0, 105},
    {"KeypadClear", Qt::Key_Clear, Qt::KeypadModifier, 0, 0, 101},
    {"KeypadMinus", Qt::Key_Minus, Qt::KeypadModifier, 0, 0, 109},
    {"KeypadComma", Qt::Key_Comma, Qt::KeypadModifier, 0, 0, 110},
    {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, 0, 0, 10000},
    {"EnterWithoutKeypadFlag", Qt::Key_Enter, Qt::NoModifier, 0, 0, 10000},
    {"MinusOfMainBlock", Qt::Key_Minus, Qt::NoModifier, 0, 0, 189},
    {"PlayPause", Qt::Key_MediaTogglePlayPause, Qt::NoModifier, 0, 0, 179},
    {"Calculator", Qt::Key_Calculator, Qt::NoModifier, 0, 0, 10009},
};

// Letter and LetterWithShift both give 81, so Shift does not change a letter; Shift, Control and
// Alt give 160, 162 and 164 as ShiftLeft, ControlLeft and AltLeft do; Qt::Key_Minus gives 109 with
// the keypad flag and 189 without; EnterWithoutKeypadFlag gives 10000 like KeypadEnter.
INSTANTIATE_TEST_SUITE_P(WithoutNativeSymbol, QtKeyTest, ::testing::ValuesIn(kQtCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Checks the tables against the catalogue, so that no case expects a code that names no key in it.
TEST(CapturedKeyCodeTest, EveryCodeNamesAKeyOfTheCatalogue)
{
    // The catalogue is declared before the index, so it is destroyed after it and lasts as long as
    // the index does.
    const std::unique_ptr<TKeyList> catalogue = BuildKeyCatalogue();
    const TKeyIndex index(*catalogue);
    // Spans over both tables let one loop check the native and the Qt cases alike.
    for (const std::span<const KeyCase> cases :
         {std::span<const KeyCase>(kNativeCases), std::span<const KeyCase>(kQtCases)}) {
        for (const KeyCase& keyCase : cases)
            EXPECT_NE(index.FindByCode(keyCase.Expected), nullptr) << keyCase.Name;
    }
}

// Four presses the catalogue has no code for each give 0: a letter symbol without scan code, a
// media key with both scan code 174 and a symbol, and two with neither.
TEST(CapturedKeyCodeTest, KeysOutsideTheCatalogueGiveZero)
{
    const QKeyEvent umlaut(QEvent::KeyPress, Qt::Key_Udiaeresis, Qt::NoModifier, 0, 0xfc, 0);
    const QKeyEvent stop(QEvent::KeyPress, Qt::Key_MediaStop, Qt::NoModifier, 174, 0x1008ff15, 0);
    const QKeyEvent launcher(QEvent::KeyPress, Qt::Key_Launch0, Qt::NoModifier, 0, 0, 0);
    const QKeyEvent unknown(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, 0, 0, 0);

    EXPECT_EQ(platform::CapturedKeyCode(umlaut), 0);
    EXPECT_EQ(platform::CapturedKeyCode(stop), 0);
    EXPECT_EQ(platform::CapturedKeyCode(launcher), 0);
    EXPECT_EQ(platform::CapturedKeyCode(unknown), 0);
}

TEST(CapturedKeyCodeTest, AnUnknownNativeSymbolFallsBackToTheQtKey)
{
    // A keysym this table lacks, on a key Qt names: the Qt key still gives the code.
    const QKeyEvent event(QEvent::KeyPress, Qt::Key_VolumeUp, Qt::NoModifier, 123, 0x1008ff99, 0);

    // 175 is also what VolumeUp with its known symbol gives in the native table.
    EXPECT_EQ(platform::CapturedKeyCode(event), 175);
}

TEST(CapturedKeyCodeTest, ReleaseEventsGiveTheSameCodeAsPresses)
{
    const QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, 62, 0xffe2, 0);
    // The release carries Qt::ShiftModifier unlike the press, yet keycode 62 and the right-hand
    // symbol still give 161, ShiftRight's code.
    const QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, 62, 0xffe2, 0);

    EXPECT_EQ(platform::CapturedKeyCode(press), 161);
    EXPECT_EQ(platform::CapturedKeyCode(release), 161);
}

} // namespace
