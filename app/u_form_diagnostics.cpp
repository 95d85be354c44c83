/*
 * Builds the diagnostics window, checks the serial number typed in and writes one text file named
 * after it into the Desktop folder through the file service's ExportFiles, answering every outcome
 * with a box. The click trims the text, rejects serials that cannot name a file, builds the
 * diagnostics text under a busy cursor, asks before replacing an existing file, and then turns the
 * export result or the file's own error into a message. ShowDiagnostics runs the window modally
 * and publishes it through FormDiagnostics only meanwhile.
 */
#include "u_form_diagnostics.h"

#include "HSSpeedButton.h"
#include "UserDialog.h"
#include "u_file_service.h"
#include "u_form_main.h"
#include "u_form_parts.h"
#include "u_web_addresses.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardPaths>

TFormDiagnostics* FormDiagnostics = nullptr;

namespace {

constexpr int FormWidth = 823;
constexpr int FormHeight = 241;
constexpr int FontPixelSize = 13;
// Matches the "at most 32" told to the user when a serial is refused.
constexpr std::size_t MaxSerialLength = 32;
constexpr QRect Step1Rect(30, 48, 763, 16);
constexpr QRect SerialRect(32, 80, 162, 24);
constexpr QRect CreateRect(30, 112, 198, 34);
constexpr QRect Step2Rect(30, 160, 720, 50);
constexpr QRect ContactRect(30, 192, 264, 34);

const QString Step1 = QString::fromUtf8("Step 1: Please enter the keyboard\u2019s serial number which found "
                                        "on the underside of the right key module "
                                        "(eg 97BRNUSAA0000).");
const QString Step2 = QStringLiteral("Step 2: Contact Velmora Tech Support and upload the diagnostic file "
                                     "just created to the Ticket Submission "
                                     "page.");

const std::string DesktopOnVDrive = "The Desktop leads onto the keyboard's v-Drive. A diagnostics file "
                                    "cannot be written onto the keyboard's v-Drive.";
const std::string DesktopUnknown =
    "It cannot be told whether the Desktop is on the keyboard's v-Drive, so no diagnostics file was written.";
const std::string DesktopMountUnknown = "It cannot be told whether the Desktop is on the keyboard's v-Drive, as " +
                                        std::string(MountUnknownCause) +
                                        ", so no diagnostics file was written. " + MountUnknownRemedy;

// Space, every control code below it and DEL count as blanks.
bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20 || c.unicode() == 0x7F;
}

// Only the ends are trimmed: "\t97BR \n" becomes "97BR", while "AB CD" keeps its space and is then
// refused by IsValidSerial.
QString TrimBlanksAndControls(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlankOrControl(text[first]))
        ++first;
    while (last > first && IsBlankOrControl(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

// The window's caption buttons have the message box's face, in the window's font.
THSSpeedButton* MessageBoxButton(QWidget* parent, const char* name, const QString& caption, const QRect& rect)
{
    auto* button = new THSSpeedButton(parent);
    button->setObjectName(name);
    StyleMessageBoxButton(*button);
    button->SetCaption(caption);
    button->setFont(TahomaFont(FontPixelSize, true));
    button->setGeometry(rect);
    return button;
}

} // namespace

// ASCII only; the text comes from toStdString as UTF-8, so any non-ASCII letter is refused, and
// dots and slashes can never reach the file name.
bool IsValidSerial(const std::string& serial)
{
    if (serial.empty() || serial.size() > MaxSerialLength)
        return false;
    for (const char c : serial) {
        const bool allowed =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!allowed)
            return false;
    }
    return true;
}

std::string DiagnosticsFolder()
{
    // Always the Desktop, also when there is none: the box after the write names the Desktop, so a
    // missing one is reported by the write's error box rather than the file going elsewhere.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Falls back to a Desktop folder under the home folder when the platform names none.
    if (folder.isEmpty())
        folder = QDir::homePath() + "/Desktop";
    std::string result = folder.toStdString();
    // The trailing slash lets the folder be joined with a file name directly.
    if (result.empty() || result.back() != '/')
        result += '/';
    return result;
}

TFormDiagnostics::TFormDiagnostics(QWidget* parent) : TBaseForm(parent)
{
    CreateComponents();
    ConnectComponents();
}

void TFormDiagnostics::CreateComponents()
{
    setObjectName("FormDiagnostics");
    const QFont font = TahomaFont(FontPixelSize, false);
    setFont(font);
    resize(FormWidth, FormHeight);
    lblTitle->setText("Diagnostics");

    Label1 = PlainLabel(this, "Label1", Step1, Step1Rect, font);
    eSerial = new QLineEdit(this);
    eSerial->setObjectName("eSerial");
    eSerial->setFont(font);
    eSerial->setGeometry(SerialRect);
    btnCreateDiagnosticFile =
        MessageBoxButton(this, "btnCreateDiagnosticFile", "Create Diagnostics File", CreateRect);
    Label3 = PlainLabel(this, "Label3", Step2, Step2Rect, font);
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    btnContactTechSupport =
        MessageBoxButton(this, "btnContactTechSupport", "Contact Velmora Tech Support", ContactRect);
}

void TFormDiagnostics::ConnectComponents()
{
    btnCreateDiagnosticFile->OnClick = [this] { btnCreateDiagnosticFileClick(); };
    btnContactTechSupport->OnClick = [] { OpenWebPage(TechSupportContactUrl); };
}

void TFormDiagnostics::btnCreateDiagnosticFileClick()
{
    const QString trimmed = TrimBlanksAndControls(eSerial->text());
    // A field holding only blanks does nothing, without a message.
    if (trimmed.isEmpty())
        return;
    // The serial becomes a file name: it must stay a plain name inside the folder.
    const std::string serial = trimmed.toStdString();
    if (!IsValidSerial(serial)) {
        ShowUserDialog(
            "Diagnostics",
            "The serial number may hold only the letters A to Z, the digits 0 to 9 and dashes, at most "
            "32 of them.",
            mtError, mbOK);
        return;
    }
    const std::string name = serial + ".txt";
    TFileService* service = MainForm()->FileService();
    // The busy cursor covers only the building of the text, which can take a while, and is taken
    // back before any question is shown.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    std::vector<TExportFile> files = {{name, service->BuildDiagnostics(), {}}};
    QApplication::restoreOverrideCursor();
    // Only one file is written, so the list of names already present is not needed.
    const auto askReplace = [&name](const std::vector<std::string>&) {
        return ShowUserDialog("Diagnostics", name + " already exists. Do you want to replace it?",
                              mtConfirmation, mbYes | mbNo) == mrYes;
    };
    std::string error;
    switch (service->ExportFiles(DiagnosticsFolder(), files, askReplace, error)) {
    case TExportResult::erFolderFailed:
        // The folder failure's text, which ExportFiles leaves in error, is shown by the check
        // below.
        break;
    case TExportResult::erOnVDrive:
        ShowUserDialog("Diagnostics", DesktopOnVDrive, mtError, mbOK);
        return;
    case TExportResult::erCannotTell:
        ShowUserDialog("Diagnostics", DesktopUnknown, mtError, mbOK);
        return;
    case TExportResult::erMountUnknown:
        ShowUserDialog("Diagnostics", DesktopMountUnknown, mtError, mbOK);
        return;
    case TExportResult::erDeclined:
        // The user refused to replace the file; nothing more is said.
        return;
    case TExportResult::erWritten:
        // The file's own write error, if any, takes the place of error.
        error = files.front().Error;
        break;
    }
    if (!error.empty()) {
        ShowUserDialog("Diagnostics", "Error creating diagnostics file: " + error, mtError, mbOK);
        return;
    }
    ShowUserDialog("Diagnostics", "Diagnostics file saved to Desktop!", mtConfirmation, mbOK);
}

void ShowDiagnostics()
{
    // The guard keeps DialogOpen set for the whole modal run and clears it on return.
    TDialogOpenGuard dialogOpen;
    TFormDiagnostics window;
    FormDiagnostics = &window;
    platform::RunModal(window, platform::poMainFormCenter);
    FormDiagnostics = nullptr;
}
