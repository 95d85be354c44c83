#pragma once

#include <QRectF>

class QColor;
class QPainter;
class QTransform;

namespace platform {

// Lines of one pixel that show whole and crisp at any pixel density of the screen. A rectangle of
// the painter's coordinates is put on the device pixels it covers: each edge moves to the nearest
// edge between device pixels, as the toolkit rounds a widget's own area and a filled rectangle,
// so a line drawn along it lies on pixels the widget shows. A line is one logical pixel rounded
// down to whole device pixels, and never less than one: one device pixel from 1x to 1.75x, two at 2x.
// A control's shapes (a box and its line, the focus mark round a control, a switch's track) are
// placed from a size in device pixels that depends on the control's size alone, not on where it
// lies: from the edge between device pixels nearest to the control's top left, as many whole device
// pixels across and down as its size spans, rounded down. So equal controls get equal pixels, the
// shapes of one control meet each other alike on every side, and they never pass the device pixels
// the control covers.

// The device pixels that rect covers, rect given in the coordinates toDevice maps to the device.
QRect DevicePixels(const QTransform& toDevice, const QRectF& rect);

// The rectangle on the device pixels that rect covers, in the painter's coordinates.
QRectF DevicePixelRect(const QPainter& painter, const QRectF& rect);

// The rectangle on the device pixels of a control's shape of rect's size, in the painter's
// coordinates.
QRectF DevicePixelShape(const QPainter& painter, const QRectF& rect);

// The largest square at the top left of DevicePixelShape, in the painter's coordinates: a box, and a
// shape round it, stay square where the sides of rect span different numbers of device pixels.
QRectF DevicePixelSquare(const QPainter& painter, const QRectF& rect);

// The width of a line in the painter's coordinates.
qreal PixelLineWidth(const QPainter& painter);

// A frame one line wide along the inside of the device pixels that rect covers.
void DrawPixelFrame(QPainter& painter, const QRectF& rect, const QColor& color);

// A line across rect along its top (horizontal) or its left side (vertical), lines wide.
void DrawPixelLine(QPainter& painter, const QRectF& rect, Qt::Orientation orientation, int lines,
                   const QColor& color);

} // namespace platform
