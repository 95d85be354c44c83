/*
 * Builds and runs a modal message window with a bold title, one of two word-wrapped messages and a
 * row of three caption buttons. Each message leaves a run of spaces where a small key picture is
 * laid over the text; PlaceKeyPictures finds that run in the laid-out label. The scan and demo
 * buttons each set a flag and close the window with mrOK. The tips button opens
 * TroubleshootingTipsUrl with the desktop's handler and leaves the window open. ShowTroubleshoot
 * picks the message, runs the window as a local object and turns its flags into 0, 1 or 2.
 */
#include "u_form_troubleshoot.h"

#include "HSSpeedButton.h"
#include "LabelPicture.h"
#include "app_pictures.h"
#include "label_text_geometry.h"
#include "modal_runner.h"
#include "u_const.h"
#include "u_form_parts.h"
#include "u_web_addresses.h"

#include <QDesktopServices>
#include <QLabel>
#include <QUrl>

TFormTroubleshoot* FormTroubleshoot = nullptr;

namespace {

constexpr int FormWidth = 871;
constexpr int FormHeight = 172;
constexpr int FontPixelSize = 19;
constexpr int ButtonPixelSize = 16;
// ButtonHotTrackColor is ButtonColor with every byte 0x20 higher, so the hover shade differs only
// in brightness.
constexpr TColor ButtonColor = 0x3D382F;
constexpr TColor ButtonHotTrackColor = 0x5D584F;
constexpr int KeyPictureSize = 23;

// The blank run in each message is where the programming key's picture goes.
const QString InitMessage = QString::fromUtf8(
    "Before launching the Plixmode App it is necessary to connect the keyboard\u2019s v-Drive to your PC by "
    "using the onboard shortcut      + F8. Please connect the v-Drive and then click the \u201CScan for "
    "v-Drive\u201D button below.");
const QString SaveMessage = QStringLiteral(
    "To save your changes you must use the onboard shortcut      + F8 to open the v-Drive and re-establish "
    "the connection with the Plixmode App.");
// This must match the blank run in both messages exactly, because PlaceKeyPictures finds the
// picture's place with indexOf on this string.
const QString KeyGap = QStringLiteral("      ");

struct TButtonRow
{
    const char* Name;
    int Left;
    const char* Caption;
};
// Order matters: CreateComponents stores the i-th entry's button into the i-th of btnScan,
// btnTroubleshootingTips and btnDemoMode. The lefts step by 213 pixels, leaving 13 between buttons
// 200 wide.
constexpr TButtonRow Buttons[] = {
    {"btnScan", 235, "Scan for v-Drive"},
    {"btnTroubleshootingTips", 448, "Troubleshooting Tips"},
    {"btnDemoMode", 661, "Launch in Demo Mode"},
};
constexpr int ButtonTop = 123;
constexpr QSize ButtonSize(200, 32);

constexpr QRect TitleRect(0, 3, 816, 36);
constexpr QRect MessageRect(18, 36, 832, 76);

// Plain text keeps the quotes and any markup-like characters literal. Both messages share
// MessageRect, since ShowTroubleshoot makes only one of them visible.
QLabel* MessageLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TahomaFont(FontPixelSize, false));
    label->setGeometry(MessageRect);
    return label;
}

QLabel* KeyPicture(QWidget* parent, const char* name)
{
    auto* picture = new QLabel(parent);
    picture->setObjectName(name);
    // SetLabelPicture gets a renderer that takes the pixel ratio, not a finished pixmap.
    SetLabelPicture(picture, [](qreal ratio) {
        return pictures::RenderPicture(pictures::PlixmodeKey, pictures::TInk::Normal, ratio);
    });
    // A fixed 23-pixel square, whose half-size PlaceKeyPictures subtracts to centre it.
    picture->resize(KeyPictureSize, KeyPictureSize);
    return picture;
}

} // namespace

TFormTroubleshoot::TFormTroubleshoot(QWidget* parent) : TBaseForm(parent)
{
    // Connection comes second because ConnectComponents dereferences the buttons that
    // CreateComponents makes.
    CreateComponents();
    ConnectComponents();
}

void TFormTroubleshoot::CreateComponents()
{
    setObjectName("FormTroubleshoot");
    setFont(TahomaFont(FontPixelSize, false));
    lblTitle->setFont(TahomaFont(FontPixelSize, true));
    lblTitle->setGeometry(TitleRect);

    lblInitMessage = MessageLabel(this, "lblInitMessage", InitMessage);
    imgPlixInit = KeyPicture(this, "imgPlixInit");
    lblSaveMsg = MessageLabel(this, "lblSaveMsg", SaveMessage);
    imgPlixSave = KeyPicture(this, "imgPlixSave");

    // Pointers to the members let one loop fill them in the order of Buttons.
    THSSpeedButton** targets[] = {&btnScan, &btnTroubleshootingTips, &btnDemoMode};
    for (std::size_t i = 0; i < std::size(Buttons); ++i) {
        auto* button = new THSSpeedButton(this);
        button->setObjectName(Buttons[i].Name);
        button->SetCaption(Buttons[i].Caption);
        button->SetStyle(bsModern);
        button->SetColor(ButtonColor);
        button->SetLightColor(ButtonColor);
        button->SetShadowColor(ButtonColor);
        button->SetHotTrackColor(ButtonHotTrackColor);
        button->SetFontColor(clWhite);
        button->setFont(TahomaFont(ButtonPixelSize, true));
        button->setGeometry(QRect(QPoint(Buttons[i].Left, ButtonTop), ButtonSize));
        *targets[i] = button;
    }

    resize(FormWidth, FormHeight);
    // Runs last, once the fonts, texts and label geometry are set, since the place of the blank
    // run depends on how each label wraps its text.
    PlaceKeyPictures();
}

void TFormTroubleshoot::ConnectComponents()
{
    btnScan->OnClick = [this] { btnScanClick(); };
    btnTroubleshootingTips->OnClick = [this] { btnTroubleshootingTipsClick(); };
    btnDemoMode->OnClick = [this] { btnDemoModeClick(); };
}

void TFormTroubleshoot::PlaceKeyPictures()
{
    for (auto [label, picture] :
         {std::pair{lblInitMessage, imgPlixInit}, std::pair{lblSaveMsg, imgPlixSave}}) {
        // The first run of KeyGap in the label's text. LabelTextRangeRect gives its rectangle in
        // label coordinates, and label->pos() moves it into window coordinates.
        const auto gap = static_cast<int>(label->text().indexOf(KeyGap));
        const QPointF centre =
            label->pos() +
            platform::LabelTextRangeRect(*label, gap, static_cast<int>(KeyGap.size())).center();
        // Centres the picture on the run. A centre at (300.4, 60.0) gives a top-left at
        // qRound(288.9) = 289 and qRound(48.5) = 49.
        picture->move(qRound(centre.x() - KeyPictureSize / 2.0), qRound(centre.y() - KeyPictureSize / 2.0));
    }
}

void TFormTroubleshoot::btnScanClick()
{
    // Only records the choice; ShowTroubleshoot reads it once RunModal has returned.
    FScanChosen = true;
    done(mrOK);
}

void TFormTroubleshoot::btnDemoModeClick()
{
    FDemoChosen = true;
    done(mrOK);
}

void TFormTroubleshoot::btnTroubleshootingTipsClick()
{
    // The window stays open, so the user can still scan or choose demo mode afterwards.
    QDesktopServices::openUrl(QUrl(TroubleshootingTipsUrl));
}

int ShowTroubleshoot(const QString& title, bool atStart)
{
    // One window per call, freed when the call ends; the flags are read after its modal run.
    TFormTroubleshoot window;
    // The global points at this local window only for the modal run and is cleared before the
    // window is destroyed at the end of the function.
    FormTroubleshoot = &window;
    window.lblTitle->setText(title);
    // One message and its key picture are shown, the other pair hidden; both pairs occupy the same
    // place.
    window.lblInitMessage->setVisible(atStart);
    window.imgPlixInit->setVisible(atStart);
    window.lblSaveMsg->setVisible(!atStart);
    window.imgPlixSave->setVisible(!atStart);
    // The result is not used: any way of closing other than the two buttons leaves both flags
    // false and gives 0.
    platform::RunModal(window, platform::poScreenCenter);
    FormTroubleshoot = nullptr;
    // Scan is tested first.
    if (window.ScanChosen())
        return 1;
    if (window.DemoChosen()) {
        // The demo choice is written into Config here, before the caller sees 2.
        Config().DemoMode = true;
        return 2;
    }
    return 0;
}
