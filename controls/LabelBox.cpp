#include "LabelBox.h"

#include "HSButtons.h"

#include <QImage>
#include <QPainter>

namespace {

constexpr qreal CornerRadius = 10;
constexpr qreal PixelCentre = 0.5;

QImage TransparentImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

TLabelBox::TLabelBox(QWidget* parent) : QLabel(parent)
{}

void TLabelBox::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    const QSize size = this->size();
    QPainter painter(this);
    if (BackColor != clNone) {
        QColor fill = ToQColor(ColorToRGB(BackColor));
        fill.setAlpha(Opaque ? 255 : Transparency & 0xFF);
        QImage image = TransparentImage(size);
        // An opaque fill is copied, not blended: the corners outside the rounding come out black.
        if (Opaque)
            image.fill(Qt::black);
        QPainter fillPainter(&image);
        fillPainter.setRenderHint(QPainter::Antialiasing);
        fillPainter.setPen(Qt::NoPen);
        fillPainter.setBrush(fill);
        fillPainter.drawRoundedRect(QRectF(0, 0, size.width(), size.height()), CornerRadius, CornerRadius);
        fillPainter.end();
        painter.drawImage(0, 0, image);
    }
    if (BorderStyle == bsSingle && BorderWidth > 0) {
        QImage image = TransparentImage(size);
        QPainter outlinePainter(&image);
        outlinePainter.setRenderHint(QPainter::Antialiasing);
        outlinePainter.setPen(QPen(ToQColor(ColorToRGB(BorderColor)), BorderWidth));
        outlinePainter.setBrush(Qt::NoBrush);
        // The path runs through the pixel centres from the top-left pixel to BorderWidth pixels short
        // of the far edges, so a wide pen is cut at the top and left and stays off the last column
        // and row.
        outlinePainter.drawRoundedRect(
            QRectF(PixelCentre, PixelCentre, size.width() - BorderWidth, size.height() - BorderWidth),
            CornerRadius, CornerRadius);
        outlinePainter.end();
        painter.drawImage(0, 0, image);
    }
}
