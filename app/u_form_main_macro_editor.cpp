// The main window's side of the macro editor: opening and closing it, the macro mode of the side
// menu, and its pop-up list.
#include "u_form_main.h"

#include "u_macro_editor.h"

bool TFormMain::IsMacroEditorOpen() const
{
    return FMacroEditor && FMacroEditor->IsOpen();
}

void TFormMain::OpenMacroEditor()
{
    FMacroEditor->Open();
}

void TFormMain::CloseMacroEditor()
{
    FMacroEditor->Close();
}

void TFormMain::SetMacroMode(bool on)
{
    FMacroEditor->SetMacroMode(on);
}

void TFormMain::HideMacroMenu()
{
    FMacroEditor->HideMacroMenu();
}
