/*
 * Builds the export window with three mutually exclusive choices (layout and lighting, layout
 * only, lighting only) and, on accept, writes the chosen files into a folder picked by the user.
 * Export first settles a pending macro edit and checks the macro limits when a layout is included,
 * then asks for the folder, builds each file's text from the main form's key service and hands the
 * list to ExportFiles, which asks before replacing and reports each file as it is written. The
 * window closes with mrOK only when no file failed; the picture buttons change their image from
 * imgListTiming on hover and after a click.
 */
#include "u_form_export.h"

#include "HSSpeedButton.h"
#include "UserDialog.h"
#include "app_pictures.h"
#include "u_base_key_service.h"
#include "u_file_service.h"
#include "u_form_main.h"
#include "u_form_parts.h"

#include <QCheckBox>
#include <QFileDialog>

#include <filesystem>

TFormExport* FormExport = nullptr;

namespace fs = std::filesystem;

namespace {

constexpr int FormWidth = 311;
constexpr int FormHeight = 191;
constexpr int FontPixelSize = 13;
constexpr int LabelPad = 4;
constexpr QRect CancelRect(200, 136, 46, 46);
constexpr QRect AcceptRect(256, 137, 46, 46);

// The exported files keep the names of the main form's layout and lighting files.
std::string FileNamePart(const std::string& path)
{
    return fs::path(path).filename().string();
}

const std::string VDriveRefusal =
    "An export cannot be written onto the keyboard's v-Drive. Please choose a folder on your computer.";
const std::string VDriveUnknown =
    "It cannot be told whether the chosen folder is on the keyboard's v-Drive, so nothing was exported.";
const std::string VDriveMountUnknown = "It cannot be told whether the chosen folder is on the keyboard's v-Drive, as " +
                                       std::string(MountUnknownCause) + ", so nothing was exported. " +
                                       MountUnknownRemedy;

} // namespace

TFormExport::TFormExport(QWidget* parent) : TBaseForm(parent)
{
    CreateComponents();
    FormCreate();
    ConnectComponents();
}

TFormExport::~TFormExport() = default;

void TFormExport::CreateComponents()
{
    setObjectName("FormExport");
    setFont(TahomaFont(FontPixelSize, false));
    resize(FormWidth, FormHeight);
    const QFont font = TahomaFont(FontPixelSize, false);

    struct TRow
    {
        const char* BoxName;
        const char* LabelName;
        const char* Text;
        int Top;
        QCheckBox** Box;
        TClickLabel** Label;
    };
    // Each text starts with blanks, and FormCreate adds LabelPad more, so it stays clear of the
    // check box drawn over the label.
    const TRow rows[] = {
        {"chkBoth", "lblBoth", "      Layout and Lighting", 48, &chkBoth, &lblBoth},
        {"chkLayout", "lblLayout", "      Layout only", 76, &chkLayout, &lblLayout},
        {"chkLighting", "lblLighting", "      Lighting only", 104, &chkLighting, &lblLighting},
    };
    // The label is made before its box, so the box is stacked above it.
    for (const TRow& row : rows) {
        *row.Label = ClickLabel(this, row.LabelName, row.Text, QRect(16, row.Top, 210, 29), font);
        (*row.Label)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        *row.Box = DarkCheckBox(this, row.BoxName, QRect(26, row.Top, 20, 18));
    }

    imgListTiming = std::make_unique<pictures::TImageList>(pictures::ImageListTiming());
    btnCancel = PictureButton(this, "btnCancel", CancelRect, DarkColor);
    btnAccept = PictureButton(this, "btnAccept", AcceptRect, DarkColor);
}

void TFormExport::FormCreate()
{
    lblTitle->setText("Export files");
    // Must be false before the first checkBoxClick, which would return early otherwise.
    FUpdating = false;
    chkBoth->setChecked(true);
    checkBoxClick(chkBoth);
    // The check box is drawn over the label's left part; the text starts clear of it.
    for (TClickLabel* label : {lblBoth, lblLayout, lblLighting})
        label->setText(QString(LabelPad, ' ') + label->text());
}

void TFormExport::ConnectComponents()
{
    // clicked comes only from the user, not from setChecked, so the label path calls checkBoxClick
    // itself.
    for (auto [box, label] : {std::pair{chkBoth, lblBoth}, std::pair{chkLayout, lblLayout},
                              std::pair{chkLighting, lblLighting}}) {
        connect(box, &QCheckBox::clicked, this, [this, box] { checkBoxClick(box); });
        label->OnClick = [this, box] {
            // A label click only ever checks its box, never clears a choice.
            if (!box->isChecked()) {
                box->setChecked(true);
                checkBoxClick(box);
            }
        };
    }
    AcceptAndCancelKeys(this, {chkBoth, chkLayout, chkLighting}, [this] { btnAcceptClick(); });
    btnAccept->OnClick = [this] { btnAcceptClick(); };
    btnCancel->OnClick = [this] { btnCancelClick(); };
    // The click handlers later put back the first of each pair, 2 for accept and 0 for cancel.
    HoverPictures(btnAccept, *imgListTiming, 2, 3);
    HoverPictures(btnCancel, *imgListTiming, 0, 1);
}

void TFormExport::checkBoxClick(QCheckBox* sender)
{
    // Clicking the checked box unchecks it, and the others are cleared anyway, so all three can
    // end up unchecked; Export catches that.
    if (FUpdating)
        return;
    FUpdating = true;
    for (QCheckBox* box : {chkBoth, chkLayout, chkLighting})
        if (box != sender)
            box->setChecked(false);
    FUpdating = false;
}

void TFormExport::btnCancelClick()
{
    done(mrCancel);
    // The resting picture is put back so it is not left in its hover state.
    ShowPicture(btnCancel, *imgListTiming, 0);
}

void TFormExport::btnAcceptClick()
{
    Export();
    // Runs whether Export closed the window or left it open.
    ShowPicture(btnAccept, *imgListTiming, 2);
}

std::vector<TExportFile> TFormExport::FilesToExport() const
{
    const TFormMain* main = MainForm();
    std::vector<TExportFile> files;
    // With both chosen, the layout file comes first, then the lighting file.
    if (chkBoth->isChecked() || chkLayout->isChecked())
        files.push_back({FileNamePart(main->LayoutPath()),
                         main->KeyService()->BuildLayoutText(),
                         {},
                         "Error exporting layout file: "});
    if (chkBoth->isChecked() || chkLighting->isChecked())
        files.push_back({FileNamePart(main->LedPath()),
                         main->KeyService()->BuildLightingText(),
                         {},
                         "Error exporting lighting file: "});
    return files;
}

void TFormExport::Export()
{
    if (!chkBoth->isChecked() && !chkLayout->isChecked() && !chkLighting->isChecked()) {
        ShowUserDialog("Export", "Select what to export first.", mtWarning, mbOK);
        return;
    }
    // As a save does: a pending macro edit is settled and the limits hold before a layout is
    // written. The lighting carries no macro.
    TFormMain* main = MainForm();
    const bool layout = chkBoth->isChecked() || chkLayout->isChecked();
    // A lighting-only export skips the macro checks; either check refusing stops the export before
    // any folder is asked for.
    if (layout && (!main->ConfirmMacroChanges() || !main->CheckMacroCapacity()))
        return;
    const QString chosen = QFileDialog::getExistingDirectory(this, "Select export location");
    // Cancelling the folder dialog gives an empty path and ends quietly.
    if (chosen.isEmpty())
        return;
    std::vector<TExportFile> files = FilesToExport();
    const auto askReplace = [](const std::vector<std::string>& names) {
        std::string held;
        for (const std::string& name : names)
            held += (held.empty() ? "" : " and ") + name;
        const std::string which = names.size() > 1 ? "them" : "it";
        return ShowUserDialog("Export",
                              "The chosen folder already holds " + held + ". Do you want to replace " +
                                  which + "?",
                              mtConfirmation, mbYes | mbNo) == mrYes;
    };
    // Each failure is told before the next file is written: its log's dialog, then its own box.
    bool failed = false;
    // Called after each file, so its failure box appears before the next file is written.
    const auto written = [&failed](const TExportFile& file) {
        if (file.Error.empty())
            return;
        ShowUserDialog("Export", file.ErrorPrefix + file.Error, mtError, mbOK);
        failed = true;
    };
    std::string error;
    switch (main->FileService()->ExportFiles(chosen.toStdString(), files, askReplace, error, written)) {
    case TExportResult::erFolderFailed:
        ShowUserDialog("Export", "Error exporting files: " + error, mtError, mbOK);
        return;
    case TExportResult::erOnVDrive:
        ShowUserDialog("Export", VDriveRefusal, mtError, mbOK);
        return;
    case TExportResult::erCannotTell:
        ShowUserDialog("Export", VDriveUnknown, mtError, mbOK);
        return;
    case TExportResult::erMountUnknown:
        ShowUserDialog("Export", VDriveMountUnknown, mtError, mbOK);
        return;
    case TExportResult::erDeclined:
        return;
    case TExportResult::erWritten:
        break;
    }
    // Failures were already shown one by one; the window stays open for another try.
    if (failed)
        return;
    ShowUserDialog("Export", "Files exported successfully!", mtConfirmation, mbOK);
    // Closes with mrOK only after every chosen file was written.
    done(mrOK);
}

void ShowExport()
{
    // The guard keeps DialogOpen set for the whole modal run, and FormExport points at the window
    // only until RunModal returns.
    TDialogOpenGuard dialogOpen;
    TFormExport window;
    FormExport = &window;
    platform::RunModal(window, platform::poMainFormCenter);
    FormExport = nullptr;
}
