// The drive detected is known by its device number only while the drive is on that device: a volume
// handed the number after the drive went takes an export like any folder, while the drive itself,
// mounted elsewhere, is still refused. Both volumes are file systems on one loop device, formatted in
// turn, as a stick plugged in after the keyboard is handed the keyboard's device.
#include "loop_device.h"
#include "own_mount_namespace.h"
#include "temp_dir.h"
#include "u_const.h"
#include "u_file_service.h"
#include "vdrive_test.h"
#include "without_dac_override.h"

#include <sys/mount.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using mounts::ChildReport;
using mounts::InOwnMountNamespace;

class DriveIdentity : public ::testing::Test
{
protected:
    TempDir tmp;
    std::unique_ptr<mounts::TLoopDevice> device;

    std::string media() const { return tmp.dir() + "media/"; }
    std::string app() const { return tmp.dir() + "app/"; }

    void SetUp() override
    {
        for (const std::string& folder : {media(), app(), tmp.dir() + "stick/docs"})
            fs::create_directories(folder);
        tmp.write("stick/docs/notes.txt", "the user's notes\n");
        device = std::make_unique<mounts::TLoopDevice>(tmp.dir() + "image", 16 << 20);
    }

    // The keyboard's files below Folder (relative to the temporary folder).
    void writeDrive(const std::string& Folder) const
    {
        tmp.write(Folder + "firmware/version.txt", "KBD Firmware: 1.0.1\n");
        tmp.write(Folder + "layouts/layout3.txt", "[a]>[b]\n");
    }

    // Formats the device On, the test's first when not given, as a file system of Type with what the
    // folder Files (relative to the temporary folder) holds and mounts it at At; empty or what failed.
    std::string plugIn(const std::string& Files, const std::string& At, const std::string& Type = "ext4",
                       const mounts::TLoopDevice* On = nullptr) const
    {
        const mounts::TLoopDevice& on = On ? *On : *device;
        fs::create_directories(At);
        if (const std::string error = on.Format(tmp.dir() + Files, Type); !error.empty())
            return error + "\n";
        return mountAgain(on, At, Type);
    }

    // Mounts the volume on the device On, of Type, at At as well; empty or what failed.
    static std::string mountAgain(const mounts::TLoopDevice& On, const std::string& At,
                                  const std::string& Type = "ext4")
    {
        fs::create_directories(At);
        return ::mount(On.Path().c_str(), At.c_str(), Type.c_str(), 0, nullptr) == 0 ? ""
                                                                                      : "cannot mount at " + At + "\n";
    }

    // A loop device of the test's own beside the first, over an image of Size bytes; null, and the
    // test skips, where it cannot be had.
    std::unique_ptr<mounts::TLoopDevice> secondDevice(const std::string& Name, off_t Size) const
    {
        auto second = std::make_unique<mounts::TLoopDevice>(tmp.dir() + Name, Size);
        return second->Error().empty() ? std::move(second) : nullptr;
    }

    // Ends the mount at At at once, as an unplugged volume's ends.
    static std::string unplug(const std::string& At)
    {
        return ::umount2(At.c_str(), 0) == 0 ? "" : "cannot unmount " + At + "\n";
    }

    // Plugs in a stick of Type on the device On, the test's first when not given, at Stick, with its
    // folder "docs" bound at Bound as well: an export into its top, into that folder and into the
    // bind must be written. Gives what went wrong; the stick stays mounted, the bind does not.
    std::string stickTakesTheExport(const std::string& Stick, const std::string& Bound,
                                    const std::string& Type = "ext4",
                                    const mounts::TLoopDevice* On = nullptr) const;

    // Runs Body in a mount namespace of its own, skipping where that or the loop device is not
    // permitted.
    void inOwnNamespace(const std::function<std::string()>& Body)
    {
        if (!device->Error().empty())
            GTEST_SKIP() << "a loop device of its own is not permitted here: " << device->Error();
        const ChildReport report = InOwnMountNamespace(Body);
        if (!report.permitted)
            GTEST_SKIP() << "a mount namespace of its own is not permitted here";
        EXPECT_EQ(report.failures, "");
    }
};

struct TExport
{
    const char* name;
    std::string folder;
    std::string answer;
};

std::string ExpectExports(const std::vector<TExport>& Exports,
                          const std::function<std::string(const std::string&)>& ExportInto)
{
    std::string failures;
    for (const TExport& e : Exports)
        if (const std::string answer = ExportInto(e.folder); answer != e.answer)
            failures += std::string(e.name) + ": " + answer + ", not " + e.answer + "\n";
    return failures;
}

std::string DriveIdentity::stickTakesTheExport(const std::string& Stick, const std::string& Bound,
                                               const std::string& Type, const mounts::TLoopDevice* On) const
{
    if (const std::string error = plugIn("stick/", Stick, Type, On); !error.empty())
        return error;
    const mounts::TBind docs(Stick + "docs", Bound);
    if (docs.Error())
        return "cannot bind the stick's folder\n";
    return ExpectExports({{"the stick's top", Stick, "written"},
                          {"a folder of the stick", Stick + "docs", "written"},
                          {"a folder of the stick mounted elsewhere", Bound, "written"}},
                         ExportAnswer);
}

// The keyboard's drive, a file system of its own, is refused wherever it is mounted, or where that
// cannot be told, nothing is written; once it is unplugged and a stick is handed its device, the
// stick takes the export wherever the export goes on it, also where there is no mount table to read,
// and before any check noticed the keyboard gone.
TEST_F(DriveIdentity, AStickHandedTheKeyboardsDeviceTakesTheExport)
{
    writeDrive("keyboard/");
    const std::string keyboard = media() + "QV NYXA RGB/";
    const std::string elsewhere = tmp.dir() + "elsewhere/";
    const std::string bound = tmp.dir() + "bound/";
    const std::string stick = media() + "STICK/";
    fs::create_directories(elsewhere);
    fs::create_directories(bound);
    inOwnNamespace([&]() -> std::string {
        if (const std::string error = plugIn("keyboard/", keyboard); !error.empty())
            return error;
        InitializeModule(app(), {media()});
        if (Config().VDriveRoot != keyboard || Config().KnownDrives.size() != 1 ||
            !Config().KnownDrives.front().Identity.MountTop)
            return "the keyboard's drive is not detected as a file system of its own\n";
        // Mounted elsewhere, and gone from where it was detected.
        if (::mount(keyboard.c_str(), elsewhere.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount((elsewhere + "layouts").c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "cannot mount the keyboard's drive elsewhere\n";
        std::string failures = unplug(keyboard);
        failures +=
            ExpectExports({{"the keyboard's drive mounted elsewhere", elsewhere + "layouts", "refused"},
                           {"a folder of the keyboard's drive mounted elsewhere", bound, "refused"}},
                          ExportAnswer);
        {
            // Nothing then reaches the top of the file system that folder is on.
            const mounts::TTmpfs hidden("/proc");
            if (hidden.Error())
                return failures + "cannot cover /proc\n";
            failures += ExpectExports({{"a folder of the keyboard's drive mounted elsewhere, no mount table",
                                        bound, "cannot tell"}},
                                      ExportAnswer);
        }
        failures += unplug(bound);
        failures += unplug(elsewhere);
        failures += stickTakesTheExport(stick, bound);
        fs::remove(stick + "docs/layout3.txt");
        const mounts::TTmpfs hidden("/proc");
        if (hidden.Error())
            return failures + "cannot cover /proc\n";
        return failures +
               ExpectExports({{"a folder of the stick, no mount table", stick + "docs", "written"}},
                             ExportAnswer);
    });
}

// The drive detected is a folder on a volume that is unplugged, and stays remembered: a stick handed
// the volume's device, whose folder even has the drive's inode, is no keyboard's drive and takes the
// export, before and after a scan that found nothing.
TEST_F(DriveIdentity, AFolderThatGotAGoneDrivesInodeIsNoKeyboardsDrive)
{
    writeDrive("volume/QV NYXA RGB/");
    inOwnNamespace([&]() -> std::string {
        if (const std::string error = plugIn("volume/", media()); !error.empty())
            return error;
        InitializeModule(app(), {media()});
        if (Config().VDriveRoot != media() + "QV NYXA RGB/")
            return "the keyboard's drive is not detected\n";
        std::string failures = unplug(media());
        if (const std::string error = plugIn("stick/", tmp.dir() + "stick/"); !error.empty())
            return failures + error;
        failures +=
            ExpectExports({{"a folder of the stick", tmp.dir() + "stick/docs", "written"}}, ExportAnswer);
        fs::remove(tmp.dir() + "stick/docs/layout3.txt");
        if (DetectVDrive())
            failures += "the scan found " + Config().VDriveRoot + "\n";
        failures += ExpectExports(
            {{"a folder of the stick after a scan", tmp.dir() + "stick/docs", "written"}}, ExportAnswer);
        return failures + unplug(tmp.dir() + "stick/");
    });
}

// A keyboard's drive found once is known for the whole run, wherever it goes: plugged in again on
// another device number and found there by a connection check, then mounted elsewhere; or the
// keyboard's top unreadable once it is mounted elsewhere, which nothing can then tell; or its whole
// mount covered by a stick while a bind of its layouts stays elsewhere. No scan that finds nothing
// makes any of them forgotten.
TEST_F(DriveIdentity, AKeyboardFoundOnceIsKnownWhereverItGoes)
{
    writeDrive("keyboard/");
    tmp.write("keyboard/firmware/led.txt", "LED Firmware: 1.0.1\n");
    const std::string keyboard = media() + "QV NYXA RGB/";
    const std::string elsewhere = tmp.dir() + "mnt/elsewhere/";
    const std::string bound = tmp.dir() + "bound/";
    fs::create_directories(bound);
    const std::unique_ptr<mounts::TLoopDevice> replugged = secondDevice("replugged", 16 << 20);
    if (!replugged)
        GTEST_SKIP() << "a second loop device is not permitted here";
    struct Case
    {
        const char* name;
        // Moves the keyboard, detected at its path, and gives what went wrong.
        std::function<std::string()> move;
        // Where to export, and the answer.
        std::vector<TExport> exports;
    };
    const Case cases[] = {
        {"plugged in again on another device number, found by a check, then mounted elsewhere",
         [&] {
             std::string failures = unplug(keyboard);
             failures += plugIn("keyboard/", keyboard, "ext4", replugged.get());
             RememberVDrive();
             failures += mountAgain(*replugged, elsewhere);
             return failures + unplug(keyboard);
         },
         {{"its top", elsewhere, "refused"}, {"its layouts", elsewhere + "layouts", "refused"}}},
        {"mounted elsewhere, its firmware folder unreadable",
         [&] {
             std::string failures = mountAgain(*device, elsewhere);
             failures += unplug(keyboard);
             fs::permissions(elsewhere + "firmware", fs::perms::none);
             return failures;
         },
         {{"its layouts", elsewhere + "layouts", "cannot tell"}}},
        {"its whole mount covered by a stick, a bind of its layouts elsewhere",
         [&] {
             const std::string failures = ::mount((keyboard + "layouts").c_str(), bound.c_str(), nullptr,
                                                  MS_BIND, nullptr) == 0
                                              ? ""
                                              : "cannot bind its layouts\n";
             return failures + plugIn("stick/", keyboard, "ext4", replugged.get());
         },
         {{"the bind of its layouts", bound, "cannot tell"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inOwnNamespace([&]() -> std::string {
            if (const std::string error = plugIn("keyboard/", keyboard); !error.empty())
                return error;
            InitializeModule(app(), {media()});
            if (Config().VDriveRoot != keyboard)
                return "the keyboard's drive is not detected\n";
            if (const std::string error = c.move(); !error.empty())
                return error;
            const TWithoutDacOverride unprivileged;
            std::string failures = ExpectExports(c.exports, ExportAnswer);
            if (DetectVDrive())
                return failures + "the scan found " + Config().VDriveRoot + "\n";
            return failures + ExpectExports(c.exports, ExportAnswer);
        });
    }
}

// A keyboard's drive that is a folder, moved to a folder no scan looks at, is known by the climb
// from a folder of it, or by a bind of one of its folders from a mount of the whole file system;
// what lies beside it on the same file system, and a bind of that, is no keyboard's, and takes an
// export. Before and after a scan that finds nothing.
TEST_F(DriveIdentity, AMovedDriveIsToldApartFromWhatLiesBesideIt)
{
    writeDrive("volume/QV NYXA RGB/");
    fs::create_directories(tmp.dir() + "volume/beside");
    const std::string kept = media() + "kept/";
    const std::string boundBeside = tmp.dir() + "bound beside/";
    const std::string boundLayouts = tmp.dir() + "bound layouts/";
    fs::create_directories(boundBeside);
    fs::create_directories(boundLayouts);
    inOwnNamespace([&]() -> std::string {
        if (const std::string error = plugIn("volume/", media()); !error.empty())
            return error;
        InitializeModule(app(), {media()});
        if (Config().VDriveRoot != media() + "QV NYXA RGB/")
            return "the keyboard's drive is not detected\n";
        fs::rename(media() + "QV NYXA RGB", kept);
        const mounts::TBind beside(media() + "beside", boundBeside);
        const mounts::TBind layouts(kept + "layouts", boundLayouts);
        if (beside.Error() || layouts.Error())
            return "cannot bind\n";
        const std::vector<TExport> exports = {
            {"the moved drive's layouts", kept + "layouts", "refused"},
            {"a bind of the moved drive's layouts", boundLayouts, "refused"},
            {"a folder beside it", media() + "beside", "written"},
            {"a bind of a folder beside it", boundBeside, "written"},
        };
        std::string failures = ExpectExports(exports, ExportAnswer);
        fs::remove(media() + "beside/layout3.txt");
        if (DetectVDrive())
            return failures + "the scan found " + Config().VDriveRoot + "\n";
        failures += ExpectExports(exports, ExportAnswer);
        fs::remove(media() + "beside/layout3.txt");
        // Where nothing shows the file system's top any more, nothing tells what the bind shows.
        for (const auto& [name, covered] : {std::pair<const char*, std::string>{"no mount table", "/proc"},
                                            {"the volume's whole mount covered", media()}}) {
            const mounts::TTmpfs cover(covered);
            if (cover.Error())
                return failures + "cannot cover " + covered + "\n";
            failures += ExpectExports({{name, boundLayouts, "cannot tell"}}, ExportAnswer);
        }
        return failures;
    });
}

// A stick of another type of file system handed the keyboard's device number, whose top has another
// inode than the keyboard's had: the mount table tells that its file system is no keyboard's,
// wherever the export goes on it.
TEST_F(DriveIdentity, AStickOfAnotherTypeHandedTheKeyboardsDeviceTakesTheExport)
{
    // xfs takes no smaller volume.
    const std::unique_ptr<mounts::TLoopDevice> large = secondDevice("large", 320 << 20);
    if (!large)
        GTEST_SKIP() << "a second loop device is not permitted here";
    writeDrive("keyboard/QV NYXA RGB/");
    const std::string stick = tmp.dir() + "stick/";
    const std::string bound = tmp.dir() + "bound/";
    fs::create_directories(bound);
    const std::pair<const char*, const char*> types[] = {{"ext4", "xfs"}, {"xfs", "ext4"}};
    for (const auto& [keyboardType, stickType] : types) {
        SCOPED_TRACE(std::string("a keyboard of ") + keyboardType + ", a stick of " + stickType);
        inOwnNamespace([&]() -> std::string {
            if (const std::string error = plugIn("keyboard/QV NYXA RGB/", media() + "QV NYXA RGB/", keyboardType,
                                                 large.get());
                !error.empty())
                return error;
            InitializeModule(app(), {media()});
            if (Config().VDriveRoot != media() + "QV NYXA RGB/")
                return "the keyboard's drive is not detected\n";
            const std::string failures = unplug(media() + "QV NYXA RGB/");
            return failures + stickTakesTheExport(stick, bound, stickType, large.get());
        });
    }
}

// On btrfs every subvolume shows a device of its own, while the mount table names one for the whole
// file system: a subvolume of a keyboard's drive that is a folder, bound elsewhere, is the drive's; a
// subvolume beside it, bound elsewhere too, is not.
TEST_F(DriveIdentity, ASubvolumeIsTheDrivesWhereItLiesInTheDrive)
{
    const std::unique_ptr<mounts::TLoopDevice> volume = secondDevice("btrfs", 160 << 20);
    if (!volume)
        GTEST_SKIP() << "a second loop device is not permitted here";
    fs::create_directories(tmp.dir() + "volume/QV NYXA RGB/firmware");
    tmp.write("volume/QV NYXA RGB/firmware/version.txt", "KBD Firmware: 1.0.1\n");
    const std::string drive = media() + "QV NYXA RGB/";
    const std::string boundLayouts = tmp.dir() + "bound layouts/";
    const std::string boundBeside = tmp.dir() + "bound beside/";
    fs::create_directories(boundLayouts);
    fs::create_directories(boundBeside);
    inOwnNamespace([&]() -> std::string {
        if (const std::string error = plugIn("volume/", media(), "btrfs", volume.get()); !error.empty())
            return error;
        for (const std::string& subvolume : {drive + "layouts", media() + "beside"})
            if (const std::string error = mounts::CreateSubvolume(subvolume); !error.empty())
                return error;
        InitializeModule(app(), {media()});
        if (Config().VDriveRoot != drive)
            return "the keyboard's drive is not detected\n";
        const mounts::TBind layouts(drive + "layouts", boundLayouts);
        const mounts::TBind beside(media() + "beside", boundBeside);
        if (layouts.Error() || beside.Error())
            return "cannot bind\n";
        std::string failures =
            ExpectExports({{"the drive's layouts", drive + "layouts", "refused"},
                           {"a bind of the drive's layouts", boundLayouts, "refused"},
                           {"a subvolume beside the drive", media() + "beside", "written"},
                           {"a bind of a subvolume beside the drive", boundBeside, "written"}},
                          ExportAnswer);
        fs::remove(media() + "beside/layout3.txt");
        fs::remove(boundBeside + "layout3.txt");
        // One btrfs, as its UUID tells; what the binds show, only the mount table tells.
        const mounts::TTmpfs hidden("/proc");
        if (hidden.Error())
            return failures + "cannot cover /proc\n";
        return failures +
               ExpectExports(
                   {{"a bind of the drive's layouts, no mount table", boundLayouts, "cannot tell"},
                    {"a bind of a subvolume beside the drive, no mount table", boundBeside, "cannot tell"}},
                   ExportAnswer);
    });
}

// A keyboard's drive that is a btrfs subvolume, its "layouts" bound elsewhere: once the drive is
// renamed or its path covered, the bind is still the drive's, told from the subvolume's top above the
// folder the bind shows, not from the top of the whole btrfs; a bind of a subvolume beside it is not.
TEST_F(DriveIdentity, ADriveThatIsASubvolumeIsKnownThroughABindOfItsLayouts)
{
    const std::unique_ptr<mounts::TLoopDevice> volume = secondDevice("btrfs", 160 << 20);
    if (!volume)
        GTEST_SKIP() << "a second loop device is not permitted here";
    fs::create_directories(tmp.dir() + "empty");
    const std::string drive = media() + "QV NYXA RGB/";
    const std::string boundLayouts = tmp.dir() + "bound layouts/";
    const std::string boundBeside = tmp.dir() + "bound beside/";
    fs::create_directories(boundLayouts);
    fs::create_directories(boundBeside);
    struct Case
    {
        const char* name;
        std::function<std::string(std::unique_ptr<mounts::TTmpfs>&)> move;
    };
    const Case cases[] = {
        {"renamed",
         [&](std::unique_ptr<mounts::TTmpfs>&) {
             return ::rename(drive.c_str(), (media() + "kept").c_str()) == 0 ? ""
                                                                             : "cannot rename the drive\n";
         }},
        // A mount of the whole btrfs that passes the cover on its way reaches no further: the other
        // one does.
        {"its path covered, the btrfs mounted whole elsewhere as well",
         [&](std::unique_ptr<mounts::TTmpfs>& cover) {
             cover = std::make_unique<mounts::TTmpfs>(drive);
             const std::string failures = cover->Error() ? "cannot cover the drive\n" : "";
             return failures + mountAgain(*volume, tmp.dir() + "whole/", "btrfs");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inOwnNamespace([&]() -> std::string {
            if (const std::string error = plugIn("empty/", media(), "btrfs", volume.get()); !error.empty())
                return error;
            for (const std::string& subvolume : {drive, media() + "beside/"})
                if (const std::string error =
                        mounts::CreateSubvolume(subvolume.substr(0, subvolume.size() - 1));
                    !error.empty())
                    return error;
            fs::create_directories(drive + "layouts");
            fs::create_directories(drive + "firmware");
            std::ofstream(drive + "firmware/version.txt") << "KBD Firmware: 1.0.1\n";
            InitializeModule(app(), {media()});
            if (Config().VDriveRoot != drive || !Config().KnownDrives.front().Identity.MountTop)
                return "the subvolume is not detected as a drive of its own\n";
            const mounts::TBind layouts(drive + "layouts", boundLayouts);
            const mounts::TBind beside(media() + "beside", boundBeside);
            if (layouts.Error() || beside.Error())
                return "cannot bind\n";
            std::unique_ptr<mounts::TTmpfs> cover;
            if (const std::string error = c.move(cover); !error.empty())
                return error;
            std::string failures =
                ExpectExports({{"a bind of the drive's layouts", boundLayouts, "refused"},
                               {"a bind of a subvolume beside it", boundBeside, "written"}},
                              ExportAnswer);
            cover.reset();
            if (fs::exists(tmp.dir() + "whole/QV NYXA RGB"))
                failures += unplug(tmp.dir() + "whole/");
            return failures + unplug(media());
        });
    }
}

// A second keyboard met at a scanned name by an export's check is remembered: unplugged and mounted
// by hand at a folder no scan looks at, it is refused; where its firmware folder cannot be read, that
// it cannot be told counts though it is not the drive in use; and once it no longer holds its
// firmware version file, it is no keyboard's drive. The same of the drive in use, a folder at its path.
TEST_F(DriveIdentity, EveryKeyboardSeenIsKnownWhileItHoldsItsFirmwareFile)
{
    writeDrive("keyboard/");
    writeDrive("volume/QV NYXA RGB/");
    const std::string second = media() + "QV NYXA RGB1/";
    const std::string byHand = tmp.dir() + "mnt/keyboard/";
    inOwnNamespace([&]() -> std::string {
        if (const std::string error = plugIn("volume/", media()); !error.empty())
            return error;
        const std::unique_ptr<mounts::TLoopDevice> device2 = secondDevice("second", 16 << 20);
        if (!device2)
            return "no second loop device\n";
        if (const std::string error = plugIn("keyboard/", second, "ext4", device2.get()); !error.empty())
            return error;
        InitializeModule(app(), {media()});
        if (Config().VDriveRoot != media() + "QV NYXA RGB/" || Config().KnownDrives.size() != 1)
            return "the first keyboard's drive is not the only one detected\n";
        std::string failures =
            ExpectExports({{"the second keyboard's layouts", second + "layouts", "refused"}}, ExportAnswer);
        failures += unplug(second);
        fs::remove(second);
        failures += mountAgain(*device2, byHand);
        failures += ExpectExports({{"the second keyboard mounted by hand", byHand + "layouts", "refused"}},
                                  ExportAnswer);
        {
            fs::permissions(byHand + "firmware", fs::perms::none);
            const TWithoutDacOverride unprivileged;
            failures += ExpectExports(
                {{"the second keyboard, its firmware folder unreadable", byHand + "layouts", "cannot tell"}},
                ExportAnswer);
        }
        fs::permissions(byHand + "firmware", fs::perms::owner_all);
        fs::remove(byHand + "firmware/version.txt");
        fs::remove(media() + "QV NYXA RGB/firmware/version.txt");
        failures += ExpectExports(
            {{"the second keyboard without its firmware file", byHand + "layouts", "written"},
             {"the drive in use without its firmware file", media() + "QV NYXA RGB/layouts", "written"}},
            ExportAnswer);
        return failures + unplug(byHand) + unplug(media());
    });
}

} // namespace
