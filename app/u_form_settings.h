#pragma once

#include "u_base_form.h"

#include <memory>

class QCheckBox;
class QLabel;
class TClickLabel;
class TECSwitch;
class THSSpeedButton;
class TECSlider;

namespace pictures {
class TImageList;
}

// The keyboard's global settings of "kbd_settings.txt": the profile it loads, the macro playback
// speed, the status report's playback speed and game mode.
class TFormSettings final : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFormSettings(QWidget* parent = nullptr);
    ~TFormSettings() override;

    QLabel* lblActions1 = nullptr;
    THSSpeedButton* btnSave = nullptr;
    QLabel* lblSliderText = nullptr;
    TECSlider* sliderActiveProfile = nullptr;
    QLabel* lblActiveProfile = nullptr;
    QLabel* lblSliderText1 = nullptr;
    TECSlider* sliderGlobalSpeed = nullptr;
    QCheckBox* chkDisableSpeed = nullptr;
    TClickLabel* lblDisableSpeed = nullptr;
    QLabel* lblMacroSpeed = nullptr;
    QLabel* lblSliderText2 = nullptr;
    TECSlider* sliderStatusReport = nullptr;
    QCheckBox* chkDisableStatus = nullptr;
    TClickLabel* lblDisableStatus = nullptr;
    QLabel* lblStatusReport = nullptr;
    QLabel* lblSliderText3 = nullptr;
    TECSwitch* swGameMode = nullptr;

    bool Changed() const { return FChanged; }
    // Fills the controls from "kbd_settings.txt"; False when it could not be read.
    bool LoadSettings();
    // Asks to save unsaved changes first; stays open on Cancel and after a failed save.
    void reject() override;

private:
    void CreateComponents();
    void FormCreate();
    void ConnectComponents();
    void MarkChanged();
    void RefreshSpeedDisplay(TECSlider* slider, QCheckBox* disable, QLabel* value);
    // A position let go between two whole numbers goes to the nearer one, halves to the even one.
    static void RoundOnRelease(TECSlider* slider);
    void sliderActiveProfileChange();
    void sliderActiveProfileMouseUp();
    void sliderGlobalSpeedChange();
    void sliderGlobalSpeedMouseUp();
    void sliderStatusReportChange();
    void sliderStatusReportMouseUp();
    void chkDisableSpeedClick();
    void lblDisableSpeedClick();
    void chkDisableStatusClick();
    void lblDisableStatusClick();
    void swGameModeChange();
    // True when the settings were written (or there was nothing to write).
    bool btnSaveClick();
    bool SaveSettings();

    bool FLoading = false;
    bool FChanged = false;
    // The settings were read as the window opened: only then may they be written back.
    bool FSettingsLoaded = false;
    std::unique_ptr<pictures::TImageList> imgListMiniIcons;
};

// The window while ShowSettings runs it; null otherwise.
extern TFormSettings* FormSettings;

// Runs a new keyboard settings window modally, DialogOpen set meanwhile.
void ShowSettings();
