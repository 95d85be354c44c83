#include "u_file_io.h"
#include "vdrive_test.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <future>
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

TEST_F(ExceptionLog, ALogsLinkLeavingTheVDriveIsNeitherWrittenNorPruned)
{
    TempDir outside;
    for (int i = 0; i < 100; ++i)
        outside.write("note" + std::to_string(i) + ".txt", "mine");
    fs::create_directory_symlink(outside.path(), tmp.path() / "Logs");
    LogException(std::runtime_error("x"), false, "shown");
    EXPECT_EQ(folderNames(outside.path()).size(), 100u);
    EXPECT_EQ(readBytes(outside.path() / "note0.txt"), "mine");
    EXPECT_EQ(dialogs, std::vector<std::string>{"shown"});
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
    // Text files with modification times one minute apart, oldest first.
    void makeOld(int count, const std::string& prefix = "old")
    {
        const auto start = fs::file_time_type::clock::now() - std::chrono::hours(24);
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%s%03d.txt", prefix.c_str(), i);
            const fs::path file = tmp.write(std::string("Logs/") + name, "x\n");
            fs::last_write_time(file, start + std::chrono::minutes(i));
        }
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
        EXPECT_EQ(countStartingWith("old"), static_cast<size_t>(c.before - c.deleted));
        EXPECT_EQ(countStartingWith("20"), 1u);
        for (int i = 0; i < c.deleted; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "old%03d.txt", i);
            EXPECT_FALSE(fs::exists(tmp.path() / "Logs" / name)) << name;
        }
    }
}

TEST_F(LogPruning, OnlyTextFilesCount)
{
    makeOld(100);
    tmp.write("Logs/notes.dat", "");
    fs::create_directories(tmp.path() / "Logs/archive.txt");
    fs::last_write_time(tmp.path() / "Logs/archive.txt",
                        fs::file_time_type::clock::now() - std::chrono::hours(48));
    PruneLogFiles(TFileDescriptor(::open((tmp.dir() + "Logs").c_str(), O_RDONLY | O_DIRECTORY)).get());
    EXPECT_EQ(logNames().size(), 102u);
    LogException(std::runtime_error("x"), true, "new");
    EXPECT_EQ(logNames().size(), 102u);
    EXPECT_TRUE(fs::exists(tmp.path() / "Logs/notes.dat"));
    EXPECT_TRUE(fs::is_directory(tmp.path() / "Logs/archive.txt"));
    EXPECT_FALSE(fs::exists(tmp.path() / "Logs/old000.txt"));
}

// An entry that cannot be dated, a dangling link or a loop, is passed over instead of ending the
// pruning for good, and only regular files are removed.
TEST_F(LogPruning, EntriesThatCannotBeDatedArePassedOver)
{
    makeOld(120);
    fs::create_symlink("gone.txt", tmp.path() / "Logs/aaa-dangling.txt");
    fs::create_symlink("aaa-loop.txt", tmp.path() / "Logs/aaa-loop.txt");
    fs::create_symlink("old000.txt", tmp.path() / "Logs/aaa-link.txt");
    LogException(std::runtime_error("x"), true, "new");
    EXPECT_EQ(countStartingWith("old"), 99u);
    EXPECT_EQ(countStartingWith("20"), 1u);
    EXPECT_EQ(countStartingWith("aaa-"), 3u);
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp.path() / "Logs/old020.txt")));
    EXPECT_TRUE(fs::exists(tmp.path() / "Logs/old021.txt"));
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
