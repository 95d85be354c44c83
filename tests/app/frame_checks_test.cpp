// The frame checks themselves, on drawn pictures: a line counts as the frame's only where it lies on
// the side's edge.
#include "frame_lines.h"

#include <QPainter>

#include <gtest/gtest-spi.h>

namespace {

constexpr QRgb Ground = 0x191919;

// A picture of ground with a frame line along each side, inset by the device pixels given for it.
QImage FramedPicture(int top, int bottom, int left, int right)
{
    constexpr int Side = 24;
    QImage picture(Side, Side, QImage::Format_RGB32);
    picture.fill(Ground);
    QPainter painter(&picture);
    const QColor line = QColor::fromRgb(frames::BorderColor);
    painter.fillRect(QRect(0, top, Side, 1), line);
    painter.fillRect(QRect(0, Side - 1 - bottom, Side, 1), line);
    painter.fillRect(QRect(left, 0, 1, Side), line);
    painter.fillRect(QRect(Side - 1 - right, 0, 1, Side), line);
    return picture;
}

void CheckFrame(const QImage& picture, frames::TSide side)
{
    frames::ExpectWholeFrame(picture, QRectF(picture.rect()), 0, 4, 0.5,
                             {Ground, frames::BorderColor, Ground}, {side});
}

TEST(FrameChecks, ALineCountsOnlyOnTheEdgeOfItsSide)
{
    struct TCase
    {
        frames::TSide Side;
        int Top, Bottom, Left, Right;
    };
    using frames::TSide;
    const TCase insideByOne[] = {{TSide::Top, 1, 0, 0, 0},
                                 {TSide::Bottom, 0, 1, 0, 0},
                                 {TSide::Left, 0, 0, 1, 0},
                                 {TSide::Right, 0, 0, 0, 1}};
    for (const TCase& c : insideByOne) {
        SCOPED_TRACE(frames::SideName(c.Side));
        CheckFrame(FramedPicture(0, 0, 0, 0), c.Side);
        const QImage inside = FramedPicture(c.Top, c.Bottom, c.Left, c.Right);
        EXPECT_NONFATAL_FAILURE(CheckFrame(inside, c.Side), "should lie on the edge");
    }
}

} // namespace
