// The main of every GUI test executable: one QApplication for all tests, with the same font
// substitutions and style the application installs at start, and a guard that lets no test change
// the input state of the next.
#include "app_style.h"
#include "font_names.h"
#include "input_state_guard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char** argv)
{
    // What the toolkit keeps between runs (a file dialog's history) goes to a test folder of its own,
    // not into the user's settings.
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    platform::InstallFontSubstitutions();
    platform::InstallAppStyle();
    inputguard::InstallInputStateGuard();
    return RUN_ALL_TESTS();
}
