#include "u_exception_log.h"

#include "u_const.h"
#include "u_file_io.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <typeinfo>

namespace fs = std::filesystem;

namespace {

constexpr size_t MaxLogFiles = 100;
const std::string Dashes(69, '-');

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
    local.Milliseconds = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    return local;
}

std::string Format(const char* pattern, const std::tm& parts)
{
    char text[64];
    const size_t size = std::strftime(text, sizeof text, pattern, &parts);
    return std::string(text, size);
}

// "yyyymmddhhnnsszzz"
std::string Stamp(const TLocalTime& time)
{
    const std::string millis = std::to_string(1000 + time.Milliseconds).substr(1);
    return Format("%Y%m%d%H%M%S", time.Parts) + millis;
}

std::string ClassName(const std::exception& E)
{
    const char* mangled = typeid(E).name();
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? demangled.get() : mangled;
}

void ShowError(const std::string& message)
{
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
        std::string folder = Folder;
        const bool onVDrive = folder.empty();
        if (onVDrive)
            folder = Config().VDriveRoot + "Logs";
        else if (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        std::error_code ignored;
        fs::create_directories(folder, ignored);
        const std::string path = folder + "/" + Stamp(Now());
        // A "Logs" link that leads off the v-drive would have the log written, and the user's own
        // ".txt" files pruned, wherever it points.
        const bool mayWrite = !onVDrive || LiesInFolder(Config().VDriveRoot, path + ".txt");
        if (mayWrite)
            WriteExceptionLog(path, E, Msg);
        if (!Silent)
            ShowError(Msg);
        if (mayWrite)
            PruneLogFiles(folder);
    } catch (...) {
        // Logging must never add a failure of its own.
    }
}

void WriteExceptionLog(const std::string& Path, const std::exception& E, const std::string& Msg)
{
    try {
        const fs::path file = Path + ".txt";
        std::error_code ignored;
        fs::create_directories(file.parent_path(), ignored);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (!Msg.empty())
            out << Msg << '\n' << Dashes << '\n';
        out << "Current date/time: " << Format("%Y-%m-%d, %H:%M:%S", Now().Parts) << '\n'
            << "Exception class  : " << ClassName(E) << '\n'
            << "Exception message: " << E.what() << '\n'
            << Dashes << '\n'
            << "MacOS" << '\n';
    } catch (...) {
    }
}

void PruneLogFiles(const std::string& Folder)
{
    try {
        TLogFiles files;
        for (const fs::directory_entry& entry : fs::directory_iterator(Folder)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_directory() || name.size() < 4 || name.compare(name.size() - 4, 4, ".txt") != 0)
                continue;
            files.push_back({name, fs::last_write_time(Folder + "/" + name)});
        }
        SortLogFilesByDate(files);
        for (size_t oldest = 0; files.size() - oldest > MaxLogFiles; ++oldest) {
            std::error_code ignored;
            fs::remove(Folder + "/" + files[oldest].FileName, ignored);
        }
    } catch (...) {
    }
}

void SortLogFilesByDate(TLogFiles& Files)
{
    std::sort(Files.begin(), Files.end(),
              [](const TLogFile& a, const TLogFile& b) { return a.Date < b.Date; });
}
