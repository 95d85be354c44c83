/*
 * Records an exception as a text file named by a millisecond timestamp. LogException picks the
 * folder: the configuration root's "Logs", opened as a folder of its own, or a given folder it
 * creates if needed. It removes leftover temporary files, writes the log through CreateInFolder,
 * shows the message through the installed dialog or standard error, then prunes old logs. Every
 * level swallows its own failures, so logging never throws.
 */
#include "u_exception_log.h"

#include "u_const.h"
#include "u_file_io.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <sstream>
#include <string_view>
#include <typeinfo>

namespace fs = std::filesystem;

namespace {

// PruneLogFiles deletes from the oldest end until no more than this many logs remain.
constexpr size_t MaxLogFiles = 100;
const std::string Dashes(69, '-');

// A function-local static is built on its first call, so SetErrorDialog and ShowError share one
// dialog and need no particular start-up order.
TErrorDialog& ErrorDialog()
{
    static TErrorDialog dialog;
    return dialog;
}

struct TLocalTime
{
    std::tm Parts{};
    int Milliseconds = 0;
};

TLocalTime Now()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    TLocalTime local;
    localtime_r(&seconds, &local.Parts);
    // The milliseconds since the epoch, modulo 1000, are the part of a second that to_time_t
    // dropped: 1234567 ms gives 567.
    local.Milliseconds = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    return local;
}

std::string Format(const char* pattern, const std::tm& parts)
{
    char text[64];
    // strftime returns 0 when the text does not fit 64 bytes, which yields an empty string.
    const size_t size = std::strftime(text, sizeof text, pattern, &parts);
    return std::string(text, size);
}

// "yyyymmddhhnnsszzz"
std::string Stamp(const TLocalTime& time)
{
    // Adding 1000 and dropping the first digit pads to three digits: 7 becomes "1007", then "007".
    const std::string millis = std::to_string(1000 + time.Milliseconds).substr(1);
    return Format("%Y%m%d%H%M%S", time.Parts) + millis;
}

std::string ClassName(const std::exception& E)
{
    // This is the dynamic type's name. When demangling fails, the mangled name is used; the
    // unique_ptr frees the buffer __cxa_demangle allocated.
    const char* mangled = typeid(E).name();
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? demangled.get() : mangled;
}

// Whether name is one the log gives its files: the 17-digit stamp and ".txt".
bool IsLogName(std::string_view name)
{
    constexpr std::string_view Suffix = ".txt";
    constexpr size_t StampLength = 17;
    // That is 21 characters in all, and the first 17 must be ASCII digits.
    return name.size() == StampLength + Suffix.size() && name.ends_with(Suffix) &&
           std::all_of(name.begin(), name.begin() + StampLength, [](char c) { return c >= '0' && c <= '9'; });
}

fs::file_time_type FileTime(const timespec& time)
{
    // Converts stat's timespec through system_clock into file_time_type, so dates from fstatat can
    // be sorted.
    const auto since = std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
    return std::chrono::file_clock::from_sys(std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(since)));
}

void ShowError(const std::string& message)
{
    // An empty std::function tests false, so until a dialog is installed the message goes to
    // standard error.
    if (ErrorDialog())
        ErrorDialog()(message);
    else
        std::cerr << message << '\n';
}

} // namespace

void SetErrorDialog(TErrorDialog dialog)
{
    ErrorDialog() = std::move(dialog);
}

void LogException(const std::exception& E, bool Silent, const std::string& Msg, const std::string& Folder)
{
    try {
        TFileDescriptor folder;
        if (Folder.empty()) {
            // "Logs" is a folder of its own: a link of that name, even to another folder of the
            // v-drive, would have the pruning delete that folder's files.
            const TFileDescriptor root(
                ::open(Config().VDriveRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            // If the root cannot be opened, folder stays invalid: nothing is written or pruned,
            // but the message is still shown.
            if (root.get() >= 0)
                OpenSubfolder(root.get(), "Logs", true, folder);
        } else {
            std::error_code ignored;
            // Errors are ignored here; the open that follows fails if the folder is not there.
            fs::create_directories(Folder, ignored);
            folder = TFileDescriptor(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        }
        const bool opened = folder.get() >= 0;
        if (opened) {
            // A log appears under its name only once whole; what a write cut short left goes first.
            RemoveStaleTempFiles(folder.get());
            WriteExceptionLog(folder.get(), Stamp(Now()), E, Msg);
        }
        if (!Silent)
            ShowError(Msg);
        if (opened)
            PruneLogFiles(folder.get());
    } catch (...) {
        // Logging must never add a failure of its own.
    }
}

void WriteExceptionLog(int Folder, const std::string& Stamp, const std::exception& E, const std::string& Msg)
{
    try {
        std::ostringstream out;
        if (!Msg.empty())
            out << Msg << '\n' << Dashes << '\n';
        out << "Current date/time: " << Format("%Y-%m-%d, %H:%M:%S", Now().Parts) << '\n'
            << "Exception class  : " << ClassName(E) << '\n'
            << "Exception message: " << E.what() << '\n'
            << Dashes << '\n'
            << "MacOS" << '\n';
        // The error code is dropped; a failed write leaves no log.
        CreateInFolder(Folder, Stamp + ".txt", out.str());
    } catch (...) {
    }
}

void PruneLogFiles(int Folder)
{
    try {
        std::vector<std::string> names;
        if (ListFolder(Folder, names) != 0)
            return;
        TLogFiles files;
        for (const std::string& name : names) {
            struct stat entry
            {};
            // AT_SYMLINK_NOFOLLOW means a link named like a log is examined as a link and skipped,
            // never followed.
            if (!IsLogName(name) || ::fstatat(Folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(entry.st_mode))
                continue;
            files.push_back({name, FileTime(entry.st_mtim)});
        }
        SortLogFilesByDate(files);
        // With 103 logs, the first three after sorting are removed. With 100 or fewer, the loop
        // does not run.
        for (size_t oldest = 0; files.size() - oldest > MaxLogFiles; ++oldest)
            ::unlinkat(Folder, files[oldest].FileName.c_str(), 0);
    } catch (...) {
    }
}

void SortLogFilesByDate(TLogFiles& Files)
{
    // Ascending by modification time, so the oldest logs come first.
    std::sort(Files.begin(), Files.end(),
              [](const TLogFile& a, const TLogFile& b) { return a.Date < b.Date; });
}
