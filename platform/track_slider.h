#pragma once

#include <QColor>
#include <QSlider>

#include <functional>

// A horizontal slider whose knob jumps to where the groove is clicked and follows the mouse while
// dragged; its knob, progress bar and scale ticks are drawn in one colour.
class TTrackSlider final : public QSlider
{
public:
    explicit TTrackSlider(QWidget* parent = nullptr);

    const QColor& PartsColor() const { return m_partsColor; }
    void SetPartsColor(const QColor& color);

    // Runs when the left mouse button is released over the slider or after dragging it.
    std::function<void()> OnMouseUp;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor m_partsColor;
};
