// The main of every GUI test executable: one QApplication for all tests, with the same font
// substitutions and style the application installs at start, and a guard that lets no test change
// the input state of the next.
#include "app_style.h"
#include "font_names.h"
#include "input_state_guard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // What the toolkit keeps between runs (a file dialog's history) goes to a folder of the run's
    // own, not into the user's settings.
    const QTemporaryDir settings;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings.path());
    testing::InitGoogleTest(&argc, argv);
    platform::InstallFontSubstitutions();
    platform::InstallAppStyle();
    inputguard::InstallInputStateGuard();
    return RUN_ALL_TESTS();
}
