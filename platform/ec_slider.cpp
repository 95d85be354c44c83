#include "ec_slider.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int KnobRadius = 7;
constexpr int GrooveHeight = 4;
constexpr int TickHeight = 4;
const QColor GrooveColor(0x50, 0x50, 0x50);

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
    return QSize(160, 2 * KnobRadius + TickHeight + 4);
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
    const double middle = KnobRadius + 1.0;
    const double left = KnobRadius;
    const double right = width() - KnobRadius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(GrooveColor);
    painter.drawRoundedRect(QRectF(left, middle - GrooveHeight / 2.0, right - left, GrooveHeight), 2, 2);
    const double knobX = XOf(Position());
    painter.setBrush(m_accent);
    painter.drawRoundedRect(QRectF(left, middle - GrooveHeight / 2.0, knobX - left, GrooveHeight), 2, 2);
    painter.setPen(QPen(m_accent, 1));
    for (double tick = std::ceil(Min()); tick <= Max(); tick += 1.0) {
        const double x = XOf(tick);
        painter.drawLine(QPointF(x, middle + KnobRadius + 1),
                         QPointF(x, middle + KnobRadius + 1 + TickHeight));
    }
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(knobX, middle), KnobRadius, KnobRadius);
}
