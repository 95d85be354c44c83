#include "old_kernel.h"
#include "own_mount_namespace.h"
#include "u_file_io.h"
#include "vdrive_test.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using ExceptionLog = VDriveTest;

const std::string Dashes(69, '-');

TEST_F(ExceptionLog, WritesOneFileNamedByTheTime)
{
    LogException(std::runtime_error("disk gone"), false, "Error saving file: x, disk gone");
    const std::vector<std::string> names = logNames();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(MatchesShape(names[0], "#################.txt")) << names[0];
    const std::vector<std::string> lines = onlyLogLines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Error saving file: x, disk gone");
    EXPECT_EQ(lines[1], Dashes);
    EXPECT_TRUE(MatchesShape(lines[2], "Current date/time: ####-##-##, ##:##:##")) << lines[2];
    EXPECT_EQ(lines[2].substr(19, 4) + lines[2].substr(24, 2) + lines[2].substr(27, 2),
              names[0].substr(0, 8));
    EXPECT_EQ(lines[3], "Exception class  : std::runtime_error");
    EXPECT_EQ(lines[4], "Exception message: disk gone");
    EXPECT_EQ(lines[5], Dashes);
    EXPECT_EQ(lines[6], "MacOS");
    EXPECT_EQ(readBytes(tmp.path() / "Logs" / names[0]).back(), '\n');
    EXPECT_EQ(dialogs, std::vector<std::string>{"Error saving file: x, disk gone"});
}

TEST_F(ExceptionLog, EmptyMessageAndSilentCall)
{
    LogException(std::system_error(std::make_error_code(std::errc::io_error), "read"), true, "");
    const std::vector<std::string> lines = onlyLogLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[0].starts_with("Current date/time: "));
    EXPECT_EQ(lines[1], "Exception class  : std::system_error");
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(ExceptionLog, GivenFolderIsCreatedWithItsParents)
{
    const std::string folder = tmp.dir() + "a/b/logs/";
    LogException(std::runtime_error("x"), true, "m", folder);
    EXPECT_EQ(folderNames(folder).size(), 1u);
    EXPECT_FALSE(fs::exists(tmp.path() / "Logs"));
}

TEST_F(ExceptionLog, FollowsTheConfigurationRoot)
{
    TempDir other;
    InitializeModule(other.dir(), {});
    LogException(std::runtime_error("x"), true, "m");
    EXPECT_EQ(folderNames(other.path() / "Logs").size(), 1u);
    EXPECT_FALSE(fs::exists(tmp.path() / "Logs"));
}

TEST_F(ExceptionLog, UnwritableFolderStillShowsTheMessage)
{
    tmp.write("file", "");
    LogException(std::runtime_error("x"), false, "shown", tmp.dir() + "file/Logs");
    EXPECT_EQ(dialogs, std::vector<std::string>{"shown"});
    EXPECT_EQ(readBytes(tmp.path() / "file"), "");
}

// Where the system does not say which mount a file is on (no openat2, and no mount id from statx
// or /proc), no log can be told for the v-drive's own: the message is still shown, and nothing is
// made on the way, the "Logs" folder neither. Where /proc tells the mount, the log is written.
TEST_F(ExceptionLog, ALogWhosePlaceCannotBeToldMakesNoFolder)
{
    for (const bool proc : {true, false}) {
        SCOPED_TRACE(proc ? "/proc readable" : "/proc covered");
        fs::remove_all(tmp.path() / "Logs");
        const mounts::ChildReport report = mounts::InOwnMountNamespace([&]() -> std::string {
            std::optional<mounts::TTmpfs> covered;
            if (!proc && covered.emplace("/proc").Error())
                return "cannot cover /proc\n";
            const oldkernel::TKernelAs kernel(oldkernel::Linux5_4);
            LogException(std::runtime_error("x"), false, "shown");
            std::string answer = dialogs == std::vector<std::string>{"shown"} ? "" : "not shown\n";
            const fs::path logs = tmp.path() / "Logs";
            return answer + (fs::exists(logs) ? std::to_string(folderNames(logs).size()) + " log\n"
                                              : "no log folder\n");
        });
        if (!report.permitted)
            GTEST_SKIP() << "a mount namespace of its own is not permitted here";
        EXPECT_EQ(report.failures, proc ? "1 log\n" : "no log folder\n");
    }
}

// "Logs" is a folder of its own: a link of that name is not followed, whether it leads out of the
// v-drive or to another of its folders, so neither the user's files nor the profiles are taken for
// logs and pruned.
TEST_F(ExceptionLog, ALogsLinkIsNeitherWrittenNorPruned)
{
    TempDir outside;
    struct Case
    {
        const char* name;
        std::string folder; // where the link leads
        std::string link;
    };
    const Case cases[] = {
        {"out of the v-drive", outside.dir(), outside.dir()},
        {"to the profiles, relative", tmp.dir() + "layouts/", "layouts"},
        {"to the profiles, absolute", tmp.dir() + "layouts/", tmp.dir() + "layouts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(tmp.path() / "Logs");
        fs::remove_all(c.folder);
        fs::create_directories(c.folder);
        // Older profiles than a hundred files named as logs: a pruning of the folder would take them.
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
        for (int n = 1; n <= 9; ++n) {
            const std::string profile = c.folder + "layout" + std::to_string(n) + ".txt";
            std::ofstream(profile) << "[a]>[b]\n";
            fs::last_write_time(profile, old);
        }
        for (int i = 0; i < 100; ++i)
            std::ofstream(c.folder + "20000101000000" + std::to_string(100 + i) + ".txt") << "x\n";
        const std::vector<std::string> before = folderNames(c.folder);
        fs::create_directory_symlink(c.link, tmp.path() / "Logs");
        dialogs.clear();
        LogException(std::runtime_error("x"), false, "shown");
        EXPECT_EQ(folderNames(c.folder), before);
        EXPECT_EQ(readBytes(c.folder + "layout1.txt"), "[a]>[b]\n");
        EXPECT_EQ(dialogs, std::vector<std::string>{"shown"});
    }
}

// The names the next log files may take: one a millisecond for the next seconds.
std::vector<std::string> NextLogNames(std::chrono::milliseconds span)
{
    std::vector<std::string> names;
    const auto start = std::chrono::system_clock::now();
    for (auto at = start; at < start + span; at += std::chrono::milliseconds(1)) {
        const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
        std::tm local{};
        localtime_r(&seconds, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
        const auto millis =
            std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count() % 1000;
        char name[48];
        std::snprintf(name, sizeof name, "%s%03d.txt", stamp, static_cast<int>(millis));
        names.emplace_back(name);
    }
    return names;
}

// Whatever stands under the next log's name is never opened: neither a link followed out of the
// v-drive nor a FIFO waited on. The message is still shown, and the start goes on.
TEST_F(ExceptionLog, AnEntryPlantedUnderTheNextNameIsNeverOpened)
{
    TempDir outside;
    struct Case
    {
        const char* name;
        std::function<void(const std::string& entry, const std::string& name)> plant;
    };
    const Case cases[] = {
        {"a dangling link out of the v-drive",
         [&](const std::string& entry, const std::string& name) {
             fs::create_symlink(outside.path() / name, entry);
         }},
        {"a FIFO",
         [](const std::string& entry, const std::string&) { ASSERT_EQ(::mkfifo(entry.c_str(), 0644), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(tmp.path() / "Logs");
        fs::create_directories(tmp.path() / "Logs");
        const std::vector<std::string> names = NextLogNames(std::chrono::seconds(3));
        for (const std::string& name : names)
            c.plant(tmp.dir() + "Logs/" + name, name);
        dialogs.clear();
        auto logged =
            std::async(std::launch::async, [] { LogException(std::runtime_error("x"), false, "shown"); });
        // A log that waits on a FIFO is let go by a reader; the readers stay open until it has
        // returned, or its write would end this whole test program with SIGPIPE.
        std::vector<TFileDescriptor> readers;
        if (logged.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the log waits on what stands under its name";
            for (const std::string& name : names)
                readers.emplace_back(::open((tmp.dir() + "Logs/" + name).c_str(), O_RDONLY | O_NONBLOCK));
        }
        logged.get();
        readers.clear();
        EXPECT_EQ(dialogs, std::vector<std::string>{"shown"});
        EXPECT_TRUE(fs::is_empty(outside.path()));
        EXPECT_EQ(logNames().size(), names.size()) << "nothing planted was replaced or pruned";
    }
}

TEST_F(ExceptionLog, WithoutADialogTheMessageGoesToStandardError)
{
    SetErrorDialog({});
    ::testing::internal::CaptureStderr();
    LogException(std::runtime_error("x"), false, "Error loading file: y, z");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error loading file: y, z\n");
}

class LogPruning : public ExceptionLog
{
protected:
    // Log files of 1999, named as the log names them, with modification times one minute apart,
    // oldest first.
    void makeOld(int count)
    {
        const auto start = fs::file_time_type::clock::now() - std::chrono::hours(24);
        for (int i = 0; i < count; ++i) {
            const fs::path file = tmp.write("Logs/" + OldLogName(i), "x\n");
            fs::last_write_time(file, start + std::chrono::minutes(i));
        }
    }
    static std::string OldLogName(int i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "19990101000000%03d.txt", i);
        return name;
    }
    size_t countStartingWith(const std::string& prefix) const
    {
        size_t count = 0;
        for (const std::string& name : logNames())
            count += name.starts_with(prefix);
        return count;
    }
};

TEST_F(LogPruning, KeepsTheNewestHundred)
{
    struct Case
    {
        int before;
        int deleted;
    };
    for (const Case c : {Case{99, 0}, Case{100, 1}, Case{149, 50}}) {
        fs::remove_all(tmp.path() / "Logs");
        makeOld(c.before);
        LogException(std::runtime_error("x"), true, "new");
        EXPECT_EQ(logNames().size(), 100u) << c.before;
        EXPECT_EQ(countStartingWith("1999"), static_cast<size_t>(c.before - c.deleted));
        EXPECT_EQ(countStartingWith("20"), 1u);
        for (int i = 0; i < c.deleted; ++i)
            EXPECT_FALSE(fs::exists(tmp.path() / "Logs" / OldLogName(i))) << i;
    }
}

// Only the log's own files count and go: any other file, a text file or a profile put there among
// them, stays however old it is.
TEST_F(LogPruning, OnlyFilesNamedAsLogsCount)
{
    makeOld(100);
    const auto older = fs::file_time_type::clock::now() - std::chrono::hours(48);
    const char* const others[] = {"notes.txt",
                                  "layout1.txt",
                                  "notes.dat",
                                  "1999010100000000.txt",
                                  "199901010000000000.txt",
                                  "1999010100000000x.txt",
                                  "19990101000000000.TXT"};
    for (const char* other : others)
        fs::last_write_time(tmp.write(std::string("Logs/") + other, ""), older);
    fs::create_directories(tmp.path() / "Logs/19980101000000000.txt");
    fs::last_write_time(tmp.path() / "Logs/19980101000000000.txt", older);
    PruneLogFiles(TFileDescriptor(::open((tmp.dir() + "Logs").c_str(), O_RDONLY | O_DIRECTORY)).get());
    EXPECT_EQ(logNames().size(), 100u + std::size(others) + 1u) << "nothing deleted";
    LogException(std::runtime_error("x"), true, "new");
    EXPECT_EQ(countStartingWith("20"), 1u);
    EXPECT_FALSE(fs::exists(tmp.path() / "Logs" / OldLogName(0)));
    EXPECT_TRUE(fs::exists(tmp.path() / "Logs" / OldLogName(1)));
    for (const char* other : others)
        EXPECT_TRUE(fs::exists(tmp.path() / "Logs" / other)) << other;
    EXPECT_TRUE(fs::is_directory(tmp.path() / "Logs/19980101000000000.txt"));
}

// An entry that cannot be dated, a dangling link or a loop, is passed over instead of ending the
// pruning for good, and only regular files are removed.
TEST_F(LogPruning, EntriesThatCannotBeDatedArePassedOver)
{
    makeOld(120);
    fs::create_symlink("gone.txt", tmp.path() / "Logs/19970101000000001.txt");
    fs::create_symlink("19970101000000002.txt", tmp.path() / "Logs/19970101000000002.txt");
    fs::create_symlink(OldLogName(0), tmp.path() / "Logs/19970101000000003.txt");
    LogException(std::runtime_error("x"), true, "new");
    EXPECT_EQ(countStartingWith("1999"), 99u);
    EXPECT_EQ(countStartingWith("20"), 1u);
    EXPECT_EQ(countStartingWith("1997"), 3u);
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp.path() / "Logs" / OldLogName(20))));
    EXPECT_TRUE(fs::exists(tmp.path() / "Logs" / OldLogName(21)));
}

TEST(LogFiles, SortOldestFirst)
{
    const auto t = fs::file_time_type::clock::now();
    TLogFiles files = {{"c", t + std::chrono::seconds(3)},
                       {"a", t},
                       {"d", t + std::chrono::seconds(9)},
                       {"b", t + std::chrono::milliseconds(1)}};
    SortLogFilesByDate(files);
    std::string order;
    for (const TLogFile& file : files)
        order += file.FileName;
    EXPECT_EQ(order, "abcd");
    TLogFiles none;
    SortLogFilesByDate(none);
    EXPECT_TRUE(none.empty());
}

TEST(LogFiles, PruningAFolderThatDidNotOpenDoesNothing)
{
    EXPECT_NO_THROW(PruneLogFiles(-1));
}

} // namespace
