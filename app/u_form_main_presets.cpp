// The layout presets: each asks first, then applies its table to the layer or layers it is for
// and shows the result.
#include "u_form_main.h"

#include "UserDialog.h"
#include "ec_switch.h"
#include "u_base_key_service.h"
#include "u_side_menu.h"

#include <QSignalBlocker>

namespace {

const char* const OverwriteNote = "\n\nNote: Implementing this layout may overwrite existing macros/remaps.";

bool Confirmed(const std::string& title, const std::string& message)
{
    return ShowUserDialog(title, message, mtWarning, mbYes | mbNo) == mrYes;
}

} // namespace

void TFormMain::ShowSwitchedLayer(int layerIndex)
{
    SetLayer(layerIndex);
    const QSignalBlocker blocker(swLayerSwitch);
    swLayerSwitch->setChecked(layerIndex == 0);
}

// A preset rewrites keys of either layer and may show the other one: a key left selected would keep
// an edit, or a snapshot of its macros, from before the preset, and the next key press would remap
// it out of sight. Its edit is finished, or refused with its message, before the preset changes
// anything.
bool TFormMain::ReleaseSelectedKey()
{
    SelectKey(nullptr);
    return !IsKeySelected();
}

void TFormMain::InsertKeypad(TRemapPreset side)
{
    if (!ReleaseSelectedKey() ||
        !Confirmed("Insert Numeric Keypad",
                   "Inserting this numeric keypad may overwrite existing remaps in the Fn "
                   "Layer of this Layout, proceed?"))
        return;
    const TKBLayer* fn = FKeyService->GetLayerByIndex(1);
    if (!fn)
        return;
    FKeyEditPending = true;
    SetModified(1, FLedModified);
    ApplyRemapPreset(*FKeyService, fn, side);
    ShowSwitchedLayer(1);
    UpdateMacroStats();
}

void TFormMain::InsertKeypadRight()
{
    InsertKeypad(TRemapPreset::KeypadRight);
}

void TFormMain::InsertKeypadLeft()
{
    InsertKeypad(TRemapPreset::KeypadLeft);
}

void TFormMain::InsertMacModifiers()
{
    if (!ReleaseSelectedKey() ||
        !Confirmed("Preconfigured Hotkeys", std::string("Insert Mac Modifiers?") + OverwriteNote))
        return;
    FKeyEditPending = true;
    SetModified(1, FLedModified);
    for (const auto& layer : FKeyService->FLayers)
        ApplyRemapPreset(*FKeyService, layer.get(), TRemapPreset::MacModifiers);
    RefreshLayoutView();
    UpdateMacroStats();
}

void TFormMain::InsertHotkeyPreset()
{
    if (!ReleaseSelectedKey() ||
        !Confirmed("Preconfigured Hotkeys", std::string("Insert Quorvalen2 Hotkeys?") + OverwriteNote))
        return;
    FKeyEditPending = true;
    SetModified(1, FLedModified);
    ApplyHotkeyPreset(*FKeyService, FKeyService->FCurrentLayer);
    RefreshLayoutView();
    UpdateMacroStats();
}

void TFormMain::ApplyAlternateLayout(TRemapPreset layout, int layerIndex, bool bothLayers)
{
    if (!ReleaseSelectedKey())
        return;
    CloseUserDialog(mrOK);
    int position = 0;
    for (const auto& layer : FKeyService->FLayers) {
        if (bothLayers || position == layerIndex) {
            FKeyEditPending = true;
            SetModified(1, FLedModified);
            ApplyRemapPreset(*FKeyService, layer.get(), layout);
        }
        ++position;
    }
    if (bothLayers)
        RefreshLayerView(FKeyService->FCurrentLayer);
    else
        ShowSwitchedLayer(layerIndex);
    UpdateMacroStats();
    FSideMenu->HideRemapMenu();
}

void TFormMain::ApplyDvorak(int layerIndex, bool bothLayers)
{
    ApplyAlternateLayout(TRemapPreset::Dvorak, layerIndex, bothLayers);
}

void TFormMain::ApplyColemak(int layerIndex, bool bothLayers)
{
    ApplyAlternateLayout(TRemapPreset::Colemak, layerIndex, bothLayers);
}

void TFormMain::ApplyWorkman(int layerIndex, bool bothLayers)
{
    ApplyAlternateLayout(TRemapPreset::Workman, layerIndex, bothLayers);
}
