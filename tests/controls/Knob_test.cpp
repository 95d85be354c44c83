/*
 * Covers half-to-even rounding, TKnob's clamped continuous position under code and mouse, and
 * TLedRing's lit lamps, with RenderControl from render_output.h painting a control into an image
 * under the given file name. The knob fixture sets up an 80 by 80 knob on range 1 to 9 and counts
 * its OnChange and OnMouseUp calls, and PointAt turns a position into a point the mouse can press.
 */
#include "Knob.h"
#include "LedRing.h"
#include "render_output.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>

namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    struct TCase
    {
        double Position;
        int Rounded;
    };
    // An exact .5 goes to the even neighbour (4.5 to 4, 5.5 to 6); anything else rounds to the
    // nearer integer (4.51 to 5).
    const TCase cases[] = {{4.5, 4}, {5.5, 6}, {1.5, 2}, {8.5, 8}, {7.0, 7}, {4.49, 4}, {4.51, 5}, {2.5, 2}};
    for (const TCase& c : cases)
        EXPECT_EQ(RoundHalfEven(c.Position), c.Rounded) << c.Position;
}

class KnobTest : public ::testing::Test
{
protected:
    TKnob knob;
    int changes = 0;
    int releases = 0;

    void SetUp() override
    {
        knob.resize(80, 80);
        knob.SetRange(1, 9);
        knob.OnChange = [this] { ++changes; };
        knob.OnMouseUp = [this] { ++releases; };
    }

    QPoint PointAt(double position) const
    {
        // AngleOf gives degrees with 0 at twelve o'clock, turned to radians; sin gives x and minus
        // cos gives y on a circle of radius 30 around the centre (40, 40), so position 5 gives
        // (40, 10) and larger angles move clockwise.
        const double angle = knob.AngleOf(position) * 3.14159265358979 / 180.0;
        return QPoint(static_cast<int>(std::lround(40 + std::sin(angle) * 30)),
                      static_cast<int>(std::lround(40 - std::cos(angle) * 30)));
    }
};

TEST_F(KnobTest, PositionsAreContinuousClampedAndFireOnlyOnChange)
{
    knob.SetPosition(4.5);
    EXPECT_DOUBLE_EQ(knob.Position(), 4.5);
    // Setting the same value again fires nothing; 12 and -3 clamp to 9 and 1, so three changes in
    // all.
    knob.SetPosition(4.5);
    knob.SetPosition(12);
    EXPECT_DOUBLE_EQ(knob.Position(), 9);
    knob.SetPosition(-3);
    EXPECT_DOUBLE_EQ(knob.Position(), 1);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(releases, 0) << "code changes are no release";
}

TEST_F(KnobTest, APressJumpsADragTurnsAndTheReleaseFiresOnce)
{
    knob.SetPosition(1);
    changes = 0;
    QTest::mousePress(&knob, Qt::LeftButton, Qt::NoModifier, PointAt(5)); // twelve o'clock
    EXPECT_NEAR(knob.Position(), 5, 0.2);
    // Built by hand so that the move carries the held left button.
    QMouseEvent move(QEvent::MouseMove, QPointF(PointAt(7.3)), knob.mapToGlobal(QPointF(PointAt(7.3))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&knob, &move);
    EXPECT_NEAR(knob.Position(), 7.3, 0.2);
    EXPECT_NE(knob.Position(), std::floor(knob.Position())) << "no snapping while turning";
    EXPECT_EQ(releases, 0);
    QTest::mouseRelease(&knob, Qt::LeftButton, Qt::NoModifier, PointAt(7.3));
    EXPECT_EQ(releases, 1);
    EXPECT_GE(changes, 2);
    // A click alone, without a drag, is a release too.
    QTest::mouseClick(&knob, Qt::LeftButton, Qt::NoModifier, PointAt(2));
    EXPECT_EQ(releases, 2);
    EXPECT_NEAR(knob.Position(), 2, 0.2);
    // The gap at the bottom belongs to the nearer end.
    QTest::mouseClick(&knob, Qt::LeftButton, Qt::NoModifier, QPoint(35, 79));
    EXPECT_DOUBLE_EQ(knob.Position(), 1);
    // A right click still counts as a release, so releases goes to 3.
    QTest::mouseClick(&knob, Qt::RightButton, Qt::NoModifier, PointAt(8));
    EXPECT_EQ(releases, 3) << "the right button does not turn the knob";
}

TEST_F(KnobTest, PaintsItsPointerAtThePosition)
{
    knob.SetPosition(5);
    const QImage up = RenderControl(knob, "Knob.png");
    // Position 5 points to twelve o'clock: the pointer is lit above the centre, not below.
    EXPECT_GT(up.pixelColor(40, 40 - 17).lightness(), 180);
    EXPECT_LT(up.pixelColor(40, 40 + 17).lightness(), 120);
}

TEST(LedRing, LampsUpToTheValueAreLit)
{
    TLedRing ring;
    ring.resize(100, 100);
    ring.SetRange(1, 9);
    ring.SetValue(4);
    // Range 1 to 9 gives nine lamps; value 4 lights lamps 0 to 3.
    ASSERT_EQ(ring.LampCount(), 9);
    const QImage image = RenderControl(ring, "LedRing.png");
    for (int lamp = 0; lamp < 9; ++lamp) {
        EXPECT_EQ(ring.IsLit(lamp), lamp < 4) << lamp;
        const QColor seen = image.pixelColor(ring.LampCentre(lamp).toPoint());
        // A lit lamp shows a blue channel above 150 at its centre.
        EXPECT_EQ(seen.blue() > 150, lamp < 4) << "lamp " << lamp;
    }
    // The value clamps to the top of the range like the knob's position.
    ring.SetValue(20);
    EXPECT_EQ(ring.Value(), 9);
    // The first lamp sits at the knob's minimum, low on the left; the last low on the right.
    EXPECT_LT(ring.LampCentre(0).x(), 50);
    EXPECT_GT(ring.LampCentre(0).y(), 50);
    EXPECT_GT(ring.LampCentre(8).x(), 50);
}

} // namespace
