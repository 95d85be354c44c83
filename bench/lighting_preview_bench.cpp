// What a playing lighting preview costs: the main window shows each preview offscreen for a few
// seconds of its event loop, and the process's CPU time over that span is reported as a share of
// one core, beside the same window idling in the layout editor.
#include "temp_dir.h"
#include "u_const.h"
#include "u_form_main.h"
#include "u_startup.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <memory>
#include <string>

namespace {

constexpr int WarmUpMs = 1000;
constexpr int MeasuredMs = 4000;

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Shows the window on a v-drive with the lighting text, in the lighting editor unless it is empty,
// and reports the CPU share of one core while the event loop runs.
void MeasurePreview(benchmark::State& state, const std::string& ledText)
{
    TempDir tmp;
    const std::string drive = "media/QV NYXA RGB/";
    tmp.write(drive + "firmware/version.txt",
              "Model Name: QV Nyxa RGB\nKBD Firmware: 1.0.1\nLED Firmware: 1.0.44\n");
    tmp.write(drive + "settings/kbd_settings.txt", "startup_file=layout1.txt\nmacro_speed=5\n");
    tmp.write(drive + "settings/app_settings.txt", "app_intro_msg=on\n");
    tmp.write(drive + "layouts/layout1.txt", "[a]>[b]\n");
    tmp.write(drive + "lighting/led1.txt", ledText);
    tmp.write("Applications/.keep", "");
    InitializeModule(tmp.dir() + "Applications/", {tmp.dir() + "media/"});
    InitializeApplication();
    TFormMain form;
    if (form.LoadFailed()) {
        state.SkipWithError("the fixture v-drive was not loaded");
        return;
    }
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        state.SkipWithError("the window was never shown");
        return;
    }
    if (!ledText.empty())
        form.SwitchEditor(1);
    QTest::qWait(WarmUpMs);
    double share = 0;
    for (auto _ : state) {
        const double before = CpuSeconds();
        // The application's own event loop, not a test wait that wakes every few milliseconds.
        QEventLoop loop;
        QTimer::singleShot(MeasuredMs, &loop, &QEventLoop::quit);
        loop.exec();
        share = (CpuSeconds() - before) / (MeasuredMs / 1000.0);
    }
    state.counters["cpu_percent_of_one_core"] = share * 100.0;
}

void BM_IdleLayoutEditor(benchmark::State& state)
{
    MeasurePreview(state, "");
}
BENCHMARK(BM_IdleLayoutEditor)->Iterations(1)->Unit(benchmark::kMillisecond);

#define PREVIEW_BENCHMARK(name, text)                                                                        \
    void BM_##name(benchmark::State& state)                                                                  \
    {                                                                                                        \
        MeasurePreview(state, text);                                                                         \
    }                                                                                                        \
    BENCHMARK(BM_##name)->Iterations(1)->Unit(benchmark::kMillisecond)

PREVIEW_BENCHMARK(Monochrome, "[mono]>[0][255][0]\n");
PREVIEW_BENCHMARK(SpectrumSpeed9, "[spectrum]>[spd9]\n");
PREVIEW_BENCHMARK(WaveLeftSpeed9, "[wave]>[spd9][dirleft]\n");
PREVIEW_BENCHMARK(WaveDownSpeed9, "[wave]>[spd9][dirdown]\n");
PREVIEW_BENCHMARK(WaveLeftSpeed5, "[wave]>[spd5][dirleft]\n");
PREVIEW_BENCHMARK(BreatheSpeed9, "[breathe]>[spd9]\n[esc]>[255][0][0]\n[w]>[0][255][0]\n");
PREVIEW_BENCHMARK(PulseSpeed9, "[pulse]>[spd9]\n");
PREVIEW_BENCHMARK(ReactiveSpeed9, "[reactive]>[0][255][0][spd9]\n[mono]>[0][0][64]\n");
PREVIEW_BENCHMARK(StarlightSpeed9, "[star]>[0][255][0][spd9]\n[mono]>[0][0][64]\n");
PREVIEW_BENCHMARK(ReboundSpeed9, "[rebound]>[0][255][0][spd9][dirleft]\n[mono]>[0][0][64]\n");
PREVIEW_BENCHMARK(LoopSpeed9, "[loop]>[0][255][0][spd9][dirleft]\n[mono]>[0][0][64]\n");
PREVIEW_BENCHMARK(RainSpeed9, "[rain]>[0][255][0][spd9]\n[mono]>[0][0][64]\n");

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
