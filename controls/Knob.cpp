#include "Knob.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double SweepDegrees = 270;
constexpr double StartDegrees = -135; // the minimum, at seven-thirty
constexpr double BodyShare = 0.62;    // radius of the knob's body within the widget
constexpr double PointerInner = 0.35; // pointer line from this share of the body's radius...
constexpr double PointerOuter = 0.85; // ...to this one
constexpr double PointerWidth = 3;
const QColor BodyTop(0x5A, 0x5A, 0x5A);
const QColor BodyBottom(0x26, 0x26, 0x26);
const QColor BodyEdge(0x14, 0x14, 0x14);
const QColor PointerColor(0xE6, 0xE6, 0xE6);
const QColor DisabledPointerColor(0x78, 0x78, 0x78);

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

int RoundHalfEven(double position)
{
    return static_cast<int>(std::nearbyint(position));
}

TKnob::TKnob(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
}

void TKnob::SetRange(double min, double max)
{
    m_min = min;
    m_max = std::max(min, max);
    SetPosition(m_position);
}

void TKnob::SetPosition(double position)
{
    position = std::clamp(position, m_min, m_max);
    if (position == m_position)
        return;
    m_position = position;
    update();
    if (OnChange)
        OnChange();
}

double TKnob::AngleOf(double position) const
{
    const double span = m_max - m_min;
    return StartDegrees + (span > 0 ? (position - m_min) / span : 0) * SweepDegrees;
}

double TKnob::PositionAt(QPointF point) const
{
    const QPointF offset = point - QPointF(width() / 2.0, height() / 2.0);
    // 0 at twelve o'clock, clockwise, in -180 .. 180.
    double angle = std::atan2(offset.x(), -offset.y()) * 180.0 / std::numbers::pi;
    // The gap at the bottom belongs to the nearer end.
    angle = std::clamp(angle, StartDegrees, StartDegrees + SweepDegrees);
    return m_min + (angle - StartDegrees) / SweepDegrees * (m_max - m_min);
}

void TKnob::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_turning = true;
    SetPosition(PositionAt(event->position()));
}

void TKnob::mouseMoveEvent(QMouseEvent* event)
{
    if (m_turning)
        SetPosition(PositionAt(event->position()));
}

void TKnob::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_turning || event->button() != Qt::LeftButton)
        return;
    m_turning = false;
    if (OnMouseUp)
        OnMouseUp();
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
    const double angle = Radians(AngleOf(m_position));
    const QPointF direction(std::sin(angle), -std::cos(angle));
    painter.setPen(
        QPen(isEnabled() ? PointerColor : DisabledPointerColor, PointerWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + direction * radius * PointerInner, centre + direction * radius * PointerOuter);
}
