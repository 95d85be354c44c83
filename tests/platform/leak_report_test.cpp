#include "leak_report.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

extern char** environ;

namespace {

// Runs the probe with the report file and its mode, and waits for it to end. A build with a leak
// checker may end a leaking probe with an error of its own after the report was written.
void RunProbe(const std::string& report, const char* mode)
{
    std::string program = PLIXMODE_LEAK_PROBE;
    std::string file = report;
    std::string what = mode;
    char* argv[] = {program.data(), file.data(), what.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
}

TEST(LeakReport, WrittenOnlyWhenSomethingLeakedAndTheBuildHasALeakChecker)
{
    TempDir tmp;
    const std::string clean = tmp.dir() + "clean.log";
    const std::string leaked = tmp.dir() + "leaked.log";
    RunProbe(clean, "clean");
    RunProbe(leaked, "leak");
    EXPECT_FALSE(std::filesystem::exists(clean));
    EXPECT_EQ(std::filesystem::exists(leaked), platform::LeakCheckerAvailable());
    if (platform::LeakCheckerAvailable()) {
        EXPECT_GT(std::filesystem::file_size(leaked), 0u);
    }
}

} // namespace
