/*
 * Tests how InitializeModule chooses the configuration root. It scans the given parent folders for
 * a volume whose firmware folder holds version.txt, and takes the settings, layouts, lighting and
 * firmware paths and the marker flags from that root. The application folder is the root when no
 * volume is found or the application already runs from one. Each test builds its folders under a
 * TempDir, and DetectVDrive repeats the scan and reports whether a volume was taken.
 */
#include "u_const.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

namespace {

class ConfigRoot : public ::testing::Test
{
protected:
    TempDir tmp;
    std::string appDir() const { return tmp.dir() + "Applications/"; }
    std::string mounts() const { return tmp.dir() + "media/"; }
    // The default name is the one the search looks for; numbered variants are built by passing
    // another name.
    std::string volume(const std::string& name = "QV NYXA RGB") const { return mounts() + name + "/"; }

    void SetUp() override { std::filesystem::create_directories(appDir()); }
    // Reinitialises on the temporary folder with no parents, so no later test inherits a found
    // volume.
    void TearDown() override { InitializeModule(tmp.dir(), {}); }
    void makeVolume(const std::string& name = "QV NYXA RGB") const
    {
        tmp.write("media/" + name + "/firmware/version.txt", "NYXA RGB\n1.0.1\n1.0.44\n");
    }
};

TEST_F(ConfigRoot, FindsTheMountedVolume)
{
    makeVolume();
    InitializeModule(appDir(), {mounts()});
    const TConfig& config = Config();
    EXPECT_EQ(config.AppDir, appDir());
    EXPECT_EQ(config.VDriveRoot, volume());
    EXPECT_TRUE(config.NotOnVDrive);
    EXPECT_FALSE(config.DemoMode);
    EXPECT_EQ(config.SettingsDir, volume() + "settings/");
    EXPECT_EQ(config.LayoutsDir, volume() + "layouts/");
    EXPECT_EQ(config.LightingDir, volume() + "lighting/");
    EXPECT_EQ(config.FirmwareDir, volume() + "firmware/");
    EXPECT_TRUE(DetectVDrive());
}

TEST_F(ConfigRoot, VolumeWithoutVersionFileIsNotTheRoot)
{
    // A firmware folder alone is not enough; without version.txt the root stays the application
    // folder.
    std::filesystem::create_directories(volume() + "firmware");
    InitializeModule(appDir(), {mounts()});
    EXPECT_EQ(Config().VDriveRoot, appDir());
    EXPECT_EQ(Config().SettingsDir, appDir() + "settings/");
    EXPECT_FALSE(DetectVDrive());
}

TEST_F(ConfigRoot, RunningFromTheVDriveKeepsTheApplicationFolder)
{
    makeVolume();
    // A version file in the application folder's firmware marks it as the v-drive, so the mounted
    // volume is passed over.
    tmp.write("Applications/firmware/version.txt", "x\n");
    InitializeModule(appDir(), {mounts()});
    EXPECT_EQ(Config().VDriveRoot, appDir());
    EXPECT_FALSE(Config().NotOnVDrive);
    EXPECT_FALSE(DetectVDrive());
}

TEST_F(ConfigRoot, SearchesParentsInOrderAndNumberedMounts)
{
    // The other.txt under "first" does not count, "missing" is skipped, and of the numbered names
    // "QV NYXA RGB1" is chosen over "RGB2" and "RGBX".
    tmp.write("first/QV NYXA RGB/firmware/other.txt", "");
    tmp.write("second/QV NYXA RGB2/firmware/version.txt", "");
    tmp.write("second/QV NYXA RGB1/firmware/version.txt", "");
    tmp.write("second/QV NYXA RGBX/firmware/version.txt", "");
    InitializeModule(appDir(), {tmp.dir() + "missing", tmp.dir() + "first", tmp.dir() + "second"});
    EXPECT_EQ(Config().VDriveRoot, tmp.dir() + "second/QV NYXA RGB1/");
}

TEST_F(ConfigRoot, MarkerFilesOfAnyKindCount)
{
    makeVolume();
    tmp.write("media/QV NYXA RGB/devmode.on", "");
    // A folder named debug.on counts as a marker too; no debugfirm marker exists, so that flag
    // stays false.
    std::filesystem::create_directories(volume() + "debug.on");
    InitializeModule(appDir(), {mounts()});
    EXPECT_TRUE(Config().DebugOn);
    EXPECT_FALSE(Config().DebugFirmOn);
    EXPECT_TRUE(Config().DevModeOn);
}

// The root changes only together with its paths and flags: a scan that does not find the volume
// leaves all of them, so the paths still lie in the root; one that finds it, under another name
// too, sets all of them.
TEST_F(ConfigRoot, TheRootChangesOnlyTogetherWithItsPaths)
{
    makeVolume();
    tmp.write("media/QV NYXA RGB/debug.on", "");
    InitializeModule(appDir(), {mounts()});
    Config().DemoMode = true;
    // Removes the volume after setting DemoMode, so the failed rescan can be seen leaving every
    // field, that flag included.
    std::filesystem::remove_all(volume());

    EXPECT_FALSE(DetectVDrive());
    EXPECT_EQ(Config().VDriveRoot, volume());
    EXPECT_EQ(Config().SettingsDir, volume() + "settings/");
    EXPECT_TRUE(Config().DebugOn);
    EXPECT_TRUE(Config().DemoMode);

    // The new volume has no debug.on, so the successful rescan also clears DebugOn.
    makeVolume("QV NYXA RGB1");
    EXPECT_TRUE(DetectVDrive());
    const TConfig& config = Config();
    EXPECT_EQ(config.VDriveRoot, volume("QV NYXA RGB1"));
    for (const std::string* folder :
         {&config.LayoutsDir, &config.LightingDir, &config.SettingsDir, &config.FirmwareDir})
        EXPECT_TRUE(folder->starts_with(volume("QV NYXA RGB1"))) << *folder;
    EXPECT_FALSE(config.DebugOn);
}

TEST_F(ConfigRoot, DefaultMountFoldersUseTheProcessUser)
{
    InitializeModule();
    const std::vector<std::string>& parents = Config().VolumeParents;
    ASSERT_GE(parents.size(), 2u);
    // The last two scanned parents are "/media/" then "/Volumes/"; any before them are not
    // checked.
    EXPECT_EQ(parents[parents.size() - 2], "/media/");
    EXPECT_EQ(parents.back(), "/Volumes/");
    EXPECT_FALSE(Config().AppDir.empty());
    EXPECT_EQ(Config().AppDir.back(), '/');
}

} // namespace
