/*
 * Builds the shared window frame: a frameless dialog with a dark palette, a close button, a title
 * label and four TLineObj border lines. resizeEvent lays the close button and lines along the
 * edges and then calls the virtual FormResize to place the title. The close button goes through
 * reject, so it ends a modal run with mrCancel just as Escape does.
 */
#include "u_base_form.h"

#include "HSSpeedButton.h"
#include "LineObj.h"
#include "app_pictures.h"
#include "qt_color.h"
#include "u_const.h"

#include <QLabel>

namespace {

constexpr int DesignedWidth = 607;
constexpr int DesignedHeight = 375;
constexpr int CloseButtonSize = 32;
constexpr int BorderThickness = 2;
constexpr TColor BorderLineColor = 0x969696;
constexpr int TitleTop = 8;
constexpr int TitleHeight = 19;
constexpr int TitlePixelSize = 16;
constexpr int CloseCaptionPixelSize = 13;
constexpr int CloseGlyphSize = 16;
constexpr int CloseSmooth = 8;

QFont TahomaFont(int pixelSize, bool bold)
{
    QFont font("Tahoma");
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Inside a 2 px border strip a 1 px line lands on the strip's first row or column, since TLineObj
// centres it at (2 - 1) / 2 = 0.
TLineObj* BorderLine(QWidget* parent, const char* name, TLineDirection direction)
{
    auto* line = new TLineObj(parent);
    line->setObjectName(name);
    line->SetDirection(direction);
    line->SetColor(BorderLineColor);
    line->SetLineStyle(Qt::SolidLine);
    line->SetLineWidth(1);
    return line;
}

} // namespace

TBaseForm::TBaseForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(DarkColor));
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setFont(QFont("Tahoma"));

    btnClose = new THSSpeedButton(this);
    btnClose->setObjectName("btnClose");
    btnClose->setToolTip("Close");
    btnClose->SetTransparent(true);
    btnClose->SetColor(DarkColor);
    btnClose->SetLightColor(DarkColor);
    btnClose->SetShadowColor(DarkColor);
    btnClose->SetHotTrackColor(DarkColor);
    btnClose->SetTransparentColor(DarkColor);
    btnClose->SetBorder(1);
    btnClose->SetSmooth(CloseSmooth);
    btnClose->SetSlowDecease(sdEnterLeave);
    btnClose->SetAlignment(taCenter);
    btnClose->setFont(TahomaFont(CloseCaptionPixelSize, true));
    btnClose->SetFontColor(clWhite);
    // The glyph is rendered on demand for the device pixel ratio the button passes in.
    btnClose->SetGlyph([](qreal ratio) {
        return pictures::RenderPicture(pictures::GlyphClose, QSize(CloseGlyphSize, CloseGlyphSize),
                                       pictures::TInk::White, ratio);
    });
    btnClose->resize(CloseButtonSize, CloseButtonSize);
    btnClose->OnClick = [this] { btnCloseClick(); };

    lblTitle = new QLabel("lblTitle", this);
    lblTitle->setObjectName("lblTitle");
    lblTitle->setTextFormat(Qt::PlainText);
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setFont(TahomaFont(TitlePixelSize, true));
    // Starting geometry only; FormResize sets the horizontal extent on every resize.
    lblTitle->setGeometry(24, TitleTop, 552, TitleHeight);

    lineBorderTop = BorderLine(this, "lineBorderTop", drLeftRight);
    lineBorderBottom = BorderLine(this, "lineBorderBottom", drLeftRight);
    lineBorderLeft = BorderLine(this, "lineBorderLeft", drUpDown);
    lineBorderRight = BorderLine(this, "lineBorderRight", drUpDown);

    resize(DesignedWidth, DesignedHeight);
}

void TBaseForm::reject()
{
    // mrCancel in place of QDialog's Rejected result, so the close button, Escape and the window
    // manager's close all give the same modal result.
    done(mrCancel);
}

void TBaseForm::btnCloseClick()
{
    reject();
}

void TBaseForm::FormResize()
{
    // Example: width 607 and a 32 px button give a title from 32 to 575, 543 wide.
    lblTitle->setGeometry(btnClose->width(), lblTitle->y(), width() - 2 * btnClose->width(),
                          lblTitle->height());
}

void TBaseForm::resizeEvent(QResizeEvent* event)
{
    const int w = width();
    const int h = height();
    btnClose->move(w - btnClose->width(), 0);
    lineBorderTop->setGeometry(0, 0, w, BorderThickness);
    lineBorderBottom->setGeometry(0, h - BorderThickness, w, BorderThickness);
    // The side lines start below the top strip and stop above the bottom one, so no corner pixel
    // is drawn twice.
    lineBorderLeft->setGeometry(0, BorderThickness, BorderThickness, h - 2 * BorderThickness);
    lineBorderRight->setGeometry(w - BorderThickness, BorderThickness, BorderThickness,
                                 h - 2 * BorderThickness);
    // The title is placed after the close button has moved.
    FormResize();
    QDialog::resizeEvent(event);
}
