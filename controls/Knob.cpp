#include "Knob.h"

#include "dial.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double BodyShare = 0.62;    // radius of the knob's body within the widget
// The pointer line runs in the body's outer band, from this share of its radius...
// The middle stays clear for the number the knob's window shows over it.
constexpr double PointerInner = 0.6;
constexpr double PointerOuter = 0.9; // ...to this one
constexpr double PointerWidth = 3;
const QColor BodyTop(0x5A, 0x5A, 0x5A);
const QColor BodyBottom(0x26, 0x26, 0x26);
const QColor BodyEdge(0x14, 0x14, 0x14);
const QColor PointerColor(0xE6, 0xE6, 0xE6);
const QColor DisabledPointerColor(0x78, 0x78, 0x78);

} // namespace

TKnob::TKnob(QWidget* parent) : TPositionControl(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
}

double TKnob::AngleOf(double position) const
{
    const double span = Max() - Min();
    return dial::AngleAt(span > 0 ? (position - Min()) / span : 0);
}

double TKnob::PositionAt(QPointF point) const
{
    const QPointF offset = point - QPointF(width() / 2.0, height() / 2.0);
    // 0 at twelve o'clock, clockwise, in -180 .. 180.
    double angle = std::atan2(offset.x(), -offset.y()) * 180.0 / std::numbers::pi;
    // The gap at the bottom belongs to the nearer end.
    angle = std::clamp(angle, dial::StartDegrees, dial::StartDegrees + dial::SweepDegrees);
    return Min() + (angle - dial::StartDegrees) / dial::SweepDegrees * (Max() - Min());
}

void TKnob::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double radius = std::min(width(), height()) / 2.0 * BodyShare;
    QLinearGradient body(centre.x(), centre.y() - radius, centre.x(), centre.y() + radius);
    body.setColorAt(0, BodyTop);
    body.setColorAt(1, BodyBottom);
    painter.setPen(QPen(BodyEdge, 1));
    painter.setBrush(body);
    painter.drawEllipse(centre, radius, radius);
    const double angle = AngleOf(Position());
    painter.setPen(
        QPen(isEnabled() ? PointerColor : DisabledPointerColor, PointerWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(dial::PointAt(centre, angle, radius * PointerInner),
                     dial::PointAt(centre, angle, radius * PointerOuter));
}
