#include "u_file_io.h"

#include "u_mount_table.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <ctime>
#include <memory>
#include <string_view>
#include <utility>

namespace {

// A write takes milliseconds; an hour leaves room for the slowest volume. Where a file system has no
// locks, a temporary file older than that is taken for one whose writer is gone.
constexpr std::time_t StaleTempAge = 60 * 60;

// Every temporary file of a save or a new file carries this mark, so that no file of anyone else is
// taken for one.
constexpr std::string_view TempMark = ".plixmode-save.";
constexpr std::string_view TempSuffix = ".tmp";

class TFileErrorCategory final : public std::error_category
{
public:
    const char* name() const noexcept override { return "file"; }
    std::string message(int code) const override
    {
        switch (code) {
        case feNotRegularFile:
            return "Not a regular file";
        case feLinkLeavesFolder:
            return "A link leads outside the v-drive's folder";
        case feNotText:
            return "Not a text file";
        case feOtherNames:
            return "The file has more than one name and is not written in place";
        case feOtherMount:
            return "The file or a folder on its way is mounted from elsewhere";
        case feMountUnknown:
            return "The system does not say which mount the file is on";
        case feFolderOtherMount:
            return "The folder or one on its way is mounted from elsewhere";
        case feFolderMountUnknown:
            return "The system does not say which mount the folder or one on its way is on";
        default:
            return std::generic_category().message(code);
        }
    }
};

int WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t count = ::write(fd, data.data() + done, data.size() - done);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<size_t>(count);
    }
    return 0;
}

// Writes, flushes to the device and closes; the first error wins.
int WriteAndClose(TFileDescriptor& file, const std::string& data)
{
    int error = WriteAll(file.get(), data);
    if (!error && ::fsync(file.get()) != 0)
        error = errno;
    if (file.close() != 0 && !error)
        error = errno;
    return error;
}

std::string TempName(const std::string& name, unsigned counter)
{
    return "." + name + std::string(TempMark) + std::to_string(::getpid()) + "-" + std::to_string(counter) +
           std::string(TempSuffix);
}

// A decimal number as std::to_string writes it: digits only, no leading zero but for 0 itself, and
// within the range of Number.
template <typename Number>
bool ParseDecimal(std::string_view text, Number& value)
{
    if (text.empty() || text[0] < '0' || text[0] > '9' || (text.size() > 1 && text[0] == '0'))
        return false;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// Whether name is exactly what TempName makes: "." name mark pid "-" counter ".tmp".
bool IsTempName(std::string_view name)
{
    if (name.size() < 2 || name[0] != '.' || !name.ends_with(TempSuffix))
        return false;
    name.remove_suffix(TempSuffix.size());
    const size_t mark = name.rfind(TempMark);
    const size_t dash = name.rfind('-');
    if (mark == std::string_view::npos || mark < 2 || dash == std::string_view::npos ||
        dash < mark + TempMark.size())
        return false;
    const size_t digits = mark + TempMark.size();
    pid_t process = 0;
    unsigned counter = 0;
    return ParseDecimal(name.substr(digits, dash - digits), process) && process > 0 &&
           ParseDecimal(name.substr(dash + 1), counter);
}

// A temporary file beside an entry, open for writing. Its writer holds a lock on it from creation
// until it is named or removed, which tells a cleaner in any process, in any PID namespace, that
// it is still being written.
struct TTempFile
{
    std::string Name;
    TFileDescriptor File;
    // Another descriptor of the same open file: it keeps the lock once File is closed, which is
    // closed before the file is named, to learn of a failed write.
    TFileDescriptor Lock;
};

// A lock of the whole file, owned by the open file rather than the process: it holds against every
// other opening of the file, in this process too, and ends with the last descriptor of it.
int LockWholeFile(int fd, short type)
{
    struct flock lock
    {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the entry name of the folder is the file open at fd.
bool StillNamed(int folder, const std::string& name, int fd)
{
    struct stat entry
    {};
    struct stat file
    {};
    return ::fstat(fd, &file) == 0 && ::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
           SameFile(entry, file);
}

// Creates a new file in the folder, beside the entry name, that no one else uses, and locks it; 0
// or the error. Where the file system has no locks the file is written all the same: cleaners go
// by its age.
int CreateTempFile(int folder, const std::string& name, TTempFile& temp)
{
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp.Name = TempName(name, ++counter);
        temp.File = TFileDescriptor(
            ::openat(folder, temp.Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (temp.File.get() < 0) {
            if (errno != EEXIST)
                return errno;
            continue;
        }
        // Until it is locked, a cleaner takes the new file for one whose writer is gone. One that
        // holds its lock now is about to remove it; one that held it before has removed it.
        switch (LockWholeFile(temp.File.get(), F_WRLCK)) {
        case 0:
            if (!StillNamed(folder, temp.Name, temp.File.get()))
                continue;
            temp.Lock = TFileDescriptor(::fcntl(temp.File.get(), F_DUPFD_CLOEXEC, 0));
            return 0;
        case EAGAIN:
        case EACCES:
            continue;
        default:
            return 0;
        }
    }
    return EEXIST;
}

// What the lock of a temporary file tells of its writer.
enum class TWriter
{
    Gone,
    Writing,
    NoLocks, // the file system has none
    Unknown,
};

// A read lock is enough to tell: it conflicts with the writer's write lock, and needs no more than
// a read-only opening.
TWriter WriterOf(int fd)
{
    switch (LockWholeFile(fd, F_RDLCK)) {
    case 0:
        return TWriter::Gone;
    case EAGAIN:
    case EACCES:
        return TWriter::Writing;
    case EINVAL:
    case ENOLCK:
    case EOPNOTSUPP:
        return TWriter::NoLocks;
    default:
        return TWriter::Unknown;
    }
}

// Removes the entry name of the folder while it is still the file described by file.
void RemoveIfStill(int folder, const std::string& name, const struct stat& file)
{
    struct stat entry
    {};
    if (::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(entry, file))
        ::unlinkat(folder, name.c_str(), 0);
}

// Puts the folder's entries on the device: until then a rename may be lost with the power or the
// drive, and the old file come back. A file system that cannot sync a folder at all answers EINVAL,
// which loses nothing; any other answer means the new name may not be there.
int SyncFolder(int folder)
{
    while (::fsync(folder) != 0) {
        if (errno == EINVAL)
            return 0;
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Moves the file tempName of the folder to name, unless an entry of that name is there: EEXIST, and
// that entry stays as it is. A file system that can neither rename without replacing nor link, as
// many FUSE and network file systems cannot, answers with another error.
int NameWithoutReplacing(int folder, const std::string& tempName, const std::string& name)
{
    if (::renameat2(folder, tempName.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno == EEXIST)
        return EEXIST;
    if (::linkat(folder, tempName.c_str(), folder, name.c_str(), 0) != 0)
        return errno;
    ::unlinkat(folder, tempName.c_str(), 0);
    return 0;
}

// Creates the entry name of the folder and writes data into it there, as a file system that can
// neither rename without replacing nor link allows: a write cut short by a kill leaves part of a
// file under the name. An entry already there is never opened: EEXIST. A failed write removes the
// file again.
int WriteNewFile(int folder, const std::string& name, const std::string& data)
{
    TFileDescriptor file(
        ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.get() < 0)
        return errno;
    struct stat created
    {};
    const bool known = ::fstat(file.get(), &created) == 0;
    const int error = WriteAndClose(file, data);
    if (error && known)
        RemoveIfStill(folder, name, created);
    return error;
}

// Truncates the file and writes it anew: what was written before a failure stays in it. Only a
// regular file with no other name, on the folder's own mount, is written so: a rename would leave
// another name of the file, or a file mounted over the entry, perhaps a file of the user's or of the
// v-drive elsewhere, as it was, while writing in place would change it too.
int WriteInPlace(int folder, const std::string& name, const std::string& data)
{
    struct stat entry
    {};
    // Anything else is not even opened: opening a device may act on it.
    if (::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(entry.st_mode))
        return feNotRegularFile;
    TFileDescriptor file;
    if (const int error = OpenOnFolderMount(folder, name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK, file))
        return error;
    if (::fstat(file.get(), &entry) != 0)
        return errno;
    if (!S_ISREG(entry.st_mode))
        return feNotRegularFile;
    if (entry.st_nlink != 1)
        return feOtherNames;
    if (::ftruncate(file.get(), 0) != 0)
        return errno;
    return WriteAndClose(file, data);
}

} // namespace

std::error_code FileErrorCode(int Error)
{
    static const TFileErrorCategory category;
    return {Error, category};
}

TFileDescriptor::~TFileDescriptor()
{
    if (FFd >= 0)
        ::close(FFd);
}

TFileDescriptor::TFileDescriptor(TFileDescriptor&& Other) noexcept : FFd(std::exchange(Other.FFd, -1))
{}

TFileDescriptor& TFileDescriptor::operator=(TFileDescriptor&& Other) noexcept
{
    if (this != &Other) {
        if (FFd >= 0)
            ::close(FFd);
        FFd = std::exchange(Other.FFd, -1);
    }
    return *this;
}

int TFileDescriptor::close()
{
    const int result = ::close(FFd);
    FFd = -1;
    return result;
}

int ReadOpenFile(int Fd, std::string& Data)
{
    struct stat entry
    {};
    if (::fstat(Fd, &entry) != 0)
        return errno;
    if (S_ISDIR(entry.st_mode))
        return EISDIR;
    if (!S_ISREG(entry.st_mode))
        return feNotRegularFile;
    // One byte past the cap tells a file of exactly the cap from a larger one.
    char buffer[65536];
    size_t total = 0;
    for (;;) {
        const ssize_t count = ::read(Fd, buffer, std::min(sizeof buffer, MaxFileSize + 1 - total));
        if (count == 0)
            return 0;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        total += static_cast<size_t>(count);
        if (total > MaxFileSize) {
            Data.append(buffer, static_cast<size_t>(count) - 1);
            return EFBIG;
        }
        Data.append(buffer, static_cast<size_t>(count));
    }
}

int ReplaceInFolder(int Folder, const std::string& Name, const std::string& Data)
{
    // Writing in place would fail on a write-protected file; a rename would quietly replace it.
    if (::faccessat(Folder, Name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0 && errno != ENOENT)
        return errno;
    TTempFile temp;
    if (const int error = CreateTempFile(Folder, Name, temp)) {
        // The folder takes no new file, yet the file itself may be writable.
        if (error == EACCES || error == EPERM)
            return WriteInPlace(Folder, Name, Data);
        return error;
    }
    struct stat target
    {};
    if (::fstatat(Folder, Name.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(target.st_mode))
        ::fchmod(temp.File.get(), target.st_mode & 07777);
    int error = WriteAndClose(temp.File, Data);
    if (!error && ::renameat(Folder, temp.Name.c_str(), Folder, Name.c_str()) != 0)
        error = errno;
    if (error) {
        ::unlinkat(Folder, temp.Name.c_str(), 0);
        return error;
    }
    return SyncFolder(Folder);
}

int CreateInFolder(int Folder, const std::string& Name, const std::string& Data)
{
    // Written whole under a name of its own first: a write cut short leaves no part of a file under
    // Name, which the next run would take for one to replace.
    TTempFile temp;
    if (const int error = CreateTempFile(Folder, Name, temp))
        return error;
    if (const int error = WriteAndClose(temp.File, Data)) {
        ::unlinkat(Folder, temp.Name.c_str(), 0);
        return error;
    }
    if (int error = NameWithoutReplacing(Folder, temp.Name, Name)) {
        ::unlinkat(Folder, temp.Name.c_str(), 0);
        // A file system that can name it neither way may still create it. Which file systems those
        // are only the refusal tells, once the temporary file is written: there each new file is
        // written twice, into the temporary file and then under its name. A plain rename would
        // replace an entry planted under the name meanwhile, and only a file created under the
        // name itself cannot; the files are small, and every other file system writes once.
        if (error != EEXIST)
            error = WriteNewFile(Folder, Name, Data);
        if (error)
            return error;
    }
    return SyncFolder(Folder);
}

bool EntryExists(int Folder, const std::string& Name)
{
    struct stat entry
    {};
    return ::fstatat(Folder, Name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
}

int ReadLinkAt(int Folder, const std::string& Name, std::string& Target)
{
    char buffer[PATH_MAX];
    const ssize_t size = ::readlinkat(Folder, Name.c_str(), buffer, sizeof buffer);
    if (size < 0)
        return errno;
    if (static_cast<size_t>(size) == sizeof buffer)
        return ENAMETOOLONG;
    Target.assign(buffer, static_cast<size_t>(size));
    return 0;
}

bool IsMountUnknown(int Error)
{
    return Error == feMountUnknown || Error == feFolderMountUnknown;
}

int OpenOnFolderMount(int Folder, const std::string& Name, int Flags, TFileDescriptor& Entry,
                      std::uint64_t* FolderMount)
{
    const bool folder = (Flags & O_DIRECTORY) != 0;
    const int otherMount = folder ? feFolderOtherMount : feOtherMount;
    const int mountUnknown = folder ? feFolderMountUnknown : feMountUnknown;
    // The kernel refuses a step onto another mount in the same call that opens the entry. Where
    // openat2 is missing (before Linux 5.6) or filtered, the mount ids of the two are compared.
    open_how how{};
    how.flags = static_cast<std::uint64_t>(Flags | O_CLOEXEC);
    how.mode = (Flags & O_CREAT) ? 0666 : 0;
    how.resolve = RESOLVE_NO_XDEV;
    const long opened = ::syscall(SYS_openat2, Folder, Name.c_str(), &how, sizeof how);
    if (opened >= 0) {
        Entry = TFileDescriptor(static_cast<int>(opened));
        return 0;
    }
    if (errno == EXDEV)
        return otherMount;
    if (errno != ENOSYS && errno != EPERM && errno != EINVAL && errno != E2BIG)
        return errno;
    // The folder's first: an opening that may create is made only where its place can be told.
    std::uint64_t ownMount = 0;
    std::uint64_t& folderMount = FolderMount ? *FolderMount : ownMount;
    if (folderMount == 0 && MountIdOf(Folder, folderMount) != 0)
        return mountUnknown;
    TFileDescriptor entry(::openat(Folder, Name.c_str(), Flags | O_CLOEXEC, 0666));
    if (entry.get() < 0)
        return errno;
    std::uint64_t entryMount = 0;
    if (MountIdOf(entry.get(), entryMount) != 0)
        return mountUnknown;
    if (folderMount != entryMount)
        return otherMount;
    Entry = std::move(entry);
    return 0;
}

int OpenSubfolder(int Folder, const std::string& Name, bool Create, TFileDescriptor& Subfolder,
                  std::uint64_t* FolderMount)
{
    constexpr int Flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW;
    // Made only where the opening found nothing there, which it tells only once it could check the
    // place: a folder it refuses, or could not check, is never left behind.
    const int error = OpenOnFolderMount(Folder, Name, Flags, Subfolder, FolderMount);
    if (!Create || error != ENOENT)
        return error;
    if (::mkdirat(Folder, Name.c_str(), 0777) != 0 && errno != EEXIST)
        return errno;
    return OpenOnFolderMount(Folder, Name, Flags, Subfolder, FolderMount);
}

int ListFolder(int Folder, std::vector<std::string>& Names)
{
    // A handle of its own: reading a folder moves the handle's position.
    const int own = ::openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0)
        return errno;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(own), ::closedir);
    if (!dir) {
        const int error = errno;
        ::close(own);
        return error;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            Names.emplace_back(name);
    }
    return 0;
}

void RemoveStaleTempFiles(int Folder)
{
    std::vector<std::string> names;
    ListFolder(Folder, names);
    const std::time_t now = std::time(nullptr);
    for (const std::string& name : names) {
        if (!IsTempName(name))
            continue;
        struct stat file
        {};
        // Anything but a file is not even opened: opening a device may act on it.
        if (::fstatat(Folder, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(file.st_mode))
            continue;
        const TFileDescriptor opened(
            ::openat(Folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat held
        {};
        if (opened.get() < 0 || ::fstat(opened.get(), &held) != 0 || !SameFile(held, file))
            continue;
        const TWriter writer = WriterOf(opened.get());
        if (writer == TWriter::Gone || (writer == TWriter::NoLocks && now - held.st_mtime > StaleTempAge))
            RemoveIfStill(Folder, name, held);
    }
}
