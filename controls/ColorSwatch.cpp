/*
 * Shows one colour, reports presses and changes, and moves colours by drag and drop. The colour
 * travels as decimal text under a MIME type that only these swatches write, with Qt's standard
 * colour data added. On a drop target, enter, move and drop all decode that text, and only data
 * that decodes is accepted.
 */
#include "ColorSwatch.h"

#include "pixel_lines.h"
#include "qt_color.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// Only the application's own colour swatches put data of this type on a drag.
const QString ColorMimeType = QStringLiteral("application/x-plixmode-color-swatch");
constexpr TColor EmptyFrameColor = 0x505050;
constexpr TColor FilledFrameColor = 0x8C8C8C;
constexpr int DragPictureSize = 20;

} // namespace

TColorSwatch::TColorSwatch(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void TColorSwatch::SetColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    if (OnChange)
        OnChange();
}

void TColorSwatch::SetDropTarget(bool on)
{
    setAcceptDrops(on);
}

QMimeData* TColorSwatch::ColorMimeData(TColor color)
{
    auto* data = new QMimeData;
    // QByteArray::number writes decimal text, so 255 travels as "255"; the standard colour data is
    // set as well for receivers that read Qt colour data.
    data->setData(ColorMimeType, QByteArray::number(color));
    data->setColorData(ToQColor(color));
    return data;
}

std::optional<TColor> TColorSwatch::ColorFromMimeData(const QMimeData* data)
{
    // Null data or data without the swatch type gives nothing, so colour drags from elsewhere are
    // refused.
    if (!data || !data->hasFormat(ColorMimeType))
        return std::nullopt;
    bool ok = false;
    const uint color = data->data(ColorMimeType).toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return static_cast<TColor>(color);
}

void TColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // clNone paints no fill, only the darker frame.
    if (m_color != clNone)
        painter.fillRect(rect(), ToQColor(m_color));
    platform::DrawPixelFrame(painter, rect(),
                             ToQColor(m_color == clNone ? EmptyFrameColor : FilledFrameColor));
}

void TColorSwatch::mousePressEvent(QMouseEvent* event)
{
    // OnMouseDown runs before the drag starts, since QDrag::exec returns only when the drag ends.
    if (OnMouseDown)
        OnMouseDown(event->button());
    if (m_dragSource && event->button() == Qt::LeftButton)
        StartDrag();
}

void TColorSwatch::StartDrag()
{
    auto* drag = new QDrag(this);
    drag->setMimeData(ColorMimeData(m_color));
    QPixmap picture(DragPictureSize, DragPictureSize);
    // A clNone swatch shows a black drag picture while carrying clNone itself.
    picture.fill(ToQColor(m_color == clNone ? clBlack : m_color));
    drag->setPixmap(picture);
    drag->exec(Qt::CopyAction);
}

void TColorSwatch::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepting on enter and again on every move keeps the drop allowed across the whole swatch.
    if (ColorFromMimeData(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TColorSwatch::dragMoveEvent(QDragMoveEvent* event)
{
    if (ColorFromMimeData(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TColorSwatch::dropEvent(QDropEvent* event)
{
    const std::optional<TColor> color = ColorFromMimeData(event->mimeData());
    if (!color) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Dropping the colour already shown fires no OnChange, as SetColor ignores it.
    SetColor(*color);
}
