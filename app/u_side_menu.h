#pragma once

#include "u_const.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QWidget;
class THSSpeedButton;

namespace pictures {
class TImageList;
}

// One row of the side menu: its hidden button, its row picture and its caption.
class TMenuAction
{
public:
    TMenuAction(THSSpeedButton* button, QLabel* label, QLabel* image, int isLighting, bool hasMenu,
                bool staysDown, bool needsKey)
        : FButton(button), FImage(image), FLabel(label), FIsLighting(isLighting), FHasMenu(hasMenu),
          FStaysDown(staysDown), FNeedsKey(needsKey)
    {}
    THSSpeedButton* FButton;
    QLabel* FImage;
    QLabel* FLabel;
    int FIsLighting;
    bool FHasMenu;
    bool FStaysDown;
    bool FNeedsKey;
};

// Remap-list codes that are commands of the side menu rather than keys.
constexpr int MenuDvorak = 10072;
constexpr int MenuColemak = 10073;
constexpr int MenuKeypadRight = 10074;
constexpr int MenuKeypadLeft = 10075;
constexpr int MenuHotkeyPreset = 11087;
constexpr int MenuWorkman = 11089;
constexpr int MenuMacModifiers = 11092;

// The side menu left of the keyboard picture: the fourteen action rows of the layout editor, the
// thirteen effect rows of the lighting editor, the remap list a layout row opens, the captions'
// colours for the key selection and the mouse. What a row does elsewhere goes out as a signal;
// what it needs to know of the window it asks through the query functions its owner sets.
class TSideMenu final : public QObject
{
    Q_OBJECT

public:
    // Builds the rows into the two panels of profilePanel; the remap list is a child of window.
    TSideMenu(QWidget* window, QWidget* profilePanel, QWidget* layoutPanel, QWidget* lightingPanel);
    ~TSideMenu() override;

    // Queries answered by the owner.
    std::function<bool()> IsKeySelected;
    std::function<bool()> IsMacroEditorOpen;
    std::function<int()> EditorMode; // 0 layout editor, 1 lighting editor
    std::function<bool(int, int, int)> KbdFirmwareAtLeast;

    TMenuAction* FindMenuActionByButton(const QString& name) const;
    TMenuAction* FindMenuActionByLabel(const QString& name) const;
    TMenuAction* FindMenuActionByImage(const QString& name) const;
    const std::vector<std::unique_ptr<TMenuAction>>& MenuActions() const { return FMenuActions; }
    // A hidden button of either panel by its name, also those of no entry (btnRemap, btnRipple).
    THSSpeedButton* FindButton(const QString& name) const;

    // Makes the entry of the first given control the selected one; none deselects every entry.
    void SelectMenuAction(QWidget* button, QWidget* label, QWidget* image);
    TMenuAction* SelectedAction() const { return FSelectedAction; }
    void ClearMenuActions();
    void StackMenuImages();
    void UpdateMenuAvailability();
    void ResetMenuHover();

    void ShowRemapMenu(TMenuAction* action);
    void HideRemapMenu();
    TMenuAction* OpenMenuAction() const { return FOpenMenuAction; }

    QLabel* MacroInfo() const { return lblMacroInfo; }
    // Picture 0 is the selected-row picture.
    const pictures::TImageList* ProfileMenuPictures() const { return imgListProfileMenu.get(); }

signals:
    // A remap-list item or a single-key row chose a key for the selected key.
    void KeyCodeChosen(TKeyCode code, bool bothLayers);
    // The selection changed in the layout editor: on exactly when the Macro entry is selected.
    void SetMacroModeRequested(bool on);
    void HideMacroMenuRequested();
    // A click on the Macro row's caption, its picture or the macro counter.
    void MacroRowClicked();
    void TapHoldRowClicked();
    // An effect row was chosen in the lighting editor; LightingModified follows it.
    void EffectChosen();
    void LightingModified();
    void KeypadRightChosen();
    void KeypadLeftChosen();
    void HotkeyPresetChosen();
    void MacModifiersChosen();
    // A layer button of the alternate-layout question: MenuDvorak, MenuColemak or MenuWorkman,
    // with (0, true) for both layers, (0, false) for the top layer, (1, false) for the Fn layer.
    // The receiver closes the question when it applies the layout.
    void AlternateLayoutChosen(int layout, int layerIndex, bool bothLayers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateRows(QWidget* layoutPanel, QWidget* lightingPanel);
    // The remap rows' pop-up list, made when a row first opens it.
    void CreateRemapList(QWidget* window);
    void BuildMenuActions();
    bool IsUsable(const TMenuAction& action) const;
    bool IsMacroEntry(const TMenuAction& action) const;
    bool KeepsHighlight(const TMenuAction& action) const;
    void RowClicked(QWidget* sender);
    void RowHover(QWidget* sender, bool entered);
    void PopupClick(TMenuAction* action);
    void SingleKeyClick(const TMenuAction* action);
    void EffectClick(QWidget* button, QWidget* label, QWidget* image);
    void MenuButtonClick(THSSpeedButton* sender);
    void AddRemapItems(const TMenuAction& action);
    bool MultimodifiersAllowed();
    void lbMenuMouseMove(int y);
    void lbMenuClick();
    void AskAlternateLayer(int layout);

    QWidget* FWindow;
    QWidget* FProfilePanel;
    QWidget* FLayoutPanel;
    QWidget* FLightingPanel;
    QLabel* lblMacroInfo = nullptr;
    QWidget* pnlMenu = nullptr;
    QListWidget* lbMenu = nullptr;
    std::unique_ptr<pictures::TImageList> imgListProfileMenu;
    std::vector<std::unique_ptr<TMenuAction>> FMenuActions;
    TMenuAction* FSelectedAction = nullptr;
    TMenuAction* FOpenMenuAction = nullptr;
    // The alternate-layout question is shown over the list, which the pointer leaves only for it.
    bool FAskingLayer = false;
};
