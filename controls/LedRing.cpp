/*
 * Paints a ring of lamps along the dial's arc, with lit ones in HighlightColor; the value is
 * clamped to the range and repaints only when it changes.
 */
#include "LedRing.h"

#include "dial.h"
#include "qt_color.h"
#include "u_const.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr double LampOrbitShare = 0.82; // lamp centres on this share of the half size
constexpr double LampRadius = 3.5;
const QColor UnlitColor(0x3C, 0x3C, 0x3C);

} // namespace

TLedRing::TLedRing(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Mouse events pass through the ring to whatever lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TLedRing::SetRange(int min, int max)
{
    m_min = min;
    // A max below min collapses the range to the single value min.
    m_max = std::max(min, max);
    // The current value is clamped again to the new range.
    SetValue(m_value);
}

void TLedRing::SetValue(int value)
{
    value = std::clamp(value, m_min, m_max);
    if (value == m_value)
        return;
    m_value = value;
    update();
}

QPointF TLedRing::LampCentre(int lamp) const
{
    // Lamps spread from one end of the arc to the other: 5 lamps sit at fractions 0, 0.25, 0.5,
    // 0.75 and 1. With one lamp, steps stays 1, avoiding a division by zero.
    const int steps = std::max(1, LampCount() - 1);
    const double orbit = std::min(width(), height()) / 2.0 * LampOrbitShare;
    return dial::PointAt(QPointF(width() / 2.0, height() / 2.0),
                         dial::AngleAt(static_cast<double>(lamp) / steps), orbit);
}

void TLedRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int lamp = 0; lamp < LampCount(); ++lamp) {
        painter.setBrush(IsLit(lamp) ? ToQColor(HighlightColor) : UnlitColor);
        painter.drawEllipse(LampCentre(lamp), LampRadius, LampRadius);
    }
}
