#include "fresh_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

// The fresh process learns here the read end of a pipe whose write end only the test holds.
constexpr const char* LifelineVariable = "PLIXMODE_TEST_LIFELINE_FD";

// A process the fresh one leaves behind inherits its output and holds it open for minutes. The test
// still gets the fresh process's result once that has ended, instead of waiting for the output to
// close: that would hang to the test's time-out. The one left behind ends when the test lets go of
// the lifeline, or at the latest after ten minutes, so nothing stays running even if the test is
// killed.
TEST(FreshProcess, AProcessLeftHoldingTheOutputDoesNotHoldUpTheResult)
{
    constexpr auto Bound = std::chrono::seconds(60);
    if (freshprocess::InFreshProcess()) {
        const int lifeline = std::atoi(std::getenv(LifelineVariable));
        if (::fork() == 0) {
            pollfd wait = {lifeline, POLLIN, 0};
            ::poll(&wait, 1, 10 * 60 * 1000);
            ::_exit(0);
        }
        ::close(lifeline);
        return;
    }
    int lifeline[2];
    ASSERT_EQ(::pipe2(lifeline, O_CLOEXEC), 0);
    // Only the read end goes to the fresh process, and on to the one it leaves behind.
    ASSERT_EQ(::fcntl(lifeline[0], F_SETFD, 0), 0);
    const auto start = std::chrono::steady_clock::now();
    const freshprocess::TResult child =
        freshprocess::RunCurrentTest({std::string(LifelineVariable) + "=" + std::to_string(lifeline[0])});
    const auto took = std::chrono::steady_clock::now() - start;
    ::close(lifeline[1]);
    ::close(lifeline[0]);
    EXPECT_TRUE(child.Passed()) << child.Output;
    EXPECT_LT(took, Bound);
}

} // namespace
