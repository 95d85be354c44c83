#pragma once

#include "u_base_form.h"

#include <string>

class QLabel;
class QLineEdit;
class THSSpeedButton;

// Writes a text file named after the keyboard's serial number onto the user's Desktop, holding
// every settings, version, layout and lighting file of the v-drive, for the maker's tech support.
class TFormDiagnostics final : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFormDiagnostics(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* eSerial = nullptr;
    THSSpeedButton* btnCreateDiagnosticFile = nullptr;
    QLabel* Label3 = nullptr;
    THSSpeedButton* btnContactTechSupport = nullptr;

private:
    void CreateComponents();
    void ConnectComponents();
    void btnCreateDiagnosticFileClick();
};

// The window while ShowDiagnostics runs it; null otherwise.
extern TFormDiagnostics* FormDiagnostics;

// Runs the diagnostics window modally, DialogOpen set meanwhile.
void ShowDiagnostics();

// A serial number that can name a file: 1 to 32 of the letters A to Z and a to z, digits and dashes.
bool IsValidSerial(const std::string& serial);

// The folder the diagnostics file goes to, with a trailing "/": the user's Desktop, whether it
// exists or not.
std::string DiagnosticsFolder();
