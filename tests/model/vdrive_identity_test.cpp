// The drive detected is known by its device number only while the drive is on that device: a volume
// handed the number after the drive went takes an export like any folder, while the drive itself,
// mounted elsewhere, is still refused. Both volumes are file systems on one loop device, formatted in
// turn, as a stick plugged in after the keyboard is handed the keyboard's device.
#include "loop_device.h"
#include "own_mount_namespace.h"
#include "temp_dir.h"
#include "u_const.h"
#include "u_file_service.h"

#include <sys/mount.h>

#include <gtest/gtest.h>

#include <filesystem>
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

    // Formats the device with what the folder Files (relative to the temporary folder) holds and
    // mounts it at At; empty or what failed.
    std::string plugIn(const std::string& Files, const std::string& At) const
    {
        fs::create_directories(At);
        if (const std::string error = device->Format(tmp.dir() + Files); !error.empty())
            return error + "\n";
        return ::mount(device->Path().c_str(), At.c_str(), "ext4", 0, nullptr) == 0 ? "" : "cannot mount\n";
    }

    // Ends the mount at At at once, as an unplugged volume's ends.
    static std::string unplug(const std::string& At)
    {
        return ::umount2(At.c_str(), 0) == 0 ? "" : "cannot unmount " + At + "\n";
    }

    // Exports layout3.txt into Folder as the export window does: "written" when it lands there.
    static std::string exportInto(const std::string& Folder)
    {
        TFileService service;
        std::vector<TExportFile> files{{"layout3.txt", {"[c]>[d]"}, ""}};
        std::string error;
        switch (service.ExportFiles(
            Folder, files, [](const std::vector<std::string>&) { return true; }, error)) {
        case TExportResult::erWritten:
            return files.front().Error.empty() && fs::exists(Folder + "/layout3.txt") ? "written"
                                                                                      : files.front().Error;
        case TExportResult::erOnVDrive:
            return "refused";
        case TExportResult::erCannotTell:
            return "cannot tell";
        default:
            return "failed: " + error;
        }
    }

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
        if (Config().VDriveRoot != keyboard || !Config().VDriveIdentity.MountTop)
            return "the keyboard's drive is not detected as a file system of its own\n";
        // Mounted elsewhere, and gone from where it was detected.
        if (::mount(keyboard.c_str(), elsewhere.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount((elsewhere + "layouts").c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "cannot mount the keyboard's drive elsewhere\n";
        std::string failures = unplug(keyboard);
        failures +=
            ExpectExports({{"the keyboard's drive mounted elsewhere", elsewhere + "layouts", "refused"},
                           {"a folder of the keyboard's drive mounted elsewhere", bound, "refused"}},
                          exportInto);
        {
            // Nothing then reaches the top of the file system that folder is on.
            const mounts::TTmpfs hidden("/proc");
            if (hidden.Error())
                return failures + "cannot cover /proc\n";
            failures += ExpectExports({{"a folder of the keyboard's drive mounted elsewhere, no mount table",
                                        bound, "cannot tell"}},
                                      exportInto);
        }
        failures += unplug(bound);
        failures += unplug(elsewhere);
        if (const std::string error = plugIn("stick/", stick); !error.empty())
            return failures + error;
        {
            const mounts::TBind docs(stick + "docs", bound);
            if (docs.Error())
                return failures + "cannot bind the stick's folder\n";
            failures += ExpectExports({{"the stick's top", stick, "written"},
                                       {"a folder of the stick", stick + "docs", "written"},
                                       {"a folder of the stick mounted elsewhere", bound, "written"}},
                                      exportInto);
        }
        fs::remove(stick + "docs/layout3.txt");
        const mounts::TTmpfs hidden("/proc");
        if (hidden.Error())
            return failures + "cannot cover /proc\n";
        return failures +
               ExpectExports({{"a folder of the stick, no mount table", stick + "docs", "written"}},
                             exportInto);
    });
}

// The drive detected is a folder on a volume that is unplugged. Once a scan or a connection check
// found it gone, its identity no longer names anything: a stick handed the volume's device, whose
// folder even has the drive's inode, takes the export.
TEST_F(DriveIdentity, ADriveFoundGoneIsKnownByItsIdentityNoMore)
{
    writeDrive("volume/QV NYXA RGB/");
    struct Case
    {
        const char* name;
        // Gives what went wrong.
        std::function<std::string()> notice;
    };
    const Case cases[] = {
        {"a scan",
         [] { return DetectVDrive() ? "the scan found " + Config().VDriveRoot + "\n" : std::string(); }},
        {"a connection check",
         [] {
             NoteVDriveConnection(false);
             return "";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inOwnNamespace([&]() -> std::string {
            if (const std::string error = plugIn("volume/", media()); !error.empty())
                return error;
            InitializeModule(app(), {media()});
            if (Config().VDriveRoot != media() + "QV NYXA RGB/")
                return "the keyboard's drive is not detected\n";
            std::string failures = unplug(media());
            failures += c.notice();
            if (const std::string error = plugIn("stick/", tmp.dir() + "stick/"); !error.empty())
                return failures + error;
            failures +=
                ExpectExports({{"a folder of the stick", tmp.dir() + "stick/docs", "written"}}, exportInto);
            return failures + unplug(tmp.dir() + "stick/");
        });
    }
}

} // namespace
