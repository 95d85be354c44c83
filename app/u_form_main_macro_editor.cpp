// The main window's side of the macro editor: opening and closing it with the side menu's Macro
// row, the macro mode, its pop-up list, and the side menu's preset lists.
#include "u_form_main.h"

#include "HSSpeedButton.h"
#include "qt_color.h"
#include "u_macro_editor.h"
#include "u_side_menu.h"

#include <QLabel>

namespace {

// The Macro row shows the selected-row picture and a highlighted caption while the editor is open.
void ShowMacroRowOpen(TFormMain& form, const TSideMenu& menu, bool open)
{
    // The row is found by its caption's object name. If no row carries "lblMacro", nothing is
    // redrawn and the editor still opens or closes.
    const TMenuAction* row = menu.FindMenuActionByLabel("lblMacro");
    if (!row)
        return;
    // Opening shows picture 0 of the menu's profile pictures. Closing passes no list and index -1
    // instead.
    form.SetControlImage(row->FImage, open ? menu.ProfileMenuPictures() : nullptr, open ? 0 : -1);
    QPalette palette = row->FLabel->palette();
    palette.setColor(QPalette::WindowText, ToQColor(open ? HighlightColor : TextColor));
    row->FLabel->setPalette(palette);
}

} // namespace

// This is the only place here that tests FMacroEditor for null. A missing editor counts as closed,
// so MacroRowClick would then try to open it.
bool TFormMain::IsMacroEditorOpen() const
{
    return FMacroEditor && FMacroEditor->IsOpen();
}

// The editor's widgets are built on the first open only. The open state is read before Open() so
// that the row is redrawn only on a change from closed to open, not when an open editor is opened
// again.
void TFormMain::OpenMacroEditor()
{
    if (!FMacroEditor->Created())
        CreateMacroEditor();
    const bool opening = !IsMacroEditorOpen();
    FMacroEditor->Open();
    if (opening)
        ShowMacroRowOpen(*this, *FSideMenu, true);
}

// The row is reset on every close, even when the editor was not open.
void TFormMain::CloseMacroEditor()
{
    FMacroEditor->Close();
    ShowMacroRowOpen(*this, *FSideMenu, false);
}

void TFormMain::SetMacroMode(bool on)
{
    FMacroEditor->SetMacroMode(on);
}

void TFormMain::HideMacroMenu()
{
    FMacroEditor->HideMacroMenu();
}

void TFormMain::MacroRowClick()
{
    if (IsMacroEditorOpen())
        CloseMacroEditor();
    else
        OpenMacroEditor();
}

// Reached only from OpenMacroEditor when the editor reports it is not yet created. The tooltip
// keeps the limits as they are at that moment; later changes to FMaxMacroChars or FMaxMacros do
// not reach it.
void TFormMain::CreateMacroEditor()
{
    FMacroEditor->Create();
    FMacroEditor->lblMacroEditor->setToolTip(
        QString("Each layout can store %1 total macro characters and up to %2 macros")
            .arg(FMaxMacroChars)
            .arg(FMaxMacros));
    FMacroEditor->btnDoneMacro->OnClick = [this] {
        DoneMacro();
        UpdateButtonImage(FMacroEditor->btnDoneMacro, false, true);
    };
    FMacroEditor->btnCancelMacro->OnClick = [this] {
        CancelMacro();
        UpdateButtonImage(FMacroEditor->btnCancelMacro, false, true);
    };
    BuildHoverList();
}

// Each lambda captures this, and the form is passed as the connection context, so Qt drops the
// connections when the form is destroyed. Calling this twice would connect each signal twice and
// run each handler twice.
void TFormMain::ConnectMacroEditor()
{
    connect(FSideMenu, &TSideMenu::SetMacroModeRequested, this, [this](bool on) { SetMacroMode(on); });
    connect(FSideMenu, &TSideMenu::HideMacroMenuRequested, this, [this] { HideMacroMenu(); });
    connect(FSideMenu, &TSideMenu::MacroRowClicked, this, [this] { MacroRowClick(); });
    connect(FSideMenu, &TSideMenu::KeypadRightChosen, this, [this] { InsertKeypadRight(); });
    connect(FSideMenu, &TSideMenu::KeypadLeftChosen, this, [this] { InsertKeypadLeft(); });
    connect(FSideMenu, &TSideMenu::HotkeyPresetChosen, this, [this] { InsertHotkeyPreset(); });
    connect(FSideMenu, &TSideMenu::MacModifiersChosen, this, [this] { InsertMacModifiers(); });
    connect(FSideMenu, &TSideMenu::AlternateLayoutChosen, this,
            [this](int layout, int layerIndex, bool bothLayers) {
                // A layout value that matches none of the three menu constants is ignored.
                if (layout == MenuDvorak)
                    ApplyDvorak(layerIndex, bothLayers);
                else if (layout == MenuColemak)
                    ApplyColemak(layerIndex, bothLayers);
                else if (layout == MenuWorkman)
                    ApplyWorkman(layerIndex, bothLayers);
            });
}
