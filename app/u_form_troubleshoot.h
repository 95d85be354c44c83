#pragma once

#include "u_base_form.h"

#include <QString>

class QLabel;
class THSSpeedButton;

// Shown at start when the keyboard's v-drive is missing: how to open it, and the ways on (scan
// again, demo mode, troubleshooting tips). Closing it instead ends the application.
class TFormTroubleshoot final : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFormTroubleshoot(QWidget* parent = nullptr);

    QLabel* lblInitMessage = nullptr;
    QLabel* imgPlixInit = nullptr;
    QLabel* lblSaveMsg = nullptr;
    QLabel* imgPlixSave = nullptr;
    THSSpeedButton* btnScan = nullptr;
    THSSpeedButton* btnTroubleshootingTips = nullptr;
    THSSpeedButton* btnDemoMode = nullptr;

    bool ScanChosen() const { return FScanChosen; }
    bool DemoChosen() const { return FDemoChosen; }

private:
    void CreateComponents();
    void ConnectComponents();
    // Puts each programming-key picture over the blank run its message leaves for it.
    void PlaceKeyPictures();

    void btnScanClick();
    void btnDemoModeClick();
    void btnTroubleshootingTipsClick();

    bool FScanChosen = false;
    bool FDemoChosen = false;
};

// The window while ShowTroubleshoot runs it; null otherwise.
extern TFormTroubleshoot* FormTroubleshoot;

// Runs the window modally with the given title; AtStart shows the start message, otherwise the
// connection-lost one. 1 when the scan button ended it, 2 when the demo button did (the demo-mode
// flag is then set), 0 for the close button or Esc.
int ShowTroubleshoot(const QString& title, bool atStart);
