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
#include <utility>

namespace fs = std::filesystem;

namespace {

// The calling thread's own: a thread may have a mount namespace other than the process's first.
constexpr const char* MountTable = "/proc/thread-self/mountinfo";

// What the kernel tells of each open file, a file named by its descriptor: the calling thread's own,
// since a thread may have a file table other than the process's first.
constexpr const char* FdInfoFolder = "/proc/thread-self/fdinfo/";

// The path of each open file, a link named by its descriptor, the calling thread's own as above.
constexpr const char* FdFolder = "/proc/thread-self/fd/";

// Far beyond any line the kernel writes (two escaped paths of PATH_MAX and the options): a longer
// one is no mount, and is not held in memory.
constexpr std::size_t MaxLineSize = 256 * 1024;

// The characters that a mountinfo file's fields write as a backslash and three octal digits.
constexpr std::string_view EscapedInFields = " \t\n\\";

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

// A path as a mountinfo file writes it: compared with the fields as they come, it spares unescaping
// every line of a long table.
std::string EscapeMountField(std::string_view text)
{
    std::string field;
    for (const char c : text) {
        if (EscapedInFields.find(c) == std::string_view::npos) {
            field += c;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        field += '\\';
        field += static_cast<char>('0' + byte / 64);
        field += static_cast<char>('0' + byte / 8 % 8);
        field += static_cast<char>('0' + byte % 8);
    }
    return field;
}

// A decimal number and nothing else.
bool ParseNumber(std::string_view text, std::uint64_t& value)
{
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// A line of a mountinfo file as it comes, its paths still escaped.
struct TMountLine
{
    std::uint64_t Id = 0;
    std::uint64_t ParentId = 0;
    std::uint64_t Device = 0;
    std::string_view Root;
    std::string_view MountPoint;
    // What follows the mount point: the options, then after " - " the file system's type.
    std::string_view Rest;
};

// The type of the file system a line names.
std::string_view FileSystemType(std::string_view rest)
{
    const size_t dash = rest.find(" - ");
    if (dash == std::string_view::npos)
        return {};
    rest.remove_prefix(dash + 3);
    return rest.substr(0, rest.find(' '));
}

// Which mounts a read of the table keeps.
using TWanted = std::function<bool(const TMountLine& Line)>;

// One line of a mountinfo file: id, parent id, device as major:minor, root, mount point, then what
// is not needed here. Kept when Wanted takes it; only then are its paths unescaped.
void KeepIfWanted(std::string_view line, const TWanted& Wanted, std::vector<TMountEntry>& mounts)
{
    std::string_view fields[5];
    for (std::string_view& field : fields) {
        const size_t blank = line.find(' ');
        if (blank == std::string_view::npos)
            return;
        field = line.substr(0, blank);
        line.remove_prefix(blank + 1);
    }
    TMountLine mount;
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    const size_t colon = fields[2].find(':');
    if (!ParseNumber(fields[0], mount.Id) || !fields[4].starts_with('/') ||
        !ParseNumber(fields[1], mount.ParentId) || colon == std::string_view::npos ||
        !ParseNumber(fields[2].substr(0, colon), major) || !ParseNumber(fields[2].substr(colon + 1), minor) ||
        major > UINT32_MAX || minor > UINT32_MAX || fields[3].empty())
        return;
    mount.Device = makedev(static_cast<unsigned>(major), static_cast<unsigned>(minor));
    mount.Root = fields[3];
    mount.MountPoint = fields[4];
    mount.Rest = line;
    if (Wanted(mount))
        mounts.push_back({mount.Id, mount.ParentId, mount.Device, UnescapeMountField(mount.Root),
                          UnescapeMountField(mount.MountPoint)});
}

// The mount id of the file open at fd as /proc tells it, since Linux 3.15: the "mnt_id:" line of
// its fdinfo, the number after the tab. Read as any file from outside is, though the kernel writes it.
} // namespace

int MountIdFromProc(int fd, std::uint64_t& id)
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

namespace {

// Whether the mount point point is path or a folder above it; both as the table writes them, or
// both not.
bool AtOrAbove(std::string_view point, std::string_view path)
{
    return point == "/" ||
           (path.starts_with(point) && (path.size() == point.size() || path[point.size()] == '/'));
}

// The entry a path names, a trailing "/" dropped.
fs::path NamedEntry(const std::string& path)
{
    const fs::path given = fs::path(path).lexically_normal();
    return given.has_filename() ? given : given.parent_path();
}

// The folder that holds the entry at path, a path from the root; empty for the root.
std::string_view FolderOf(std::string_view path)
{
    const size_t slash = path.rfind('/');
    if (path == "/" || slash == std::string_view::npos)
        return {};
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// Reads the mount table open at Table to its end, keeping the mounts that Wanted takes.
int ReadTableIn(int Table, const TWanted& Wanted, std::vector<TMountEntry>& Mounts)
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
    // A line that lies whole in one read is parsed where it lies, not copied.
    const auto endLine = [&](std::string_view last) {
        if (line.empty() && !overlong) {
            KeepIfWanted(last, Wanted, Mounts);
            return;
        }
        take(last);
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
            endLine({});
            return 0;
        }
        std::string_view rest(buffer, static_cast<size_t>(count));
        for (size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1))
            endLine(rest.substr(0, end));
        take(rest);
    }
}

// ReadTableIn on the mount table of the calling thread's mount namespace.
int ReadTable(const TWanted& Wanted, std::vector<TMountEntry>& Mounts)
{
    const TFileDescriptor table(::open(MountTable, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (table.get() < 0)
        return errno;
    return ReadTableIn(table.get(), Wanted, Mounts);
}

// Takes the mounts whose ids are among Ids.
TWanted AmongIds(const std::vector<std::uint64_t>& Ids)
{
    return [&Ids](const TMountLine& line) { return std::find(Ids.begin(), Ids.end(), line.Id) != Ids.end(); };
}

} // namespace

int FindMountsIn(int Table, const std::vector<std::uint64_t>& Ids, std::vector<TMountEntry>& Mounts)
{
    return ReadTableIn(Table, AmongIds(Ids), Mounts);
}

int PathOfOpen(int Fd, std::string& Path)
{
    return ReadLinkAt(AT_FDCWD, FdFolder + std::to_string(Fd), Path);
}

TMountsOnTheWay::TMountsOnTheWay(int Folder, const std::vector<std::string>& Places)
{
    for (const std::string& place : Places)
        FPlaceFolders.push_back(NamedEntry(place).parent_path().string());
    std::string path;
    struct stat self
    {};
    const TFileDescriptor root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0 || MountIdOf(root.get(), FRootMount) != 0)
        return;
    if (MountIdOf(Folder, FFolderMount) == 0 && ::fstat(Folder, &self) == 0 &&
        PathOfOpen(Folder, path) == 0 && path.starts_with('/')) {
        FFolderDevice = self.st_dev;
        FFolderPath = EscapeMountField(path);
    }
}

bool TMountsOnTheWay::Covers(const std::string& Folder) const
{
    const std::string folder = EscapeMountField(Folder);
    if (std::find(FCovered.begin(), FCovered.end(), folder) != FCovered.end())
        return true;
    std::vector<std::string> covered = FCovered;
    std::vector<std::string> folders{folder};
    // The places named at the start are read with the first question; their folders as the table
    // names them, without links.
    for (const std::string& place : std::exchange(FPlaceFolders, {})) {
        std::error_code error;
        if (const fs::path real = RealFolder(place, error); !error)
            folders.push_back(EscapeMountField(real.string()));
    }
    for (const std::string& named : folders)
        for (std::string_view above = named; !above.empty(); above = FolderOf(above))
            if (std::find(covered.begin(), covered.end(), above) == covered.end())
                covered.emplace_back(above);
    // The folder's own mount lies at its path or above, and so does each one it lies on; a read
    // after the first keeps the mounts found on the way then. The mounts of a whole file system
    // that may be the folder's are kept too: where the folder's mount shows a folder below the
    // top, they reach the top. Most file systems show the device the table names for them, btrfs
    // does not.
    const bool first = FChain.empty();
    std::vector<TMountEntry> mounts;
    const auto wanted = [&](const TMountLine& line) {
        const std::string_view holder = FolderOf(line.MountPoint);
        if (holder.empty() || std::find(covered.begin(), covered.end(), holder) != covered.end())
            return true;
        if (first ? AtOrAbove(line.MountPoint, FFolderPath)
                  : std::find(FChain.begin(), FChain.end(), line.Id) != FChain.end())
            return true;
        return line.Root == "/" && (line.Device == FFolderDevice || FileSystemType(line.Rest) == "btrfs");
    };
    if (ReadTable(wanted, mounts) != 0)
        return false;
    FMounts = std::move(mounts);
    FCovered = std::move(covered);
    if (!first)
        return true;
    // A table whose parents loop does not hold the walk.
    std::uint64_t id = FFolderMount;
    for (std::size_t step = 0; step < FMounts.size(); ++step) {
        const TMountEntry* const mount = FindMount(FMounts, id);
        if (!mount)
            break;
        FChain.push_back(id);
        if (mount->ParentId == id)
            break;
        id = mount->ParentId;
    }
    return true;
}

fs::path TMountsOnTheWay::RealFolder(const fs::path& Folder, std::error_code& Error) const
{
    const auto known = std::find_if(FRealFolders.begin(), FRealFolders.end(),
                                    [&Folder](const TRealFolder& real) { return real.Named == Folder; });
    if (known != FRealFolders.end()) {
        Error = known->Error;
        return known->Real;
    }
    fs::path real = fs::canonical(Folder, Error);
    FRealFolders.push_back({Folder, real, Error});
    return real;
}

bool TMountsOnTheWay::Read() const
{
    return !FFolderPath.empty() && (!FChain.empty() || Covers("/"));
}

const TMountEntry* TMountsOnTheWay::FolderMount() const
{
    return Read() ? FindMount(FMounts, FFolderMount) : nullptr;
}

const TMountEntry* TMountsOnTheWay::OnTheWay(std::uint64_t Id) const
{
    if (!Read() || std::find(FChain.begin(), FChain.end(), Id) == FChain.end())
        return nullptr;
    return FindMount(FMounts, Id);
}

bool TMountsOnTheWay::OfTheWay(std::uint64_t Id) const
{
    const TMountEntry* const mount = Read() ? FindMount(FMounts, Id) : nullptr;
    return mount && DeviceOnTheWay(mount->Device);
}

bool TMountsOnTheWay::DeviceOnTheWay(std::uint64_t Device) const
{
    return std::any_of(FChain.begin(), FChain.end(), [&](std::uint64_t id) {
        const TMountEntry* const mount = FindMount(FMounts, id);
        return mount && mount->Device == Device;
    });
}

const TMountEntry* TMountsOnTheWay::MountAt(const std::string& Path, std::uint64_t Id) const
{
    std::error_code error;
    const fs::path parent = RealFolder(NamedEntry(Path).parent_path(), error);
    if (error || !Read() || !Covers(parent.string()))
        return nullptr;
    return FindMount(FMounts, Id);
}

std::vector<const TMountEntry*> TMountsOnTheWay::WholeFileSystem(std::uint64_t Device) const
{
    std::vector<const TMountEntry*> whole;
    if (Read())
        for (const TMountEntry& mount : FMounts)
            if (mount.Device == Device && mount.Root == "/")
                whole.push_back(&mount);
    return whole;
}

const TMountEntry* FindMount(const std::vector<TMountEntry>& Mounts, std::uint64_t Id)
{
    const auto mount = std::find_if(Mounts.begin(), Mounts.end(),
                                    [Id](const TMountEntry& entry) { return entry.Id == Id; });
    return mount == Mounts.end() ? nullptr : &*mount;
}

const TMountEntry* TMountsOnTheWay::ShownAt(const std::string& Path) const
{
    // A walk starts on the mount of the process's root, whatever was mounted on that since: a mount
    // stacked at "/" shows nowhere to this process.
    const TMountEntry* shown = FindMount(FMounts, FRootMount);
    // Down the path, a mount shows at its point only where it lies on the one shown at the folder
    // above; over a mount stacked at the same point, the one that lies on it shows. A mount that lay
    // there once and was covered since by a mount above shows nowhere. A table whose parents loop
    // does not hold the walk.
    std::size_t steps = 0;
    for (std::size_t end = std::min(Path.find('/', 1), Path.size()); shown && Path != "/";) {
        const std::string_view point = std::string_view(Path).substr(0, end);
        const TMountEntry* over = nullptr;
        for (const TMountEntry& mount : FMounts) {
            if (mount.ParentId != shown->Id || mount.Id == shown->Id || mount.MountPoint != point)
                continue;
            if (over)
                return nullptr;
            over = &mount;
        }
        if (over) {
            if (++steps > FMounts.size())
                return nullptr;
            shown = over;
            continue;
        }
        if (end >= Path.size())
            break;
        end = std::min(Path.find('/', end + 1), Path.size());
    }
    return shown;
}

bool TMountsOnTheWay::MayHold(const std::string& Path) const
{
    if (FFolderPath.empty())
        return true;
    // The table names mount points by their paths without links.
    const fs::path named = NamedEntry(Path);
    std::error_code error;
    const fs::path parent = RealFolder(named.parent_path(), error);
    if (error)
        return error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory;
    if (!Covers(parent.string()) || FChain.empty())
        return true;
    const std::string path = (parent / named.filename()).string();
    const TMountEntry* const shown = ShownAt(path);
    if (!shown)
        return true;
    if (shown->MountPoint != path) {
        // Nothing shows at the path: the entry is one of the mount above, and is looked at there.
        struct stat entry
        {};
        if (::lstat(path.c_str(), &entry) != 0)
            return errno != ENOENT && errno != ENOTDIR;
        if (S_ISLNK(entry.st_mode))
            return true;
    }
    return DeviceOnTheWay(shown->Device);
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
    return MountIdFromProc(Fd, Id);
}
