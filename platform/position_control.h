#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>

// The nearest whole number, halves to the even one: 6.5 gives 6, 7.5 gives 8.
int RoundHalfEven(double value);

// A control with a continuous position between Min and Max, set from code or with the left
// button: a press jumps to the position under the pointer, a drag follows it, the release sets it
// where the button goes up. OnChange fires on every change of the position, from code or from the
// mouse; OnMouseUp when the button that moved it is released.
class TPositionControl : public QWidget
{
public:
    using QWidget::QWidget;

    double Min() const { return m_min; }
    double Max() const { return m_max; }
    void SetRange(double min, double max);
    double Position() const { return m_position; }
    // Clamped to the range; the same position again changes nothing.
    void SetPosition(double value);

    // The whole number a position stands for.
    static int RoundPosition(double value) { return RoundHalfEven(value); }

    std::function<void()> OnChange;
    std::function<void()> OnMouseUp;

protected:
    // The position shown at a point of the control.
    virtual double PositionAt(QPointF point) const = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double m_min = 0;
    double m_max = 10;
    double m_position = 0;
    bool m_dragging = false;
};
