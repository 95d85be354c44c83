#pragma once

#include "u_file_io.h"
#include "u_file_system.h"
#include "u_mount_table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Whether a folder is on a root folder: the folder itself or one below it, by whatever mount it was
// reached. A check that cannot tell says so, and its caller refuses; MountUnknown is CannotTell
// because the system does not say which mount a file is on.
enum class TPlace
{
    On,
    Off,
    CannotTell,
    MountUnknown,
};

// The answer of several checks of which any may know the folder: On where one does, else the first
// that could not tell, else Off.
TPlace EitherPlace(TPlace First, TPlace Second);

// One folder on the way up from a folder through "..", held open, with its device and inode.
struct TFolderStep
{
    TFileDescriptor Folder;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
};

// The folders from the folder open at Folder up through "..", as the system sees them, to the top,
// where ".." is the folder itself: at the top of a mount ".." leaves it. 0, or the error of the step
// that failed, the folders before it given.
int FolderWayUp(int Folder, std::vector<TFolderStep>& Steps);

// A folder asked about: its handle, and the mounts on its way (TMountsOnTheWay), the table read
// once when first needed, so that the checks of one question share one read. Places: the paths the
// question will ask MayHold about.
class TFolderAsked
{
public:
    explicit TFolderAsked(int Folder, const std::vector<std::string>& Places = {}) : FFolder(Folder), FWay(Folder, Places)
    {}

    int Fd() const { return FFolder; }
    const TMountsOnTheWay& Way() const { return FWay; }
    // The file system the folder is on, told once; null where the system did not say.
    const TFileSystemId* FileSystem() const;
    // FolderWayUp of the folder, climbed once for every drive asked about; Error its error.
    const std::vector<TFolderStep>& WayUp(int& Error) const;
    // The mount the folder was reached through; null where it cannot be told: Error() then says why.
    const TMountEntry* Mount() const { return FWay.FolderMount(); }
    TPlace Error() const { return FWay.MountUnknown() ? TPlace::MountUnknown : TPlace::CannotTell; }

private:
    int FFolder;
    TMountsOnTheWay FWay;
    // -1 until asked.
    mutable int FFileSystemError = -1;
    mutable TFileSystemId FFileSystem;
    mutable int FWayUpError = -1;
    mutable std::vector<TFolderStep> FWayUp;
};

// What tells a folder apart whatever path it has later: its file system, by which a folder on
// another is told at once, its device and inode, and whether it is the top of a mount, as the
// keyboard's drive is, which every folder of its device belongs to.
struct TFolderIdentity
{
    bool Known = false; // false when the folder did not open
    TFileSystemId FileSystem;
    std::uint64_t Inode = 0;
    bool MountTop = false;
};

// Whether the two name one folder, both known.
bool SameFolder(const TFolderIdentity& First, const TFolderIdentity& Second);

// A folder held open for one task, with every entry below it reached through that handle: a path
// is walked one name at a time without letting the system follow a link; a link is read and
// followed here, and only while it stays beneath the folder. Every folder and file reached lies on
// the folder's own mount, as each step checks (OpenOnFolderMount): what another mount shows there fails
// the operation before anything is read, written or removed. Whatever the folders below turn into
// meanwhile, nothing outside is read, written, created or removed.
// A path given to it is relative to the folder, or absolute and beginning with the folder's own
// path (as given or with its links resolved); an absolute link is taken the same way, so a link
// naming a file of the folder by its full path keeps working.
class TRootFolder
{
public:
    // Opens Path, links followed: the folder itself is the caller's choice.
    explicit TRootFolder(const std::string& Path);

    // 0 when the folder opened, else its error, which every operation then returns.
    int Error() const { return FError; }

    // Reads the file at Path as ReadOpenFile does.
    int ReadFile(const std::string& Path, std::string& Data) const;
    // Writes the file at Path, a link at its end followed, as ReplaceInFolder does; the stale
    // temporary files of the folder it lands in go first.
    int ReplaceFile(const std::string& Path, const std::string& Data) const;
    // Opens the folder at Path, a link at its end followed; when Create is set a missing folder is
    // made first (only the last one of the path).
    int OpenFolder(const std::string& Path, bool Create, TFileDescriptor& Folder) const;
    // Whether the folder open at Folder is this folder or lies below it, told by device and inode, so
    // that the same folder reached through another mount counts too; and so does a folder reached
    // through a mount that shows this folder, or one below it, of the same file system (a bind of a
    // subfolder). Where this folder is the top of a mount, as a drive's is, that is told by the
    // device alone: every folder of its file system counts. Elsewhere the mount table tells, and
    // where it cannot be read the answer is CannotTell. Nothing at this folder's path holds nothing.
    TPlace Holds(int Folder) const;
    TPlace Holds(const TFolderAsked& Folder) const;
    // Whether this folder is a keyboard's drive, as a scan tells one (VDriveAt).
    TPlace ShowsVDrive() const;
    // Whether the folder holds an entry Name, of any kind.
    bool HasEntry(const std::string& Name) const;
    // The folder's identity, told once; not Known when it did not open.
    TFolderIdentity Identity() const;

private:
    // The folder that holds the entry Path names, and the entry's name in it ("." for a path that
    // ends in a folder reached by ".."). Every link on the path is followed, the last one too, so
    // the entry was no link when it was looked at; it may be missing.
    int Walk(const std::string& Path, TFileDescriptor& Folder, std::string& Name) const;
    // The names below the folder that an absolute path leads through; false when it leads elsewhere.
    bool NamesBelow(const std::string& Absolute, std::vector<std::string>& Names) const;

    std::string FPath;
    TFileDescriptor FFolder;
    int FError = 0;
    // The mount id of the folder, and so of every folder a walk enters, once asked for; 0 before.
    mutable std::uint64_t FMountId = 0;
    mutable std::optional<TFolderIdentity> FIdentity;
};

// Whether the folder open at Folder is on the keyboard's drive known by Root, which was at Path when
// Root was taken, wherever that drive is now, and only while it is a keyboard's drive (VDriveAt).
// A folder on another file system than the drive's is Off at once, without the mount table; where
// both are btrfs and that cannot be told, CannotTell.
// Where Root was the top of a mount, a drive of its own, by the device, while the drive is on it:
// while Path still shows the drive, or else while the file system on the device is a keyboard's
// drive at its top, so that the drive mounted elsewhere is still the drive and a volume handed its
// device number after it went is not. That top is reached through ".." to the top of the folder's
// mount, or where that mount shows a folder below the top, from a mount of the whole file system
// that the mount table names, through ".." from the folder shown while the device stays; where
// neither reaches it, the answer is CannotTell.
// Otherwise as Holds tells while Path names that folder still. Once it was moved or removed, the
// climb from the folder meets it, or misses it; then the folder's mount tells: one that shows its
// file system from the top was climbed to that top, and one that shows a folder below the top is
// looked at from a mount of the whole file system, where the climb from that folder meets the drive
// or misses it. A mount of the whole file system is reached only through mounts on the folder's way.
TPlace HoldsByIdentity(const TFolderIdentity& Root, const std::string& Path, int Folder);
TPlace HoldsByIdentity(const TFolderIdentity& Root, const std::string& Path, const TFolderAsked& Folder);

// The device and inode of the folder at Path, without a call into the file system shown there where
// the system can say them from what it holds: a drive that stopped answering may be mounted there.
// 0, or an error where it cannot.
int IdentityAt(const std::string& Path, std::uint64_t& Device, std::uint64_t& Inode);

// Whether the folder open at Folder is a keyboard's drive, as a scan tells one: its "firmware" folder
// holds an entry "version.txt". CannotTell where an error kept that from being told.
TPlace VDriveAt(int Folder);
