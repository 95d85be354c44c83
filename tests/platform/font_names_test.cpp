/*
 * Checks that families missing on the system resolve to installed ones after
 * platform::InstallFontSubstitutions, and that SetFormFontName sets the family of a window and all
 * its descendants while each keeps its own size and weight.
 */
#include "font_names.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLabel>
#include <QWidget>

namespace {

TEST(FontNames, MissingFamiliesResolveToInstalledOnes)
{
    platform::InstallFontSubstitutions();
    struct Case
    {
        const char* asked;
        const char* resolved;
    };
    for (const Case c :
         {Case{"Helvetica", "Liberation Sans"}, Case{"Tahoma", "Liberation Sans"},
          Case{"Arial Narrow", "Liberation Sans Narrow"}, Case{"Cambria Math", "DejaVu Sans"}}) {
        SCOPED_TRACE(c.asked);
        // QFontInfo reports the family actually matched, not the one asked for.
        EXPECT_EQ(QFontInfo(QFont(c.asked)).family(), c.resolved);
    }
}

TEST(FontNames, SetFormFontNameReachesEveryWidgetAndKeepsTheirSizes)
{
    QWidget window;
    auto* label = new QLabel("text", &window);
    QFont big = label->font();
    big.setPixelSize(16);
    big.setBold(true);
    label->setFont(big);
    // A child of the label, two levels below the window, shows that the family reaches nested
    // widgets too.
    auto* nested = new QLabel("nested", label);

    SetFormFontName(window, "Tahoma");
    EXPECT_EQ(window.font().family(), "Tahoma");
    EXPECT_EQ(label->font().family(), "Tahoma");
    EXPECT_EQ(label->font().pixelSize(), 16);
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(nested->font().family(), "Tahoma");
}

} // namespace
