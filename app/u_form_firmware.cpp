/*
 * The version check waits StartDelayMs after the window is shown, then runs the request on a
 * worker thread through std::async and polls the returned future from a GUI timer until it is
 * ready. The reply must be a JSON object with three text members; each version is compared with
 * the installed one through the main window's file service, and each panel then shows either an
 * update offer, with bevel and hand cursor, or a plain result. A file-wide counter of running
 * checks and a replaceable fetch function are shared by every window. CancelCheck and EndCheck
 * keep that counter and the override cursor balanced however a check ends.
 */
#include "u_form_firmware.h"

#include "UserDialog.h"
#include "pixel_lines.h"
#include "qt_color.h"
#include "u_file_service.h"
#include "u_form_main.h"
#include "u_form_parts.h"
#include "u_web_addresses.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QPainter>
#include <QTimer>

#include <array>

TFormFirmware* FormFirmware = nullptr;

namespace {

constexpr int FormWidth = 511;
constexpr int FormHeight = 216;
constexpr int FontPixelSize = 13;
constexpr int RowPixelSize = 19;
// Delay between showEvent and the start of the request; tmrCheck carries it, so the check never
// starts inside the show notification itself.
constexpr int StartDelayMs = 200;
// How often the GUI thread asks the future whether the reply has come; a ready reply waits at most
// about this long before it is shown.
constexpr int ReplyPollMs = 20;
constexpr TColor PanelColor = 0x191919;
constexpr TColor BevelColor = 0xC0C0C0;
const QString PanelBevelName = QStringLiteral("bevel");
constexpr int LabelLeft = 24;
constexpr int PanelLeft = 248;
constexpr QSize PanelSize(200, 42);

const QString CheckingCaption = QStringLiteral("Checking for update...");

// Raised once in CheckVersions and lowered once in EndCheck, which FChecking guards, so it counts
// checks that have started and not yet ended across all windows.
int RunningChecks = 0;

// A function-local static, so the fetch installed by SetVersionFetch is the one every window's
// worker calls; it starts out empty.
TVersionFetch& VersionFetch()
{
    static TVersionFetch fetch;
    return fetch;
}

// Runs on the worker thread and fills error on failure; an installed fetch and the real web
// service get the same error and cancel references.
std::string FetchVersions(std::string& error, const std::atomic<bool>& cancel)
{
    // An empty std::function converts to false, so passing an empty function to SetVersionFetch
    // falls back to the web service.
    if (const TVersionFetch& fetch = VersionFetch())
        return fetch(error, cancel);
    return GetUrlText(VersionServiceUrl, &error, {}, &cancel);
}

// The raised bevel of a panel that offers an update: its light and its shadow have the one colour,
// so it shows as a thin line round the panel, drawn on whole device pixels over the panel's own
// painting. The panel's clicks pass through it.
class TPanelBevel final : public QWidget
{
public:
    // Covers the whole panel and starts hidden; SetPanelLook finds it by its object name and shows
    // it only for a panel that offers an update.
    explicit TPanelBevel(QLabel* panel) : QWidget(panel)
    {
        setObjectName(PanelBevelName);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(panel->rect());
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        platform::DrawPixelFrame(painter, rect(), ToQColor(BevelColor));
    }
};

// Expects the bevel child that CreateComponents adds to every panel, looked up among direct
// children only.
void SetPanelLook(QLabel* panel, bool offersUpdate)
{
    panel->findChild<QWidget*>(PanelBevelName, Qt::FindDirectChildrenOnly)->setVisible(offersUpdate);
    panel->setCursor(offersUpdate ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

} // namespace

TFormFirmware::TFormFirmware(QWidget* parent) : TBaseForm(parent)
{
    CreateComponents();
    ConnectComponents();
}

TFormFirmware::~TFormFirmware()
{
    CancelCheck();
}

void TFormFirmware::CreateComponents()
{
    setObjectName("FormFirmware");
    setFont(TahomaFont(FontPixelSize, false));
    resize(FormWidth, FormHeight);
    lblTitle->setText("Check for Updates");

    struct TRow
    {
        const char* LabelName;
        const char* Caption;
        const char* PanelName;
        int Top;
        bool Filled;
    };
    // Top is the panel's top edge; its label starts 8 pixels lower and is 16 pixels shorter, so
    // the first row's label spans y 56 to 82 beside a panel spanning 48 to 90, and is 224 pixels
    // wide, ending at the panel's left edge.
    constexpr std::array<TRow, 3> rows = {{
        {"Label3", "Keyboard Firmware :", "pnlKBFirware", 48, true},
        {"Label4", "Lighting Firmware :", "pnlLightningFirmware", 96, true},
        {"Label5", "Plixmode App :", "pnlApp", 144, false},
    }};
    // Pointers to the member fields let one loop fill all three rows, in the same order as rows.
    std::array<QLabel**, 3> labels = {&Label3, &Label4, &Label5};
    std::array<TClickLabel**, 3> panels = {&pnlKBFirware, &pnlLightningFirmware, &pnlApp};
    const QFont rowFont = TahomaFont(RowPixelSize, false);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        *labels[i] = PlainLabel(
            this, rows[i].LabelName, rows[i].Caption,
            QRect(LabelLeft, rows[i].Top + 8, PanelLeft - LabelLeft, PanelSize.height() - 16), rowFont);
        auto* panel = ClickLabel(this, rows[i].PanelName, CheckingCaption,
                                 QRect(QPoint(PanelLeft, rows[i].Top), PanelSize), rowFont);
        panel->setAlignment(Qt::AlignCenter);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        // The application's panel has no colour of its own and shows the window's.
        if (rows[i].Filled) {
            panel->setAutoFillBackground(true);
            palette.setColor(QPalette::Window, ToQColor(PanelColor));
        }
        panel->setPalette(palette);
        // Parented to the panel, so it is destroyed with it.
        new TPanelBevel(panel);
        *panels[i] = panel;
    }

    tmrCheck = new QTimer(this);
    tmrCheck->setObjectName("tmrCheck");
    tmrCheck->setSingleShot(true);
    tmrCheck->setInterval(StartDelayMs);
    // Repeats until PollReply or CancelCheck stops it; started only by CheckVersions.
    FReplyPoll = new QTimer(this);
    FReplyPoll->setInterval(ReplyPollMs);
}

void TFormFirmware::ConnectComponents()
{
    connect(tmrCheck, &QTimer::timeout, this, &TFormFirmware::tmrCheckTimer);
    connect(FReplyPoll, &QTimer::timeout, this, &TFormFirmware::PollReply);
    // A panel acts only when ShowVersions set its flag; before a reply and after a failure every
    // click does nothing.
    pnlKBFirware->OnClick = [this] {
        if (FKbdUpdate)
            OpenWebPage(SupportFirmwareUrl);
    };
    pnlLightningFirmware->OnClick = [this] {
        if (FLedUpdate)
            OpenWebPage(SupportFirmwareUrl);
    };
    pnlApp->OnClick = [this] {
        if (FAppUpdate)
            OpenWebPage(SupportAppUrl);
    };
}

void TFormFirmware::showEvent(QShowEvent* event)
{
    TBaseForm::showEvent(event);
    tmrCheck->start();
}

void TFormFirmware::reject()
{
    // Stops a start still pending, so no check can begin after the cancel below.
    tmrCheck->stop();
    CancelCheck();
    TBaseForm::reject();
}

// The request must not outlive the window: it is told to stop and waited for, which takes a
// fraction of a second whatever it is doing; a name lookup that has not returned is left behind by
// the HTTP client, not waited for.
void TFormFirmware::CancelCheck()
{
    // valid() holds only between CheckVersions and either PollReply's get() or the reset below, so
    // a finished or never-started check skips the wait; reject and then the destructor both call
    // this, and the second call finds nothing to wait for.
    if (FReply.valid()) {
        FCancel = true;
        FReplyPoll->stop();
        FReply.wait();
        FReply = {};
    }
    EndCheck();
}

void TFormFirmware::tmrCheckTimer()
{
    tmrCheck->stop();
    CheckVersions();
}

void TFormFirmware::CheckVersions()
{
    // Cleared before the request, so clicking a panel during the check opens nothing.
    FKbdUpdate = FLedUpdate = FAppUpdate = false;
    FChecking = true;
    ++RunningChecks;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    FCursorBusy = true;
    // A cancel left over from an earlier check would otherwise end the new request at once.
    FCancel = false;
    // The task uses this window's FCancel; CancelCheck, called from reject and the destructor,
    // waits for the task before the window goes.
    FReply = std::async(std::launch::async, [this] {
        TReply reply;
        reply.Body = FetchVersions(reply.Error, FCancel);
        return reply;
    });
    FReplyPoll->start();
}

void TFormFirmware::PollReply()
{
    // A zero wait only asks whether the reply is ready, without blocking the GUI thread.
    if (FReply.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    FReplyPoll->stop();
    const TReply reply = FReply.get();
    // Ended before VersionsFetched, so the counter and busy cursor are already restored when any
    // dialog it opens is up.
    EndCheck();
    VersionsFetched(reply);
}

void TFormFirmware::EndCheck()
{
    if (FChecking) {
        FChecking = false;
        --RunningChecks;
    }
    if (FCursorBusy) {
        FCursorBusy = false;
        QApplication::restoreOverrideCursor();
    }
}

void TFormFirmware::VersionsFetched(const TReply& reply)
{
    if (Config().DebugFirmOn)
        ShowUserDialog("Json Result", reply.Body, mtInformation, mbOK, 210, {}, "",
                       platform::poMainFormCenter, 900);
    // An empty body always counts as a failure; with no error text from the fetch, a fixed reason
    // is shown instead.
    if (reply.Body.empty()) {
        ShowConnectionFailure(reply.Error.empty() ? "the web service sent an empty reply" : reply.Error);
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(reply.Body), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        ShowConnectionFailure("the reply is not JSON: " + parseError.errorString().toStdString());
        return;
    }
    if (!document.isObject()) {
        ShowConnectionFailure("the reply is not a JSON object");
        return;
    }
    const QJsonObject object = document.object();
    std::array<std::string, 3> versions;
    const std::array<const char*, 3> members = {"keyboard_ver", "lighting_ver", "mac_app_ver"};
    for (std::size_t i = 0; i < members.size(); ++i) {
        const QJsonValue value = object.value(members[i]);
        // A missing member reads as an undefined value and fails like a number would; an empty
        // string passes here and ShowVersions shows that row's error caption.
        if (!value.isString()) {
            ShowConnectionFailure(std::string("the reply has no text \"") + members[i] + "\"");
            return;
        }
        versions[i] = value.toString().toStdString();
    }
    ShowVersions(versions[0], versions[1], versions[2]);
}

void TFormFirmware::ShowVersions(const std::string& kbdVersion, const std::string& ledVersion,
                                 const std::string& appVersion)
{
    const TFileService* files = MainForm()->FileService();
    struct TPanel
    {
        TClickLabel* Panel;
        // Version and Flag are references, so the loop writes straight into FKbdUpdate, FLedUpdate
        // and FAppUpdate.
        const std::string& Version;
        bool (TFileService::*OlderThan)(int, int, int) const;
        bool& Flag;
        const char* ErrorCaption;
    };
    const std::array<TPanel, 3> panels = {{
        {pnlKBFirware, kbdVersion, &TFileService::KbdFirmwareOlderThan, FKbdUpdate,
         "Error fetching keyboard firmware"},
        {pnlLightningFirmware, ledVersion, &TFileService::LedFirmwareOlderThan, FLedUpdate,
         "Error fetching lighting firmware"},
        {pnlApp, appVersion, &TFileService::AppVersionOlderThan, FAppUpdate, "Error fetching app version"},
    }};
    for (const TPanel& row : panels) {
        // An empty version leaves the row's flag false from CheckVersions and skips SetPanelLook.
        if (row.Version.empty()) {
            row.Panel->setText(row.ErrorCaption);
            continue;
        }
        // All three parts start at zero, so any part ParseVersion does not set compares as 0.
        int major = 0;
        int minor = 0;
        int patch = 0;
        ParseVersion(row.Version, major, minor, patch);
        row.Flag = (files->*row.OlderThan)(major, minor, patch);
        row.Panel->setText(row.Flag ? "Update Now" : "No update available");
        SetPanelLook(row.Panel, row.Flag);
    }
}

void TFormFirmware::ShowConnectionFailure(const std::string& message)
{
    // No panel may offer an update after a failed check, even one that did before.
    FKbdUpdate = FLedUpdate = FAppUpdate = false;
    for (TClickLabel* panel : {pnlKBFirware, pnlLightningFirmware, pnlApp}) {
        panel->setText("Check connection");
        SetPanelLook(panel, false);
    }
    ShowUserDialog("Firmware", "Error accessing internet or firmware website: \n" + message, mtConfirmation,
                   mbOK);
}

void ShowFirmware()
{
    // The window lives on this stack frame; its destructor runs CancelCheck once more after
    // RunModal returns, and FormFirmware is cleared only after RunModal returns.
    TDialogOpenGuard dialogOpen;
    TFormFirmware window;
    FormFirmware = &window;
    platform::RunModal(window, platform::poMainFormCenter);
    FormFirmware = nullptr;
}

bool UpdateCheckRunning()
{
    return RunningChecks > 0;
}

void SetVersionFetch(TVersionFetch fetch)
{
    VersionFetch() = std::move(fetch);
}
