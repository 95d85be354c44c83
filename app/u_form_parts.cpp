/*
 * Builds the small pieces the secondary windows are assembled from: plain and clickable labels,
 * styled speed buttons, dark check boxes and dialog key handling. Each factory creates its widget
 * with the given parent, so Qt deletes it with the window, and names it and places it in a fixed
 * rectangle. Picture buttons get their glyphs through ShowPicture and HoverPictures, which swap
 * images from an image list as the mouse enters and leaves. AcceptAndCancelKeys attaches one key
 * filter, owned by the dialog, to the dialog and to the controls given.
 */
#include "u_form_parts.h"

#include "HSSpeedButton.h"
#include "app_pictures.h"
#include "app_style.h"
#include "u_form_main.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>

namespace {

constexpr TColor CaptionButtonColor = 0x3D382F;
constexpr TColor CaptionButtonHotTrackColor = 0x5D584F;
constexpr int ButtonSmooth = 8;

// Shared by PlainLabel and ClickLabel; the plain text format keeps angle brackets or entities in
// model strings from being read as markup.
template <class Label>
Label* NewPlainLabel(QWidget* parent, const char* name, const QString& text, const QRect& rect,
                     const QFont& font)
{
    auto* label = new Label(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setGeometry(rect);
    return label;
}

// Parented to the dialog, so it is deleted with it; one instance watches the dialog and all the
// controls given at once.
class TAcceptAndCancelKeys final : public QObject
{
public:
    TAcceptAndCancelKeys(QDialog* window, std::function<void()> accept)
        : QObject(window), m_window(window), m_accept(std::move(accept))
    {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only key presses are examined; every other event goes on to the watched object
        // unchanged.
        if (event->type() != QEvent::KeyPress)
            return false;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_accept();
            // Returning true consumes the key, so an edit or button with the focus never acts on
            // it as well.
            return true;
        case Qt::Key_Escape:
            m_window->done(mrCancel);
            return true;
        default:
            return false;
        }
    }

private:
    QDialog* m_window;
    std::function<void()> m_accept;
};

} // namespace

TFormMain* MainForm()
{
    return FormMain;
}

QFont TahomaFont(int pixelSize, bool bold)
{
    QFont font("Tahoma");
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QString FromText(const std::string& text)
{
    // The size is passed explicitly, so the conversion does not stop at an embedded null byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* PlainLabel(QWidget* parent, const char* name, const QString& text, const QRect& rect,
                   const QFont& font)
{
    return NewPlainLabel<QLabel>(parent, name, text, rect, font);
}

THSSpeedButton* CaptionButton(QWidget* parent, const char* name, const QString& caption, const QRect& rect,
                              int pixelSize)
{
    auto* button = new THSSpeedButton(parent);
    button->setObjectName(name);
    button->SetStyle(bsModern);
    button->SetCaption(caption);
    button->SetColor(CaptionButtonColor);
    button->SetHotTrackColor(CaptionButtonHotTrackColor);
    // Light and shadow use the face colour, so the button draws flat and only the hot-track colour
    // differs under the mouse.
    button->SetLightColor(CaptionButtonColor);
    button->SetShadowColor(CaptionButtonColor);
    button->SetTransparentColor(clBlack);
    button->SetSmooth(ButtonSmooth);
    button->SetSlowDecease(sdEnterLeave);
    button->SetFontColor(clWhite);
    button->setFont(TahomaFont(pixelSize, true));
    button->setGeometry(rect);
    return button;
}

THSSpeedButton* PictureButton(QWidget* parent, const char* name, const QRect& rect, TColor color)
{
    auto* button = new THSSpeedButton(parent);
    button->setObjectName(name);
    StylePictureButton(button, color);
    button->setGeometry(rect);
    return button;
}

// Giving every state the same colour leaves the glyph as the only thing that changes between
// normal, hover and pressed.
void StylePictureButton(THSSpeedButton* button, TColor color)
{
    button->SetTransparent(true);
    button->SetBorder(1);
    button->SetSmooth(ButtonSmooth);
    button->SetSlowDecease(sdEnterLeave);
    button->SetColor(color);
    button->SetLightColor(color);
    button->SetShadowColor(color);
    button->SetHotTrackColor(color);
    button->SetTransparentColor(color);
}

void ShowPicture(THSSpeedButton* button, const pictures::TImageList& list, int index)
{
    button->SetGlyph(list.Deferred(index));
    button->SetNumGlyphs(1);
    button->update();
}

void HoverPictures(THSSpeedButton* button, const pictures::TImageList& list, int normal, int hover)
{
    ShowPicture(button, list, normal);
    // The list is captured by reference, so it must outlive the button; the forms here hold theirs
    // as members.
    button->OnMouseEnter = [button, &list, hover] { ShowPicture(button, list, hover); };
    // While the button is down the hover picture stays; the click handlers put the normal one back
    // themselves.
    button->OnMouseExit = [button, &list, normal] {
        if (!button->Down())
            ShowPicture(button, list, normal);
    };
}

void AcceptAndCancelKeys(QDialog* window, std::initializer_list<QWidget*> controls,
                         std::function<void()> accept)
{
    auto* keys = new TAcceptAndCancelKeys(window, std::move(accept));
    for (QWidget* control : controls)
        control->installEventFilter(keys);
    window->installEventFilter(keys);
}

QCheckBox* DarkCheckBox(QWidget* parent, const char* name, const QRect& rect)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    box->setStyleSheet(platform::DialogCheckBoxStyleSheet());
    box->setGeometry(rect);
    return box;
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // The release must be of the left button and inside the label, so pressing and dragging off it
    // clicks nothing; an empty OnClick is skipped.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick();
}

TClickLabel* ClickLabel(QWidget* parent, const char* name, const QString& text, const QRect& rect,
                        const QFont& font)
{
    return NewPlainLabel<TClickLabel>(parent, name, text, rect, font);
}

void OpenWebPage(const char* url)
{
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(url)));
}
