// Applying, cancelling and confirming macro edits of the selected key, and the layout's macro
// limits with the side menu's counter.
#include "u_form_main.h"

#include "UserDialog.h"
#include "u_base_key_service.h"
#include "u_macro_editor.h"
#include "u_side_menu.h"

#include <QLabel>

namespace {

constexpr int CapacityButtonWidth = 150;

std::string MacroLimitMessage(int profile)
{
    return "You have reached the macro limit for Profile " + std::to_string(profile) +
           ". To proceed, please delete an unused macro from this layout or create a new layout.";
}

} // namespace

void TFormMain::TakeMacroSnapshot()
{
    FMacroSnapshotKey =
        IsKeySelected() && FKeyService->SaveMacroSnapshot(FSelectedKey) ? FSelectedKey : nullptr;
}

bool TFormMain::ConfirmMacroChanges()
{
    if (IsKeySelected() && FMacroModified) {
        const int answer = ShowUserDialog("Apply changes",
                                          "This macro has been modified, do you want to apply these changes?",
                                          mtConfirmation, mbYes | mbNo | mbCancel);
        if (answer == mrYes)
            return DoneMacro();
        if (answer == mrNo) {
            CancelMacro();
            return true;
        }
        return false;
    }
    if (IsKeySelected() && FKeyEditPending)
        return DoneKeyEdit();
    return true;
}

bool TFormMain::ApplyMacro()
{
    std::string message;
    std::string caption;
    if (!TBaseKeyService::CheckDuplicateMacroTrigger(FSelectedKey, message, caption)) {
        ShowUserDialog(caption, message, mtError, mbOK);
        return false;
    }
    UpdateMacroStats();
    if (!FMacroModified)
        return true;
    // Edits that reached the key another way than the editor's checks still meet them.
    if (!FMacroEditor->CheckKeyMacros())
        return false;
    if (FMacroCount > FMaxMacros) {
        // A warning only: the macro is applied, and the save refuses until macros are deleted.
        TCustomButtons buttons;
        AddCustomButton(buttons, "OK", CapacityButtonWidth, nullptr, bkOK);
        ShowUserDialog("Macro Capacity Reached",
                       "Only " + std::to_string(FMaxMacros) + " macros can be saved to a layout.", mtWarning,
                       0, 210, buttons);
    } else if (FMacroChars > FMaxMacroChars) {
        ShowUserDialog("Macro Limit Reached", MacroLimitMessage(FProfile), mtError, mbOK);
        return false;
    }
    return true;
}

bool TFormMain::DoneMacro()
{
    if (IsKeySelected() && !ApplyMacro())
        return false;
    FKeyEditPending = false;
    FMacroModified = false;
    if (IsKeySelected()) {
        SetModified(1, FLedModified);
        FSelectedKey->FHasMacro = FSelectedKey->MacroCount() > 0;
        DrawKeyCap(FSelectedKey, FSelectedCap, false, false);
        SelectKey(nullptr);
    }
    UpdateMacroStats();
    return true;
}

void TFormMain::CancelMacro()
{
    FKeyEditPending = false;
    FMacroModified = false;
    if (IsKeySelected()) {
        // The snapshot goes back only into the key it was taken of: after a move of the selection,
        // or edits made without the editor, another key's macros would be written over this one's.
        if (FMacroSnapshotKey == FSelectedKey)
            FKeyService->RestoreMacroSnapshot(FSelectedKey);
        FSelectedKey->FHasMacro = FSelectedKey->MacroCount() > 0;
        DrawKeyCap(FSelectedKey, FSelectedCap, false, false);
        SelectKey(nullptr);
    }
    UpdateMacroStats();
}

bool TFormMain::CheckMacroCapacity()
{
    UpdateMacroStats();
    if (FMacroCount > FMaxMacros) {
        ShowUserDialog("Macro Capacity Reached",
                       "Please delete " + std::to_string(FMacroCount - FMaxMacros) +
                           " macros before proceeding. Each layout can accommodate a maximum of " +
                           std::to_string(FMaxMacros) + " macros.",
                       mtError, mbOK);
        return false;
    }
    if (FMacroChars > FMaxMacroChars) {
        ShowUserDialog("Macro Limit Reached", MacroLimitMessage(FProfile), mtError, mbOK);
        return false;
    }
    return true;
}

void TFormMain::UpdateMacroStats()
{
    FMacroCount = 0;
    FTapHoldCount = 0;
    FMacroChars = 0;
    if (!FKeyService)
        return;
    for (const auto& layer : FKeyService->FLayers) {
        for (const auto& key : layer->FKeys) {
            if (key->FIsTapAndHold)
                ++FTapHoldCount;
            if (key->FHasMacro)
                FMacroCount += key->MacroCount();
        }
    }
    FMacroChars = FKeyService->CountMacroChars();
    // Whole numbers: a quotient in floating point falls short of 29 at 2,088 of 7,200.
    const long long percentFull = FMaxMacroChars > 0 ? 100LL * FMacroChars / FMaxMacroChars : 0;
    QLabel* counter = FSideMenu->MacroInfo();
    counter->setText(QString("%1/%2  (%3% Full)").arg(FMacroCount).arg(FMaxMacros).arg(percentFull));
    counter->adjustSize();
}
