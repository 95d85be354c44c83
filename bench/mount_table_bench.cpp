// What the check of an export's folder costs on a host with 30,000 mounts, beside one streamed read
// of the mount table. In a mount namespace of the process's own: a program of its own, so that no
// other benchmark reads the long table.
#include "own_mount_namespace.h"
#include "u_file_io.h"
#include "u_mount_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int CrowdSize = 30000;

// The crowd of mounts, an export's folder and the drive candidates the check asks about: a keyboard's
// drive, a file system of its own, and a numbered name with nothing at it.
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
        fs::create_directories(m_root + "crowd");
        fs::create_directories(m_root + "export");
        fs::create_directories(m_root + "media/QV NYXA RGB");
        m_drive = std::make_unique<mounts::TTmpfs>(m_root + "media/QV NYXA RGB");
        m_crowd = std::make_unique<mounts::TCrowd>(m_root + "crowd", CrowdSize, 24);
        if (m_drive->Error() || m_crowd->Error())
            m_error = "cannot mount";
        m_folder = TFileDescriptor(::open((m_root + "export").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    ~TCrowdedHost()
    {
        m_crowd.reset();
        m_drive.reset();
        std::error_code ignored;
        if (!m_root.empty())
            fs::remove_all(m_root, ignored);
    }
    TCrowdedHost(const TCrowdedHost&) = delete;
    TCrowdedHost& operator=(const TCrowdedHost&) = delete;

    const std::string& Error() const { return m_error; }
    int Folder() const { return m_folder.get(); }
    std::string Candidate(const char* Name) const { return m_root + "media/" + Name + "/"; }

private:
    std::string m_error;
    std::string m_root;
    std::unique_ptr<mounts::TTmpfs> m_drive;
    std::unique_ptr<mounts::TCrowd> m_crowd;
    TFileDescriptor m_folder;
};

// Built once: 30,000 mounts take seconds.
const TCrowdedHost& Host()
{
    static const TCrowdedHost host;
    return host;
}

// The export's check: the mounts on the way of a folder in the temporary folder, asked about two
// drive candidates, neither of which holds it.
void BM_ExportFolderCheck(benchmark::State& state)
{
    const TCrowdedHost& host = Host();
    if (!host.Error().empty()) {
        state.SkipWithError(host.Error().c_str());
        return;
    }
    const std::string candidates[] = {host.Candidate("QV NYXA RGB"), host.Candidate("QV NYXA RGB1")};
    for (auto _ : state) {
        const TMountsOnTheWay way(host.Folder());
        for (const std::string& candidate : candidates)
            if (way.MayHold(candidate))
                state.SkipWithError("a candidate may hold the folder");
    }
}
BENCHMARK(BM_ExportFolderCheck)->Unit(benchmark::kMillisecond);

// Yardstick: the mount table read to its end in pieces, as a streamed pass reads it, and nothing
// else done with it.
void BM_Yardstick_ReadMountTable(benchmark::State& state)
{
    const TCrowdedHost& host = Host();
    if (!host.Error().empty()) {
        state.SkipWithError(host.Error().c_str());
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
BENCHMARK(BM_Yardstick_ReadMountTable)->Unit(benchmark::kMillisecond);

} // namespace
