// The current profile: its paths and number, the modified flags, loading, the save question,
// save, save as, the profile list and the import.
#include "u_form_main.h"

#include "u_lighting_editor.h"

#include "HSSpeedButton.h"
#include "UserDialog.h"
#include "app_pictures.h"
#include "u_base_key_service.h"
#include "u_file_io.h"
#include "u_file_service.h"
#include "u_flag_guard.h"
#include "u_import_text.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>

#include <cerrno>

namespace {

// The limit is 50 × 1024 = 51,200 bytes.
constexpr int ImportLimitKB = 50;
constexpr qint64 ImportLimitBytes = ImportLimitKB * 1024;

// For example, profile 3 gives "layout3.txt" and, below, "led3.txt".
std::string LayoutFileName(int profile)
{
    return "layout" + std::to_string(profile) + ".txt";
}

std::string LedFileName(int profile)
{
    return "led" + std::to_string(profile) + ".txt";
}

// Only 1 to 9 pass; 0 and 10 are refused.
bool IsProfileNumber(int profile)
{
    return profile >= 1 && profile <= 9;
}

// Reads the file by the rule every file of the v-drive is read by, so that the import takes what the
// profile load takes and refuses what it refuses.
bool ReadImportFile(const std::string& path, std::string& bytes, std::string& error)
{
    // A nonzero result is an errno-style code. ENOENT gets a short "not found" text; any other
    // code is described through FileErrorCode.
    const int failure = TFileService::ReadChosenTextFile(path, bytes);
    if (failure)
        error = failure == ENOENT ? path + " not found"
                                  : "Error loading file: " + path + ", " + FileErrorCode(failure).message();
    return !failure;
}

void ShowImportTooLarge()
{
    ShowUserDialog("Import File", "File size must not exceed " + std::to_string(ImportLimitKB) + " KB",
                   mtError, mbOK);
}

} // namespace

// The list is created once and owned by the form through the unique_ptr. Later calls return the
// same list.
const pictures::TImageList* TFormMain::ProfileHoverPictures()
{
    // Drawn when the mouse first comes over the profile picture, not at start.
    if (!imgListProfileHover)
        imgListProfileHover = std::make_unique<pictures::TImageList>(pictures::ImageListProfileHover());
    return imgListProfileHover.get();
}

// 1 means modified. AskSaveChanges tests for exactly 1. Callers that mean to change one flag pass
// the other flag's current value so that it is kept.
void TFormMain::SetModified(int layout, int led)
{
    FLayoutModified = layout;
    FLedModified = led;
}

// An out-of-range profile leaves both paths as they were.
void TFormMain::RebuildProfilePaths(int profile)
{
    if (!IsProfileNumber(profile))
        return;
    FLayoutPath = Config().LayoutsDir + LayoutFileName(profile);
    FLedPath = Config().LightingDir + LedFileName(profile);
}

// Returns false only when the keyboard settings cannot be read. A bad active profile still returns
// true, and then the paths are built from the number 1 rather than from the file names the
// settings give.
bool TFormMain::LoadStateSettings()
{
    TFlagGuard loading(FLoading);
    std::string error;
    FFileService->LoadKbdSettings(error);
    if (!error.empty())
        return false;
    const TStateSettings& settings = FFileService->StateSettings();
    if (!IsProfileNumber(settings.ActiveProfile)) {
        // The keyboard is there, but a profile outside 1 to 9 has no files the keyboard reads:
        // open profile 1 and leave the keyboard's settings as they are.
        FProfile = 1;
        RebuildProfilePaths(FProfile);
        ShowUserDialog("Load Keyboard Settings",
                       "The keyboard's settings name an active profile the Plixmode App does not know "
                       "(startup_file=" +
                           settings.StartupFile +
                           "). Profile 1 is opened instead; nothing on the v-drive changes until you save.",
                       mtWarning, mbOK);
        return true;
    }
    FLayoutPath = Config().LayoutsDir + settings.LayoutFile;
    FProfile = settings.ActiveProfile;
    FLedPath = Config().LightingDir + settings.LedFile;
    return true;
}

// Lines handed in by the caller win, and error stays empty. Otherwise the file is read into
// loaded, which the caller owns, so the returned reference stays valid while the caller uses it.
const TStringList& TFormMain::LinesOrFile(const std::string& path, const TStringList* lines,
                                          TStringList& loaded, std::string& error)
{
    if (lines)
        return *lines;
    FFileService->LoadTextFile(error, path, loaded);
    return loaded;
}

bool TFormMain::LoadLayoutFile(const std::string& path, const TStringList* lines)
{
    if (Config().DemoMode)
        return false;
    TStringList loaded;
    std::string error;
    const TStringList& text = LinesOrFile(path, lines, loaded, error);
    bool result = false;
    // A failed read records the path's profile number, so a later save into that profile asks
    // first (ConfirmSaveIntoUnreadProfile). A successful read clears it to 0.
    FUnreadLayoutProfile = error.empty() ? 0 : TFileService::ProfileFromFileName(path);
    if (!error.empty()) {
        SetControlImage(imgProfile, imgListProfileDefault.get(), 0);
        ShowUserDialog("Load Layout File", error, mtError, mbOK);
    } else {
        FKeyService->FCurrentLayer = nullptr;
        ShowLayer(0);
        FKeyService->ParseLayoutText(text);
        SetControlImage(imgProfile, imgListProfileDefault.get(), FProfile);
        result = true;
    }
    // Layer 0, the cleared selection and the recounted macro stats follow on both success and
    // failure.
    SetLayer(0);
    SelectKey(nullptr);
    UpdateMacroStats();
    return result;
}

bool TFormMain::LoadLedFile(const std::string& path, const TStringList* lines)
{
    if (Config().DemoMode)
        return false;
    TStringList loaded;
    std::string error;
    const TStringList& text = LinesOrFile(path, lines, loaded, error);
    bool result = false;
    // Same rule as the layout: the unread lighting profile is set on failure and cleared to 0 on
    // success.
    FUnreadLedProfile = error.empty() ? 0 : TFileService::ProfileFromFileName(path);
    if (!error.empty()) {
        ShowUserDialog("Load Led File", error, mtError, mbOK);
    } else {
        TFlagGuard loading(FLoading);
        FKeyService->ParseLightingText(text);
        result = true;
    }
    // The lighting effect is applied only on success and only while the lighting editor (mode 1)
    // is shown.
    if (result && FEditorMode == 1)
        FLightingEditor->ApplyLightingEffect(static_cast<TLedMode>(FKeyService->GetLedMode()));
    return result;
}

// Returns true when neither flag is 1 or in demo mode, and when the user answers No, which clears
// both flags without saving. Returns false when the drive is missing and the connection dialog
// fails. Any answer other than Yes or No also gives false.
bool TFormMain::AskSaveChanges(bool checkDrive)
{
    if ((FLayoutModified != 1 && FLedModified != 1) || Config().DemoMode)
        return true;
    if (checkDrive && !CheckVDrive() && !ShowConnectionDialog(false))
        return false;
    int answer = mrCancel;
    {
        // The preview pause exists only in lighting mode. Its scope ends when the question
        // returns, before any save starts.
        const TPreviewPause pause(FEditorMode == 1 ? FLightingEditor : nullptr);
        answer =
            ShowUserDialog("Save", "Do you want to save changes to Profile " + std::to_string(FProfile) + "?",
                           mtConfirmation, mbYes | mbNo);
    }
    if (answer == mrYes)
        return SaveProfile(false);
    if (answer == mrNo) {
        SetModified(0, 0);
        return true;
    }
    return false;
}

bool TFormMain::SaveChecksPass()
{
    if (Config().DemoMode)
        return false;
    if (!CheckVDrive() && !ShowConnectionDialog(false))
        return false;
    // ConfirmMacroChanges may apply or discard the open macro, so capacity is counted only after
    // that.
    return ConfirmMacroChanges() && CheckMacroCapacity();
}

bool TFormMain::ConfirmSaveIntoUnreadProfile()
{
    // For example, if layout3.txt failed to load, FUnreadLayoutProfile is 3. Saving to layout3.txt
    // then asks, while a save-as into profile 5 (target 5) does not. The value 0 means there is no
    // unread file.
    const int target = TFileService::ProfileFromFileName(FLayoutPath);
    const bool layout = FUnreadLayoutProfile != 0 && FUnreadLayoutProfile == target;
    const bool led = FUnreadLedProfile != 0 && FUnreadLedProfile == target;
    if (!layout && !led)
        return true;
    const bool both = layout && led;
    const std::string n = std::to_string(target);
    const std::string what = both ? "layout and lighting" : layout ? "layout" : "lighting";
    const std::string text = "The " + what + (both ? " files" : " file") + " of Profile " + n +
                             " could not be read, so the " + what + (both ? " shown are" : " shown is") +
                             " not Profile " + n + "'s. Do you want to save " + (both ? "them" : "it") +
                             " to Profile " + n + " anyway?";
    return ShowUserDialog("Save Profile", text, mtWarning, mbYes | mbNo) == mrYes;
}

bool TFormMain::SaveProfile(bool showNotice)
{
    if (!SaveChecksPass() || !ConfirmSaveIntoUnreadProfile())
        return false;
    std::string error;
    const TStringList layoutLines = FKeyService->BuildLayoutText();
    // The lighting file is written only after the layout file was written successfully.
    bool saved = FFileService->SaveTextFile(FLayoutPath, &layoutLines, true, error);
    if (saved) {
        const TStringList ledLines = FKeyService->BuildLightingText();
        saved = FFileService->SaveTextFile(FLedPath, &ledLines, true, error);
    }
    if (!saved) {
        // The service's error text already begins with "Error saving file: ".
        ShowUserDialog("Save Profile", error + "\nConfirm that the v-drive is still open.", mtError, mbOK);
        return false;
    }
    // The number is taken from the path, so after a save-as the target becomes the current
    // profile.
    const int number = TFileService::ProfileFromFileName(FLayoutPath);
    FProfile = number;
    SetModified(0, 0);
    FUnreadLayoutProfile = 0;
    FUnreadLedProfile = 0;
    // The notice appears only when the caller asks for it and the user has not hidden it before
    // (SaveMsg).
    if (showNotice && !FFileService->AppSettings().SaveMsg) {
        const std::string n = std::to_string(number);
        const std::string text = number == FFileService->StateSettings().ActiveProfile
                                     ? "Use the Refresh Shortcut (Plixmode + Profile) to preview your Layout "
                                       "and Lighting updates or "
                                       "simply Eject the \u201CQV NYXA RGB\u201D drive in File Explorer and "
                                       "then disconnect the v-Drive "
                                       "(Plixmode + F8)."
                                     : "To load Profile " + n +
                                           " to the keyboard, hold the Plixmode key and tap the " + n +
                                           " key.";
        const int answer = ShowUserDialog("Profile " + n + " Saved", text, mtInformation, mbOK, 210, {},
                                          "Hide this notification?");
        // An answer of 100 or more is taken as the hide request. It is stored in the app settings,
        // and a failure to save those settings is ignored.
        if (answer >= 100) {
            FFileService->SetSaveMsg(true);
            std::string ignored;
            FFileService->SaveAppSettings(ignored);
        }
    }
    return true;
}

void TFormMain::SaveProfileAs(const std::string& number)
{
    TDialogOpenGuard dialogOpen;
    if (number.empty() || !SaveChecksPass())
        return;
    // A failed save keeps the profile the user was editing: switching first and reloading the
    // target would replace the unsaved layout with that profile's old file.
    const std::string previousLayoutPath = FLayoutPath;
    const std::string previousLedPath = FLedPath;
    const int previousProfile = FProfile;
    // number is used as text, so "5" gives layout5.txt and led5.txt. SaveProfile repeats
    // SaveChecksPass on the new paths.
    FLayoutPath = Config().LayoutsDir + "layout" + number + ".txt";
    FLedPath = Config().LightingDir + "led" + number + ".txt";
    FProfile = TFileService::ProfileFromFileName(FLayoutPath);
    if (!SaveProfile(true)) {
        FLayoutPath = previousLayoutPath;
        FLedPath = previousLedPath;
        FProfile = previousProfile;
        return;
    }
    // Only the layout is reloaded from the saved target; the lighting shown already matches what
    // was written.
    LoadLayoutFile(FLayoutPath, nullptr);
}

void TFormMain::btnSaveClick()
{
    SaveProfile(true);
    UpdateButtonImage(btnSave, false, true);
}

// The list is built on first use and placed just under the anchor. With takeWidth, the panel and
// the list take the anchor's width and keep their height.
void TFormMain::ShowProfileListBelow(QWidget* anchor, bool takeWidth)
{
    if (!lbProfile)
        CreateProfileList();
    pnlSelectProfile->move(anchor->x(), anchor->y() + anchor->height());
    if (takeWidth) {
        pnlSelectProfile->resize(anchor->width(), pnlSelectProfile->height());
        lbProfile->resize(pnlSelectProfile->size());
    }
    pnlSelectProfile->show();
    pnlSelectProfile->raise();
    lbProfile->clearSelection();
    // The pointer is moved 50 px right and 10 px down into the panel because leaving the list
    // hides it (lbProfileMouseLeave).
    MoveMouseTo(pnlSelectProfile->x() + 50, pnlSelectProfile->y() + 10);
}

void TFormMain::imgProfileClick()
{
    // A click while any list mode is active only closes the list.
    if (FProfileMode != pmNone) {
        HideProfileList();
        return;
    }
    FProfileMode = pmSelect;
    ShowProfileListBelow(imgProfile, true);
    SetControlImage(imgProfile, ProfileHoverPictures(), FProfile);
}

void TFormMain::btnSaveAsClick()
{
    FProfileMode = pmSaveAs;
    ShowProfileListBelow(btnSaveAs, false);
    UpdateButtonImage(btnSaveAs, true, true);
}

void TFormMain::imgProfileMouseEnter()
{
    SetControlImage(imgProfile, ProfileHoverPictures(), FProfile);
}

void TFormMain::imgProfileMouseLeave()
{
    // While the list is open, the hover picture stays.
    if (FProfileMode == pmNone)
        SetControlImage(imgProfile, imgListProfileDefault.get(), FProfile);
}

void TFormMain::lbProfileMouseMove(QListWidgetItem* item)
{
    lbProfile->setCurrentItem(item);
    if (FProfileMode == pmSaveAs)
        UpdateButtonImage(btnSaveAs, true, true);
}

void TFormMain::lbProfileMouseLeave()
{
    HideProfileList();
}

void TFormMain::HideProfileList()
{
    FProfileMode = pmNone;
    pnlSelectProfile->hide();
    SetControlImage(imgProfile, imgListProfileDefault.get(), FProfile);
    UpdateButtonImage(btnSaveAs, false, true);
}

void TFormMain::lbProfileClick()
{
    // The connection-lost box may come up first; the pointer leaving the list then closes it.
    const int number = lbProfile->currentRow() + 1;
    const TProfileMode mode = FProfileMode;
    bool proceed = !Config().DemoMode;
    if (proceed && !CheckVDrive())
        proceed = ShowConnectionDialog(false);
    // Rows beyond 9, and the -1 given when no row is current, do nothing but close the list.
    if (proceed && IsProfileNumber(number)) {
        if (mode == pmSelect) {
            if (ConfirmMacroChanges() && AskSaveChanges(true)) {
                const std::string layoutPath = Config().LayoutsDir + LayoutFileName(number);
                const std::string ledPath = Config().LightingDir + LedFileName(number);
                std::string ignored;
                // A missing profile file is first created empty (no lines) so the loads below find
                // it. Errors from these saves are ignored; the load then reports its own.
                if (!TFileService::FileExists(layoutPath))
                    FFileService->SaveTextFile(layoutPath, nullptr, true, ignored);
                if (!TFileService::FileExists(ledPath))
                    FFileService->SaveTextFile(ledPath, nullptr, true, ignored);
                FLayoutPath = layoutPath;
                FLedPath = ledPath;
                FProfile = TFileService::ProfileFromFileName(FLayoutPath);
                LoadLayoutFile(FLayoutPath, nullptr);
                LoadLedFile(FLedPath, nullptr);
                // The flags are cleared after both loads, so nothing from the load asks to save.
                SetModified(0, 0);
            }
        } else if (mode == pmSaveAs) {
            SaveProfileAs(std::to_string(number));
        }
    }
    // The list is hidden in every case, including refusals and failures.
    HideProfileList();
}

void TFormMain::btnImportClick()
{
    const QString fileName = QFileDialog::getOpenFileName(this, QString(), QString(), "Text files (*.txt)");
    // Cancelling the dialog gives an empty name, and nothing is imported.
    if (!fileName.isEmpty())
        ImportFile(fileName.toStdString());
    UpdateButtonImage(btnImport, false, true);
}

void TFormMain::ImportFile(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    // A missing file gets -1, passes the size check, and the read then reports "not found".
    const qint64 size = info.exists() ? info.size() : -1;
    // Exactly 50 KB passes; one byte more is refused, although its whole-KB quotient is still 50.
    if (size > ImportLimitBytes) {
        ShowImportTooLarge();
        return;
    }
    std::string bytes;
    std::string error;
    if (!ReadImportFile(path, bytes, error)) {
        ShowUserDialog("Import File", error, mtError, mbOK);
        return;
    }
    // The file may have grown since its size was asked.
    if (bytes.size() > static_cast<size_t>(ImportLimitBytes)) {
        ShowImportTooLarge();
        return;
    }
    const TStringList lines = SplitTextLines(bytes);
    const TImportKind kind = RecognizeImportText(lines);
    // Loading would meet a typed macro at every step that leaves its key: it is settled once, first.
    if (kind != TImportKind::ikNone && !ConfirmMacroChanges())
        return;
    switch (kind) {
    case TImportKind::ikLighting:
        LoadLedFile(path, &lines);
        // The lighting flag is set to 1 and the layout flag is kept. The load's own result is not
        // checked here.
        SetModified(FLayoutModified, 1);
        // Switches to the lighting editor when the layout editor (mode 0) is shown; the layout
        // case below does the reverse.
        if (FEditorMode == 0)
            SwitchEditor(1);
        break;
    case TImportKind::ikLayout:
        LoadLayoutFile(path, &lines);
        SetModified(1, FLedModified);
        if (FEditorMode == 1)
            SwitchEditor(0);
        break;
    case TImportKind::ikNone:
        ShowUserDialog("Import File", "File not recognized", mtError, mbOK);
        break;
    }
}
