// The v-drive connection: the test, the status labels, the 30-second check, the dialogs for a
// missing v-drive, the rescan and the demo mode.
#include "u_form_main.h"

#include "UserDialog.h"
#include "u_file_io.h"
#include "u_file_service.h"
#include "u_form_firmware.h"
#include "u_form_parts.h"
#include "u_form_troubleshoot.h"

#include <QLabel>
#include <QTimer>

namespace {

std::string VersionFilePath()
{
    return Config().FirmwareDir + "version.txt";
}

// The error of reading "version.txt" as the file service reads it, but without its dialog and its
// log on the failing volume.
int VersionFileError()
{
    std::string data;
    return TFileService::ReadTextFile(VersionFilePath(), data);
}

} // namespace

bool TFormMain::IsVDriveConnected()
{
    std::string error;
    FFileService->LoadVersionInfo(error);
    return error.empty();
}

bool TFormMain::CheckVDrive()
{
    const bool connected = IsVDriveConnected();
    if (connected)
        RememberVDrive();
    ShowConnectionState(connected);
    return connected;
}

void TFormMain::ShowConnectionState(bool connected)
{
    const bool demo = Config().DemoMode;
    lblVDriveOk->setVisible(connected && !demo);
    lblVDriveError->setVisible(!connected && !demo);
    lblDemoMode->setVisible(demo);
}

void TFormMain::CheckVDriveTmrTimer()
{
    CheckVDriveTmr->stop();
    // The check for updates compares with the versions read last: the v-drive check waits for it.
    if (!Config().DemoMode && FFileService && !UpdateCheckRunning()) {
        if (VersionFileError() == 0)
            CheckVDrive();
        else
            ShowConnectionState(false);
    }
    if (!FClosing)
        CheckVDriveTmr->start();
}

bool TFormMain::ShowMountUnknown()
{
    if (!TFileService::FileExists(VersionFilePath()) || !IsMountUnknown(VersionFileError()))
        return false;
    ShowUserDialog("v-Drive Cannot Be Used",
                   "The keyboard's v-Drive is connected, but " + std::string(MountUnknownCause) +
                       ", so the Plixmode App cannot make sure that a file is the v-Drive's own, and reads "
                       "and writes none. " + MountUnknownRemedy,
                   mtError, mbOK, 210, {}, "", platform::poMainFormCenter, 700);
    return true;
}

bool TFormMain::ShowConnectionDialog(bool atStart)
{
    // Neither a scan nor connecting the drive again would change that.
    if (ShowMountUnknown())
        return false;
    if (atStart) {
        const int choice = ShowTroubleshoot("Keyboard not detected", true);
        if (choice == 1)
            Rescan(true);
        else if (choice == 2)
            EnterDemoMode();
        return choice > 0;
    }
    TCustomButtons buttons;
    AddCustomButton(
        buttons, "Scan for v-Drive", 200, [this] { ScanForVDriveClick(); }, bkCustom);
    AddCustomButton(
        buttons, "Troubleshooting Tips", 200, [this] { TroubleshootingTipsClick(); }, bkCustom);
    const int result = ShowUserDialog(
        "Keyboard Connection Lost",
        "To save your changes you must use the onboard shortcut \u201CPlixmode + F8\u201D to open "
        "the v-Drive and re-establish the connection with the Plixmode App.",
        mtError, 0, 210, buttons, "", platform::poMainFormCenter, 700);
    return result != mrCancel;
}

void TFormMain::ScanForVDriveClick()
{
    Rescan(false);
}

void TFormMain::Rescan(bool atStart)
{
    if (atStart) {
        CloseUserDialog(mrOK);
        DetectVDrive();
        LoadAll();
        return;
    }
    // A volume that comes back may be mounted under another name: find it first, then test it. The
    // profile's files follow the paths at once, so that they too lie in the root.
    if (DetectVDrive())
        RebuildProfilePaths(FProfile);
    if (!CheckVDrive())
        return;
    CloseUserDialog(mrOK);
}

void TFormMain::EnterDemoMode()
{
    Config().DemoMode = true;
    // Demo mode reads nothing from a v-drive: a version file the start could not read would show
    // its error again and leave a log on the drive.
    ShowConnectionState(false);
    CloseUserDialog(mrOK);
    DetectVDrive();
    LoadAll();
}
