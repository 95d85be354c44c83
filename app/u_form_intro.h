#pragma once

#include "u_base_form.h"

class QCheckBox;
class QLabel;
class TClickLabel;
class THSSpeedButton;

// The greeting on the main window's first activation: what the application does, the ways on
// (check for updates, tutorial, manual, continue) and "Hide this notification?".
class TFormIntro final : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFormIntro(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    THSSpeedButton* btnFirmware = nullptr;
    THSSpeedButton* btnWatchTutorial = nullptr;
    THSSpeedButton* btnReadManual = nullptr;
    THSSpeedButton* btnContinue = nullptr;
    QCheckBox* chkCheckBox = nullptr;
    TClickLabel* lblCheckBox = nullptr;

    void done(int result) override;

private:
    void CreateComponents();
    void ConnectComponents();
    // Every way of closing: a ticked box hides the intro from the next start on.
    void FormClose();

    bool FClosed = false;
};

// The window while ShowIntro runs it; null otherwise.
extern TFormIntro* FormIntro;

// Runs the intro window modally, DialogOpen set meanwhile.
void ShowIntro();
