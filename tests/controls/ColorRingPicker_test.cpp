/*
 * Drives a hue ring with a saturation and value square through its setter, synthetic mouse events
 * and a rendered image. The fixture keeps one 78 by 74 picker and counts OnChange calls, so each
 * test can check how many notifications a step fires. RingPoint turns a hue into a widget point on
 * the ring.
 */
#include "ColorRingPicker.h"
#include "qt_color.h"
#include "render_output.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>

namespace {

class ColorRingPickerTest : public ::testing::Test
{
protected:
    TColorRingPicker picker;
    int changes = 0;

    void SetUp() override
    {
        picker.resize(78, 74);
        picker.OnChange = [this] { ++changes; };
    }

    // A point on the middle of the ring band at the hue's angle.
    QPoint RingPoint(int hue) const
    {
        // Degrees to radians: hue 120 gives about 2.094 radians, where cos is -0.5 and sin about
        // 0.866.
        const double angle = hue * 3.14159265358979 / 180.0;
        const double middle = (picker.RingInnerRadius() + picker.RingOuterRadius()) / 2.0;
        // Widget y grows downward, so the sine is subtracted: hue 90 lands straight above the
        // centre, and hue 120 above and to the left.
        return QPoint(static_cast<int>(std::lround(picker.width() / 2.0 + std::cos(angle) * middle)),
                      static_cast<int>(std::lround(picker.height() / 2.0 - std::sin(angle) * middle)));
    }
};

TEST_F(ColorRingPickerTest, ReturnsExactlyTheColourItWasGivenAndFiresOncePerChange)
{
    // Colours that do not survive a trip through hue, saturation and value unchanged.
    for (TColor color : {TColor{0x010203}, TColor{0x7F8081}, TColor{0x00FF00}, TColor{0xFFFFFF}, TColor{0},
                         TColor{0x123456}}) {
        const int before = changes;
        picker.SetSelectedColor(color);
        EXPECT_EQ(picker.SelectedColor(), color);
        EXPECT_EQ(changes, before + 1);
        picker.SetSelectedColor(color);
        EXPECT_EQ(changes, before + 1) << "the same colour again fires nothing";
    }
}

TEST_F(ColorRingPickerTest, APressOnTheRingPicksItsHueAndOneInTheSquarePicksSaturationAndBrightness)
{
    picker.SetSelectedColor(0x0000FF); // red
    changes = 0;
    QTest::mousePress(&picker, Qt::LeftButton, Qt::NoModifier, RingPoint(120));
    QTest::mouseRelease(&picker, Qt::LeftButton, Qt::NoModifier, RingPoint(120));
    const QColor green = ToQColor(picker.SelectedColor());
    // Starting from full-strength red, only the hue should move; the eight-degree margin allows
    // for the point being rounded to whole pixels.
    EXPECT_NEAR(green.hsvHue(), 120, 8);
    EXPECT_EQ(green.hsvSaturation(), 255);
    EXPECT_EQ(green.value(), 255);
    EXPECT_EQ(changes, 1);

    const QRectF square = picker.SquareRect();
    // QRectF's bottom left lies on the square's edge; one pixel in and one up puts the press
    // inside the square.
    const QPoint bottomLeft = square.bottomLeft().toPoint() + QPoint(1, -1);
    QTest::mousePress(&picker, Qt::LeftButton, Qt::NoModifier, bottomLeft);
    EXPECT_LT(ToQColor(picker.SelectedColor()).value(), 30) << "the bottom of the square is dark";
    const QPoint topLeft = square.topLeft().toPoint() + QPoint(1, 1);
    QTest::mouseMove(&picker, topLeft);
    // This hand-built move reports the left button as held, so the picker sees a drag to the top
    // left.
    QMouseEvent drag(QEvent::MouseMove, QPointF(topLeft), picker.mapToGlobal(QPointF(topLeft)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&picker, &drag);
    const QColor pale = ToQColor(picker.SelectedColor());
    EXPECT_GT(pale.value(), 225);
    EXPECT_LT(pale.hsvSaturation(), 30) << "the top left of the square is near white";
    QTest::mouseRelease(&picker, Qt::LeftButton, Qt::NoModifier, topLeft);

    // The corners outside the ring pick nothing.
    const int before = changes;
    // Point 1,1 is in the widget's corner, beyond the ring's outer circle.
    QTest::mouseClick(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(changes, before);
}

TEST_F(ColorRingPickerTest, PaintsTheRingItsHuesAndTheSquare)
{
    picker.resize(156, 148);
    picker.SetSelectedColor(0x000080); // dark red: its marker lies halfway down the square's right side
    const QImage image = RenderControl(picker, "ColorRingPicker.png");
    const QColor atGreen = image.pixelColor(RingPoint(120) + QPoint(0, 0));
    EXPECT_GT(atGreen.green(), 200);
    EXPECT_LT(atGreen.red(), 120);
    const QColor atBlue = image.pixelColor(RingPoint(240));
    EXPECT_GT(atBlue.blue(), 200);
    // The square's top right corner shows the hue of the selection (red) at full strength.
    const QPoint redCorner = picker.SquareRect().topRight().toPoint() + QPoint(-2, 2);
    // The sample is taken two pixels in from the corner so that it falls inside the square.
    EXPECT_GT(image.pixelColor(redCorner).red(), 220);
    EXPECT_LT(image.pixelColor(redCorner).green(), 40);
}

} // namespace
