// The layout editor: the key caps, selecting a key, drawing a cap, the layers, key capture, Done,
// Cancel and the resets.
#include "u_form_main.h"
#include "u_form_parts.h"

#include "u_lighting_editor.h"

#include "HSSpeedButton.h"
#include "LabelBox.h"
#include "UserDialog.h"
#include "ec_switch.h"
#include "key_capture.h"
#include "qt_color.h"
#include "u_base_key_service.h"
#include "u_file_service.h"
#include "u_form_tapandhold.h"
#include "u_macro_editor.h"
#include "u_side_menu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Font colour for a cap that shows its key's own caption. Tap-and-hold and remapped captions are
// drawn in FHighlightFontColor instead.
constexpr TColor CapFontColor = 0xFFFFFF;
// Compared with a key's font name in DrawKeyCap. It is the only font drawn not bold.
constexpr const char* ArrowFontName = "Cambria Math";

// Changes only the WindowText role of a copy of the widget's palette, then sets the copy back, so
// the other colour roles stay as they were.
void SetFontColor(QWidget* widget, TColor color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ToQColor(color));
    widget->setPalette(palette);
}

// A pop-up takes every key while it is open: it never becomes the active window, so the window
// under it would capture them. A drop-down list closes on the shortcut check that comes before the
// press of Escape or Return; that press still goes to the list and is the pop-up's too.
bool KeyForPopup(const QObject* receiver)
{
    const auto* widget = qobject_cast<const QWidget*>(receiver);
    // True while any pop-up is open anywhere in the application, or when the receiver's own
    // top-level window is a pop-up. A receiver that is not a widget counts only through the first
    // test.
    return QApplication::activePopupWidget() || (widget && widget->window()->windowType() == Qt::Popup);
}

} // namespace

// Walks the container's children depth first. Each TLabelBox with an Index of zero or more becomes
// a key cap: it is blanked, given the form's key font and appended to FKeyCaps. A TLabelBox is
// never searched for children of its own. A second call on the same container appends the same
// caps again.
void TFormMain::HookKeyCaps(QWidget* container)
{
    for (QObject* child : container->children()) {
        if (auto* cap = qobject_cast<TLabelBox*>(child)) {
            if (cap->Index < 0)
                continue;
            cap->BackColor = clNone;
            cap->BorderStyle = bsNone;
            cap->setText(QString());
            QFont font = cap->font();
            font.setFamily(FKeyFontName);
            font.setPixelSize(FKeyFontSize);
            cap->setFont(font);
            cap->setToolTip("Select a key to begin programming");
            FKeyCaps.push_back(cap);
        } else if (auto* widget = qobject_cast<QWidget*>(child)) {
            HookKeyCaps(widget);
        }
    }
}

void TFormMain::KeyCapClick(TLabelBox* cap)
{
    SelectKey(cap);
}

// SelectKey always sets both pointers together, so a cap without a key never counts as a
// selection.
bool TFormMain::IsKeySelected() const
{
    return FSelectedCap && FSelectedKey;
}

// A null cap deselects. A click on the cap already selected also deselects, and in editor mode 1
// nothing is ever selected.
void TFormMain::SelectKey(TLabelBox* cap)
{
    // Settling a pending edit deselects on its way, so whether the click is on the selected cap
    // is known only before.
    const bool clickOnSelected = cap && cap == FSelectedCap;
    // When ConfirmMacroChanges returns false, the selection and the pending flags stay as they are
    // and nothing below runs.
    if (!ConfirmMacroChanges())
        return;
    FMacroModified = false;
    FKeyEditPending = false;
    // Redraws the old cap with deselected set, so its white selection border is dropped before
    // FSelectedCap changes.
    if (IsKeySelected())
        DrawKeyCap(FSelectedKey, FSelectedCap, true, false);
    TLabelBox* newCap = nullptr;
    TKBKey* newKey = nullptr;
    bool refused = false;
    if (cap && !clickOnSelected && FEditorMode != 1) {
        TKBKey* key = FKeyService->FindLayerKeyByIndex(FKeyService->FCurrentLayer, cap->Index);
        // A cap with no key in the current layer deselects silently. A key that exists but cannot
        // be remapped also deselects, and the message below tells why.
        if (key && key->FCanRemap) {
            newCap = cap;
            newKey = key;
        } else if (key) {
            refused = true;
        }
    }
    FSelectedCap = newCap;
    FSelectedKey = newKey;
    // Cleared on every selection. Cancel restores a macro snapshot only when this pointer equals
    // the selected key.
    FMacroSnapshotKey = nullptr;
    // Each selection takes a fresh key snapshot, which btnCancelClick restores.
    if (newKey)
        FKeyService->SaveKeySnapshot(newKey);
    if (refused)
        ShowUserDialog("Select key", "You cannot edit this key", mtInformation, mbOK);
    FMacroEditor->KeySelectionChanged();
    const bool selected = IsKeySelected();
    if (!selected)
        FSideMenu->HideRemapMenu();
    btnDone->setEnabled(selected);
    btnCancel->setEnabled(selected);
    btnResetKey->setEnabled(selected);
    // With nothing selected both pointers are null and DrawKeyCap returns at once.
    DrawKeyCap(FSelectedKey, FSelectedCap, false, false);
    FSideMenu->UpdateMenuAvailability();
    // If the macro editor is open, OpenMacroEditor runs again for the new selection.
    if (IsMacroEditorOpen())
        OpenMacroEditor();
}

// The caption is chosen in this order: tap-and-hold, then remap, then the key's own caption. It is
// set only in editor mode 0. A zero font size or an empty font name falls back to FKeyFontSize and
// FKeyFontName.
void TFormMain::DrawKeyCap(TKBKey* key, TLabelBox* cap, bool deselected, bool noRepaint)
{
    if (!key || !cap)
        return;
    int fontSize = 0;
    std::string fontName;
    if (FEditorMode == 0) {
        cap->BackColor = clNone;
        cap->BorderWidth = 1;
        cap->BorderStyle = bsNone;
        TColor fontColor = CapFontColor;
        QString caption;
        // Needs both the tap key and the hold key. If either is missing, the remap or the plain
        // caption is shown instead.
        if (key->FIsTapAndHold && key->FTapKey && key->FHoldKey) {
            caption = FromText(key->FTapKey->FDisplayName) + "\n" + FromText(key->FHoldKey->FDisplayName);
            fontColor = FHighlightFontColor;
        } else if (key->FIsRemapped && key->FRemap) {
            caption = FromText(key->FRemap->FCaption);
            fontColor = FHighlightFontColor;
            fontSize = key->FRemap->FFontSize;
            fontName = key->FRemap->FFontName;
        } else if (key->FKey) {
            caption = FromText(key->FKey->FCaption);
            fontSize = key->FKey->FFontSize;
            fontName = key->FKey->FFontName;
        }
        cap->setText(caption);
        SetFontColor(cap, fontColor);
        // The border width is reset to 1 above, so a key with one macro gets a 1-pixel highlight
        // border and a key with two or more gets 3.
        if (key->FHasMacro) {
            cap->BorderColor = FHighlightFontColor;
            cap->BorderStyle = bsSingle;
            if (key->MacroCount() > 1)
                cap->BorderWidth = 3;
        }
    }
    // The selection border replaces the macro border's colour but keeps its width. Passing
    // deselected lets SelectKey strip the border from a cap that is still FSelectedCap.
    if (cap == FSelectedCap && !deselected) {
        cap->BorderColor = 0xFFFFFF;
        cap->BorderStyle = bsSingle;
    }
    QFont font = cap->font();
    font.setPixelSize(fontSize > 0 ? fontSize : FKeyFontSize);
    font.setFamily(fontName.empty() ? FKeyFontName : FromText(fontName));
    // Every font is bold except the arrow font. A tap-and-hold caption leaves fontName empty, so
    // it uses the default family and is bold.
    font.setBold(fontName != ArrowFontName);
    cap->setFont(font);
    // DrawLayerCaps passes noRepaint and repaints the whole keyboard once through
    // InvalidateKeyboard instead.
    if (!noRepaint)
        cap->update();
}

void TFormMain::RefreshLayoutView()
{
    // Deselecting first means the caps drawn below never carry a selection border.
    SelectKey(nullptr);
    DrawLayerCaps();
}

void TFormMain::DrawLayerCaps()
{
    if (TKBLayer* layer = FKeyService->FCurrentLayer) {
        for (const auto& key : layer->FKeys)
            DrawKeyCap(key.get(), FindCapByIndex(key->FIndex), false, true);
    }
    InvalidateKeyboard(false);
}

void TFormMain::RefreshLayerView(TKBLayer* layer)
{
    if (!layer)
        return;
    // In lighting mode the layer's LED effect is applied. In every other mode the layout caps are
    // redrawn.
    if (FEditorMode == 1)
        FLightingEditor->ApplyLightingEffect(static_cast<TLedMode>(FKeyService->GetLedMode()));
    else
        RefreshLayoutView();
}

void TFormMain::SetLayer(int layerIndex)
{
    FKeyService->FCurrentLayer = FKeyService->GetLayerByIndex(layerIndex);
    // RefreshLayerView does nothing when no layer was found for the index.
    RefreshLayerView(FKeyService->FCurrentLayer);
}

void TFormMain::ShowLayer(int layerIndex)
{
    // When the pending changes are kept, the flag is set so that a ShowLayer call made while the
    // switch is set back skips the confirmation. The flag is cleared on every exit.
    if (!FLayerSwitching) {
        if (ConfirmMacroChanges())
            SetLayer(layerIndex);
        else
            FLayerSwitching = true;
        const TKBLayer* current = FKeyService->FCurrentLayer;
        // A checked switch stands for layer index 0, matching swLayerSwitchClick. For example, a
        // refused switch while on layer 1 sets the switch back to unchecked.
        swLayerSwitch->setChecked(!current || current->FLayerIndex == 0);
    }
    FLayerSwitching = false;
}

void TFormMain::swLayerSwitchClick()
{
    ShowLayer(swLayerSwitch->isChecked() ? 0 : 1);
}

TKBKey* TFormMain::FindKeyInOtherLayer(int index)
{
    const TKBLayer* current = FKeyService->FCurrentLayer;
    if (!current)
        return nullptr;
    // Returns the key from the first layer whose index differs from the current one. The result is
    // null when there is no current layer, no other layer, or no key with that index.
    for (const auto& layer : FKeyService->FLayers)
        if (layer->FLayerIndex != current->FLayerIndex)
            return FKeyService->FindLayerKeyByIndex(layer.get(), index);
    return nullptr;
}

TLabelBox* TFormMain::FindCapByIndex(int index) const
{
    for (TLabelBox* cap : FKeyCaps)
        if (cap->Index == index)
            return cap;
    return nullptr;
}

TLabelBox* TFormMain::FindCapAt(int x, int y) const
{
    for (TLabelBox* cap : FKeyCaps)
        if (cap->x() <= x && x <= cap->x() + cap->width() && cap->y() <= y && y <= cap->y() + cap->height())
            return cap;
    return nullptr;
}

void TFormMain::ForEachCurrentCap(const std::function<void(TLabelBox*)>& action) const
{
    if (!FKeyService || !FKeyService->FCurrentLayer)
        return;
    // Only caps of keys in the current layer are touched. Caps with no key there keep their state.
    for (const auto& key : FKeyService->FCurrentLayer->FKeys)
        if (TLabelBox* cap = FindCapByIndex(key->FIndex))
            action(cap);
}

void TFormMain::BringCapsToFront()
{
    ForEachCurrentCap([](TLabelBox* cap) { cap->raise(); });
}

void TFormMain::SendCapsToBack()
{
    ForEachCurrentCap([](TLabelBox* cap) { cap->lower(); });
}

void TFormMain::ShowCaps(bool visible)
{
    ForEachCurrentCap([visible](TLabelBox* cap) { cap->setVisible(visible); });
}

bool TFormMain::KeyCaptureBlocked(const QObject* receiver) const
{
    // The lighting editor's colour edits and the tap-and-hold window's delay edit take typing.
    return DialogOpen || KeyForPopup(receiver) || FLightingEditor->ColorEditHasFocus() ||
           (FormTapAndHold && FormTapAndHold->eTimingDelay->hasFocus());
}

// Keys are captured for the main window itself only while it is active and no modal window is
// open, whatever DialogOpen says: a box opened from another window clears it while that window
// is still open. The tap-and-hold window takes its tap and hold keys through the capture.
bool TFormMain::KeyCaptureActive(const QObject* receiver) const
{
    if (KeyCaptureBlocked(receiver))
        return false;
    const QWidget* modal = QApplication::activeModalWidget();
    // With no modal window open, keys are captured only while the main window is the active
    // window.
    if (!modal)
        return QApplication::activeWindow() == this;
    const QWidget* focused = FormTapAndHold ? FormTapAndHold->focusWidget() : nullptr;
    // Any other modal window blocks capture. The tap-and-hold window allows it only while its tap
    // or hold action edit has focus.
    return modal == FormTapAndHold && FormTapAndHold->isActiveWindow() &&
           (focused == FormTapAndHold->eTapAction || focused == FormTapAndHold->eHoldAction);
}

// Returns true when the event is swallowed. A modifier is only recorded and passes through. A
// non-modifier is dispatched once per hold, since a repeated press of the key in FHeldKey is
// skipped, yet it is still swallowed.
bool TFormMain::FormKeyDown(TKeyCode code, const QObject* receiver)
{
    if (!KeyCaptureActive(receiver)) {
        // A modifier held across a key that went elsewhere was not pressed alone.
        FLastKey = 0;
        return false;
    }
    bool swallowed = false;
    if (IsModifierKey(code)) {
        FKeyService->AddHeldModifier(code);
    } else {
        if (code != FHeldKey)
            DispatchCapturedKey(code, HeldModifiersText());
        FHeldKey = code;
        swallowed = true;
    }
    // Lets FormKeyUp tell a modifier pressed alone from one held across another key. For example,
    // Shift down, A down, Shift up leaves FLastKey at A, so no Shift is dispatched.
    FLastKey = code;
    return swallowed;
}

bool TFormMain::FormKeyUp(TKeyCode code, const QObject* receiver)
{
    if (!FKeyService)
        return false;
    bool swallowed = false;
    if (FHeldKey == code)
        FHeldKey = 0;
    // For example, Shift down then Shift up with nothing in between dispatches Shift. The
    // modifiers text is read before Shift is removed from the held set below.
    if (FLastKey == code && IsModifierKey(code) && KeyCaptureActive(receiver)) {
        // A modifier pressed and released alone is a key of its own.
        FLastKey = 0;
        DispatchCapturedKey(code, HeldModifiersText());
        swallowed = true;
    }
    if (IsModifierKey(code))
        FKeyService->RemoveHeldModifier(code);
    return swallowed;
}

std::string TFormMain::HeldModifiersText() const
{
    return FKeyService->GetHeldModifiersText();
}

void TFormMain::DispatchCapturedKey(TKeyCode code, const std::string& modifiers)
{
    // While the tap-and-hold window is visible it takes the key, and the modifiers are dropped.
    if (FormTapAndHold && FormTapAndHold->isVisible())
        FormTapAndHold->SetActionKey(code, nullptr);
    else
        AssignKeyCode(code, modifiers, IsMacroEditorOpen(), false);
}

void TFormMain::ClearHeldModifiers()
{
    if (FKeyService)
        FKeyService->ClearHeldModifiers();
    FLastKey = 0;
    FHeldKey = 0;
}

bool TFormMain::HandleKeyEvent(const QObject* receiver, QKeyEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Repeated presses are swallowed whenever capture is active but are never dispatched.
        // Repeated releases are ignored, so FHeldKey stays set.
        if (event->isAutoRepeat())
            return KeyCaptureActive(receiver);
        return FormKeyDown(platform::CapturedKeyCode(*event), receiver);
    }
    if (event->isAutoRepeat())
        return false;
    return FormKeyUp(platform::CapturedKeyCode(*event), receiver);
}

void TFormMain::AssignKeyCode(TKeyCode code, const std::string& modifiers, bool intoMacro, bool bothLayers)
{
    // Keys are assigned only in layout mode with a key selected.
    if (FEditorMode != 0 || !IsKeySelected())
        return;
    // With the macro editor open the keystroke and its modifiers go into the macro; a remap ignores
    // the modifiers.
    if (intoMacro && IsMacroEditorOpen()) {
        FMacroEditor->EnterKeystroke(code, modifiers);
        return;
    }
    // While a macro edit is unsaved, remaps are ignored.
    if (FMacroModified)
        return;
    const TKey* current = FSelectedKey->FIsRemapped && FSelectedKey->FRemap ? FSelectedKey->FRemap.get()
                                                                            : FSelectedKey->FKey.get();
    // Compares with the code now in effect: the remap's code if the key is remapped, otherwise its
    // own. Pressing that same code sets no pending edit.
    if (current && current->FCode == code)
        return;
    FKeyEditPending = true;
    SetModified(1, FLedModified);
    FKeyService->SetKeyRemap(*FSelectedKey, code);
    // The cap with the same index in the other layer gets the same remap, if that layer has such a
    // key.
    if (bothLayers) {
        if (TKBKey* other = FindKeyInOtherLayer(FSelectedCap->Index))
            FKeyService->SetKeyRemap(*other, code);
    }
    DrawKeyCap(FSelectedKey, FSelectedCap, false, false);
}

bool TFormMain::DoneKeyEdit()
{
    // If ApplyMacro fails, the selection and the pending flags stay so the user can go on editing.
    if (!IsKeySelected() || !ApplyMacro())
        return false;
    FKeyEditPending = false;
    FMacroModified = false;
    SetModified(1, FLedModified);
    // Recomputed from the count, so a key whose macros were all removed loses its macro border.
    FSelectedKey->FHasMacro = FSelectedKey->MacroCount() > 0;
    // The flags are cleared before SelectKey runs, so deselecting meets no pending edit.
    SelectKey(nullptr);
    UpdateMacroStats();
    return true;
}

void TFormMain::btnDoneClick()
{
    DoneKeyEdit();
    UpdateButtonImage(btnDone, false, true);
}

void TFormMain::btnCancelClick()
{
    if (IsKeySelected()) {
        FKeyEditPending = false;
        FMacroModified = false;
        // The macro snapshot is restored only if one was taken for this key. The key snapshot is
        // always restored, since SelectKey took it on selection.
        if (FMacroSnapshotKey == FSelectedKey)
            FKeyService->RestoreMacroSnapshot(FSelectedKey);
        FKeyService->RestoreKeySnapshot(FSelectedKey);
        SelectKey(nullptr);
        UpdateMacroStats();
    }
    UpdateButtonImage(btnCancel, false, true);
}

void TFormMain::btnResetKeyClick()
{
    if (!IsKeySelected()) {
        ShowUserDialog("Reset key", "You must select a key to reset", mtWarning, mbOK);
    } else {
        // Once the notification is hidden, the reset runs without asking.
        int answer = mrYes;
        if (!FFileService->AppSettings().ResetKeyMsg) {
            answer = ShowUserDialog("Reset current key",
                                    "Do you want to reset the current Key?\nThe remapped key action and any "
                                    "stored macros will be lost.",
                                    mtConfirmation, mbYes | mbNo, 210, {}, "Hide this notification?");
            // An answer of 100 or more means the hide box was ticked. The setting is saved even
            // when the answer is No, and a failed save is ignored.
            if (answer >= 100) {
                FFileService->SetResetKeyMsg(true);
                std::string ignored;
                FFileService->SaveAppSettings(ignored);
            }
        }
        // For example, Yes with the box ticked gives mrYes + 100, which still resets the key.
        if (answer == mrYes || answer == mrYes + 100) {
            // Kept in locals so the reset and the redraw use this key and cap even if the
            // selection changes during CancelMacro.
            TKBKey* key = FSelectedKey;
            TLabelBox* cap = FSelectedCap;
            CancelMacro();
            key->Reset();
            DrawKeyCap(key, cap, false, false);
            SetModified(1, FLedModified);
            SelectKey(nullptr);
        }
        UpdateMacroStats();
    }
    UpdateButtonImage(btnResetKey, false, true);
}

void TFormMain::btnResetAllClick()
{
    // In any editor mode other than 0 and 1, only the button image is updated.
    if (FEditorMode == 1)
        FLightingEditor->ResetLightingClick();
    if (FEditorMode == 0) {
        const int answer = ShowUserDialog("Reset layout",
                                          "Do you want to reset the current Layout?\nAll remapped keys and "
                                          "stored macros in both layers will be lost.",
                                          mtConfirmation, mbYes | mbNo);
        if (answer == mrYes) {
            CancelMacro();
            // Both layers are reset, but only the current one is redrawn, through
            // RefreshLayerView.
            FKeyService->ResetAllLayers();
            RefreshLayerView(FKeyService->FCurrentLayer);
            SelectKey(nullptr);
            UpdateMacroStats();
            SetModified(1, FLedModified);
        }
    }
    UpdateButtonImage(btnResetAll, false, true);
}

void TFormMain::imgKeyboardLayoutClick()
{
    ClickOutsideKeys();
}

void TFormMain::imgBackgroundClick()
{
    HideProfileList();
    ClickOutsideKeys();
}

// A click on the background or the keyboard image away from the caps closes the remap and macro
// menus and drops any selection.
void TFormMain::ClickOutsideKeys()
{
    FSideMenu->HideRemapMenu();
    HideMacroMenu();
    if (IsKeySelected())
        SelectKey(nullptr);
}
