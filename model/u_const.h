#pragma once

#include "u_root_folder.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The vocabulary every module shares: colours, key codes, enumerations, the small file tokens,
// version comparison, text helpers and the configuration root with its folder paths.

// Colours: red in the lowest byte, then green and blue.
using TColor = std::uint32_t;
using TGraphicsColor = TColor;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
// A system colour: the high bit set and the toolkit's palette entry in the low byte.
constexpr TColor clBtnFace = 0x8000000F;

// Windows virtual-key numbers below 256; the application's own codes from 10000 up.
using TKeyCode = std::uint16_t;

using TStringList = std::vector<std::string>;

enum TMsgDlgTypeApp
{
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom,
    mtQVNyxa,
    mtQVPro
};

// Modal results of the message box and the windows; mrNone means still open.
constexpr int mrNone = 0;
constexpr int mrOK = 1;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

// Only bkCustom, bkOK, bkCancel, bkYes and bkNo mean something to the message box; the rest act as
// bkCustom.
enum TBitBtnKind
{
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll,
    bkNoToAll,
    bkYesToAll
};

// One extra button of the message box. Without OnClick the button ends the box by its Kind.
struct TCustomButton
{
    std::string Caption;
    std::int32_t Width = 0;
    std::function<void()> OnClick;
    TBitBtnKind Kind = bkCustom;
};
using TCustomButtons = std::vector<TCustomButton>;

void AddCustomButton(TCustomButtons& buttons, const std::string& caption, std::int32_t width,
                     std::function<void()> onClick, TBitBtnKind kind);

enum TLedMode
{
    lmNone,
    lmIndividual,
    lmMonochrome,
    lmBreathe,
    lmSpectrum,
    lmWave,
    lmReactive,
    lmStarlight,
    lmRebound,
    lmRipple,
    lmLoop,
    lmPulse,
    lmRain,
    lmPitchBlack,
    lmDisabled
};

enum TZoneType
{
    ztAll,
    ztNumber,
    ztWASD,
    ztFunction,
    ztGame,
    ztArrow,
    ztLeftModule,
    ztRightModule
};
enum TProfileMode
{
    pmNone,
    pmSelect,
    pmSaveAs
};
enum TCusWinState
{
    cwNormal,
    cwMaximized
};
enum TRestoreType
{
    rtAll,
    rtKey,
    rtMacro
};

// The character range of one braced item in the macro editor's text, in UTF-16 units; EndPos is
// exclusive.
struct TKeyPos
{
    std::int32_t StartPos = 0;
    std::int32_t EndPos = 0;
    bool operator==(const TKeyPos&) const = default;
};
using TKeysPos = std::vector<TKeyPos>;

// File tokens
std::string ColorToToken(TColor color, bool zeroIfNone = false);
// Consumes three "[n]" tokens from the front of text; the default when any is not a number >= 0.
TColor TokenToColor(std::string& text, TColor defaultColor);
std::string SpeedToken(int speed);
std::string DirectionToken(int direction);

std::string ColorToHtml(TColor color);
TColor HtmlToColor(const std::string& text);

// Numbers and versions
std::int32_t StrToIntDefault(const std::string& text, std::int32_t defaultValue);
void ParseVersion(const std::string& text, int& major, int& minor, int& patch);
bool VersionAtLeast(int major, int minor, int patch, int reqMajor, int reqMinor, int reqPatch);
bool VersionBelow(int major, int minor, int patch, int otherMajor, int otherMinor, int otherPatch);

// Keys
// Defined here so that the text readers and writers, which ask for every keystroke, inline it.
constexpr bool IsModifierKey(int keyCode)
{
    switch (static_cast<TKeyCode>(keyCode)) {
    case 16:
    case 17:
    case 18:
    case 91:
    case 92:
    case 160:
    case 161:
    case 162:
    case 163:
    case 164:
    case 165:
        return true;
    default:
        return false;
    }
}

std::string ModifierToken(int keyCode);
std::string KeyboardLayoutName();

// Text. Positions are 1-based and out-of-range arguments clamp instead of throwing.
std::string TextCopy(const std::string& text, int index, int count);
void TextDelete(std::string& text, int index, int count);
int TextPos(const std::string& sub, const std::string& text); // 0 when not found
std::string LowerCase(std::string text);                      // ASCII letters only
std::string Trim(const std::string& text);                    // blanks and control characters
std::string TrimRight(const std::string& text);               // the same, at the end only
std::string_view TrimRightView(std::string_view text);        // the same, without a copy
int UTF16Length(const std::string& text);
// The lines of a text file: each ends at LF, CR or CR LF; an empty text is one empty line. The UTF-8
// byte-order marks that other systems' editors put at the start are no part of the first line.
TStringList SplitTextLines(std::string_view text);
int FirstDigitPos(const std::string& text);

// Platform
// The caps of one request: how long it may take, how large its reply may be, and the certificate
// authorities to trust instead of the system's (empty: the system's).
struct TUrlLimits
{
    std::chrono::milliseconds Timeout{30000};
    std::size_t MaxBytes = 64 * 1024;
    std::size_t MaxHeaderBytes = 100 * 1024;
    std::string CaFile;
};
// One GET of an https address with verified certificates, following redirects to https only. The
// body whatever the HTTP status; the empty text on any failure, with its description in error.
// Setting cancel, from any thread, ends the request within a fraction of a second, also while it
// waits on a name lookup, which then ends by itself.
std::string GetUrlText(const std::string& url, std::string* error = nullptr, const TUrlLimits& limits = {},
                       const std::atomic<bool>* cancel = nullptr);
// The same through the given library instead of the system's libcurl. Every option the request
// sets must be taken: one the library refuses ends it before it is made.
class TCurlLibrary;
std::string GetUrlText(const TCurlLibrary& library, const std::string& url, std::string* error = nullptr,
                       const TUrlLimits& limits = {}, const std::atomic<bool>* cancel = nullptr);
std::string GetDesktopDir();

// A keyboard's drive found while the program runs: where, and what tells it apart wherever it is now.
struct TKnownDrive
{
    std::string Path;
    TFolderIdentity Identity;
};

// The configuration root, its folders and marker files, and the values the windows share.
struct TConfig
{
    std::string AppDir;
    std::string VDriveRoot;
    // Every keyboard's drive found while the program runs, VDriveRoot among them where it is one,
    // by start-up, a scan or any check that met one at a scanned name, each with the path it was
    // found at; none is forgotten, as the drive may be mounted elsewhere or moved meanwhile.
    std::vector<TKnownDrive> KnownDrives;
    std::string LayoutsDir;
    std::string LightingDir;
    std::string SettingsDir;
    std::string FirmwareDir;
    bool DebugOn = false;
    bool DebugFirmOn = false;
    bool DevModeOn = false;
    bool NotOnVDrive = false;
    bool DemoMode = false;
    std::int32_t KeyboardModel = 0;
    std::string AppTitle;
    // Folders, each with a trailing "/", under which the keyboard's volume may be mounted.
    std::vector<std::string> VolumeParents;
};

TConfig& Config();

constexpr TColor HighlightColor = 0xD69A1E;
constexpr TColor BackColor = 0x262626;
constexpr TColor DarkColor = 0x191919;
constexpr TColor DimColor = 0x323232;
constexpr TColor TextColor = 0xD2D2D2;

// The keyboard's volume label.
inline constexpr const char* VDriveLabel = "QV NYXA RGB";

// Resets every module value and detects the configuration root. The parameterless form uses the
// executable's folder and this system's mount folders.
void InitializeModule();
void InitializeModule(const std::string& appDir, const std::vector<std::string>& volumeParents);
// Looks for the keyboard's volume and takes the first one found. When found, the root, its folder
// paths and the marker flags are set from it in one step, and the drive is remembered
// (RememberVDrive); otherwise all of them stay as they were, so that the paths always lie in the
// root, and a file of the v-drive is reached through the v-drive's folder whatever a scan found.
bool DetectVDrive();
// The folder paths and marker flags from VDriveRoot, which is remembered where it is a keyboard's
// drive.
void SetVDrivePaths();
// Remembers the drive at VDriveRoot among the drives found, once a check found it there: it may be a
// drive not met before (plugged in again on another device number, or a second keyboard).
void RememberVDrive();
// The same of the keyboard's drive that a check met at Path, a scanned name; Root, where given, is
// that drive's folder already open.
void RememberVDrive(const std::string& Path);
void RememberVDrive(const TRootFolder& Root, const std::string& Path);
// Every folder a scan for the keyboard's volume looks at, in the order it looks at them, found
// from the lists of the folders they lie in without calling into any of them, so only those there: a
// keyboard plugged in again, or a second one, is there under another name until a rescan.
std::vector<std::string> VDriveCandidates();
// Whether the folder at Path is a keyboard's drive for a scan (VDriveAt).
bool VDriveAt(const std::string& Path);
// Whether a drive remembered at Path still shows there, by its identity, told without a call into
// what is mounted there: a check has then judged it already.
bool KnownVDriveAt(const std::string& Path);
