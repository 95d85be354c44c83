#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

// Runs the current test again in a new process of this executable, for what must hold in a process
// that no other test has touched (a library not yet loaded, another library in its place). The
// test tells the two runs apart with InFreshProcess().
namespace freshprocess {

constexpr const char* Role = "PLIXMODE_TEST_IN_FRESH_PROCESS";

inline bool InFreshProcess()
{
    return std::getenv(Role) != nullptr;
}

struct TResult
{
    int ExitCode = -1;
    std::string Output; // standard output and standard error together

    // The test ran there, and passed.
    bool Passed() const { return ExitCode == 0 && Output.find("[  PASSED  ] 1 test.") != std::string::npos; }
};

// The current test in a new process with environment added to this one's; waits for it to end.
inline TResult RunCurrentTest(std::vector<std::string> environment = {})
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string program = "/proc/self/exe";
    std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    char* argv[] = {program.data(), filter.data(), nullptr};
    environment.push_back(std::string(Role) + "=1");
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view name =
            std::string_view(*variable).substr(0, std::string_view(*variable).find('='));
        bool replaced = false;
        for (const std::string& added : environment)
            replaced = replaced || std::string_view(added).substr(0, added.find('=')) == name;
        if (!replaced)
            envp.push_back(*variable);
    }
    envp.push_back(nullptr);

    TResult result;
    // Close-on-exec: the new process keeps only its standard output and error on the pipe, and one
    // that another thread starts meanwhile gets neither end.
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return result;
    }
    // The output ends when the process does, not when the pipe closes: a process it leaves behind
    // may hold the pipe open for as long as it runs. (Without pidfds, poll skips the -1 and the
    // output ends with the pipe.)
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    pollfd waits[] = {{out[0], POLLIN, 0}, {ended, POLLIN, 0}};
    char buffer[4096];
    for (bool exited = false;;) {
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got > 0) {
            result.Output.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        // Once it has ended, all it wrote is in the pipe: what is there is the rest.
        if (got == 0 || errno != EAGAIN || exited)
            break;
        if (::poll(waits, 2, -1) > 0 && waits[1].revents != 0)
            exited = true;
    }
    ::close(out[0]);
    if (ended >= 0)
        ::close(ended);
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.ExitCode = WEXITSTATUS(status);
    return result;
}

} // namespace freshprocess
