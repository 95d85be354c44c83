#pragma once

#include "u_const.h"

#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>

#include <functional>
#include <initializer_list>
#include <string>

class QCheckBox;
class QDialog;
class QWidget;
class THSSpeedButton;
class TFormMain;

namespace pictures {
class TImageList;
}

// What the secondary windows build their components from.

// The application's main form, through which every secondary window reaches the services.
TFormMain* MainForm();

QFont TahomaFont(int pixelSize, bool bold);

// Why nothing can be told of where a file is, as every box that says so names it, and what helps.
inline constexpr const char* MountUnknownCause = "this system does not say which mount a file is on";
inline constexpr const char* MountUnknownRemedy = "Start the Plixmode App where /proc is mounted.";

// The text of a model string, which holds UTF-8.
QString FromText(const std::string& text);

// A label that shows its text as plain text, never as rich text.
QLabel* PlainLabel(QWidget* parent, const char* name, const QString& text, const QRect& rect,
                   const QFont& font);

// A caption button in the dialogs' modern style: dark face, lighter under the mouse, white bold text.
THSSpeedButton* CaptionButton(QWidget* parent, const char* name, const QString& caption, const QRect& rect,
                              int pixelSize);

// A button that shows only a picture on the window's own colour.
THSSpeedButton* PictureButton(QWidget* parent, const char* name, const QRect& rect, TColor color);
// Gives a button the picture buttons' transparent face on the given colour.
void StylePictureButton(THSSpeedButton* button, TColor color);

// Puts the list's picture on the button; it is drawn when the button is first painted.
void ShowPicture(THSSpeedButton* button, const pictures::TImageList& list, int index);

// Shows the button's normal picture, its hover picture while the mouse is over it, and the normal
// one again when the mouse leaves, unless the button is held down.
void HoverPictures(THSSpeedButton* button, const pictures::TImageList& list, int normal, int hover);

// Return and Enter run accept and Escape ends the window with mrCancel, whichever of the window's
// own controls has the focus: the controls given, which would otherwise take these keys, let the
// window see them first.
void AcceptAndCancelKeys(QDialog* window, std::initializer_list<QWidget*> controls,
                         std::function<void()> accept);

// A small check box drawn in the dialogs' colours, without a text of its own.
QCheckBox* DarkCheckBox(QWidget* parent, const char* name, const QRect& rect);

// A label that reports a left click: the texts beside the check boxes toggle them.
class TClickLabel final : public QLabel
{
public:
    using QLabel::QLabel;
    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

TClickLabel* ClickLabel(QWidget* parent, const char* name, const QString& text, const QRect& rect,
                        const QFont& font);

// Opens the page in the default browser.
void OpenWebPage(const char* url);
