#include "u_mount_table.h"

#include "u_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string_view>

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
// is not needed here. Kept when its id is asked for; only then are its paths unescaped.
void KeepIfAsked(std::string_view line, const std::vector<std::uint64_t>& ids,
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
    std::uint64_t number = 0;
    const size_t colon = fields[2].find(':');
    if (!ParseNumber(fields[0], id) || std::find(ids.begin(), ids.end(), id) == ids.end() ||
        !ParseNumber(fields[1], number) || colon == std::string_view::npos ||
        !ParseNumber(fields[2].substr(0, colon), number) ||
        !ParseNumber(fields[2].substr(colon + 1), number) || fields[3].empty() || !fields[4].starts_with('/'))
        return;
    mounts.push_back({id, UnescapeMountField(fields[3]), UnescapeMountField(fields[4])});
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

} // namespace

int FindMountsIn(int Table, const std::vector<std::uint64_t>& Ids, std::vector<TMountEntry>& Mounts)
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
            KeepIfAsked(line, Ids, Mounts);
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

int FindMounts(const std::vector<std::uint64_t>& Ids, std::vector<TMountEntry>& Mounts)
{
    const TFileDescriptor table(::open(MountTable, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (table.get() < 0)
        return errno;
    return FindMountsIn(table.get(), Ids, Mounts);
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
