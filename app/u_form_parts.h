#pragma once

#include "u_const.h"

#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>

#include <functional>

class QCheckBox;
class QWidget;
class THSSpeedButton;
class TFormMain;

// What the secondary windows build their components from.

// The application's main form, through which every secondary window reaches the services.
TFormMain* MainForm();

QFont TahomaFont(int pixelSize, bool bold);

// A label that shows its text as plain text, never as rich text.
QLabel* PlainLabel(QWidget* parent, const char* name, const QString& text, const QRect& rect,
                   const QFont& font);

// A caption button in the dialogs' modern style: dark face, lighter under the mouse, white bold text.
THSSpeedButton* CaptionButton(QWidget* parent, const char* name, const QString& caption, const QRect& rect,
                              int pixelSize);

// A button that shows only a picture on the window's own colour.
THSSpeedButton* PictureButton(QWidget* parent, const char* name, const QRect& rect, TColor color);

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
