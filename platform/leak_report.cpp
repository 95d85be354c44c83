/*
 * In a LeakSanitizer build, registers an exit handler that runs a leak check into a temporary file
 * and, when leaks are found, appends that file to the path given at start. In other builds both
 * functions do nothing beyond saying no checker is present.
 */
#include "leak_report.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
#define PLIXMODE_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define PLIXMODE_LSAN 1
#endif
#endif

#ifdef PLIXMODE_LSAN
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

namespace {

#ifdef PLIXMODE_LSAN
std::string& ReportPath()
{
    // Set by StartLeakReport and read at exit by WriteLeakReport.
    static std::string path;
    return path;
}

void* FileDescriptor(int fd)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(fd));
}

// Kept apart from the copying below: the checker scans the stack conservatively, and a large
// uninitialised buffer in the checking frame could still hold a leaked block's address.
__attribute__((noinline)) int CheckLeaksInto(int fd)
{
    __sanitizer_set_report_fd(FileDescriptor(fd));
    const int leaked = __lsan_do_recoverable_leak_check();
    // Reports go back to standard error after the check.
    __sanitizer_set_report_fd(FileDescriptor(2));
    return leaked;
}

__attribute__((noinline)) void AppendReport(std::FILE* report, const std::string& path)
{
    std::rewind(report);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    char buffer[4096];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, report)) > 0)
        out.write(buffer, static_cast<std::streamsize>(count));
}

void WriteLeakReport()
{
    std::FILE* report = std::tmpfile();
    if (!report)
        return;
    // A nonzero result means leaks were found; only then is the temporary file copied whole.
    if (CheckLeaksInto(fileno(report)))
        AppendReport(report, ReportPath());
    std::fclose(report);
}
#endif

} // namespace

bool LeakCheckerAvailable()
{
#ifdef PLIXMODE_LSAN
    return true;
#else
    return false;
#endif
}

void StartLeakReport(const std::string& path)
{
#ifdef PLIXMODE_LSAN
    std::error_code error;
    // Made absolute now, as the working folder may differ by exit.
    ReportPath() = std::filesystem::absolute(path, error).string();
    std::atexit(WriteLeakReport);
#else
    (void)path;
#endif
}

} // namespace platform
