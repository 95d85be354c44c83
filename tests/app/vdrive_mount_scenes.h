#pragma once

#include "own_mount_namespace.h"
#include "u_const.h"
#include "u_file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Mount tables beyond a plain one, which a check of whether a folder is on the v-drive meets on
// real machines: set up around a v-drive in a temporary folder, in the calling thread's own mount
// namespace, and undone when the scene ends.
namespace vdrivescenes {

enum class TTable
{
    // 2,600 more mounts with long names, as on container hosts: past the size of any v-drive file.
    Crowded,
    // /proc covered, so that there is no table to read.
    Hidden,
    // No table either, and the v-drive a file system of its own, as the keyboard's drive is.
    HiddenOwnFileSystem,
};

// Mounts a tmpfs at Folder holding what Folder held, as a drive that is a file system of its own;
// null when it cannot be mounted.
inline std::unique_ptr<mounts::TTmpfs> OwnFileSystemAt(const std::string& Folder, const std::string& Scratch)
{
    namespace fs = std::filesystem;
    const std::string aside = Scratch + "aside";
    fs::copy(Folder, aside, fs::copy_options::recursive);
    auto mounted = std::make_unique<mounts::TTmpfs>(Folder);
    if (mounted->Error())
        return nullptr;
    fs::copy(aside, Folder, fs::copy_options::recursive);
    return mounted;
}

class TScene
{
public:
    // Drive is the v-drive's folder, Scratch an empty folder for the scene's own mounts.
    TScene(TTable Table, const std::string& Drive, const std::string& Scratch)
    {
        namespace fs = std::filesystem;
        fs::create_directories(Scratch);
        if (Table == TTable::HiddenOwnFileSystem) {
            m_drive = OwnFileSystemAt(Drive, Scratch);
            if (!m_drive) {
                m_error = "cannot mount a tmpfs at the drive";
                return;
            }
        }
        if (Table == TTable::Crowded) {
            const std::string crowd = Scratch + std::string(200, 'c');
            fs::create_directories(crowd);
            m_crowd = std::make_unique<mounts::TCrowd>(crowd, 2600, 250);
            if (m_crowd->Error()) {
                m_error = "cannot mount the crowd";
                return;
            }
            if (mounts::MountTableSize() <= MaxFileSize) {
                m_error = "the mount table is no larger than a v-drive file may be";
                return;
            }
        } else {
            m_proc = std::make_unique<mounts::TTmpfs>("/proc");
            if (m_proc->Error())
                m_error = "cannot cover /proc";
        }
    }

    // Empty when the scene is set, else what failed.
    const std::string& Error() const { return m_error; }

private:
    // Undone in the reverse order.
    std::unique_ptr<mounts::TTmpfs> m_drive;
    std::unique_ptr<mounts::TCrowd> m_crowd;
    std::unique_ptr<mounts::TTmpfs> m_proc;
    std::string m_error;
};

// Where the keyboard's drive is by the time a file is written, after the application detected it.
enum class TDriveNow
{
    // Detected as a plain folder, and still there.
    InPlace,
    // Detected as a plain folder, then gone, and a keyboard's drive, a file system of its own,
    // plugged in at the next name ("QV NYXA RGB1") before a rescan.
    Replugged,
    // Detected as a file system of its own, then mounted at a second place as well and gone from
    // its first.
    MountedElsewhere,
    // Detected as a plain folder, then moved, and a new folder made at its first path.
    MovedAndReplaced,
};

// A keyboard's drive detected at Mounts (the folder the search looks in) and then moved as Now
// says, in the calling thread's own mount namespace; undone when the object ends. WriteDrive(Name)
// writes a keyboard's files into the folder Name of Mounts; Scratch is an empty folder for the
// scene's own mounts.
class TMovedDrive
{
public:
    TMovedDrive(TDriveNow Now, const std::string& Mounts, const std::string& Scratch,
                const std::function<void(const std::string& Name)>& WriteDrive)
    {
        namespace fs = std::filesystem;
        const std::string label = VDriveLabel;
        const std::string first = Mounts + label + "/";
        fs::create_directories(Scratch);
        WriteDrive(label);
        if (Now == TDriveNow::MountedElsewhere) {
            m_first = OwnFileSystemAt(first, Scratch);
            if (!m_first) {
                m_error = "cannot mount a tmpfs at the drive";
                return;
            }
        }
        if (!DetectVDrive() || Config().VDriveRoot != first) {
            m_error = "the drive is not detected";
            return;
        }
        switch (Now) {
        case TDriveNow::InPlace:
            m_keyboard = first;
            break;
        case TDriveNow::Replugged: {
            m_keyboard = Mounts + label + "1/";
            fs::remove_all(first);
            fs::create_directories(m_keyboard);
            m_next = std::make_unique<mounts::TTmpfs>(m_keyboard);
            if (m_next->Error()) {
                m_error = "cannot mount a tmpfs at the next name";
                return;
            }
            WriteDrive(label + "1");
            break;
        }
        case TDriveNow::MovedAndReplaced: {
            m_keyboard = Scratch + "moved/";
            std::error_code error;
            fs::rename(first, m_keyboard, error);
            if (error || !fs::create_directory(first, error)) {
                m_error = "cannot move the drive";
                return;
            }
            break;
        }
        case TDriveNow::MountedElsewhere:
            m_keyboard = Scratch + "elsewhere/";
            fs::create_directories(m_keyboard);
            m_elsewhere = std::make_unique<mounts::TBind>(first, m_keyboard);
            // What lies under the first mount goes too: nothing is left at that path.
            std::error_code removed;
            if (m_elsewhere->Error() || ::umount2(first.c_str(), MNT_DETACH) != 0 ||
                fs::remove_all(first, removed) == 0 || removed) {
                m_error = "cannot move the drive";
                return;
            }
            break;
        }
    }

    // Empty when the drive is where the scene puts it, else what failed.
    const std::string& Error() const { return m_error; }
    // The folder that shows the keyboard's files now.
    const std::string& Keyboard() const { return m_keyboard; }

private:
    // Undone in the reverse order.
    std::unique_ptr<mounts::TTmpfs> m_first;
    std::unique_ptr<mounts::TTmpfs> m_next;
    std::unique_ptr<mounts::TBind> m_elsewhere;
    std::string m_keyboard;
    std::string m_error;
};

// Every entry below Folder by its path there, a file with its bytes.
inline std::map<std::string, std::string> FilesBelow(const std::string& Folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder)) {
        std::string& bytes = files[entry.path().lexically_relative(Folder).string()];
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return files;
}

// Writes through Write into Target, a mount of the v-drive's "layouts", in every scene: each time the
// box Write shows must be Refused, or Unknown where the table cannot be read and the drive is no file
// system of its own; nothing on the keyboard changes.
inline void ExpectRefusedInEveryScene(const std::string& Drive, const std::string& Scratch,
                                      const std::string& Target, const std::string& Refused,
                                      const std::string& Unknown,
                                      const std::function<std::vector<std::string>()>& Write)
{
    struct Case
    {
        const char* name;
        TTable table;
        const std::string& box;
    };
    const Case cases[] = {
        {"2,600 more mounts", TTable::Crowded, Refused},
        {"no mount table", TTable::Hidden, Unknown},
        {"no mount table, the v-drive a file system of its own", TTable::HiddenOwnFileSystem, Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TScene scene(c.table, Drive, Scratch);
        ASSERT_EQ(scene.Error(), "");
        const std::map<std::string, std::string> keyboard = FilesBelow(Drive);
        const mounts::TBind mounted(Drive + "layouts", Target);
        ASSERT_EQ(mounted.Error(), 0);
        EXPECT_EQ(Write(), std::vector<std::string>{c.box});
        EXPECT_EQ(FilesBelow(Drive), keyboard);
    }
}

// Writes through Write into a folder of the keyboard's drive wherever TMovedDrive puts it, or into
// UsersFolder beside a drive left in place: the box Write shows must be Refused for the drive and
// Written for UsersFolder, which then holds Files; nothing on the keyboard changes. Mounts, Scratch
// and WriteDrive are TMovedDrive's.
inline void ExpectRefusedWhereverTheDriveIsNow(
    const std::string& Mounts, const std::string& Scratch,
    const std::function<void(const std::string& Name)>& WriteDrive, const std::string& UsersFolder,
    const std::vector<std::string>& Files, const std::string& Written, const std::string& Refused,
    const std::function<std::vector<std::string>(const std::string& Target)>& Write)
{
    namespace fs = std::filesystem;
    struct Case
    {
        const char* name;
        TDriveNow now;
        bool intoKeyboard; // into the drive's layouts, else into UsersFolder
    };
    const Case cases[] = {
        {"a folder of the user's, the drive where it was", TDriveNow::InPlace, false},
        {"the keyboard plugged in again at the next name", TDriveNow::Replugged, true},
        {"the drive mounted elsewhere, its first path gone", TDriveNow::MountedElsewhere, true},
        {"the drive moved, a new folder at its first path", TDriveNow::MovedAndReplaced, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(UsersFolder);
        fs::create_directories(UsersFolder);
        const TMovedDrive drive(c.now, Mounts, Scratch, WriteDrive);
        ASSERT_EQ(drive.Error(), "");
        const std::map<std::string, std::string> keyboard = FilesBelow(drive.Keyboard());
        EXPECT_EQ(Write(c.intoKeyboard ? drive.Keyboard() + "layouts/" : UsersFolder),
                  std::vector<std::string>{c.intoKeyboard ? Refused : Written});
        EXPECT_EQ(FilesBelow(drive.Keyboard()), keyboard);
        std::vector<std::string> names;
        for (const auto& [name, bytes] : FilesBelow(UsersFolder))
            names.push_back(name);
        EXPECT_EQ(names, c.intoKeyboard ? std::vector<std::string>() : Files);
    }
}

} // namespace vdrivescenes
