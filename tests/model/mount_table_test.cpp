// The mount table is read to its end however long it is, and only the mounts asked for are kept.
#include "temp_dir.h"
#include "u_file_io.h"
#include "u_mount_table.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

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

} // namespace
