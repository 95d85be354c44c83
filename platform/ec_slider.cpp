#include "ec_slider.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int KnobRadius = 7;
constexpr int GrooveHeight = 4;
constexpr int TickHeight = 4;
const QColor GrooveColor(0x50, 0x50, 0x50);

} // namespace

TECSlider::TECSlider(QWidget* parent) : QWidget(parent), m_accent(Qt::white)
{
    setCursor(Qt::PointingHandCursor);
}

void TECSlider::SetRange(double min, double max)
{
    m_min = min;
    m_max = std::max(min, max);
    SetPosition(m_position);
    update();
}

void TECSlider::SetPosition(double value)
{
    value = std::clamp(value, m_min, m_max);
    if (value == m_position)
        return;
    m_position = value;
    update();
    if (OnChange)
        OnChange();
}

void TECSlider::SetAccentColor(const QColor& color)
{
    m_accent = color;
    update();
}

int TECSlider::RoundPosition(double value)
{
    // The default floating-point rounding mode rounds halves to even.
    return static_cast<int>(std::nearbyint(value));
}

QSize TECSlider::sizeHint() const
{
    return QSize(160, 2 * KnobRadius + TickHeight + 4);
}

double TECSlider::XOf(double position) const
{
    const double span = m_max - m_min;
    const double track = width() - 2.0 * KnobRadius;
    return KnobRadius + (span > 0 ? (position - m_min) / span * track : 0.0);
}

double TECSlider::PositionAt(double x) const
{
    const double track = width() - 2.0 * KnobRadius;
    const double fraction = track > 0 ? (x - KnobRadius) / track : 0.0;
    return m_min + std::clamp(fraction, 0.0, 1.0) * (m_max - m_min);
}

void TECSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double middle = KnobRadius + 1.0;
    const double left = KnobRadius;
    const double right = width() - KnobRadius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(GrooveColor);
    painter.drawRoundedRect(QRectF(left, middle - GrooveHeight / 2.0, right - left, GrooveHeight), 2, 2);
    const double knobX = XOf(m_position);
    painter.setBrush(m_accent);
    painter.drawRoundedRect(QRectF(left, middle - GrooveHeight / 2.0, knobX - left, GrooveHeight), 2, 2);
    painter.setPen(QPen(m_accent, 1));
    for (double tick = std::ceil(m_min); tick <= m_max; tick += 1.0) {
        const double x = XOf(tick);
        painter.drawLine(QPointF(x, middle + KnobRadius + 1),
                         QPointF(x, middle + KnobRadius + 1 + TickHeight));
    }
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(knobX, middle), KnobRadius, KnobRadius);
}

void TECSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    m_dragging = true;
    SetPosition(PositionAt(event->position().x()));
}

void TECSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        SetPosition(PositionAt(event->position().x()));
}

void TECSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    SetPosition(PositionAt(event->position().x()));
    if (OnMouseUp)
        OnMouseUp();
}
