#pragma once

#include "u_const.h"
#include "u_layout_presets.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include <functional>

class QKeyEvent;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTimer;
class TBaseKeyService;
class TECSwitch;
class TFileService;
class THSSpeedButton;
class TKBKey;
class TKBLayer;
class TLabelBox;
class TMacroEditor;
class TLightingEditor;
class TSideMenu;

namespace pictures {
class TImageList;
}

class TFormMain;
extern TFormMain* FormMain;

// The top left of a window of the size on a screen's available area: centred on each axis where the
// window fits, at the area's start on an axis where it does not, so the title strip stays reachable.
QPoint WindowPlace(const QRect& area, const QSize& size);

// One control with a normal and a hover picture.
class THoveredObj
{
public:
    THoveredObj(QWidget* control, const pictures::TImageList* imageList, int normalIndex, int hoverIndex)
        : FControl(control), FImageList(imageList), FNormalIndex(normalIndex), FHoverIndex(hoverIndex)
    {}
    QWidget* FControl;
    const pictures::TImageList* FImageList;
    int FNormalIndex;
    int FHoverIndex;
};

// The main window: the frame with its own title bar, the toolbar, the profile files and the layout
// editor on the picture of the keyboard.
class TFormMain final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormMain(QWidget* parent = nullptr);
    ~TFormMain() override;

    // Start-up and life cycle
    void LoadAll();
    bool LoadFailed() const { return FLoadFailed; }
    bool Closing() const { return FClosing; }

    // Frame
    void btnCloseClick();
    void btnMinimizeClick();
    void btnMaximizeClick();
    void UpdateMaximizeButton();
    void InvalidateKeyboard(bool whole);
    void SetControlImage(QWidget* control, const pictures::TImageList* imageList, int index);
    void UpdateButtonImage(QWidget* control, bool hover, bool ignoreDown);
    void MoveMouseTo(int x, int y);
    void SwitchEditor(int mode);
    int EditorMode() const { return FEditorMode; }
    bool Loading() const { return FLoading; }
    // Keeps a component at its distance from the window's right edge, as the keyboard picture.
    void AnchorRight(QWidget* widget);
    TLightingEditor* LightingEditor() const { return FLightingEditor; }
    void TroubleshootingTipsClick();

    // Connection
    bool IsVDriveConnected();
    bool CheckVDrive();
    bool ShowConnectionDialog(bool atStart);
    void Rescan(bool atStart);
    void EnterDemoMode();
    void ScanForVDriveClick();
    void CheckVDriveTmrTimer();

    // Profiles
    void SetModified(int layout, int led);
    int LayoutModified() const { return FLayoutModified; }
    int LedModified() const { return FLedModified; }
    bool LoadStateSettings();
    bool LoadLayoutFile(const std::string& path, const TStringList* lines);
    bool LoadLedFile(const std::string& path, const TStringList* lines);
    bool AskSaveChanges(bool checkDrive);
    bool SaveProfile(bool showNotice);
    void SaveProfileAs(const std::string& number);
    void btnSaveClick();
    void btnSaveAsClick();
    void btnImportClick();
    // The import of one picked file: what btnImportClick does once the file is chosen.
    void ImportFile(const std::string& path);
    void imgProfileClick();
    void lbProfileClick();
    void HideProfileList();
    const std::string& LayoutPath() const { return FLayoutPath; }
    const std::string& LedPath() const { return FLedPath; }
    int Profile() const { return FProfile; }

    // Layout editor
    void SelectKey(TLabelBox* cap);
    bool IsKeySelected() const;
    void DrawKeyCap(TKBKey* key, TLabelBox* cap, bool deselected, bool noRepaint);
    void RefreshLayoutView();
    // Draws every cap of the current layer as its key stands, the selection kept.
    void DrawLayerCaps();
    void RefreshLayerView(TKBLayer* layer);
    void SetLayer(int layerIndex);
    void ShowLayer(int layerIndex);
    void swLayerSwitchClick();
    TKBKey* FindKeyInOtherLayer(int index);
    TLabelBox* FindCapByIndex(int index) const;
    TLabelBox* FindCapAt(int x, int y) const;
    void BringCapsToFront();
    void SendCapsToBack();
    void ShowCaps(bool visible);
    void AssignKeyCode(TKeyCode code, const std::string& modifiers, bool intoMacro, bool bothLayers);
    bool DoneKeyEdit();
    void btnCancelClick();
    void btnResetKeyClick();
    void btnResetAllClick();
    void ClickOutsideKeys();
    void AssignTapAndHold();
    TLabelBox* SelectedCap() const { return FSelectedCap; }
    TKBKey* SelectedKey() const { return FSelectedKey; }
    bool KeyEditPending() const { return FKeyEditPending; }

    // Seams of the macro editor and the macro limits
    bool ConfirmMacroChanges();
    bool ApplyMacro();
    bool DoneMacro();
    void CancelMacro();
    // Takes the macro snapshot that Cancel restores, of the selected key, and remembers the key.
    // The macro editor runs it when it opens for a key.
    void TakeMacroSnapshot();
    bool MacroModified() const { return FMacroModified; }
    void SetMacroModified(bool modified) { FMacroModified = modified; }
    bool CheckMacroCapacity();
    void UpdateMacroStats();

    // Macro editor
    bool IsMacroEditorOpen() const;
    void OpenMacroEditor();
    void CloseMacroEditor();
    void SetMacroMode(bool on);
    void HideMacroMenu();
    // Forgets the held modifiers and the last and held keys of the key capture.
    void ClearHeldModifiers();

    // Layout presets
    void InsertKeypadRight();
    void InsertKeypadLeft();
    void InsertHotkeyPreset();
    void InsertMacModifiers();
    void ApplyDvorak(int layerIndex, bool bothLayers);
    void ApplyColemak(int layerIndex, bool bothLayers);
    void ApplyWorkman(int layerIndex, bool bothLayers);

    TSideMenu* SideMenu() const { return FSideMenu; }
    TBaseKeyService* KeyService() const { return FKeyService.get(); }
    TFileService* FileService() const { return FFileService.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The title bar's connection labels: "Demo Mode" in demo mode, whatever connected says.
    void ShowConnectionState(bool connected);
    // Where "version.txt" is there but cannot be read only because the system does not say which
    // mount a file is on, tells the user so and gives true: the drive is connected then, and the
    // dialogs for a missing drive or missing files would mislead.
    bool ShowMountUnknown();
    // The given lines, or else the file's, read into `loaded` with any error text in `error`.
    const TStringList& LinesOrFile(const std::string& path, const TStringList* lines, TStringList& loaded,
                                   std::string& error);

    struct TAnchoredComponent
    {
        QWidget* Widget;
        int Left, Top, Width, Height;
        int Anchor;
    };

    void FormCreate();
    void CreateComponents();
    void AdjustForMac();
    void BuildHoverList();
    void ConnectControls();
    void ApplyAnchors();
    void PlaceKeyPictures();
    void FormActivate();
    void FirstActivate();
    void ApplyAppSettings();
    void HookKeyCaps(QWidget* container);
    void KeyCapClick(TLabelBox* cap);
    void ComponentClicked(QWidget* widget);
    bool IsDragArea(const QWidget* widget) const;
    bool IsClickTarget(const QWidget* widget) const;
    void TopMenuClick(QWidget* sender);
    void TopMouseDown(QPoint point);
    void TopMouseMove(QPoint point);
    void HoveredMouseEnter(QWidget* sender);
    void HoveredMouseLeave(QWidget* sender);
    void SetPanelColor(QWidget* panel, TColor color);
    void imgBackgroundClick();
    void imgKeyboardLayoutClick();
    void imgProfileMouseEnter();
    void imgProfileMouseLeave();
    void lbProfileMouseMove(QListWidgetItem* item);
    void lbProfileMouseLeave();
    // The profile list under the profile picture or Save As, made when it is first shown.
    void CreateProfileList();
    void btnDoneClick();
    void btnSettingsClick();
    void btnHelpClick();
    void btnExportClick();
    void btnDiagnosticClick();
    void btnFirmwareClick();
    void ShowProfileListBelow(QWidget* anchor, bool takeWidth);
    const pictures::TImageList* ProfileHoverPictures();
    bool SaveChecksPass();
    // Asks before a save would store another profile's layout or lighting over a file that could
    // not be read.
    bool ConfirmSaveIntoUnreadProfile();
    void RebuildProfilePaths(int profile);
    // The receiver is the object the key event is addressed to.
    bool KeyCaptureBlocked(const QObject* receiver) const;
    bool KeyCaptureActive(const QObject* receiver) const;
    bool HandleKeyEvent(const QObject* receiver, QKeyEvent* event);
    bool FormKeyDown(TKeyCode code, const QObject* receiver);
    bool FormKeyUp(TKeyCode code, const QObject* receiver);
    void DispatchCapturedKey(TKeyCode code, const std::string& modifiers);
    std::string HeldModifiersText() const;
    void ConnectSideMenu();
    void ConnectMacroEditor();
    // The macro editor's panel, made when the editor is first opened, wired to the window.
    void CreateMacroEditor();
    void MacroRowClick();
    void ForEachCurrentCap(const std::function<void(TLabelBox*)>& action) const;
    QWidget* Component(const char* name) const;
    void InsertKeypad(TRemapPreset side);
    void ApplyAlternateLayout(TRemapPreset layout, int layerIndex, bool bothLayers);
    // Shows the layer and sets the layer switch to it without running the switch's handler.
    void ShowSwitchedLayer(int layerIndex);
    // Settles the selected key's pending edit and deselects it; false, with the key as it was,
    // when the edit cannot be finished.
    bool ReleaseSelectedKey();

    // Components
    QLabel* imgBackground = nullptr;
    QWidget* pnlTop = nullptr;
    QLabel* lblVDriveOk = nullptr;
    QLabel* lblVDriveError = nullptr;
    QLabel* lblDemoMode = nullptr;
    QLabel* lblDebugMode = nullptr;
    THSSpeedButton* btnMinimize = nullptr;
    THSSpeedButton* btnMaximize = nullptr;
    THSSpeedButton* btnClose = nullptr;
    THSSpeedButton* btnSave = nullptr;
    THSSpeedButton* btnSaveAs = nullptr;
    QLabel* imgProfile = nullptr;
    THSSpeedButton* btnSettings = nullptr;
    THSSpeedButton* btnImport = nullptr;
    THSSpeedButton* btnExport = nullptr;
    THSSpeedButton* btnFirmware = nullptr;
    THSSpeedButton* btnDiagnostic = nullptr;
    THSSpeedButton* btnHelp = nullptr;
    QWidget* pnlProfile = nullptr;
    QLabel* pnlLayoutBtn = nullptr;
    QLabel* pnlLightingBtn = nullptr;
    QWidget* pnlLayout = nullptr;
    QWidget* pnlLighting = nullptr;
    QLabel* imgKeyboardLayout = nullptr;
    QLabel* imgKeyboardLighting = nullptr;
    QLabel* imgKeyboardBack = nullptr;
    QLabel* lblBottomInfo = nullptr;
    QLabel* imgPlixmode1 = nullptr;
    QLabel* imgPlixmode2 = nullptr;
    TECSwitch* swLayerSwitch = nullptr;
    THSSpeedButton* btnCancel = nullptr;
    THSSpeedButton* btnDone = nullptr;
    THSSpeedButton* btnResetKey = nullptr;
    THSSpeedButton* btnResetAll = nullptr;
    QWidget* pnlSelectProfile = nullptr;
    QListWidget* lbProfile = nullptr;
    QTimer* CheckVDriveTmr = nullptr;
    TSideMenu* FSideMenu = nullptr;

    std::unique_ptr<pictures::TImageList> imgListMenu;
    std::unique_ptr<pictures::TImageList> imgListSettings;
    std::unique_ptr<pictures::TImageList> imgListSave;
    std::unique_ptr<pictures::TImageList> imgListMiniIcons;
    std::unique_ptr<pictures::TImageList> imgListProfileDefault;
    std::unique_ptr<pictures::TImageList> imgListProfileHover;
    std::unique_ptr<pictures::TImageList> imgListMacroActions;
    std::unique_ptr<pictures::TImageList> imgListMacro;
    std::unique_ptr<pictures::TImageList> imgListTriggers;
    std::unique_ptr<TMacroEditor> FMacroEditor;
    std::unique_ptr<pictures::TImageList> imgListZone;
    std::unique_ptr<pictures::TImageList> imgListDirection;
    std::vector<TAnchoredComponent> FAnchored;

    // State
    TLabelBox* FSelectedCap = nullptr;
    bool FKeyEditPending = false;
    int FLayoutModified = 0;
    int FLedModified = 0;
    std::vector<TLabelBox*> FKeyCaps;
    bool FLayerSwitching = false;
    bool FLoading = false;
    QString FKeyFontName;
    int FKeyFontSize = 10;
    bool FActivated = false;
    int FMacroCount = 0;
    int FTapHoldCount = 0;
    int FMaxMacros = 100;
    int FMaxMacroChars = 7200;
    int FMacroChars = 0;
    std::vector<std::unique_ptr<THoveredObj>> FHoveredObjs;
    int FEditorMode = 0;
    bool FAppSettingsLoaded = false;
    bool FLoadFailed = false;
    bool FClosing = false;
    bool FSwitchingEditor = false;
    TProfileMode FProfileMode = pmNone;
    TCusWinState FWindowState = cwNormal;
    std::string FLayoutPath;
    std::string FLedPath;
    int FProfile = 0;
    // The profile whose layout or lighting file could not be read, 0 for none: the model still holds
    // what was there before for that half.
    int FUnreadLayoutProfile = 0;
    int FUnreadLedProfile = 0;
    TKBKey* FSelectedKey = nullptr;
    std::unique_ptr<TBaseKeyService> FKeyService;
    std::unique_ptr<TFileService> FFileService;
    // Owned by the window as its child object.
    TLightingEditor* FLightingEditor = nullptr;
    TKeyCode FLastKey = 0;
    TKeyCode FHeldKey = 0;
    TColor FHighlightFontColor = HighlightColor;
    bool FMacroModified = false;
    // The key the macro snapshot was taken of during the current selection, or nullptr.
    const TKBKey* FMacroSnapshotKey = nullptr;
    QPoint DragOrigin;
};
