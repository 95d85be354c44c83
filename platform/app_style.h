#pragma once

#include <QString>

class QPainter;
class QWidget;

namespace platform {

// The look of the toolkit's own controls on the application's dark windows, where the desktop's
// style would draw its light default: check boxes and radio buttons (a hollow dark box or ring
// when not chosen, a white mark on dark when chosen, in the style's own size and place), tooltips
// and menus (light text on dark in the windows' font, dimmer where an item cannot be used, a thin
// grey line round them that a highlighted item leaves whole), line edits (light text on a dark
// field), word-wrapped text that keeps names and key combinations on one line (TextForWrapping), and
// the focus mark: a thin frame in the windows' accent round whatever the keyboard has moved the
// focus to or a key has reached (none after a click). The toolkit's light file dialogs keep the
// toolkit's look all through, the lists and menus they open included. Every line of one pixel lies
// on whole device pixels (pixel_lines.h). Call after the application object exists, before any window.
void InstallAppStyle();

// The style sheet of the dialogs' check boxes, whose box is larger than the style's own, in the
// same look.
QString DialogCheckBoxStyleSheet();

// The style's focus mark along the inside of a control that paints itself, while it has the focus.
void DrawFocusMark(QPainter& painter, const QWidget& control);

} // namespace platform
