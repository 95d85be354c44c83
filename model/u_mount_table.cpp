#include "u_mount_table.h"

#include "u_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <functional>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// The calling thread's own: a thread may have a mount namespace other than the process's first.
constexpr const char* MountTable = "/proc/thread-self/mountinfo";

// What the kernel tells of each open file of the process, a file named by its descriptor.
constexpr const char* FdInfoFolder = "/proc/self/fdinfo/";

// Far beyond any line the kernel writes (two escaped paths of PATH_MAX and the options): a longer
// one is no mount, and is not held in memory.
constexpr std::size_t MaxLineSize = 256 * 1024;

// A field of a mountinfo file, whose blanks, tabs, line ends and backslashes come as three
// octal digits after a backslash.
std::string UnescapeMountField(std::string_view field)
{
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2]) &&
            octal(field[i + 3])) {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

// A decimal number and nothing else.
bool ParseNumber(std::string_view text, std::uint64_t& value)
{
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// One line of a mountinfo file: id, parent id, device as major:minor, root, mount point, then what
// is not needed here. Kept when Wanted takes its id; only then are its paths unescaped.
void KeepIfWanted(std::string_view line, const std::function<bool(std::uint64_t)>& Wanted,
                  std::vector<TMountEntry>& mounts)
{
    std::string_view fields[5];
    for (std::string_view& field : fields) {
        const size_t blank = line.find(' ');
        if (blank == std::string_view::npos)
            return;
        field = line.substr(0, blank);
        line.remove_prefix(blank + 1);
    }
    std::uint64_t id = 0;
    std::uint64_t parent = 0;
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    const size_t colon = fields[2].find(':');
    if (!ParseNumber(fields[0], id) || !Wanted(id) || !ParseNumber(fields[1], parent) ||
        colon == std::string_view::npos || !ParseNumber(fields[2].substr(0, colon), major) ||
        !ParseNumber(fields[2].substr(colon + 1), minor) || major > UINT32_MAX || minor > UINT32_MAX ||
        fields[3].empty() || !fields[4].starts_with('/'))
        return;
    mounts.push_back({id, parent, makedev(static_cast<unsigned>(major), static_cast<unsigned>(minor)),
                      UnescapeMountField(fields[3]), UnescapeMountField(fields[4])});
}

// The mount id of the file open at fd as /proc tells it, since Linux 3.15: the "mnt_id:" line of
// its fdinfo, the number after the tab. Read as any file from outside is, though the kernel writes it.
int MountIdFromFdInfo(int fd, std::uint64_t& id)
{
    const TFileDescriptor info(
        ::open((FdInfoFolder + std::to_string(fd)).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (info.get() < 0)
        return errno;
    std::string text;
    if (const int error = ReadOpenFile(info.get(), text))
        return error;
    constexpr std::string_view Key = "mnt_id:";
    for (std::string_view rest = text; !rest.empty();) {
        const size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (!line.starts_with(Key))
            continue;
        line.remove_prefix(Key.size());
        while (line.starts_with('\t') || line.starts_with(' '))
            line.remove_prefix(1);
        return ParseNumber(line, id) ? 0 : EINVAL;
    }
    return ENOTSUP;
}

// The mounts at the mount point path, a path without links: more than one where mounts were stacked
// there.
std::vector<const TMountEntry*> MountsAt(const std::vector<TMountEntry>& mounts, const std::string& path)
{
    std::vector<const TMountEntry*> found;
    for (const TMountEntry& mount : mounts)
        if (mount.MountPoint == path)
            found.push_back(&mount);
    return found;
}

// The mounts at the deepest mount point above path, a path without links: those its entry lies on.
std::vector<const TMountEntry*> MountsAbove(const std::vector<TMountEntry>& mounts, const std::string& path)
{
    std::size_t deepest = 0;
    std::vector<const TMountEntry*> found;
    for (const TMountEntry& mount : mounts) {
        const std::string& point = mount.MountPoint;
        const bool above = point == "/" || (path.starts_with(point) && path.size() > point.size() &&
                                            path[point.size()] == '/');
        if (!above || point.size() < deepest)
            continue;
        if (point.size() > deepest)
            found.clear();
        deepest = point.size();
        found.push_back(&mount);
    }
    return found;
}

// Reads the mount table open at Table to its end, keeping the mounts whose ids Wanted takes.
int ReadTableIn(int Table, const std::function<bool(std::uint64_t)>& Wanted, std::vector<TMountEntry>& Mounts)
{
    struct stat entry
    {};
    if (::fstat(Table, &entry) != 0)
        return errno;
    if (!S_ISREG(entry.st_mode))
        return feNotRegularFile;
    // No cap on the whole: the table is the kernel's, as long as the mounts are many, and one cut
    // short may lack the very mount asked for. Only the line being read is held.
    std::string line;
    bool overlong = false;
    const auto take = [&](std::string_view piece) {
        if (overlong || line.size() + piece.size() > MaxLineSize) {
            overlong = true;
            line.clear();
        } else {
            line.append(piece);
        }
    };
    const auto endLine = [&] {
        if (!overlong)
            KeepIfWanted(line, Wanted, Mounts);
        line.clear();
        overlong = false;
    };
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(Table, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (count == 0) {
            endLine();
            return 0;
        }
        std::string_view rest(buffer, static_cast<size_t>(count));
        for (size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
            take(rest.substr(0, end));
            endLine();
        }
        take(rest);
    }
}

} // namespace

int FindMountsIn(int Table, const std::vector<std::uint64_t>& Ids, std::vector<TMountEntry>& Mounts)
{
    return ReadTableIn(
        Table, [&Ids](std::uint64_t id) { return std::find(Ids.begin(), Ids.end(), id) != Ids.end(); },
        Mounts);
}

int FindMounts(const std::vector<std::uint64_t>& Ids, std::vector<TMountEntry>& Mounts)
{
    const TFileDescriptor table(::open(MountTable, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (table.get() < 0)
        return errno;
    return FindMountsIn(table.get(), Ids, Mounts);
}

int ReadMounts(std::vector<TMountEntry>& Mounts)
{
    const TFileDescriptor table(::open(MountTable, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (table.get() < 0)
        return errno;
    return ReadTableIn(
        table.get(), [](std::uint64_t) { return true; }, Mounts);
}

TMountsOnTheWay::TMountsOnTheWay(int Folder)
{
    std::uint64_t id = 0;
    if (ReadMounts(FMounts) != 0 || MountIdOf(Folder, id) != 0)
        return;
    // A table whose parents loop does not hold the walk.
    for (std::size_t step = 0; step < FMounts.size(); ++step) {
        const auto mount = std::find_if(FMounts.begin(), FMounts.end(),
                                        [id](const TMountEntry& entry) { return entry.Id == id; });
        if (mount == FMounts.end())
            break;
        FDevices.push_back(mount->Device);
        if (mount->ParentId == id)
            break;
        id = mount->ParentId;
    }
}

bool TMountsOnTheWay::MayHold(const std::string& Path) const
{
    if (FDevices.empty())
        return true;
    // The table names mount points by their paths without links.
    const fs::path given = fs::path(Path).lexically_normal();
    const fs::path named = given.has_filename() ? given : given.parent_path();
    std::error_code error;
    const fs::path parent = fs::canonical(named.parent_path(), error);
    if (error)
        return error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory;
    const std::string path = (parent / named.filename()).string();
    std::vector<const TMountEntry*> shown = MountsAt(FMounts, path);
    if (shown.empty()) {
        // Nothing is mounted there: the entry is one of the folder above, and is looked at there.
        struct stat entry
        {};
        if (::lstat(path.c_str(), &entry) != 0)
            return errno != ENOENT && errno != ENOTDIR;
        if (S_ISLNK(entry.st_mode))
            return true;
        shown = MountsAbove(FMounts, path);
    }
    return std::any_of(shown.begin(), shown.end(), [this](const TMountEntry* mount) {
        return std::find(FDevices.begin(), FDevices.end(), mount->Device) != FDevices.end();
    });
}

int MountIdOf(int Fd, std::uint64_t& Id)
{
    struct statx info
    {};
    if (::statx(Fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &info) == 0 && (info.stx_mask & STATX_MNT_ID)) {
        Id = info.stx_mnt_id;
        return 0;
    }
    // Before Linux 5.8 statx has no mount id, and a sandbox may refuse statx: /proc tells the same.
    return MountIdFromFdInfo(Fd, Id);
}
