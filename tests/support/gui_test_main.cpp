// The main of every GUI test executable: one QApplication for all tests, with the same font
// substitutions and style the application installs at start, and a guard that lets no test change
// the input state of the next.
#include "app_style.h"
#include "font_names.h"
#include "input_state_guard.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    platform::InstallFontSubstitutions();
    platform::InstallAppStyle();
    inputguard::InstallInputStateGuard();
    return RUN_ALL_TESTS();
}
