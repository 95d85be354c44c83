#include "ec_slider.h"

#include "app_style.h"
#include "pixel_lines.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr int KnobRadius = 7;
constexpr int GrooveHeight = 6;
constexpr qreal GrooveRadius = 3;
constexpr int TickHeight = 4;
// Room above the knob for the style's focus mark, with a gap so that no scale rounds them together.
constexpr int FocusSpace = 2;
// The line round the groove and the knob: the bar shows whole and the knob stands out in any accent
// colour, even in the colour of the panel behind.
const QColor OutlineColor(0x50, 0x50, 0x50);

// Fills the line between an outline and the same shape one line further in.
void FillOutline(QPainter& painter, QPainterPath outer, const QPainterPath& inner, const QColor& color)
{
    outer.addPath(inner);
    painter.fillPath(outer, color);
}

} // namespace

TECSlider::TECSlider(QWidget* parent) : TPositionControl(parent), m_accent(Qt::white)
{
    setCursor(Qt::PointingHandCursor);
}

void TECSlider::SetAccentColor(const QColor& color)
{
    m_accent = color;
    update();
}

QSize TECSlider::sizeHint() const
{
    return QSize(160, FocusSpace + 2 * KnobRadius + TickHeight + 4);
}

double TECSlider::XOf(double position) const
{
    const double span = Max() - Min();
    const double track = width() - 2.0 * KnobRadius;
    return KnobRadius + (span > 0 ? (position - Min()) / span * track : 0.0);
}

double TECSlider::PositionAt(QPointF point) const
{
    const double track = width() - 2.0 * KnobRadius;
    const double fraction = track > 0 ? (point.x() - KnobRadius) / track : 0.0;
    return Min() + std::clamp(fraction, 0.0, 1.0) * (Max() - Min());
}
void TECSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double middle = FocusSpace + KnobRadius;
    const double knobX = XOf(Position());
    const qreal line = platform::PixelLineWidth(painter);

    // The groove: an outline from end to end, filled with the accent up to the knob; the part
    // beyond the knob stays empty.
    const QRectF groove = platform::DevicePixelRect(
        painter, QRectF(KnobRadius, middle - GrooveHeight / 2.0, width() - 2.0 * KnobRadius, GrooveHeight));
    const QRectF inside = groove.adjusted(line, line, -line, -line);
    QPainterPath grooveInside;
    grooveInside.addRoundedRect(inside, GrooveRadius - line, GrooveRadius - line);
    painter.save();
    painter.setClipRect(QRectF(inside.left(), inside.top(), knobX - inside.left(), inside.height()));
    painter.fillPath(grooveInside, m_accent);
    painter.restore();
    QPainterPath grooveOutline;
    grooveOutline.addRoundedRect(groove, GrooveRadius, GrooveRadius);
    FillOutline(painter, grooveOutline, grooveInside, OutlineColor);

    // Each tick is put on whole device pixels, so all show equally crisp wherever the scale falls.
    const QRectF tick(-0.5, middle + KnobRadius + 1, 1, TickHeight);
    for (double at = std::ceil(Min()); at <= Max(); at += 1.0)
        platform::DrawPixelLine(painter, tick.translated(XOf(at), 0), Qt::Vertical, 1, m_accent);

    const QRectF knob(knobX - KnobRadius, middle - KnobRadius, 2.0 * KnobRadius, 2.0 * KnobRadius);
    QPainterPath knobOutline;
    knobOutline.addEllipse(knob);
    QPainterPath knobInside;
    knobInside.addEllipse(knob.adjusted(line, line, -line, -line));
    painter.fillPath(knobInside, m_accent);
    FillOutline(painter, knobOutline, knobInside, OutlineColor);

    platform::DrawFocusMark(painter, *this);
}
