/*
 * Builds a horizontal slider on the Fusion style, wrapped in a proxy that makes the left button
 * set the value directly. Left-button releases are reported through OnMouseUp after the slider's
 * own handling.
 */
#include "track_slider.h"

#include <QMouseEvent>
#include <QProxyStyle>

namespace {

// Makes a left click on the groove set the value there instead of stepping a page.
class TJumpClickStyle final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

TTrackSlider::TTrackSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    auto* style = new TJumpClickStyle(QStringLiteral("Fusion"));
    // setStyle does not take ownership, so the slider is made the style's parent and deletes it.
    style->setParent(this);
    setStyle(style);
    setTickPosition(QSlider::TicksBelow);
    // An interval and page step of 1 put a tick on every whole value and make a page step move one
    // value.
    setTickInterval(1);
    setPageStep(1);
}

void TTrackSlider::SetPartsColor(const QColor& color)
{
    m_partsColor = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Highlight, color);
    palette.setColor(QPalette::Button, color);
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

void TTrackSlider::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && OnMouseUp)
        OnMouseUp();
}
