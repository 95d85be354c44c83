/*
 * Shows and edits the keyboard's global settings through the main form's file service. The
 * constructor builds the controls, loads the settings into them and only then wires the handlers,
 * so loading refreshes the displays by calling the change routines itself. Slider releases, check
 * box and label clicks and the game mode switch report edits through MarkChanged, which ignores
 * them while loading and always when the settings could not be read. Saving writes all four values
 * back, closes the window with mrOK and may show a notice; closing with unsaved changes asks
 * first.
 */
#include "u_form_settings.h"

#include "HSSpeedButton.h"
#include "UserDialog.h"
#include "app_pictures.h"
#include "ec_slider.h"
#include "ec_switch.h"
#include "qt_color.h"
#include "u_file_service.h"
#include "u_flag_guard.h"
#include "u_form_main.h"
#include "u_form_parts.h"

#include <QCheckBox>
#include <QLabel>

#include <initializer_list>

TFormSettings* FormSettings = nullptr;

namespace {

constexpr int FormWidth = 1105;
constexpr int FormHeight = 162;
constexpr int FontPixelSize = 13;
constexpr int CaptionPixelSize = 16;
constexpr QRect ActionsRect(24, 10, 400, 24);
constexpr QRect SaveRect(1040, 100, 46, 46);
constexpr int ColumnLeft = 24;
constexpr int ColumnWidth = 250;
constexpr int CaptionTop = 48;
constexpr int SliderTop = 78;
constexpr int SliderWidth = 170;
constexpr int SliderHeight = 30;
constexpr int DisableTop = 116;

// Places a control in one of the 250-pixel columns; for example column 2 at left offset 180 starts
// at x = 24 + 2 * 250 + 180 = 704.
QRect Column(int index, int top, int left, int width, int height)
{
    return QRect(ColumnLeft + index * ColumnWidth + left, top, width, height);
}

// A row's hint shows over every control of the row, its caption and labels as much as its slider.
void SetRowHint(std::initializer_list<QWidget*> row, const QString& hint)
{
    for (QWidget* control : row)
        control->setToolTip(hint);
}

} // namespace

TFormSettings::TFormSettings(QWidget* parent) : TBaseForm(parent)
{
    CreateComponents();
    FormCreate();
    ConnectComponents();
}

TFormSettings::~TFormSettings() = default;

void TFormSettings::CreateComponents()
{
    setObjectName("FormSettings");
    setFont(TahomaFont(FontPixelSize, false));
    resize(FormWidth, FormHeight);
    const QFont captionFont = TahomaFont(CaptionPixelSize, true);
    const QFont textFont = TahomaFont(FontPixelSize, false);

    lblActions1 = PlainLabel(this, "lblActions1", "Global Keyboard Settings", ActionsRect, captionFont);

    // The image list must exist before ConnectComponents hands it by reference to HoverPictures.
    imgListMiniIcons = std::make_unique<pictures::TImageList>(pictures::ImageListMiniIcons());
    btnSave = PictureButton(this, "btnSave", SaveRect, DarkColor);
    btnSave->setToolTip("Save Global Keyboard Settings");

    // Every slider starts at 1 with its range beginning at 1; the position is rounded to a whole
    // number on release.
    const auto slider = [this](const char* name, int column, int maximum) {
        auto* control = new TECSlider(this);
        control->setObjectName(name);
        control->SetRange(1, maximum);
        control->SetPosition(1);
        control->setGeometry(Column(column, SliderTop, 0, SliderWidth, SliderHeight));
        control->SetAccentColor(ToQColor(HighlightColor));
        return control;
    };
    // The value label sits 10 pixels right of its slider and starts at "1", matching the slider's
    // starting position.
    const auto valueLabel = [this, &textFont](const char* name, int column) {
        return PlainLabel(this, name, "1", Column(column, SliderTop, SliderWidth + 10, 30, SliderHeight),
                          textFont);
    };

    lblSliderText =
        PlainLabel(this, "lblSliderText", "Active Profile", Column(0, CaptionTop, 0, 230, 20), textFont);
    sliderActiveProfile = slider("sliderActiveProfile", 0, 9);
    lblActiveProfile = valueLabel("lblActiveProfile", 0);
    SetRowHint({lblSliderText, sliderActiveProfile, lblActiveProfile},
               "Profile currently loaded to the keyboard");

    lblSliderText1 = PlainLabel(this, "lblSliderText1", "Global Macro Playback Speed",
                                Column(1, CaptionTop, 0, 230, 20), textFont);
    sliderGlobalSpeed = slider("sliderGlobalSpeed", 1, 9);
    chkDisableSpeed = DarkCheckBox(this, "chkDisableSpeed", Column(1, DisableTop, 0, 20, 18));
    lblDisableSpeed =
        ClickLabel(this, "lblDisableSpeed", "Disable", Column(1, DisableTop, 22, 80, 18), textFont);
    lblMacroSpeed = valueLabel("lblMacroSpeed", 1);
    SetRowHint({lblSliderText1, sliderGlobalSpeed, chkDisableSpeed, lblDisableSpeed, lblMacroSpeed},
               "Set the macro playback speed for all macros which have not been assigned a custom speed");

    lblSliderText2 = PlainLabel(this, "lblSliderText2", "Status Report Playback Speed",
                                Column(2, CaptionTop, 0, 230, 20), textFont);
    // The status report speed only goes to 4, against 9 for the macro speed and the profile.
    sliderStatusReport = slider("sliderStatusReport", 2, 4);
    chkDisableStatus = DarkCheckBox(this, "chkDisableStatus", Column(2, DisableTop, 0, 20, 18));
    lblDisableStatus =
        ClickLabel(this, "lblDisableStatus", "Disable", Column(2, DisableTop, 22, 80, 18), textFont);
    lblStatusReport = valueLabel("lblStatusReport", 2);
    SetRowHint({lblSliderText2, sliderStatusReport, chkDisableStatus, lblDisableStatus, lblStatusReport},
               "Slow down the playback speed of the Status Report if the output is garbled by your PC");

    lblSliderText3 =
        PlainLabel(this, "lblSliderText3", "Game Mode", Column(3, CaptionTop, 0, 230, 20), textFont);
    swGameMode = new TECSwitch(this);
    swGameMode->setObjectName("swGameMode");
    swGameMode->SetCaptions("On", "Off");
    // Set before ConnectComponents runs, so this change does not reach swGameModeChange.
    swGameMode->setChecked(true);
    swGameMode->setGeometry(Column(3, SliderTop, 0, 90, SliderHeight));
    SetRowHint({lblSliderText3, swGameMode}, "Activate Game Mode to disable the Windows key");
}

void TFormSettings::FormCreate()
{
    lblTitle->hide();
    // A failed load leaves the controls at their created defaults and FSettingsLoaded false, which
    // keeps MarkChanged from ever setting FChanged.
    FSettingsLoaded = LoadSettings();
    // Defaults shown for unreadable settings must never be written over the keyboard's own.
    btnSave->setEnabled(FSettingsLoaded);
    // Reset last so nothing raised while loading counts as an edit.
    FChanged = false;
}

void TFormSettings::ConnectComponents()
{
    sliderActiveProfile->OnChange = [this] { sliderActiveProfileChange(); };
    sliderGlobalSpeed->OnChange = [this] { sliderGlobalSpeedChange(); };
    sliderStatusReport->OnChange = [this] { sliderStatusReportChange(); };
    sliderActiveProfile->OnMouseUp = [this] { sliderActiveProfileMouseUp(); };
    sliderGlobalSpeed->OnMouseUp = [this] { sliderGlobalSpeedMouseUp(); };
    sliderStatusReport->OnMouseUp = [this] { sliderStatusReportMouseUp(); };
    connect(chkDisableSpeed, &QCheckBox::clicked, this, &TFormSettings::chkDisableSpeedClick);
    connect(chkDisableStatus, &QCheckBox::clicked, this, &TFormSettings::chkDisableStatusClick);
    lblDisableSpeed->OnClick = [this] { lblDisableSpeedClick(); };
    lblDisableStatus->OnClick = [this] { lblDisableStatusClick(); };
    connect(swGameMode, &QAbstractButton::toggled, this, &TFormSettings::swGameModeChange);
    btnSave->OnClick = [this] { btnSaveClick(); };
    // The save button shows mini icon 0 normally and 1 under the mouse.
    HoverPictures(btnSave, *imgListMiniIcons, 0, 1);
}

bool TFormSettings::LoadSettings()
{
    // Handlers reached from the programmatic changes below check FLoading, which this guard covers
    // for the whole load, so none of them marks the window changed.
    TFlagGuard loading(FLoading);
    TFileService* files = MainForm()->FileService();
    std::string error;
    // Failure is reported only through the error string; the controls are then left as they were.
    files->LoadKbdSettings(error);
    if (!error.empty())
        return false;
    const TStateSettings& settings = files->StateSettings();
    sliderActiveProfile->SetPosition(settings.ActiveProfile);
    // Called directly because the slider's OnChange is not wired yet when the constructor loads.
    sliderActiveProfileChange();
    const auto loadSpeed = [this](int speed, TECSlider* slider, QCheckBox* disable, QLabel* value) {
        // A stored speed of 0 means disabled: the slider shows 1, the box is ticked and
        // RefreshSpeedDisplay blanks the value and dims the accent. A stored 5 puts the slider at
        // 5 with the box clear and shows 5.
        slider->SetPosition(speed != 0 ? speed : 1);
        disable->setChecked(speed == 0);
        RefreshSpeedDisplay(slider, disable, value);
    };
    loadSpeed(settings.MacroSpeed, sliderGlobalSpeed, chkDisableSpeed, lblMacroSpeed);
    loadSpeed(settings.StatusPlaySpeed, sliderStatusReport, chkDisableStatus, lblStatusReport);
    // May emit toggled; swGameModeChange then reaches MarkChanged, which does nothing because
    // FLoading is set.
    swGameMode->setChecked(settings.GameMode);
    return true;
}

void TFormSettings::MarkChanged()
{
    if (!FLoading && FSettingsLoaded)
        FChanged = true;
}

void TFormSettings::RefreshSpeedDisplay(TECSlider* slider, QCheckBox* disable, QLabel* value)
{
    const int position = TECSlider::RoundPosition(slider->Position());
    // Either a position of 0 or a ticked Disable box counts as off, so a speed can be off while
    // the slider still rests on a number.
    const bool off = position == 0 || disable->isChecked();
    value->setText(off ? QString() : QString::number(position));
    slider->SetAccentColor(ToQColor(off ? DimColor : HighlightColor));
}

void TFormSettings::RoundOnRelease(TECSlider* slider)
{
    slider->SetPosition(TECSlider::RoundPosition(slider->Position()));
}

void TFormSettings::sliderActiveProfileChange()
{
    // The label always shows the rounded whole number, even while the slider sits between two.
    lblActiveProfile->setText(QString::number(TECSlider::RoundPosition(sliderActiveProfile->Position())));
}

void TFormSettings::sliderGlobalSpeedChange()
{
    RefreshSpeedDisplay(sliderGlobalSpeed, chkDisableSpeed, lblMacroSpeed);
}

void TFormSettings::sliderStatusReportChange()
{
    RefreshSpeedDisplay(sliderStatusReport, chkDisableStatus, lblStatusReport);
}

void TFormSettings::sliderActiveProfileMouseUp()
{
    if (FLoading)
        return;
    // Rounding comes before MarkChanged, so only whole profile numbers reach SaveSettings.
    RoundOnRelease(sliderActiveProfile);
    MarkChanged();
    setFocus();
    sliderActiveProfile->update();
}

void TFormSettings::sliderGlobalSpeedMouseUp()
{
    if (FLoading)
        return;
    RoundOnRelease(sliderGlobalSpeed);
    MarkChanged();
    // Moving the speed slider turns Disable off; setChecked does not emit clicked, so the click
    // handler is called by hand to mark the change and refresh the display.
    if (chkDisableSpeed->isChecked()) {
        chkDisableSpeed->setChecked(false);
        chkDisableSpeedClick();
    }
}

void TFormSettings::sliderStatusReportMouseUp()
{
    if (FLoading)
        return;
    RoundOnRelease(sliderStatusReport);
    MarkChanged();
    if (chkDisableStatus->isChecked()) {
        chkDisableStatus->setChecked(false);
        chkDisableStatusClick();
    }
}

void TFormSettings::chkDisableSpeedClick()
{
    MarkChanged();
    sliderGlobalSpeedChange();
}

void TFormSettings::lblDisableSpeedClick()
{
    // toggle does not emit clicked, so the box's click handler is called explicitly; clicking the
    // text thus acts like clicking the box.
    chkDisableSpeed->toggle();
    chkDisableSpeedClick();
}

void TFormSettings::chkDisableStatusClick()
{
    MarkChanged();
    sliderStatusReportChange();
}

void TFormSettings::lblDisableStatusClick()
{
    chkDisableStatus->toggle();
    chkDisableStatusClick();
}

void TFormSettings::swGameModeChange()
{
    MarkChanged();
}

bool TFormSettings::btnSaveClick()
{
    // With nothing changed there is nothing to write and the window stays open; either way the
    // button drops the hover picture it kept while held down.
    const bool saved = !FChanged || SaveSettings();
    ShowPicture(btnSave, *imgListMiniIcons, 0);
    return saved;
}

bool TFormSettings::SaveSettings()
{
    TFileService* files = MainForm()->FileService();
    // A ticked Disable box is saved as speed 0, the value LoadSettings reads as disabled;
    // otherwise the rounded slider position is saved.
    files->SetMacroSpeed(
        chkDisableSpeed->isChecked() ? 0 : TECSlider::RoundPosition(sliderGlobalSpeed->Position()));
    files->SetStatusPlaySpeed(
        chkDisableStatus->isChecked() ? 0 : TECSlider::RoundPosition(sliderStatusReport->Position()));
    files->SetGameMode(swGameMode->isChecked());
    files->SetActiveProfile(TECSlider::RoundPosition(sliderActiveProfile->Position()));
    std::string error;
    files->SaveKbdSettings(error);
    // On failure FChanged stays true and the window stays open, so closing asks again.
    if (!error.empty())
        return false;
    FChanged = false;
    // Once SaveMsg is true this notice no longer appears; the flag is saved with the app settings,
    // and an error from that save is ignored.
    if (!files->AppSettings().SaveMsg) {
        const int answer =
            ShowUserDialog("Settings Saved", "Changes will be implemented when v-Drive is closed.",
                           mtInformation, mbOK, 210, {}, "Hide this notification?");
        if (answer > 99) {
            files->SetSaveMsg(true);
            std::string ignored;
            files->SaveAppSettings(ignored);
        }
    }
    // Reached only after a successful save, so a failed save never closes the window.
    TBaseForm::done(mrOK);
    return true;
}

void TFormSettings::reject()
{
    // Unchanged settings, including settings that could not be loaded, close at once without
    // asking.
    if (!FChanged) {
        TBaseForm::reject();
        return;
    }
    const int answer = ShowUserDialog("Save Settings?", "Do you want to save changes?", mtConfirmation,
                                      mbYes | mbNo | mbCancel);
    // On Yes a successful save closes the window through done(mrOK) instead of reject.
    if (answer == mrYes)
        SaveSettings();
    else if (answer == mrNo)
        TBaseForm::reject();
}

void ShowSettings()
{
    TDialogOpenGuard dialogOpen;
    TFormSettings window;
    // The global points at a stack object, so it is cleared as soon as RunModal returns and before
    // the window is destroyed.
    FormSettings = &window;
    platform::RunModal(window, platform::poMainFormCenter);
    FormSettings = nullptr;
}
