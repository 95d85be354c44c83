/*
 * Tests how TFileService reads and rewrites the keyboard settings file, the app settings file and
 * the firmware version file, all under a temporary drive supplied by the VDriveTest fixture. Each
 * test writes bytes to a file, calls a Load method that reports through an error string, then
 * checks the parsed state or the bytes a Save writes. The fixture's service, tmp folder and
 * dialogs list are shared by every call in a test. Saves rewrite the lines that a previous load
 * read, so each save is preceded by a load.
 */
#include "not_text.h"
#include "u_file_io.h"
#include "vdrive_test.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace fs = std::filesystem;

// Helpers for the keyboard settings file; each returns the error string that the service fills in,
// where an empty string means success.
class KbdSettings : public VDriveTest
{
protected:
    // Must name the same relative path that load writes to, so that tests can read back what a
    // save produced.
    fs::path file() const { return tmp.path() / "settings/kbd_settings.txt"; }
    // Only the file is replaced before loading, not the service, so values from an earlier load
    // survive unless the new bytes set them, as the test WithoutStartupFileTheProfileStays relies
    // on.
    std::string load(const std::string& bytes)
    {
        tmp.write("settings/kbd_settings.txt", bytes);
        std::string error;
        service.LoadKbdSettings(error);
        return error;
    }
    // Writes whatever the service currently holds; the helper itself never touches the file.
    std::string save()
    {
        std::string error;
        service.SaveKbdSettings(error);
        return error;
    }
};

// Round trip on the fixture file: a load followed by a save with no setter in between must
// reproduce the file byte for byte.
TEST_F(KbdSettings, FixtureLoadsAndComesBackUnchanged)
{
    copyFixture();
    // Read before loading, so that the final comparison is against the untouched fixture bytes.
    const std::string before = readBytes(file());
    std::string error;
    service.LoadKbdSettings(error);
    ASSERT_EQ(error, "");
    const TStateSettings& s = service.StateSettings();
    EXPECT_EQ(s.StartupFile, "layout3.txt");
    EXPECT_EQ(s.ActiveProfile, 3);
    EXPECT_EQ(s.LayoutFile, "layout3.txt");
    EXPECT_EQ(s.LedFile, "led3.txt");
    EXPECT_EQ(s.MacroSpeed, 5);
    EXPECT_EQ(s.StatusPlaySpeed, 0);
    EXPECT_FALSE(s.VDriveAuto);
    EXPECT_FALSE(s.GameMode);
    EXPECT_FALSE(s.ProgramKeyLock);
    // No setter is called, so any difference in the bytes could only come from how save spells or
    // orders lines.
    EXPECT_EQ(save(), "");
    EXPECT_EQ(readBytes(file()), before);
}

// Each line is loaded alone. Keys and on/auto values match in any case, ':' works as a separator
// like '=', and spaces around the separator or after the value make the line miss. A number that
// is empty, not numeric or too big for an int (99999999999) becomes -1.
TEST_F(KbdSettings, LineRules)
{
    // Pairs one input line with a predicate on the loaded state, so each rule is checked in
    // isolation.
    struct Case
    {
        std::string line;
        std::function<bool(const TStateSettings&)> check;
    };
    // The out-of-range cases show that no clamping is done: 12 and -3 load unchanged, while only
    // unparseable text gives -1.
    const Case cases[] = {
        {"game_mode=on", [](const TStateSettings& s) { return s.GameMode; }},
        {"game_mode=ON", [](const TStateSettings& s) { return s.GameMode; }},
        {"GAME_MODE=On", [](const TStateSettings& s) { return s.GameMode; }},
        {"game_mode = on", [](const TStateSettings& s) { return !s.GameMode; }},
        {"game_mode=on ", [](const TStateSettings& s) { return !s.GameMode; }},
        {"game_mode:on", [](const TStateSettings& s) { return s.GameMode; }},
        {"macro_speed=", [](const TStateSettings& s) { return s.MacroSpeed == -1; }},
        {"macro_speed=7", [](const TStateSettings& s) { return s.MacroSpeed == 7; }},
        {"macro_speed=99999999999", [](const TStateSettings& s) { return s.MacroSpeed == -1; }},
        {"status_play_speed=abc", [](const TStateSettings& s) { return s.StatusPlaySpeed == -1; }},
        {"status_play_speed=2", [](const TStateSettings& s) { return s.StatusPlaySpeed == 2; }},
        // Numbers outside the windows' scales are kept as they are.
        {"macro_speed=12", [](const TStateSettings& s) { return s.MacroSpeed == 12; }},
        {"status_play_speed=-3", [](const TStateSettings& s) { return s.StatusPlaySpeed == -3; }},
        {"startup_file=layout12.txt",
         [](const TStateSettings& s) {
             // The profile number is taken from the startup file name, and both file names are
             // derived from it: layout12.txt gives profile 12, layout12.txt and led12.txt.
             return s.ActiveProfile == 12 && s.LayoutFile == "layout12.txt" && s.LedFile == "led12.txt";
         }},
        {"v_drive=auto", [](const TStateSettings& s) { return s.VDriveAuto; }},
        {"v_drive=AUTO", [](const TStateSettings& s) { return s.VDriveAuto; }},
        {"program_key_lock=on", [](const TStateSettings& s) { return s.ProgramKeyLock; }},
        {"startup_file=LAYOUT7.TXT",
         [](const TStateSettings& s) {
             // The value is lowercased before it is stored, so LAYOUT7.TXT is kept as layout7.txt
             // and still yields profile 7.
             return s.StartupFile == "layout7.txt" && s.ActiveProfile == 7 && s.LayoutFile == "layout7.txt" &&
                    s.LedFile == "led7.txt";
         }},
        {"startup_file=layout3a.txt", [](const TStateSettings& s) { return s.ActiveProfile == 0; }},
        {" startup_file=layout3.txt", [](const TStateSettings& s) { return s.StartupFile.empty(); }},
        {"macro_speed=3\nstartup_file",
         [](const TStateSettings& s) {
             // Lines are handled one by one: the first still sets speed 3, while a bare
             // startup_file key with no value leaves the file empty and profile 0.
             return s.MacroSpeed == 3 && s.StartupFile.empty() && s.ActiveProfile == 0;
         }},
    };
    // A fresh TFileService for each case, so no earlier case's values can make a check pass.
    for (const Case& c : cases) {
        TFileService fresh;
        // The newline is appended so each case tests the line itself, not a missing line ending.
        tmp.write("settings/kbd_settings.txt", c.line + "\n");
        std::string error;
        fresh.LoadKbdSettings(error);
        // No malformed line is an error; it only leaves defaults.
        EXPECT_EQ(error, "");
        EXPECT_TRUE(c.check(fresh.StateSettings())) << c.line;
    }
}

// A load that has no startup_file line does not reset the profile: after layout2.txt, loading
// game_mode alone keeps profile 2 and layout2.txt.
TEST_F(KbdSettings, WithoutStartupFileTheProfileStays)
{
    EXPECT_EQ(load("macro_speed=1\n"), "");
    EXPECT_EQ(service.StateSettings().ActiveProfile, 0);
    EXPECT_EQ(service.StateSettings().LayoutFile, "");
    EXPECT_EQ(load("startup_file=layout2.txt\n"), "");
    EXPECT_EQ(load("game_mode=on\n"), "");
    EXPECT_EQ(service.StateSettings().ActiveProfile, 2);
    EXPECT_EQ(service.StateSettings().LayoutFile, "layout2.txt");
}

// With no settings folder at all, load reports the not-found message and save repeats it instead
// of creating the file.
TEST_F(KbdSettings, MissingFileChangesNothing)
{
    std::string error;
    service.LoadKbdSettings(error);
    EXPECT_EQ(error, "State.txt configuration file not found");
    // A pending change does not make save create the missing file or folder, and this failure
    // shows no dialog.
    service.SetGameMode(true);
    EXPECT_EQ(save(), "State.txt configuration file not found");
    EXPECT_FALSE(fs::exists(tmp.path() / "settings"));
    EXPECT_TRUE(dialogs.empty());
}

// Save writes six keys. Existing lines are replaced in place with the key lowercased, unrelated
// lines are kept in order, and missing keys are added: status_play_speed, led_mode and
// startup_file before the first line, v_drive after the last.
TEST_F(KbdSettings, SaveSetsSixLinesAndKeepsTheRest)
{
    // program_key_lock=on is read but is not among the six keys, so it passes through untouched.
    ASSERT_EQ(load("# keyboard\ngame_mode=on\nMACRO_SPEED=2\nprogram_key_lock=on\nsleep=10\n"), "");
    service.SetActiveProfile(4);
    service.SetMacroSpeed(0);
    service.SetStatusPlaySpeed(9);
    EXPECT_EQ(save(), "");
    // Profile 4 gives led4.txt and layout4.txt; game_mode is written in capitals even though the
    // file had it in lower case.
    EXPECT_EQ(readBytes(file()), "status_play_speed=9\nled_mode=led4.txt\nstartup_file=layout4.txt\n"
                                 "# keyboard\ngame_mode=ON\nmacro_speed=0\nprogram_key_lock=on\nsleep=10\n"
                                 "v_drive=manual\n");
}

// Text with no known keys: CRLF becomes LF and the last line gains LF. Four keys go in front with
// default values (profile 0 gives layout0.txt and led0.txt), and v_drive and game_mode go after
// the text.
TEST_F(KbdSettings, FileWithoutKeysGetsThemAround)
{
    ASSERT_EQ(load("hello\r\nworld"), "");
    service.SetGameMode(true);
    EXPECT_EQ(save(), "");
    EXPECT_EQ(readBytes(file()),
              "macro_speed=0\nstatus_play_speed=0\nled_mode=led0.txt\nstartup_file=layout0.txt\n"
              "hello\nworld\nv_drive=manual\ngame_mode=ON\n");
}

// The -1 that load produces from an empty number is written back as it is, not replaced by a
// default.
TEST_F(KbdSettings, MacroSpeedThatIsNotANumberIsWrittenAsMinusOne)
{
    ASSERT_EQ(load("macro_speed=\n"), "");
    EXPECT_EQ(save(), "");
    EXPECT_NE(readBytes(file()).find("macro_speed=-1\n"), std::string::npos);
}

// A directory standing where the file should be makes load fail with the "Error loading file: "
// prefix.
TEST_F(KbdSettings, UnreadableFileIsNotWritten)
{
    fs::create_directories(file());
    std::string error;
    service.LoadKbdSettings(error);
    EXPECT_TRUE(error.starts_with("Error loading file: ")) << error;
    // Save returns the same error as the failed load and does not replace the directory; each of
    // the two failures adds one dialog.
    EXPECT_EQ(save(), error);
    EXPECT_TRUE(fs::is_directory(file()));
    EXPECT_EQ(dialogs.size(), 2u);
}

// Same helper pattern for app_settings.txt, except that load takes no bytes and each test writes
// the file itself.
class AppSettings : public VDriveTest
{
protected:
    fs::path file() const { return tmp.path() / "settings/app_settings.txt"; }
    std::string load()
    {
        std::string error;
        service.LoadAppSettings(error);
        return error;
    }
    std::string save()
    {
        std::string error;
        service.SaveAppSettings(error);
        return error;
    }
    // Collects the twelve custom colours in key order, 1 to 12, so index 9 holds cust_color_10.
    std::vector<TColor> colors() const
    {
        const TAppSettings& a = service.AppSettings();
        return {a.CustColor1, a.CustColor2, a.CustColor3, a.CustColor4,  a.CustColor5,  a.CustColor6,
                a.CustColor7, a.CustColor8, a.CustColor9, a.CustColor10, a.CustColor11, a.CustColor12};
    }
};

// Colours are read as [red][green][blue] with red in the lowest byte, so [1][2][3] becomes
// 0x030201 and [255][0][0] becomes 0x0000FF. Colours with no valid line stay clNone.
TEST_F(AppSettings, FixtureLoadsAndComesBackUnchanged)
{
    copyFixture();
    const std::string before = readBytes(file());
    ASSERT_EQ(load(), "");
    const TAppSettings& a = service.AppSettings();
    EXPECT_TRUE(a.AppIntroMsg);
    EXPECT_FALSE(a.SaveAsMsg);
    EXPECT_TRUE(a.SaveMsg);
    EXPECT_TRUE(a.CopyMacroMsg);
    EXPECT_FALSE(a.ResetKeyMsg);
    EXPECT_EQ(colors(), (std::vector<TColor>{0x0000FF, 0xFF8000, clNone, clNone, clNone, clNone, clNone,
                                             clNone, clNone, 0x030201, clNone, clNone}));
    EXPECT_EQ(save(), "");
    EXPECT_EQ(readBytes(file()), before);
}

// A missing app file is not an error and leaves SaveMsg as it was set. A save then writes the ten
// flags in a fixed order and no colour lines, since all twelve colours are clNone.
TEST_F(AppSettings, MissingFileIsNoErrorAndSaveCreatesTenLines)
{
    service.SetSaveMsg(true);
    EXPECT_EQ(load(), "");
    EXPECT_TRUE(service.AppSettings().SaveMsg);
    EXPECT_EQ(colors(), std::vector<TColor>(12, clNone));
    // The test creates the settings folder itself before saving.
    fs::create_directories(tmp.path() / "settings");
    EXPECT_EQ(save(), "");
    EXPECT_EQ(readBytes(file()),
              "app_intro_msg=off\nsaveas_msg=off\nsave_msg=on\nsavelighting_msg=off\n"
              "savesettings_msg=off\nmultiplay_msg=off\nspeed_msg=off\ncopy_macro_msg=off\n"
              "reset_key_msg=off\nwindowscombo_msg=off\n");
}

// A key must match a colour key exactly, in any case: cust_color_10 is not colour 1. The value
// needs three bracketed numbers right after '='; a fourth is ignored, and negative or overflowing
// numbers leave clNone.
TEST_F(AppSettings, ColourKeysDoNotMistakeEachOther)
{
    struct Case
    {
        std::string bytes;
        std::vector<TColor> colors;
    };
    // Index 9 is cust_color_10, and 0x030201 is what [1][2][3] loads to.
    std::vector<TColor> only10(12, clNone);
    only10[9] = 0x030201;
    std::vector<TColor> only1(12, clNone);
    only1[0] = 0x030201;
    const Case cases[] = {
        {"cust_color_10=[1][2][3]\n", only10},
        {"CUST_COLOR_1=[1][2][3]\n", only1},
        {"cust_color_1=[1][2]\n", std::vector<TColor>(12, clNone)},
        {"cust_color_1= [1][2][3]\n", std::vector<TColor>(12, clNone)},
        {"cust_color_1=[1][2][3][4]\n", only1},
        {"cust_color_1=[-1][2][3]\n", std::vector<TColor>(12, clNone)},
        {"cust_color_1=[99999999999999][2][3]\n", std::vector<TColor>(12, clNone)},
    };
    // The fixture's service is reused for every case, yet each case expects only its own colour,
    // so loading an existing app file resets colours that the file does not set.
    for (const Case& c : cases) {
        tmp.write("settings/app_settings.txt", c.bytes);
        EXPECT_EQ(load(), "");
        EXPECT_EQ(colors(), c.colors) << c.bytes;
    }
}

// save_msg and colour 12 are replaced in their own lines. Colour 3 set to clNone keeps its old
// line, indexes 0 and 13 change nothing, and the missing flags are appended after the existing
// lines.
TEST_F(AppSettings, SaveReplacesFlagsAndNonEmptyColoursInPlace)
{
    tmp.write("settings/app_settings.txt",
              "; mine\nsave_msg=off\ncust_color_3=[9][9][9]\ncust_color_12=[1][1][1]\n");
    ASSERT_EQ(load(), "");
    service.SetSaveMsg(true);
    service.SetCustColor(0x0000FF, 12);
    service.SetCustColor(clNone, 3);
    service.SetCustColor(0x00FF00, 0);
    service.SetCustColor(0x00FF00, 13);
    EXPECT_EQ(save(), "");
    EXPECT_EQ(readBytes(file()),
              "; mine\nsave_msg=on\ncust_color_3=[9][9][9]\ncust_color_12=[255][0][0]\n"
              "app_intro_msg=off\nsaveas_msg=off\nsavelighting_msg=off\nsavesettings_msg=off\n"
              "multiplay_msg=off\nspeed_msg=off\ncopy_macro_msg=off\nreset_key_msg=off\n"
              "windowscombo_msg=off\n");
}

// The cust_color_10 line does not count as colour 1's line, so colour 1 is appended at the very
// end, after the flags.
TEST_F(AppSettings, ColourOneWithoutItsOwnLineIsAppendedAfterColourTen)
{
    tmp.write("settings/app_settings.txt", "cust_color_10=[1][2][3]\n");
    ASSERT_EQ(load(), "");
    service.SetCustColor(0x0000FF, 1);
    EXPECT_EQ(save(), "");
    const std::string bytes = readBytes(file());
    EXPECT_TRUE(bytes.starts_with("cust_color_10=[1][2][3]\n")) << bytes;
    EXPECT_TRUE(bytes.ends_with("windowscombo_msg=off\ncust_color_1=[255][0][0]\n")) << bytes;
}

// Writes firmware/version.txt and returns the error from LoadVersionInfo.
class VersionInfo : public VDriveTest
{
protected:
    std::string load(const std::string& bytes)
    {
        tmp.write("firmware/version.txt", bytes);
        std::string error;
        service.LoadVersionInfo(error);
        return error;
    }
};

// The patch number comes from the third dotted part, as "1.0.44" gives 44. The AtLeast checks
// include equality.
TEST_F(VersionInfo, FixtureLoads)
{
    copyFixture();
    std::string error;
    service.LoadVersionInfo(error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(service.ModelName(), "quorvalen nyxa rgb");
    EXPECT_EQ(service.KbdFirmware(), "1.0.1");
    EXPECT_EQ(service.LedFirmware(), "1.0.44");
    EXPECT_EQ(service.LedPatch(), 44);
    EXPECT_TRUE(service.KbdFirmwareAtLeast(1, 0, 1));
    EXPECT_TRUE(service.LedFirmwareAtLeast(1, 0, 44));
}

// Keys match in any case before a colon. Tabs, trailing spaces and CR are trimmed, the model name
// is lowercased ("X" gives "x"), a missing third part counts as 0 ("2.1" gives 2, 1, 0), and
// unknown keys are ignored.
TEST_F(VersionInfo, LineRules)
{
    ASSERT_EQ(load("Model Name: X\nKBD Firmware: 1.0.44\r\nLED FIRMWARE:\t2.1 \nother: 9.9.9\n"), "");
    EXPECT_EQ(service.ModelName(), "x");
    EXPECT_EQ(service.KbdFirmware(), "1.0.44");
    EXPECT_EQ(service.KbdMajor(), 1);
    EXPECT_EQ(service.KbdMinor(), 0);
    EXPECT_EQ(service.KbdPatch(), 44);
    EXPECT_EQ(service.LedFirmware(), "2.1");
    EXPECT_EQ(service.LedMajor(), 2);
    EXPECT_EQ(service.LedMinor(), 1);
    EXPECT_EQ(service.LedPatch(), 0);

    // Reloading into the same service: non-numeric "beta" is kept as text with major 0, the model
    // name ends up empty, and the LED firmware keeps 2.1 from the earlier load.
    ASSERT_EQ(load("kbd firmware: beta\nmodel name\n"), "");
    EXPECT_EQ(service.KbdFirmware(), "beta");
    EXPECT_EQ(service.KbdMajor(), 0);
    EXPECT_EQ(service.ModelName(), "");
    EXPECT_EQ(service.LedFirmware(), "2.1");
}

// Losing the version file reports it without a dialog and keeps the firmware already loaded.
TEST_F(VersionInfo, MissingFileMeansNotConnected)
{
    ASSERT_EQ(load("KBD Firmware: 1.0.5\n"), "");
    fs::remove(tmp.path() / "firmware/version.txt");
    std::string error;
    service.LoadVersionInfo(error);
    EXPECT_EQ(error, "Version.txt file not found");
    EXPECT_EQ(service.KbdFirmware(), "1.0.5");
    EXPECT_TRUE(dialogs.empty());
}

// A bare "2" counts as 2.0.0, and for every case here AtLeast(1,0,1) and OlderThan(1,1,0) give the
// results listed for both keyboard and LED firmware.
TEST_F(VersionInfo, FirmwareGates)
{
    struct Case
    {
        std::string version;
        bool tapAndHold; // keyboard firmware 1.0.1 or later
        bool olderThan110;
    };
    const Case cases[] = {
        {"1.0.0", false, true}, {"1.0.1", true, true},   {"1.0.44", true, true},
        {"1.1.0", true, false}, {"0.9.99", false, true}, {"2", true, false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(load("KBD Firmware: " + c.version + "\nLED Firmware: " + c.version + "\n"), "");
        EXPECT_EQ(service.KbdFirmwareAtLeast(1, 0, 1), c.tapAndHold) << c.version;
        EXPECT_EQ(service.LedFirmwareAtLeast(1, 0, 1), c.tapAndHold) << c.version;
        EXPECT_EQ(service.KbdFirmwareOlderThan(1, 1, 0), c.olderThan110) << c.version;
        EXPECT_EQ(service.LedFirmwareOlderThan(1, 1, 0), c.olderThan110) << c.version;
    }
}

using SettingsFiles = VDriveTest;

// Loading and saving without a change gives the same bytes, except that every line then ends in
// LF and the lines the save sets take their own spelling.
TEST_F(SettingsFiles, UnchangedSettingsAreWrittenBackAsRead)
{
    // Already in save's own spelling (lowercase keys, game_mode=OFF), so a round trip must give
    // back the same bytes.
    const std::string kbd = "startup_file=layout3.txt\nled_mode=led3.txt\nstatus_play_speed=0\n"
                            "macro_speed=5\nprogram_key_lock=off\nv_drive=manual\ngame_mode=OFF\n";
    // Includes a comment line and a set colour, to check that both survive a round trip.
    const std::string app = "app_intro_msg=on\nsaveas_msg=off\nsave_msg=on\nsavelighting_msg=off\n"
                            "savesettings_msg=off\nmultiplay_msg=off\nspeed_msg=off\ncopy_macro_msg=on\n"
                            "reset_key_msg=off\nwindowscombo_msg=off\n# colours\ncust_color_1=[255][0][0]\n";
    struct Case
    {
        std::string file;
        std::string before;
        std::string after;
    };
    // Expected rewrites: LF added at the end and CRLF becomes LF. Startup_File=Layout3.TXT becomes
    // lowercase, led_mode=x becomes led3.txt from the profile, macro_speed=abc becomes -1 and
    // game_mode=off becomes OFF. An invalid cust_color_2 is kept, [010][0][256] is written as
    // [10][0][0], and missing flags are appended.
    const Case cases[] = {
        {"kbd_settings.txt", kbd, kbd},
        {"kbd_settings.txt", kbd.substr(0, kbd.size() - 1), kbd},
        {"kbd_settings.txt",
         "startup_file=layout3.txt\r\nled_mode=led3.txt\r\nstatus_play_speed=0\r\n"
         "macro_speed=5\r\nprogram_key_lock=off\r\nv_drive=manual\r\ngame_mode=OFF\r\n",
         kbd},
        {"kbd_settings.txt",
         "startup_file=layout12.txt\nled_mode=led12.txt\nstatus_play_speed=-3\nmacro_speed=12\n"
         "v_drive=auto\ngame_mode=ON",
         "startup_file=layout12.txt\nled_mode=led12.txt\nstatus_play_speed=-3\nmacro_speed=12\n"
         "v_drive=auto\ngame_mode=ON\n"},
        {"kbd_settings.txt",
         "Startup_File=Layout3.TXT\nled_mode=x\nstatus_play_speed=0\nmacro_speed=abc\n"
         "v_drive=manual\ngame_mode=off\n",
         "startup_file=layout3.txt\nled_mode=led3.txt\nstatus_play_speed=0\nmacro_speed=-1\n"
         "v_drive=manual\ngame_mode=OFF\n"},
        {"app_settings.txt", app, app},
        {"app_settings.txt", app.substr(0, app.size() - 1), app},
        {"app_settings.txt", "app_intro_msg=on\r\n# keep\r\ncust_color_2=[1][2]\r\n",
         "app_intro_msg=on\n# keep\ncust_color_2=[1][2]\nsaveas_msg=off\nsave_msg=off\n"
         "savelighting_msg=off\nsavesettings_msg=off\nmultiplay_msg=off\nspeed_msg=off\n"
         "copy_macro_msg=off\nreset_key_msg=off\nwindowscombo_msg=off\n"},
        {"app_settings.txt", app + "cust_color_5=[010][0][256]", app + "cust_color_5=[10][0][0]\n"},
        // Lines that mention a key before the line the load reads for it.
        {"kbd_settings.txt", "# macro_speed: 0 turns playback off\n" + kbd,
         "# macro_speed: 0 turns playback off\n" + kbd},
        {"kbd_settings.txt", "my_game_mode=on\n" + kbd, "my_game_mode=on\n" + kbd},
        {"app_settings.txt", "# save_msg=on hides the saved notice\n" + app,
         "# save_msg=on hides the saved notice\n" + app},
        {"app_settings.txt", "cust_color_10=[1][2][3]\n" + app, "cust_color_10=[1][2][3]\n" + app},
    };
    // SCOPED_TRACE tags failures with the input bytes, since several cases share one file name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        const fs::path path = tmp.write("settings/" + c.file, c.before);
        TFileService fresh;
        std::string error;
        // Load then save with no setter, in a fresh service, so only the file's bytes decide the
        // output.
        if (c.file == "kbd_settings.txt") {
            fresh.LoadKbdSettings(error);
            ASSERT_EQ(error, "");
            fresh.SaveKbdSettings(error);
        } else {
            fresh.LoadAppSettings(error);
            ASSERT_EQ(error, "");
            fresh.SaveAppSettings(error);
        }
        EXPECT_EQ(error, "");
        EXPECT_EQ(readBytes(path), c.after);
    }
    // None of these round trips raises a dialog.
    EXPECT_TRUE(dialogs.empty());
}

// A save replaces the line a load reads for the key, the last one that begins with it, and leaves
// every line that merely mentions the key, so the new value is what the next load reads.
TEST_F(SettingsFiles, AnEditLandsInTheLineTheLoadReads)
{
    // The file has no program_key_lock line, so the expected output only needs to account for the
    // six keys save writes.
    const std::string kbd = "startup_file=layout3.txt\nled_mode=led3.txt\nstatus_play_speed=0\n"
                            "macro_speed=5\nv_drive=manual\ngame_mode=OFF\n";
    const std::string app = "app_intro_msg=on\nsaveas_msg=off\nsave_msg=off\nsavelighting_msg=off\n"
                            "savesettings_msg=off\nmultiplay_msg=off\nspeed_msg=off\ncopy_macro_msg=on\n"
                            "reset_key_msg=off\nwindowscombo_msg=off\n";
    struct Case
    {
        std::string file;
        std::string before;
        std::function<void(TFileService&)> edit;
        std::string after;
        // Checked on a second service that reopens the saved file, to prove the new value is what
        // a load now reads.
        std::function<bool(const TFileService&)> reloaded;
    };
    const Case cases[] = {
        {"kbd_settings.txt", "# macro_speed: 0 turns playback off\n" + kbd,
         [](TFileService& s) { s.SetMacroSpeed(0); },
         "# macro_speed: 0 turns playback off\nstartup_file=layout3.txt\nled_mode=led3.txt\n"
         "status_play_speed=0\nmacro_speed=0\nv_drive=manual\ngame_mode=OFF\n",
         [](const TFileService& s) { return s.StateSettings().MacroSpeed == 0; }},
        {"kbd_settings.txt", "my_game_mode=on\n" + kbd, [](TFileService& s) { s.SetGameMode(true); },
         "my_game_mode=on\nstartup_file=layout3.txt\nled_mode=led3.txt\nstatus_play_speed=0\n"
         "macro_speed=5\nv_drive=manual\ngame_mode=ON\n",
         [](const TFileService& s) { return s.StateSettings().GameMode; }},
        {"kbd_settings.txt", kbd + "MACRO_SPEED=7\n# end\n", [](TFileService& s) { s.SetMacroSpeed(2); },
         kbd + "macro_speed=2\n# end\n",
         [](const TFileService& s) { return s.StateSettings().MacroSpeed == 2; }},
        {"app_settings.txt", "# save_msg=on hides the saved notice\n" + app,
         [](TFileService& s) { s.SetSaveMsg(true); },
         "# save_msg=on hides the saved notice\napp_intro_msg=on\nsaveas_msg=off\nsave_msg=on\n"
         "savelighting_msg=off\nsavesettings_msg=off\nmultiplay_msg=off\nspeed_msg=off\n"
         "copy_macro_msg=on\nreset_key_msg=off\nwindowscombo_msg=off\n",
         [](const TFileService& s) { return s.AppSettings().SaveMsg; }},
        {"app_settings.txt", app + "cust_color_10=[1][2][3]\ncust_color_1=[4][5][6]\n",
         [](TFileService& s) { s.SetCustColor(0x0000FF, 1); },
         app + "cust_color_10=[1][2][3]\ncust_color_1=[255][0][0]\n",
         [](const TFileService& s) {
             // Colour 10 keeps 0x030201 from [1][2][3], so editing colour 1 did not touch the
             // cust_color_10 line.
             return s.AppSettings().CustColor1 == 0x0000FFu && s.AppSettings().CustColor10 == 0x030201u;
         }},
        {"app_settings.txt", app + "cust_color_1=[4][5][6]\ncust_color_1=[7][8][9]\n",
         [](TFileService& s) { s.SetCustColor(0x0000FF, 1); },
         app + "cust_color_1=[4][5][6]\ncust_color_1=[255][0][0]\n",
         [](const TFileService& s) { return s.AppSettings().CustColor1 == 0x0000FFu; }},
    };
    // Chooses the load method by file name, so edited and reopened services read the file the same
    // way.
    const auto load = [](TFileService& service, const std::string& file, std::string& error) {
        if (file == "kbd_settings.txt")
            service.LoadKbdSettings(error);
        else
            service.LoadAppSettings(error);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        const fs::path path = tmp.write("settings/" + c.file, c.before);
        // Loads the input, applies the edit and saves; a separate service then rereads the result.
        TFileService edited;
        std::string error;
        load(edited, c.file, error);
        ASSERT_EQ(error, "");
        c.edit(edited);
        if (c.file == "kbd_settings.txt")
            edited.SaveKbdSettings(error);
        else
            edited.SaveAppSettings(error);
        ASSERT_EQ(error, "");
        EXPECT_EQ(readBytes(path), c.after);
        TFileService reopened;
        load(reopened, c.file, error);
        ASSERT_EQ(error, "");
        EXPECT_TRUE(c.reloaded(reopened));
    }
    EXPECT_TRUE(dialogs.empty());
}

// A settings file that is not text fails to load like an unreadable file, and no save writes its
// lines around the file's bytes: the file stays as it was.
TEST_F(SettingsFiles, ASettingsFileThatIsNotTextIsNeitherReadNorWrittenAround)
{
    // copyFixture provides both settings files, whose text is then re-encoded in each non-text
    // form.
    copyFixture();
    struct Case
    {
        const char* file;
        std::function<void(TFileService&, std::string&)> load;
        std::function<void(TFileService&, std::string&)> save;
    };
    const Case cases[] = {
        {"kbd_settings.txt", [](TFileService& s, std::string& error) { s.LoadKbdSettings(error); },
         [](TFileService& s, std::string& error) {
             s.SetMacroSpeed(3);
             s.SaveKbdSettings(error);
         }},
        {"app_settings.txt", [](TFileService& s, std::string& error) { s.LoadAppSettings(error); },
         [](TFileService& s, std::string& error) {
             s.SetSaveMsg(true);
             s.SaveAppSettings(error);
         }},
    };
    for (const Case& c : cases) {
        const fs::path path = tmp.path() / "settings" / c.file;
        // Read once, before any form overwrites the file, so every form encodes the original
        // fixture text.
        const std::string text = readBytes(path);
        for (const TNotText& form : NotTextForms()) {
            SCOPED_TRACE(std::string(c.file) + ", " + form.Name);
            const std::string bytes = form.Encode(text);
            tmp.write(std::string("settings/") + c.file, bytes);
            // Cleared for each form so that the two expected dialogs belong to this form's load
            // and save alone.
            dialogs.clear();
            TFileService fresh;
            std::string error;
            c.load(fresh, error);
            // The message names the full path and gives the reason after a comma.
            const std::string refused = "Error loading file: " + path.string() + ", Not a text file";
            EXPECT_EQ(error, refused);
            c.save(fresh, error);
            EXPECT_EQ(error, refused);
            // The save must leave the encoded bytes exactly as written, not wrap its own lines
            // around them.
            EXPECT_EQ(readBytes(path), bytes);
            EXPECT_EQ(dialogs, (std::vector<std::string>{refused, refused}));
        }
    }
}

} // namespace

namespace {

using HostileSettings = VDriveTest;

// The same hostile bytes go into all three files. Every load must succeed without error and keep
// values in range, and every save must succeed without a dialog or any stray file.
TEST_F(HostileSettings, LoadQuietlyWithSafeValues)
{
    // Every byte but NUL: a file holding one is refused as no text.
    std::string binary;
    // Includes CR and LF, so this run of bytes also splits into several lines.
    for (int byte = 1; byte < 256; ++byte)
        binary += static_cast<char>(byte);
    // Twice in one file and still within the size a file may have.
    const std::string digits(MaxFileSize / 4, '7');
    // Cases cover a binary line, profile and speed numbers far beyond int range, overflowing
    // colour and firmware numbers, 100000 lone brackets, and a model name line padded with spaces
    // and no colon.
    const std::string cases[] = {
        binary + "\nstartup_file=" + binary,
        "startup_file=layout" + digits + ".txt\nmacro_speed=" + digits + "\n",
        "macro_speed=99999999999999999999\nstatus_play_speed=-99999999999\ncust_color_1=[" + digits +
            "][0][0]\n",
        "cust_color_2=" + std::string(100000, '[') + "\ncust_color_3=" + std::string(100000, ']') + "\n",
        "model name" + std::string(100000, ' ') + "\nkbd firmware:" + digits + "." + digits + "\n",
    };
    // Written to all three paths, so one case exercises every parser at once.
    for (const std::string& bytes : cases) {
        for (const char* file :
             {"settings/kbd_settings.txt", "settings/app_settings.txt", "firmware/version.txt"})
            tmp.write(file, bytes);
        // A fresh service, so the checks below see only what these bytes produced.
        TFileService fresh;
        std::string error;
        fresh.LoadKbdSettings(error);
        EXPECT_EQ(error, "");
        fresh.LoadAppSettings(error);
        EXPECT_EQ(error, "");
        fresh.LoadVersionInfo(error);
        EXPECT_EQ(error, "");
        const TStateSettings& s = fresh.StateSettings();
        // Huge digits in the profile number must not turn into a negative profile.
        EXPECT_GE(s.ActiveProfile, 0);
        // -1 is the lowest value load gives macro speed, even for overflowing input.
        EXPECT_GE(s.MacroSpeed, -1);
        // Overflowing or malformed brackets leave the first two colours unset.
        EXPECT_EQ(fresh.AppSettings().CustColor1, clNone);
        EXPECT_EQ(fresh.AppSettings().CustColor2, clNone);
        EXPECT_FALSE(s.GameMode);
        // An overflowing firmware number gives major 0, as non-numeric text does.
        EXPECT_EQ(fresh.KbdMajor(), 0);
        fresh.SaveKbdSettings(error);
        EXPECT_EQ(error, "");
        fresh.SaveAppSettings(error);
        EXPECT_EQ(error, "");
    }
    EXPECT_TRUE(dialogs.empty());
    // The saves leave exactly the two folders and the two settings files, with no other entry
    // beside them.
    EXPECT_EQ(folderNames(tmp.path()), (std::vector<std::string>{"firmware", "settings"}));
    EXPECT_EQ(folderNames(tmp.path() / "settings"),
              (std::vector<std::string>{"app_settings.txt", "kbd_settings.txt"}));
}

} // namespace
