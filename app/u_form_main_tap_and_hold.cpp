// Giving the selected key a tap-and-hold action: the rules, then the window.
#include "u_form_main.h"

#include "LabelBox.h"
#include "UserDialog.h"
#include "u_base_key_service.h"
#include "u_file_service.h"
#include "u_form_tapandhold.h"

namespace {

constexpr int MaxTapHoldKeys = 10;
constexpr int FirmwareBoxButtonWidth = 100;

// Tests the code against the ASCII ranges of upper-case letters and digits; lower-case character
// values fall outside both.
bool IsLetterOrDigit(TKeyCode code)
{
    return (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
}

void Refuse(const std::string& message)
{
    ShowUserDialog("Tap and Hold", message, mtWarning, mbOK);
}

} // namespace

void TFormMain::AssignTapAndHold()
{
    if (!IsKeySelected())
        return;
    // Demo mode skips the firmware check; otherwise firmware older than 1.0.1 gets a box with a
    // single OK button and nothing is assigned.
    if (!Config().DemoMode && !FFileService->KbdFirmwareAtLeast(1, 0, 1)) {
        TCustomButtons buttons;
        AddCustomButton(buttons, "OK", FirmwareBoxButtonWidth, nullptr, bkOK);
        ShowUserDialog("Tap and Hold",
                       "To utilize Tap and Hold Actions, please download and install the latest firmware.",
                       mtWarning, 0, 210, buttons);
        return;
    }
    // The twin is the key with the same index on the other layer: layer 1 when the current layer
    // is 0, and layer 0 otherwise, including when no layer is current.
    const TKBLayer* current = FKeyService->FCurrentLayer;
    const bool topLayer = current && current->FLayerIndex == 0;
    const TKBKey* twin = FKeyService->FindLayerKeyByIndex(FKeyService->GetLayerByIndex(topLayer ? 1 : 0),
                                                          FSelectedKey->FIndex);
    if (twin && twin->FIsTapAndHold) {
        Refuse("You cannot assign a Tap and Hold Action to the same key in both layers.");
        return;
    }
    // A key that already has a tap-and-hold action is only being edited, so it passes even when
    // the count has reached ten.
    if (!FSelectedKey->FIsTapAndHold && FTapHoldCount >= MaxTapHoldKeys) {
        Refuse("You have reached the maximum number of Tap and Hold actions for this Profile.");
        return;
    }
    if (FSelectedKey->FHasMacro) {
        Refuse("You cannot assign a Tap and Hold Action to a macro trigger key.");
        return;
    }
    if (topLayer && FSelectedKey->FKey && IsLetterOrDigit(FSelectedKey->FKey->FCode)) {
        Refuse("You cannot assign a Tap and Hold Action to these keys (A-Z, 0-9) on the Top Layer.");
        return;
    }
    // The window opens on the key's current tap, hold and delay; anything but Accept leaves the
    // key untouched.
    if (!ShowTapAndHold(FSelectedKey->FTapKey.get(), FSelectedKey->FHoldKey.get(),
                        FSelectedKey->FTapHoldDelay))
        return;
    FKeyEditPending = true;
    SetModified(1, FLedModified);
    // FormTapAndHold is still alive after ShowTapAndHold returns, which is what lets its codes and
    // delay be read here.
    FKeyService->SetTapAndHold(*FSelectedKey, FormTapAndHold->TapCode(), FormTapAndHold->HoldCode(),
                               FormTapAndHold->Delay());
    DrawKeyCap(FSelectedKey, FSelectedCap, false, false);
    UpdateMacroStats();
}
