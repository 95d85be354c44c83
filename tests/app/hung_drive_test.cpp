// A second keyboard's drive that stopped answering holds up nothing the user did not ask of it: the
// window opens on the first keyboard, and exports, diagnostics files and scans go on without a call
// into the second drive.
#include "secondary_window_fixture.h"

#include "hung_fuse.h"
#include "own_mount_namespace.h"
#include "u_form_diagnostics.h"
#include "u_form_export.h"

#include <QFileDialog>
#include <QLineEdit>

#include <chrono>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

// Far beyond what any of the steps takes on a busy machine, and short of CTest's time-out for the
// whole test, which a wait on the hung drive would otherwise run into.
constexpr std::chrono::seconds HangBound{15};

class HungDrive : public SecondaryWindowTest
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
        for (const std::string& folder : {desktop(), exportDir(), drive("QV NYXA RGB1")})
            fs::create_directories(folder);
        writeDrive();
    }
    void TearDown() override
    {
        qputenv("HOME", savedHome);
        qputenv("XDG_CONFIG_HOME", savedConfig);
        SecondaryWindowTest::TearDown();
    }

    std::string desktop() const { return tmp.dir() + "home/Desktop/"; }
    std::string exportDir() const { return tmp.dir() + "export/"; }

    // Exports both files into the export folder through the export window.
    void exportBoth()
    {
        whileOpen<TFormExport>([this](TFormExport& window) {
            modal::AnswerModal([this](QWidget& modal) {
                auto* dialog = qobject_cast<QFileDialog*>(&modal);
                ASSERT_NE(dialog, nullptr);
                dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(exportDir()));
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

TEST_F(HungDrive, ASecondDriveThatStoppedAnsweringHoldsUpNothingElse)
{
    struct Step
    {
        const char* name;
        std::function<void()> run;
        std::vector<std::string> shown;
    };
    const Step steps[] = {
        {"start-up", [this] { start(); }, {}},
        {"an export", [this] { exportBoth(); }, {"Export: Files exported successfully!"}},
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
            const mounts::TWatchdog watchdog(HangBound, [&hung] { hung.Abort(); });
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

} // namespace
