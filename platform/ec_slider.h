#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

// A horizontal slider whose position moves continuously between its minimum and maximum while it
// is dragged, with a scale tick at every whole position. The knob, the progress bar from the left
// end to the knob and the ticks are drawn in the accent colour.
class TECSlider final : public QWidget
{
public:
    explicit TECSlider(QWidget* parent = nullptr);

    double Min() const { return m_min; }
    double Max() const { return m_max; }
    void SetRange(double min, double max);
    double Position() const { return m_position; }
    // Clamped to the range; runs OnChange when the position changes.
    void SetPosition(double value);
    const QColor& AccentColor() const { return m_accent; }
    void SetAccentColor(const QColor& color);

    // The nearest whole number, halves to the even one: 6.5 gives 6, 7.5 gives 8.
    static int RoundPosition(double value);

    QSize sizeHint() const override;

    std::function<void()> OnChange;
    std::function<void()> OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double PositionAt(double x) const;
    double XOf(double position) const;

    double m_min = 0;
    double m_max = 10;
    double m_position = 0;
    QColor m_accent;
    bool m_dragging = false;
};
