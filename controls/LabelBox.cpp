#include "LabelBox.h"

#include "HSButtons.h"
#include "qt_color.h"

#include <QHash>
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

// The rounded fill at full strength; an opaque fill is copied, not blended, so the corners outside
// the rounding come out black. A few faces serve every cap: the cache is cleared when it grows.
const QImage& FillImage(QSize size, const QColor& color, bool opaque)
{
    constexpr int MaxFaces = 64;
    static QHash<QString, QImage> faces;
    const QString key =
        QStringLiteral("%1x%2 %3 %4").arg(size.width()).arg(size.height()).arg(color.rgb()).arg(opaque);
    if (const auto found = faces.constFind(key); found != faces.constEnd())
        return *found;
    if (faces.size() >= MaxFaces)
        faces.clear();
    QImage image = TransparentImage(size);
    if (opaque)
        image.fill(Qt::black);
    QPainter fillPainter(&image);
    fillPainter.setRenderHint(QPainter::Antialiasing);
    fillPainter.setPen(Qt::NoPen);
    fillPainter.setBrush(color);
    fillPainter.drawRoundedRect(QRectF(0, 0, size.width(), size.height()), CornerRadius, CornerRadius);
    fillPainter.end();
    return *faces.insert(key, image);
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
        // The fill is drawn once per size, colour and opaque flag and then only copied: previews
        // recolour every cap many times a second.
        const QImage& fill = FillImage(size, ToQColor(ColorToRGB(BackColor)), Opaque);
        if (!Opaque)
            painter.setOpacity((Transparency & 0xFF) / 255.0);
        painter.drawImage(0, 0, fill);
        painter.setOpacity(1.0);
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
