#pragma once

#include <QWidget>

#include <functional>

// Rounds a position to a whole number, halves to the even neighbour (4.5 gives 4, 5.5 gives 6).
int RoundHalfEven(double position);

// A rotary knob between Min and Max, turned continuously with the mouse over a 270-degree sweep
// from seven to five o'clock. A press anywhere on it jumps to the position pointed at. OnChange
// fires on every change of the position, set from code or by the mouse; OnMouseUp when the button
// that turned it is released.
class TKnob final : public QWidget
{
public:
    explicit TKnob(QWidget* parent = nullptr);

    void SetRange(double min, double max);
    double Min() const { return m_min; }
    double Max() const { return m_max; }
    double Position() const { return m_position; }
    // Clamped to the range; the same position again changes nothing.
    void SetPosition(double position);

    // The angle in degrees (0 at twelve o'clock, clockwise) that shows a position, and the inverse.
    double AngleOf(double position) const;
    double PositionAt(QPointF point) const;

    std::function<void()> OnChange;
    std::function<void()> OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double m_min = 0;
    double m_max = 10;
    double m_position = 0;
    bool m_turning = false;
};
