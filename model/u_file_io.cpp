#include "u_file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string_view>

namespace {

// A save takes milliseconds; an hour leaves room for the slowest volume. Past it a temporary file
// is stale even when its process id runs again, since ids are reused.
constexpr std::time_t StaleTempAge = 60 * 60;

// Symbolic links followed before giving up, as the kernel does.
constexpr int MaxLinkHops = 40;

// Every temporary file of a save carries this mark, so that no file of anyone else is taken for one.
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
        default:
            return std::generic_category().message(code);
        }
    }
};

class TFileDescriptor
{
public:
    explicit TFileDescriptor(int fd) : m_fd(fd) {}
    ~TFileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;

    int get() const { return m_fd; }
    // Closes now, so that a failing close is reported: it is the last chance to learn of a failed
    // write on some file systems.
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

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

std::string TempPath(const std::string& folder, const std::string& name, unsigned counter)
{
    return folder + "." + name + std::string(TempMark) + std::to_string(::getpid()) + "-" +
           std::to_string(counter) + std::string(TempSuffix);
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

// Creates a new file beside the target that no one else uses.
int CreateTempFile(const std::string& folder, const std::string& name, std::string& tempPath)
{
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = TempPath(folder, name, ++counter);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void SyncFolder(const std::string& folder)
{
    const TFileDescriptor dir(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

// Truncates the file and writes it anew: what was written before a failure stays in it.
int WriteInPlace(const std::string& path, const std::string& data)
{
    TFileDescriptor file(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (file.get() < 0)
        return errno;
    return WriteAndClose(file, data);
}

// Opens the file for reading without waiting for a writer or a device; a link at its end is
// followed unless the caller forbids it.
int OpenForReading(const std::string& path, bool followLink)
{
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
}

// The path of the file, every link followed, when it lies inside root; an error otherwise.
int RealPathInFolder(const std::string& root, const std::string& path, std::string& real)
{
    std::error_code error;
    real = std::filesystem::canonical(path, error).string();
    if (error)
        return error.value();
    return LiesInFolder(root, real) ? 0 : feLinkLeavesFolder;
}

int ReadOpenFile(int fd, std::string& data)
{
    struct stat entry
    {};
    if (::fstat(fd, &entry) != 0)
        return errno;
    if (S_ISDIR(entry.st_mode))
        return EISDIR;
    if (!S_ISREG(entry.st_mode))
        return feNotRegularFile;
    // One byte past the cap tells a file of exactly the cap from a larger one.
    char buffer[65536];
    size_t total = 0;
    for (;;) {
        const ssize_t count = ::read(fd, buffer, std::min(sizeof buffer, MaxFileSize + 1 - total));
        if (count == 0)
            return 0;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        total += static_cast<size_t>(count);
        if (total > MaxFileSize) {
            data.append(buffer, static_cast<size_t>(count) - 1);
            return EFBIG;
        }
        data.append(buffer, static_cast<size_t>(count));
    }
}

} // namespace

std::error_code FileErrorCode(int Error)
{
    static const TFileErrorCategory category;
    return {Error, category};
}

int ResolveLinks(const std::string& Path, std::string& Resolved)
{
    Resolved = Path;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat entry
        {};
        if (::lstat(Resolved.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode))
            return 0;
        std::error_code error;
        const std::string link = std::filesystem::read_symlink(Resolved, error).string();
        if (error)
            return error.value();
        Resolved = link.starts_with('/') ? link : FolderOf(Resolved) + link;
    }
    return ELOOP;
}

bool LiesInFolder(const std::string& Root, const std::string& Path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path root = fs::canonical(Root, error);
    if (error)
        return false;
    const fs::path real = fs::weakly_canonical(Path, error);
    if (error)
        return false;
    const auto [inRoot, inReal] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return inRoot == root.end() && inReal != real.end();
}

int ReadWholeFile(const std::string& Path, std::string& Data, const std::string& Root)
{
    std::string path = Path;
    if (!Root.empty()) {
        if (const int error = RealPathInFolder(Root, Path, path))
            return error;
    }
    // The real path has no link left to follow: one that appears now was put there since.
    const TFileDescriptor file(OpenForReading(path, Root.empty()));
    if (file.get() < 0)
        return errno;
    return ReadOpenFile(file.get(), Data);
}

int ReplaceFile(const std::string& Path, const std::string& Data, const std::string& Root)
{
    std::string path;
    if (const int error = ResolveLinks(Path, path))
        return error;
    if (!Root.empty() && !LiesInFolder(Root, path))
        return feLinkLeavesFolder;
    const std::string folder = FolderOf(path);
    const std::string name = path.substr(folder.size());
    // Writing in place would fail on a write-protected file; a rename would quietly replace it.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return errno;
    if (!Root.empty())
        RemoveStaleTempFiles(folder);
    std::string tempPath;
    TFileDescriptor file(CreateTempFile(folder, name, tempPath));
    if (file.get() < 0) {
        // The folder takes no new file, yet the file itself may be writable.
        if (errno == EACCES || errno == EPERM)
            return WriteInPlace(path, Data);
        return errno;
    }
    struct stat target
    {};
    if (::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode))
        ::fchmod(file.get(), target.st_mode & 07777);
    int error = WriteAndClose(file, Data);
    if (!error && ::rename(tempPath.c_str(), path.c_str()) != 0)
        error = errno;
    if (error) {
        ::unlink(tempPath.c_str());
        return error;
    }
    SyncFolder(folder);
    return 0;
}

void RemoveStaleTempFiles(const std::string& Folder)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(Folder.empty() ? "." : Folder.c_str()),
                                                  ::closedir);
    if (!dir)
        return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir.get())) {
        pid_t pid = 0;
        if (!IsTempName(entry->d_name, pid))
            continue;
        struct stat file
        {};
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &file, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(file.st_mode))
            continue;
        if (!ProcessRunning(pid) || now - file.st_mtime > StaleTempAge)
            ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
    }
}
