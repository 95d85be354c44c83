// Runs with QT_SCALE_FACTOR=1.5: pictures whose size is not a whole number of pixels per logical
// pixel still show whole.
#include "frame_lines.h"
#include "main_window_fixture.h"
#include "style_marks.h"
#include "zone_pictures.h"

namespace {

// Set before the QApplication of the tests' main reads it.
[[maybe_unused]] const bool kScaled = qputenv("QT_SCALE_FACTOR", "1.5");

class PicturesAt1_5x : public MainWindowTest
{};

TEST_F(PicturesAt1_5x, ZoneButtonsShowTheWholeKeyboardWithTheirZoneLit)
{
    startOnDrive();
    ASSERT_EQ(form->devicePixelRatioF(), 1.5);
    click("pnlLightingBtn");
    click("lblQuorvalen");
    zones::ExpectZoneButtonsShowTheirZones(*form, QString(PLIXMODE_TEST_OUTPUT_DIR) +
                                                      "/pictures_at_1_5x/zone_buttons");
}

class FramesAt1_5x : public frames::FrameLinesTest
{};

// Windows whose size in logical pixels is odd end in the middle of a device pixel.
TEST_F(FramesAt1_5x, EveryWindowsBorderIsWhole)
{
    ASSERT_EQ(form->devicePixelRatioF(), 1.5);
    expectEveryWindowsBorderWhole();
}

TEST_F(FramesAt1_5x, EverySwatchsFrameIsWhole)
{
    expectEverySwatchsFrameWhole();
}

TEST_F(FramesAt1_5x, EveryIndicatorsFrameIsWholeAndCrisp)
{
    expectEveryIndicatorsFrameWhole();
}

TEST_F(FramesAt1_5x, TheFramesOfEditsAndMenusAreWhole)
{
    expectEditsAndMenusFrameWhole();
}

TEST_F(FramesAt1_5x, EveryListsFrameIsWhole)
{
    expectEveryListsFrameWhole();
}

TEST_F(FramesAt1_5x, TheUpdatePanelsFrameIsWhole)
{
    expectUpdatePanelsFrameWhole();
}

TEST_F(FramesAt1_5x, CaptionButtonsAreCutAtBothTopCorners)
{
    expectCaptionButtonsCornersCut();
}

TEST_F(FramesAt1_5x, EveryButtonsFaceCoversItsDevicePixels)
{
    expectButtonFacesCoverTheirPixels();
}

TEST_F(FramesAt1_5x, TheKeyPicturesOfTheInfoLineKeepASpaceFromTheTextBesideThem)
{
    expectKeyPicturesKeepTheirGap();
}

TEST_F(FramesAt1_5x, TheTooltipsFrameIsWhole)
{
    expectTooltipsFrameWhole();
}

class StyleMarksAt1_5x : public marks::StyleMarksTest
{};

TEST_F(StyleMarksAt1_5x, EverySlidersTicksAreOneLineWideAndEven)
{
    expectEveryTickEven();
}

TEST_F(StyleMarksAt1_5x, TheHighlightedMenuItemKeepsTheMenusLine)
{
    expectHighlightedMenuItemInsideTheLine();
}

TEST_F(StyleMarksAt1_5x, DisabledMenuTextIsDimmerWithoutAnEtchedShadow)
{
    expectDisabledMenuTextDim();
}

TEST_F(StyleMarksAt1_5x, KeyboardFocusShowsTheStylesMark)
{
    expectFocusMarks();
}

} // namespace
