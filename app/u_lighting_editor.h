#pragma once

#include "u_const.h"

#include <QObject>
#include <QPoint>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QMenu;
class QAction;
class QTimer;
class QWidget;
class TColorPanel;
class TColorSwatch;
class TFormMain;
class TGIFViewer;
class THSSpeedButton;
class TKnob;
class TLabelBox;
class TLedRing;
struct TAppSettings;

// The lighting half of the main window: the effect of the current layer with its colours, speed
// and direction, per-key colours painted by click or by zone, the colour panels with their
// swatches, and the live preview on the keyboard picture (coloured caps, stepped frame lists, a
// breathing fade or an animation played over the picture). Every change goes into the key
// service's lighting model and marks the lighting modified.
class TLightingEditor final : public QObject
{
public:
    // The colour both panels show at start: red.
    static constexpr TColor StartColor = 0x0000FF;

    // Creates the editor's player and timers as children of the window; its panels are made
    // when the lighting is first shown (Create).
    explicit TLightingEditor(TFormMain& form);
    ~TLightingEditor() override;

    // Makes the panels, showing the colours set before, and calls OnCreated. Once only.
    void Create();
    bool Created() const { return pnlEffectColor != nullptr; }
    // The window wires the hover pictures of the panels' buttons.
    std::function<void()> OnCreated;

    void ApplyLightingEffect(TLedMode mode);
    void RefreshLightingView(bool blank, bool repaint);
    void ShowLightingPanel(int kind, TLedMode mode, bool visible);
    TLedMode GetSelectedEffect() const;
    void SetKeyColor(TLabelBox* cap, TColor color);
    void ApplyZoneColor(TZoneType zone);
    void SetDirection(int direction, TLedMode mode);
    void ResetDirectionButtons();
    void PlayEffectGif(int speed, int direction);
    void ResetBreathePreview();
    void ResetFramePreview();

    // Leaving the lighting mode: the previews stop, the player hides and so does every panel.
    void Leave();
    // Closing the window: every preview timer and the player stop.
    void StopPreviews();
    // What PausePreview stopped, for ResumePreview to start again.
    struct TPausedPreview
    {
        std::vector<QTimer*> Timers;
        bool Player = false;
    };
    // Stops every preview that runs: the step timers of the caps, whose frame and level stay for
    // the next step, and the player in view, which plays again from its first frame.
    TPausedPreview PausePreview();
    void ResumePreview(const TPausedPreview& paused);
    // The lighting branch of the reset button.
    void ResetLightingClick();
    // A mouse press on the keyboard picture, at a point of the window.
    void imgKeyboardLightingMouseDown(QPoint windowPoint);

    void SetEffectColor(TColor color);
    void SetBaseColor(TColor color);
    void ApplyEffectColor();
    // Start-up: the custom swatches take the loaded colours (the window's FLoading is set); kept
    // until the panels are made.
    void LoadCustomColors(const TAppSettings& settings);
    bool ColorEditHasFocus() const;

    // What the preview shows, for the window's owner and its tests.
    int BreatheLevel() const { return FBreatheLevel; }
    TColor BreatheColor() const { return FBreatheColor; }
    int FrameIndex() const { return FFrameIndex; }
    const std::string& CurrentGifName() const { return FCurrentGifName; }
    TGIFViewer* GifViewer() const { return gifViewer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreatePlayerAndTimers();
    void CreatePanels();
    void ShowKeptColors();
    void ShowCustomColors();
    // Puts the colours of custColor1 .. custColor12 into the application settings, in memory.
    void StoreCustomColors(const std::array<TColor, 12>& colors);
    // Selects the side menu's entry of an effect button; a button of no entry deselects them all.
    void SelectEffectEntry(const char* button);
    void ConnectTimers();
    // The timers that step the caps or start the player, stopped and paused together: the load timer
    // too, which firing under a question would start the player. The monochrome timer only redraws
    // the caps once.
    std::array<QTimer*, 3> PreviewTimers() const;
    void StopPreviewTimers();
    void ConnectControls();
    TLedMode CurrentMode() const;
    void MarkModified();
    bool Loading() const;
    void LayeringA();
    void LayeringB();
    void SetHandPointer(bool hand);
    void SetKnobPosition(int speed);
    TColor CapColor(TLedMode mode, int index) const;
    void StoreEffectColor(TColor color);
    void StoreBaseColor(TColor color);
    // Takes a colour typed into an edit of either panel, as leaving the edit does.
    void TakeTypedColor();

    void BreatheTimerTimer();
    void NewGifTimerTimer();
    void LoadGifTimerTimer();
    void MonochromeTimerTimer();
    void btnDirectionClick(THSSpeedButton* sender);
    void knobSpeedChange();
    void knobSpeedMouseUp();
    void custColorChange();
    void ShowPreviewMenu(TColorSwatch* preview, QPoint globalPos);
    void miAddCustColorClick();

    TFormMain& FForm;
    QWidget* imgBackground = nullptr;
    QWidget* imgKeyboardBack = nullptr;
    QWidget* imgKeyboardLighting = nullptr;
    TGIFViewer* gifViewer = nullptr;
    TColorPanel* pnlEffectColor = nullptr;
    TColorPanel* pnlBaseColor = nullptr;
    QLabel* pnlZone = nullptr;
    QLabel* pnlDirection = nullptr;
    QLabel* pnlSpeed = nullptr;
    TKnob* knobSpeed = nullptr;
    TLedRing* ledSpeed = nullptr;
    QLabel* lblSpeedText = nullptr;
    std::array<THSSpeedButton*, 8> FZoneButtons{};
    THSSpeedButton* btnDirUp = nullptr;
    THSSpeedButton* btnDirDown = nullptr;
    THSSpeedButton* btnDirLeft = nullptr;
    THSSpeedButton* btnDirRight = nullptr;
    THSSpeedButton* btnDirHorizontal = nullptr;
    THSSpeedButton* btnDirVertical = nullptr;
    QMenu* pmColorPreview = nullptr;
    QAction* miAddCustColor = nullptr;
    TColorSwatch* FPopupPreview = nullptr;
    QTimer* BreatheTimer = nullptr;
    QTimer* NewGifTimer = nullptr;
    QTimer* LoadGifTimer = nullptr;
    QTimer* MonochromeTimer = nullptr;

    bool FApplyingEffect = false;
    int FBreatheLevel = 0;
    int FBreatheFalling = 0;
    int FBreatheColorIndex = 1;
    TColor FBreatheColor = clNone;
    int FFrameIndex = 0;
    // What the colour panels show, also before they are made.
    TColor FEffectColor = StartColor;
    TColor FBaseColor = StartColor;
    // The custom swatches as stored in the application settings (as loaded, or as written last).
    std::array<TColor, 12> FCustomColors;
    bool FShowingCustomColors = false;
    std::string FCurrentGifName;
};

// Holds the lighting editor's live preview still while a question is open: every preview that
// runs (the stepping caps, the breathing fade, the animation played over the picture) stops for
// the guard's life and runs again after it. A null editor holds nothing.
class TPreviewPause final
{
public:
    explicit TPreviewPause(TLightingEditor* editor);
    ~TPreviewPause();
    TPreviewPause(const TPreviewPause&) = delete;
    TPreviewPause& operator=(const TPreviewPause&) = delete;

private:
    TLightingEditor* FEditor;
    TLightingEditor::TPausedPreview FPaused;
};
