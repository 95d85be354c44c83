#pragma once

#include "position_control.h"

#include <QColor>

// A horizontal slider whose position moves continuously between its minimum and maximum while it
// is dragged, with a scale tick at every whole position. The knob, the progress bar from the left
// end to the knob and the ticks are drawn in the accent colour; with the focus, the style's focus
// mark goes round it.
class TECSlider final : public TPositionControl
{
public:
    explicit TECSlider(QWidget* parent = nullptr);

    const QColor& AccentColor() const { return m_accent; }
    void SetAccentColor(const QColor& color);

    QSize sizeHint() const override;

protected:
    double PositionAt(QPointF point) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    double XOf(double position) const;

    QColor m_accent;
};
