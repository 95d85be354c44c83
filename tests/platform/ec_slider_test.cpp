/*
 * Checks that the slider rounds a position to a whole step by rounding halves to even, moves
 * continuously while dragged with one release report, and clamps positions set out of range.
 */
#include "ec_slider.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ECSlider, RoundsHalvesToTheEvenWholePosition)
{
    // Exact halves go to the even neighbour, so 6.5 gives 6, 7.5 gives 8 and 0.5 gives 0; anything
    // off the half goes to the nearest.
    const std::pair<double, int> cases[] = {{6.5, 6}, {7.5, 8}, {6.49, 6}, {6.51, 7},
                                            {1.0, 1}, {8.5, 8}, {0.5, 0}};
    for (auto [position, rounded] : cases)
        EXPECT_EQ(TECSlider::RoundPosition(position), rounded) << position;
}

TEST(ECSlider, DraggingMovesContinuouslyAndReleaseIsReportedOnce)
{
    TECSlider slider;
    slider.SetRange(1, 9);
    slider.resize(214, 24); // a track of 200 pixels: 25 pixels for each step
    slider.SetPosition(5);
    std::vector<double> changes;
    int releases = 0;
    slider.OnChange = [&] { changes.push_back(slider.Position()); };
    slider.OnMouseUp = [&] { ++releases; };

    // Eight steps over 200 pixels: pressing 25 pixels into the track gives 1 + 25/25 = 2, the move
    // to 137.5 gives 1 + 137.5/25 = 6.5, and the release lies past the track's end.
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(7 + 25, 8));
    QMouseEvent move(QEvent::MouseMove, QPointF(7 + 137.5, 8), slider.mapToGlobal(QPointF(7 + 137.5, 8)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&slider, &move);
    EXPECT_DOUBLE_EQ(slider.Position(), 6.5);
    EXPECT_EQ(releases, 0);
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(7 + 400, 8));
    EXPECT_DOUBLE_EQ(slider.Position(), 9); // clamped at the end of the track
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(changes, (std::vector<double>{2, 6.5, 9}));
}

TEST(ECSlider, APositionOutsideTheRangeIsClampedAndAnUnchangedOneIsNotReported)
{
    TECSlider slider;
    slider.SetRange(1, 9);
    int changes = 0;
    slider.OnChange = [&] { ++changes; };
    // 12 is clamped to 9 and reported once; setting 9 again changes nothing, so the count stays at
    // 1.
    slider.SetPosition(12);
    EXPECT_EQ(slider.Position(), 9);
    slider.SetPosition(9);
    EXPECT_EQ(changes, 1);
}

} // namespace
