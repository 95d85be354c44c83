#include "modal_runner.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QWidget>

namespace platform {

void PlaceWindow(QWidget& window, TPosition position)
{
    QRect area;
    const QWidget* active = QApplication::activeWindow();
    if (position == poMainFormCenter && active && active != &window)
        area = active->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    QRect frame = window.frameGeometry();
    frame.moveCenter(area.center());
    window.move(frame.topLeft());
}

int RunModal(QDialog& dialog, TPosition position)
{
    PlaceWindow(dialog, position);
    return dialog.exec();
}

} // namespace platform
