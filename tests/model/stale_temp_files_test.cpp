#include "process_ids.h"
#include "u_exception_log.h"
#include "vdrive_test.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <utility>

// A save interrupted by a crash leaves its temporary file beside the target; the next save in that
// folder, or the next start on the v-drive, removes it and nothing else. A writer holds a lock on
// its temporary file while it writes: a file whose lock is held is kept, whatever its name says of
// the process that wrote it.

namespace {

// While not 0, the error every lock of an open file answers, as on a file system without locks.
std::atomic<int> OpenFileLocksError = 0;

// While set, what happens before a write lock is taken on the open file fd: another instance
// cleaning the folder.
std::function<void(int fd)> BeforeWriteLock;

// While set, what happens once a read lock is taken, as a cleaner takes one to learn that the
// writer of a file is gone, before it removes the file: another program at work in the folder.
std::function<void()> AfterReadLock;

// While set, what happens before a file is renamed in the folder open at folder, as a writer names
// its temporary file: another instance cleaning the folder.
std::function<void(int folder)> BeforeRename;

// While its action is set, what happens before the entry of that name is opened, as a cleaner opens
// a file it listed: another program at work in the folder.
struct TBeforeOpening
{
    std::string Name;
    std::function<void()> Action;
};
TBeforeOpening BeforeOpening;

} // namespace

// The C library's fcntl as this test program sees it, with the fault and the hooks above.
extern "C" int fcntl(int fd, int command, ...)
{
    static const auto next = reinterpret_cast<int (*)(int, int, ...)>(::dlsym(RTLD_NEXT, "fcntl"));
    va_list arguments;
    va_start(arguments, command);
    void* const argument = va_arg(arguments, void*);
    va_end(arguments);
    const bool setLock = command == F_OFD_SETLK;
    if (BeforeWriteLock && setLock && static_cast<struct flock*>(argument)->l_type == F_WRLCK)
        std::exchange(BeforeWriteLock, nullptr)(fd);
    if (const int error = OpenFileLocksError.load();
        error != 0 && (setLock || command == F_OFD_SETLKW || command == F_OFD_GETLK)) {
        errno = error;
        return -1;
    }
    const int result = next(fd, command, argument);
    if (AfterReadLock && result == 0 && setLock && static_cast<struct flock*>(argument)->l_type == F_RDLCK)
        std::exchange(AfterReadLock, nullptr)();
    return result;
}

// The C library's renameat as this test program sees it, with the hook above.
extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept
{
    static const auto next =
        reinterpret_cast<int (*)(int, const char*, int, const char*)>(::dlsym(RTLD_NEXT, "renameat"));
    if (BeforeRename)
        std::exchange(BeforeRename, nullptr)(fromFolder);
    return next(fromFolder, from, toFolder, to);
}

// The C library's openat as this test program sees it, with the hook above.
extern "C" int openat(int folder, const char* path, int flags, ...)
{
    static const auto next =
        reinterpret_cast<int (*)(int, const char*, int, ...)>(::dlsym(RTLD_NEXT, "openat"));
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, unsigned));
        va_end(arguments);
    }
    if (BeforeOpening.Action && BeforeOpening.Name == path)
        std::exchange(BeforeOpening.Action, nullptr)();
    return next(folder, path, flags, mode);
}

namespace {

namespace fs = std::filesystem;

class StaleTempFiles : public VDriveTest
{
protected:
    const pid_t ended = EndedProcessId();
    const pid_t running = ::getppid();
    const std::string layouts = tmp.dir() + "layouts/";

    void SetUp() override
    {
        copyFixture();
        fs::remove_all(layouts);
        tmp.write("layouts/layout1.txt", "[a]>[b]\n");
    }

    ~StaleTempFiles() override
    {
        OpenFileLocksError = 0;
        BeforeWriteLock = nullptr;
        AfterReadLock = nullptr;
        BeforeRename = nullptr;
        BeforeOpening = {};
    }

    void writeAll(const std::vector<std::string>& names, const std::string& folder = "layouts/")
    {
        for (const std::string& name : names)
            tmp.write(folder + name, "[half a line");
    }

    // Holds a write lock on the file until the test ends, as a writer at work does.
    void hold(const fs::path& file)
    {
        TFileDescriptor opened(::open(file.c_str(), O_WRONLY | O_CLOEXEC));
        ASSERT_GE(opened.get(), 0) << file << ": " << std::strerror(errno);
        struct flock lock
        {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ASSERT_EQ(::fcntl(opened.get(), F_OFD_SETLK, &lock), 0) << file << ": " << std::strerror(errno);
        writers.push_back(std::move(opened));
    }

    std::vector<TFileDescriptor> writers;

    // Files of the pattern whose writer is gone: no one holds their lock, whether the process of
    // their name has ended or runs on at something else, and however young or old they are.
    std::vector<std::string> writeStale(const std::string& folder = "layouts/")
    {
        const std::vector<std::string> names = {
            SaveTempName("layout1.txt", ended, 1),
            SaveTempName("layout2.txt", ended, 17),
            SaveTempName("layout3.txt", running, 4),
            SaveTempName("layout4.txt", running, 5),
            ".layout5.txt.plixmode-save.2147483647-4294967295.tmp",
        };
        writeAll(names, folder);
        fs::last_write_time(tmp.path() / (folder + names[2]),
                            fs::file_time_type::clock::now() - std::chrono::hours(2));
        return names;
    }

    // Files that resemble the pattern, or belong to a save in progress: its writer holds the lock,
    // in a process whose id may mean nothing here, as one in another PID namespace.
    std::vector<std::string> writeKept()
    {
        const std::string pid = std::to_string(ended);
        const std::vector<std::string> held = {SaveTempName("layout1.txt", running, 1),
                                               SaveTempName("layout2.txt", ended, 2)};
        std::vector<std::string> names = {
            "layout1.txt." + pid + "-1.tmp",
            ".layout1.txt." + pid + "-1.tmp.bak",
            ".layout1.txt." + pid + "-1.TMP",
            ".layout1.txt." + pid + ".tmp",
            ".layout1.txt." + pid + "-.tmp",
            ".layout1.txt.-" + pid + "-1.tmp",
            ".layout1.txt.0" + pid + "-1.tmp",
            ".layout1.txt." + pid + "-01.tmp",
            ".layout1.txt." + pid + "-1x.tmp",
            ".layout1.txt-" + pid + "-1.tmp",
            ".." + pid + "-1.tmp",
            ".layout1.txt.0-1.tmp",
            ".layout1.txt.plixmode-save.-" + pid + "-1.tmp",
            ".layout1.txt.plixmode-save.+" + pid + "-1.tmp",
            ".layout1.txt.plixmode-save.0" + pid + "-1.tmp",
            ".layout1.txt.plixmode-save.0-1.tmp",
            ".layout1.txt.plixmode-save." + pid + "-01.tmp",
            ".layout1.txt.plixmode-save." + pid + "-1x.tmp",
            ".layout1.txt.plixmode-save." + pid + "--1.tmp",
            ".layout1.txt.plixmode-save.2147483648-1.tmp",
            ".layout1.txt.plixmode-save." + pid + "-4294967296.tmp",
            "notes.tmp",
            // Named as a save named them before they carried a mark: they may be the user's own.
            ".layout1.txt." + pid + "-1.tmp",
            ".notes." + pid + "-1.tmp",
        };
        writeAll(names);
        writeAll(held);
        for (const std::string& name : held)
            hold(layouts + name);
        names.insert(names.end(), held.begin(), held.end());
        // Only files are removed: a folder or a link of that name is someone else's.
        fs::create_directory(layouts + SaveTempName("folder", ended, 1));
        fs::create_symlink("layout1.txt", layouts + SaveTempName("link", ended, 1));
        return names;
    }

    static std::vector<std::string> sorted(std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(StaleTempFiles, ASaveRemovesOnlyTheStaleOnesInItsFolder)
{
    writeStale();
    std::vector<std::string> kept = writeKept();
    writeStale("lighting/");
    const std::vector<std::string> lighting = folderNames(tmp.path() / "lighting");

    const TStringList lines = {"[c]>[d]", "fn [e]>[f]"};
    std::string error;
    ASSERT_TRUE(service.SaveTextFile(layouts + "layout1.txt", &lines, true, error)) << error;

    EXPECT_EQ(readBytes(layouts + "layout1.txt"), "[c]>[d]\nfn [e]>[f]\n");
    kept.insert(kept.end(),
                {"layout1.txt", SaveTempName("folder", ended, 1), SaveTempName("link", ended, 1)});
    EXPECT_EQ(folderNames(layouts), sorted(kept));
    EXPECT_EQ(folderNames(tmp.path() / "lighting"), lighting) << "another folder waits for its own save";
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(StaleTempFiles, ASaveOutsideTheVDriveIsRefusedAndCleansNothing)
{
    TempDir exportDir;
    const std::vector<std::string> names = {SaveTempName("layout1.txt", ended, 1),
                                            ".notes." + std::to_string(ended) + "-1.tmp"};
    for (const std::string& name : names)
        exportDir.write(name, "mine");

    const TStringList lines = {"[c]>[d]"};
    std::string error;
    EXPECT_FALSE(service.SaveTextFile(exportDir.dir() + "layout1.txt", &lines, true, error));
    EXPECT_EQ(error, "Error saving file: " + exportDir.dir() +
                         "layout1.txt, A link leads outside the v-drive's folder");
    EXPECT_EQ(folderNames(exportDir.path()), sorted(names));
}

TEST_F(StaleTempFiles, AnExportRemovesOnlyTheStaleOnesInItsFolder)
{
    TempDir exportDir;
    const std::vector<std::string> stale = {SaveTempName("layout1.txt", ended, 1),
                                            SaveTempName("diagnostics.txt", ended, 3)};
    const std::vector<std::string> kept = {SaveTempName("layout1.txt", running, 1),
                                           ".notes." + std::to_string(ended) + "-1.tmp"};
    for (const std::string& name : stale)
        exportDir.write(name, "[half a line");
    for (const std::string& name : kept)
        exportDir.write(name, "mine");
    hold(exportDir.path() / kept[0]);

    std::vector<TExportFile> files = {{"led1.txt", {"[spd5]"}, {}}};
    std::string error;
    EXPECT_EQ(service.ExportFiles(exportDir.dir(), files, nullptr, error), TExportResult::erWritten);
    EXPECT_EQ(files[0].Error, "");

    std::vector<std::string> expected = kept;
    expected.push_back("led1.txt");
    EXPECT_EQ(folderNames(exportDir.path()), sorted(expected));
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(StaleTempFiles, ALogRemovesWhatALogCutShortLeftInItsFolder)
{
    const std::vector<std::string> stale = writeStale("Logs/");
    const std::vector<std::string> kept = {SaveTempName("20261215120000000.txt", running, 1),
                                           ".notes." + std::to_string(ended) + "-1.tmp"};
    writeAll(kept, "Logs/");
    hold(tmp.path() / "Logs" / kept[0]);

    LogException(std::runtime_error("disk full"), true, "Error saving file");

    std::vector<std::string> names = folderNames(tmp.path() / "Logs");
    const auto log = std::find_if(names.begin(), names.end(),
                                  [](const std::string& name) { return !name.starts_with('.'); });
    ASSERT_NE(log, names.end()) << "no log written";
    names.erase(log);
    EXPECT_EQ(names, sorted(kept));
}

TEST_F(StaleTempFiles, AFolderLinkedOutOfTheVDriveIsNotCleared)
{
    TempDir elsewhere;
    const std::string stale = SaveTempName("layout1.txt", ended, 1);
    elsewhere.write(stale, "mine");
    fs::remove_all(layouts);
    fs::create_symlink(elsewhere.path(), tmp.dir() + "layouts");

    service.RemoveStaleTempFiles();

    EXPECT_EQ(folderNames(elsewhere.path()), std::vector<std::string>{stale});
}

TEST_F(StaleTempFiles, OpeningTheVDriveClearsEverySavedFolder)
{
    size_t stale = 0;
    for (const char* folder : {"layouts/", "lighting/", "settings/"})
        stale = writeStale(folder).size();
    const std::vector<std::string> lighting = folderNames(tmp.path() / "lighting");
    std::vector<std::string> kept = writeKept();
    tmp.write("firmware/" + SaveTempName("version.txt", ended, 1), "");

    service.RemoveStaleTempFiles();

    kept.insert(kept.end(),
                {"layout1.txt", SaveTempName("folder", ended, 1), SaveTempName("link", ended, 1)});
    EXPECT_EQ(folderNames(layouts), sorted(kept));
    EXPECT_EQ(folderNames(tmp.path() / "lighting").size(), lighting.size() - stale);
    EXPECT_EQ(folderNames(tmp.path() / "settings"),
              (std::vector<std::string>{"app_settings.txt", "kbd_settings.txt"}));
    // Nothing is ever saved there, so nothing is cleared either.
    EXPECT_EQ(folderNames(tmp.path() / "firmware").size(), 2u);
}

} // namespace

// Where a file system has no locks, nothing tells a writer at work from one that is gone but the
// age of its file: only a file older than any write takes is removed. A lock that fails otherwise
// tells nothing, and every file stays.
TEST_F(StaleTempFiles, WithoutLocksOnlyTheOldOnesAreRemoved)
{
    struct Case
    {
        int error;
        bool oldRemoved;
    };
    const Case cases[] = {{EINVAL, true}, {ENOLCK, true}, {EOPNOTSUPP, true}, {EIO, false}};
    const std::vector<std::string> young = {SaveTempName("layout1.txt", ended, 1),
                                            SaveTempName("layout2.txt", running, 2)};
    const std::vector<std::string> old = {SaveTempName("layout3.txt", ended, 3),
                                          SaveTempName("layout4.txt", running, 4)};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        fs::remove_all(layouts);
        tmp.write("layouts/layout1.txt", "[a]>[b]\n");
        writeAll(young);
        writeAll(old);
        for (const std::string& name : old)
            fs::last_write_time(layouts + name, fs::file_time_type::clock::now() - std::chrono::hours(2));

        OpenFileLocksError = c.error;
        const TStringList lines = {"[c]>[d]"};
        std::string error;
        ASSERT_TRUE(service.SaveTextFile(layouts + "layout1.txt", &lines, true, error)) << error;
        OpenFileLocksError = 0;

        EXPECT_EQ(readBytes(layouts + "layout1.txt"), "[c]>[d]\n");
        std::vector<std::string> kept = young;
        if (!c.oldRemoved)
            kept.insert(kept.end(), old.begin(), old.end());
        kept.push_back("layout1.txt");
        EXPECT_EQ(folderNames(layouts), sorted(kept));
    }
    EXPECT_TRUE(dialogs.empty());
}

// Another instance may clean the folder while a save writes. Between the creation of a temporary
// file and its lock, it takes the file for one whose writer is gone: the writer starts again with a
// new one. Just before the naming, the writer's lock, held until then, keeps the file. Either way
// the save goes through.
TEST_F(StaleTempFiles, ACleanerThatComesWhileASaveWritesDoesNotFailIt)
{
    const auto cleaner = [this](int) {
        const TFileDescriptor folder(::open(layouts.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        RemoveStaleTempFiles(folder.get());
    };
    // A cleaner at the point of removing the file: it holds the file's lock, and the name is gone.
    TFileDescriptor removing;
    const auto cleanerAtWork = [&](int fd) {
        removing =
            TFileDescriptor(::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC));
        struct flock lock
        {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        ASSERT_EQ(::fcntl(removing.get(), F_OFD_SETLK, &lock), 0) << std::strerror(errno);
        for (const std::string& name : folderNames(layouts))
            if (name.starts_with(".layout1.txt.plixmode-save."))
                fs::remove(layouts + name);
    };
    using THook = std::function<void(int)>;
    struct Case
    {
        const char* name;
        THook clean;
        THook& at;
    };
    const Case cases[] = {
        {"before the writer's lock, a cleaner that has removed the file", cleaner, BeforeWriteLock},
        {"before the writer's lock, a cleaner that is removing the file", cleanerAtWork, BeforeWriteLock},
        {"just before the naming", cleaner, BeforeRename},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool cleaned = false;
        c.at = [&](int fd) {
            cleaned = true;
            c.clean(fd);
        };
        const TStringList lines = {"[c]>[d]"};
        std::string error;
        EXPECT_TRUE(service.SaveTextFile(layouts + "layout1.txt", &lines, true, error)) << error;
        EXPECT_TRUE(cleaned);
        removing = TFileDescriptor();
        EXPECT_EQ(readBytes(layouts + "layout1.txt"), "[c]>[d]\n");
        EXPECT_EQ(folderNames(layouts), std::vector<std::string>{"layout1.txt"});
    }
    EXPECT_TRUE(dialogs.empty());
}

// A cleaner judges and removes only the file it listed, and only while its name is still that file:
// another file that takes the stale file's place between the listing and the opening, or between
// the judging and the removal, is kept. (The stale file is moved aside, not removed, so that the
// other file cannot come by its inode number.)
TEST_F(StaleTempFiles, WhatTakesAStaleFilesPlaceMeanwhileIsKept)
{
    const std::string stale = SaveTempName("layout2.txt", ended, 1);
    const std::string path = layouts + stale;
    const std::pair<const char*, std::function<void(std::function<void()> plant)>> cases[] = {
        {"between the listing and the opening",
         [&](std::function<void()> plant) {
             BeforeOpening = {stale, std::move(plant)};
         }},
        {"between the judging and the removal",
         [&](std::function<void()> plant) { AfterReadLock = std::move(plant); }},
    };
    for (const auto& [name, hook] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(layouts);
        writeAll({stale});
        bool planted = false;
        hook([&] {
            planted = true;
            fs::rename(path, layouts + "aside");
            tmp.write("layouts/" + stale, "another file");
        });
        const TFileDescriptor folder(::open(layouts.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        RemoveStaleTempFiles(folder.get());
        EXPECT_TRUE(planted);
        EXPECT_EQ(readBytes(path), "another file");
    }
}
