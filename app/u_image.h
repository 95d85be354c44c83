#pragma once

#include "app_pictures.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <memory>

// A picture control of a window. A picture given by its resource is drawn at the control's size
// whenever the control paints, from the time it is first shown, so hidden pictures cost nothing
// at start and shown ones hold no image; a pixmap set on the control is shown instead.
class TImage final : public QLabel
{
public:
    explicit TImage(QWidget* parent) : QLabel(parent) { setAttribute(Qt::WA_TranslucentBackground); }

    void SetPictureResource(const char* resource)
    {
        m_resource = resource;
        m_picture.reset();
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
        m_picture->Draw(painter, rect());
    }

private:
    void LoadResource()
    {
        if (m_resource && !m_picture)
            m_picture = std::make_unique<pictures::TPicture>(m_resource);
    }

    const char* m_resource = nullptr;
    std::unique_ptr<pictures::TPicture> m_picture;
};
