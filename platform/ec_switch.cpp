/*
 * Paints the two-state switch: a rounded track in one colour when checked and another when not, a
 * round knob at the right or left end, and the state's caption centred in the space the knob
 * leaves free. The size hint and the painting use the same knob margin and focus room, so the
 * track drawn fits the height asked for. The style's focus mark is drawn last, round the track.
 */
#include "ec_switch.h"

#include "app_style.h"
#include "pixel_lines.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor TrackOn(0x1E, 0x9A, 0xD6);
const QColor TrackOff(0x32, 0x32, 0x32);
const QColor Knob(0xD2, 0xD2, 0xD2);
const QColor Caption(0xFF, 0xFF, 0xFF);
// The gap between the track's edge and the knob; the knob's diameter is the track height less
// twice this.
constexpr int KnobMargin = 3;
// Room round the track for the style's focus mark, a gap between them included.
constexpr int FocusSpace = 2;

} // namespace

TECSwitch::TECSwitch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
}

void TECSwitch::SetCaptions(const QString& checkedText, const QString& uncheckedText)
{
    m_checkedText = checkedText;
    m_uncheckedText = uncheckedText;
    update();
}

QSize TECSwitch::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int textWidth =
        std::max(metrics.horizontalAdvance(m_checkedText), metrics.horizontalAdvance(m_uncheckedText));
    // One text line plus the knob margins, a little slack and the focus room above and below; a
    // 15-pixel font gives 15 + 6 + 4 + 4 = 29.
    const int h = metrics.height() + 2 * KnobMargin + 4 + 2 * FocusSpace;
    // The wider caption, so neither state clips its text, plus about one height for the knob and
    // the margins.
    return QSize(textWidth + h + 4 * KnobMargin, h);
}

void TECSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Placed as the style's focus mark round it is, so the mark keeps the same gap on every side.
    const qreal inset = FocusSpace + 0.5;
    const QRectF track = platform::DevicePixelShape(painter, rect()).adjusted(inset, inset, -inset, -inset);
    const qreal radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? TrackOn : TrackOff);
    painter.drawRoundedRect(track, radius, radius);

    const qreal knobSize = track.height() - 2 * KnobMargin;
    // When checked, the knob sits at the right end, so the caption goes to the left of it.
    const qreal knobLeft = isChecked() ? track.right() - KnobMargin - knobSize : track.left() + KnobMargin;
    const QRectF knob(knobLeft, track.top() + KnobMargin, knobSize, knobSize);
    painter.setBrush(isEnabled() ? Knob : Knob.darker(150));
    painter.drawEllipse(knob);

    const QRectF textArea =
        isChecked() ? QRectF(track.left(), track.top(), knob.left() - track.left(), track.height())
                    : QRectF(knob.right(), track.top(), track.right() - knob.right(), track.height());
    painter.setPen(Caption);
    painter.drawText(textArea, Qt::AlignCenter, isChecked() ? m_checkedText : m_uncheckedText);

    platform::DrawFocusMark(painter, *this);
}
