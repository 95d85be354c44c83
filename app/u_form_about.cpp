/*
 * Builds the About window, fills its labels from the configuration and the file service, and opens
 * web pages from three buttons and the logo. The constructor must run CreateComponents before
 * FormCreate, which writes into the labels it makes, and ConnectComponents then sets the click
 * handlers. ShowAbout runs a window on its own stack modally, passes the firmware versions in
 * first and publishes it through FormAbout only for the length of the run.
 */
#include "u_form_about.h"

#include "HSSpeedButton.h"
#include "LabelPicture.h"
#include "UserDialog.h"
#include "app_pictures.h"
#include "font_names.h"
#include "qt_color.h"
#include "u_file_service.h"
#include "u_form_main.h"
#include "u_form_parts.h"
#include "u_web_addresses.h"

#include <QKeyEvent>

TFormAbout* FormAbout = nullptr;

namespace {

constexpr int FormWidth = 419;
constexpr int FormHeight = 321;
constexpr int FontPixelSize = 13;
constexpr QRect AppTitleRect(43, 16, 334, 17);
constexpr QRect VersionRect(18, 32, 384, 17);
constexpr QRect FirmwareRect(-1, 50, 420, 36);
constexpr QRect LogoRect(64, 93, 290, 175);
constexpr int LogoSide = 175;
constexpr int ButtonTop = 280;
constexpr int ButtonHeight = 32;
constexpr int CloseButtonLeft = 390;

} // namespace

TFormAbout::TFormAbout(QWidget* parent) : TBaseForm(parent)
{
    CreateComponents();
    FormCreate();
    ConnectComponents();
}

void TFormAbout::CreateComponents()
{
    setObjectName("FormAbout");
    setWindowTitle("Help");
    setFont(TahomaFont(FontPixelSize, false));
    resize(FormWidth, FormHeight);

    lblAppTitle = PlainLabel(this, "lblAppTitle", QString(), AppTitleRect, TahomaFont(FontPixelSize, true));
    lblAppTitle->setAlignment(Qt::AlignCenter);
    lblVersion = PlainLabel(this, "lblVersion", QString(), VersionRect, TahomaFont(FontPixelSize, false));
    lblVersion->setAlignment(Qt::AlignCenter);
    lblFirmware = PlainLabel(this, "lblFirmware", QString(), FirmwareRect, TahomaFont(FontPixelSize, false));
    lblFirmware->setAlignment(Qt::AlignCenter);
    lblFirmware->setWordWrap(true);

    imgVelmora = ClickLabel(this, "imgVelmora", QString(), LogoRect, font());
    imgVelmora->setAlignment(Qt::AlignCenter);
    imgVelmora->setCursor(Qt::PointingHandCursor);
    // The logo is rendered LogoSide by LogoSide for whatever pixel ratio SetLabelPicture passes to
    // this function.
    SetLabelPicture(imgVelmora, [](qreal ratio) {
        return pictures::RenderPicture(pictures::LogoMark, QSize(LogoSide, LogoSide), pictures::TInk::Normal,
                                       ratio);
    });

    btnReadManual = CaptionButton(this, "btnReadManual", "Read Manual",
                                  QRect(20, ButtonTop, 107, ButtonHeight), FontPixelSize);
    btnRequestSupport = CaptionButton(this, "btnRequestSupport", "Request Support",
                                      QRect(136, ButtonTop, 150, ButtonHeight), FontPixelSize);
    btnWatchTutorial = CaptionButton(this, "btnWatchTutorial", "Watch Tutorial",
                                     QRect(295, ButtonTop, 107, ButtonHeight), FontPixelSize);
}

void TFormAbout::FormCreate()
{
    // The base form's own title label is hidden; lblAppTitle carries the heading instead.
    lblTitle->hide();
    SetFormFontName(*this, "Tahoma");
    lblAppTitle->setText(QString::fromStdString(Config().AppTitle) + " Quorvalen Nyxa RGB");
    // Needs the main form and its file service to exist before this window is built.
    lblVersion->setText("App Version : " + QString::fromStdString(MainForm()->FileService()->AppVersion()));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(BackColor));
    setPalette(palette);
    // btnRequestSupport keeps the text colour CaptionButton gave it.
    btnReadManual->SetFontColor(clWhite);
    btnWatchTutorial->SetFontColor(clWhite);
}

void TFormAbout::ConnectComponents()
{
    btnReadManual->OnClick = [] { OpenWebPage(SupportPageUrl); };
    btnRequestSupport->OnClick = [] { OpenWebPage(TechSupportContactUrl); };
    btnWatchTutorial->OnClick = [] { OpenWebPage(TutorialPlaylistUrl); };
    imgVelmora->OnClick = [] { OpenWebPage(HomePageUrl); };
}

void TFormAbout::SetFirmwareVersions(const std::string& kbdFirmware, const std::string& ledFirmware)
{
    // When either version is missing, neither is shown, even if the other is known.
    if (kbdFirmware.empty() || ledFirmware.empty())
        lblFirmware->setText("Keyboard Firmware : not found");
    else
        lblFirmware->setText(
            QString::fromStdString("KBD Firmware: " + kbdFirmware + "\nLED Firmware: " + ledFirmware));
}

void TFormAbout::keyPressEvent(QKeyEvent* event)
{
    // Escape closes; Enter and every other key do nothing.
    if (event->key() == Qt::Key_Escape)
        reject();
    else
        event->accept();
}

void TFormAbout::FormResize()
{
    // The base form lays out first; only the close button's left edge is then overridden and its
    // top kept.
    TBaseForm::FormResize();
    btnClose->move(CloseButtonLeft, btnClose->y());
}

void ShowAbout()
{
    TDialogOpenGuard dialogOpen;
    TFormAbout window;
    // FormAbout points at this stack object only until RunModal returns.
    FormAbout = &window;
    const TFileService* files = MainForm()->FileService();
    window.SetFirmwareVersions(files->KbdFirmware(), files->LedFirmware());
    platform::RunModal(window, platform::poMainFormCenter);
    FormAbout = nullptr;
}
