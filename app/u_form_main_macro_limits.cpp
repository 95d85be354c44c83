// Settling macro edits before the key, the layer or the profile changes, and the layout's macro
// limits. Macros are edited only in the macro editor: until it exists no macro edit can be
// pending, so only a pending key edit is settled here.
#include "u_form_main.h"

#include "UserDialog.h"
#include "u_base_key_service.h"
#include "u_side_menu.h"

#include <QLabel>

bool TFormMain::IsMacroEditorOpen() const
{
    return false;
}

bool TFormMain::ConfirmMacroChanges()
{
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
    return true;
}

void TFormMain::CancelMacro()
{
    FKeyEditPending = false;
    FMacroModified = false;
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
        ShowUserDialog(
            "Macro Limit Reached",
            "You have reached the macro limit for Profile " + std::to_string(FProfile) +
                ". To proceed, please delete an unused macro from this layout or create a new layout.",
            mtError, mbOK);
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
    const int percentFull = static_cast<int>(static_cast<double>(FMacroChars) / FMaxMacroChars * 100.0);
    QLabel* counter = FSideMenu->MacroInfo();
    counter->setText(QString("%1/%2  (%3% Full)").arg(FMacroCount).arg(FMaxMacros).arg(percentFull));
    counter->adjustSize();
}
