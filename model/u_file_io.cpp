#include "u_file_io.h"

#include "u_mount_table.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <memory>
#include <string_view>
#include <utility>

namespace {

// A write takes milliseconds; an hour leaves room for the slowest volume. Past it a temporary file
// is stale even when its process id runs again, since ids are reused.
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
            return "It cannot be told whether the file is the folder's own";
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

// A decimal number as std::to_string writes it: digits only, no leading zero but for 0 itself.
bool ParseDecimal(std::string_view text, long& value)
{
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0'))
        return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Whether name is exactly what TempPath makes: "." name mark pid "-" counter ".tmp"; gives the pid.
bool IsTempName(std::string_view name, pid_t& pid)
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
    long process = 0;
    long counter = 0;
    if (!ParseDecimal(name.substr(digits, dash - digits), process) || process <= 0 || process > INT_MAX ||
        !ParseDecimal(name.substr(dash + 1), counter) || counter > UINT_MAX)
        return false;
    pid = static_cast<pid_t>(process);
    return true;
}

bool ProcessRunning(pid_t pid)
{
    // A process that belongs to another user still runs: kill then refuses with EPERM.
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

// Creates a new file in the folder, beside the entry name, that no one else uses.
int CreateTempFile(int folder, const std::string& name, std::string& tempName)
{
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = TempName(name, ++counter);
        const int fd =
            ::openat(folder, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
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
// that entry stays as it is.
int NameWithoutReplacing(int folder, const std::string& tempName, const std::string& name)
{
    if (::renameat2(folder, tempName.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // A file system that cannot rename without replacing may still link.
    if (errno != EINVAL)
        return errno;
    if (::linkat(folder, tempName.c_str(), folder, name.c_str(), 0) != 0)
        return errno;
    ::unlinkat(folder, tempName.c_str(), 0);
    return 0;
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
    TFileDescriptor file(
        ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (file.get() < 0)
        return errno;
    if (::fstat(file.get(), &entry) != 0)
        return errno;
    if (!S_ISREG(entry.st_mode))
        return feNotRegularFile;
    if (const int error = OnFolderMount(folder, file.get()))
        return error;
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
    std::string tempName;
    TFileDescriptor file(CreateTempFile(Folder, Name, tempName));
    if (file.get() < 0) {
        // The folder takes no new file, yet the file itself may be writable.
        if (errno == EACCES || errno == EPERM)
            return WriteInPlace(Folder, Name, Data);
        return errno;
    }
    struct stat target
    {};
    if (::fstatat(Folder, Name.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(target.st_mode))
        ::fchmod(file.get(), target.st_mode & 07777);
    int error = WriteAndClose(file, Data);
    if (!error && ::renameat(Folder, tempName.c_str(), Folder, Name.c_str()) != 0)
        error = errno;
    if (error) {
        ::unlinkat(Folder, tempName.c_str(), 0);
        return error;
    }
    return SyncFolder(Folder);
}

int CreateInFolder(int Folder, const std::string& Name, const std::string& Data)
{
    // Written whole under a name of its own first: a write cut short leaves no part of a file under
    // Name, which the next run would take for one to replace.
    std::string tempName;
    TFileDescriptor file(CreateTempFile(Folder, Name, tempName));
    if (file.get() < 0)
        return errno;
    int error = WriteAndClose(file, Data);
    if (!error)
        error = NameWithoutReplacing(Folder, tempName, Name);
    if (error) {
        ::unlinkat(Folder, tempName.c_str(), 0);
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

int OnFolderMount(int Folder, int Entry)
{
    std::uint64_t folderMount = 0;
    std::uint64_t entryMount = 0;
    if (MountIdOf(Folder, folderMount) != 0 || MountIdOf(Entry, entryMount) != 0)
        return feMountUnknown;
    return folderMount == entryMount ? 0 : feOtherMount;
}

int OpenSubfolder(int Folder, const std::string& Name, bool Create, TFileDescriptor& Subfolder)
{
    if (Create && ::mkdirat(Folder, Name.c_str(), 0777) != 0 && errno != EEXIST)
        return errno;
    TFileDescriptor opened(::openat(Folder, Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (opened.get() < 0)
        return errno;
    if (const int error = OnFolderMount(Folder, opened.get()))
        return error;
    Subfolder = std::move(opened);
    return 0;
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
        pid_t pid = 0;
        if (!IsTempName(name, pid))
            continue;
        struct stat file
        {};
        if (::fstatat(Folder, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(file.st_mode))
            continue;
        if (!ProcessRunning(pid) || now - file.st_mtime > StaleTempAge)
            ::unlinkat(Folder, name.c_str(), 0);
    }
}
