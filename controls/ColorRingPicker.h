#pragma once

#include "u_const.h"

#include <QImage>
#include <QWidget>

#include <functional>

// A colour picker of a hue ring around a square of saturation (left to right) and brightness
// (bottom to top) for the ring's hue. It keeps the colour it was given exactly as given; the ring
// and the square only show where that colour lies. OnChange fires whenever the selected colour
// changes, set from code or picked with the mouse.
class TColorRingPicker final : public QWidget
{
public:
    explicit TColorRingPicker(QWidget* parent = nullptr);

    TColor SelectedColor() const { return m_selected; }
    // Selects the colour (red in the lowest byte); the same colour again changes nothing.
    void SetSelectedColor(TColor color);

    std::function<void()> OnChange;

    // Where the mouse picks: the ring band and the square, in the widget's coordinates.
    QRectF SquareRect() const;
    double RingInnerRadius() const;
    double RingOuterRadius() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class TGrip
    {
        None,
        Ring,
        Square
    };

    void PickAt(QPointF point);
    void Select(TColor color, bool keepHue);
    void RenderRing();
    void RenderSquare();

    TColor m_selected = clNone;
    int m_hue = 0;          // 0 to 359
    int m_saturation = 255; // 0 to 255
    int m_value = 255;      // 0 to 255
    TGrip m_grip = TGrip::None;
    QImage m_ring;
    QImage m_square;
    int m_squareHue = -1;
};
