#include "u_file_service.h"

#include "u_exception_log.h"
#include "u_file_io.h"
#include "u_mount_table.h"
#include "u_root_folder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>
#include <span>
#include <string_view>
#include <system_error>

#ifndef PLIXMODE_VERSION
#define PLIXMODE_VERSION ""
#endif

namespace {

const char* const KbdSettingsName = "kbd_settings.txt";
const char* const AppSettingsName = "app_settings.txt";
const char* const VersionName = "version.txt";
const char* const KbdSettingsMissing = "State.txt configuration file not found";

struct TFlagKey
{
    const char* Key;
    bool TAppSettings::*Flag;
};

const std::array<TFlagKey, 10> FlagKeys = {{
    {"app_intro_msg", &TAppSettings::AppIntroMsg},
    {"saveas_msg", &TAppSettings::SaveAsMsg},
    {"save_msg", &TAppSettings::SaveMsg},
    {"savelighting_msg", &TAppSettings::SaveLightingMsg},
    {"savesettings_msg", &TAppSettings::SaveSettingsMsg},
    {"multiplay_msg", &TAppSettings::MultiplayMsg},
    {"speed_msg", &TAppSettings::SpeedMsg},
    {"copy_macro_msg", &TAppSettings::CopyMacroMsg},
    {"reset_key_msg", &TAppSettings::ResetKeyMsg},
    {"windowscombo_msg", &TAppSettings::WindowsComboMsg},
}};

struct TColorKey
{
    const char* Key;
    TColor TAppSettings::*Color;
};

// In swatch order: cust_color_1 is entry 0.
const std::array<TColorKey, 12> ColorKeys = {{
    {"cust_color_1", &TAppSettings::CustColor1},
    {"cust_color_2", &TAppSettings::CustColor2},
    {"cust_color_3", &TAppSettings::CustColor3},
    {"cust_color_4", &TAppSettings::CustColor4},
    {"cust_color_5", &TAppSettings::CustColor5},
    {"cust_color_6", &TAppSettings::CustColor6},
    {"cust_color_7", &TAppSettings::CustColor7},
    {"cust_color_8", &TAppSettings::CustColor8},
    {"cust_color_9", &TAppSettings::CustColor9},
    {"cust_color_10", &TAppSettings::CustColor10},
    {"cust_color_11", &TAppSettings::CustColor11},
    {"cust_color_12", &TAppSettings::CustColor12},
}};

// Reading order: the two-digit keys before the one-digit keys they begin with.
constexpr std::array<int, 12> ColorReadOrder = {9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7, 8};

// The keys of "kbd_settings.txt", in the order a line is tested against them. The keyboard reads
// led_mode; the application only writes it.
enum TKbdKey
{
    kkStartupFile,
    kkStatusPlaySpeed,
    kkMacroSpeed,
    kkVDrive,
    kkGameMode,
    kkProgramKeyLock,
    kkLedMode,
};
constexpr std::array<const char*, 7> KbdKeys = {"startup_file", "status_play_speed", "macro_speed", "v_drive",
                                                "game_mode",    "program_key_lock",  "led_mode"};

// The keys of "app_settings.txt", in the order a line is tested against them: the flags, then the
// colours in reading order.
const std::array<const char*, FlagKeys.size() + ColorKeys.size()> AppKeys = [] {
    std::array<const char*, FlagKeys.size() + ColorKeys.size()> keys{};
    size_t next = 0;
    for (const TFlagKey& flag : FlagKeys)
        keys[next++] = flag.Key;
    for (const int color : ColorReadOrder)
        keys[next++] = ColorKeys[static_cast<size_t>(color)].Key;
    return keys;
}();

// The one rule that ties a settings line to its key, for the reader and the writer alike: a line
// belongs to the first key of the file's order that the lower-cased line begins with, and of the
// lines of one key the last is the one that counts. Its value starts after the one separator
// character that follows the key. Returns the key's index in keys, -1 when the line has none.
int KeyOfLine(const std::string& line, std::span<const char* const> keys, std::string* value)
{
    const std::string lower = LowerCase(line);
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string_view key = keys[i];
        if (lower.compare(0, key.size(), key) != 0)
            continue;
        if (value)
            *value = TextCopy(lower, static_cast<int>(key.size()) + 2, INT_MAX);
        return static_cast<int>(i);
    }
    return -1;
}

// The line the reader takes for the key; -1 when no line belongs to it.
int LineOfKey(const TStringList& lines, std::span<const char* const> keys, std::string_view key)
{
    for (size_t i = lines.size(); i-- > 0;) {
        const int owner = KeyOfLine(lines[i], keys, nullptr);
        if (owner >= 0 && key == keys[static_cast<size_t>(owner)])
            return static_cast<int>(i);
    }
    return -1;
}

// Replaces the line the reader takes for the key, and no other; without one, the new line goes
// first or last.
void SetLine(TStringList& lines, std::span<const char* const> keys, const std::string& key,
             const std::string& value, bool insertFirst)
{
    const std::string line = key + "=" + value;
    const int index = LineOfKey(lines, keys, key);
    if (index >= 0)
        lines[static_cast<size_t>(index)] = line;
    else if (insertFirst)
        lines.insert(lines.begin(), line);
    else
        lines.push_back(line);
}

std::system_error SystemError(int code, const std::string& what)
{
    return std::system_error(FileErrorCode(code), what);
}

// A file is reached only through the v-drive's folder and leads only to other files of it: a path
// outside it, which a path form would follow wherever its links lead, is refused.
int ReadFileAt(const std::string& path, std::string& data)
{
    return TRootFolder(Config().VDriveRoot).ReadFile(path, data);
}

// The one rule of what is text, for every file read: a file holding a NUL byte is not. Given the
// error of the read and what it read; not even the part read before a failure is kept.
int KeepOnlyText(int error, std::string& data)
{
    if (data.find('\0') == std::string::npos)
        return error;
    data.clear();
    return error ? error : feNotText;
}

int WriteFileAt(const std::string& path, const std::string& data)
{
    return TRootFolder(Config().VDriveRoot).ReplaceFile(path, data);
}

// Logs and shows a failed write of the file at path; gives the error text.
std::string ReportSaveError(int error, const std::string& path)
{
    const std::system_error failure = SystemError(error, "Cannot write " + path);
    std::string text = "Error saving file: " + path + ", " + failure.code().message();
    LogException(failure, false, text);
    return text;
}

std::string TextOfLines(const TStringList* lines)
{
    std::string data;
    if (lines) {
        size_t size = 0;
        for (const std::string& line : *lines)
            size += line.size() + 1;
        data.reserve(size);
        for (const std::string& line : *lines) {
            data += line;
            data += '\n';
        }
    }
    return data;
}

std::string AppVersionText()
{
    const std::string version = PLIXMODE_VERSION;
    return version.empty() ? "No build information available" : version;
}

} // namespace

TFileService::TFileService() : FAppVersion(AppVersionText())
{
    ParseVersion(FAppVersion, FAppMajor, FAppMinor, FAppPatch);
}

bool TFileService::FileExists(const std::string& Path)
{
    struct stat entry
    {};
    return !Path.empty() && ::lstat(Path.c_str(), &entry) == 0;
}

int TFileService::ReadTextFile(const std::string& Path, std::string& Data)
{
    return KeepOnlyText(ReadFileAt(Path, Data), Data);
}

int TFileService::ReadChosenTextFile(const std::string& Path, std::string& Data)
{
    const TFileDescriptor file(::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    return KeepOnlyText(file.get() < 0 ? errno : ReadOpenFile(file.get(), Data), Data);
}

void TFileService::LoadTextFile(std::string& Error, const std::string& Path, TStringList& Lines)
{
    Error.clear();
    if (!FileExists(Path)) {
        Error = Path + " not found";
        return;
    }
    const size_t slash = Path.rfind('/');
    FFolder = slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
    FFileName = Path.substr(FFolder.size());
    Lines.clear();
    std::string data;
    const int error = ReadTextFile(Path, data);
    if (!data.empty() || !error)
        Lines = SplitTextLines(data);
    if (error) {
        const std::system_error failure = SystemError(error, "Cannot read " + Path);
        Error = "Error loading file: " + Path + ", " + failure.code().message();
        LogException(failure, false, Error);
    }
}

bool TFileService::SaveTextFile(const std::string& Path, const TStringList* Lines, bool CreateIfMissing,
                                std::string& Error)
{
    Error.clear();
    if (!CreateIfMissing && !FileExists(Path)) {
        Error = Path + " not found";
        return false;
    }
    if (const int error = WriteFileAt(Path, TextOfLines(Lines))) {
        Error = ReportSaveError(error, Path);
        return false;
    }
    return true;
}

TExportResult TFileService::ExportFiles(const std::string& Folder, std::vector<TExportFile>& Files,
                                        const TReplaceQuestion& AskReplace, std::string& Error,
                                        const TFileWritten& Written)
{
    Error.clear();
    const std::string folderPath = Folder.ends_with('/') ? Folder : Folder + "/";
    const TFileDescriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) {
        Error = ReportSaveError(errno, folderPath);
        return TExportResult::erFolderFailed;
    }
    switch (FolderOnVDrive(folder.get())) {
    case TPlace::Off:
        break;
    case TPlace::On:
        return TExportResult::erOnVDrive;
    case TPlace::CannotTell:
        return TExportResult::erCannotTell;
    case TPlace::MountUnknown:
        return TExportResult::erMountUnknown;
    }
    std::vector<std::string> existing;
    for (const TExportFile& file : Files)
        if (EntryExists(folder.get(), file.Name))
            existing.push_back(file.Name);
    if (!existing.empty() && !AskReplace(existing))
        return TExportResult::erDeclined;
    ::RemoveStaleTempFiles(folder.get());
    for (TExportFile& file : Files) {
        const std::string data = TextOfLines(&file.Lines);
        const bool replace = std::find(existing.begin(), existing.end(), file.Name) != existing.end();
        const int error = replace ? ReplaceInFolder(folder.get(), file.Name, data)
                                  : CreateInFolder(folder.get(), file.Name, data);
        file.Error = error ? ReportSaveError(error, folderPath + file.Name) : std::string();
        if (Written)
            Written(file);
    }
    return TExportResult::erWritten;
}

TPlace TFileService::FolderOnVDrive(int Folder)
{
    // Every keyboard's drive found while the program runs, the root in use among them, wherever it is
    // mounted or moved now, and every drive a scan would find now: a keyboard plugged in again, or a
    // second one, before a rescan. Any of them that cannot tell makes the answer CannotTell, unless
    // another one knows the folder for its own.
    const std::vector<std::string> candidates = VDriveCandidates();
    std::vector<std::string> places = candidates;
    for (const TKnownDrive& drive : Config().KnownDrives)
        places.push_back(drive.Path);
    const TFolderAsked folder(Folder, places);
    TPlace place = TPlace::Off;
    for (const TKnownDrive& drive : Config().KnownDrives) {
        place = EitherPlace(place, HoldsByIdentity(drive.Identity, drive.Path, folder));
        if (place == TPlace::On)
            return place;
    }
    // Only a drive that may hold the folder is looked into: one that stopped answering holds up no
    // work on another. One met is remembered, wherever it goes next.
    for (const std::string& drive : candidates) {
        if (KnownVDriveAt(drive) || !folder.Way().MayHold(drive))
            continue;
        const TRootFolder root(drive);
        if (root.ShowsVDrive() != TPlace::On)
            continue;
        RememberVDrive(root, drive);
        place = EitherPlace(place, root.Holds(folder));
        if (place == TPlace::On)
            return place;
    }
    return place;
}

void TFileService::RemoveStaleTempFiles()
{
    const TConfig& config = Config();
    const TRootFolder root(config.VDriveRoot);
    // A folder that is a link out of the v-drive holds someone else's files: it does not open.
    for (const std::string* folder : {&config.LayoutsDir, &config.LightingDir, &config.SettingsDir}) {
        TFileDescriptor dir;
        if (root.OpenFolder(*folder, false, dir) == 0)
            ::RemoveStaleTempFiles(dir.get());
    }
}

TStringList TFileService::BuildDiagnostics()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M", &local);

    const TConfig& config = Config();
    std::vector<std::pair<std::string, std::string>> files = {
        {config.FirmwareDir, VersionName},
        {config.SettingsDir, KbdSettingsName},
        {config.SettingsDir, AppSettingsName},
    };
    for (int n = 1; n <= 9; ++n)
        files.emplace_back(config.LayoutsDir, "layout" + std::to_string(n) + ".txt");
    for (int n = 1; n <= 9; ++n)
        files.emplace_back(config.LightingDir, "led" + std::to_string(n) + ".txt");

    TStringList result = {std::string("Diagnostic file, ") + stamp, ""};
    TStringList lines;
    for (const auto& [folder, name] : files) {
        result.push_back(name);
        result.push_back("--------------");
        std::string error;
        lines.clear();
        LoadTextFile(error, folder + name, lines);
        if (error.empty())
            result.insert(result.end(), lines.begin(), lines.end());
        else
            result.push_back(error);
        result.emplace_back();
    }
    return result;
}

void TFileService::LoadKbdSettings(std::string& Error)
{
    Error.clear();
    const std::string path = Config().SettingsDir + KbdSettingsName;
    if (!FileExists(path)) {
        Error = KbdSettingsMissing;
        return;
    }
    TStringList lines;
    LoadTextFile(Error, path, lines);
    if (!Error.empty())
        return;
    TStateSettings& state = FStateSettings;
    std::string value;
    for (const std::string& line : lines) {
        switch (KeyOfLine(line, KbdKeys, &value)) {
        case kkStartupFile:
            state.StartupFile = value;
            state.ActiveProfile = ProfileFromFileName(value);
            state.LayoutFile = "layout" + std::to_string(state.ActiveProfile) + ".txt";
            state.LedFile = "led" + std::to_string(state.ActiveProfile) + ".txt";
            break;
        case kkStatusPlaySpeed:
            state.StatusPlaySpeed = StrToIntDefault(value, -1);
            break;
        case kkMacroSpeed:
            state.MacroSpeed = StrToIntDefault(value, -1);
            break;
        case kkVDrive:
            state.VDriveAuto = value == "auto";
            break;
        case kkGameMode:
            state.GameMode = value == "on";
            break;
        case kkProgramKeyLock:
            state.ProgramKeyLock = value == "on";
            break;
        default:
            break;
        }
    }
}

void TFileService::SaveKbdSettings(std::string& Error)
{
    Error.clear();
    const std::string path = Config().SettingsDir + KbdSettingsName;
    if (!FileExists(path)) {
        Error = KbdSettingsMissing;
        return;
    }
    TStringList lines;
    LoadTextFile(Error, path, lines);
    if (!Error.empty())
        return;
    const TStateSettings& state = FStateSettings;
    const std::string profile = std::to_string(state.ActiveProfile);
    SetLine(lines, KbdKeys, "startup_file", "layout" + profile + ".txt", true);
    SetLine(lines, KbdKeys, "led_mode", "led" + profile + ".txt", true);
    SetLine(lines, KbdKeys, "status_play_speed", std::to_string(state.StatusPlaySpeed), true);
    SetLine(lines, KbdKeys, "macro_speed", std::to_string(state.MacroSpeed), true);
    SetLine(lines, KbdKeys, "v_drive", state.VDriveAuto ? "auto" : "manual", false);
    SetLine(lines, KbdKeys, "game_mode", state.GameMode ? "ON" : "OFF", false);
    SaveTextFile(path, &lines, false, Error);
}

void TFileService::LoadAppSettings(std::string& Error)
{
    Error.clear();
    for (const TColorKey& color : ColorKeys)
        FAppSettings.*color.Color = clNone;
    const std::string path = Config().SettingsDir + AppSettingsName;
    if (!FileExists(path))
        return;
    TStringList lines;
    LoadTextFile(Error, path, lines);
    if (!Error.empty())
        return;
    std::string value;
    for (const std::string& line : lines) {
        const int key = KeyOfLine(line, AppKeys, &value);
        if (key < 0)
            continue;
        const size_t index = static_cast<size_t>(key);
        if (index < FlagKeys.size())
            FAppSettings.*FlagKeys[index].Flag = value == "on";
        else
            FAppSettings.*ColorKeys[static_cast<size_t>(ColorReadOrder[index - FlagKeys.size()])].Color =
                TokenToColor(value, clNone);
    }
}

void TFileService::SaveAppSettings(std::string& Error)
{
    Error.clear();
    // Demo mode never read the settings, and whatever volume turns up is not the user's to write
    // to: what the session changes stays in memory.
    if (Config().DemoMode)
        return;
    const std::string path = Config().SettingsDir + AppSettingsName;
    TStringList lines;
    if (FileExists(path)) {
        LoadTextFile(Error, path, lines);
        if (!Error.empty())
            return;
    }
    for (const TFlagKey& flag : FlagKeys)
        SetLine(lines, AppKeys, flag.Key, FAppSettings.*flag.Flag ? "on" : "off", false);
    for (const TColorKey& color : ColorKeys) {
        const TColor value = FAppSettings.*color.Color;
        if (value != clNone)
            SetLine(lines, AppKeys, color.Key, ColorToToken(value), false);
    }
    SaveTextFile(path, &lines, true, Error);
}

void TFileService::LoadVersionInfo(std::string& Error)
{
    Error.clear();
    const std::string path = Config().FirmwareDir + VersionName;
    if (!FileExists(path)) {
        Error = "Version.txt file not found";
        return;
    }
    TStringList lines;
    LoadTextFile(Error, path, lines);
    if (!Error.empty())
        return;
    for (const std::string& line : lines) {
        const std::string lower = LowerCase(line);
        if (lower.starts_with("model name")) {
            FModelName = Trim(TextCopy(lower, 12, INT_MAX));
        } else if (lower.starts_with("kbd firmware")) {
            FKbdFirmware = Trim(TextCopy(lower, 14, INT_MAX));
            ParseVersion(FKbdFirmware, FKbdMajor, FKbdMinor, FKbdPatch);
        } else if (lower.starts_with("led firmware")) {
            FLedFirmware = Trim(TextCopy(lower, 14, INT_MAX));
            ParseVersion(FLedFirmware, FLedMajor, FLedMinor, FLedPatch);
        }
    }
}

void TFileService::SetCustColor(TColor Color, int Index)
{
    if (Index >= 1 && Index <= static_cast<int>(ColorKeys.size()))
        FAppSettings.*ColorKeys[static_cast<size_t>(Index - 1)].Color = Color;
}

std::int32_t TFileService::ProfileFromFileName(const std::string& Name)
{
    std::string base = Name.substr(Name.rfind('/') + 1);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos)
        base.erase(dot);
    const int digit = FirstDigitPos(base);
    if (digit < 0)
        return 0;
    // Anything but digits after the first digit (layout3a) names no profile.
    return StrToIntDefault(TextCopy(base, digit, INT_MAX), 0);
}

bool TFileService::KbdFirmwareAtLeast(int Major, int Minor, int Patch) const
{
    return VersionAtLeast(FKbdMajor, FKbdMinor, FKbdPatch, Major, Minor, Patch);
}

bool TFileService::LedFirmwareAtLeast(int Major, int Minor, int Patch) const
{
    return VersionAtLeast(FLedMajor, FLedMinor, FLedPatch, Major, Minor, Patch);
}

bool TFileService::KbdFirmwareOlderThan(int Major, int Minor, int Patch) const
{
    return VersionBelow(FKbdMajor, FKbdMinor, FKbdPatch, Major, Minor, Patch);
}

bool TFileService::LedFirmwareOlderThan(int Major, int Minor, int Patch) const
{
    return VersionBelow(FLedMajor, FLedMinor, FLedPatch, Major, Minor, Patch);
}

bool TFileService::AppVersionOlderThan(int Major, int Minor, int Patch) const
{
    return VersionBelow(FAppMajor, FAppMinor, FAppPatch, Major, Minor, Patch);
}
