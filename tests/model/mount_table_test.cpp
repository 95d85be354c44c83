// The mount table is read to its end however long it is, and only the mounts asked for are kept.
#include "old_kernel.h"
#include "own_mount_namespace.h"
#include "temp_dir.h"
#include "u_file_io.h"
#include "u_mount_table.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

std::string Line(const std::string& id, const std::string& root, const std::string& mountPoint,
                 const std::string& device = "0:42")
{
    return id + " 21 " + device + " " + root + " " + mountPoint + " rw,relatime shared:7 - tmpfs tmpfs rw\n";
}

using TFields = std::vector<std::tuple<std::uint64_t, dev_t, std::string, std::string>>;

TFields FieldsOf(const std::vector<TMountEntry>& mounts)
{
    TFields fields;
    for (const TMountEntry& mount : mounts)
        fields.emplace_back(mount.Id, mount.Device, mount.Root, mount.MountPoint);
    return fields;
}

// Lines cut between two reads, lines that are no mount, a line longer than any mount's and paths
// with escaped blanks, tabs, line ends and backslashes, at the end of a field too, in a table past
// the size of any v-drive file, its last line without a line end; a device by its major and minor.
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
    table += Line("8", "/", "/mnt/with\\040blank", "8:17");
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
    const dev_t tmpfs = makedev(0, 42);
    EXPECT_EQ(FieldsOf(found), (TFields{{7, tmpfs, "/a b\tc\nd\\e\\040f", "/mnt/x"},
                                        {8, makedev(8, 17), "/", "/mnt/with blank"},
                                        {10, tmpfs, "/sub", "/mnt/after\\a long line"},
                                        {12, tmpfs, "/ends ", "/mnt/ends\\"},
                                        {13, tmpfs, "/cut\\04", "/mnt/cut\\0"},
                                        {11, tmpfs, "/", "/last"}}));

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
        const TFileDescriptor mountinfo(::open("/proc/thread-self/mountinfo", O_RDONLY | O_CLOEXEC));
        if (FindMountsIn(mountinfo.get(), {ids[0], ids[2]}, table) != 0 || table.size() != 2)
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

// Where /proc tells the mount id, a thread with a file table of its own is told of its own entry,
// not of the one its descriptor's number names in the process's first table.
TEST(MountTable, AThreadWithAFileTableOfItsOwnIsToldOfItsOwnEntry)
{
    TempDir tmp;
    const std::string file = tmp.write("file", "x").string();
    const TFileDescriptor inFirstTable(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    // A file on another mount, whose number the thread gives to its own entry.
    const TFileDescriptor onProc(::open("/proc/self/stat", O_RDONLY | O_CLOEXEC));
    std::uint64_t fileMount = 0;
    std::uint64_t procMount = 0;
    ASSERT_EQ(MountIdOf(inFirstTable.get(), fileMount), 0);
    ASSERT_EQ(MountIdOf(onProc.get(), procMount), 0);
    ASSERT_NE(fileMount, procMount);
    std::string failure;
    std::thread([&] {
        if (::unshare(CLONE_FILES) != 0) {
            failure = "no file table of its own";
            return;
        }
        const TFileDescriptor own(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
        if (::dup3(own.get(), onProc.get(), O_CLOEXEC) < 0) {
            failure = "no descriptor of that number";
            return;
        }
        const oldkernel::TKernelAs as(oldkernel::Linux5_4);
        std::uint64_t id = 0;
        if (MountIdOf(onProc.get(), id) != 0 || id != fileMount)
            failure = "told " + std::to_string(id) + ", not " + std::to_string(fileMount);
    }).join();
    EXPECT_EQ(failure, "");
}

// What shows at a place is the mount made there last or over a folder above it: a mount covered
// since, by one stacked on it or by one over a folder above, shows nowhere, so a folder on it is not
// held by what shows there now, and what shows there may hold a folder on it however the covered
// mount's file system is placed. Places in folders apart are told as well as places side by side, and
// the folder's own mount is still known after them.
TEST(MountTable, AFolderMayBeHeldOnlyByWhatShowsAtAPlace)
{
    struct Case
    {
        const char* name;
        // tmpfs mounts below a tmpfs of the test's own, in order, before the folder is opened and after.
        std::vector<std::string> before;
        std::string folder;
        std::vector<std::string> after;
        // Asked in order of one object.
        std::vector<std::pair<std::string, bool>> places;
    };
    const Case cases[] = {
        {"a mount covered by one over a folder above, the folder on that one",
         {"x/y", "x", "w/v"},
         "x",
         {},
         {{"x/y", true}, {"w/v", false}, {"x/missing", false}}},
        {"a mount stacked on the folder's", {"x"}, "x", {"x"}, {{"x", false}}},
        {"a mount where the folder's was, covered by one over a folder above",
         {"x/y"},
         "x/y",
         {"x", "x/y"},
         {{"x/y", false}, {"x", false}}},
        {"the folder's own mount and a folder beside it", {"x"}, "x/inner", {}, {{"x", true}, {"z", true}}},
        {"the folder's mount in a folder that holds no place",
         {"d/x"},
         "d/x",
         {},
         {{"p/q", true}, {"w/v", true}}},
    };
    TempDir tmp;
    const std::string base = tmp.dir() + "base/";
    std::filesystem::create_directories(base);
    const mounts::ChildReport report = mounts::InOwnMountNamespace([&]() -> std::string {
        std::string failures;
        for (const Case& c : cases) {
            // Every case on a file system of its own, undone with everything mounted on it.
            const mounts::TTmpfs own(base);
            std::vector<std::unique_ptr<mounts::TTmpfs>> held;
            const auto mountAll = [&](const std::vector<std::string>& places) {
                for (const std::string& place : places) {
                    std::filesystem::create_directories(base + place);
                    held.push_back(std::make_unique<mounts::TTmpfs>(base + place));
                }
            };
            mountAll(c.before);
            std::filesystem::create_directories(base + c.folder);
            const TFileDescriptor folder(::open((base + c.folder).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            mountAll(c.after);
            for (const auto& [place, holds] : c.places)
                if (!place.ends_with("missing"))
                    std::filesystem::create_directories(base + place);
            if (own.Error() ||
                std::any_of(held.begin(), held.end(), [](const auto& m) { return m->Error(); }))
                return "cannot mount a tmpfs\n";
            const TMountsOnTheWay way(folder.get());
            for (const auto& [place, holds] : c.places)
                if (way.MayHold(base + place) != holds)
                    failures += std::string(c.name) + ": " + place + (holds ? " may not" : " may") +
                                " hold the folder\n";
            // A question about a place further off read the table again, and kept the folder's mount.
            std::uint64_t id = 0;
            if (const TMountEntry* mount = way.FolderMount();
                !mount || MountIdOf(folder.get(), id) != 0 || mount->Id != id)
                failures += std::string(c.name) + ": the folder's mount is lost after the questions\n";
        }
        return failures;
    });
    if (!report.permitted)
        GTEST_SKIP() << "a mount namespace of its own is not permitted here";
    EXPECT_EQ(report.failures, "");
}

} // namespace

// A mount stacked on the process's root, as a container's may be, shows nowhere to the process: its
// paths begin on the root beneath, so what shows at a place is found from that root, and a mount
// made at a folder since shows there though the stacked mount has none at that folder.
TEST(MountTable, AMountStackedOnTheRootShowsNowhere)
{
    TempDir tmp;
    const std::string stacked = tmp.dir() + "stacked";
    const std::string base = tmp.dir() + "base/";
    std::filesystem::create_directories(stacked);
    for (const char* folder : {"x", "inner", "z"})
        std::filesystem::create_directories(base + folder);
    const mounts::ChildReport report = mounts::InOwnMountNamespace([&]() -> std::string {
        if (::mount(stacked.c_str(), "/", nullptr, MS_BIND, nullptr) != 0)
            return "cannot stack a mount on the root\n";
        const mounts::TTmpfs own(base);
        if (own.Error())
            return "cannot mount a tmpfs\n";
        for (const char* folder : {"x", "inner", "z"})
            std::filesystem::create_directories(base + folder);
        const mounts::TTmpfs other(base + "x");
        if (other.Error())
            return "cannot mount a tmpfs\n";
        const TFileDescriptor folder(::open((base + "inner").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        const TMountsOnTheWay way(folder.get());
        std::string failures;
        if (way.MayHold(base + "x"))
            failures += "a tmpfs of its own may hold the folder\n";
        if (!way.MayHold(base + "z"))
            failures += "a folder beside it may not hold the folder\n";
        return failures;
    });
    if (!report.permitted)
        GTEST_SKIP() << "a mount namespace of its own is not permitted here";
    EXPECT_EQ(report.failures, "");
}
