/*
 * Shows a picture on a QLabel that follows the label's pixel density. SetLabelPicture reuses or
 * creates one TLabelPicture child per label, which stores the render function, sets its pixmap and
 * records that pixmap's cache key. Its event filter renders again on a paint after the density has
 * changed, but only while the label still shows that pixmap.
 */
#include "LabelPicture.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>

namespace {

// Rides on its label as a child and watches the label's paints.
class TLabelPicture final : public QObject
{
public:
    // Parented to the label, it is destroyed with it.
    explicit TLabelPicture(QLabel* label) : QObject(label), m_label(label)
    {
        label->installEventFilter(this);
    }

    void Show(std::function<QImage(qreal)> render)
    {
        m_render = std::move(render);
        Render();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A pixmap set by anyone else is left as it is.
        if (watched == m_label && event->type() == QEvent::Paint && m_ratio != m_label->devicePixelRatioF() &&
            m_label->pixmap().cacheKey() == m_shown)
            Render();
        return QObject::eventFilter(watched, event);
    }

private:
    void Render()
    {
        m_ratio = m_label->devicePixelRatioF();
        // Without a render function the label gets an empty pixmap.
        m_label->setPixmap(QPixmap::fromImage(m_render ? m_render(m_ratio) : QImage()));
        m_shown = m_label->pixmap().cacheKey();
    }

    QLabel* m_label;
    std::function<QImage(qreal)> m_render;
    qreal m_ratio = 0;
    qint64 m_shown = 0;
};

} // namespace

void SetLabelPicture(QLabel* label, std::function<QImage(qreal devicePixelRatio)> render)
{
    TLabelPicture* picture = nullptr;
    // An existing helper is reused, so repeated calls never stack event filters.
    for (QObject* child : label->children()) {
        if ((picture = dynamic_cast<TLabelPicture*>(child)))
            break;
    }
    if (!picture)
        picture = new TLabelPicture(label);
    picture->Show(std::move(render));
}
