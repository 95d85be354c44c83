#pragma once

#include "app_pictures.h"

#include <QLabel>
#include <QPixmap>

// A picture control of a window. A picture given by its resource is drawn at the control's size
// when the control is first shown, so hidden pictures cost nothing at start.
class TImage final : public QLabel
{
public:
    explicit TImage(QWidget* parent) : QLabel(parent) { setAttribute(Qt::WA_TranslucentBackground); }

    void SetPictureResource(const char* resource)
    {
        m_resource = resource;
        if (isVisible())
            RenderResource();
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        RenderResource();
        QLabel::showEvent(event);
    }

private:
    void RenderResource()
    {
        if (!m_resource)
            return;
        setPixmap(QPixmap::fromImage(pictures::RenderPicture(m_resource, size())));
        m_resource = nullptr;
    }

    const char* m_resource = nullptr;
};
