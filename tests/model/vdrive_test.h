#pragma once

#include "own_mount_namespace.h"
#include "temp_dir.h"
#include "u_const.h"
#include "u_exception_log.h"
#include "u_file_io.h"
#include "u_file_service.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Whether text has the shape of pattern, in which '#' stands for any decimal digit.
inline bool MatchesShape(const std::string& text, const std::string& pattern)
{
    if (text.size() != pattern.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == '#' ? !digit : text[i] != pattern[i])
            return false;
    }
    return true;
}

// A place as a failure message names it.
inline const char* PlaceName(TPlace place)
{
    switch (place) {
    case TPlace::On:
        return "on";
    case TPlace::Off:
        return "off";
    case TPlace::CannotTell:
        return "cannot tell";
    case TPlace::MountUnknown:
        return "mount unknown";
    }
    return "?";
}

// Whether a write to the file at Path would land on the v-drive, asked as the windows ask it:
// through the folder of Path, opened once. No write follows a link at the file's name, so only the
// folder counts. A path ending in "/" names the folder.
inline bool LandsOnVDrive(const std::string& Path)
{
    const size_t slash = Path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : Path.substr(0, slash + 1);
    const TFileDescriptor opened(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return opened.get() >= 0 && TFileService::FolderOnVDrive(opened.get()) == TPlace::On;
}

// Exports layout3.txt into Folder as the export window and the diagnostics window do: "written"
// when it lands there, else what came back.
inline std::string ExportAnswer(const std::string& Folder)
{
    TFileService service;
    std::vector<TExportFile> files{{"layout3.txt", {"[c]>[d]"}, ""}};
    std::string error;
    switch (service.ExportFiles(
        Folder, files, [](const std::vector<std::string>&) { return true; }, error)) {
    case TExportResult::erWritten:
        return files.front().Error.empty() && std::filesystem::exists(Folder + "/layout3.txt")
                   ? "written"
                   : files.front().Error;
    case TExportResult::erOnVDrive:
        return "refused";
    case TExportResult::erCannotTell:
        return "cannot tell";
    default:
        return "failed: " + error;
    }
}

// What a test run in a mount namespace of its own reported, as its last check: skipped where no
// such namespace is permitted, or where its report begins "skip: ".
inline void ExpectReport(const mounts::ChildReport& Report)
{
    if (!Report.permitted)
        GTEST_SKIP() << "a mount namespace of its own is not permitted here";
    if (Report.failures.starts_with("skip: "))
        GTEST_SKIP() << Report.failures.substr(6);
    EXPECT_EQ(Report.failures, "");
}

// A v-drive of its own for one test: the configuration root is a temporary folder, and the error
// dialog records what it would have shown.
class VDriveTest : public ::testing::Test
{
protected:
    TempDir tmp;
    TFileService service;
    std::vector<std::string> dialogs;

    VDriveTest()
    {
        InitializeModule(tmp.dir(), {});
        SetErrorDialog([this](const std::string& message) { dialogs.push_back(message); });
    }
    ~VDriveTest() override { SetErrorDialog({}); }

    // The v-drive's files, found by a check once they are there, as the running program finds them.
    void copyFixture() const
    {
        std::filesystem::copy(PLIXMODE_FIXTURES_DIR "/vdrive", tmp.path(),
                              std::filesystem::copy_options::recursive);
        RememberVDrive();
    }

    static std::string readBytes(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static std::vector<std::string> folderNames(const std::filesystem::path& folder)
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> logNames() const { return folderNames(tmp.path() / "Logs"); }

    // The lines of the only log file.
    std::vector<std::string> onlyLogLines() const
    {
        const std::vector<std::string> names = logNames();
        if (names.size() != 1) {
            ADD_FAILURE() << names.size() << " log files";
            return {};
        }
        std::vector<std::string> lines;
        std::ifstream in(tmp.path() / "Logs" / names[0]);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};
