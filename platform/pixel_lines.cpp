/*
 * Places rectangles given in a painter's coordinates on whole device pixels, and fills lines one
 * device pixel wide along them. Each public helper maps the rectangle to the device with
 * deviceTransform, snaps it to pixels, and maps it back with the inverted transform.
 * DrawPixelFrame and DrawPixelLine fill with antialiasing off, inside save and restore, so the
 * painter's hints are left as they were.
 */
#include "pixel_lines.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// How many device pixels one logical pixel spans (the painter neither turns nor shears).
qreal Scale(const QPainter& painter)
{
    return painter.deviceTransform().m11();
}

// The whole device pixels a length spans, rounded down: a scale of 2 that arrives as 1.9999999 still
// spans two whole pixels per logical pixel.
int WholePixels(qreal length)
{
    constexpr qreal Slack = 1e-6;
    return static_cast<int>(std::floor(length + Slack));
}

int LineDevicePixels(const QPainter& painter)
{
    // Example: a scale of 1.5 gives 1 device pixel and a scale of 2 gives 2; below 1x WholePixels
    // gives 0, which is raised to 1.
    return std::max(1, WholePixels(Scale(painter)));
}

// The device pixels of a control's shape of rect's size placed at rect.
QRect ShapeDevicePixels(const QTransform& toDevice, const QRectF& rect)
{
    const QRectF device = toDevice.mapRect(rect);
    return QRect(qRound(device.left()), qRound(device.top()), WholePixels(device.width()),
                 WholePixels(device.height()));
}

} // namespace

QRect DevicePixels(const QTransform& toDevice, const QRectF& rect)
{
    const QRectF device = toDevice.mapRect(rect);
    // QRect's right and bottom are inclusive, so 1 is taken from the rounded far edges: a rect
    // from 0.4 to 10.6 covers pixels 0 to 10, which is 11 wide.
    return QRect(QPoint(qRound(device.left()), qRound(device.top())),
                 QPoint(qRound(device.right()) - 1, qRound(device.bottom()) - 1));
}

QRectF DevicePixelRect(const QPainter& painter, const QRectF& rect)
{
    const QTransform& toDevice = painter.deviceTransform();
    return toDevice.inverted().mapRect(QRectF(DevicePixels(toDevice, rect)));
}

QRectF DevicePixelShape(const QPainter& painter, const QRectF& rect)
{
    const QTransform& toDevice = painter.deviceTransform();
    return toDevice.inverted().mapRect(QRectF(ShapeDevicePixels(toDevice, rect)));
}

QRectF DevicePixelSquare(const QPainter& painter, const QRectF& rect)
{
    const QTransform& toDevice = painter.deviceTransform();
    // Both sides shrink to the shorter one and the top left stays put: a shape of 20 x 19 pixels
    // gives a 19 x 19 square.
    QRect pixels = ShapeDevicePixels(toDevice, rect);
    const int side = std::min(pixels.width(), pixels.height());
    pixels.setSize(QSize(side, side));
    return toDevice.inverted().mapRect(QRectF(pixels));
}

qreal PixelLineWidth(const QPainter& painter)
{
    // Example: at 1.5x one device pixel is 1 / 1.5, about 0.667 in the painter's coordinates.
    return LineDevicePixels(painter) / Scale(painter);
}

void DrawPixelFrame(QPainter& painter, const QRectF& rect, const QColor& color)
{
    const QRectF r = DevicePixelRect(painter, rect);
    const qreal line = PixelLineWidth(painter);
    // The side strips fit between the top and bottom strips, so no pixel is filled twice; a rect
    // shorter than two lines gets no sides.
    const qreal side = std::max(0.0, r.height() - 2 * line);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(r.left(), r.top(), r.width(), line), color);
    painter.fillRect(QRectF(r.left(), r.bottom() - line, r.width(), line), color);
    painter.fillRect(QRectF(r.left(), r.top() + line, line, side), color);
    painter.fillRect(QRectF(r.right() - line, r.top() + line, line, side), color);
    painter.restore();
}

void DrawPixelLine(QPainter& painter, const QRectF& rect, Qt::Orientation orientation, int lines,
                   const QColor& color)
{
    const QRectF r = DevicePixelRect(painter, rect);
    const qreal width = lines * PixelLineWidth(painter);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (orientation == Qt::Horizontal)
        painter.fillRect(QRectF(r.left(), r.top(), r.width(), width), color);
    else
        painter.fillRect(QRectF(r.left(), r.top(), width, r.height()), color);
    painter.restore();
}

} // namespace platform
