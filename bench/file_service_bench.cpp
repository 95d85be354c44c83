#include "u_const.h"
#include "u_file_service.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

// A v-drive in a temporary folder: the fixture's settings and version files, and a layout and a
// lighting file of the largest size the keyboard's limits allow.
class TBenchVDrive
{
public:
    TBenchVDrive()
    {
        std::string pattern = (fs::temp_directory_path() / "plixmode-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        m_root = pattern + "/";
        fs::copy(PLIXMODE_FIXTURES_DIR "/vdrive/settings", m_root + "settings", fs::copy_options::recursive);
        fs::copy(PLIXMODE_FIXTURES_DIR "/vdrive/firmware", m_root + "firmware", fs::copy_options::recursive);
        fs::create_directories(m_root + "layouts");
        fs::create_directories(m_root + "lighting");
        Write("layouts/layout3.txt", LargestLayout());
        Write("lighting/led3.txt", PerKeyLighting());
        InitializeModule(m_root, {});
    }
    ~TBenchVDrive()
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    TBenchVDrive(const TBenchVDrive&) = delete;
    TBenchVDrive& operator=(const TBenchVDrive&) = delete;

    const std::string& Root() const { return m_root; }

private:
    void Write(const std::string& relative, const std::string& text) const
    {
        std::ofstream(m_root + relative, std::ios::binary) << text;
    }

    // Every position remapped on both layers, ten tap-and-hold keys and 100 macros of 72 keystroke
    // characters each.
    static std::string LargestLayout()
    {
        std::string text;
        for (const std::string prefix : {"", "fn "}) {
            for (int key = 0; key < 85; ++key)
                text += prefix + "[key" + std::to_string(key) + "]>[key" + std::to_string(84 - key) + "]\n";
            for (int key = 0; key < 5; ++key)
                text += prefix + "[f" + std::to_string(key + 1) + "]>[esc][t&h250][lctrl]\n";
            for (int macro = 0; macro < 50; ++macro)
                text += prefix + "[kp" + std::to_string(macro % 10) +
                        "]>[spd5][x1]{lshift}{a}{b}{c}{d}{e}{f}" +
                        "{g}{h}{-lshift}{i}{j}{k}{l}{m}{n}{o}{p}{q}{r}{s}{t}{u}{v}{w}\n";
        }
        return text;
    }

    static std::string PerKeyLighting()
    {
        std::string text = "[individual][spd5][dirleft]\nfn [individual][spd5][dirleft]\n";
        for (const std::string prefix : {"", "fn "})
            for (int key = 0; key < 95; ++key)
                text += prefix + "[key" + std::to_string(key) + "][" + std::to_string(key * 2) + "][128][" +
                        std::to_string(255 - key) + "]\n";
        return text;
    }

    std::string m_root;
};

// Everything a profile load reads from the v-drive: the active profile's layout and lighting
// files as lines, both settings files and the version file with their values.
void BM_LoadProfileFiles(benchmark::State& state)
{
    const TBenchVDrive drive;
    TFileService service;
    const TConfig& config = Config();
    TStringList layout;
    TStringList lighting;
    std::string error;
    for (auto _ : state) {
        service.LoadVersionInfo(error);
        service.LoadKbdSettings(error);
        service.LoadAppSettings(error);
        service.LoadTextFile(error, config.LayoutsDir + service.StateSettings().LayoutFile, layout);
        service.LoadTextFile(error, config.LightingDir + service.StateSettings().LedFile, lighting);
        if (!error.empty() || layout.size() < 200)
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(layout.data());
        benchmark::DoNotOptimize(lighting.data());
    }
}
BENCHMARK(BM_LoadProfileFiles)->Unit(benchmark::kMicrosecond);

// Yardstick: the same five files read whole by their paths, with no check on where they lead.
void BM_Yardstick_ReadFilesByPath(benchmark::State& state)
{
    const TBenchVDrive drive;
    const TConfig& config = Config();
    const std::string paths[] = {config.FirmwareDir + "version.txt", config.SettingsDir + "kbd_settings.txt",
                                 config.SettingsDir + "app_settings.txt", config.LayoutsDir + "layout3.txt",
                                 config.LightingDir + "led3.txt"};
    for (auto _ : state) {
        for (const std::string& path : paths) {
            std::ifstream in(path, std::ios::binary);
            std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            benchmark::DoNotOptimize(data.data());
        }
    }
}
BENCHMARK(BM_Yardstick_ReadFilesByPath)->Unit(benchmark::kMicrosecond);

// Writing the largest layout back: temporary file, sync and rename.
void BM_SaveLargestLayout(benchmark::State& state)
{
    const TBenchVDrive drive;
    TFileService service;
    TStringList layout;
    std::string error;
    const std::string path = Config().LayoutsDir + "layout3.txt";
    service.LoadTextFile(error, path, layout);
    for (auto _ : state)
        if (!service.SaveTextFile(path, &layout, false, error))
            state.SkipWithError(error.c_str());
}
BENCHMARK(BM_SaveLargestLayout)->Unit(benchmark::kMicrosecond);

} // namespace
