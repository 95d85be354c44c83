#pragma once

#include "modal_runner.h"
#include "u_base_form.h"
#include "u_const.h"

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class THSSpeedButton;

// The standard buttons of the message box, in the order they are added.
using TMsgDlgButtons = int;
constexpr TMsgDlgButtons mbYes = 1;
constexpr TMsgDlgButtons mbNo = 2;
constexpr TMsgDlgButtons mbOK = 4;
constexpr TMsgDlgButtons mbCancel = 8;

constexpr int CheckBoxTickedBonus = 100;

// Set while a message box or a window of the application is open: the main window then ignores
// physical key presses.
extern bool DialogOpen;

// Sets DialogOpen for its lifetime and clears it on every way out, whatever it held before.
class TDialogOpenGuard
{
public:
    TDialogOpenGuard() { DialogOpen = true; }
    ~TDialogOpenGuard() { DialogOpen = false; }
    TDialogOpenGuard(const TDialogOpenGuard&) = delete;
    TDialogOpenGuard& operator=(const TDialogOpenGuard&) = delete;
};

// The application's message box: title, icon, word-wrapped message, a right-aligned row of flat
// buttons and an optional check box.
class TFormUserDialog final : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFormUserDialog(QWidget* parent = nullptr);

    QLabel* imgDialog = nullptr;
    QLabel* lblMessage = nullptr;
    QCheckBox* chkCheckBox = nullptr;
    QLabel* lblCheckBox = nullptr;

    void SetIcon(TMsgDlgTypeApp dlgType);
    // Places the check box row with its top at the given position.
    void ShowCheckBox(const std::string& caption, int top);
    // Appends a button and lays out the whole row again by the width of this one.
    void AddDialogButton(const std::string& caption, TBitBtnKind kind, int top, int width,
                         std::function<void()> onClick);
    const std::vector<THSSpeedButton*>& Buttons() const { return FButtons; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // How a button ends the box when it has no handler of the caller; Enter follows OK and Yes.
    enum class TButtonRole
    {
        None,
        OK,
        Yes,
        No,
        Cancel
    };

    std::vector<THSSpeedButton*> FButtons;
    std::vector<TButtonRole> FRoles;
    int FCheckBoxBottomGap;
};

// Shows a message box modally and returns the button that ended it as a modal result, plus
// CheckBoxTickedBonus when the check box was shown and ticked.
int ShowUserDialog(const std::string& Title, const std::string& Msg, TMsgDlgTypeApp DlgType,
                   TMsgDlgButtons Buttons, int Height = 210, const TCustomButtons& CustomButtons = {},
                   const std::string& CheckBoxCaption = "",
                   platform::TPosition Position = platform::poMainFormCenter, int Width = 0);

// Gives button the face of the message box's caption buttons: dark, lighter under the mouse at once
// (no fade), softened corners, white text in the font the caller gives it.
void StyleMessageBoxButton(THSSpeedButton& button);

// Ends the message box opened last with Result (mrNone leaves it open) and clears DialogOpen.
void CloseUserDialog(int Result);
