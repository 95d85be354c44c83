#pragma once

#include "app_pictures.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <memory>

// A picture control of a window. A picture given by its resource is drawn at the control's size:
// the first frame straight from the resource, so the start waits for no window-sized image; from
// the next paint on from an image of it, kept until the size or the screen's pixel density
// changes, so repaints are quick.
// Hidden pictures cost nothing; a pixmap set on the control is shown instead.
class TImage final : public QLabel
{
public:
    explicit TImage(QWidget* parent) : QLabel(parent) { setAttribute(Qt::WA_TranslucentBackground); }

    void SetPictureResource(const char* resource)
    {
        m_resource = resource;
        m_picture.reset();
        m_drawn = QImage();
        if (isVisible())
            LoadResource();
        update();
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        LoadResource();
        QLabel::showEvent(event);
    }

    void paintEvent(QPaintEvent* event) override
    {
        if (!m_picture || !pixmap().isNull()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        if (!m_painted) {
            m_painted = true;
            m_picture->Draw(painter, rect());
            return;
        }
        // At the screen's pixel density, so the image is as sharp as the first frame.
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * ratio).toSize();
        if (m_drawn.size() != pixels || m_drawn.devicePixelRatio() != ratio) {
            m_drawn = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_drawn.setDevicePixelRatio(ratio);
            m_drawn.fill(Qt::transparent);
            QPainter imagePainter(&m_drawn);
            m_picture->Draw(imagePainter, rect());
        }
        painter.drawImage(0, 0, m_drawn);
    }

private:
    void LoadResource()
    {
        if (m_resource && !m_picture)
            m_picture = std::make_unique<pictures::TPicture>(m_resource);
    }

    const char* m_resource = nullptr;
    std::unique_ptr<pictures::TPicture> m_picture;
    bool m_painted = false;
    QImage m_drawn;
};
