/*
 * Fuzzes the settings file round trip. The input is written as the settings file on a virtual
 * drive, and the run ends early when the drive's Refused check takes it. Any other input must load
 * and save without an error. The saved file is then read back as lines and must hold one line for
 * each flag with the value that was loaded.
 */
#include "fuzz_vdrive.h"
#include "u_file_service.h"

#include <algorithm>

// Reading and rewriting any "app_settings.txt" without a NUL byte succeeds; the rewritten file
// holds the ten flag lines with the values read. One holding a NUL byte is neither read nor written.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TFuzzVDrive& drive = TFuzzVDrive::Get();
    const std::string path = drive.Write("settings/app_settings.txt", data, size);
    TFileService service;
    if (drive.Refused(path, data, size,
                      {[&](std::string& error) { service.LoadAppSettings(error); },
                       [&](std::string& error) { service.SaveAppSettings(error); }}))
        return 0;
    std::string error;
    service.LoadAppSettings(error);
    if (!error.empty())
        TFuzzVDrive::Fail("load failed: " + error);
    const TAppSettings loaded = service.AppSettings();
    service.SaveAppSettings(error);
    if (!error.empty())
        TFuzzVDrive::Fail("save failed: " + error);

    TStringList lines;
    // Lines are compared whole, so each must read exactly key=on or key=off; other lines in the
    // file are not checked.
    service.LoadTextFile(error, path, lines);
    const std::pair<const char*, bool> flags[] = {
        {"app_intro_msg", loaded.AppIntroMsg},
        {"saveas_msg", loaded.SaveAsMsg},
        {"save_msg", loaded.SaveMsg},
        {"savelighting_msg", loaded.SaveLightingMsg},
        {"savesettings_msg", loaded.SaveSettingsMsg},
        {"multiplay_msg", loaded.MultiplayMsg},
        {"speed_msg", loaded.SpeedMsg},
        {"copy_macro_msg", loaded.CopyMacroMsg},
        {"reset_key_msg", loaded.ResetKeyMsg},
        {"windowscombo_msg", loaded.WindowsComboMsg},
    };
    for (const auto& [key, on] : flags) {
        const std::string expected = std::string(key) + (on ? "=on" : "=off");
        if (std::find(lines.begin(), lines.end(), expected) == lines.end())
            TFuzzVDrive::Fail("saved file lacks " + expected);
    }
    return 0;
}
