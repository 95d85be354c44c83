#include "fuzz_vdrive.h"
#include "u_file_service.h"

#include <algorithm>

// Reading and rewriting any "kbd_settings.txt" without a NUL byte succeeds, and the rewritten file
// holds the six lines the application sets, with the values it read; one holding a NUL byte is
// neither read nor written.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TFuzzVDrive& drive = TFuzzVDrive::Get();
    const std::string path = drive.Write("settings/kbd_settings.txt", data, size);
    TFileService service;
    if (drive.Refused(path, data, size,
                      {[&](std::string& error) { service.LoadKbdSettings(error); },
                       [&](std::string& error) { service.SaveKbdSettings(error); }}))
        return 0;
    std::string error;
    service.LoadKbdSettings(error);
    if (!error.empty())
        TFuzzVDrive::Fail("load failed: " + error);
    const TStateSettings& s = service.StateSettings();
    if (s.ActiveProfile < 0)
        TFuzzVDrive::Fail("negative profile");
    service.SaveKbdSettings(error);
    if (!error.empty())
        TFuzzVDrive::Fail("save failed: " + error);

    TStringList lines;
    service.LoadTextFile(error, path, lines);
    const std::string profile = std::to_string(s.ActiveProfile);
    for (const std::string& expected :
         {"startup_file=layout" + profile + ".txt", "led_mode=led" + profile + ".txt",
          "status_play_speed=" + std::to_string(s.StatusPlaySpeed),
          "macro_speed=" + std::to_string(s.MacroSpeed),
          std::string(s.VDriveAuto ? "v_drive=auto" : "v_drive=manual"),
          std::string(s.GameMode ? "game_mode=ON" : "game_mode=OFF")})
        if (std::find(lines.begin(), lines.end(), expected) == lines.end())
            TFuzzVDrive::Fail("saved file lacks " + expected);
    return 0;
}
