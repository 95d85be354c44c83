/*
 * Shows a hue ring around a square of saturation and brightness, and turns mouse picks into a
 * selected TColor. The widget keeps hue, saturation and value alongside the colour.
 * SetSelectedColor derives them from a colour. Mouse picks set them directly and then store the
 * colour built from them. A press decides once whether the ring or the square is being dragged,
 * and later moves keep changing that part until release. Both pictures are cached as images: the
 * ring is rebuilt after a resize, and the square after a resize or whenever the hue differs from
 * the one it was drawn for.
 */
#include "ColorRingPicker.h"

#include "qt_color.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// With an outer radius of 100 the inner edge of the band lies at 78.
constexpr double RingBandShare = 0.22; // width of the ring band as a share of the outer radius
constexpr double SquareGap = 2;        // between the ring's inner edge and the square's corners
constexpr double MarkerRadius = 3;
constexpr int HueSteps = 12; // gradient stops around the ring
constexpr int MaxChannel = 255;
const QColor MarkerOuter = Qt::black;
const QColor MarkerInner = Qt::white;

QPointF Centre(const QWidget& widget)
{
    return QPointF(widget.width() / 2.0, widget.height() / 2.0);
}

// Widget y grows downwards, so y is negated to make angles rise counter-clockwise; atan2 gives
// -180 to 180, mapped to 0 to 360: an offset straight below the centre, (0, 10), gives -90 and so
// 270.
double HueAngleDegrees(QPointF offset)
{
    // Hue 0 at three o'clock, rising counter-clockwise as the conical gradient runs.
    const double degrees = std::atan2(-offset.y(), offset.x()) * 180.0 / std::numbers::pi;
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// A 2-pixel black circle with a 1-pixel white one over it, so the marker stays visible on both
// light and dark hues.
void DrawMarker(QPainter& painter, QPointF at)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(MarkerOuter, 2));
    painter.drawEllipse(at, MarkerRadius, MarkerRadius);
    painter.setPen(QPen(MarkerInner, 1));
    painter.drawEllipse(at, MarkerRadius, MarkerRadius);
}

} // namespace

TColorRingPicker::TColorRingPicker(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::CrossCursor);
}

double TColorRingPicker::RingOuterRadius() const
{
    // Half the shorter side less half a pixel: a 200 by 150 widget gives 74.5.
    return std::min(width(), height()) / 2.0 - 0.5;
}

double TColorRingPicker::RingInnerRadius() const
{
    return RingOuterRadius() * (1.0 - RingBandShare);
}

QRectF TColorRingPicker::SquareRect() const
{
    // Half the side of a square whose corners touch a circle SquareGap inside the ring: an inner
    // radius of 78 gives 76 / 1.414, about 53.7.
    const double half = (RingInnerRadius() - SquareGap) / std::numbers::sqrt2;
    const QPointF centre = Centre(*this);
    return QRectF(centre.x() - half, centre.y() - half, 2 * half, 2 * half);
}

void TColorRingPicker::SetSelectedColor(TColor color)
{
    // Passing false makes Select derive hue, saturation and value from the colour itself.
    Select(color, false);
}

void TColorRingPicker::Select(TColor color, bool keepHue)
{
    // An unchanged colour neither repaints nor fires OnChange.
    if (color == m_selected)
        return;
    m_selected = color;
    if (!keepHue) {
        // clNone is placed as black, which has saturation 0 and value 0.
        const QColor shown = ToQColor(color == clNone ? clBlack : color);
        // A grey has no hue of its own: the ring keeps the one it showed.
        if (shown.hsvHue() >= 0)
            m_hue = shown.hsvHue();
        m_saturation = shown.hsvSaturation();
        m_value = shown.value();
    }
    update();
    if (OnChange)
        OnChange();
}

void TColorRingPicker::PickAt(QPointF point)
{
    const QRectF square = SquareRect();
    if (m_grip == TGrip::Ring) {
        // Rounding can give 360 (359.6 rounds up), which the modulo folds to 0.
        m_hue = static_cast<int>(std::lround(HueAngleDegrees(point - Centre(*this)))) % 360;
        // Turning the ring from a grey shows the hue at full strength.
        if (m_saturation == 0)
            m_saturation = MaxChannel;
        if (m_value == 0)
            m_value = MaxChannel;
    } else {
        // Both fractions are clamped, so a drag that leaves the square pins the marker to its
        // edge; three quarters across and a quarter down gives saturation and value of 191 each.
        const double x = std::clamp((point.x() - square.left()) / square.width(), 0.0, 1.0);
        const double y = std::clamp((point.y() - square.top()) / square.height(), 0.0, 1.0);
        m_saturation = static_cast<int>(std::lround(x * MaxChannel));
        m_value = static_cast<int>(std::lround((1.0 - y) * MaxChannel));
    }
    // keepHue is true so the fields just set stay as picked rather than being re-derived from the
    // rounded colour.
    Select(FromQColor(QColor::fromHsv(m_hue, m_saturation, m_value)), true);
}

void TColorRingPicker::mousePressEvent(QMouseEvent* event)
{
    const QPointF point = event->position();
    const double distance = std::hypot(point.x() - Centre(*this).x(), point.y() - Centre(*this).y());
    // The square lies inside the inner circle, so the two tests never both hold; a press in the
    // gap or outside the ring sets None and later moves do nothing.
    if (SquareRect().contains(point))
        m_grip = TGrip::Square;
    else if (distance >= RingInnerRadius() && distance <= RingOuterRadius())
        m_grip = TGrip::Ring;
    else
        m_grip = TGrip::None;
    if (m_grip != TGrip::None)
        PickAt(point);
}

void TColorRingPicker::mouseMoveEvent(QMouseEvent* event)
{
    if (m_grip != TGrip::None && (event->buttons() & Qt::LeftButton))
        PickAt(event->position());
}

void TColorRingPicker::mouseReleaseEvent(QMouseEvent*)
{
    m_grip = TGrip::None;
}

void TColorRingPicker::resizeEvent(QResizeEvent*)
{
    // Null images make paintEvent render both pictures again at the new size.
    m_ring = QImage();
    m_square = QImage();
}

void TColorRingPicker::RenderRing()
{
    m_ring = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_ring.fill(Qt::transparent);
    QPainter painter(&m_ring);
    painter.setRenderHint(QPainter::Antialiasing);
    // Angle 0 starts the gradient at three o'clock running counter-clockwise, the same convention
    // HueAngleDegrees uses.
    QConicalGradient hues(Centre(*this), 0);
    // Thirteen stops 30 degrees apart; the last, at position 1, is hue 360 % 360 = 0, so the seam
    // joins red to red.
    for (int i = 0; i <= HueSteps; ++i)
        hues.setColorAt(static_cast<double>(i) / HueSteps,
                        QColor::fromHsv((i * 360 / HueSteps) % 360, 255, 255));
    QPainterPath band;
    band.addEllipse(Centre(*this), RingOuterRadius(), RingOuterRadius());
    // The path's default odd-even fill leaves the inner disc unpainted, so only the band gets the
    // gradient.
    band.addEllipse(Centre(*this), RingInnerRadius(), RingInnerRadius());
    painter.fillPath(band, hues);
}

void TColorRingPicker::RenderSquare()
{
    const QRectF square = SquareRect();
    m_square = QImage(square.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&m_square);
    // The first fill runs from white to the full hue; the second lays black over it, transparent
    // at the top and opaque at the bottom, so value falls from top to bottom.
    QLinearGradient saturation(0, 0, m_square.width(), 0);
    saturation.setColorAt(0, Qt::white);
    saturation.setColorAt(1, QColor::fromHsv(m_hue, 255, 255));
    painter.fillRect(m_square.rect(), saturation);
    QLinearGradient darkness(0, 0, 0, m_square.height());
    darkness.setColorAt(0, QColor(0, 0, 0, 0));
    darkness.setColorAt(1, QColor(0, 0, 0, 255));
    painter.fillRect(m_square.rect(), darkness);
    // Recorded so paintEvent can tell when the hue has moved on.
    m_squareHue = m_hue;
}

void TColorRingPicker::paintEvent(QPaintEvent*)
{
    if (m_ring.isNull())
        RenderRing();
    if (m_square.isNull() || m_squareHue != m_hue)
        RenderSquare();
    QPainter painter(this);
    painter.drawImage(0, 0, m_ring);
    const QRectF square = SquareRect();
    painter.drawImage(square.topLeft(), m_square);
    painter.setRenderHint(QPainter::Antialiasing);
    // Angle and the negated y match HueAngleDegrees, so the marker sits where a click at that hue
    // would land, midway across the band.
    const double angle = m_hue * std::numbers::pi / 180.0;
    const double middle = (RingInnerRadius() + RingOuterRadius()) / 2.0;
    DrawMarker(painter, Centre(*this) + QPointF(std::cos(angle) * middle, -std::sin(angle) * middle));
    // Saturation 255 puts the marker on the right edge; value 255 puts it on the top edge.
    DrawMarker(painter, QPointF(square.left() + square.width() * m_saturation / MaxChannel,
                                square.top() + square.height() * (MaxChannel - m_value) / MaxChannel));
}
