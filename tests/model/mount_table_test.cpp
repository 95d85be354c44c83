// The mount table is read to its end however long it is, and only the mounts asked for are kept.
#include "old_kernel.h"
#include "own_mount_namespace.h"
#include "temp_dir.h"
#include "u_file_io.h"
#include "u_mount_table.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

std::string Line(const std::string& id, const std::string& root, const std::string& mountPoint)
{
    return id + " 21 0:42 " + root + " " + mountPoint + " rw,relatime shared:7 - tmpfs tmpfs rw\n";
}

using TFields = std::vector<std::tuple<std::uint64_t, std::string, std::string>>;

TFields FieldsOf(const std::vector<TMountEntry>& mounts)
{
    TFields fields;
    for (const TMountEntry& mount : mounts)
        fields.emplace_back(mount.Id, mount.Root, mount.MountPoint);
    return fields;
}

// Lines cut between two reads, lines that are no mount, a line longer than any mount's and paths
// with escaped blanks, tabs, line ends and backslashes, at the end of a field too, in a table past
// the size of any v-drive file, its last line without a line end.
TEST(MountTable, FindsTheMountsAskedForAnywhereInATableOfAnySize)
{
    const std::vector<std::uint64_t> asked = {7, 8, 9, 10, 11, 12, 13};
    std::string table;
    // Fills with mounts not asked for up to a few bytes before offset.
    const auto fillTo = [&table](std::size_t offset) {
        while (table.size() + 200 < offset)
            table += Line("1", "/", "/filler/" + std::string(100, 'f'));
        table += std::string(offset - 8 - table.size(), 'x') + "\n";
    };
    // Offsets where reads of every power of two up to 64 KiB end, and one past a v-drive file's cap.
    fillTo(65536);
    table += Line("7", "/a\\040b\\011c\\012d\\134e\\134040f", "/mnt/x");
    for (const char* noMount :
         {"8", "8 21 0:42 /bad /bad", "+8 21 0:42 /bad /bad x", "x8 21 0:42 /bad /bad x",
          "8  21 0:42 /bad /bad x", "18446744073709551624 21 0:42 /bad /bad x", "8 x 0:42 /bad /bad x",
          "8 21 042 /bad /bad x", "8 21 0: /bad /bad x", "8 21 0:42 /bad bad x", ""})
        table += std::string(noMount) + "\n";
    fillTo(131072);
    table += Line("8", "/", "/mnt/with\\040blank");
    table += Line("9", "/", "/mnt/" + std::string(300 * 1024, 'l'));
    table += Line("10", "/sub", "/mnt/after\\134a\\040long\\040line");
    // An escape that ends a field, and one cut short there.
    table += Line("12", "/ends\\040", "/mnt/ends\\134");
    table += Line("13", "/cut\\04", "/mnt/cut\\0");
    fillTo(MaxFileSize + 65536);
    table += Line("11", "/", "/last");
    table.pop_back();

    TempDir tmp;
    const std::string path = tmp.write("mountinfo", table).string();
    const TFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::vector<TMountEntry> found;
    EXPECT_EQ(FindMountsIn(file.get(), asked, found), 0);
    EXPECT_EQ(FieldsOf(found), (TFields{{7, "/a b\tc\nd\\e\\040f", "/mnt/x"},
                                        {8, "/", "/mnt/with blank"},
                                        {10, "/sub", "/mnt/after\\a long line"},
                                        {12, "/ends ", "/mnt/ends\\"},
                                        {13, "/cut\\04", "/mnt/cut\\0"},
                                        {11, "/", "/last"}}));

    // Only a regular file is read: a FIFO would hold the window.
    const std::string fifo = (tmp.path() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const TFileDescriptor pipe(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    found.clear();
    EXPECT_EQ(FindMountsIn(pipe.get(), asked, found), feNotRegularFile);
    EXPECT_TRUE(found.empty());
}

// The mount id of an open file or folder is the one the mount table gives its mount, whether statx
// tells it or, where statx gives none (before Linux 5.8, or refused by a sandbox), /proc does; where
// neither can, none is made up.
TEST(MountTable, TheMountIdOfAnOpenEntryIsTheTablesWhoeverTellsIt)
{
    TempDir tmp;
    const std::string mounted = tmp.dir() + "mounted";
    std::filesystem::create_directories(mounted);
    const mounts::ChildReport report = mounts::InOwnMountNamespace([&]() -> std::string {
        const mounts::TTmpfs tmpfs(mounted);
        if (tmpfs.Error())
            return "cannot mount a tmpfs\n";
        std::ofstream(mounted + "/file") << "x";
        const std::pair<const char*, TFileDescriptor> entries[] = {
            {"the mount's top, open as a path only",
             TFileDescriptor(::open(mounted.c_str(), O_PATH | O_CLOEXEC))},
            {"a file on it", TFileDescriptor(::open((mounted + "/file").c_str(), O_RDONLY | O_CLOEXEC))},
            {"the folder it is mounted in", TFileDescriptor(::open(tmp.dir().c_str(), O_RDONLY | O_CLOEXEC))},
        };
        std::uint64_t ids[3] = {};
        for (int i = 0; i < 3; ++i)
            if (entries[i].second.get() < 0 || MountIdOf(entries[i].second.get(), ids[i]) != 0)
                return std::string("no mount id of ") + entries[i].first + "\n";
        std::vector<TMountEntry> table;
        if (FindMounts({ids[0], ids[2]}, table) != 0 || table.size() != 2)
            return "the mount table does not list them\n";
        // The tmpfs, mounted last, comes last.
        std::string failures;
        if (ids[1] != ids[0] || table[1].Id != ids[0] || table[1].MountPoint != mounted ||
            table[0].Id != ids[2])
            failures += "the ids are not the table's\n";
        const auto idsNow = [&](const oldkernel::TKernel& kernel) {
            const oldkernel::TKernelAs as(kernel);
            std::string text;
            for (const auto& [name, fd] : entries) {
                std::uint64_t id = 0;
                text += MountIdOf(fd.get(), id) == 0 ? std::to_string(id) + " " : "none ";
            }
            return text;
        };
        const std::string told =
            std::to_string(ids[0]) + " " + std::to_string(ids[1]) + " " + std::to_string(ids[2]) + " ";
        for (const oldkernel::TKernel& kernel :
             {oldkernel::Linux5_4, oldkernel::TKernel{"statx refused by a filter", 0, EPERM, false},
              oldkernel::NoStatx}) {
            if (const std::string now = idsNow(kernel); now != told)
                failures += std::string(kernel.Name) + ": " + now + "\n";
        }
        const mounts::TTmpfs proc("/proc");
        if (proc.Error())
            return failures + "cannot cover /proc\n";
        if (const std::string now = idsNow(oldkernel::ThisMachine); now != told)
            failures += "statx alone: " + now + "\n";
        if (const std::string now = idsNow(oldkernel::Linux5_4); now != "none none none ")
            failures += "neither statx nor /proc: " + now + "\n";
        return failures;
    });
    if (!report.permitted)
        GTEST_SKIP() << "a mount namespace of its own is not permitted here";
    EXPECT_EQ(report.failures, "");
}

} // namespace
