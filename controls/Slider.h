#pragma once

#include <QWidget>

#include <functional>

// A horizontal slider between Min and Max whose position moves continuously while its thumb is
// dragged; a press on the groove jumps the thumb to that place. OnChange fires on every change of
// the position, set from code or by the mouse; OnMouseUp when the left button is released after a
// drag or a press on the groove. Owners round the position on release (RoundHalfEven, Knob.h).
class TSlider final : public QWidget
{
public:
    explicit TSlider(QWidget* parent = nullptr);

    void SetRange(double min, double max);
    double Min() const { return m_min; }
    double Max() const { return m_max; }
    double Position() const { return m_position; }
    void SetPosition(double position);

    // The horizontal centre of the thumb for a position, and the position under an x coordinate.
    double ThumbCentre(double position) const;
    double PositionAt(double x) const;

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
    bool m_sliding = false;
};
