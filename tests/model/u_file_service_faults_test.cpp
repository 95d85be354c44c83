#include "own_mount_namespace.h"
#include "process_ids.h"
#include "u_file_io.h"
#include "vdrive_test.h"
#include "without_dac_override.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>

// Saves that fail for real: a full volume, a read-only volume, a write-protected file, a folder
// that disappeared and a folder whose entries do not reach the device.
// Mounting needs root with CAP_SYS_ADMIN; without it those tests are skipped and say so.

namespace {

// While not 0, the error every sync of a folder in this process answers, as a drive pulled or
// failing at that moment does; files sync as usual.
std::atomic<int> FolderSyncError = 0;

// While set, what happens before a regular file syncs, once its bytes are written: the process
// killed, or another program at work in the folder.
std::function<void()> AtFileSync;

// While not 0, the error every sync of a regular file answers, after AtFileSync.
std::atomic<int> FileSyncError = 0;

// While not 0, the error a rename that must not replace answers, and the error a hard link
// answers, as a file system that cannot do it refuses it.
std::atomic<int> NoReplaceError = 0;
std::atomic<int> LinkError = 0;

} // namespace

// The C library's fsync as this test program sees it, with the faults above.
extern "C" int fsync(int fd)
{
    static const auto next = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat entry
    {};
    if (const int error = FolderSyncError.load();
        error != 0 && ::fstat(fd, &entry) == 0 && S_ISDIR(entry.st_mode)) {
        errno = error;
        return -1;
    }
    if (::fstat(fd, &entry) == 0 && S_ISREG(entry.st_mode)) {
        if (AtFileSync)
            AtFileSync();
        if (const int error = FileSyncError.load(); error != 0) {
            errno = error;
            return -1;
        }
    }
    return next(fd);
}

// The C library's renameat2 as this test program sees it, with the fault above.
extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned flags) noexcept
{
    using TRename = int (*)(int, const char*, int, const char*, unsigned);
    static const auto next = reinterpret_cast<TRename>(::dlsym(RTLD_NEXT, "renameat2"));
    if (const int error = NoReplaceError.load(); error != 0 && (flags & RENAME_NOREPLACE) != 0) {
        errno = error;
        return -1;
    }
    return next(fromFolder, from, toFolder, to, flags);
}

// The C library's linkat as this test program sees it, with the fault above.
extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept
{
    using TLink = int (*)(int, const char*, int, const char*, int);
    static const auto next = reinterpret_cast<TLink>(::dlsym(RTLD_NEXT, "linkat"));
    if (const int error = LinkError.load(); error != 0) {
        errno = error;
        return -1;
    }
    return next(fromFolder, from, toFolder, to, flags);
}

namespace {

// Makes every sync of a folder fail with Error for the life of the object.
class TFolderSyncFault
{
public:
    explicit TFolderSyncFault(int Error) { FolderSyncError = Error; }
    ~TFolderSyncFault() { FolderSyncError = 0; }
    TFolderSyncFault(const TFolderSyncFault&) = delete;
    TFolderSyncFault& operator=(const TFolderSyncFault&) = delete;
};

namespace fs = std::filesystem;

class TMount
{
public:
    TMount() = default;
    ~TMount()
    {
        if (!m_target.empty())
            ::umount2(m_target.c_str(), MNT_DETACH);
    }
    TMount(const TMount&) = delete;
    TMount& operator=(const TMount&) = delete;

    // 0 or the error number.
    int tmpfs(const std::string& target, const std::string& options)
    {
        if (::mount("tmpfs", target.c_str(), "tmpfs", 0, options.c_str()) != 0)
            return errno;
        m_target = target;
        return 0;
    }
    int bindReadOnly(const std::string& folder)
    {
        if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return errno;
        m_target = folder;
        if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return errno;
        return 0;
    }

private:
    std::string m_target;
};

std::string MountRefused(int error)
{
    return std::string("mounting is not permitted here (the test needs root with CAP_SYS_ADMIN): ") +
           std::strerror(error);
}

TStringList ManyLines(const std::string& line, int count)
{
    return TStringList(static_cast<size_t>(count), line);
}

// A file of the user's outside the v-drive, which a planted link or a mount names.
struct TUsersFile
{
    TempDir home;
    const std::string mine = "alias ls='ls -l'\n";
    const std::string user = home.write(".bashrc", mine).string();
};

class SaveFaults : public VDriveTest
{
protected:
    const std::string layouts = tmp.dir() + "layouts";
    const std::string target = layouts + "/layout1.txt";
    const std::string previous = "[a]>[b]\nfn [c]>[d]\n";
    TMount mount; // declared after tmp: unmounted before the folder is removed

    void SetUp() override
    {
        copyFixture();
        // The layouts folder holds only what each test writes into it.
        fs::remove_all(layouts);
        fs::create_directories(layouts);
    }

    // The v-drive a small volume of its own holding only an empty layouts folder: every folder of a
    // v-drive lies on the v-drive's own mount. 0 or the error number.
    int smallVolume()
    {
        if (const int error = mount.tmpfs(tmp.dir(), "size=64k,mode=0755"))
            return error;
        fs::create_directories(layouts);
        return 0;
    }

    // Writes a file "filler" into the layouts folder until its volume is full, then gives back
    // Room bytes.
    void fillVolume(off_t Room = 0) const
    {
        const int fd = ::open((layouts + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        struct stat filled
        {};
        EXPECT_EQ(::fstat(fd, &filled), 0);
        EXPECT_EQ(::ftruncate(fd, filled.st_size - Room), 0);
        ::close(fd);
    }

    // The failure named in the error text and shown, where the volume took no log.
    void expectFailureShown(const std::string& error, const std::string& description)
    {
        EXPECT_EQ(error, "Error saving file: " + target + ", " + description);
        EXPECT_EQ(dialogs, std::vector<std::string>{error});
    }

    void expectFailureReported(const std::string& error, const std::string& description)
    {
        expectFailureShown(error, description);
        const std::vector<std::string> log = onlyLogLines();
        ASSERT_EQ(log.size(), 7u);
        EXPECT_EQ(log[0], error);
        EXPECT_EQ(log[3], "Exception class  : std::system_error");
        EXPECT_EQ(log[4], "Exception message: Cannot write " + target + ": " + description);
    }
};

TEST_F(SaveFaults, FullVolumeKeepsThePreviousFile)
{
    if (const int error = smallVolume())
        GTEST_SKIP() << MountRefused(error);
    tmp.write("layouts/layout1.txt", previous);
    // Room for the log, not for the new file.
    fillVolume(8192);

    const TStringList lines = ManyLines("[caps]>[esc][t&h250][lctrl]", 1000);
    std::string error;
    EXPECT_FALSE(service.SaveTextFile(target, &lines, true, error));
    expectFailureReported(error, "No space left on device");
    EXPECT_EQ(readBytes(target), previous);
    EXPECT_EQ(folderNames(layouts), (std::vector<std::string>{"filler", "layout1.txt"}));

    // With room again the same save goes through.
    fs::remove(layouts + "/filler");
    EXPECT_TRUE(service.SaveTextFile(target, &lines, true, error)) << error;
    EXPECT_EQ(fs::file_size(target), 28u * 1000u);
}

TEST_F(SaveFaults, ReadOnlyVolumeKeepsEveryFile)
{
    tmp.write("layouts/layout1.txt", previous);
    const std::string settings = tmp.dir() + "settings";
    const std::string kbdBefore = readBytes(settings + "/kbd_settings.txt");
    if (const int error = mount.bindReadOnly(tmp.dir()))
        GTEST_SKIP() << MountRefused(error);

    TStringList lines;
    std::string error;
    service.LoadTextFile(error, target, lines);
    ASSERT_EQ(error, "");
    lines.push_back("[e]>[f]");
    EXPECT_FALSE(service.SaveTextFile(target, &lines, true, error));
    expectFailureShown(error, "Read-only file system");
    EXPECT_EQ(logNames(), std::vector<std::string>{});
    EXPECT_EQ(readBytes(target), previous);
    EXPECT_EQ(folderNames(layouts), std::vector<std::string>{"layout1.txt"});

    service.LoadKbdSettings(error);
    ASSERT_EQ(error, "");
    service.SetGameMode(true);
    service.SaveKbdSettings(error);
    EXPECT_EQ(error, "Error saving file: " + settings + "/kbd_settings.txt, Read-only file system");
    EXPECT_EQ(readBytes(settings + "/kbd_settings.txt"), kbdBefore);
    EXPECT_EQ(dialogs.size(), 2u);
}

TEST_F(SaveFaults, WriteProtectedFileIsNotReplaced)
{
    const fs::path file = tmp.write("layouts/layout1.txt", previous);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const TWithoutDacOverride unprivileged;
    if (const int fd = ::open(target.c_str(), O_WRONLY); fd >= 0) {
        ::close(fd);
        GTEST_SKIP() << "this process may write to a write-protected file, so the test cannot tell";
    }

    const TStringList lines = {"[e]>[f]"};
    std::string error;
    EXPECT_FALSE(service.SaveTextFile(target, &lines, true, error));
    expectFailureReported(error, "Permission denied");
    EXPECT_EQ(readBytes(target), previous);
    EXPECT_EQ(folderNames(layouts), std::vector<std::string>{"layout1.txt"});
}

// A folder that takes no new file: the temporary file cannot be made, but a writable file can
// still be written in place.
class ReadOnlyFolder : public SaveFaults, protected TUsersFile
{
protected:
    static constexpr const char* CannotTell =
        "this process may create files in a read-only folder, so the test cannot tell";

    void lockFolder() { fs::permissions(layouts, fs::perms::owner_read | fs::perms::owner_exec); }
    // Locks the folder and takes this thread's permission override until unlock(); false when the
    // process may still create files in it.
    bool lockAgainstThisProcess()
    {
        lockFolder();
        unprivileged.emplace();
        return !mayCreateInFolder();
    }
    void unlock()
    {
        unprivileged.reset();
        fs::permissions(layouts, fs::perms::owner_all);
    }
    void TearDown() override { unlock(); }

    std::optional<TWithoutDacOverride> unprivileged;

    // Whether this process, as it runs now, may create a file in the folder.
    bool mayCreateInFolder() const
    {
        const std::string probe = layouts + "/probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
        ::unlink(probe.c_str());
        return true;
    }
};

TEST_F(ReadOnlyFolder, AWritableFileIsWrittenInPlace)
{
    tmp.write("layouts/layout1.txt", previous);
    if (!lockAgainstThisProcess())
        GTEST_SKIP() << CannotTell;

    const TStringList lines = {"[e]>[f]"};
    std::string error;
    EXPECT_TRUE(service.SaveTextFile(target, &lines, true, error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(readBytes(target), "[e]>[f]\n");
    EXPECT_EQ(folderNames(layouts), std::vector<std::string>{"layout1.txt"});
    EXPECT_TRUE(dialogs.empty());

    // A new file needs the folder: that stays refused.
    const std::string created = layouts + "/layout2.txt";
    EXPECT_FALSE(service.SaveTextFile(created, &lines, true, error));
    EXPECT_EQ(error, "Error saving file: " + created + ", Permission denied");
    EXPECT_EQ(folderNames(layouts), std::vector<std::string>{"layout1.txt"});
}

// Written in place, a file with another name would change that other file too, perhaps a file of
// the user's elsewhere on the same volume, and a FIFO is no file at all: the save fails and nothing
// is written.
TEST_F(ReadOnlyFolder, OnlyARegularFileWithNoOtherNameIsWrittenInPlace)
{
    TFileDescriptor reader;
    struct Case
    {
        const char* name;
        std::function<void()> make;
        std::string description;
    };
    const Case cases[] = {
        {"a hard link to a file of the user's", [&] { ASSERT_EQ(::link(user.c_str(), target.c_str()), 0); },
         "The file has more than one name and is not written in place"},
        {"a FIFO with a reader",
         [&] {
             ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
             reader = TFileDescriptor(::open(target.c_str(), O_RDONLY | O_NONBLOCK));
         },
         "Not a regular file"},
        // Opened for writing, it would fail for want of a reader, or wait for one without O_NONBLOCK.
        {"a FIFO with no reader", [&] { ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0); },
         "Not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unlock();
        fs::remove(target);
        fs::remove_all(tmp.path() / "Logs");
        dialogs.clear();
        c.make();
        if (!lockAgainstThisProcess())
            GTEST_SKIP() << CannotTell;

        const TStringList lines = {"[e]>[f]"};
        std::string error;
        EXPECT_FALSE(service.SaveTextFile(target, &lines, true, error));
        expectFailureReported(error, c.description);
        EXPECT_EQ(readBytes(user), mine);
        EXPECT_EQ(folderNames(layouts), std::vector<std::string>{"layout1.txt"});
    }
    std::string unread(64, '\0');
    EXPECT_LT(::read(reader.get(), unread.data(), unread.size()), 1) << "nothing went into the FIFO";
}

// A file mounted over the entry is a file of somewhere else, a file of the user's or of the v-drive:
// it has one name and is writable, yet the save fails and nothing is written.
TEST_F(ReadOnlyFolder, AFileMountedOverTheEntryIsNotWrittenInPlace)
{
    tmp.write("layouts/layout1.txt", previous);
    if (!lockAgainstThisProcess())
        GTEST_SKIP() << CannotTell;

    const mounts::ChildReport report = mounts::InOwnMountNamespace([&]() -> std::string {
        const mounts::TBind bound(user, target);
        if (bound.Error() != 0)
            return "cannot bind the file\n";
        const TStringList lines = {"[e]>[f]"};
        std::string error;
        std::string failures;
        if (service.SaveTextFile(target, &lines, true, error))
            failures += "saved\n";
        if (error !=
            "Error saving file: " + target + ", The file or a folder on its way is mounted from elsewhere")
            failures += "error: " + error + "\n";
        if (readBytes(user) != mine)
            failures += "the user's file changed\n";
        if (folderNames(layouts) != std::vector<std::string>{"layout1.txt"})
            failures += "the folder changed\n";
        return failures;
    });
    if (!report.permitted)
        GTEST_SKIP() << "a mount namespace of its own is not permitted here";
    EXPECT_EQ(report.failures, "");
    EXPECT_EQ(readBytes(target), previous);
}

TEST_F(ReadOnlyFolder, AFailedWriteInPlaceIsReportedAndKeepsWhatWasWritten)
{
    if (const int error = smallVolume())
        GTEST_SKIP() << MountRefused(error);
    tmp.write("layouts/layout1.txt", previous);
    fillVolume();
    if (!lockAgainstThisProcess())
        GTEST_SKIP() << CannotTell;

    const TStringList lines = ManyLines("[caps]>[esc][t&h250][lctrl]", 1000);
    std::string error;
    EXPECT_FALSE(service.SaveTextFile(target, &lines, true, error));
    expectFailureShown(error, "No space left on device");
    // The file was truncated and holds the beginning of the new text, as far as the volume took it.
    std::string whole;
    for (const std::string& line : lines)
        whole += line + "\n";
    const std::string written = readBytes(target);
    EXPECT_FALSE(written.empty());
    EXPECT_LT(written.size(), whole.size());
    EXPECT_TRUE(whole.starts_with(written));
    EXPECT_EQ(folderNames(layouts), (std::vector<std::string>{"filler", "layout1.txt"}));
}

// The new file counts as saved only once the folder's entries are on the device: a drive that
// fails or is pulled right after the rename may bring the old file back. A file system that cannot
// sync a folder at all loses nothing by it.
TEST_F(SaveFaults, ASaveWhoseFolderDoesNotReachTheDeviceFails)
{
    struct Case
    {
        int error;
        std::string description; // empty when the save succeeds
    };
    const Case cases[] = {
        {EIO, "Input/output error"},
        {ENOSPC, "No space left on device"},
        {EROFS, "Read-only file system"},
        {EINVAL, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        tmp.write("layouts/layout1.txt", previous);
        fs::remove_all(tmp.path() / "Logs");
        dialogs.clear();
        const TStringList lines = {"[e]>[f]"};
        std::string error;
        bool saved = false;
        {
            const TFolderSyncFault fault(c.error);
            saved = service.SaveTextFile(target, &lines, true, error);
        }
        EXPECT_EQ(saved, c.description.empty());
        if (c.description.empty()) {
            EXPECT_EQ(error, "");
            EXPECT_TRUE(dialogs.empty());
        } else {
            expectFailureReported(error, c.description);
        }
        EXPECT_EQ(folderNames(layouts), std::vector<std::string>{"layout1.txt"}) << "no temporary file stays";
    }
}

TEST_F(SaveFaults, FolderRemovedBetweenLoadAndSave)
{
    tmp.write("layouts/layout1.txt", previous);
    TStringList lines;
    std::string error;
    service.LoadTextFile(error, target, lines);
    ASSERT_EQ(error, "");
    service.LoadKbdSettings(error);
    ASSERT_EQ(error, "");

    fs::remove_all(layouts);
    fs::remove_all(tmp.path() / "settings");
    EXPECT_FALSE(service.SaveTextFile(target, &lines, true, error));
    expectFailureReported(error, "No such file or directory");
    EXPECT_FALSE(fs::exists(layouts));

    service.SaveKbdSettings(error);
    EXPECT_EQ(error, "State.txt configuration file not found");
    service.SaveAppSettings(error);
    EXPECT_EQ(error,
              "Error saving file: " + tmp.dir() + "settings/app_settings.txt, No such file or directory");
    EXPECT_FALSE(fs::exists(tmp.path() / "settings"));
}

// A new file of an export or of the diagnostics appears under its name only once whole: a process
// killed while writing it leaves no part of a file that the next export would ask to replace, only
// a temporary file, which the next export into that folder removes. An entry planted under the name
// meanwhile stays as it is. All of it holds where the file system cannot rename without replacing,
// and where it cannot link either: there the file is written under its name.
class NewFiles : public VDriveTest, protected TUsersFile
{
protected:
    TempDir folder;
    const std::string name = "layout1.txt";
    const std::string text = "[a]>[b]\n";
    std::vector<std::string> asked;

    // The ways a file system may name a new file.
    struct TNaming
    {
        const char* name;
        int noReplaceError; // of a rename that must not replace; 0 where it renames
        int linkError;      // of a hard link; 0 where it links
    };
    static constexpr TNaming Namings[] = {
        {"rename without replacing", 0, 0},
        {"no rename without replacing", EINVAL, 0},
        {"neither a rename without replacing nor a link", EPERM, EPERM},
    };

    ~NewFiles() override
    {
        AtFileSync = nullptr;
        FileSyncError = 0;
        NoReplaceError = 0;
        LinkError = 0;
    }

    // Starts over with an empty folder whose file system names new files so.
    void startOver(const TNaming& naming)
    {
        NoReplaceError = naming.noReplaceError;
        LinkError = naming.linkError;
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        fs::remove_all(tmp.path() / "Logs");
        asked.clear();
        dialogs.clear();
    }

    TExportResult exportFile(std::vector<TExportFile>& files)
    {
        files = {{name, {"[a]>[b]"}, {}}};
        return exportFiles(files);
    }

    TExportResult exportFiles(std::vector<TExportFile>& files)
    {
        std::string error;
        const TExportResult result = service.ExportFiles(
            folder.dir(), files,
            [this](const auto& names) {
                asked.insert(asked.end(), names.begin(), names.end());
                return true;
            },
            error);
        EXPECT_EQ(error, "");
        return result;
    }
};

// The process killed at the first sync of a file, the temporary file's, or at the second: only a
// file system that can neither rename without replacing nor link has one before the export ends,
// of the file written under its name once the temporary file could not be named. Elsewhere the
// export ends with the file named at the first try.
TEST_F(NewFiles, AppearOnlyWholeAndWhatAKilledExportLeftIsRemovedByTheNext)
{
    for (const TNaming& naming : Namings) {
        for (const int killedAt : {1, 2}) {
            SCOPED_TRACE(std::string(naming.name) + ", killed at sync " + std::to_string(killedAt));
            startOver(naming);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                int syncs = 0;
                AtFileSync = [&] {
                    if (++syncs == killedAt)
                        ::raise(SIGKILL);
                };
                std::vector<TExportFile> files;
                exportFile(files);
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            const bool writtenUnderItsName = naming.linkError != 0;
            const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            ASSERT_EQ(killed, killedAt == 1 || writtenUnderItsName) << status;
            const std::vector<std::string> left = folderNames(folder.path());
            if (killedAt == 1) {
                ASSERT_EQ(left.size(), 1u);
                EXPECT_TRUE(left[0].starts_with("." + name + ".plixmode-save." + std::to_string(child) + "-"))
                    << left[0];
            } else {
                // Killed or not, the file is whole under its name, and no temporary file is left.
                EXPECT_EQ(left, std::vector<std::string>{name});
                EXPECT_EQ(readBytes(folder.path() / name), text);
            }

            std::vector<TExportFile> files;
            EXPECT_EQ(exportFile(files), TExportResult::erWritten);
            EXPECT_EQ(files[0].Error, "");
            EXPECT_EQ(asked, killedAt == 1 ? std::vector<std::string>{} : std::vector<std::string>{name});
            EXPECT_EQ(folderNames(folder.path()), std::vector<std::string>{name});
            EXPECT_EQ(readBytes(folder.path() / name), text);
            EXPECT_TRUE(dialogs.empty());
        }
    }
}

TEST_F(NewFiles, AnEntryPlantedMeanwhileIsKept)
{
    for (const TNaming& naming : Namings) {
        SCOPED_TRACE(naming.name);
        startOver(naming);
        AtFileSync = [&] {
            AtFileSync = nullptr;
            fs::create_symlink(user, folder.path() / name);
        };
        std::vector<TExportFile> files;
        EXPECT_EQ(exportFile(files), TExportResult::erWritten);
        EXPECT_EQ(files[0].Error, "Error saving file: " + folder.dir() + name + ", File exists");
        EXPECT_EQ(dialogs, std::vector<std::string>{files[0].Error});
        EXPECT_EQ(folderNames(folder.path()), std::vector<std::string>{name});
        EXPECT_EQ(fs::read_symlink(folder.path() / name), user);
        EXPECT_EQ(readBytes(user), mine);
    }
}

// The question names the files that are there when it is asked; one that turns up while it is open
// is no file the user agreed to replace.
TEST_F(NewFiles, AnEntryPlantedWhileTheReplaceQuestionIsOpenIsKept)
{
    for (const TNaming& naming : Namings) {
        SCOPED_TRACE(naming.name);
        startOver(naming);
        std::ofstream(folder.path() / name) << "[old]>[line]\n";
        std::vector<TExportFile> files = {{name, {"[a]>[b]"}, {}}, {"led1.txt", {"[spd5]"}, {}}};
        std::string error;
        const TExportResult result = service.ExportFiles(
            folder.dir(), files,
            [&](const std::vector<std::string>& names) {
                asked = names;
                fs::create_symlink(user, folder.path() / "led1.txt");
                return true;
            },
            error);
        EXPECT_EQ(result, TExportResult::erWritten);
        EXPECT_EQ(asked, std::vector<std::string>{name});
        EXPECT_EQ(files[0].Error, "");
        EXPECT_EQ(readBytes(folder.path() / name), text);
        EXPECT_EQ(files[1].Error, "Error saving file: " + folder.dir() + "led1.txt, File exists");
        EXPECT_EQ(fs::read_symlink(folder.path() / "led1.txt"), user);
        EXPECT_EQ(readBytes(user), mine);
        EXPECT_EQ(folderNames(folder.path()), (std::vector<std::string>{"layout1.txt", "led1.txt"}));
    }
}

// FUSE mounts of FAT or exFAT, rclone mounts and some network shares refuse both ways of naming a
// file without replacing, each with an error of its own: new files and logs are written there all
// the same, whole, and nothing else is left.
TEST_F(NewFiles, AreWrittenWhereTheFileSystemCanNeitherRenameWithoutReplacingNorLink)
{
    const std::pair<int, int> refusals[] = {
        {EINVAL, EPERM}, {ENOSYS, EOPNOTSUPP}, {EPERM, EPERM}, {EOPNOTSUPP, EIO}, {EIO, ENOSYS},
    };
    for (const auto& [renameError, linkError] : refusals) {
        SCOPED_TRACE(std::string(std::strerror(renameError)) + " / " + std::strerror(linkError));
        startOver({"", renameError, linkError});
        std::vector<TExportFile> files = {{name, {"[a]>[b]", "fn [c]>[d]"}, {}},
                                          {"led1.txt", {"[spd5]"}, {}}};
        EXPECT_EQ(exportFiles(files), TExportResult::erWritten);
        EXPECT_EQ(files[0].Error, "");
        EXPECT_EQ(files[1].Error, "");
        EXPECT_EQ(folderNames(folder.path()), (std::vector<std::string>{"layout1.txt", "led1.txt"}));
        EXPECT_EQ(readBytes(folder.path() / name), "[a]>[b]\nfn [c]>[d]\n");
        EXPECT_EQ(readBytes(folder.path() / "led1.txt"), "[spd5]\n");

        LogException(std::runtime_error("disk full"), true, "Error saving file");
        const std::vector<std::string> log = onlyLogLines();
        ASSERT_EQ(log.size(), 7u);
        EXPECT_EQ(log[0], "Error saving file");
        EXPECT_EQ(log[4], "Exception message: disk full");
        EXPECT_TRUE(dialogs.empty());
    }
}

// A file written under its name that fails is removed, and only that file: one of the user's that
// took the name meanwhile stays.
TEST_F(NewFiles, AFailedWriteUnderTheNameLeavesNothingOfItsOwn)
{
    for (const bool renamedOver : {false, true}) {
        SCOPED_TRACE(renamedOver ? "a file of the user's renamed over it as the write fails" : "alone");
        startOver(Namings[2]);
        if (renamedOver)
            folder.write("mine.txt", "mine");
        int syncs = 0;
        // The temporary file syncs; the file written under the name does not (the log after it does).
        AtFileSync = [&] {
            FileSyncError = ++syncs == 2 ? EIO : 0;
            if (syncs == 2 && renamedOver)
                fs::rename(folder.path() / "mine.txt", folder.path() / name);
        };
        std::vector<TExportFile> files;
        EXPECT_EQ(exportFile(files), TExportResult::erWritten);
        AtFileSync = nullptr;
        EXPECT_EQ(files[0].Error, "Error saving file: " + folder.dir() + name + ", Input/output error");
        EXPECT_EQ(dialogs, std::vector<std::string>{files[0].Error});
        EXPECT_EQ(folderNames(folder.path()), renamedOver ? std::vector<std::string>{name} : std::vector<std::string>{});
        if (renamedOver) {
            EXPECT_EQ(readBytes(folder.path() / name), "mine");
        }
    }
}

// A new file counts as written only once the folder's entries are on the device, however it was
// named.
TEST_F(NewFiles, ANewFileWhoseFolderDoesNotReachTheDeviceFails)
{
    for (const TNaming& naming : Namings) {
        SCOPED_TRACE(naming.name);
        startOver(naming);
        std::vector<TExportFile> files;
        {
            const TFolderSyncFault fault(EIO);
            EXPECT_EQ(exportFile(files), TExportResult::erWritten);
        }
        EXPECT_EQ(files[0].Error, "Error saving file: " + folder.dir() + name + ", Input/output error");
        EXPECT_EQ(dialogs, std::vector<std::string>{files[0].Error});
        EXPECT_EQ(folderNames(folder.path()), std::vector<std::string>{name}) << "no temporary file stays";
    }
}

// A sandboxed instance beside a native one writes in a PID namespace of its own: its process id
// means nothing, or another process, here. Its temporary file is kept while it writes, and removed
// once it is gone.
TEST_F(NewFiles, ATemporaryIsKeptWhileItsWriterInAnotherPidNamespaceWrites)
{
    // Exit codes of a writer that could not be set up.
    constexpr int NoNamespace = 77;
    constexpr int NoIdOfChoice = 78;
    // The writer's id in its namespace is one that no process has here.
    const pid_t idThere = EndedProcessId();
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(release, O_CLOEXEC), 0);
    const pid_t outer = ::fork();
    ASSERT_GE(outer, 0);
    if (outer == 0) {
        // The children of this process are in the new namespace; the first one is its init.
        if (::unshare(CLONE_NEWPID) != 0)
            ::_exit(NoNamespace);
        const pid_t init = ::fork();
        if (init == 0) {
            const std::string last = std::to_string(idThere - 1);
            const int lastId = ::open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC);
            if (lastId < 0 || ::write(lastId, last.data(), last.size()) != static_cast<ssize_t>(last.size()))
                ::_exit(NoIdOfChoice);
            ::close(lastId);
            const pid_t writer = ::fork();
            if (writer == 0) {
                if (::getpid() != idThere)
                    ::_exit(NoIdOfChoice);
                // It stops at the sync of its file, then ends as if killed there.
                AtFileSync = [&] {
                    char byte = 0;
                    if (::write(ready[1], "w", 1) == 1 && ::read(release[0], &byte, 1) >= 0)
                        ::raise(SIGKILL);
                };
                std::vector<TExportFile> files;
                exportFile(files);
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(writer, &status, 0);
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 0);
        }
        int status = 0;
        ::waitpid(init, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char byte = 0;
    const bool writing = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    std::vector<std::string> whileWriting;
    if (writing) {
        std::vector<TExportFile> files = {{"led1.txt", {"[spd5]"}, {}}};
        EXPECT_EQ(exportFiles(files), TExportResult::erWritten);
        whileWriting = folderNames(folder.path());
        EXPECT_EQ(::write(release[1], "r", 1), 1);
    }
    ::close(release[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(outer, &status, 0), outer);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == NoNamespace)
        GTEST_SKIP() << "a PID namespace of its own is not permitted here";
    if (WEXITSTATUS(status) == NoIdOfChoice)
        GTEST_SKIP() << "the process id in a new PID namespace cannot be chosen here";
    ASSERT_TRUE(writing) << "the writer did not reach its sync: " << WEXITSTATUS(status);

    ASSERT_EQ(whileWriting.size(), 2u);
    EXPECT_TRUE(whileWriting[0].starts_with("." + name + ".plixmode-save." + std::to_string(idThere) + "-"))
        << whileWriting[0];
    EXPECT_EQ(whileWriting[1], "led1.txt");

    std::vector<TExportFile> files = {{"led2.txt", {"[spd5]"}, {}}};
    EXPECT_EQ(exportFiles(files), TExportResult::erWritten);
    EXPECT_EQ(folderNames(folder.path()), (std::vector<std::string>{"led1.txt", "led2.txt"}));
    EXPECT_TRUE(dialogs.empty());
}

} // namespace
