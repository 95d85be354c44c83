// What a user waits for at start: a whole process from its exec to the first painted main window,
// on a v-drive copied from the test fixtures, beside a whole process that shows a bare window of
// the same size. Both are started fresh and paired run by run (which of the two goes first
// alternates), on the offscreen platform and, when there is a display or Xvfb can start one, under
// X. The counters are medians over the runs: each process's time to its first frame and peak
// resident memory, and the pairs' ratios application / bare window.
#include "temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The descriptor on which a probe reports its first frame, and Xvfb its display number.
constexpr int ReportFd = 3;
constexpr int PaintTimeoutMs = 60000;
constexpr int DisplayTimeoutMs = 10000;
constexpr int Runs = 20;

struct TProbeRun
{
    double Milliseconds = 0;
    double PeakMiB = 0;
};

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Our environment with the given variables set.
std::vector<std::string> Environment(const std::vector<std::pair<std::string, std::string>>& settings)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const bool replaced = std::any_of(settings.begin(), settings.end(), [&text](const auto& setting) {
            return text.rfind(setting.first + "=", 0) == 0;
        });
        if (!replaced)
            environment.push_back(text);
    }
    for (const auto& [name, value] : settings)
        environment.push_back(name + "=" + value);
    return environment;
}

// A started process whose descriptor ReportFd is the write end of a pipe that we read; its output
// goes nowhere.
class TChild
{
public:
    TChild(std::vector<std::string> arguments, std::vector<std::string> environment)
    {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0)
            throw std::system_error(errno, std::generic_category(), "pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], ReportFd);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv = Pointers(arguments);
        std::vector<char*> envp = Pointers(environment);
        Started = std::chrono::steady_clock::now();
        const int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        m_reportFd = pipeFds[0];
        if (spawned != 0) {
            m_pid = 0;
            ::close(m_reportFd);
            throw std::system_error(spawned, std::generic_category(), "cannot start " + arguments[0]);
        }
    }
    ~TChild()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            Wait();
        }
        ::close(m_reportFd);
    }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    // What the child writes on its report pipe: one byte, or with line set the text up to the end
    // of the line; none when nothing comes in time.
    std::optional<std::string> Read(int timeoutMs, bool line)
    {
        std::string text;
        pollfd ready = {m_reportFd, POLLIN, 0};
        char c = 0;
        while (::poll(&ready, 1, timeoutMs) == 1 && ::read(m_reportFd, &c, 1) == 1) {
            if (!line)
                return std::string(1, c);
            if (c == '\n')
                return text;
            text += c;
        }
        return std::nullopt;
    }

    // Waits for the end of the child; its peak resident memory in MiB.
    double Wait()
    {
        rusage usage = {};
        int status = 0;
        ::wait4(m_pid, &status, 0, &usage);
        m_pid = 0;
        return static_cast<double>(usage.ru_maxrss) / 1024.0;
    }

    void Terminate()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            Wait();
        }
    }

    std::chrono::steady_clock::time_point Started;

private:
    pid_t m_pid = 0;
    int m_reportFd = -1;
};

TProbeRun RunProbe(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    TChild child(arguments, environment);
    const bool painted = child.Read(PaintTimeoutMs, false).has_value();
    const auto painting = std::chrono::steady_clock::now() - child.Started;
    if (!painted)
        throw std::runtime_error(arguments[0] + " showed no painted window");
    TProbeRun run;
    run.Milliseconds = std::chrono::duration<double, std::milli>(painting).count();
    run.PeakMiB = child.Wait();
    return run;
}

std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/bin:/bin";
    size_t begin = 0;
    while (begin <= folders.size()) {
        const size_t end = std::min(folders.find(':', begin), folders.size());
        const std::string candidate = folders.substr(begin, end - begin) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        begin = end + 1;
    }
    return {};
}

// An X display of our own, when Xvfb is installed. It must not reset when its last client leaves:
// a probe connecting during that reset would find no display.
class TVirtualDisplay
{
public:
    TVirtualDisplay()
    {
        const std::string xvfb = FindProgram("Xvfb");
        if (xvfb.empty())
            return;
        m_server.emplace(std::vector<std::string>{xvfb, "-displayfd", std::to_string(ReportFd), "-screen",
                                                  "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"},
                         Environment({}));
        if (const std::optional<std::string> number = m_server->Read(DisplayTimeoutMs, true))
            m_display = ":" + *number;
        else
            m_server.reset();
    }
    ~TVirtualDisplay()
    {
        if (m_server)
            m_server->Terminate();
    }
    TVirtualDisplay(const TVirtualDisplay&) = delete;
    TVirtualDisplay& operator=(const TVirtualDisplay&) = delete;

    const std::string& Display() const { return m_display; }

private:
    std::optional<TChild> m_server;
    std::string m_display;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_ProcessStart(benchmark::State& state, const std::string& platform, const std::string& display,
                     const std::string& drives)
{
    std::vector<std::pair<std::string, std::string>> settings = {
        {"QT_QPA_PLATFORM", platform}, {"PLIXMODE_PROBE_FD", std::to_string(ReportFd)}};
    if (!display.empty())
        settings.emplace_back("DISPLAY", display);
    const std::vector<std::string> environment = Environment(settings);
    const std::vector<std::string> bare = {PLIXMODE_PROBE_BARE};
    const std::vector<std::string> application = {PLIXMODE_PROBE_APP, drives + "media/",
                                                  drives + "Applications/"};
    std::vector<double> bareMs, appMs, timeRatios, bareMiB, appMiB, memoryRatios;
    try {
        // The first start of each fills the file caches.
        RunProbe(bare, environment);
        RunProbe(application, environment);
        bool applicationFirst = false;
        for (auto _ : state) {
            TProbeRun b;
            TProbeRun a;
            if (applicationFirst) {
                a = RunProbe(application, environment);
                b = RunProbe(bare, environment);
            } else {
                b = RunProbe(bare, environment);
                a = RunProbe(application, environment);
            }
            applicationFirst = !applicationFirst;
            state.SetIterationTime(a.Milliseconds / 1000.0);
            bareMs.push_back(b.Milliseconds);
            appMs.push_back(a.Milliseconds);
            timeRatios.push_back(a.Milliseconds / b.Milliseconds);
            bareMiB.push_back(b.PeakMiB);
            appMiB.push_back(a.PeakMiB);
            memoryRatios.push_back(a.PeakMiB / b.PeakMiB);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.counters["bare_ms"] = Median(bareMs);
    state.counters["app_ms"] = Median(appMs);
    state.counters["time_ratio"] = Median(timeRatios);
    state.counters["bare_MiB"] = Median(bareMiB);
    state.counters["app_MiB"] = Median(appMiB);
    state.counters["memory_ratio"] = Median(memoryRatios);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TempDir drives;
    std::filesystem::create_directories(drives.path() / "Applications");
    std::filesystem::create_directories(drives.path() / "media");
    std::filesystem::copy(PLIXMODE_FIXTURES_DIR "/vdrive", drives.path() / "media" / "QV NYXA RGB",
                          std::filesystem::copy_options::recursive);

    const auto add = [&drives](const std::string& name, const std::string& platform,
                               const std::string& display) {
        benchmark::RegisterBenchmark(name.c_str(), BM_ProcessStart, platform, display, drives.dir())
            ->UseManualTime()
            ->Iterations(Runs)
            ->Unit(benchmark::kMillisecond);
    };
    add("BM_ProcessStart/offscreen", "offscreen", "");
    const char* display = std::getenv("DISPLAY");
    std::optional<TVirtualDisplay> virtualDisplay;
    if (display && *display) {
        add("BM_ProcessStart/xcb", "xcb", display);
    } else {
        virtualDisplay.emplace();
        if (!virtualDisplay->Display().empty())
            add("BM_ProcessStart/xcb-xvfb", "xcb", virtualDisplay->Display());
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
