#pragma once

#include "u_const.h"
#include "u_root_folder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The keyboard's global settings, from "kbd_settings.txt".
struct TStateSettings
{
    std::string StartupFile;
    std::int32_t ActiveProfile = 0;
    std::string LayoutFile;
    std::string LedFile;
    std::int32_t MacroSpeed = 0; // 0 off, -1 not a number
    std::int32_t StatusPlaySpeed = 0;
    bool VDriveAuto = false;
    bool GameMode = false;
    bool ProgramKeyLock = false;
};

// The application's own settings, from "app_settings.txt": each flag is True when the user has
// hidden that notice; the colours are the custom swatches, clNone for an empty one.
struct TAppSettings
{
    bool AppIntroMsg = false;
    bool SaveAsMsg = false;
    bool SaveMsg = false;
    bool SaveLightingMsg = false;
    bool SaveSettingsMsg = false;
    bool MultiplayMsg = false;
    bool SpeedMsg = false;
    bool CopyMacroMsg = false;
    bool ResetKeyMsg = false;
    bool WindowsComboMsg = false;
    TColor CustColor1 = 0;
    TColor CustColor2 = 0;
    TColor CustColor3 = 0;
    TColor CustColor4 = 0;
    TColor CustColor5 = 0;
    TColor CustColor6 = 0;
    TColor CustColor7 = 0;
    TColor CustColor8 = 0;
    TColor CustColor9 = 0;
    TColor CustColor10 = 0;
    TColor CustColor11 = 0;
    TColor CustColor12 = 0;
};

// One file written into a folder the user chose: its name there and its lines; once ExportFiles has
// written it, the error text of its write, empty when it was written.
struct TExportFile
{
    std::string Name;
    TStringList Lines;
    std::string Error;
    // How the caller's message about a failed write of this file begins; the service leaves it be.
    std::string ErrorPrefix = {};
};

enum class TExportResult
{
    erWritten,      // every file was tried; each one's Error tells how it went
    erFolderFailed, // the folder did not open; nothing was written
    erOnVDrive,     // the folder is on the v-drive; nothing was written
    erCannotTell,   // whether the folder is on the v-drive cannot be told; nothing was written
    erMountUnknown, // the same, as the system does not say which mount a file is on
    erDeclined,     // the user kept the files the folder holds; nothing was written
};

// Asked with the names of the files the folder already holds; true replaces them.
using TReplaceQuestion = std::function<bool(const std::vector<std::string>& Names)>;
// Told of each file right after its write, its Error set, before the next file is written.
using TFileWritten = std::function<void(const TExportFile& File)>;

// Every file of the v-drive is read and written here. Failures come back as an error text (empty
// on success) after they have been logged and shown; nothing throws.
class TFileService
{
public:
    TFileService();
    virtual ~TFileService() = default;
    TFileService(const TFileService&) = delete;
    TFileService& operator=(const TFileService&) = delete;

    static bool FileExists(const std::string& Path);
    // The bytes of the file at Path, as every file is read here: only a regular file of at most
    // MaxFileSize bytes, a file of the v-drive only where its links stay inside it, and no file
    // holding a NUL byte (feNotText). No file of the keyboard holds one; a file in UTF-16 or UTF-32,
    // or one a power cut left full of zeros, does, and read as lines it would load as empty
    // settings or an empty profile, around which the next save would write. 0 or the error;
    // nothing is shown or logged.
    static int ReadTextFile(const std::string& Path, std::string& Data);
    // The bytes of a file the user chose, wherever it lies, by ReadTextFile's rule; its links are the
    // user's to follow.
    static int ReadChosenTextFile(const std::string& Path, std::string& Data);
    // Lines as SplitTextLines gives them of what ReadTextFile reads.
    void LoadTextFile(std::string& Error, const std::string& Path, TStringList& Lines);
    // Writes each line followed by LF. The previous file stays untouched unless the new one was
    // written completely. Lines may be null: the file is then empty. Only a file of the v-drive is
    // written, and only where its links stay inside it.
    bool SaveTextFile(const std::string& Path, const TStringList* Lines, bool CreateIfMissing,
                      std::string& Error);
    // Writes Files into the folder at Folder, as an export or the diagnostics file does: the folder
    // is opened once, and that folder is checked, asked about and written, whatever its path leads
    // to meanwhile. A file already there, a link too, is replaced itself, never followed, and only
    // when AskReplace agrees; a new one appears only once whole, and nothing planted meanwhile is
    // opened or replaced. What an interrupted write left in the folder goes first. A folder that
    // does not open sets Error. Written, when given, hears of each file as soon as it is written.
    TExportResult ExportFiles(const std::string& Folder, std::vector<TExportFile>& Files,
                              const TReplaceQuestion& AskReplace, std::string& Error,
                              const TFileWritten& Written = nullptr);
    // Whether the folder open at Folder is on a keyboard's drive, by whatever mount or link it was
    // reached: on a drive found while the program runs, known by its identity whatever path it has
    // now, or on any drive a scan would find now (VDriveCandidates, VDriveAt), which is remembered
    // from then on. No drive the folder cannot be on is called into. A folder on another file system
    // than every drive is told without the mount table; otherwise the question reads it once.
    static TPlace FolderOnVDrive(int Folder);
    TStringList BuildDiagnostics();
    // Clears the v-drive's folders of the temporary files that interrupted saves left behind.
    void RemoveStaleTempFiles();

    void LoadKbdSettings(std::string& Error);
    void SaveKbdSettings(std::string& Error);
    void LoadAppSettings(std::string& Error);
    // Writes nothing in demo mode: the values stay in memory for the session.
    void SaveAppSettings(std::string& Error);
    void LoadVersionInfo(std::string& Error);

    void SetActiveProfile(std::int32_t Value) { FStateSettings.ActiveProfile = Value; }
    void SetMacroSpeed(std::int32_t Value) { FStateSettings.MacroSpeed = Value; }
    void SetStatusPlaySpeed(std::int32_t Value) { FStateSettings.StatusPlaySpeed = Value; }
    void SetGameMode(bool Value) { FStateSettings.GameMode = Value; }
    void SetAppIntroMsg(bool Value) { FAppSettings.AppIntroMsg = Value; }
    void SetSaveMsg(bool Value) { FAppSettings.SaveMsg = Value; }
    void SetCopyMacroMsg(bool Value) { FAppSettings.CopyMacroMsg = Value; }
    void SetResetKeyMsg(bool Value) { FAppSettings.ResetKeyMsg = Value; }
    void SetCustColor(TColor Color, int Index);

    static std::int32_t ProfileFromFileName(const std::string& Name);

    bool KbdFirmwareAtLeast(int Major, int Minor, int Patch) const;
    bool LedFirmwareAtLeast(int Major, int Minor, int Patch) const;
    bool KbdFirmwareOlderThan(int Major, int Minor, int Patch) const;
    bool LedFirmwareOlderThan(int Major, int Minor, int Patch) const;
    bool AppVersionOlderThan(int Major, int Minor, int Patch) const;

    const std::string& Folder() const { return FFolder; }
    const std::string& FileName() const { return FFileName; }
    const TStateSettings& StateSettings() const { return FStateSettings; }
    const TAppSettings& AppSettings() const { return FAppSettings; }
    const std::string& KbdFirmware() const { return FKbdFirmware; }
    int KbdMajor() const { return FKbdMajor; }
    int KbdMinor() const { return FKbdMinor; }
    int KbdPatch() const { return FKbdPatch; }
    const std::string& LedFirmware() const { return FLedFirmware; }
    int LedMajor() const { return FLedMajor; }
    int LedMinor() const { return FLedMinor; }
    int LedPatch() const { return FLedPatch; }
    const std::string& ModelName() const { return FModelName; }
    const std::string& AppVersion() const { return FAppVersion; }
    int AppMajor() const { return FAppMajor; }
    int AppMinor() const { return FAppMinor; }
    int AppPatch() const { return FAppPatch; }

private:
    std::string FFolder;
    std::string FFileName;
    TStateSettings FStateSettings;
    TAppSettings FAppSettings;
    std::string FKbdFirmware;
    int FKbdMajor = 0;
    int FKbdMinor = 0;
    int FKbdPatch = 0;
    std::string FLedFirmware;
    int FLedMajor = 0;
    int FLedMinor = 0;
    int FLedPatch = 0;
    std::string FModelName;
    std::string FAppVersion;
    int FAppMajor = 0;
    int FAppMinor = 0;
    int FAppPatch = 0;
};
