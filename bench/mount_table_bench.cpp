// What the user waits for while an export writes a file into the folders users export into, on hosts
// of up to 30,000 mounts with up to 30 keyboards' drives remembered, beside one streamed read of the
// mount table. In a mount namespace of the process's own: a program of its own, so that no other
// benchmark reads the long table.
#include "loop_device.h"
#include "own_mount_namespace.h"
#include "u_const.h"
#include "u_file_io.h"
#include "u_file_service.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t MountNameLength = 24;
// mkfs.btrfs refuses a volume much smaller; the image takes no room it is not written.
constexpr off_t BtrfsImageSize = 256 << 20;

// Writes the files of a keyboard's drive into Folder.
void WriteDrive(const std::string& Folder)
{
    fs::create_directories(Folder + "firmware");
    fs::create_directories(Folder + "layouts");
    std::ofstream(Folder + "firmware/version.txt") << "KBD Firmware: 1.0.1\n";
}

// The host: a crowd of mounts, the keyboards' drives the program remembers, and the folders an
// export goes to. Everything lies on a tmpfs, the btrfs image too, so that an export's sync waits
// on no disk.
class TCrowdedHost
{
public:
    TCrowdedHost()
    {
        std::string pattern = (fs::temp_directory_path() / "plixmode-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            m_error = "cannot create a temporary folder";
            return;
        }
        m_root = pattern + "/";
        if (!mounts::EnterOwnNamespace()) {
            m_error = "no mount namespace of its own here";
            return;
        }
        m_memory = std::make_unique<mounts::TTmpfs>(m_root);
        if (m_memory->Error()) {
            m_error = "cannot mount a tmpfs";
            return;
        }
        for (const char* folder :
             {"app", "crowd", "media", "bound", "home/Documents", "empty", "whole", "btrfs"})
            fs::create_directories(m_root + folder);
        m_btrfsError = MountBtrfsHome();
    }
    ~TCrowdedHost()
    {
        m_bind.reset();
        m_keyboard.reset();
        m_media.reset();
        m_crowd.reset();
        m_memory.reset();
        m_loop.reset();
        std::error_code ignored;
        if (!m_root.empty())
            fs::remove(m_root, ignored);
    }
    TCrowdedHost(const TCrowdedHost&) = delete;
    TCrowdedHost& operator=(const TCrowdedHost&) = delete;

    // Count binds on the host, in place of the crowd before; empty or what failed.
    std::string Crowd(int Count)
    {
        if (!m_error.empty() || Count == m_crowdSize)
            return m_error;
        m_crowd.reset();
        m_crowdSize = 0;
        m_crowd = std::make_unique<mounts::TCrowd>(m_root + "crowd", Count, MountNameLength);
        if (m_crowd->Error())
            return "cannot mount the crowd: " + std::string(std::strerror(m_crowd->Error()));
        m_crowdSize = Count;
        return {};
    }

    // Count keyboards' drives remembered, in place of those before, as the program finds them: the
    // one in use, a file system of its own, by the scan at start-up, and the others, folders on the
    // volume folder's tmpfs beside the folder that BoundFolder shows, as checks met them at the
    // scanned names. Empty or what failed.
    std::string RememberDrives(int Count)
    {
        if (!m_error.empty() || Count == m_driveCount)
            return m_error;
        m_bind.reset();
        m_keyboard.reset();
        m_media.reset();
        m_driveCount = 0;
        const std::string media = m_root + "media/";
        m_media = std::make_unique<mounts::TTmpfs>(media);
        if (m_media->Error())
            return "cannot mount the volume folder's tmpfs";
        std::vector<std::string> drives{media + VDriveLabel + "/"};
        for (int i = 1; i < Count; ++i)
            drives.push_back(media + VDriveLabel + std::to_string(i) + "/");
        fs::create_directories(drives.front());
        fs::create_directories(media + "beside");
        m_keyboard = std::make_unique<mounts::TTmpfs>(drives.front());
        m_bind = std::make_unique<mounts::TBind>(media + "beside", BoundFolder());
        if (m_keyboard->Error() || m_bind->Error())
            return "cannot mount the keyboard's drive or the bind";
        for (const std::string& drive : drives)
            WriteDrive(drive);
        InitializeModule(m_root + "app/", {media});
        for (std::size_t i = 1; i < drives.size(); ++i)
            RememberVDrive(drives[i]);
        if (Config().VDriveRoot != drives.front() || Config().KnownDrives.size() != drives.size())
            return "the drives are not remembered";
        m_driveCount = Count;
        return {};
    }

    // A folder on another file system than every drive.
    std::string OtherFolder() const { return m_root + "home/Documents/"; }
    // A folder on a btrfs subvolume mounted alone; BtrfsError() says why there is none.
    std::string BtrfsFolder() const { return m_root + "btrfs/Documents/"; }
    const std::string& BtrfsError() const { return m_btrfsError; }
    // A bind of a folder on the file system of the drives that are folders.
    std::string BoundFolder() const { return m_root + "bound/"; }

private:
    // The subvolume "home" of a btrfs volume on a loop device, mounted alone with the top-level
    // mounted nowhere, as a home on btrfs is; empty or what failed.
    std::string MountBtrfsHome()
    {
        m_loop = std::make_unique<mounts::TLoopDevice>(m_root + "image", BtrfsImageSize);
        if (!m_loop->Error().empty())
            return m_loop->Error();
        if (const std::string error = m_loop->Format(m_root + "empty", "btrfs"); !error.empty())
            return error;
        const std::string whole = m_root + "whole/";
        if (::mount(m_loop->Path().c_str(), whole.c_str(), "btrfs", 0, nullptr) != 0)
            return "cannot mount the btrfs volume: " + std::string(std::strerror(errno));
        const std::string error = mounts::CreateSubvolume(whole + "home");
        if (::umount2(whole.c_str(), 0) != 0)
            return "cannot unmount the btrfs volume";
        if (!error.empty())
            return error;
        if (::mount(m_loop->Path().c_str(), (m_root + "btrfs").c_str(), "btrfs", 0, "subvol=home") != 0)
            return "cannot mount the btrfs subvolume: " + std::string(std::strerror(errno));
        fs::create_directories(BtrfsFolder());
        return {};
    }

    std::string m_error;
    std::string m_btrfsError;
    std::string m_root;
    std::unique_ptr<mounts::TLoopDevice> m_loop;
    // Undone with every mount below it, the btrfs subvolume's among them.
    std::unique_ptr<mounts::TTmpfs> m_memory;
    std::unique_ptr<mounts::TCrowd> m_crowd;
    int m_crowdSize = 0;
    std::unique_ptr<mounts::TTmpfs> m_media;
    std::unique_ptr<mounts::TTmpfs> m_keyboard;
    std::unique_ptr<mounts::TBind> m_bind;
    int m_driveCount = 0;
};

TCrowdedHost& Host()
{
    static TCrowdedHost host;
    return host;
}

// Why an export did not write its file.
std::string Outcome(TExportResult Result, const std::string& Error, const TExportFile& File)
{
    switch (Result) {
    case TExportResult::erWritten:
        return "the file was not written: " + File.Error;
    case TExportResult::erFolderFailed:
        return "the folder did not open: " + Error;
    case TExportResult::erOnVDrive:
        return "refused as a folder on the keyboard's drive";
    case TExportResult::erCannotTell:
        return "cannot tell whether the folder is on the keyboard's drive";
    case TExportResult::erMountUnknown:
        return "the system does not say which mount the folder is on";
    case TExportResult::erDeclined:
        break;
    }
    return "the replace was declined";
}

// One small file exported into Folder per iteration, as the export window does, on a host with
// state.range(0) mounts and state.range(1) drives remembered; the file the iteration before wrote is
// replaced.
void ExportInto(benchmark::State& state, const std::string& Folder)
{
    TCrowdedHost& host = Host();
    std::string error = host.Crowd(static_cast<int>(state.range(0)));
    if (error.empty())
        error = host.RememberDrives(static_cast<int>(state.range(1)));
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    TFileService service;
    std::vector<TExportFile> files{{"layout3.txt", {"[c]>[d]"}, ""}};
    const TReplaceQuestion replace = [](const std::vector<std::string>&) { return true; };
    for (auto _ : state) {
        const TExportResult result = service.ExportFiles(Folder, files, replace, error);
        if (result != TExportResult::erWritten || !files.front().Error.empty()) {
            state.SkipWithError(Outcome(result, error, files.front()).c_str());
            break;
        }
    }
}

// A home on a file system of its own, as most are.
void BM_Export_OtherFileSystem(benchmark::State& state)
{
    ExportInto(state, Host().OtherFolder());
}

// A home on btrfs, whose subvolumes show devices of their own.
void BM_Export_BtrfsSubvolume(benchmark::State& state)
{
    if (!Host().BtrfsError().empty()) {
        state.SkipWithError(Host().BtrfsError().c_str());
        return;
    }
    ExportInto(state, Host().BtrfsFolder());
}

// On the file system of drives that are folders, where only the mount table tells which folder the
// bind shows.
void BM_Export_BindBesideDrives(benchmark::State& state)
{
    ExportInto(state, Host().BoundFolder());
}

// Yardstick: the mount table of a host with state.range(0) mounts read to its end in pieces, as a
// streamed pass reads it, and nothing else done with it.
void BM_Yardstick_ReadMountTable(benchmark::State& state)
{
    if (const std::string error = Host().Crowd(static_cast<int>(state.range(0))); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    char buffer[65536];
    std::size_t size = 0;
    for (auto _ : state) {
        const TFileDescriptor table(::open("/proc/thread-self/mountinfo", O_RDONLY | O_CLOEXEC));
        size = 0;
        for (ssize_t count; (count = ::read(table.get(), buffer, sizeof buffer)) > 0;)
            size += static_cast<std::size_t>(count);
        benchmark::DoNotOptimize(size);
    }
    state.counters["table_bytes"] = static_cast<double>(size);
}

// Size by size, so that each crowd of mounts, which takes seconds to make, is made once.
[[maybe_unused]] const bool Registered = [] {
    const std::pair<const char*, void (*)(benchmark::State&)> exports[] = {
        {"BM_Export_OtherFileSystem", BM_Export_OtherFileSystem},
        {"BM_Export_BtrfsSubvolume", BM_Export_BtrfsSubvolume},
        {"BM_Export_BindBesideDrives", BM_Export_BindBesideDrives}};
    for (const int crowd : {1000, 10000, 30000}) {
        benchmark::RegisterBenchmark("BM_Yardstick_ReadMountTable", BM_Yardstick_ReadMountTable)
            ->Arg(crowd)
            ->ArgName("mounts")
            ->Unit(benchmark::kMillisecond);
        for (const auto& [name, function] : exports)
            benchmark::RegisterBenchmark(name, function)
                ->ArgsProduct({{crowd}, {1, 10, 30}})
                ->ArgNames({"mounts", "drives"})
                ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
