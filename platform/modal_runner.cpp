#include "modal_runner.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace platform {

namespace {

// The main window, held weakly: it may be destroyed before the last box is shown.
QPointer<QWidget>& MainForm()
{
    static QPointer<QWidget> mainForm;
    return mainForm;
}

} // namespace

void SetMainForm(QWidget* window)
{
    MainForm() = window;
}

void PlaceWindow(QWidget& window, TPosition position)
{
    QRect area;
    // Right after another window closed no window is active, so the active window alone would
    // leave such a box on the screen's centre.
    const QWidget* owner = MainForm();
    if (!owner)
        owner = QApplication::activeWindow();
    if (position == poMainFormCenter && owner && owner != &window)
        area = owner->frameGeometry();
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
