#pragma once

#include "own_mount_namespace.h"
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

class TScene
{
public:
    // Drive is the v-drive's folder, Scratch an empty folder for the scene's own mounts.
    TScene(TTable Table, const std::string& Drive, const std::string& Scratch)
    {
        namespace fs = std::filesystem;
        fs::create_directories(Scratch);
        if (Table == TTable::HiddenOwnFileSystem) {
            const std::string aside = Scratch + "aside";
            fs::copy(Drive, aside, fs::copy_options::recursive);
            m_drive = std::make_unique<mounts::TTmpfs>(Drive);
            if (m_drive->Error()) {
                m_error = "cannot mount a tmpfs at the drive";
                return;
            }
            fs::copy(aside, Drive, fs::copy_options::recursive);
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

} // namespace vdrivescenes
