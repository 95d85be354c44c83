// The places users keep their files are told apart from a keyboard's drive at once: a folder on
// another file system than every keyboard's drive found takes an export and the diagnostics file
// with no read of the mount table, while the keyboard is connected, once it is unplugged and after a
// scan that found nothing. Where drives do share the folder's file system, one question reads the
// table once, however many drives the run remembers.
#include "hung_fuse.h"
#include "loop_device.h"
#include "mount_table_reads.h"
#include "old_kernel.h"
#include "own_mount_namespace.h"
#include "temp_dir.h"
#include "u_const.h"
#include "u_file_service.h"
#include "vdrive_test.h"

#include <sys/mount.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ExportAnswer, and in Reads the reads of the mount table the question took.
std::string ExportInto(const std::string& Folder, int& Reads)
{
    const int before = mounttable::Reads();
    const std::string answer = ExportAnswer(Folder);
    Reads = mounttable::Reads() - before;
    return answer;
}

// Writes the files of a keyboard's drive into Folder.
void WriteDrive(const std::string& Folder)
{
    fs::create_directories(Folder + "firmware");
    fs::create_directories(Folder + "layouts");
    std::ofstream(Folder + "firmware/version.txt") << "KBD Firmware: 1.0.1\n";
}

class HomeLayouts : public ::testing::Test
{
protected:
    TempDir tmp;
    std::unique_ptr<mounts::TLoopDevice> device;

    std::string media() const { return tmp.dir() + "media/"; }
    std::string keyboard() const { return media() + "QV NYXA RGB/"; }
    std::string home() const { return tmp.dir() + "home/"; }

    void SetUp() override
    {
        for (const std::string& folder : {media(), home(), tmp.dir() + "app", tmp.dir() + "empty"})
            fs::create_directories(folder);
        // xfs takes no smaller volume; the image takes no room it is not written.
        device = std::make_unique<mounts::TLoopDevice>(tmp.dir() + "image", 320 << 20);
    }

    // A keyboard's drive, a file system of its own, connected and found at start; empty or what
    // failed.
    std::string connectKeyboard() const
    {
        fs::create_directories(keyboard());
        if (::mount("tmpfs", keyboard().c_str(), "tmpfs", 0, nullptr) != 0)
            return "cannot mount the keyboard's drive\n";
        WriteDrive(keyboard());
        InitializeModule(tmp.dir() + "app/", {media()});
        return Config().VDriveRoot == keyboard() ? "" : "the keyboard's drive is not detected\n";
    }

    // Mounts the volume on the test's device, of Type, with Options, at At; empty or what failed.
    std::string mountDevice(const std::string& At, const std::string& Type,
                            const char* Options = nullptr) const
    {
        fs::create_directories(At);
        return ::mount(device->Path().c_str(), At.c_str(), Type.c_str(), 0, Options) == 0
                   ? ""
                   : "cannot mount the " + Type + " volume at " + At + "\n";
    }

    // A btrfs volume whose subvolume "home" is mounted alone at the home; its top-level mounted at
    // Top as well, unless Top is empty.
    std::string btrfsHome(const std::string& Top) const
    {
        const std::string whole = tmp.dir() + "whole/";
        if (const std::string error = device->Format(tmp.dir() + "empty", "btrfs"); !error.empty())
            return error;
        std::string failures = mountDevice(whole, "btrfs");
        if (!failures.empty())
            return failures;
        failures += mounts::CreateSubvolume(whole + "home");
        if (::umount2(whole.c_str(), 0) != 0)
            return failures + "cannot unmount the btrfs volume\n";
        if (!Top.empty())
            failures += mountDevice(Top, "btrfs");
        return failures + mountDevice(home(), "btrfs", "subvol=home");
    }
};

// A home on each file system users keep theirs on, with a keyboard of its own file system connected:
// the home's Documents and Desktop take the files, and no question reads the mount table; nor once
// the keyboard is unplugged, nor after a scan that found nothing. Where a sandbox refuses statx the
// files are written all the same. The keyboard's own folder is still refused, reading the table
// once.
TEST_F(HomeLayouts, EveryHomeTakesExportsWithoutAReadOfTheMountTable)
{
    if (!device->Error().empty())
        GTEST_SKIP() << "a loop device of its own is not permitted here: " << device->Error();
    struct Case
    {
        const char* name;
        // Mounts the home and gives what failed.
        std::function<std::string()> mountHome;
    };
    const Case cases[] = {
        {"ext4",
         [&] {
             const std::string error = device->Format(tmp.dir() + "empty", "ext4");
             return error.empty() ? mountDevice(home(), "ext4") : error;
         }},
        {"xfs",
         [&] {
             const std::string error = device->Format(tmp.dir() + "empty", "xfs");
             return error.empty() ? mountDevice(home(), "xfs") : error;
         }},
        {"a btrfs subvolume mounted alone, its top-level mounted nowhere", [&] { return btrfsHome(""); }},
        {"a btrfs subvolume, its top-level mounted as well", [&] { return btrfsHome(tmp.dir() + "top/"); }},
        {"tmpfs",
         [&] {
             return ::mount("tmpfs", home().c_str(), "tmpfs", 0, nullptr) == 0 ? ""
                                                                               : "cannot mount a tmpfs\n";
         }},
        {"a bind of a home folder",
         [&] {
             fs::create_directories(tmp.dir() + "real home");
             return ::mount((tmp.dir() + "real home").c_str(), home().c_str(), nullptr, MS_BIND, nullptr) == 0
                        ? ""
                        : "cannot bind the home\n";
         }},
    };
    // Without statx nothing tells, without calling into it, that the keyboard connected at its
    // scanned name is the one remembered: the table tells, read once.
    const std::pair<oldkernel::TKernel, int> kernels[] = {{oldkernel::ThisMachine, 0},
                                                          {oldkernel::NoStatx, 1}};
    for (const auto& [kernel, readsWhileConnected] : kernels)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + kernel.Name);
            const mounts::ChildReport report = mounts::InOwnMountNamespace([&]() -> std::string {
                if (const std::string error = c.mountHome(); !error.empty())
                    return error;
                for (const char* folder : {"Documents", "Desktop"})
                    fs::create_directories(home() + folder);
                const oldkernel::TKernelAs as(kernel);
                if (const std::string error = connectKeyboard(); !error.empty())
                    return error;
                std::string failures;
                int mostReads = readsWhileConnected;
                const auto expectWritten = [&](const char* when) {
                    for (const char* folder : {"Documents", "Desktop"}) {
                        int reads = 0;
                        const std::string answer = ExportInto(home() + folder, reads);
                        if (answer != "written" || reads > mostReads)
                            failures += std::string(when) + ", " + folder + ": " + answer + ", " +
                                        std::to_string(reads) + " reads of the mount table\n";
                        fs::remove(home() + folder + "/layout3.txt");
                    }
                };
                expectWritten("connected");
                int reads = 0;
                if (const std::string answer = ExportInto(keyboard() + "layouts", reads);
                    answer != "refused" || reads > 1)
                    failures += "the keyboard's layouts: " + answer + ", " + std::to_string(reads) +
                                " reads of the mount table\n";
                // Unplugged, its mount point gone with it, as the system does.
                if (::umount2(keyboard().c_str(), 0) != 0 || !fs::remove(keyboard()))
                    return failures + "cannot unplug the keyboard\n";
                mostReads = 0;
                expectWritten("unplugged");
                if (DetectVDrive())
                    return failures + "the scan found " + Config().VDriveRoot + "\n";
                expectWritten("after a scan that found nothing");
                return failures;
            });
            if (!report.permitted)
                GTEST_SKIP() << "a mount namespace of its own is not permitted here";
            EXPECT_EQ(report.failures, "");
        }
}

// A folder on FUSE, as a network folder often is, with a keyboard of its own file system connected:
// told apart with no read of the mount table, also where the FUSE daemon does not tell what its file
// system holds (statfs).
TEST_F(HomeLayouts, AFuseFolderIsToldApartWithoutAReadOfTheMountTable)
{
    for (const bool statfs : {true, false}) {
        SCOPED_TRACE(statfs ? "a daemon that answers statfs" : "a daemon that does not answer statfs");
        const mounts::ChildReport report = mounts::InOwnMountNamespace([&]() -> std::string {
            mounts::TFuseThatStops share(home(), statfs);
            if (!share.Error().empty())
                return "skip: " + share.Error();
            if (const std::string error = connectKeyboard(); !error.empty())
                return error;
            const TFileDescriptor folder(::open(home().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            const int before = mounttable::Reads();
            const TPlace place = TFileService::FolderOnVDrive(folder.get());
            const int reads = mounttable::Reads() - before;
            std::string failures;
            if (place != TPlace::Off || reads != 0)
                failures += std::string(PlaceName(place)) + ", " + std::to_string(reads) +
                            " reads of the mount table\n";
            return failures + (::umount2(keyboard().c_str(), 0) == 0 ? "" : "cannot unplug the keyboard\n");
        });
        ExpectReport(report);
        if (IsSkipped())
            return;
    }
}

// Keyboards' drives that are folders on the file system of the folder asked about, at the scanned
// names and remembered since: one export reads the mount table once, whether the folder lies beside
// them or is a bind of a folder beside them, and a bind of a drive's layouts is still refused.
TEST_F(HomeLayouts, OneQuestionReadsTheMountTableOnce)
{
    const std::string beside = media() + "beside/";
    const std::string bound = tmp.dir() + "bound/";
    const std::string boundLayouts = tmp.dir() + "bound layouts/";
    const mounts::ChildReport report = mounts::InOwnMountNamespace([&]() -> std::string {
        const mounts::TTmpfs volume(media());
        if (volume.Error())
            return "cannot mount a tmpfs\n";
        std::vector<std::string> drives{keyboard()};
        for (int i = 1; i <= 10; ++i)
            drives.push_back(media() + "QV NYXA RGB" + std::to_string(i) + "/");
        for (const std::string& drive : drives)
            WriteDrive(drive);
        for (const std::string& folder : {beside, bound, boundLayouts})
            fs::create_directories(folder);
        InitializeModule(tmp.dir() + "app/", {media()});
        for (const std::string& drive : drives)
            RememberVDrive(drive);
        if (Config().KnownDrives.size() != drives.size())
            return "the drives are not remembered\n";
        const mounts::TBind bindBeside(beside, bound);
        const mounts::TBind bindLayouts(drives.back() + "layouts", boundLayouts);
        if (bindBeside.Error() || bindLayouts.Error())
            return "cannot bind\n";
        std::string failures;
        for (const auto& [folder, expected] : {std::pair<std::string, std::string>{beside, "written"},
                                               {bound, "written"},
                                               {boundLayouts, "refused"}}) {
            int reads = 0;
            if (const std::string answer = ExportInto(folder, reads); answer != expected || reads != 1)
                failures +=
                    folder + ": " + answer + ", " + std::to_string(reads) + " reads of the mount table\n";
        }
        return failures;
    });
    if (!report.permitted)
        GTEST_SKIP() << "a mount namespace of its own is not permitted here";
    EXPECT_EQ(report.failures, "");
}

} // namespace
