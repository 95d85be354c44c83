/*
 * Keeps a position clamped to the range, and turns left-button presses, drags and releases into
 * positions through the subclass's PositionAt.
 */
#include "position_control.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

int RoundHalfEven(double value)
{
    // The default floating-point rounding mode rounds halves to even.
    return static_cast<int>(std::nearbyint(value));
}

void TPositionControl::SetRange(double min, double max)
{
    m_min = min;
    // A max below min collapses the range onto min; the position is then clamped again, which may
    // fire OnChange.
    m_max = std::max(min, max);
    SetPosition(m_position);
    update();
}

void TPositionControl::SetPosition(double value)
{
    value = std::clamp(value, m_min, m_max);
    if (value == m_position)
        return;
    m_position = value;
    update();
    if (OnChange)
        OnChange();
}

void TPositionControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    SetPosition(PositionAt(event->position()));
}

void TPositionControl::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        SetPosition(PositionAt(event->position()));
}

void TPositionControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    // The release position is set before OnMouseUp runs, so the handler sees the final position.
    SetPosition(PositionAt(event->position()));
    if (OnMouseUp)
        OnMouseUp();
}
