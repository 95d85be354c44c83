// Whether a folder is on a keyboard's drive is told without a call into a drive the folder is not on:
// a second keyboard's drive that never answers holds up no answer about another folder, however the
// folder the scan looks in is named, while a drive that may hold the folder is still looked into,
// and so is one that a link at the scan's name leads to, or one made as a folder at the name of a
// drive that a mount over the scan's folder covered since.
#include "hung_fuse.h"
#include "loop_device.h"
#include "own_mount_namespace.h"
#include "temp_dir.h"
#include "u_const.h"
#include "u_file_service.h"
#include "vdrive_test.h"

#include <fcntl.h>
#include <sys/mount.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(HungDrive, NoAnswerAboutAFolderWaitsOnADriveItIsNotOn)
{
    const TempDir tmp;
    const std::string media = tmp.dir() + "media/";
    const std::string hungDrive = media + "QV NYXA RGB1";
    const std::string second = media + "QV NYXA RGB2/";
    const std::string linked = tmp.dir() + "linked drive/";
    for (const std::string& folder : {media, linked, tmp.dir() + "user", tmp.dir() + "app"})
        fs::create_directories(folder);
    fs::create_directory_symlink(media, tmp.dir() + "linked media");
    // A keyboard's drive, a file system of its own, at Folder.
    const auto plugIn = [](const std::string& Folder, std::vector<std::unique_ptr<mounts::TTmpfs>>& Held) {
        fs::create_directories(Folder);
        Held.push_back(std::make_unique<mounts::TTmpfs>(Folder));
        fs::create_directories(Folder + "layouts/inner");
        fs::create_directories(Folder + "firmware");
        std::ofstream(Folder + "firmware/version.txt") << "KBD Firmware: 1.0.1\n";
        return Held.back()->Error() == 0;
    };
    struct Case
    {
        const char* name;
        // Where the scan looks.
        std::string parent;
        std::string folder;
        TPlace place;
        // Whether, once the drive that stopped answering is mounted, a file system of its own covers
        // the scan's folder, holding the first drive and a drive at the name of the one it covered.
        bool covered = false;
    };
    const Case cases[] = {
        {"a folder of the user's", media, tmp.dir() + "user", TPlace::Off},
        {"a folder of the user's, the scan's folder named through a link", tmp.dir() + "linked media/",
         tmp.dir() + "user", TPlace::Off},
        {"a folder of a second keyboard's drive, a file system of its own", media, second + "layouts",
         TPlace::On},
        // What is written there does not land on the keyboard.
        {"a file system mounted in a second keyboard's drive", media, second + "layouts/inner", TPlace::Off},
        {"a folder of a keyboard's drive a link at the scan's name leads to", media, linked + "layouts",
         TPlace::On},
        {"a folder of a drive made as a folder at the name of one that stopped answering, covered since",
         media, hungDrive + "/layouts", TPlace::On, true},
    };
    const mounts::ChildReport report = mounts::InOwnMountNamespace([&]() -> std::string {
        // The folder the scan looks in is a file system of its own, which no folder asked about lies on.
        std::vector<std::unique_ptr<mounts::TTmpfs>> held;
        held.push_back(std::make_unique<mounts::TTmpfs>(media));
        fs::create_directories(media + "QV NYXA RGB/firmware");
        fs::create_directories(hungDrive);
        std::ofstream(media + "QV NYXA RGB/firmware/version.txt") << "KBD Firmware: 1.0.1\n";
        fs::create_directory_symlink(linked, media + "QV NYXA RGB3");
        if (held.back()->Error() || !plugIn(second, held) || !plugIn(linked, held))
            return "cannot mount a tmpfs\n";
        held.push_back(std::make_unique<mounts::TTmpfs>(second + "layouts/inner"));
        if (held.back()->Error())
            return "cannot mount a tmpfs\n";
        std::string failures;
        for (const Case& c : cases) {
            mounts::THungFuse hung(hungDrive);
            if (!hung.Error().empty())
                return "skip: " + hung.Error();
            std::unique_ptr<mounts::TTmpfs> cover;
            if (c.covered) {
                cover = std::make_unique<mounts::TTmpfs>(media);
                if (cover->Error())
                    return "cannot mount a tmpfs\n";
                for (const std::string drive : {"QV NYXA RGB/", "QV NYXA RGB1/"}) {
                    fs::create_directories(media + drive + "firmware");
                    std::ofstream(media + drive + "firmware/version.txt") << "KBD Firmware: 1.0.1\n";
                }
                fs::create_directories(c.folder);
            }
            InitializeModule(tmp.dir() + "app/", {c.parent});
            if (Config().VDriveRoot != c.parent + "QV NYXA RGB/")
                return failures + c.name + ": the first drive is not detected\n";
            const TFileDescriptor folder(::open(c.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            const mounts::TWatchdog watchdog(mounts::HangBound, [&hung] { hung.Abort(); });
            if (const TPlace place = TFileService::FolderOnVDrive(folder.get()); place != c.place)
                failures +=
                    std::string(c.name) + ": " + PlaceName(place) + ", not " + PlaceName(c.place) + "\n";
            if (watchdog.Fired())
                failures += std::string(c.name) + ": waited on the drive that stopped answering\n";
        }
        return failures;
    });
    ExpectReport(report);
}

// A keyboard's drive found once and moved since, a folder or a file system of its own, whose path
// now shows a drive that stopped answering: no answer waits on that drive, neither about a folder of
// the user's nor about the moved keyboard's own.
TEST(HungDrive, ADriveThatStoppedAnsweringWhereAKeyboardWasFoundHoldsUpNothing)
{
    const TempDir tmp;
    const std::string media = tmp.dir() + "media/";
    const std::string found = media + "QV NYXA RGB/";
    const std::string elsewhere = tmp.dir() + "elsewhere/";
    for (const std::string& folder : {media, elsewhere, tmp.dir() + "user", tmp.dir() + "app"})
        fs::create_directories(folder);
    for (const bool ownFileSystem : {false, true}) {
        SCOPED_TRACE(ownFileSystem ? "a file system of its own, mounted elsewhere" : "a folder, moved");
        const mounts::ChildReport report = mounts::InOwnMountNamespace([&]() -> std::string {
            const mounts::TTmpfs volume(media);
            fs::create_directories(found);
            std::unique_ptr<mounts::TTmpfs> drive;
            if (ownFileSystem)
                drive = std::make_unique<mounts::TTmpfs>(found);
            if (volume.Error() || (drive && drive->Error()))
                return "cannot mount a tmpfs\n";
            fs::create_directories(found + "layouts");
            fs::create_directories(found + "firmware");
            std::ofstream(found + "firmware/version.txt") << "KBD Firmware: 1.0.1\n";
            InitializeModule(tmp.dir() + "app/", {media});
            if (Config().VDriveRoot != found)
                return "the drive is not detected\n";
            std::string moved = media + "kept/";
            if (ownFileSystem) {
                moved = elsewhere;
                if (::mount(found.c_str(), moved.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                    ::umount2(found.c_str(), MNT_DETACH) != 0)
                    return "cannot mount the drive elsewhere\n";
            } else {
                fs::rename(found, moved);
                fs::create_directory(found);
            }
            mounts::THungFuse hung(found);
            if (!hung.Error().empty())
                return "skip: " + hung.Error();
            const std::pair<std::string, TPlace> folders[] = {
                {tmp.dir() + "user", TPlace::Off},
                {moved + "layouts", TPlace::On},
            };
            std::string failures;
            for (const auto& [path, place] : folders) {
                const TFileDescriptor folder(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
                const mounts::TWatchdog watchdog(mounts::HangBound, [&hung] { hung.Abort(); });
                if (TFileService::FolderOnVDrive(folder.get()) != place)
                    failures += path + ": not " + (place == TPlace::On ? "on" : "off") + "\n";
                if (watchdog.Fired())
                    failures += path + ": waited on the drive that stopped answering\n";
            }
            if (ownFileSystem)
                ::umount2(moved.c_str(), MNT_DETACH);
            return failures;
        });
        ExpectReport(report);
        if (IsSkipped())
            return;
    }
}

} // namespace

// A home on a btrfs subvolume mounted alone, the btrfs's top-level mounted only in a folder of a
// drive that stopped answering since, and a keyboard's drive that is a folder on the same btrfs,
// moved since: no answer waits on that drive, so the bind-like mount of the home cannot be told from
// the top, while a folder of the moved drive is still known by the climb.
TEST(HungDrive, NoWholeFileSystemIsReachedThroughADriveOffTheFoldersWay)
{
    const TempDir tmp;
    const std::string whole = tmp.dir() + "whole/";
    const std::string stopping = tmp.dir() + "stopping/";
    const std::string home = tmp.dir() + "home/";
    const std::string media = tmp.dir() + "media/";
    for (const std::string& folder : {whole, stopping, home, media, tmp.dir() + "empty", tmp.dir() + "app"})
        fs::create_directories(folder);
    const mounts::TLoopDevice volume(tmp.dir() + "image", 160 << 20);
    if (!volume.Error().empty())
        GTEST_SKIP() << "a loop device of its own is not permitted here: " << volume.Error();
    const mounts::ChildReport report = mounts::InOwnMountNamespace([&]() -> std::string {
        if (const std::string error = volume.Format(tmp.dir() + "empty", "btrfs"); !error.empty())
            return error;
        const auto mountVolume = [&](const std::string& At, const char* Options) {
            return ::mount(volume.Path().c_str(), At.c_str(), "btrfs", 0, Options) == 0;
        };
        if (!mountVolume(whole, nullptr))
            return "cannot mount the btrfs volume\n";
        std::string failures =
            mounts::CreateSubvolume(whole + "home") + mounts::CreateSubvolume(whole + "media");
        fs::create_directories(whole + "media/QV NYXA RGB/firmware");
        fs::create_directories(whole + "media/QV NYXA RGB/layouts");
        std::ofstream(whole + "media/QV NYXA RGB/firmware/version.txt") << "KBD Firmware: 1.0.1\n";
        if (::umount2(whole.c_str(), 0) != 0)
            return failures + "cannot unmount the btrfs volume\n";
        mounts::TFuseThatStops drive(stopping);
        if (!drive.Error().empty())
            return "skip: " + drive.Error();
        fs::create_directories(stopping + "top");
        if (!mountVolume(stopping + "top", nullptr) || !mountVolume(home, "subvol=home") ||
            !mountVolume(media, "subvol=media"))
            return failures + "cannot mount the btrfs volume's subvolumes\n";
        InitializeModule(tmp.dir() + "app/", {media});
        if (Config().VDriveRoot != media + "QV NYXA RGB/")
            return failures + "the keyboard's drive is not detected\n";
        fs::rename(media + "QV NYXA RGB", media + "kept");
        drive.Stop();
        const std::pair<std::string, TPlace> folders[] = {
            {home, TPlace::CannotTell},
            {media + "kept/layouts", TPlace::On},
        };
        for (const auto& [path, place] : folders) {
            const TFileDescriptor folder(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            const mounts::TWatchdog watchdog(mounts::HangBound, [&drive] { drive.Abort(); });
            if (const TPlace told = TFileService::FolderOnVDrive(folder.get()); told != place)
                failures += path + ": " + PlaceName(told) + ", not " + PlaceName(place) + "\n";
            if (watchdog.Fired())
                failures += path + ": waited on the drive that stopped answering\n";
        }
        drive.Abort();
        for (const std::string& at : {home, media, stopping + "top"})
            ::umount2(at.c_str(), MNT_DETACH);
        return failures;
    });
    ExpectReport(report);
}
