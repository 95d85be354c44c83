// What other volumes beside the keyboard's drive do to the windows: a second keyboard's drive that
// stopped answering holds up nothing the user did not ask of it, and a stick handed the keyboard's
// device after the keyboard went takes an export like any folder.
#include "secondary_window_fixture.h"

#include "hung_fuse.h"
#include "loop_device.h"
#include "own_mount_namespace.h"
#include "u_form_diagnostics.h"
#include "u_form_export.h"

#include <QFileDialog>
#include <QLineEdit>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

// In a mount namespace of the test's own, with the user's home in the temporary folder.
class OtherVolumes : public SecondaryWindowTest
{
protected:
    void SetUp() override
    {
        SecondaryWindowTest::SetUp();
        if (!mounts::EnterOwnNamespace())
            GTEST_SKIP() << "a mount namespace of its own is not permitted here";
        savedHome = qgetenv("HOME");
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QByteArray::fromStdString(tmp.dir() + "home"));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(tmp.dir() + "home/.config"));
        fs::create_directories(desktop());
    }
    void TearDown() override
    {
        qputenv("HOME", savedHome);
        qputenv("XDG_CONFIG_HOME", savedConfig);
        SecondaryWindowTest::TearDown();
    }

    std::string desktop() const { return tmp.dir() + "home/Desktop/"; }
    std::string exportDir() const { return tmp.dir() + "export/"; }

    // Exports both files into Folder through the export window.
    void exportBoth(const std::string& Folder)
    {
        whileOpen<TFormExport>([Folder](TFormExport& window) {
            modal::AnswerModal([Folder](QWidget& modal) {
                auto* dialog = qobject_cast<QFileDialog*>(&modal);
                ASSERT_NE(dialog, nullptr);
                dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(Folder));
                static_cast<QDialog*>(dialog)->accept();
            });
            clickChild(window, "lblBoth");
            clickChild(window, "btnAccept");
            if (window.isVisible())
                clickChild(window, "btnCancel");
        });
        answerBoxes({"OK"});
        click("btnExport");
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_TRUE(boxesAnswered());
    }

    // Writes the diagnostics file of the serial SN1 onto the Desktop through the diagnostics window.
    void createDiagnostics()
    {
        whileOpen<TFormDiagnostics>([this](TFormDiagnostics& window) {
            answer("OK");
            QTest::keyClicks(window.eSerial, "SN1");
            clickChild(window, "btnCreateDiagnosticFile");
            QTest::keyClick(&window, Qt::Key_Escape);
        });
        click("btnDiagnostic");
        EXPECT_TRUE(noAnswersLeft());
    }

    // Saves with the drive gone; in the connection-lost box the drive comes back and "Scan for
    // v-Drive" finds it, and the save goes on.
    void scanWhenTheDriveIsBack()
    {
        form->SetModified(1, 0);
        fs::rename(drive(), mounts() + "away");
        modal::AnswerModal([this](QWidget& box) {
            shown.push_back("Keyboard Connection Lost");
            fs::rename(mounts() + "away", drive());
            clickChild(box, "btn1");
        });
        answer("OK");
        click("btnSave");
        EXPECT_TRUE(noAnswersLeft());
    }

    QByteArray savedHome;
    QByteArray savedConfig;
};

TEST_F(OtherVolumes, ASecondDriveThatStoppedAnsweringHoldsUpNothingElse)
{
    fs::create_directories(exportDir());
    fs::create_directories(drive("QV NYXA RGB1"));
    writeDrive();
    struct Step
    {
        const char* name;
        std::function<void()> run;
        std::vector<std::string> shown;
    };
    const Step steps[] = {
        {"start-up", [this] { start(); }, {}},
        {"an export", [this] { exportBoth(exportDir()); }, {"Export: Files exported successfully!"}},
        {"a diagnostics file",
         [this] { createDiagnostics(); },
         {"Diagnostics: Diagnostics file saved to Desktop!"}},
        {"Scan for v-Drive",
         [this] { scanWhenTheDriveIsBack(); },
         {"Keyboard Connection Lost", "Profile 3 Saved: Use the Refresh Shortcut (Plixmode + Profile) to "
                                      "preview your Layout and Lighting "
                                      "updates or simply Eject the \u201CQV NYXA RGB\u201D drive in File "
                                      "Explorer and then disconnect the "
                                      "v-Drive (Plixmode + F8)."}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // A drive of its own for each step, so that each one meets it still hung.
        mounts::THungFuse hung(drive("QV NYXA RGB1"));
        if (!hung.Error().empty())
            GTEST_SKIP() << hung.Error();
        shown.clear();
        {
            const mounts::TWatchdog watchdog(mounts::HangBound, [&hung] { hung.Abort(); });
            step.run();
            EXPECT_FALSE(watchdog.Fired()) << "it waited on the drive that stopped answering";
        }
        ASSERT_FALSE(form->LoadFailed());
        EXPECT_EQ(Config().VDriveRoot, drive());
        EXPECT_EQ(shown, step.shown);
    }
    std::string layout;
    for (const std::string& line : form->KeyService()->BuildLayoutText())
        layout += line + "\n";
    EXPECT_EQ(readFile(exportDir() + "layout3.txt"), layout);
    EXPECT_TRUE(fs::exists(exportDir() + "led3.txt"));
    EXPECT_TRUE(fs::exists(desktop() + "SN1.txt"));
}

// The keyboard's volume unplugged and a stick handed its device: the stick takes the export, before
// any check where the drive was a file system of its own, and once the 30-second check or a save
// found the drive gone where it was a folder on that volume (whose inode the stick's folder has).
TEST_F(OtherVolumes, AStickHandedTheKeyboardsDeviceTakesTheExport)
{
    const mounts::TLoopDevice device(tmp.dir() + "image", 16 << 20);
    if (!device.Error().empty())
        GTEST_SKIP() << "a loop device of its own is not permitted here: " << device.Error();
    writeDrive();
    fs::rename(mounts(), tmp.dir() + "volume");
    fs::create_directories(mounts());
    tmp.write("stick/docs/notes.txt", "the user's notes\n");
    const std::string stick = tmp.dir() + "mounted stick/";
    fs::create_directories(stick);
    const auto plugIn = [&device](const std::string& Files, const std::string& At) {
        fs::create_directories(At);
        return device.Format(Files).empty() &&
               ::mount(device.Path().c_str(), At.c_str(), "ext4", 0, nullptr) == 0;
    };
    struct Case
    {
        const char* name;
        // The volume's folder that is the drive.
        std::string drive;
        // What notices the drive gone.
        std::function<void()> notice;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"a drive of its own, before any check", "QV NYXA RGB/", [] {}, {}},
        {"a folder of the volume, after the 30-second check",
         "",
         [this] { form->CheckVDriveTmrTimer(); },
         {}},
        {"a folder of the volume, after a save",
         "",
         [this] {
             form->SetModified(1, 0);
             answer("Escape");
             click("btnSave");
             EXPECT_TRUE(noAnswersLeft());
         },
         {"Keyboard Connection Lost: To save your changes you must use the onboard shortcut "
          "\u201CPlixmode + F8\u201D to open the v-Drive and re-establish the connection with the Plixmode "
          "App."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string at = c.drive.empty() ? mounts() : drive();
        ASSERT_TRUE(plugIn(tmp.dir() + "volume/" + c.drive, at));
        start();
        ASSERT_FALSE(form->LoadFailed());
        ASSERT_EQ(Config().VDriveRoot, drive());
        ASSERT_EQ(::umount2(at.c_str(), 0), 0);
        shown.clear();
        c.notice();
        ASSERT_TRUE(plugIn(tmp.dir() + "stick", stick));
        exportBoth(stick + "docs/");
        EXPECT_EQ(readFile(stick + "docs/notes.txt"), "the user's notes\n");
        EXPECT_TRUE(fs::exists(stick + "docs/layout3.txt"));
        std::vector<std::string> boxes = c.shown;
        boxes.push_back("Export: Files exported successfully!");
        EXPECT_EQ(shown, boxes);
        ASSERT_EQ(::umount2(stick.c_str(), 0), 0);
        form.reset();
    }
}

// The keyboard's drive, a file system of its own, mounted by hand at a folder no scan looks at and
// gone from where it was found: an export into it is refused all run long, before any check, after
// the 30-second check, after a "Scan for v-Drive" that found nothing, and after a second check. So
// is a keyboard plugged in again on another device number, once the 30-second check found it.
TEST_F(OtherVolumes, TheKeyboardMountedByHandIsRefusedAllRunLong)
{
    const mounts::TLoopDevice device(tmp.dir() + "image", 16 << 20);
    const mounts::TLoopDevice replugged(tmp.dir() + "replugged", 16 << 20);
    if (!device.Error().empty() || !replugged.Error().empty())
        GTEST_SKIP() << "a loop device of its own is not permitted here: " << device.Error()
                     << replugged.Error();
    writeDrive();
    const std::string byHand = tmp.dir() + "mnt/keyboard/";
    fs::create_directories(byHand);
    ASSERT_EQ(device.Format(drive()), "");
    ASSERT_EQ(replugged.Format(drive()), "");
    const auto mount = [](const mounts::TLoopDevice& Device, const std::string& At) {
        return ::mount(Device.Path().c_str(), At.c_str(), "ext4", 0, nullptr) == 0;
    };
    struct Case
    {
        const char* name;
        // The device the keyboard is on once it is mounted by hand.
        const mounts::TLoopDevice* keyboard;
        std::function<void()> beforehand;
    };
    const Case cases[] = {
        {"the keyboard found at start", &device, [] {}},
        {"plugged in again on another device number, found by the 30-second check", &replugged,
         [&] {
             ASSERT_EQ(::umount2(drive().c_str(), 0), 0);
             ASSERT_TRUE(mount(replugged, drive()));
             form->CheckVDriveTmrTimer();
         }},
    };
    const std::vector<std::string> refused = {
        "Export: An export cannot be written onto the keyboard's v-Drive. Please choose a folder on your computer."};
    struct Step
    {
        const char* name;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"before any check", [] {}},
        {"after the 30-second check", [this] { form->CheckVDriveTmrTimer(); }},
        {"after a scan that found nothing", [this] { form->ScanForVDriveClick(); }},
        {"after a second check", [this] { form->CheckVDriveTmrTimer(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(mount(device, drive()));
        start();
        ASSERT_FALSE(form->LoadFailed());
        c.beforehand();
        ASSERT_TRUE(mount(*c.keyboard, byHand));
        ASSERT_EQ(::umount2(drive().c_str(), 0), 0);
        const std::string led = readFile(byHand + "lighting/led3.txt");
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.run();
            for (const std::string& folder : {byHand, byHand + "layouts/"}) {
                SCOPED_TRACE(folder);
                shown.clear();
                exportBoth(folder);
                EXPECT_EQ(shown, refused);
            }
        }
        EXPECT_FALSE(fs::exists(byHand + "led3.txt"));
        EXPECT_FALSE(fs::exists(byHand + "layouts/led3.txt"));
        EXPECT_EQ(readFile(byHand + "lighting/led3.txt"), led);
        form.reset();
        EXPECT_EQ(::umount2(byHand.c_str(), 0), 0);
    }
}

} // namespace
