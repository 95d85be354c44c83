// The application's start against a bare window of the same size, both shown offscreen until the
// event loop is idle: module initialisation, the main window and the load of the active profile
// from a v-drive in a temporary folder.
#include "temp_dir.h"
#include "u_const.h"
#include "u_form_main.h"
#include "u_startup.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace {

void ShowUntilIdle(QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        throw std::runtime_error("the window was never shown");
    QCoreApplication::processEvents();
}

void BM_BareWindow(benchmark::State& state)
{
    for (auto _ : state) {
        QWidget window;
        window.resize(1550, 850);
        ShowUntilIdle(window);
    }
}
BENCHMARK(BM_BareWindow)->Unit(benchmark::kMillisecond);

void BM_ApplicationStart(benchmark::State& state)
{
    TempDir tmp;
    const std::string drive = "media/QV NYXA RGB/";
    tmp.write(drive + "firmware/version.txt",
              "Model Name: QV Nyxa RGB\nKBD Firmware: 1.0.1\nLED Firmware: 1.0.44\n");
    tmp.write(drive + "settings/kbd_settings.txt", "startup_file=layout1.txt\nmacro_speed=5\n");
    tmp.write(drive + "settings/app_settings.txt", "app_intro_msg=on\n");
    tmp.write(drive + "layouts/layout1.txt", "[a]>[b]\n[caps]>[esc][t&h250][lctrl]\nfn [q]>[w]\n");
    tmp.write(drive + "lighting/led1.txt", "");
    tmp.write("Applications/.keep", "");
    for (auto _ : state) {
        InitializeModule(tmp.dir() + "Applications/", {tmp.dir() + "media/"});
        InitializeApplication();
        TFormMain form;
        if (form.LoadFailed())
            state.SkipWithError("the fixture v-drive was not loaded");
        ShowUntilIdle(form);
    }
}
BENCHMARK(BM_ApplicationStart)->Unit(benchmark::kMillisecond);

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
