/*
 * Tests of the about and intro windows, driven through the secondary window fixture. Each test
 * queues a handler with whileOpen for the window it expects, then starts the app or clicks the
 * button that opens it. It then checks that no queued answer is left, that the dialog-open flag
 * was raised and dropped again, and which pages were opened. The intro tests write an empty app
 * settings file before starting, which is the case where the intro shows on first activation.
 */
#include "secondary_window_fixture.h"

#include "HSSpeedButton.h"

#include "u_form_about.h"
#include "u_form_firmware.h"
#include "u_form_intro.h"
#include "u_form_parts.h"
#include "u_web_addresses.h"
#include "url_catcher.h"

#include <QCheckBox>
#include <QLabel>
#include <QTimer>

#include <atomic>

namespace {

class AboutWindow : public SecondaryWindowTest
{};

TEST_F(AboutWindow, ShowsTheVersionsAndOpensTheMakersPages)
{
    writeDrive();
    start();
    // The catcher collects every URL the window's buttons open, compared in click order at the
    // end.
    TUrlCatcher browser;
    whileOpen<TFormAbout>([](TFormAbout& window) {
        EXPECT_FALSE(window.lblTitle->isVisible());
        EXPECT_EQ(window.lblAppTitle->text(), "Plixmode App Quorvalen Nyxa RGB");
        EXPECT_TRUE(window.lblVersion->text().startsWith("App Version : "));
        EXPECT_EQ(window.lblFirmware->text(), "KBD Firmware: 1.0.1\nLED Firmware: 1.0.44");
        EXPECT_EQ(window.lblFirmware->textFormat(), Qt::PlainText);
        EXPECT_EQ(window.lblAppTitle->font().family(), "Tahoma");
        // Four clicks, four pages in the same order: the logo image comes last and opens the home
        // page.
        for (const char* button : {"btnReadManual", "btnRequestSupport", "btnWatchTutorial", "imgVelmora"})
            clickChild(window, button);
        // Return must leave the window open; only Escape closes it.
        EXPECT_TRUE(window.isVisible());
        QTest::keyClick(&window, Qt::Key_Return);
        EXPECT_TRUE(window.isVisible());
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    // The handler queued above runs when this click opens the window, so it has to be queued
    // first.
    click("btnHelp");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_TRUE(dialogOpenSeen);
    EXPECT_FALSE(DialogOpen);
    EXPECT_EQ(browser.Opened, (QList<QUrl>{QUrl(SupportPageUrl), QUrl(TechSupportContactUrl),
                                           QUrl(TutorialPlaylistUrl), QUrl(HomePageUrl)}));
}

TEST_F(AboutWindow, TheCloseButtonStandsAtItsDesignedPlace)
{
    writeDrive();
    start();
    whileOpen<TFormAbout>([](TFormAbout& window) {
        EXPECT_EQ(window.size(), QSize(419, 321));
        EXPECT_EQ(window.btnClose->geometry(), QRect(390, 0, 32, 32));
        EXPECT_EQ(window.palette().color(QPalette::Window), QColor(0x26, 0x26, 0x26));
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    click("btnHelp");
    EXPECT_TRUE(noAnswersLeft());
}

TEST_F(AboutWindow, AMissingFirmwareVersionReadsNotFound)
{
    writeDrive();
    start();
    // Either version empty, or both, gives the single not-found line instead of the two-line text.
    for (const auto& [kbd, led] : {std::pair{"1.0.2", ""}, std::pair{"", "1.0.44"}, std::pair{"", ""}}) {
        TFormAbout window;
        window.SetFirmwareVersions(kbd, led);
        EXPECT_EQ(window.lblFirmware->text(), "Keyboard Firmware : not found");
    }
    // Text from the v-drive is never read as markup.
    TFormAbout window;
    // The tags stay literal because the label is plain text.
    window.SetFirmwareVersions("<b>1</b>", "2");
    EXPECT_EQ(window.lblFirmware->text(), "KBD Firmware: <b>1</b>\nLED Firmware: 2");
    EXPECT_EQ(window.lblFirmware->textFormat(), Qt::PlainText);
}

class IntroWindow : public SecondaryWindowTest
{
protected:
    std::string appSettings() const { return drive() + "settings/app_settings.txt"; }

    void startWithIntro()
    {
        writeDrive();
        // An empty settings file has no app_intro_msg line, so the intro is due when the main
        // window is first activated.
        tmp.write("media/QV NYXA RGB/settings/app_settings.txt", "");
        start();
    }

    // Runs the calls queued so far, among them an intro the activation asked for; one that opened
    // a modal window is told, and the window closed.
    static bool queuedCallsOpenAWindow()
    {
        bool opened = false;
        bool done = false;
        // A zero timer fires after the calls already queued. If one of them opened a modal window,
        // that window's nested loop runs this timer while it is active, so it is seen and closed
        // and the wait below can end.
        QTimer::singleShot(0, [&opened, &done] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }));
        return opened;
    }
};

TEST_F(IntroWindow, FirstActivationShowsItOnceAndTickingHidesItFromTheNextStart)
{
    // Queued before start, since the intro opens from the first activation rather than from a
    // click.
    whileOpen<TFormIntro>([](TFormIntro& window) {
        EXPECT_EQ(window.lblTitle->text(), "Introduction");
        EXPECT_TRUE(
            window.Label1->text().startsWith("Welcome to the Plixmode App for the Quorvalen Nyxa RGB."));
        EXPECT_EQ(window.lblCheckBox->text(), "Hide this notification?");
        // Clicking the label ticks the box, just as clicking the box would.
        clickChild(window, "lblCheckBox");
        EXPECT_TRUE(window.chkCheckBox->isChecked());
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    startWithIntro();
    EXPECT_TRUE(QTest::qWaitFor([this] { return noAnswersLeft(); }));
    EXPECT_TRUE(dialogOpenSeen);
    EXPECT_FALSE(DialogOpen);
    // A ticked box is kept as app_intro_msg=on, which keeps the intro from showing at the next
    // start.
    EXPECT_NE(readFile(appSettings()).find("app_intro_msg=on\n"), std::string::npos);

    // Activated again: no second intro.
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_FALSE(queuedCallsOpenAWindow());
}

TEST_F(IntroWindow, EnterOnTheFocusedCheckBoxContinuesAndAnUntickedBoxWritesNothing)
{
    // Stays -1 unless finished is emitted, so a window closed another way fails the check below.
    int result = -1;
    whileOpen<TFormIntro>([&result](TFormIntro& window) {
        window.chkCheckBox->setFocus();
        QObject::connect(&window, &QDialog::finished, [&result](int r) { result = r; });
        // Return on the focused box closes the window with mrOK instead of toggling it. The box
        // stays unticked, so the settings file stays empty.
        QTest::keyClick(window.chkCheckBox, Qt::Key_Return);
    });
    startWithIntro();
    EXPECT_TRUE(QTest::qWaitFor([this] { return noAnswersLeft(); }));
    EXPECT_EQ(result, mrOK);
    EXPECT_EQ(readFile(appSettings()), "");
}

TEST_F(IntroWindow, CheckForUpdatesOpensOverTheIntroAndTheWebButtonsKeepItOpen)
{
    // A fixed version answer lets the update window finish its check without the network; it is
    // reset after the run.
    SetVersionFetch([](std::string&, const std::atomic<bool>&) {
        return std::string(R"({"keyboard_ver":"1.0.1","lighting_ver":"1.0.44","mac_app_ver":"0.0.1"})");
    });
    TUrlCatcher browser;
    bool updateWindowShown = false;
    bool dialogOpenInUpdates = false;
    whileOpen<TFormIntro>([&](TFormIntro& window) {
        clickChild(window, "btnReadManual");
        clickChild(window, "btnWatchTutorial");
        // Queued before btnFirmware, whose window opens over the intro and is answered here.
        modal::AnswerModal([&](QWidget& updates) {
            updateWindowShown = qobject_cast<TFormFirmware*>(&updates) != nullptr;
            dialogOpenInUpdates = DialogOpen;
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !FormFirmware->Checking() && !FormFirmware->tmrCheck->isActive(); }));
            QTest::keyClick(&updates, Qt::Key_Escape);
        });
        clickChild(window, "btnFirmware");
        EXPECT_TRUE(window.isVisible());
        clickChild(window, "btnContinue");
    });
    startWithIntro();
    EXPECT_TRUE(QTest::qWaitFor([this] { return noAnswersLeft(); }));
    SetVersionFetch(nullptr);
    EXPECT_TRUE(updateWindowShown);
    EXPECT_TRUE(dialogOpenInUpdates);
    EXPECT_FALSE(DialogOpen);
    // Only the two buttons clicked here opened pages; there is no support contact.
    EXPECT_EQ(browser.Opened, (QList<QUrl>{QUrl(SupportPageUrl), QUrl(TutorialPlaylistUrl)}));
}

TEST_F(IntroWindow, NotShownInDemoModeOrOnceHidden)
{
    writeDrive();
    start();
    // Without the empty settings file that startWithIntro writes, no queued call opens the intro.
    EXPECT_FALSE(queuedCallsOpenAWindow());
}

} // namespace
