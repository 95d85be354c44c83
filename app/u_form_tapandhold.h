#pragma once

#include "u_base_form.h"
#include "u_const.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class TKey;
class THSSpeedButton;

namespace pictures {
class TImageList;
}

// The window in which the user presses the tap key and the hold key of a tap-and-hold action on
// the physical keyboard and sets the delay between them.
class TFormTapAndHold final : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFormTapAndHold(QWidget* parent = nullptr);
    ~TFormTapAndHold() override;

    QLabel* Label1 = nullptr;
    QLineEdit* eTapAction = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* eHoldAction = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* eTimingDelay = nullptr;
    THSSpeedButton* btnCancel = nullptr;
    THSSpeedButton* btnAccept = nullptr;

    // Takes code as the tap or hold key: into edit when given, else into whichever of the two
    // edits has the focus. Codes the key catalogue lacks are ignored.
    void SetActionKey(TKeyCode code, QLineEdit* edit);
    bool ValidateTapAndHold();

    TKeyCode TapCode() const { return FTapCode; }
    TKeyCode HoldCode() const { return FHoldCode; }
    std::int32_t Delay() const { return FDelay; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateComponents();
    void FormShow();
    void eTimingDelayChange();
    void eTimingDelayKeyDown(int key);
    void btnAcceptClick();
    void btnCancelClick();

    std::unique_ptr<pictures::TImageList> imgListTiming;
    TKeyCode FTapCode = 0;
    TKeyCode FHoldCode = 0;
    std::int32_t FDelay = -1;
};

// The window opened last; it outlives its modal run so that its choice can be read afterwards.
extern QPointer<TFormTapAndHold> FormTapAndHold;

// Opens a new window filled with the action's keys and delay; true when it was closed by Accept.
bool ShowTapAndHold(const TKey* tap, const TKey* hold, std::int32_t delay);
