#include "u_root_folder.h"

#include "u_mount_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <string_view>

namespace {

// The names of a path, without empty ones and ".".
std::vector<std::string> SplitNames(std::string_view path)
{
    std::vector<std::string> names;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        if (!name.empty() && name != ".")
            names.emplace_back(name);
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return names;
}

// Whether path begins with the names of prefix; the rest of its names in rest.
bool StartsWithNames(const std::vector<std::string>& path, const std::vector<std::string>& prefix,
                     std::vector<std::string>& rest)
{
    if (path.size() < prefix.size() || !std::equal(prefix.begin(), prefix.end(), path.begin()))
        return false;
    rest.assign(path.begin() + static_cast<std::ptrdiff_t>(prefix.size()), path.end());
    return true;
}

TFileDescriptor Duplicate(int fd)
{
    return TFileDescriptor(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
}

bool SameEntry(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// How the climb from a folder up through ".." ended.
enum class TClimb
{
    Met,
    Missed,
    Failed,
};

// Opens the folder name leads to from the folder open at fd, without a path of its own to read by;
// its status in self. 0 or the error.
int OpenStep(int fd, const char* name, TFileDescriptor& opened, struct stat& self)
{
    opened = TFileDescriptor(::openat(fd, name, O_PATH | O_DIRECTORY | O_CLOEXEC));
    return opened.get() >= 0 && ::fstat(opened.get(), &self) == 0 ? 0 : errno;
}

// Whether above, the folder ".." leads to from the folder here, lies past the top of here's mount:
// on another device, or here itself at the top of everything.
bool PastMountTop(const struct stat& here, const struct stat& above)
{
    return above.st_dev != here.st_dev || SameEntry(above, here);
}

// Whether the climb from the folder open at folder up through "..", as the system sees the
// folders, meets root before the top, where ".." is the folder itself; the folder met in met. At the
// top of a mount ".." leaves it: the climb does not see where the mount's own top lies in its file
// system.
TClimb ClimbTo(int folder, const struct stat& root, TFileDescriptor& met)
{
    TFileDescriptor current;
    struct stat here
    {};
    if (OpenStep(folder, ".", current, here) != 0)
        return TClimb::Failed;
    for (;;) {
        if (SameEntry(here, root)) {
            met = std::move(current);
            return TClimb::Met;
        }
        TFileDescriptor parent;
        struct stat above
        {};
        if (OpenStep(current.get(), "..", parent, above) != 0)
            return TClimb::Failed;
        if (SameEntry(above, here))
            return TClimb::Missed;
        current = std::move(parent);
        here = above;
    }
}

// ClimbTo towards the folder known by identity.
TClimb ClimbTo(int folder, const TFolderIdentity& identity, TFileDescriptor& met)
{
    struct stat known
    {};
    known.st_dev = static_cast<dev_t>(identity.Device);
    known.st_ino = static_cast<ino_t>(identity.Inode);
    return ClimbTo(folder, known, met);
}

// Whether the folder open at fd, whose status is self, is the top of a mount. 0 or the error.
int AtMountTop(int fd, const struct stat& self, bool& top)
{
    TFileDescriptor parent;
    struct stat above
    {};
    if (const int error = OpenStep(fd, "..", parent, above))
        return error;
    top = PastMountTop(self, above);
    return 0;
}

// The top of the folder open at folder on its device: the climb through ".." goes on while it stays
// on that device. Its status in self. 0 or the error.
int DeviceTop(int folder, TFileDescriptor& top, struct stat& self)
{
    if (const int error = OpenStep(folder, ".", top, self))
        return error;
    for (;;) {
        TFileDescriptor parent;
        struct stat above
        {};
        if (const int error = OpenStep(top.get(), "..", parent, above))
            return error;
        if (PastMountTop(self, above))
            return 0;
        top = std::move(parent);
        self = above;
    }
}

// The names of the path of the folder open at fd within its file system: what its mount shows,
// then where the folder lies below the mount point. False when that cannot be told.
bool PathInFileSystem(int fd, const TMountEntry& mount, std::vector<std::string>& names)
{
    std::string path;
    std::vector<std::string> below;
    if (ReadLinkAt(AT_FDCWD, "/proc/self/fd/" + std::to_string(fd), path) != 0 ||
        !StartsWithNames(SplitNames(path), SplitNames(mount.MountPoint), below))
        return false;
    // The path still names the folder: it was not moved, removed or covered by another mount since.
    struct stat named
    {};
    struct stat open
    {};
    if (::stat(path.c_str(), &named) != 0 || ::fstat(fd, &open) != 0 || !SameEntry(named, open))
        return false;
    names = SplitNames(mount.Root);
    names.insert(names.end(), below.begin(), below.end());
    return true;
}

// Whether the mount folderId shows root, open at root through the mount rootId, or a folder below
// it, as the mount table tells: a bind of one of root's subfolders.
TPlace MountedFromBelow(int root, std::uint64_t rootId, std::uint64_t folderId)
{
    std::vector<TMountEntry> mounts;
    if (FindMounts({rootId, folderId}, mounts) != 0)
        return TPlace::CannotTell;
    const TMountEntry* rootMount = FindMount(mounts, rootId);
    const TMountEntry* folderMount = FindMount(mounts, folderId);
    std::vector<std::string> rootNames;
    if (!rootMount || !folderMount || !PathInFileSystem(root, *rootMount, rootNames))
        return TPlace::CannotTell;
    // Another file system, whose folders show devices of their own.
    if (rootMount->Device != folderMount->Device)
        return TPlace::Off;
    std::vector<std::string> rest;
    return StartsWithNames(SplitNames(folderMount->Root), rootNames, rest) ? TPlace::On : TPlace::Off;
}

// The top of the file system the mount table names by device, open at top through a mount of the
// whole file system that its mount point still shows. 0 or the error; ENOENT where no such mount
// can be reached.
int OpenFileSystemTop(std::uint64_t device, TFileDescriptor& top)
{
    std::vector<TMountEntry> mounts;
    if (const int error = ReadMounts(mounts))
        return error;
    for (const TMountEntry& whole : mounts) {
        if (whole.Device != device || whole.Root != "/")
            continue;
        TFileDescriptor shown(::open(whole.MountPoint.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        std::uint64_t id = 0;
        // Not covered since by another mount, nor moved.
        if (shown.get() >= 0 && MountIdOf(shown.get(), id) == 0 && id == whole.Id) {
            top = std::move(shown);
            return 0;
        }
    }
    return ENOENT;
}

// The folder that the mount shows, open at shown as a mount of its whole file system shows it, each
// step on that mount. 0 or the error.
int OpenMountRoot(const TMountEntry& mount, TFileDescriptor& shown)
{
    if (const int error = OpenFileSystemTop(mount.Device, shown))
        return error;
    for (const std::string& name : SplitNames(mount.Root)) {
        TFileDescriptor next;
        if (const int error = OpenOnFolderMount(shown.get(), name, O_PATH | O_DIRECTORY | O_NOFOLLOW, next))
            return error;
        shown = std::move(next);
    }
    return 0;
}

// Whether the drive known by root, once at path, a drive of its own, is still on its device, the
// device of the folder open at folder: the device number is handed to another volume once the drive
// is gone.
TPlace KeyboardOnDevice(const TFolderIdentity& root, const std::string& path, const TFolderAsked& folder)
{
    // Where it was detected, still; what shows there now is not called into where it cannot hold the
    // folder.
    if (folder.Way().MayHold(path)) {
        const TFileDescriptor atPath(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat pathStatus
        {};
        if (atPath.get() >= 0 && ::fstat(atPath.get(), &pathStatus) == 0 && pathStatus.st_dev == root.Device &&
            pathStatus.st_ino == root.Inode)
            return TPlace::On;
    }
    // Mounted elsewhere now, or gone: the top of the file system on the device tells.
    TFileDescriptor top;
    struct stat topStatus
    {};
    if (DeviceTop(folder.Fd(), top, topStatus) != 0)
        return TPlace::CannotTell;
    if (const TPlace place = VDriveAt(top.get()); place != TPlace::Off)
        return place;
    // Within one file system only its top has the inode of its top: whichever file system is on the
    // device now, the climb reached its top.
    if (topStatus.st_ino == root.Inode)
        return TPlace::Off;
    // The folder's mount shows a folder below the top, or another file system took the device: a
    // mount of that file system's top, as the mount table names it, tells.
    const TFolderAsked atTop(top.get());
    const TMountEntry* mount = atTop.Mount();
    if (!mount)
        return atTop.Error();
    if (mount->Root == "/")
        return TPlace::Off;
    TFileDescriptor whole;
    return OpenFileSystemTop(mount->Device, whole) == 0 ? VDriveAt(whole.get()) : TPlace::CannotTell;
}

// Whether the folder is on the keyboard's drive known by drive, wherever that is now: the climb from
// the folder meets it, or the folder's mount shows a folder below its file system's top from which
// the climb, through a mount of the whole file system, meets it. Only while the folder met is a
// keyboard's drive: a new folder that got its inode is not.
TPlace DriveAbove(const TFolderIdentity& drive, const TFolderAsked& folder)
{
    struct stat self
    {};
    if (::fstat(folder.Fd(), &self) != 0)
        return TPlace::CannotTell;
    // What a climb towards the drive found: the folder met only while it is a keyboard's drive.
    TFileDescriptor met;
    const auto found = [&met](TClimb climb) {
        if (climb == TClimb::Met)
            return VDriveAt(met.get());
        return climb == TClimb::Missed ? TPlace::Off : TPlace::CannotTell;
    };
    if (const TClimb climb = ClimbTo(folder.Fd(), drive, met); climb != TClimb::Missed)
        return found(climb);
    // The climb saw every folder above up to the top of the folder's mount.
    const TMountEntry* mount = folder.Mount();
    if (!mount)
        return self.st_dev == drive.Device ? folder.Error() : TPlace::Off;
    // A file system whose folders show the device the table names for it is another one than the
    // drive's where the devices differ; on btrfs every subvolume shows a device of its own.
    if (self.st_dev != drive.Device && mount->Device == self.st_dev)
        return TPlace::Off;
    if (mount->Root == "/")
        return TPlace::Off;
    TFileDescriptor shown;
    if (OpenMountRoot(*mount, shown) != 0)
        return TPlace::CannotTell;
    return found(ClimbTo(shown.get(), drive, met));
}

} // namespace

TRootFolder::TRootFolder(const std::string& Path)
    : FPath(Path), FFolder(::open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (FFolder.get() < 0)
        FError = errno;
}

bool TRootFolder::NamesBelow(const std::string& Absolute, std::vector<std::string>& Names) const
{
    const std::vector<std::string> names = SplitNames(Absolute);
    if (StartsWithNames(names, SplitNames(FPath), Names))
        return true;
    std::error_code error;
    const std::string real = std::filesystem::canonical(FPath, error).string();
    return !error && StartsWithNames(names, SplitNames(real), Names);
}

int TRootFolder::Walk(const std::string& Path, TFileDescriptor& Folder, std::string& Name) const
{
    if (FError)
        return FError;
    std::vector<std::string> start;
    if (Path.starts_with('/')) {
        if (!NamesBelow(Path, start))
            return feLinkLeavesFolder;
    } else {
        start = SplitNames(Path);
    }
    std::deque<std::string> todo(start.begin(), start.end());
    // The folders walked into, the deepest last; ".." steps back out of them, never above the root.
    std::vector<TFileDescriptor> below;
    int hops = 0;
    // Puts the names a link leads to in front of what is left of the path.
    const auto follow = [&](const std::string& target) -> int {
        if (++hops > MaxLinkHops)
            return ELOOP;
        std::vector<std::string> names;
        if (target.starts_with('/')) {
            if (!NamesBelow(target, names))
                return feLinkLeavesFolder;
            below.clear();
        } else {
            names = SplitNames(target);
        }
        todo.insert(todo.begin(), names.begin(), names.end());
        return 0;
    };
    while (!todo.empty()) {
        const std::string name = std::move(todo.front());
        todo.pop_front();
        if (name == "..") {
            if (below.empty())
                return feLinkLeavesFolder;
            below.pop_back();
            continue;
        }
        const int at = below.empty() ? FFolder.get() : below.back().get();
        std::string target;
        if (todo.empty()) {
            const int linkError = ReadLinkAt(at, name, target);
            if (linkError == 0) {
                if (const int error = follow(target))
                    return error;
                continue;
            }
            if (linkError != EINVAL && linkError != ENOENT)
                return linkError;
            Folder = below.empty() ? Duplicate(at) : std::move(below.back());
            Name = name;
            return Folder.get() < 0 ? errno : 0;
        }
        TFileDescriptor next;
        const int openError = OpenSubfolder(at, name, false, next, &FMountId);
        if (openError == 0) {
            below.push_back(std::move(next));
            continue;
        }
        if (openError != ELOOP && openError != ENOTDIR)
            return openError;
        if (const int linkError = ReadLinkAt(at, name, target))
            return linkError == EINVAL ? openError : linkError;
        if (const int error = follow(target))
            return error;
    }
    Folder = below.empty() ? Duplicate(FFolder.get()) : std::move(below.back());
    // Not Name = ".": GCC 12 takes that for an overlapping copy here (-Wrestrict).
    Name.assign(1, '.');
    return Folder.get() < 0 ? errno : 0;
}

int TRootFolder::ReadFile(const std::string& Path, std::string& Data) const
{
    TFileDescriptor folder;
    std::string name;
    if (const int error = Walk(Path, folder, name))
        return error;
    // The walk left no link at the end: one that is there now was put there since. A path that names
    // a folder is opened as one, so that what fails names a folder.
    const int kind = Path.ends_with('/') || name == "." ? O_DIRECTORY : 0;
    TFileDescriptor file;
    if (const int error =
            OpenOnFolderMount(folder.get(), name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | kind, file, &FMountId))
        return error;
    return ReadOpenFile(file.get(), Data);
}

int TRootFolder::ReplaceFile(const std::string& Path, const std::string& Data) const
{
    TFileDescriptor folder;
    std::string name;
    if (const int error = Walk(Path, folder, name))
        return error;
    RemoveStaleTempFiles(folder.get());
    return ReplaceInFolder(folder.get(), name, Data);
}

int TRootFolder::OpenFolder(const std::string& Path, bool Create, TFileDescriptor& Folder) const
{
    TFileDescriptor parent;
    std::string name;
    if (const int error = Walk(Path, parent, name))
        return error;
    return OpenSubfolder(parent.get(), name, Create, Folder);
}

TPlace TRootFolder::Holds(int Folder) const
{
    return Holds(TFolderAsked(Folder));
}

TPlace TRootFolder::Holds(const TFolderAsked& Folder) const
{
    if (FError)
        return FError == ENOENT ? TPlace::Off : TPlace::CannotTell;
    struct stat root
    {};
    struct stat folder
    {};
    if (::fstat(FFolder.get(), &root) != 0 || ::fstat(Folder.Fd(), &folder) != 0)
        return TPlace::CannotTell;
    TFileDescriptor met;
    if (const TClimb climb = ClimbTo(Folder.Fd(), root, met); climb != TClimb::Missed)
        return climb == TClimb::Met ? TPlace::On : TPlace::CannotTell;
    std::uint64_t rootId = 0;
    std::uint64_t folderId = 0;
    // Most file systems show the device the mount table names for them on every folder, and
    // another device is another file system; where no table tells, so does the device. On btrfs
    // every subvolume shows a device of its own: the table's devices of the two mounts tell.
    if (folder.st_dev != root.st_dev) {
        const TMountEntry* mount = Folder.Mount();
        if (!mount || mount->Device == folder.st_dev)
            return TPlace::Off;
        std::vector<TMountEntry> rootMount;
        if (MountIdOf(FFolder.get(), rootId) != 0)
            return TPlace::MountUnknown;
        if (FindMounts({rootId}, rootMount) != 0 || rootMount.empty())
            return TPlace::CannotTell;
        if (rootMount.front().Device != mount->Device)
            return TPlace::Off;
    }
    // A drive is a file system of its own whose top is the top of its mount. The top of a mount of a
    // subfolder passes for one as well: the folders beside it count then, which refuses too much but
    // misses nothing.
    bool top = false;
    if (AtMountTop(FFolder.get(), root, top) != 0)
        return TPlace::CannotTell;
    if (top)
        return TPlace::On;
    if (MountIdOf(FFolder.get(), rootId) != 0 || MountIdOf(Folder.Fd(), folderId) != 0)
        return TPlace::MountUnknown;
    // Within one mount the climb sees every folder up to the mount's top.
    if (rootId == folderId)
        return TPlace::Off;
    return MountedFromBelow(FFolder.get(), rootId, folderId);
}

TPlace TRootFolder::ShowsVDrive() const
{
    return FError ? TPlace::CannotTell : VDriveAt(FFolder.get());
}

TFolderIdentity TRootFolder::Identity() const
{
    struct stat self
    {};
    bool top = false;
    if (FError || ::fstat(FFolder.get(), &self) != 0 || AtMountTop(FFolder.get(), self, top) != 0)
        return {};
    return {true, self.st_dev, self.st_ino, top};
}

bool SameFolder(const TFolderIdentity& First, const TFolderIdentity& Second)
{
    return First.Known && Second.Known && First.Device == Second.Device && First.Inode == Second.Inode &&
           First.MountTop == Second.MountTop;
}

TPlace EitherPlace(TPlace First, TPlace Second)
{
    if (First == TPlace::On || Second == TPlace::On)
        return TPlace::On;
    return First != TPlace::Off ? First : Second;
}

TPlace HoldsByIdentity(const TFolderIdentity& Root, const std::string& Path, int Folder)
{
    return HoldsByIdentity(Root, Path, TFolderAsked(Folder));
}

TPlace HoldsByIdentity(const TFolderIdentity& Root, const std::string& Path, const TFolderAsked& Folder)
{
    // Path is looked into only where what shows there may hold the folder: a drive that stopped
    // answering there since holds up no answer about another.
    if (!Root.Known)
        return Folder.Way().MayHold(Path) ? TRootFolder(Path).Holds(Folder) : TPlace::Off;
    struct stat folder
    {};
    if (::fstat(Folder.Fd(), &folder) != 0)
        return TPlace::CannotTell;
    // The drive itself, wherever it is mounted now, while it is on its device.
    if (Root.MountTop && folder.st_dev == Root.Device)
        return KeyboardOnDevice(Root, Path, Folder);
    if (!Root.MountTop && Folder.Way().MayHold(Path)) {
        const TRootFolder root(Path);
        const TFolderIdentity now = root.Identity();
        if (SameFolder(now, Root))
            return root.Holds(Folder);
    }
    return DriveAbove(Root, Folder);
}

TPlace VDriveAt(int Folder)
{
    const TFileDescriptor firmware(::openat(Folder, "firmware", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat version
    {};
    if (firmware.get() < 0 || ::fstatat(firmware.get(), "version.txt", &version, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || errno == ENOTDIR ? TPlace::Off : TPlace::CannotTell;
    return TPlace::On;
}
