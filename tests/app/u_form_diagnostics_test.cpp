#include "secondary_window_fixture.h"

#include "HSSpeedButton.h"
#include "UserDialog.h"
#include "old_kernel.h"
#include "own_mount_namespace.h"
#include "u_file_service.h"
#include "u_form_diagnostics.h"
#include "u_web_addresses.h"
#include "url_catcher.h"
#include "vdrive_mount_scenes.h"

#include <QLineEdit>

#include <sys/stat.h>

#include <functional>

namespace {

namespace fs = std::filesystem;

// The user's home in the temporary folder, with a Desktop unless a test removes it.
class DiagnosticsWindow : public SecondaryWindowTest
{
protected:
    void SetUp() override
    {
        SecondaryWindowTest::SetUp();
        savedHome = qgetenv("HOME");
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QByteArray::fromStdString(home()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home() + ".config"));
        fs::create_directories(desktop());
        writeDrive();
        start();
        ASSERT_FALSE(form->LoadFailed());
    }
    void TearDown() override
    {
        qputenv("HOME", savedHome);
        qputenv("XDG_CONFIG_HOME", savedConfig);
        SecondaryWindowTest::TearDown();
    }

    std::string home() const { return tmp.dir() + "home/"; }
    std::string desktop() const { return home() + "Desktop/"; }

    // Types the serial and presses the button, the boxes answered with the buttons given; the
    // window is closed afterwards.
    void createWith(const QString& serial, const std::vector<QString>& answers = {})
    {
        whileOpen<TFormDiagnostics>([this, serial, answers](TFormDiagnostics& window) {
            for (const QString& button : answers)
                answer(button);
            QTest::keyClicks(window.eSerial, serial);
            clickChild(window, "btnCreateDiagnosticFile");
            EXPECT_TRUE(window.isVisible());
            QTest::keyClick(&window, Qt::Key_Escape);
        });
        click("btnDiagnostic");
        EXPECT_TRUE(noAnswersLeft());
    }

    // The diagnostics text as the file service builds it now, without its first line (the time).
    std::string diagnosticsBody() const
    {
        std::string text;
        const TStringList lines = form->FileService()->BuildDiagnostics();
        for (std::size_t i = 1; i < lines.size(); ++i)
            text += lines[i] + "\n";
        return text;
    }
    static std::string withoutFirstLine(const std::string& text) { return text.substr(text.find('\n') + 1); }

    QByteArray savedHome;
    QByteArray savedConfig;
};

TEST_F(DiagnosticsWindow, WritesTheVDrivesFilesIntoAFileNamedAfterTheTrimmedSerial)
{
    TUrlCatcher browser;
    whileOpen<TFormDiagnostics>([](TFormDiagnostics& window) {
        EXPECT_EQ(window.lblTitle->text(), "Diagnostics");
        EXPECT_EQ(window.size(), QSize(823, 241));
        EXPECT_EQ(window.Label1->text(),
                  QString::fromUtf8("Step 1: Please enter the keyboard\u2019s serial number which "
                                    "found on the underside of the right key module (eg "
                                    "97BRNUSAA0000)."));
        clickChild(window, "btnContactTechSupport");
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    click("btnDiagnostic");
    EXPECT_EQ(browser.Opened, QList<QUrl>{QUrl(TechSupportContactUrl)});

    createWith("  97BRNUSAA0000 ", {"OK"});
    EXPECT_TRUE(dialogOpenSeen);
    EXPECT_FALSE(DialogOpen);
    EXPECT_EQ(shown, std::vector<std::string>{"Diagnostics: Diagnostics file saved to Desktop!"});
    EXPECT_EQ(entries(desktop()), std::vector<std::string>{"97BRNUSAA0000.txt"});
    const std::string written = readFile(desktop() + "97BRNUSAA0000.txt");
    EXPECT_EQ(written.rfind("Diagnostic file, ", 0), 0u);
    EXPECT_EQ(withoutFirstLine(written), diagnosticsBody());
    EXPECT_NE(written.find("\nlayout3.txt\n--------------\n[a]>[b]\n\n"), std::string::npos);
    EXPECT_NE(written.find("\nlayout8.txt\n--------------\n" + drive() + "layouts/layout8.txt not found\n\n"),
              std::string::npos);
}

// Each caption button shows what a message box's button of its caption, size and font shows, at
// rest and under the mouse, which lights it at once rather than fading in.
TEST_F(DiagnosticsWindow, CaptionButtonsShowTheMessageBoxsFaceWithoutFading)
{
    TFormDiagnostics window(form.get());
    window.show();
    TFormUserDialog box;
    box.show();
    for (const char* name : {"btnCreateDiagnosticFile", "btnContactTechSupport"}) {
        SCOPED_TRACE(name);
        auto* button = window.findChild<THSSpeedButton*>(name);
        ASSERT_NE(button, nullptr);
        box.AddDialogButton(button->Caption().toStdString(), bkOK, 0, button->width(), [] {});
        THSSpeedButton* boxButton = box.Buttons().back();
        boxButton->resize(button->size());
        boxButton->show();
        boxButton->setFont(button->font());
        EXPECT_EQ(button->RenderFace(), boxButton->RenderFace()) << "at rest";

        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(button, &enter);
        QEnterEvent boxEnter(QPointF(5, 5), QPointF(5, 5), boxButton->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(boxButton, &boxEnter);
        EXPECT_EQ(button->FadeTimer(), nullptr);
        EXPECT_EQ(button->RenderFace(), boxButton->RenderFace()) << "under the mouse";
    }
}

TEST_F(DiagnosticsWindow, NamesFilesItCannotReadInsteadOfCopyingThem)
{
    const std::string secret = tmp.write("home/private.txt", "private token\n").string();
    fs::create_symlink(secret, drive() + "layouts/layout5.txt");
    ASSERT_EQ(mkfifo((drive() + "layouts/layout6.txt").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", drive() + "layouts/layout7.txt");
    tmp.write("media/QV NYXA RGB/lighting/led2.txt", std::string(2 << 20, '\n'));
    const std::pair<std::string, std::string> unread[] = {
        {"layouts/layout5.txt", "A link leads outside the v-drive's folder"},
        {"layouts/layout6.txt", "Not a regular file"},
        {"layouts/layout7.txt", "A link leads outside the v-drive's folder"},
        {"lighting/led2.txt", "File too large"},
    };

    createWith("SN1", {"OK"});
    EXPECT_EQ(shown, std::vector<std::string>{"Diagnostics: Diagnostics file saved to Desktop!"});
    const std::string written = readFile(desktop() + "SN1.txt");
    EXPECT_EQ(written.find("private token"), std::string::npos);
    EXPECT_LT(written.size(), 4096u);
    std::vector<std::string> errors;
    for (const auto& [file, message] : unread) {
        const std::string error = "Error loading file: " + drive() + file + ", " + message;
        errors.push_back(error);
        const std::string name = file.substr(file.find('/') + 1);
        EXPECT_NE(written.find("\n" + name + "\n--------------\n" + error + "\n\n"), std::string::npos)
            << name;
    }
    EXPECT_EQ(errorDialogs, errors);
}

TEST_F(DiagnosticsWindow, RefusesSerialsThatAreNoPlainFileName)
{
    const QString refused =
        "Diagnostics: The serial number may hold only the letters A to Z, the digits 0 to 9 "
        "and dashes, at most 32 of them.";
    for (const QString& serial :
         {QString("../x"), QString("a/b"), QString(33, 'A'), QString::fromUtf8("97BR\u00dc1"), QString("a b"),
          QString(".."), QString("x.txt")}) {
        SCOPED_TRACE(serial.toStdString());
        shown.clear();
        createWith(serial, {"OK"});
        EXPECT_EQ(shown, std::vector<std::string>{refused.toStdString()});
    }
    // Only blanks: nothing happens at all.
    shown.clear();
    createWith("   ");
    EXPECT_EQ(shown, std::vector<std::string>{});
    EXPECT_EQ(entries(desktop()), std::vector<std::string>{});
    EXPECT_EQ(entries(tmp.dir()), (std::vector<std::string>{"Applications", "home", "media"}));

    // 32 characters of the allowed kinds pass.
    const QString longest = QString(30, 'a') + "-9";
    createWith(longest, {"OK"});
    EXPECT_EQ(entries(desktop()), std::vector<std::string>{longest.toStdString() + ".txt"});
}

TEST_F(DiagnosticsWindow, AnExistingFileOrLinkIsReplacedOnlyWhenTheUserAgreesAndALinkIsNeverFollowed)
{
    tmp.write("home/Desktop/SN1.txt", "mine\n");
    tmp.write("target.txt", "not to be touched\n");
    fs::create_symlink(tmp.dir() + "target.txt", desktop() + "SN2.txt");
    for (const char* serial : {"SN1", "SN2"}) {
        SCOPED_TRACE(serial);
        shown.clear();
        createWith(serial, {"No"});
        EXPECT_EQ(shown, std::vector<std::string>{std::string("Diagnostics: ") + serial +
                                                  ".txt already exists. Do you want to replace it?"});
        EXPECT_EQ(readFile(tmp.dir() + "target.txt"), "not to be touched\n");
        shown.clear();
        createWith(serial, {"Yes", "OK"});
        EXPECT_EQ(shown.back(), "Diagnostics: Diagnostics file saved to Desktop!");
        EXPECT_FALSE(fs::is_symlink(desktop() + serial + ".txt"));
        EXPECT_EQ(withoutFirstLine(readFile(desktop() + serial + ".txt")), diagnosticsBody());
    }
    EXPECT_EQ(readFile(tmp.dir() + "target.txt"), "not to be touched\n");
    EXPECT_EQ(entries(desktop()), (std::vector<std::string>{"SN1.txt", "SN2.txt"}));
}

// A Desktop that leads onto the v-drive, by a link or by the user's folder settings, would have the
// diagnostics text written over the keyboard's own files: it is refused and nothing is written.
TEST_F(DiagnosticsWindow, ADesktopLeadingOntoTheVDriveIsRefused)
{
    struct Case
    {
        const char* name;
        std::function<void()> lead;
    };
    const Case cases[] = {
        {"Desktop a link to the v-drive's layouts",
         [this] {
             fs::remove_all(desktop());
             fs::create_directory_symlink(drive() + "layouts", home() + "Desktop");
         }},
        {"Desktop folder set inside the v-drive",
         [this] {
             tmp.write("home/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + drive() + "layouts\"\n");
         }},
    };
    const std::string layout = readFile(layoutFile(3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.lead();
        ASSERT_EQ(fs::canonical(DiagnosticsFolder()), fs::canonical(drive() + "layouts"));
        shown.clear();
        createWith("layout3", {"OK"});
        EXPECT_EQ(shown, std::vector<std::string>{
                             "Diagnostics: The Desktop leads onto the keyboard's v-Drive. A "
                             "diagnostics file cannot be written onto the keyboard's v-Drive."});
        EXPECT_EQ(readFile(layoutFile(3)), layout);
        EXPECT_EQ(entries(drive() + "layouts"), std::vector<std::string>{"layout3.txt"});
        fs::remove(home() + ".config/user-dirs.dirs");
        fs::remove_all(home() + "Desktop");
        fs::create_directories(desktop());
    }
}

// A Desktop that is another mount of a folder of the v-drive is the v-drive: refused, nothing
// written. A mount of a folder of the user's is a Desktop like any other.
TEST_F(DiagnosticsWindow, ADesktopMountedFromAFolderOfTheVDriveIsRefused)
{
    if (!mounts::EnterOwnNamespace())
        GTEST_SKIP() << "a mount namespace of its own is not permitted here";
    fs::create_directories(tmp.dir() + "elsewhere");
    const std::string layout = readFile(layoutFile(3));
    struct Case
    {
        const char* name;
        std::string source;
        std::string box;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {"the v-drive's layouts",
         drive() + "layouts",
         "Diagnostics: The Desktop leads onto the keyboard's v-Drive. A diagnostics file cannot be written "
         "onto the keyboard's v-Drive.",
         {"layout3.txt"}},
        {"a folder of the user's",
         tmp.dir() + "elsewhere",
         "Diagnostics: Diagnostics file saved to Desktop!",
         {"SN1.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const mounts::TBind mounted(c.source, desktop());
        ASSERT_EQ(mounted.Error(), 0);
        shown.clear();
        createWith("SN1", {"OK"});
        EXPECT_EQ(shown, std::vector<std::string>{c.box});
        EXPECT_EQ(entries(c.source), c.entries);
    }
    EXPECT_EQ(readFile(layoutFile(3)), layout);
}

// Whether the Desktop is on the v-drive is told however long the mount table is and, where the
// v-drive is a file system of its own, without one; where it cannot be told, the file is refused as
// well. Either way nothing on the keyboard changes.
TEST_F(DiagnosticsWindow, ADesktopMountedFromTheVDriveIsRefusedWhateverTheMountTable)
{
    if (!mounts::EnterOwnNamespace())
        GTEST_SKIP() << "a mount namespace of its own is not permitted here";
    const std::string refused = "Diagnostics: The Desktop leads onto the keyboard's v-Drive. A diagnostics "
                                "file cannot be written onto the keyboard's v-Drive.";
    const std::string unknown = "Diagnostics: It cannot be told whether the Desktop is on the keyboard's "
                                "v-Drive, so no diagnostics file was written.";
    vdrivescenes::ExpectRefusedInEveryScene(drive(), tmp.dir() + "scene/", desktop(), refused, unknown, [&] {
        shown.clear();
        createWith("SN1", {"OK"});
        return shown;
    });
}

// Where the system does not say which mount a file is on (statx without a mount id, /proc hidden),
// whether a Desktop beside a v-drive that is a plain folder is on it cannot be told: the box says
// why and what to do, and nothing is written.
TEST_F(DiagnosticsWindow, WhereTheSystemDoesNotSayWhichMountAFileIsOnTheRefusalSaysSo)
{
    if (!mounts::EnterOwnNamespace())
        GTEST_SKIP() << "a mount namespace of its own is not permitted here";
    const mounts::TTmpfs proc("/proc");
    ASSERT_EQ(proc.Error(), 0);
    const oldkernel::TKernelAs kernel(oldkernel::Linux5_6);
    shown.clear();
    createWith("SN1", {"OK"});
    EXPECT_EQ(shown,
              std::vector<std::string>{
                  "Diagnostics: It cannot be told whether the Desktop is on the keyboard's v-Drive, as "
                  "this system does not say which mount a file is on, so no diagnostics file was written. "
                  "Start the Plixmode App where /proc is mounted."});
    EXPECT_TRUE(fs::is_empty(desktop()));
}

// "On the keyboard's drive" holds wherever the keyboard's drive is now: a Desktop set inside a
// keyboard plugged in again under the next name before a rescan, or inside the drive detected mounted
// at a second place after its first path is gone, is refused and the keyboard's files are kept byte
// for byte; the Desktop beside a v-drive that is a plain folder takes the file.
TEST_F(DiagnosticsWindow, AKeyboardsDriveIsRefusedWhereverItIsMountedNow)
{
    if (!mounts::EnterOwnNamespace())
        GTEST_SKIP() << "a mount namespace of its own is not permitted here";
    vdrivescenes::ExpectRefusedWhereverTheDriveIsNow(
        mounts(), tmp.dir() + "scene/", [this](const std::string& name) { writeDrive(name); }, desktop(),
        {"SN1.txt"}, "Diagnostics: Diagnostics file saved to Desktop!",
        "Diagnostics: The Desktop leads onto the keyboard's v-Drive. A diagnostics file cannot be written "
        "onto the keyboard's v-Drive.",
        [this](const std::string& target) {
            if (target != desktop())
                tmp.write("home/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + target + "\"\n");
            shown.clear();
            createWith("SN1", {"OK"});
            fs::remove(home() + ".config/user-dirs.dirs");
            return shown;
        });
}

// The box after a write names the Desktop, so without one nothing is written anywhere else and
// one error box says why.
TEST_F(DiagnosticsWindow, WithoutADesktopTheErrorBoxSaysSoAndNothingIsWritten)
{
    fs::remove(desktop());
    EXPECT_EQ(DiagnosticsFolder(), desktop());
    createWith("SN3", {"OK"});
    EXPECT_EQ(shown,
              std::vector<std::string>{"Diagnostics: Error creating diagnostics file: Error saving file: " +
                                       desktop() + ", No such file or directory"});
    EXPECT_EQ(entries(home()), std::vector<std::string>{});
}

} // namespace
