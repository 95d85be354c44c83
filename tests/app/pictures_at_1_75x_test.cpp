// Runs with QT_SCALE_FACTOR=1.75: lines of one pixel stay whole where a logical pixel is not a whole
// number of device pixels.
#include "frame_lines.h"
#include "style_marks.h"

namespace {

// Set before the QApplication of the tests' main reads it.
[[maybe_unused]] const bool kScaled = qputenv("QT_SCALE_FACTOR", "1.75");

// The fixture adds nothing to frames::FrameLinesTest, so its tests run the shared frame checks in
// a process whose scale factor kScaled set to 1.75 before the application was made.
class FramesAt1_75x : public frames::FrameLinesTest
{};

TEST_F(FramesAt1_75x, EveryWindowsBorderIsWhole)
{
    // Stops here if the scale factor did not take hold, which would leave every check below
    // running at 1x; 1.75 is seven quarters and exactly representable as a double, so the exact
    // comparison holds when it did.
    ASSERT_EQ(form->devicePixelRatioF(), 1.75);
    expectEveryWindowsBorderWhole();
}

TEST_F(FramesAt1_75x, EverySwatchsFrameIsWhole)
{
    expectEverySwatchsFrameWhole();
}

TEST_F(FramesAt1_75x, EveryIndicatorsFrameIsWholeAndCrisp)
{
    expectEveryIndicatorsFrameWhole();
}

TEST_F(FramesAt1_75x, TheFramesOfEditsAndMenusAreWhole)
{
    expectEditsAndMenusFrameWhole();
}

TEST_F(FramesAt1_75x, EveryListsFrameIsWhole)
{
    expectEveryListsFrameWhole();
}

TEST_F(FramesAt1_75x, TheUpdatePanelsFrameIsWhole)
{
    expectUpdatePanelsFrameWhole();
}

TEST_F(FramesAt1_75x, CaptionButtonsAreCutAtBothTopCorners)
{
    expectCaptionButtonsCornersCut();
}

TEST_F(FramesAt1_75x, EveryButtonsFaceCoversItsDevicePixels)
{
    expectButtonFacesCoverTheirPixels();
}

TEST_F(FramesAt1_75x, TheKeyPicturesOfTheInfoLineKeepASpaceFromTheTextBesideThem)
{
    expectKeyPicturesKeepTheirGap();
}

TEST_F(FramesAt1_75x, TheTooltipsFrameIsWhole)
{
    expectTooltipsFrameWhole();
}

class StyleMarksAt1_75x : public marks::StyleMarksTest
{};

// At this density the sliders' ticks are checked with expectEveryTickEven, one line wide and
// evenly spaced.
TEST_F(StyleMarksAt1_75x, EverySlidersTicksAreOneLineWideAndEven)
{
    expectEveryTickEven();
}

TEST_F(StyleMarksAt1_75x, TheHighlightedMenuItemKeepsTheMenusLine)
{
    expectHighlightedMenuItemInsideTheLine();
}

TEST_F(StyleMarksAt1_75x, DisabledMenuTextIsDimmerWithoutAnEtchedShadow)
{
    expectDisabledMenuTextDim();
}

TEST_F(StyleMarksAt1_75x, KeyboardFocusShowsTheStylesMark)
{
    expectFocusMarks();
}

} // namespace
