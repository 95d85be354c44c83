#pragma once

class QDialog;
class QWidget;

namespace platform {

// Where a window is placed when it is shown.
enum TPosition
{
    poMainFormCenter,
    poScreenCenter
};

// The application's main window, over which poMainFormCenter places windows; none clears it.
void SetMainForm(QWidget* window);

// Moves the window to the centre of the application's main window (poMainFormCenter) or of the
// screen. Without a main window poMainFormCenter takes the active window, and without one of those
// the screen.
void PlaceWindow(QWidget& window, TPosition position);

// Places the dialog, runs it modally and returns the modal result it ended with.
int RunModal(QDialog& dialog, TPosition position);

} // namespace platform
