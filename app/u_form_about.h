#pragma once

#include "u_base_form.h"

#include <string>

class QLabel;
class TClickLabel;
class THSSpeedButton;

// The application's name, its version and the installed firmware versions, the maker's logo and
// three buttons that open the maker's help pages.
class TFormAbout final : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFormAbout(QWidget* parent = nullptr);

    QLabel* lblAppTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblFirmware = nullptr;
    TClickLabel* imgVelmora = nullptr;
    THSSpeedButton* btnReadManual = nullptr;
    THSSpeedButton* btnRequestSupport = nullptr;
    THSSpeedButton* btnWatchTutorial = nullptr;

    void SetFirmwareVersions(const std::string& kbdFirmware, const std::string& ledFirmware);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The close button keeps its designed place, a little further right than the frame puts it.
    void FormResize() override;

private:
    void CreateComponents();
    void FormCreate();
    void ConnectComponents();
};

// The window while ShowAbout runs it; null otherwise.
extern TFormAbout* FormAbout;

// Runs the About window modally with the installed firmware versions, DialogOpen set meanwhile.
void ShowAbout();
