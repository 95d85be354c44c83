/*
 * Tests the update-check window opened by the main window's firmware button. Each test installs
 * the version fetch the window calls: a fake that returns a fixed reply, one that blocks, or the
 * real HTTP client against a loopback HTTPS server or a slow name lookup. The check helper
 * registers a handler with whileOpen, then clicks btnFirmware to open the window. The handler
 * waits for the check to end, reads the three panel captions and presses Escape. Afterwards the
 * test compares the captions and the message boxes collected in shown.
 */
#include "secondary_window_fixture.h"

#include "fresh_process.h"
#include "https_test_server.h"
#include "slow_name_lookup.h"
#include "u_file_service.h"
#include "u_form_firmware.h"
#include "u_form_parts.h"
#include "u_web_addresses.h"
#include "url_catcher.h"

#include <QLabel>
#include <QProcess>
#include <QTimer>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Whole milliseconds of the slow lookup's duration, so it can be doubled into a qWaitFor time-out
// at the end of the slow-request test.
constexpr int LookupTimeMs = std::chrono::milliseconds(slowlookup::LookupTime).count();

// The main window on a v-drive with keyboard firmware 1.0.1 and lighting firmware 1.0.44; the
// web service replaced by a fake that answers what the test says.
class UpdateWindow : public SecondaryWindowTest
{
protected:
    // Runs the base set-up first, so the main window exists before it is started on the drive.
    void SetUp() override
    {
        SecondaryWindowTest::SetUp();
        startOnDrive();
    }
    void TearDown() override
    {
        // Clears the fetch because several tests install lambdas that capture their own locals by
        // reference, and none of those may outlive the test.
        SetVersionFetch(nullptr);
        SecondaryWindowTest::TearDown();
    }

    // The fake ignores the cancel flag and returns at once, handing the window the given error
    // text and body.
    void replyWith(const std::string& body, const std::string& error = "")
    {
        SetVersionFetch([body, error](std::string& failure, const std::atomic<bool>&) {
            failure = error;
            return body;
        });
    }

    // Builds "major.minor.patch" from the installed app's parts, so a reply built with it is
    // exactly equal to the installed version.
    std::string appVersion() const
    {
        const TFileService* files = form->FileService();
        return std::to_string(files->AppMajor()) + "." + std::to_string(files->AppMinor()) + "." +
               std::to_string(files->AppPatch());
    }
    // For example, reply("1.0.1", "1.0.44", "0.0.1") gives
    // {"keyboard_ver":"1.0.1","lighting_ver":"1.0.44","mac_app_ver":"0.0.1"}.
    std::string reply(const std::string& kbd, const std::string& led, const std::string& app) const
    {
        return R"({"keyboard_ver":")" + kbd + R"(","lighting_ver":")" + led + R"(","mac_app_ver":")" + app +
               "\"}";
    }

    // The check is over only when the timer that starts it is stopped and no request is running;
    // qWaitFor gives up after its default five seconds.
    static void waitForTheCheck(TFormFirmware& window)
    {
        EXPECT_TRUE(
            QTest::qWaitFor([&window] { return !window.tmrCheck->isActive() && !window.Checking(); }));
    }

    // Opens the window, lets the check end and records the three panels' captions.
    std::vector<std::string> check(std::function<void(TFormFirmware&)> then = nullptr)
    {
        std::vector<std::string> captions;
        whileOpen<TFormFirmware>([&captions, then](TFormFirmware& window) {
            // Read before waiting, this caption shows the state while the check is still pending.
            EXPECT_EQ(window.pnlKBFirware->text(), "Checking for update...");
            waitForTheCheck(window);
            for (QLabel* panel : {window.pnlKBFirware, window.pnlLightningFirmware, window.pnlApp})
                captions.push_back(panel->text().toStdString());
            if (then)
                then(window);
            // Escape closes the window, which lets the click below return.
            QTest::keyClick(&window, Qt::Key_Escape);
        });
        // The handler must already be registered when this click opens the window.
        click("btnFirmware");
        // Every queued answer for a message box must have been used.
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_TRUE(boxesAnswered());
        return captions;
    }
};

TEST_F(UpdateWindow, ComparesEachFetchedVersionWithTheInstalledOne)
{
    // All three fetched versions equal the installed ones, so no panel offers an update and
    // clicking the panels opens nothing.
    replyWith(reply("1.0.1", "1.0.44", appVersion()));
    TUrlCatcher browser;
    EXPECT_EQ(check([](TFormFirmware& window) {
                  EXPECT_EQ(window.lblTitle->text(), "Check for Updates");
                  EXPECT_FALSE(window.KbdUpdate() || window.LedUpdate() || window.AppUpdate());
                  for (const char* panel : {"pnlKBFirware", "pnlLightningFirmware", "pnlApp"})
                      clickChild(window, panel);
              }),
              std::vector<std::string>(3, "No update available"));
    EXPECT_TRUE(browser.Opened.isEmpty());
    EXPECT_TRUE(dialogOpenSeen);
    EXPECT_FALSE(DialogOpen);

    // Keyboard 1.0.2 is newer than the installed 1.0.1, lighting equals it, and app 999.0.0 is
    // newer than any installed app.
    replyWith(reply("1.0.2", "1.0.44", "999.0.0"));
    // A panel that offers an update has a line of the bevel colour round it.
    const auto lined = [](QLabel* panel) {
        // Samples the middle pixel of the panel's top row in a grab of the panel.
        return panel->grab().toImage().pixelColor(panel->width() / 2, 0) == QColor(0xC0C0C0);
    };
    EXPECT_EQ(check([lined](TFormFirmware& window) {
                  EXPECT_TRUE(window.KbdUpdate());
                  EXPECT_EQ(window.pnlKBFirware->cursor().shape(), Qt::PointingHandCursor);
                  EXPECT_TRUE(lined(window.pnlKBFirware));
                  EXPECT_EQ(window.pnlLightningFirmware->cursor().shape(), Qt::ArrowCursor);
                  EXPECT_FALSE(lined(window.pnlLightningFirmware));
                  for (const char* panel : {"pnlKBFirware", "pnlLightningFirmware", "pnlApp"})
                      clickChild(window, panel);
              }),
              (std::vector<std::string>{"Update Now", "No update available", "Update Now"}));
    // Only the two panels that offer updates open a page, in click order; the lighting panel opens
    // none.
    EXPECT_EQ(browser.Opened, (QList<QUrl>{QUrl(SupportFirmwareUrl), QUrl(SupportAppUrl)}));

    // An empty lighting version fails only its own panel; keyboard 1.0.1 and app 0.0.1 are still
    // compared normally.
    replyWith(reply("1.0.1", "", "0.0.1"));
    EXPECT_EQ(check(), (std::vector<std::string>{"No update available", "Error fetching lighting firmware",
                                                 "No update available"}));

    // A part too large to hold is newer than anything installed.
    replyWith(reply("99999999999999999999.0.0", "1.0.44", "1.99999999999999999999.0"));
    EXPECT_EQ(check(), (std::vector<std::string>{"Update Now", "No update available", "Update Now"}));
    // Neither the overflow nor the empty version brings up a message box.
    EXPECT_EQ(shown, std::vector<std::string>{});
}

TEST_F(UpdateWindow, OnlyTheTwoFirmwarePanelsHaveTheirOwnColourAndAllSitWhereDesigned)
{
    // The window is built directly here, so the check's result is never read.
    replyWith("");
    TFormFirmware window;
    EXPECT_EQ(window.size(), QSize(511, 216));
    const std::array<QLabel*, 3> labels = {window.Label3, window.Label4, window.Label5};
    const std::array<QLabel*, 3> panels = {window.pnlKBFirware, window.pnlLightningFirmware, window.pnlApp};
    for (size_t i = 0; i < panels.size(); ++i) {
        SCOPED_TRACE(panels[i]->objectName().toStdString());
        // The rows sit 48 pixels apart: panel tops at 48, 96 and 144, with each label 8 pixels
        // lower.
        const int top = 48 + 48 * static_cast<int>(i);
        EXPECT_EQ(labels[i]->pos(), QPoint(24, top + 8));
        EXPECT_EQ(labels[i]->font().pixelSize(), 19);
        EXPECT_EQ(labels[i]->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_EQ(panels[i]->geometry(), QRect(248, top, 200, 42));
        EXPECT_EQ(panels[i]->font().pixelSize(), 19);
        EXPECT_EQ(panels[i]->palette().color(QPalette::WindowText), QColor(Qt::white));
        // Only the first two panels fill their own background, and only they are checked for its
        // colour.
        EXPECT_EQ(panels[i]->autoFillBackground(), i < 2);
        if (i < 2) {
            EXPECT_EQ(panels[i]->palette().color(QPalette::Window), QColor(0x19, 0x19, 0x19));
        }
    }
}

TEST_F(UpdateWindow, AnUnusableReplyEndsWithCheckConnectionAndNoUpdateFlag)
{
    struct TCase
    {
        std::string Body;
        std::string Error;
        std::string Message;
    };
    const std::string prefix = "Firmware: Error accessing internet or firmware website: \n";
    for (const TCase& c : {
             // Each case gives a body and an error from the fetch, and the message its single box
             // must show.
             TCase{"", "Could not connect to server", prefix + "Could not connect to server"},
             TCase{"", "", prefix + "the web service sent an empty reply"},
             TCase{"", "the reply is larger than 64 KB", prefix + "the reply is larger than 64 KB"},
             TCase{"<html><b>Service down</b></html>", "", ""},
             TCase{"[1, 2]", "", prefix + "the reply is not a JSON object"},
             TCase{R"({"keyboard_ver":"9.9.9","lighting_ver":3,"mac_app_ver":"9.9.9"})", "",
                   prefix + "the reply has no text \"lighting_ver\""},
             TCase{R"({"keyboard_ver":"9.9.9","lighting_ver":"9.9.9"})", "",
                   prefix + "the reply has no text \"mac_app_ver\""},
         }) {
        SCOPED_TRACE(c.Body + " / " + c.Error);
        // Cleared for each case, so the size check below counts only this case's boxes.
        shown.clear();
        replyWith(c.Body, c.Error);
        // Queues the answer for the one error box.
        answerBoxes({"OK"});
        EXPECT_EQ(check([](TFormFirmware& window) {
                      EXPECT_FALSE(window.KbdUpdate() || window.LedUpdate() || window.AppUpdate());
                      EXPECT_EQ(window.pnlKBFirware->cursor().shape(), Qt::ArrowCursor);
                  }),
                  std::vector<std::string>(3, "Check connection"));
        ASSERT_EQ(shown.size(), 1u);
        if (c.Message.empty())
            EXPECT_EQ(shown.front().rfind(prefix + "the reply is not JSON", 0), 0u) << shown.front();
        else
            EXPECT_EQ(shown.front(), c.Message);
    }
}

TEST_F(UpdateWindow, WithTheFirmwareDebugMarkerTheRawReplyIsShownFirstAsPlainText)
{
    // With this flag the window first shows the raw reply in a box.
    Config().DebugFirmOn = true;
    const std::string body = reply("<b>1.0.1</b>", "1.0.44", "0.0.1");
    replyWith(body);
    // The keyboard version carries markup, which the box must show literally rather than render.
    answerBoxes({"OK"}, [body](TFormUserDialog& box) {
        EXPECT_EQ(box.lblMessage->text().toStdString(), body);
        EXPECT_EQ(box.lblMessage->textFormat(), Qt::PlainText);
        EXPECT_EQ(box.width(), 900);
    });
    check();
    // Reset before the ASSERT below, which returns on failure, so the flag cannot stay set for the
    // rest of the test.
    Config().DebugFirmOn = false;
    ASSERT_EQ(shown.size(), 1u);
    // The reply is valid, so the debug box is the only one.
    EXPECT_EQ(shown.front(), "Json Result: " + body);
}

TEST_F(UpdateWindow, WhileTheRequestRunsTheWindowPaintsAndTheVDriveCheckWaits)
{
    std::atomic<bool> release = false;
    // The fetch runs apart from the event loop and blocks until the test sets release.
    SetVersionFetch([&release](std::string&, const std::atomic<bool>&) {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return std::string(R"({"keyboard_ver":"1.0.1","lighting_ver":"1.0.44","mac_app_ver":"0.0.1"})");
    });
    whileOpen<TFormFirmware>([&](TFormFirmware& window) {
        EXPECT_TRUE(QTest::qWaitFor([&window] { return window.Checking(); }));
        EXPECT_TRUE(UpdateCheckRunning());
        // The event loop runs: timers fire and the window repaints meanwhile.
        bool timerFired = false;
        // The timer can fire only if the event loop keeps running during the request.
        QTimer::singleShot(10, [&timerFired] { timerFired = true; });
        EXPECT_TRUE(QTest::qWaitFor([&timerFired] { return timerFired; }));
        // The 30-second check leaves the status alone while it waits.
        fs::remove(drive() + "firmware/version.txt");
        form->CheckVDriveTmrTimer();
        EXPECT_TRUE(component("lblVDriveOk")->isVisible());
        EXPECT_EQ(window.pnlKBFirware->text(), "Checking for update...");
        release = true;
        waitForTheCheck(window);
        EXPECT_FALSE(UpdateCheckRunning());
        EXPECT_EQ(window.pnlKBFirware->text(), "No update available");
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    click("btnFirmware");
    EXPECT_TRUE(noAnswersLeft());
    // Once the window has closed, the same timer tick reports the missing file.
    form->CheckVDriveTmrTimer();
    EXPECT_TRUE(component("lblVDriveError")->isVisible());
}

TEST_F(UpdateWindow, EscapeAndTheCloseButtonGiveUpTheRunningRequest)
{
    std::atomic<bool> cancelSeen = false;
    // This fetch returns only when the window raises the cancel flag, then reports an error.
    SetVersionFetch([&cancelSeen](std::string& error, const std::atomic<bool>& cancel) {
        while (!cancel)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        cancelSeen = true;
        error = "the request was cancelled";
        return std::string();
    });
    // Each way of closing is tried in turn with the same fetch.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "close button");
        cancelSeen = false;
        bool closed = false;
        whileOpen<TFormFirmware>([&](TFormFirmware& window) {
            EXPECT_TRUE(QTest::qWaitFor([&window] { return window.Checking(); }));
            if (escape)
                QTest::keyClick(&window, Qt::Key_Escape);
            else
                clickChild(window, "btnClose");
            // Read right after the key or click, so the window must close at once while the
            // request is still running.
            closed = !window.isVisible();
        });
        click("btnFirmware");
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_TRUE(closed);
        EXPECT_TRUE(cancelSeen);
        EXPECT_FALSE(UpdateCheckRunning());
        // Whatever cursor the window set must have been restored.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // A cancelled request sets an error but brings up no box.
        EXPECT_EQ(shown, std::vector<std::string>{});
    }
    // The main window's own checks run again.
    fs::remove(drive() + "firmware/version.txt");
    form->CheckVDriveTmrTimer();
    EXPECT_TRUE(component("lblVDriveError")->isVisible());
}

// The window with the real HTTP client against an HTTPS server on the loopback interface.
TEST_F(UpdateWindow, TheRealClientAgainstALoopbackServer)
{
    const TTestCertificates certificates;
    const THttpsTestServer server(certificates);
    // Uses the real client with the given CA file and a 2 s time-out, so a silent server fails
    // quickly.
    const auto fetchFrom = [&](const std::string& path, const std::string& caFile) {
        SetVersionFetch(
            [url = server.Url(path), caFile](std::string& error, const std::atomic<bool>& cancel) {
                TUrlLimits limits;
                limits.CaFile = caFile;
                limits.Timeout = std::chrono::milliseconds(2000);
                return GetUrlText(url, &error, limits, &cancel);
            });
    };
    // The server offers keyboard 1.0.2 (newer), lighting 1.0.44 (installed) and the app 2.1.5.
    fetchFrom("/versions", certificates.CaFile());
    const std::vector<std::string> captions = check();
    ASSERT_EQ(captions.size(), 3u);
    EXPECT_EQ(captions[0], "Update Now");
    EXPECT_EQ(captions[1], "No update available");
    EXPECT_EQ(shown, std::vector<std::string>{});

    // Each of these paths or CA files is expected to end in one error box and "Check connection"
    // on all three panels.
    for (const auto& [path, caFile] : {std::pair{std::string("/redirect-http"), certificates.CaFile()},
                                       std::pair{std::string("/versions"), certificates.OtherCaFile()},
                                       std::pair{std::string("/big?n=70000"), certificates.CaFile()},
                                       std::pair{std::string("/silent"), certificates.CaFile()}}) {
        SCOPED_TRACE(path);
        shown.clear();
        fetchFrom(path, caFile);
        answerBoxes({"OK"});
        EXPECT_EQ(check(), std::vector<std::string>(3, "Check connection"));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.front().rfind("Firmware: Error accessing internet or firmware website: \n", 0), 0u);
    }

    shown.clear();
    // The client refuses a reply whose header is over 100 KB and gives that reason.
    fetchFrom("/big-header?n=150000&lines=1", certificates.CaFile());
    answerBoxes({"OK"});
    EXPECT_EQ(check(), std::vector<std::string>(3, "Check connection"));
    EXPECT_EQ(shown, std::vector<std::string>{"Firmware: Error accessing internet or firmware website: \nthe "
                                              "reply is too large: its header is over 100 KB"});
}

// A request given up while it waits on a silent server or on a name lookup ends with the window at
// once: one that missed the cancel would hold the window for the 6 s of the lookup or up to the
// 30 s time-out. A lookup cannot be broken off: it returns seconds after its window has gone,
// touching nothing of it, and the main window works meanwhile.
TEST_F(UpdateWindow, EscapeAndTheCloseButtonEndASlowRequestOfTheRealClientAtOnce)
{
    // Upper bound on how long closing may take; it is well under both the lookup time and the
    // time-out.
    constexpr auto Prompt = std::chrono::seconds(2);
    const TTestCertificates certificates;
    THttpsTestServer server(certificates);
    struct TCase
    {
        std::string Url;
        bool Escape;
    };
    // Lookup count before the loop; the end checks that exactly two lookups began and ended.
    const int lookups = slowlookup::Begun();
    for (const TCase& c :
         {TCase{slowlookup::Url("/versions"), true}, TCase{slowlookup::Url("/versions"), false},
          TCase{server.Url("/silent"), true}, TCase{server.Url("/silent"), false}}) {
        SCOPED_TRACE(c.Url + (c.Escape ? " / Escape" : " / close button"));
        std::atomic<bool> returned = false;
        SetVersionFetch([url = c.Url, caFile = certificates.CaFile(),
                         &returned](std::string& error, const std::atomic<bool>& cancel) {
            TUrlLimits limits;
            limits.CaFile = caFile;
            const std::string body = GetUrlText(url, &error, limits, &cancel);
            returned = true;
            return body;
        });
        // The request is under way when the server has it or the lookup has begun.
        const int lookupsBefore = slowlookup::Begun();
        const int silentBefore = server.SilentRequests();
        const auto underWay = [&] {
            return slowlookup::Begun() > lookupsBefore || server.SilentRequests() > silentBefore;
        };
        std::chrono::steady_clock::duration closing{};
        whileOpen<TFormFirmware>([&](TFormFirmware& window) {
            EXPECT_TRUE(QTest::qWaitFor(underWay));
            const auto start = std::chrono::steady_clock::now();
            if (c.Escape)
                QTest::keyClick(&window, Qt::Key_Escape);
            else
                clickChild(window, "btnClose");
            closing = std::chrono::steady_clock::now() - start;
            EXPECT_FALSE(window.isVisible());
        });
        click("btnFirmware");
        EXPECT_TRUE(noAnswersLeft());
        // The fetch has returned by the time the click returns, even for a lookup that is still
        // running.
        EXPECT_TRUE(returned);
        EXPECT_LT(closing, Prompt);
        EXPECT_FALSE(UpdateCheckRunning());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // Each of the two slow-lookup cases begins exactly one lookup.
    EXPECT_EQ(slowlookup::Begun(), lookups + 2);
    // The abandoned lookups finish on their own; waits up to twice their duration.
    EXPECT_TRUE(QTest::qWaitFor([lookups] { return slowlookup::Ended() == lookups + 2; }, 2 * LookupTimeMs));
    fs::remove(drive() + "firmware/version.txt");
    form->CheckVDriveTmrTimer();
    EXPECT_TRUE(component("lblVDriveError")->isVisible());
    EXPECT_EQ(shown, std::vector<std::string>{});
}

// With a libcurl too old for the request, the check ends the way a failed request does, and says
// why. The old library stands in for the system's in a process of its own.
TEST_F(UpdateWindow, ALibcurlTooOldEndsTheCheckWithItsReason)
{
    if (!freshprocess::InFreshProcess()) {
        // The old library's folder goes first on the loader's search path in a child process,
        // which reruns this same test.
        const std::string folder = fs::path(PLIXMODE_OLD_CURL_LIBRARY).parent_path();
        const freshprocess::TResult child = freshprocess::RunCurrentTest({"LD_LIBRARY_PATH=" + folder});
        EXPECT_TRUE(child.Passed()) << child.Output;
        return;
    }
    // The child process runs this part.
    answerBoxes({"OK"});
    EXPECT_EQ(check(), std::vector<std::string>(3, "Check connection"));
    EXPECT_EQ(shown,
              std::vector<std::string>{"Firmware: Error accessing internet or firmware website: \nthe HTTP "
                                       "client library libcurl.so.4 is version 7.81.0; the application "
                                       "needs 7.87.0 or later"});
}

// Quitting the application right after giving up a check whose lookup hangs ends the process at
// once and cleanly: the lookup left running holds up nothing and is no leak. The test runs itself
// in a second process, which plays the application and ends through main as the application does.
// Its lookup takes a minute, so that the end of a process under a sanitizer on a busy machine is
// still far from the end of the lookup.
TEST_F(UpdateWindow, QuittingWhileALookupHangsEndsAtOnce)
{
    // Long enough that a lookup still running cannot be mistaken for a slow exit.
    constexpr auto ChildLookupTime = std::chrono::seconds(60);
    const QString quittingRole = "PLIXMODE_TEST_QUIT_WHILE_LOOKUP_HANGS";
    const QByteArray quitting = "quitting\n";
    // Set only in the child started below, which plays the application.
    if (qEnvironmentVariableIsSet(quittingRole.toLatin1())) {
        SetVersionFetch([](std::string& error, const std::atomic<bool>& cancel) {
            // Default limits, with only the cancel flag passed in.
            return GetUrlText(slowlookup::Url("/versions"), &error, {}, &cancel);
        });
        whileOpen<TFormFirmware>([&quitting](TFormFirmware& window) {
            // The child's lookup has begun, so the cancel below strikes it mid-lookup.
            EXPECT_TRUE(QTest::qWaitFor([] { return slowlookup::Begun() == 1; }));
            // Marker for the parent, flushed so the parent sees it before the quit starts.
            std::fwrite(quitting.data(), 1, quitting.size(), stdout);
            std::fflush(stdout);
            QTest::keyClick(&window, Qt::Key_Escape);
        });
        click("btnFirmware");
        // Closing the main window ends the child's run while its lookup still hangs.
        form->close();
        // The lookup has not finished when the child quits.
        EXPECT_EQ(slowlookup::Ended(), 0);
        return;
    }
    QProcess application;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(quittingRole, "1");
    // Gives the child's lookup its one-minute duration.
    environment.insert(slowlookup::LookupSecondsVariable, QString::number(ChildLookupTime.count()));
    application.setProcessEnvironment(environment);
    // The child's errors go straight to this process's error stream, and its standard output stays
    // readable here.
    application.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    application.start(QCoreApplication::applicationFilePath(),
                      {"--gtest_filter=UpdateWindow.QuittingWhileALookupHangsEndsAtOnce"});
    QByteArray output;
    // Reads until the marker arrives, or until 30 seconds pass with no new output.
    while (!output.contains(quitting) && application.waitForReadyRead(30000))
        output += application.readAllStandardOutput();
    ASSERT_TRUE(output.contains(quitting)) << output.toStdString();
    const auto quitAt = std::chrono::steady_clock::now();
    // Waits at most 30 s, half the lookup time; the exit must come within 20 s of the marker.
    ASSERT_TRUE(application.waitForFinished(std::chrono::milliseconds(ChildLookupTime / 2).count()));
    EXPECT_LT(std::chrono::steady_clock::now() - quitAt, ChildLookupTime / 3);
    output += application.readAllStandardOutput();
    // A crash or a non-zero exit code fails the test and prints the child's output.
    EXPECT_EQ(application.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(application.exitCode(), 0) << output.toStdString();
}

} // namespace
