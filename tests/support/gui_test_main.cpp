// The main of every GUI test executable: one QApplication for all tests, with the same font
// substitutions the application installs at start.
#include "font_names.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    platform::InstallFontSubstitutions();
    return RUN_ALL_TESTS();
}
