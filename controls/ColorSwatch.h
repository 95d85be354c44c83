#pragma once

#include "u_const.h"

#include <QWidget>

#include <functional>
#include <optional>

class QMimeData;

// A small field that shows one colour, or an empty frame for clNone. A mouse down with any button
// is reported. A swatch made a drag source starts dragging its colour the moment the left button
// goes down; one made a drop target takes the colour of a dragged colour source and of nothing
// else.
class TColorSwatch final : public QWidget
{
public:
    explicit TColorSwatch(QWidget* parent = nullptr);

    TColor Color() const { return m_color; }
    // Shows the colour; OnChange fires only when it differs from the one shown.
    void SetColor(TColor color);

    void SetDragSource(bool on) { m_dragSource = on; }
    void SetDropTarget(bool on);

    std::function<void(Qt::MouseButton)> OnMouseDown;
    std::function<void()> OnChange;

    // The data a dragged swatch carries, and the colour in such data (nothing for other data).
    static QMimeData* ColorMimeData(TColor color);
    static std::optional<TColor> ColorFromMimeData(const QMimeData* data);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void StartDrag();

    TColor m_color = clNone;
    bool m_dragSource = false;
};
