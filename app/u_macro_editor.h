#pragma once

#include "U_Keys.h"
#include "u_const.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QTextEdit;
class QWidget;
class TECSlider;
class TFormMain;
class THSSpeedButton;
class TKBKey;
class TKey;

// The macro editor: the panel under the keyboard picture in which the macros of the selected key
// are recorded, keystroke by keystroke, from key presses and from its lists, with their
// co-trigger, playback speed and repeat mode. It edits the selected key's macros in place; the
// main window applies or cancels the edits.
class TMacroEditor final : public QObject
{
    Q_OBJECT

public:
    // The panel and its pop-up list are created on the window by Create(), when the editor is
    // first opened: a window whose user never records a macro does not pay for them.
    TMacroEditor(TFormMain& form, QWidget& window);
    ~TMacroEditor() override;
    TMacroEditor(const TMacroEditor&) = delete;
    TMacroEditor& operator=(const TMacroEditor&) = delete;

    QWidget* pnlMacro = nullptr;
    QLabel* lblMacroEditor = nullptr;
    QTextEdit* memoMacro = nullptr;
    QLabel* textMacroInput = nullptr;
    QLabel* lblDisplaying2 = nullptr;
    QRadioButton* rgMacro1 = nullptr;
    QRadioButton* rgMacro2 = nullptr;
    QRadioButton* rgMacro3 = nullptr;
    QLabel* lblMacro1 = nullptr;
    QLabel* lblMacro2 = nullptr;
    QLabel* lblMacro3 = nullptr;
    QLabel* lblCoTrigger = nullptr;
    THSSpeedButton* btnLeftCtrl = nullptr;
    THSSpeedButton* btnLeftAlt = nullptr;
    THSSpeedButton* btnLeftShift = nullptr;
    THSSpeedButton* btnRightCtrl = nullptr;
    THSSpeedButton* btnRightAlt = nullptr;
    THSSpeedButton* btnRightShift = nullptr;
    QLabel* pnlAssignMacro = nullptr;
    QLabel* lblSpeed1 = nullptr;
    TECSlider* sliderMacroSpeed = nullptr;
    QCheckBox* chkGlobalSpeed = nullptr;
    QLabel* lblGlobalSpeed = nullptr;
    QLabel* lblPlaybackSpeed = nullptr;
    QLabel* lblSpeed2 = nullptr;
    TECSlider* sliderMultiplay = nullptr;
    QCheckBox* chkRepeatMultiplay = nullptr;
    QLabel* lblRepeatMultiplay = nullptr;
    QLabel* lblMultiplay = nullptr;
    THSSpeedButton* btnBackspaceMacro = nullptr;
    THSSpeedButton* btnMouseClicksMacro = nullptr;
    THSSpeedButton* btnClearMacro = nullptr;
    THSSpeedButton* btnCommonShortcuts = nullptr;
    THSSpeedButton* btnCopy = nullptr;
    THSSpeedButton* btnTimingDelays = nullptr;
    THSSpeedButton* btnPaste = nullptr;
    THSSpeedButton* btnWindowsCombos = nullptr;
    THSSpeedButton* btnCancelMacro = nullptr;
    THSSpeedButton* btnDoneMacro = nullptr;
    THSSpeedButton* btnCloseMacro = nullptr;
    QWidget* pnlMenuMacro = nullptr;
    QListWidget* lbMenuMacro = nullptr;

    bool Created() const { return pnlMacro != nullptr; }
    void Create();

    // The side menu's Macro entry is selected: only then does deselecting it deselect the key.
    void SetMacroMode(bool on);
    bool MacroMode() const { return FMacroMode; }
    bool IsOpen() const;
    // Shows the editor, or reloads it for the key now selected, with a new snapshot for Cancel.
    void Open();
    void Close();
    // Puts the panel at the right end of the keyboard picture, under it.
    void PlacePanel();

    void LoadMacroIntoEditor();
    // The slot labels of the key's macros that hold keystrokes are highlighted; none without a key.
    void ColorSlotLabels(const TKBKey* key);
    void RefreshMacroText();
    void ColorMacroText(const TKeysPos& ranges);
    int KeystrokeEndAt(int pos) const;
    int KeystrokeStartBefore(int pos) const;

    // Whether the selected key may receive macro keystrokes; says why not.
    bool CanAddToMacro();
    // Whether the macros the selected key now holds may be kept: its permission, tap-and-hold and
    // each macro's length. Says why not.
    bool CheckKeyMacros();
    // A keystroke of the key capture or of the lists, at the memo's caret.
    void EnterKeystroke(TKeyCode code, const std::string& modifiers);

    void ShowMacroMenu(THSSpeedButton* button);
    void HideMacroMenu();

    const TKey* CoTriggerKeyOf(const QWidget* button) const;
    void ShowCoTrigger(const TKey* key);
    void PressCoTriggerButton(THSSpeedButton* button);
    void ReleaseCoTriggerButton(THSSpeedButton* button);
    void ReleaseCoTriggerButtons();
    void ClearCoTrigger(TKeyCode code);
    void UpdateAssignCaption();

    // What a change of the key selection shows: the assignment line, the input hint, the memo.
    void KeySelectionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateComponents(QWidget& window);
    void ConnectComponents();

    void rgMacroClick();
    void bCoTriggerClick(THSSpeedButton* button);
    void btnBackspaceMacroClick();
    void btnClearMacroClick();
    void btnCopyClick();
    void btnPasteClick();
    void btnMouseClicksMacroClick();
    void btnCommonShortcutsClick();
    void ListButtonClick(THSSpeedButton* button);
    void lbMenuMacroClick();
    void lbMenuMacroMouseMove(const QPoint& point);
    void btnTimingDelaysClick();
    void btnCloseMacroClick();

    TKBKey* SelectedKey() const;
    TKeyList* CurrentMacro() const;
    void SetMacroModified();
    void InsertMemoText(int position, const QString& text, bool isTag);
    // A playback setting of the current macro: the speed (0 the keyboard's global speed) or the
    // repeat count (0 while the key is held), with its slider, check box and value label.
    struct TPlaySetting
    {
        TECSlider* Slider = nullptr;
        QCheckBox* Check = nullptr;
        QLabel* Value = nullptr;
        QString Letter; // shown for 0
        std::int32_t TKeyList::*Field = nullptr;
    };
    // The slider's rounded position, or the letter while the check box is ticked.
    void RefreshValueLabel(const TPlaySetting& setting);
    void SliderReleased(const TPlaySetting& setting);
    void CheckClicked(const TPlaySetting& setting);
    bool MacroTooLong(int cost);

    TFormMain& FForm;
    QWidget& FWindow;
    std::array<THSSpeedButton*, 6> FCoTriggerButtons{};
    bool FMacroMode = false;
    bool FLoadingMacro = false;
    TPlaySetting FSpeedSetting;
    TPlaySetting FRepeatSetting;
    QString FOpenMacroMenu;
    std::unique_ptr<TKeyList> FMacroClipboard;
    TColor FHighlightFontColor = HighlightColor;
    TColor FNormalFontColor = 0xFFFFFF;
};
