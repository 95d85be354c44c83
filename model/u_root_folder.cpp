#include "u_root_folder.h"

#include "u_mount_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <functional>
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

// Whether the climb up through "..", as the system sees the folders (steps, as FolderWayUp gave them
// with error), meets the folder with the device and inode given before the top, where ".." is the
// folder itself; the folder met in met. At the top of a mount ".." leaves it: the climb does not see
// where the mount's own top lies in its file system.
TClimb ClimbTo(const std::vector<TFolderStep>& steps, int error, std::uint64_t device, std::uint64_t inode,
               int& met)
{
    for (const TFolderStep& step : steps) {
        if (step.Device == device && step.Inode == inode) {
            met = step.Folder.get();
            return TClimb::Met;
        }
    }
    return error ? TClimb::Failed : TClimb::Missed;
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
    if (PathOfOpen(fd, path) != 0 || !StartsWithNames(SplitNames(path), SplitNames(mount.MountPoint), below))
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

// Whether the mount folderMount shows root, open at root through rootMount, or a folder below it,
// as the mount table tells: a bind of one of root's subfolders.
TPlace MountedFromBelow(int root, const TMountEntry& rootMount, const TMountEntry& folderMount)
{
    std::vector<std::string> rootNames;
    if (!PathInFileSystem(root, rootMount, rootNames))
        return TPlace::CannotTell;
    // Another file system, whose folders show devices of their own.
    if (rootMount.Device != folderMount.Device)
        return TPlace::Off;
    std::vector<std::string> rest;
    return StartsWithNames(SplitNames(folderMount.Root), rootNames, rest) ? TPlace::On : TPlace::Off;
}

// The mount point of mount, open at shown, reached one folder at a time from the root, a name looked
// up only in a folder of a file system on the asked folder's way: nothing off that way is called
// into. 0 or the error; ENOENT where the mount point no longer shows that mount.
int OpenAlongTheWay(const TMountsOnTheWay& way, const TMountEntry& mount, TFileDescriptor& shown)
{
    TFileDescriptor at(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (at.get() < 0)
        return errno;
    std::uint64_t id = 0;
    for (const std::string& name : SplitNames(mount.MountPoint)) {
        if (const int error = MountIdFromProc(at.get(), id))
            return error;
        if (!way.OfTheWay(id))
            return feOtherMount;
        TFileDescriptor next(::openat(at.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0)
            return errno;
        at = std::move(next);
    }
    if (const int error = MountIdFromProc(at.get(), id))
        return error;
    if (id != mount.Id)
        return ENOENT;
    shown = std::move(at);
    return 0;
}

// The folder that the mount shows, open at shown as a mount of its whole file system shows it, each
// step on that mount: the first such mount that reaches it, as one may be covered on the way. 0 or
// the error; ENOENT where no such mount can be reached.
int OpenMountRoot(const TMountsOnTheWay& way, const TMountEntry& mount, TFileDescriptor& shown)
{
    int error = ENOENT;
    for (const TMountEntry* whole : way.WholeFileSystem(mount.Device)) {
        if ((error = OpenAlongTheWay(way, *whole, shown)) != 0)
            continue;
        for (const std::string& name : SplitNames(mount.Root)) {
            TFileDescriptor next;
            if ((error = OpenOnFolderMount(shown.get(), name, O_PATH | O_DIRECTORY | O_NOFOLLOW, next)) != 0)
                break;
            shown = std::move(next);
        }
        if (error == 0)
            return 0;
    }
    return error;
}

// Whether the drive known by root, once at path, a drive of its own, is still on its device, the
// device of the folder asked about: the device number is handed to another volume once the drive is
// gone.
TPlace KeyboardOnDevice(const TFolderIdentity& root, const std::string& path, const TFolderAsked& folder)
{
    // Where it was detected, still; what shows there now is not called into where it cannot hold the
    // folder.
    if (folder.Way().MayHold(path)) {
        const TFileDescriptor atPath(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat pathStatus
        {};
        if (atPath.get() >= 0 && ::fstat(atPath.get(), &pathStatus) == 0 &&
            pathStatus.st_dev == root.FileSystem.Device && pathStatus.st_ino == root.Inode)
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
    // The mount the climb ended on shows a folder below the top, or another file system took the
    // device: from a mount of the whole file system, the top on the device above the folder that
    // mount shows tells; a drive that is a btrfs subvolume is that subvolume's top.
    std::uint64_t id = 0;
    if (MountIdOf(top.get(), id) != 0)
        return TPlace::MountUnknown;
    const TMountEntry* mount = folder.Way().OnTheWay(id);
    if (!mount)
        return folder.Error();
    if (mount->Root == "/")
        return TPlace::Off;
    TFileDescriptor shown;
    if (OpenMountRoot(folder.Way(), *mount, shown) != 0 || DeviceTop(shown.get(), top, topStatus) != 0)
        return TPlace::CannotTell;
    return VDriveAt(top.get());
}

// Whether the folder is on the keyboard's drive known by drive, wherever that is now: the climb from
// the folder meets it, or the folder's mount shows a folder below its file system's top from which
// the climb, through a mount of the whole file system, meets it. Only while the folder met is a
// keyboard's drive: a new folder that got its inode is not.
TPlace DriveAbove(const TFolderIdentity& drive, const TFolderAsked& folder)
{
    // What a climb towards the drive found: the folder met only while it is a keyboard's drive.
    int met = -1;
    const auto found = [&met](TClimb climb) {
        if (climb == TClimb::Met)
            return VDriveAt(met);
        return climb == TClimb::Missed ? TPlace::Off : TPlace::CannotTell;
    };
    int error = 0;
    const std::vector<TFolderStep>& steps = folder.WayUp(error);
    if (const TClimb climb = ClimbTo(steps, error, drive.FileSystem.Device, drive.Inode, met);
        climb != TClimb::Missed)
        return found(climb);
    // The climb saw every folder above up to the top of the folder's mount.
    const TMountEntry* mount = folder.Mount();
    if (!mount)
        return folder.Error();
    if (mount->Root == "/")
        return TPlace::Off;
    TFileDescriptor shown;
    if (OpenMountRoot(folder.Way(), *mount, shown) != 0)
        return TPlace::CannotTell;
    std::vector<TFolderStep> shownSteps;
    error = FolderWayUp(shown.get(), shownSteps);
    return found(ClimbTo(shownSteps, error, drive.FileSystem.Device, drive.Inode, met));
}

// Whether the folder may be on the file system of a drive, told without the mount table where the
// two are others; where both are btrfs and one did not say its UUID, driveMount, the mount the
// drive was reached through, tells by the table's devices, or where not given, nothing tells. On
// where they are one.
TPlace OnFileSystemOf(const TFileSystemId& drive, const TFolderAsked& folder,
                      const std::function<const TMountEntry*()>& driveMount = nullptr)
{
    const TFileSystemId* const own = folder.FileSystem();
    if (!own)
        return TPlace::CannotTell;
    switch (SameFileSystem(drive, *own)) {
    case TSameFileSystem::Same:
        return TPlace::On;
    case TSameFileSystem::Other:
        return TPlace::Off;
    case TSameFileSystem::Unknown:
        break;
    }
    const TMountEntry* const mount = folder.Mount();
    if (!mount)
        return folder.Error();
    const TMountEntry* const driveOwn = driveMount ? driveMount() : nullptr;
    if (!driveOwn)
        return TPlace::CannotTell;
    return driveOwn->Device == mount->Device ? TPlace::On : TPlace::Off;
}

} // namespace

int FolderWayUp(int Folder, std::vector<TFolderStep>& Steps)
{
    TFileDescriptor current;
    struct stat here
    {};
    if (const int error = OpenStep(Folder, ".", current, here))
        return error;
    for (;;) {
        TFileDescriptor parent;
        struct stat above
        {};
        const int error = OpenStep(current.get(), "..", parent, above);
        Steps.push_back({std::move(current), here.st_dev, here.st_ino});
        if (error || SameEntry(above, here))
            return error;
        current = std::move(parent);
        here = above;
    }
}

const std::vector<TFolderStep>& TFolderAsked::WayUp(int& Error) const
{
    if (FWayUpError < 0)
        FWayUpError = FolderWayUp(FFolder, FWayUp);
    Error = FWayUpError;
    return FWayUp;
}

const TFileSystemId* TFolderAsked::FileSystem() const
{
    if (FFileSystemError < 0)
        FFileSystemError = FileSystemOf(FFolder, FFileSystem);
    return FFileSystemError == 0 ? &FFileSystem : nullptr;
}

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
    const TFolderIdentity root = Identity();
    if (!root.Known)
        return TPlace::CannotTell;
    std::uint64_t rootId = 0;
    const int rootIdError = MountIdOf(FFolder.get(), rootId);
    const auto rootMount = [&]() { return rootIdError ? nullptr : Folder.Way().MountAt(FPath, rootId); };
    if (const TPlace shared = OnFileSystemOf(root.FileSystem, Folder, rootMount); shared != TPlace::On)
        return shared == TPlace::CannotTell && rootIdError ? TPlace::MountUnknown : shared;
    int error = 0;
    const std::vector<TFolderStep>& steps = Folder.WayUp(error);
    int met = -1;
    if (const TClimb climb = ClimbTo(steps, error, root.FileSystem.Device, root.Inode, met);
        climb != TClimb::Missed)
        return climb == TClimb::Met ? TPlace::On : TPlace::CannotTell;
    // A drive is a file system of its own whose top is the top of its mount. The top of a mount of a
    // subfolder passes for one as well: the folders beside it count then, which refuses too much but
    // misses nothing.
    if (root.MountTop)
        return TPlace::On;
    std::uint64_t folderId = 0;
    if (rootIdError || MountIdOf(Folder.Fd(), folderId) != 0)
        return TPlace::MountUnknown;
    // Within one mount the climb sees every folder up to the mount's top.
    if (rootId == folderId)
        return TPlace::Off;
    const TMountEntry* const own = rootMount();
    const TMountEntry* const folderMount = Folder.Mount();
    if (!own || !folderMount)
        return TPlace::CannotTell;
    return MountedFromBelow(FFolder.get(), *own, *folderMount);
}

TPlace TRootFolder::ShowsVDrive() const
{
    return FError ? TPlace::CannotTell : VDriveAt(FFolder.get());
}

bool TRootFolder::HasEntry(const std::string& Name) const
{
    return !FError && EntryExists(FFolder.get(), Name);
}

TFolderIdentity TRootFolder::Identity() const
{
    if (FIdentity)
        return *FIdentity;
    struct stat self
    {};
    bool top = false;
    TFileSystemId system;
    FIdentity.emplace();
    if (!FError && ::fstat(FFolder.get(), &self) == 0 && AtMountTop(FFolder.get(), self, top) == 0 &&
        FileSystemOf(FFolder.get(), system) == 0)
        FIdentity = {true, system, self.st_ino, top};
    return *FIdentity;
}

bool SameFolder(const TFolderIdentity& First, const TFolderIdentity& Second)
{
    return First.Known && Second.Known && First.FileSystem.Device == Second.FileSystem.Device &&
           First.Inode == Second.Inode && First.MountTop == Second.MountTop;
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
    if (!Root.Known)
        return TPlace::CannotTell;
    // Most folders asked about are on another file system than every drive: told at once.
    if (const TPlace shared = OnFileSystemOf(Root.FileSystem, Folder); shared != TPlace::On)
        return shared;
    // The drive itself, wherever it is mounted now, while it is on its device.
    if (Root.MountTop && Folder.FileSystem()->Device == Root.FileSystem.Device)
        return KeyboardOnDevice(Root, Path, Folder);
    // Path is looked into only where what shows there may hold the folder: a drive that stopped
    // answering there since holds up no answer about another.
    if (!Root.MountTop && Folder.Way().MayHold(Path)) {
        const TRootFolder root(Path);
        if (SameFolder(root.Identity(), Root)) {
            const TPlace holds = root.Holds(Folder);
            return holds == TPlace::On ? root.ShowsVDrive() : holds;
        }
    }
    return DriveAbove(Root, Folder);
}

int IdentityAt(const std::string& Path, std::uint64_t& Device, std::uint64_t& Inode)
{
    // Opened for its path alone, nothing of the file system is called; nor is it for what the
    // system holds already.
    const TFileDescriptor folder(::open(Path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct statx self
    {};
    if (folder.get() < 0 ||
        ::statx(folder.get(), "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_INO, &self) != 0)
        return errno;
    if (!(self.stx_mask & STATX_INO))
        return ENOTSUP;
    Device = makedev(self.stx_dev_major, self.stx_dev_minor);
    Inode = self.stx_ino;
    return 0;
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
