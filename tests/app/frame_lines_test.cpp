// Lines of one pixel at the screen's own density; the executables of denser screens run the same
// checks (pictures_at_1_25x_test.cpp, pictures_at_1_5x_test.cpp, pictures_at_1_75x_test.cpp,
// pictures_at_2x_test.cpp).
#include "frame_lines.h"
#include "style_marks.h"

namespace {

// FrameLines adds nothing to frames::FrameLinesTest. The empty subclass only gives TEST_F a suite
// name of its own, and each test below calls a single check from the base class, so any change to
// what is checked belongs there.
class FrameLines : public frames::FrameLinesTest
{};

// Googletest builds a new fixture for every TEST_F, so each check runs on its own. A failing check
// leaves the others to report separately.
TEST_F(FrameLines, EveryWindowsBorderIsWhole)
{
    expectEveryWindowsBorderWhole();
}

TEST_F(FrameLines, EverySwatchsFrameIsWhole)
{
    expectEverySwatchsFrameWhole();
}

TEST_F(FrameLines, EveryIndicatorsFrameIsWholeAndCrisp)
{
    expectEveryIndicatorsFrameWhole();
}

TEST_F(FrameLines, TheFramesOfEditsAndMenusAreWhole)
{
    expectEditsAndMenusFrameWhole();
}

TEST_F(FrameLines, EveryListsFrameIsWhole)
{
    expectEveryListsFrameWhole();
}

TEST_F(FrameLines, TheUpdatePanelsFrameIsWhole)
{
    expectUpdatePanelsFrameWhole();
}

TEST_F(FrameLines, CaptionButtonsAreCutAtBothTopCorners)
{
    expectCaptionButtonsCornersCut();
}

TEST_F(FrameLines, EveryButtonsFaceCoversItsDevicePixels)
{
    expectButtonFacesCoverTheirPixels();
}

TEST_F(FrameLines, TheKeyPicturesOfTheInfoLineKeepASpaceFromTheTextBesideThem)
{
    expectKeyPicturesKeepTheirGap();
}

TEST_F(FrameLines, TheTooltipsFrameIsWhole)
{
    expectTooltipsFrameWhole();
}

// This is another empty subclass, here of marks::StyleMarksTest. It names a second suite in the
// same executable, keeping these four checks apart from the frame checks above.
class StyleMarks : public marks::StyleMarksTest
{};

TEST_F(StyleMarks, EverySlidersTicksAreOneLineWideAndEven)
{
    expectEveryTickEven();
}

TEST_F(StyleMarks, TheHighlightedMenuItemKeepsTheMenusLine)
{
    expectHighlightedMenuItemInsideTheLine();
}

TEST_F(StyleMarks, DisabledMenuTextIsDimmerWithoutAnEtchedShadow)
{
    expectDisabledMenuTextDim();
}

TEST_F(StyleMarks, KeyboardFocusShowsTheStylesMark)
{
    expectFocusMarks();
}

} // namespace
