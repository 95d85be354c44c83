// A control's shapes take device pixels by the control's size alone.
#include "pixel_lines.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

#include <set>
#include <utility>

TEST(ControlShapes, EqualControlsTakeEqualDevicePixelsWithinTheirOwnWhereverTheyLie)
{
    // Sizes with odd and unequal sides: at a ratio of 1.25, a 19-pixel side spans 23.75 device
    // pixels, so how it rounds depends on where it starts.
    const QSizeF sizes[] = {{18, 18}, {20, 19}, {90, 30}};
    for (qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        QImage image(QSize(200, 200), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        const QTransform toDevice = painter.deviceTransform();
        for (const QSizeF& size : sizes) {
            SCOPED_TRACE(testing::Message() << ratio << "x, " << size.width() << " x " << size.height());
            std::set<std::pair<int, int>> taken;
            // Controls lie on whole logical pixels; four in a row meet every fraction of a device pixel.
            for (int at = 10; at < 18; ++at) {
                // The top sits 3 below the left, so the two edges reach different fractions: at
                // 1.25 with at = 10, the left edge is at 12.5 device pixels and the top at 16.25.
                const QRectF control(QPointF(at, at + 3), size);
                const QRect shape =
                    platform::DevicePixels(toDevice, platform::DevicePixelShape(painter, control));
                const QRect covered = platform::DevicePixels(toDevice, control);
                // Holds one entry for each distinct device size over all eight positions.
                taken.insert({shape.width(), shape.height()});
                EXPECT_EQ(shape.topLeft(), covered.topLeft()) << "at " << at;
                EXPECT_TRUE(covered.contains(shape))
                    << "at " << at << ": past the device pixels of the control";
            }
            EXPECT_EQ(taken.size(), 1u) << "sizes in device pixels that depend on where the control lies";
        }
    }
}
