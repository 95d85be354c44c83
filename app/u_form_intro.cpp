/*
 * The intro window holds a wrapped welcome text, four caption buttons in a row and a tick box with
 * a clickable label. The buttons open web pages, run the update check or close the window. Every
 * ending goes through done, which calls FormClose once; a ticked box then records the intro as
 * hidden in the application settings and saves them.
 */
#include "u_form_intro.h"

#include "HSSpeedButton.h"
#include "UserDialog.h"
#include "u_file_service.h"
#include "u_form_firmware.h"
#include "u_form_main.h"
#include "u_form_parts.h"
#include "u_web_addresses.h"

#include <QCheckBox>

TFormIntro* FormIntro = nullptr;

namespace {

constexpr int FormWidth = 871;
constexpr int FormHeight = 172;
constexpr int FontPixelSize = 19;
constexpr int ButtonPixelSize = 16;
constexpr int CheckBoxPixelSize = 13;
constexpr QRect TitleRect(0, 8, 816, 19);
constexpr QRect MessageRect(18, 36, 832, 76);
constexpr int ButtonTop = 128;
constexpr QSize ButtonSize(165, 32);

const QString Welcome = QStringLiteral(
    "Welcome to the Plixmode App for the Quorvalen Nyxa RGB. The Plixmode App lets you customize Layout and "
    "Lighting Effects for each of the 9 Profiles and adjust the Global Keyboard Settings.");

} // namespace

TFormIntro::TFormIntro(QWidget* parent) : TBaseForm(parent)
{
    CreateComponents();
    ConnectComponents();
}

void TFormIntro::CreateComponents()
{
    setObjectName("FormIntro");
    setWindowTitle("FormIntro");
    setFont(TahomaFont(FontPixelSize, false));
    resize(FormWidth, FormHeight);
    lblTitle->setFont(TahomaFont(FontPixelSize, true));
    lblTitle->setGeometry(TitleRect);
    lblTitle->setText("Introduction");

    Label1 = PlainLabel(this, "Label1", Welcome, MessageRect, TahomaFont(FontPixelSize, false));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Buttons are 165 wide and their lefts step by 170, leaving a 5-pixel gap: the first spans x
    // 184 to 349 and the next starts at 354.
    const auto buttonRect = [](int left) { return QRect(QPoint(left, ButtonTop), ButtonSize); };
    btnFirmware = CaptionButton(this, "btnFirmware", "Check for Updates", buttonRect(184), ButtonPixelSize);
    btnWatchTutorial =
        CaptionButton(this, "btnWatchTutorial", "Watch Tutorial", buttonRect(354), ButtonPixelSize);
    btnReadManual = CaptionButton(this, "btnReadManual", "Read Manual", buttonRect(524), ButtonPixelSize);
    btnContinue = CaptionButton(this, "btnContinue", "Continue", buttonRect(694), ButtonPixelSize);

    chkCheckBox = DarkCheckBox(this, "chkCheckBox", QRect(21, 132, 20, 19));
    // Reached by clicking only, not by tabbing through the buttons.
    chkCheckBox->setFocusPolicy(Qt::ClickFocus);
    // Right-aligned so its text ends just after the box; ConnectComponents makes a click on it
    // toggle the box.
    lblCheckBox = ClickLabel(this, "lblCheckBox", "Hide this notification?", QRect(37, 134, 128, 16),
                             TahomaFont(CheckBoxPixelSize, false));
    lblCheckBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TFormIntro::ConnectComponents()
{
    btnContinue->OnClick = [this] { done(mrOK); };
    btnReadManual->OnClick = [] { OpenWebPage(SupportPageUrl); };
    btnWatchTutorial->OnClick = [] { OpenWebPage(TutorialPlaylistUrl); };
    // Opens the update check as a second modal window over this one; the intro stays open behind
    // it.
    btnFirmware->OnClick = [] { ShowFirmware(); };
    lblCheckBox->OnClick = [this] { chkCheckBox->toggle(); };
    // The closing action handed over here ends with mrOK, the same as Continue.
    AcceptAndCancelKeys(this, {chkCheckBox}, [this] { done(mrOK); });
}

// Every ending of the dialog passes through here, so FormClose sees a close by button, by key or
// by the base form alike.
void TFormIntro::done(int result)
{
    FormClose();
    TBaseForm::done(result);
}

void TFormIntro::FormClose()
{
    // A second done call must not set and save the settings again.
    if (FClosed)
        return;
    FClosed = true;
    if (chkCheckBox->isChecked()) {
        TFileService* files = MainForm()->FileService();
        files->SetAppIntroMsg(true);
        // The save's error text is not shown to the user.
        std::string ignored;
        files->SaveAppSettings(ignored);
    }
}

void ShowIntro()
{
    TDialogOpenGuard dialogOpen;
    TFormIntro window;
    FormIntro = &window;
    platform::RunModal(window, platform::poMainFormCenter);
    FormIntro = nullptr;
}
