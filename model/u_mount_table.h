#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// A mount of the calling thread's mount namespace, as /proc/thread-self/mountinfo tells it.
struct TMountEntry
{
    std::uint64_t Id = 0;
    // The mount it lies on: for the root, itself or a mount the table does not list.
    std::uint64_t ParentId = 0;
    // The device of the file system shown, as the table names it, which is not always what stat
    // gives for the files there (a btrfs subvolume's are its own): compare it with another mount's.
    std::uint64_t Device = 0;
    // The folder of the file system that the mount shows, by its path within the file system.
    std::string Root;
    // Where the mount shows it.
    std::string MountPoint;
};

// Reads the mount table open at Table, in mountinfo's form, to its end however many mounts it
// lists, and gives the mounts whose ids are among Ids in the table's order. A line that is no mount
// is passed over. 0 or the error.
int FindMountsIn(int Table, const std::vector<std::uint64_t>& Ids, std::vector<TMountEntry>& Mounts);

// The mount among Mounts with the id Id; nullptr where none is.
const TMountEntry* FindMount(const std::vector<TMountEntry>& Mounts, std::uint64_t Id);

// The id of the mount through which the entry open at Fd was reached, as TMountEntry has it: as
// statx gives it, or where statx gives none (before Linux 5.8, or refused by a sandbox), as /proc
// does. 0, or an error where neither tells.
int MountIdOf(int Fd, std::uint64_t& Id);

// The id of that mount as /proc tells it, which calls into no file system: the entry may lie on a
// drive that stopped answering. 0 or the error.
int MountIdFromProc(int Fd, std::uint64_t& Id);

// The path of the entry open at Fd as the system tells it: where it was reached, as the mount table
// writes mount points but unescaped. 0 or the error.
int PathOfOpen(int Fd, std::string& Path);

// The file systems on the way up from the folder open at Folder to the root, as the mount table
// names them: its mount's and those of the mounts that one lies on. Whatever holds the folder, by
// whatever mount or link it was reached, is on one of them, so a folder on any other needs no look.
// The table, which may list tens of thousands of mounts, is read at the first question and only
// what the questions need is kept from it: the mounts on the way, the mounts of a whole file system
// that may be the folder's, and those at the folders the questions name or at any folder beside one
// of theirs or beside a folder above, so that the next few questions, about places nearby, need no
// read of their own; one about a place further off reads the table again, keeping the mounts on the
// way. Not to be asked from two threads at once.
class TMountsOnTheWay
{
public:
    // Places: the paths the questions will name, so that one read of the table answers them all.
    explicit TMountsOnTheWay(int Folder, const std::vector<std::string>& Places = {});

    // The mount the folder was reached through, read with what the questions need; nullptr where
    // the table does not tell, MountUnknown() saying whether for want of the folder's mount id.
    const TMountEntry* FolderMount() const;
    bool MountUnknown() const { return FFolderMount == 0; }

    // The mount with the id Id where it is on the way: the folder's or one it lies on.
    const TMountEntry* OnTheWay(std::uint64_t Id) const;
    // Whether the mount with the id Id, read with the rest, is of a file system on the way: one
    // that may be entered to reach the folder's, as no other needs to.
    bool OfTheWay(std::uint64_t Id) const;
    // The mount with the id Id, that through which the entry at Path was reached: read with the
    // places, as one at Path or at a folder above; nullptr where the table does not tell.
    const TMountEntry* MountAt(const std::string& Path, std::uint64_t Id) const;
    // The mounts of the whole file system, from its top, that the table names by Device, where it
    // may be the folder's.
    std::vector<const TMountEntry*> WholeFileSystem(std::uint64_t Device) const;

    // Whether the folder at Path may hold the folder, told without a call into what is mounted there:
    // false where the mount shown at Path, or the one above that Path lies on, is of a file system off
    // the way, or where nothing is at Path. A mount covered since by another, at the same place or
    // at a folder above, shows nowhere and is not asked. True where that cannot be told: the table,
    // or the folder's mount in it, cannot be read, or Path is a link, which may lead anywhere.
    bool MayHold(const std::string& Path) const;

private:
    // Whether the table was read, the folder's mount found in it, reading it where not yet.
    bool Read() const;
    // Whether a mount on the way shows the file system the table names by Device.
    bool DeviceOnTheWay(std::uint64_t Device) const;
    // The path of Folder without links, as the table names folders, looked up once a question: the
    // places asked about mostly share their folder.
    std::filesystem::path RealFolder(const std::filesystem::path& Folder, std::error_code& Error) const;
    // Whether the mounts kept tell what shows at every entry of the folder Folder, a path without
    // links, read again from the table where they do not; false where the table cannot be read.
    bool Covers(const std::string& Folder) const;
    // The mount shown at Path, a path without links, or where none is mounted there, the one it lies
    // on; nullptr where the table does not tell.
    const TMountEntry* ShownAt(const std::string& Path) const;

    // The folders holding the places named at the start, until the first read covers them.
    mutable std::vector<std::string> FPlaceFolders;
    std::uint64_t FFolderMount = 0;
    std::uint64_t FFolderDevice = 0;
    // The mount of the process's root, where every path the table names begins.
    std::uint64_t FRootMount = 0;
    // As the table writes paths; empty where the folder's mount or path is unknown.
    std::string FFolderPath;
    // Read at the first question.
    mutable std::vector<TMountEntry> FMounts;
    // The folders whose entries FMounts tells what shows at, as the table writes them, each with
    // every folder above it.
    mutable std::vector<std::string> FCovered;
    // The ids of the mounts on the way, the folder's first; empty where the table does not tell.
    mutable std::vector<std::uint64_t> FChain;
    struct TRealFolder
    {
        std::filesystem::path Named;
        std::filesystem::path Real;
        std::error_code Error;
    };
    mutable std::vector<TRealFolder> FRealFolders;
};
