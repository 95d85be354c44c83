/*
 * Keeps a position clamped to [Min, Max] and maps it linearly onto the widget's width, less one
 * thumb radius at each end, in both directions: ThumbCentre for painting and PositionAt for the
 * mouse. A left press starts a drag that moves the position until the left release, which fires
 * OnMouseUp.
 */
#include "Slider.h"

#include "HSButtons.h"
#include "u_const.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double ThumbRadius = 7;
constexpr double GrooveHeight = 4;
const QColor GrooveColor(0x50, 0x50, 0x50);
const QColor ThumbColor(0xE6, 0xE6, 0xE6);

} // namespace

TSlider::TSlider(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void TSlider::SetRange(double min, double max)
{
    m_min = min;
    // A max below min is raised to min; the current position is then clamped again, which fires
    // OnChange if it moved.
    m_max = std::max(min, max);
    SetPosition(m_position);
}

void TSlider::SetPosition(double position)
{
    position = std::clamp(position, m_min, m_max);
    if (position == m_position)
        return;
    m_position = position;
    update();
    if (OnChange)
        OnChange();
}

double TSlider::ThumbCentre(double position) const
{
    const double span = m_max - m_min;
    const double travel = width() - 2 * ThumbRadius;
    // An empty span puts the thumb at the left end. Example: width 114 gives travel 100, so
    // position 5 of 0 to 10 sits at 7 + 0.5 * 100 = 57.
    return ThumbRadius + (span > 0 ? (position - m_min) / span : 0) * travel;
}

double TSlider::PositionAt(double x) const
{
    // Travel is kept at least 1 so a narrow widget never divides by zero; x 57 in the same example
    // maps back to 5.
    const double travel = std::max(1.0, width() - 2 * ThumbRadius);
    return m_min + std::clamp((x - ThumbRadius) / travel, 0.0, 1.0) * (m_max - m_min);
}

void TSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_sliding = true;
    SetPosition(PositionAt(event->position().x()));
}

void TSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_sliding)
        SetPosition(PositionAt(event->position().x()));
}

void TSlider::mouseReleaseEvent(QMouseEvent* event)
{
    // A release that did not follow a left press fires nothing.
    if (!m_sliding || event->button() != Qt::LeftButton)
        return;
    m_sliding = false;
    if (OnMouseUp)
        OnMouseUp();
}

void TSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double middle = height() / 2.0;
    const double thumb = ThumbCentre(m_position);
    painter.setBrush(GrooveColor);
    painter.drawRoundedRect(
        QRectF(ThumbRadius, middle - GrooveHeight / 2, width() - 2 * ThumbRadius, GrooveHeight),
        GrooveHeight / 2, GrooveHeight / 2);
    painter.setBrush(ToQColor(HighlightColor));
    painter.drawRoundedRect(QRectF(ThumbRadius, middle - GrooveHeight / 2, thumb - ThumbRadius, GrooveHeight),
                            GrooveHeight / 2, GrooveHeight / 2);
    // A disabled slider draws its thumb in the groove colour.
    painter.setBrush(isEnabled() ? ThumbColor : GrooveColor);
    painter.drawEllipse(QPointF(thumb, middle), ThumbRadius, ThumbRadius);
}
