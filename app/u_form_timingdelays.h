#pragma once

#include "u_base_form.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QRadioButton;
class THSSpeedButton;

namespace pictures {
class TImageList;
}

// The macro editor's choice of a pause: a random delay or a custom one of 1 to 999 milliseconds.
class TFormTimingDelays final : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFormTimingDelays(QWidget* parent = nullptr);
    ~TFormTimingDelays() override;

    QRadioButton* rbRandom = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* eCustomDelay = nullptr;
    THSSpeedButton* btnAccept = nullptr;
    THSSpeedButton* btnCancel = nullptr;

    // The custom delay as last typed: -1 when the edit holds no whole number.
    std::int32_t Delay() const { return FDelay; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void Label1Click();
    void eCustomDelayChange();
    void eCustomDelayKeyDown(int key);
    void btnAcceptClick();
    void btnCancelClick();

    std::unique_ptr<pictures::TImageList> imgListTiming;
    std::int32_t FDelay = 0;
};

// The window of the last ShowTimingDelays, kept until the next call or until the main window, its
// owner, is destroyed.
extern QPointer<TFormTimingDelays> FormTimingDelays;

// Runs a new window modally: -1 when cancelled or nothing valid was chosen, 0 for the random
// delay, 1 to 999 for a custom delay in milliseconds.
std::int32_t ShowTimingDelays();
