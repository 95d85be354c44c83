#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

// Whole-file reads and writes below the file service. Each returns 0 or the error number, which is
// a system error number or one of TFileError; FileErrorCode turns either into an error code.
// The functions taking a folder handle reach only the entry of that name in that folder.

// The most a file read here may hold. The largest real file of the v-drive is about 10 KB.
constexpr std::size_t MaxFileSize = 1024 * 1024;

// Symbolic links followed on one path before giving up, as the kernel does.
constexpr int MaxLinkHops = 40;

// Failures without a system error number, numbered above every system error number.
enum TFileError : int
{
    feNotRegularFile = 0x10000,
    feLinkLeavesFolder,
    feNotText,
    feOtherNames,
    feOtherMount,
    feMountUnknown,
    // The same two of a folder: on a path, the file's folder or one on its way.
    feFolderOtherMount,
    feFolderMountUnknown,
};

std::error_code FileErrorCode(int Error);

// Whether Error says that the system does not tell which mount a file or folder is on (no mount id
// from statx or /proc, and no openat2), so that no entry can be told for its folder's own.
bool IsMountUnknown(int Error);

// An open file descriptor, closed with its owner.
class TFileDescriptor
{
public:
    TFileDescriptor() = default;
    explicit TFileDescriptor(int Fd) : FFd(Fd) {}
    ~TFileDescriptor();
    TFileDescriptor(TFileDescriptor&& Other) noexcept;
    TFileDescriptor& operator=(TFileDescriptor&& Other) noexcept;
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;

    int get() const { return FFd; }
    // Closes now, so that a failing close is reported: it is the last chance to learn of a failed
    // write on some file systems.
    int close();

private:
    int FFd = -1;
};

// Reads the whole file open at Fd: anything but a regular file is refused, and so is a file larger
// than MaxFileSize. On failure Data holds what was read before it.
int ReadOpenFile(int Fd, std::string& Data);

// Writes Data as the entry Name of the folder open at Folder so that the entry is always either the
// old or the new one: into a temporary file beside it, renamed over it once complete. An entry that
// is a link is replaced by the file, never followed. Where the folder takes no new file but the
// entry is a writable regular file with no other name, on the folder's mount (OpenOnFolderMount), the
// file is written in place instead.
int ReplaceInFolder(int Folder, const std::string& Name, const std::string& Data);

// Creates the entry Name of the folder open at Folder holding Data, which appears under that name
// only once complete: it is written into a temporary file beside it first. Where the file system
// can neither rename without replacing nor link, the file is written under its name instead and
// removed again when the write fails. An entry already there, of any kind, is never opened,
// followed or replaced: EEXIST.
int CreateInFolder(int Folder, const std::string& Name, const std::string& Data);

// Whether the folder open at Folder holds an entry Name, of any kind; a link is not followed.
bool EntryExists(int Folder, const std::string& Name);

// The target of the link Name in the folder open at Folder: 0, EINVAL when the entry is no link, or
// another error.
int ReadLinkAt(int Folder, const std::string& Name, std::string& Target);

// Opens the entry Name of the folder open at Folder with the open flags Flags (a file it creates
// takes mode 0666), only where the entry lies on the folder's own mount, as every entry reached from
// a folder must: 0, feOtherMount when another mount shows it there, feMountUnknown when that cannot
// be told (feFolderOtherMount and feFolderMountUnknown where Flags ask for a folder), or the error of
// the opening. Where it cannot be told, nothing is opened, so nothing is created either. FolderMount,
// where given, holds the folder's mount id once known (0 before), so that a walk whose folders are
// all on one mount asks for it once.
int OpenOnFolderMount(int Folder, const std::string& Name, int Flags, TFileDescriptor& Entry,
                      std::uint64_t* FolderMount = nullptr);

// Opens the folder Name of the folder open at Folder, never a link of that name nor a folder on
// another mount (OpenOnFolderMount). When Create is set a missing one is made, and only then: where
// the folder would be refused, or its place cannot be told, nothing is made.
int OpenSubfolder(int Folder, const std::string& Name, bool Create, TFileDescriptor& Subfolder,
                  std::uint64_t* FolderMount = nullptr);

// The names in the folder open at Folder, "." and ".." left out.
int ListFolder(int Folder, std::vector<std::string>& Names);

// Removes from the folder open at Folder the temporary files that writes no longer running left
// behind: a writer holds a lock on its temporary file until it is done, so a file whose lock can
// be taken is stale, whichever process or PID namespace wrote it. On a file system without locks,
// a file older than any write takes is. Only files whose names carry the mark of this
// application's writes are touched; failures are ignored, the next write or start tries again.
void RemoveStaleTempFiles(int Folder);
