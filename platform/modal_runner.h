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

// Moves the window to the centre of the application's active window (poMainFormCenter) or of
// the screen; a window with nothing active behind it is centred on the screen.
void PlaceWindow(QWidget& window, TPosition position);

// Places the dialog, runs it modally and returns the modal result it ended with.
int RunModal(QDialog& dialog, TPosition position);

} // namespace platform
