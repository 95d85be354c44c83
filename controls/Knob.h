#pragma once

#include "position_control.h"

// A rotary knob between Min and Max, turned continuously with the mouse over a 270-degree sweep
// from seven to five o'clock. A press anywhere on it jumps to the position pointed at. OnChange
// fires on every change of the position, set from code or by the mouse; OnMouseUp when the button
// that turned it is released.
class TKnob final : public TPositionControl
{
public:
    explicit TKnob(QWidget* parent = nullptr);

    // The angle in degrees (0 at twelve o'clock, clockwise) that shows a position, and the inverse.
    double AngleOf(double position) const;
    double PositionAt(QPointF point) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
