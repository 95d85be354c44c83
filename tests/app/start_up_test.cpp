/*
 * Exercises the main window's start-up through the MainWindowTest fixture. Each test lays out a
 * v-drive folder under the mount folders or beside the program, gives answers for the boxes it
 * expects, and calls start() or builds TFormMain itself. It then checks the window's state, the
 * box texts recorded in shown, the error dialogs collected in errorDialogs, and the files left on
 * disk. The drive and the answers always come before the start; the boxes met during the start use
 * up the answers, which noAnswersLeft then checks. Tests that start several times in a loop drop
 * the previous form and clear shown between runs, so each case is judged on its own.
 */
#include "main_window_fixture.h"
#include "not_text.h"
#include "old_kernel.h"
#include "own_mount_namespace.h"
#include "process_ids.h"

#include "app_pictures.h"
#include "ec_switch.h"
#include "qt_color.h"
#include "u_file_io.h"
#include "u_startup.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QAbstractItemView>
#include <QListWidget>
#include <QTextEdit>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>

namespace {

using StartUp = MainWindowTest;

// Profile 3 is written as the drive's active one. The start must open it in the layout editor
// (mode 0) with nothing marked changed and the connection check running, in a 1550 by 850
// frameless window.
TEST_F(StartUp, WithTheVDriveShowsTheActiveProfileInTheLayoutEditor)
{
    writeDrive("QV NYXA RGB", 3);
    start();
    // ASSERT rather than EXPECT, because every check below reads the loaded profile and means
    // nothing after a failed load.
    ASSERT_FALSE(form->LoadFailed());
    EXPECT_EQ(form->Profile(), 3);
    EXPECT_EQ(form->LayoutPath(), layoutFile(3));
    EXPECT_EQ(form->LedPath(), ledFile(3));
    EXPECT_EQ(form->EditorMode(), 0);
    EXPECT_TRUE(component("imgKeyboardLayout")->isVisible());
    EXPECT_FALSE(component("imgKeyboardLighting")->isVisible());
    EXPECT_TRUE(component("pnlLayout")->isVisible());
    EXPECT_TRUE(component("lblVDriveOk")->isVisible());
    EXPECT_FALSE(component("lblVDriveError")->isVisible());
    EXPECT_FALSE(component("lblDemoMode")->isVisible());
    EXPECT_TRUE(component<QTimer>("CheckVDriveTmr")->isActive());
    EXPECT_EQ(form->LayoutModified(), 0);
    EXPECT_EQ(form->LedModified(), 0);
    // The remap of the layout file is on its cap, highlighted; other caps show their own key.
    EXPECT_EQ(capOfCode('A')->text(), "B");
    EXPECT_EQ(capOfCode('Q')->text(), "Q");
    // The remapped cap is told apart by its WindowText colour, compared through ToQColor so that
    // both sides are QColor values.
    EXPECT_EQ(capOfCode('A')->palette().color(QPalette::WindowText), ToQColor(HighlightColor));
    // There is one TLabelBox per key, indexed 0 to 94 by FindCapByIndex, as the next tests use.
    EXPECT_EQ(form->findChildren<TLabelBox*>().size(), 95);
    EXPECT_EQ(form->size(), QSize(1550, 850));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
}

// Once the start has settled, every QTimer child except CheckVDriveTmr must be stopped, and no
// speed button may have a running fade timer.
TEST_F(StartUp, OnlyTheConnectionCheckRunsWhenIdle)
{
    writeDrive();
    start();
    // Events queued by the start run first, so a timer started from a queued call is caught too.
    QCoreApplication::processEvents();
    for (const QTimer* timer : form->findChildren<QTimer*>())
        EXPECT_EQ(timer->isActive(), timer->objectName() == "CheckVDriveTmr")
            << timer->objectName().toStdString();
    // A button may have no fade timer at all; a missing timer and a stopped one both pass.
    for (const THSSpeedButton* button : form->findChildren<THSSpeedButton*>())
        EXPECT_TRUE(!button->FadeTimer() || !button->FadeTimer()->isActive())
            << button->objectName().toStdString();
    // 30000 ms, so the drive is checked every 30 seconds.
    EXPECT_EQ(component<QTimer>("CheckVDriveTmr")->interval(), 30000);
}

// The lists and the macro memo are made when first shown: an item view or a text editor at
// start costs about a megabyte of memory before the first frame.
TEST_F(StartUp, NoListOrTextEditorIsMadeBeforeItIsFirstShown)
{
    writeDrive();
    start();
    ASSERT_FALSE(form->LoadFailed());
    // Both searches cover every descendant of the form, so any list or memo built at start fails
    // here, whether it is hidden or not.
    EXPECT_TRUE(form->findChildren<QAbstractItemView*>().isEmpty());
    EXPECT_TRUE(form->findChildren<QTextEdit*>().isEmpty());
    // Opening the profile picker is what first creates lbProfile, with one row per profile.
    click("imgProfile");
    auto* profiles = component<QListWidget>("lbProfile");
    ASSERT_NE(profiles, nullptr);
    EXPECT_TRUE(profiles->isVisible());
    // The rows are zero-based, so row 8 holds the ninth profile.
    EXPECT_EQ(profiles->count(), 9);
    EXPECT_EQ(profiles->item(8)->text(), "PROFILE 9");
}

TEST_F(StartUp, KeyCapsStandWhereTheKeyboardPictureHasThem)
{
    writeDrive();
    start();
    // Each case pairs a cap index with the object name and the geometry it must have in the form's
    // coordinates.
    struct Case
    {
        int index;
        const char* name;
        QRect geometry;
    };
    // Indices 0 and 94 are the first and last of the 95 caps. Caps 105, 104, 52 and 185 pixels
    // wide check that caps of unequal width are placed as well.
    const Case cases[] = {
        {0, "lbRow1_1", QRect(416, 237, 105, 46)},   {32, "lbRow13_3", QRect(1316, 307, 104, 46)},
        {75, "lbRow8_6", QRect(1012, 464, 52, 46)},  {88, "lbRow6_11", QRect(735, 519, 185, 46)},
        {94, "lbRow14_6", QRect(1422, 519, 52, 46)},
    };
    for (const Case& c : cases) {
        const TLabelBox* cap = form->FindCapByIndex(c.index);
        // ASSERT returns from the whole test before a null cap is dereferenced below.
        ASSERT_NE(cap, nullptr) << c.index;
        EXPECT_EQ(cap->objectName(), c.name);
        EXPECT_EQ(cap->geometry(), c.geometry) << c.name;
    }
    // (420, 240) lies inside cap 0's rectangle, x 416 to 520 and y 237 to 282, so the hit test
    // finds it. x = 300 lies left of cap 0, and no cap is expected there.
    EXPECT_EQ(form->FindCapAt(420, 240), form->FindCapByIndex(0));
    EXPECT_EQ(form->FindCapAt(300, 240), nullptr);
}

// The steps of a start are done by hand here, with ten answers given before InitializeApplication.
// In debug mode each step shows a box, and the ten boxes below use up exactly those answers, App
// Start included.
TEST_F(StartUp, DebugModeShowsEveryStepInOrder)
{
    writeDrive();
    // An empty debug.on file in the drive's folder is what turns debug mode on in these tests.
    tmp.write("media/QV NYXA RGB/debug.on", "");
    InitializeModule(appDir(), {mounts()});
    for (int i = 0; i < 10; ++i)
        answer("OK");
    InitializeApplication();
    // Error dialogs are routed into errorDialogs before TFormMain is built, so errors met while
    // the form loads are recorded instead of shown.
    SetErrorDialog([this](const std::string& message) { errorDialogs.push_back(message); });
    // Building the form runs the whole load, and every box is answered inside this constructor, as
    // the next check shows.
    form = std::make_unique<TFormMain>();
    EXPECT_TRUE(noAnswersLeft());
    const std::vector<std::string> expected = {"App Start",
                                               "Main form loading",
                                               "CheckVDrive-start",
                                               "CheckVDrive-end",
                                               "Drives: ",
                                               "LoadStateSettings-start",
                                               "LoadStateSettings-end",
                                               "LoadAppSettingsAndLayout-start",
                                               "LoadAppSettingsAndLayout-end",
                                               "App Loaded"};
    // Order matters here: each -start comes before its -end, and CheckVDrive runs before the
    // settings are loaded.
    EXPECT_EQ(shown, expected);
    // isHidden checks the label's own flag, whatever its parents show.
    EXPECT_FALSE(component("lblDebugMode")->isHidden());
}

// Five OKs answer the boxes up to LoadStateSettings-start, Escape closes "Keyboard not detected",
// and the last OK answers App Loaded: seven answers for the seven boxes expected.
TEST_F(StartUp, DebugModeWithoutKeyboardSettingsGoesToTheConnectionDialog)
{
    writeDrive();
    // Without the keyboard's settings file, the load stops after LoadStateSettings-start and never
    // reaches the layout.
    std::filesystem::remove(drive() + "settings/kbd_settings.txt");
    tmp.write("media/QV NYXA RGB/debug.on", "");
    for (int i = 0; i < 5; ++i)
        answer("OK");
    answer("Escape");
    answer("OK");
    start();
    EXPECT_TRUE(noAnswersLeft());
    const std::vector<std::string> expected = {
        "Main form loading",       "CheckVDrive-start",       "CheckVDrive-end", "Drives: ",
        "LoadStateSettings-start", "Keyboard not detected: ", "App Loaded"};
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(form->LoadFailed());
}

// No drive is written, so the troubleshooting window is the only box. Escape on it ends the start
// with LoadFailed, and the window is never shown.
TEST_F(StartUp, WithoutTheVDriveTheTroubleshootingWindowCanEndTheApplication)
{
    answer("Escape");
    start();
    EXPECT_TRUE(noAnswersLeft());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Keyboard not detected: ");
    EXPECT_TRUE(form->LoadFailed());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(StartUp, RescanFindsAVDriveMountedMeanwhile)
{
    // The handler acts as the user: the drive appears while the troubleshooting window is open,
    // then Scan is clicked. The rescan must therefore find the drive, and this window is the one
    // recorded box.
    modal::AnswerModal([this](QWidget& modal) {
        shown.push_back("troubleshoot");
        writeDrive();
        QTest::mouseClick(modal.findChild<QWidget*>("btnScan"), Qt::LeftButton);
    });
    start();
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown.size(), 1u);
    // After the rescan, profile 3 must be loaded exactly as in a start with the drive already
    // present.
    ASSERT_FALSE(form->LoadFailed());
    EXPECT_EQ(form->Profile(), 3);
    EXPECT_EQ(capOfCode('A')->text(), "B");
    EXPECT_TRUE(component("lblVDriveOk")->isVisible());
}

TEST_F(StartUp, OpeningTheVDriveRemovesTheTemporaryFilesOfInterruptedSaves)
{
    writeDrive();
    // Temporary files named by SaveTempName with this id are the leftovers the start must delete.
    const pid_t ended = EndedProcessId();
    const std::vector<std::string> stale = {"layouts/" + SaveTempName("layout3.txt", ended, 1),
                                            "lighting/" + SaveTempName("led3.txt", ended, 2),
                                            "settings/" + SaveTempName("kbd_settings.txt", ended, 3)};
    // A save at work in another process holds the lock of its file. The user's own file may look
    // like a temporary file of a save, but lacks its mark.
    const std::vector<std::string> kept = {"layouts/" + SaveTempName("layout3.txt", ::getppid(), 1),
                                           "layouts/layout3.txt." + std::to_string(ended) + "-1.tmp",
                                           "layouts/.notes." + std::to_string(ended) + "-1.tmp"};
    for (const std::string& file : stale)
        tmp.write("media/QV NYXA RGB/" + file, "[a]>");
    for (const std::string& file : kept)
        tmp.write("media/QV NYXA RGB/" + file, "[a]>");
    // writer keeps the descriptor open through start(). The OFD lock belongs to this open file
    // description and lasts as long as it stays open.
    const TFileDescriptor writer(::open((drive() + kept[0]).c_str(), O_WRONLY | O_CLOEXEC));
    // The struct is value-initialised, so l_start and l_len are 0, which locks the whole file
    // whatever its length.
    struct flock lock
    {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // F_OFD_SETLK does not wait: it fails at once if the lock cannot be taken, and strerror gives
    // the reason.
    ASSERT_EQ(::fcntl(writer.get(), F_OFD_SETLK, &lock), 0) << std::strerror(errno);
    start();
    ASSERT_FALSE(form->LoadFailed());
    for (const std::string& file : stale)
        EXPECT_FALSE(std::filesystem::exists(drive() + file)) << file;
    for (const std::string& file : kept)
        EXPECT_TRUE(std::filesystem::exists(drive() + file)) << file;
    // The profile's own layout file keeps the text writeDrive gave it through the clean-up.
    EXPECT_EQ(readFile(layoutFile(3)), "[a]>[b]\n");
}

// Each case puts something other than a readable regular text file at profile 3's layout path. The
// load must refuse it with the given reason and show one error, and the window must still open on
// profile 3.
TEST_F(StartUp, AnActiveLayoutFileThatIsNoPlainFileShowsTheLoadErrorAndTheWindowOpens)
{
    namespace fs = std::filesystem;
    struct Case
    {
        const char* name;
        // make receives the layout path and creates the case's kind of file there.
        std::function<void(const std::string& path)> make;
        std::string message;
    };
    const Case cases[] = {
        {"fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
         "Not a regular file"},
        {"link to an endless device", [](const std::string& path) { fs::create_symlink("/dev/zero", path); },
         "A link leads outside the v-drive's folder"},
        {"larger than any real file",
         [](const std::string& path) { std::ofstream(path) << std::string(2 * 1024 * 1024, '\n'); },
         "File too large"},
        {"text in UTF-16",
         [](const std::string& path) {
             // The length 18 is passed explicitly because the bytes hold NULs, which would end a
             // plain C string early.
             std::ofstream(path, std::ios::binary) << std::string("\xFF\xFE[\0a\0]\0>\0[\0b\0]\0\n\0", 18);
         },
         "Not a text file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        shown.clear();
        errorDialogs.clear();
        // The last case's file goes first: writing into a FIFO would wait for a reader.
        fs::remove(layoutFile(3));
        writeDrive();
        // writeDrive writes a regular layout file, so it is removed again to let make create its
        // own kind of file at that path.
        fs::remove(layoutFile(3));
        c.make(layoutFile(3));
        // One OK closes the single load error box.
        answer("OK");
        start();
        EXPECT_TRUE(noAnswersLeft());
        ASSERT_FALSE(form->LoadFailed());
        // The error text is the path, a comma, then the reason; the shown box puts the Load Layout
        // File title in front of it.
        const std::string error = "Error loading file: " + layoutFile(3) + ", " + c.message;
        EXPECT_EQ(shown, std::vector<std::string>{"Load Layout File: " + error});
        EXPECT_EQ(errorDialogs, std::vector<std::string>{error});
        EXPECT_EQ(form->Profile(), 3);
        EXPECT_TRUE(component("lblVDriveOk")->isVisible());
    }
}

// A settings file that is not text is refused like an unreadable one: without the keyboard's
// settings the start goes to the connection dialog, without the application's the window opens; no
// save writes lines around the file's bytes.
TEST_F(StartUp, SettingsThatAreNotTextAreRefusedAndNeverWrittenAround)
{
    const std::string kbd = drive() + "settings/kbd_settings.txt";
    const std::string app = drive() + "settings/app_settings.txt";
    for (const std::string& file : {kbd, app}) {
        // NotTextForms gives each way of turning text into bytes that are not text, and every form
        // is tried on both files.
        for (const TNotText& notText : NotTextForms()) {
            SCOPED_TRACE(file + ", " + notText.Name);
            form.reset();
            shown.clear();
            errorDialogs.clear();
            // Profile 1 is the active one here.
            writeDrive("QV NYXA RGB", 1);
            // The application settings are rewritten with known text before the file under test is
            // spoilt, so every run starts from the same content.
            tmp.write("media/QV NYXA RGB/settings/app_settings.txt", "app_intro_msg=on\nsave_msg=off\n");
            // The file's own content is re-encoded, so the refused file differs from a good one
            // only in its form.
            const std::string bytes = notText.Encode(readFile(file));
            std::ofstream(file, std::ios::binary) << bytes;
            const std::string refused = "Error loading file: " + file + ", Not a text file";
            std::vector<std::string> expected = {refused};
            // Without readable keyboard settings, the start goes to the troubleshooting window,
            // which Escape answers.
            if (file == kbd) {
                answer("Escape");
                start();
                EXPECT_TRUE(noAnswersLeft());
                EXPECT_EQ(shown, std::vector<std::string>{"Keyboard not detected: "});
                EXPECT_TRUE(form->LoadFailed());
            } else {
                start();
                ASSERT_FALSE(form->LoadFailed());
                // Hiding the saved notice would store its flag in the file. Any other window, such as
                // the intro of settings read as empty, is recorded and closed, and the notice awaited.
                std::function<void(QWidget&)> hideNotice = [&](QWidget& modal) {
                    // The saved notice is a TFormUserDialog whose check box is shown; any other
                    // window takes the branch below.
                    auto* notice = qobject_cast<TFormUserDialog*>(&modal);
                    if (!notice || notice->chkCheckBox->isHidden()) {
                        shown.push_back(modal.objectName().toStdString());
                        // The handler registers itself again before the close, so it stays in
                        // place for the notice still to come.
                        modal::AnswerModal(hideNotice);
                        modal.close();
                        return;
                    }
                    // Ticking the box and pressing btn1 hides the notice, which is the step that
                    // would store its flag in the refused file.
                    notice->chkCheckBox->setChecked(true);
                    QTest::mouseClick(modal.findChild<QWidget*>("btn1"), Qt::LeftButton);
                };
                modal::AnswerModal(hideNotice);
                // Marking changes is what makes SaveProfile actually save.
                form->SetModified(1, 1);
                EXPECT_TRUE(form->SaveProfile(true));
                EXPECT_TRUE(noAnswersLeft());
                // Any window other than the notice would have been recorded, and it fails here.
                EXPECT_TRUE(shown.empty());
                // The save reads the settings file again and refuses it a second time, which gives
                // two identical errors in all.
                expected.push_back(refused);
            }
            EXPECT_EQ(errorDialogs, expected);
            // The file is unchanged byte for byte: no save wrote lines around the refused content.
            EXPECT_EQ(readFile(file), bytes);
        }
    }
}

// Editors on other systems put a byte-order mark before the text: the first lines still load, and
// a save writes the files without it.
TEST_F(StartUp, AByteOrderMarkBeforeTheProfileFilesLosesNoLine)
{
    writeDrive();
    const std::string layout = "[esc]>[tilde]\n[a]>[b]\n";
    const std::string lighting = "[spectrum]>[spd7]\nfn [wave]>[spd4][dirup]\n";
    // Both profile files begin with the three bytes of a UTF-8 byte-order mark.
    tmp.write("media/QV NYXA RGB/layouts/layout3.txt", "\xEF\xBB\xBF" + layout);
    tmp.write("media/QV NYXA RGB/lighting/led3.txt", "\xEF\xBB\xBF" + lighting);
    start();
    ASSERT_FALSE(form->LoadFailed());
    EXPECT_TRUE(shown.empty());
    // The first lighting line, the one right behind the mark, sets spectrum mode, so a lost first
    // line would show here.
    EXPECT_EQ(form->KeyService()->GetLedMode(), static_cast<int>(lmSpectrum));
    form->SetModified(1, 1);
    answer("OK");
    // The OK answers the notice shown after the save.
    EXPECT_TRUE(form->SaveProfile(true));
    EXPECT_TRUE(noAnswersLeft());
    // The written files equal the text without the mark.
    EXPECT_EQ(readFile(layoutFile(3)), layout);
    EXPECT_EQ(readFile(ledFile(3)), lighting);
}

// Opening a FIFO for reading waits for a writer, so a start that opened it plainly would hang.
// Instead the file must be refused, and the start must act as if there were no keyboard.
TEST_F(StartUp, AVersionFileThatIsAFifoMeansNoKeyboard)
{
    writeDrive();
    std::filesystem::remove(drive() + "firmware/version.txt");
    ASSERT_EQ(::mkfifo((drive() + "firmware/version.txt").c_str(), 0644), 0);
    answer("Escape");
    start();
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown, std::vector<std::string>{"Keyboard not detected: "});
    EXPECT_TRUE(form->LoadFailed());
}

TEST_F(StartUp, DemoModeAfterTwoFailedScansReadsAndWritesNothing)
{
    // Two Scans find nothing and the third answer chooses demo mode, which makes three
    // troubleshooting windows in all.
    answer("btnScan");
    answer("btnScan");
    answer("btnDemoMode");
    start();
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown.size(), 3u);
    ASSERT_FALSE(form->LoadFailed());
    EXPECT_TRUE(Config().DemoMode);
    EXPECT_TRUE(component("lblDemoMode")->isVisible());
    EXPECT_FALSE(component("lblVDriveError")->isVisible());
    // Each button that reads or writes the drive is disabled, while help stays enabled.
    for (const char* name : {"imgProfile", "btnSave", "btnSaveAs", "btnSettings", "btnImport", "btnExport",
                             "btnFirmware", "btnDiagnostic"})
        EXPECT_FALSE(component(name)->isEnabled()) << name;
    EXPECT_TRUE(component("btnHelp")->isEnabled());
    EXPECT_FALSE(component<QTimer>("CheckVDriveTmr")->isActive());
    // Demo mode uses profile 0 with the default layout, where the A cap shows A.
    EXPECT_EQ(form->Profile(), 0);
    // The default layout is shown and can be edited; saving does nothing.
    EXPECT_EQ(capOfCode('A')->text(), "A");
    // Clicking the Q cap and pressing W remaps Q to W.
    click(capOfCode('Q'));
    pressKey(Qt::Key_W, XK_w, "w");
    EXPECT_EQ(capOfCode('Q')->text(), "W");
    // SaveProfile returns false and shows no further box.
    EXPECT_FALSE(form->SaveProfile(true));
    EXPECT_TRUE(shown.size() == 3u);
    // The mount folder stays empty, so nothing was created where a drive would be.
    EXPECT_TRUE(std::filesystem::is_empty(mounts()));
}

TEST_F(StartUp, RunningFromAFolderWithFirmwareButNoFilesShowsTheFileError)
{
    // The folder beside the program has a firmware folder but no layout or settings files. That
    // gives the file error box instead of the troubleshooting window, and Escape closes it.
    std::filesystem::create_directories(appDir() + "firmware");
    answer("Escape");
    start();
    EXPECT_TRUE(noAnswersLeft());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0],
              "Plixmode App File Error: The Plixmode App cannot find the necessary layout and settings "
              "files on the v-drive. Replug the keyboard to regenerate these files and try launching the "
              "App again.");
    EXPECT_TRUE(form->LoadFailed());
}

// Every file below the folder with its content.
std::map<std::string, std::string> FolderContents(const std::string& folder)
{
    // Entries are keyed by full path, so two snapshots compare equal only when the same paths
    // exist with the same bytes.
    std::map<std::string, std::string> contents;
    // recursive_directory_iterator throws filesystem_error if the folder does not exist, and by
    // default it does not descend into linked folders.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // is_regular_file follows links, so a link to a regular file is read. Folders, FIFOs and
        // other kinds are recorded only by name, with a marker.
        if (!entry.is_regular_file()) {
            contents[entry.path().string()] = "(folder)";
            continue;
        }
        // Binary mode keeps the bytes exactly as stored.
        std::ifstream in(entry.path(), std::ios::binary);
        contents[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return contents;
}

// The keyboard is there, only its settings name a profile the application has no files for: the
// window opens on profile 1, says so, and writes nothing until the user saves.
TEST_F(StartUp, AnActiveProfileTheApplicationDoesNotKnowOpensProfileOne)
{
    // Active profile 12 has no files; only profile 1's layout and an empty lighting file are added
    // to what writeDrive made.
    writeDrive("QV NYXA RGB", 12);
    tmp.write("media/QV NYXA RGB/layouts/layout1.txt", "[e]>[r]\n");
    tmp.write("media/QV NYXA RGB/lighting/led1.txt", "");
    // The snapshot is taken before the start, to show that the start writes nothing.
    const auto before = FolderContents(drive());
    // The OK closes the box about the unknown profile.
    answer("OK");
    start();
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown,
              std::vector<std::string>{
                  "Load Keyboard Settings: The keyboard's settings name an active profile the Plixmode "
                  "App does not know (startup_file=layout12.txt). Profile 1 is opened instead; "
                  "nothing on the v-drive changes until you save."});
    ASSERT_FALSE(form->LoadFailed());
    EXPECT_EQ(form->Profile(), 1);
    EXPECT_EQ(form->LayoutPath(), layoutFile(1));
    EXPECT_EQ(form->LedPath(), ledFile(1));
    // E showing R proves that profile 1's layout was read.
    EXPECT_EQ(capOfCode('E')->text(), "R");
    EXPECT_TRUE(component("lblVDriveOk")->isVisible());
    EXPECT_TRUE(component<QTimer>("CheckVDriveTmr")->isActive());
    EXPECT_EQ(FolderContents(drive()), before);

    // Only the layout is marked changed. The save must still leave the keyboard settings, which
    // name profile 12, exactly as they were.
    form->SetModified(1, 0);
    answer("OK");
    EXPECT_TRUE(form->SaveProfile(true));
    EXPECT_EQ(shown.back(),
              "Profile 1 Saved: To load Profile 1 to the keyboard, hold the Plixmode key and tap the 1 key.");
    EXPECT_EQ(readFile(drive() + "settings/kbd_settings.txt"),
              before.at(drive() + "settings/kbd_settings.txt"));
}

// Notices hidden in demo mode stay hidden for the session only: a v-drive that turns up, before
// demo mode is chosen or after, is left as it was, and no write is tried that could fail. Entering
// demo mode reads nothing either: a version file that the start could not read is not read again,
// so its error is not shown a second time and no log is written.
TEST_F(StartUp, NoticesHiddenInDemoModeStayHiddenAndNothingIsWritten)
{
    // Where the drive appears decides when before is taken: at start and while the choice is open
    // the drive exists when the modal handler runs, but in demo mode it appears only afterwards.
    enum TMounted
    {
        AtStart,
        WhileTheChoiceIsOpen,
        InDemoMode
    };
    const std::string version = "media/QV NYXA RGB/firmware/version.txt";
    struct Case
    {
        const char* name;
        TMounted mounted;
        // spoil runs right after writeDrive and breaks the version file in the AtStart cases.
        std::function<void()> spoil;
        std::string startError; // after the version file's path and ", "
    };
    const Case cases[] = {
        {"mounted while the choice is open", WhileTheChoiceIsOpen, [] {}, ""},
        {"mounted in demo mode", InDemoMode, [] {}, ""},
        {"a version file holding a NUL", AtStart,
         [this, version] { tmp.write(version, std::string("KBD Firmware: 1.0.1\n\0", 21)); },
         "Not a text file"},
        {"a folder in place of the version file", AtStart,
         [this, version] {
             std::filesystem::remove(tmp.path() / version);
             std::filesystem::create_directory(tmp.path() / version);
         },
         "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both folders are emptied, so each case starts with no drive and nothing beside the
        // program, which the last check of the case relies on.
        std::filesystem::remove_all(mounts());
        std::filesystem::create_directories(mounts());
        std::filesystem::remove_all(appDir());
        std::filesystem::create_directories(appDir());
        shown.clear();
        errorDialogs.clear();
        std::map<std::string, std::string> before;
        const auto mount = [&] {
            writeDrive();
            c.spoil();
        };
        if (c.mounted == AtStart)
            mount();
        // The handler answers the troubleshooting window by choosing demo mode, after mounting or
        // taking the snapshot as the case requires.
        modal::AnswerModal([&](QWidget& modal) {
            if (c.mounted == WhileTheChoiceIsOpen)
                mount();
            if (c.mounted != InDemoMode)
                before = FolderContents(drive());
            QTest::mouseClick(modal.findChild<QWidget*>("btnDemoMode"), Qt::LeftButton);
        });
        start();
        ASSERT_TRUE(noAnswersLeft());
        ASSERT_TRUE(Config().DemoMode);
        EXPECT_TRUE(component("lblDemoMode")->isVisible());
        EXPECT_FALSE(component("lblVDriveOk")->isVisible());
        EXPECT_FALSE(component("lblVDriveError")->isVisible());
        // The drive is mounted only now, so the snapshot is taken after it appears.
        if (c.mounted == InDemoMode) {
            mount();
            before = FolderContents(drive());
        }
        // Spoilt cases expect exactly one error from the start, naming the version file; the
        // others expect none.
        const std::vector<std::string> startErrors =
            c.startError.empty() ? std::vector<std::string>{}
                                 : std::vector<std::string>{"Error loading file: " + tmp.dir() + version +
                                                            ", " + c.startError};
        EXPECT_EQ(errorDialogs, startErrors);

        // Each notice is shown once and hidden, and then repeated actions must ask nothing: reset
        // key and copy are each done twice.
        click(capOfCode('Q'));
        // The reset question is answered No with its box ticked, which the comment below relies on
        // to skip the second question.
        answerTicked("No");
        click("btnResetKey");
        click("btnResetKey"); // hidden now: resets without asking
        click(capOfCode('W'));
        click("lblMacro");
        ASSERT_TRUE(form->IsMacroEditorOpen());
        answerTicked("OK");
        click("btnCopy");
        click("btnCopy");
        EXPECT_TRUE(noAnswersLeft());
        modal::DiscardModalAnswers();

        EXPECT_EQ(shown, (std::vector<std::string>{
                             "Reset current key: Do you want to reset the current Key?\nThe remapped key "
                             "action and any stored macros will be lost.",
                             "Copy: Macro copied. Now select a new trigger key or load a new layout, then "
                             "hit Paste."}));
        // No new error appears after the start, so entering demo mode did not read the version
        // file again.
        EXPECT_EQ(errorDialogs, startErrors);
        // The drive is unchanged byte for byte, so hiding the notices wrote no flags to it.
        EXPECT_EQ(FolderContents(drive()), before);
        EXPECT_TRUE(std::filesystem::is_empty(appDir())) << "no settings file or log beside the program";
        // The form is dropped here so the next case starts without it.
        form.reset();
    }
}

// Kernels before 5.6, and 5.6 or 5.7 in a sandbox that refuses openat2, give no mount id through
// statx either: /proc tells it, and the keyboard opens and saves as on this machine's kernel.
TEST_F(StartUp, TheKeyboardOpensAndSavesOnKernelsWithoutOpenat2OrAMountIdInStatx)
{
    // Each old kernel is mimicked in turn, and on each one the drive must open and save as it does
    // on the running kernel.
    for (const oldkernel::TKernel& kernel :
         {oldkernel::Linux5_4, oldkernel::Linux5_6Filtered, oldkernel::NoStatx}) {
        SCOPED_TRACE(kernel.Name);
        form.reset();
        shown.clear();
        std::filesystem::remove_all(mounts());
        writeDrive();
        // as lives until the end of the iteration, so the save below runs under the same kernel.
        const oldkernel::TKernelAs as(kernel);
        // Any box at start is a failure, answered so that the start ends.
        answer("Escape");
        start();
        // On failure, the first recorded box is printed.
        EXPECT_TRUE(shown.empty()) << shown.front();
        // The Escape answer, unused when nothing was shown, is dropped before the save's own
        // answer.
        modal::DiscardModalAnswers();
        ASSERT_FALSE(form->LoadFailed());
        EXPECT_EQ(form->Profile(), 3);
        EXPECT_EQ(capOfCode('A')->text(), "B");
        EXPECT_TRUE(component("lblVDriveOk")->isVisible());
        click(capOfCode('Q'));
        pressKey(Qt::Key_W, XK_w, "w");
        answer("OK");
        EXPECT_TRUE(form->SaveProfile(true));
        EXPECT_TRUE(noAnswersLeft());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].starts_with("Profile 3 Saved: ")) << shown[0];
        // The new Q line is written ahead of the existing A line.
        EXPECT_EQ(readFile(layoutFile(3)), "[q]>[w]\n[a]>[b]\n");
        EXPECT_TRUE(errorDialogs.empty());
    }
}

// This is the text of the box shown when no source tells which mount a file is on; both tests
// below expect it.
const std::string MountUnknownBox =
    "v-Drive Cannot Be Used: The keyboard's v-Drive is connected, but this system does not say which "
    "mount a file is on, so the Plixmode App cannot make sure that a file is the v-Drive's own, and reads "
    "and writes none. Start the Plixmode App where /proc is mounted.";

// Where neither openat2 nor a mount id from statx or /proc tells which mount a file is on, the
// connected keyboard's files cannot be told for its own: the user learns why, and is neither sent to
// look for a drive that is there nor told that its files are missing, whether the drive was found
// under the mount folders or the application runs from it. Nothing is written on it, no log folder
// either.
TEST_F(StartUp, WhereTheSystemDoesNotSayWhichMountAFileIsOnTheStartSaysSo)
{
    // Hiding /proc needs a mount namespace of the test's own; where none is allowed, the test is
    // skipped.
    if (!mounts::EnterOwnNamespace())
        GTEST_SKIP() << "a mount namespace of its own is not permitted here";
    for (const bool fromTheDrive : {false, true}) {
        SCOPED_TRACE(fromTheDrive ? "run from the v-drive" : "the v-drive found");
        form.reset();
        shown.clear();
        errorDialogs.clear();
        std::filesystem::remove_all(mounts());
        writeDrive();
        // root is where the files are: the drive under the mount folder, or the program's folder
        // holding a copy of it.
        const std::string root = fromTheDrive ? appDir() : drive();
        if (fromTheDrive) {
            // Once the mounts are removed, the copy in the program's folder is the only one left.
            std::filesystem::copy(drive(), root, std::filesystem::copy_options::recursive);
            std::filesystem::remove_all(mounts());
        }
        // The snapshot is taken before /proc is hidden.
        const std::map<std::string, std::string> before = FolderContents(root);
        // A tmpfs over /proc takes away the mount ids it would give. With the 5.4 kernel below,
        // neither openat2 nor statx gives one either.
        const mounts::TTmpfs proc("/proc");
        ASSERT_EQ(proc.Error(), 0);
        const oldkernel::TKernelAs kernel(oldkernel::Linux5_4);
        // One OK closes the box.
        answer("OK");
        start();
        EXPECT_TRUE(noAnswersLeft());
        // The first file read, the version file, is refused with the mount reason.
        EXPECT_EQ(errorDialogs,
                  std::vector<std::string>{"Error loading file: " + root +
                                           "firmware/version.txt, The system does not say which "
                                           "mount the folder or one on its way is on"});
        EXPECT_EQ(shown, std::vector<std::string>{MountUnknownBox});
        EXPECT_TRUE(form->LoadFailed());
        EXPECT_EQ(FolderContents(root), before);
    }
}

// The same found at a save, with the window open: the save stops and says why, in place of the box
// for a drive that was unplugged.
TEST_F(StartUp, WhereTheSystemStopsSayingWhichMountAFileIsOnASaveSaysSo)
{
    if (!mounts::EnterOwnNamespace())
        GTEST_SKIP() << "a mount namespace of its own is not permitted here";
    // The start runs normally; /proc is hidden and the old kernel set only afterwards, so the
    // failure is met at the save.
    startOnDrive();
    form->SetModified(1, 0);
    const std::map<std::string, std::string> before = FolderContents(drive());
    const mounts::TTmpfs proc("/proc");
    ASSERT_EQ(proc.Error(), 0);
    const oldkernel::TKernelAs kernel(oldkernel::Linux5_4);
    answer("OK");
    EXPECT_FALSE(form->SaveProfile(true));
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown, std::vector<std::string>{MountUnknownBox});
    // Only the count is checked here: one error dialog appears alongside the box.
    EXPECT_EQ(errorDialogs.size(), 1u);
    EXPECT_EQ(FolderContents(drive()), before);
}

// The offscreen screen is smaller than the window on both axes: the window's top left, with its title
// strip and close button, stays on the screen at the start and after a restore from maximised.
TEST_F(StartUp, AWindowLargerThanItsScreenKeepsItsTopLeftOnTheScreen)
{
    writeDrive();
    start();
    // availableGeometry is the usable area of the offscreen screen. It is smaller than 1550 by 850
    // on both axes, so WindowPlace puts the window at its top left.
    const QRect area = form->screen()->availableGeometry();
    ASSERT_LT(area.width(), 1550);
    ASSERT_LT(area.height(), 850);
    EXPECT_EQ(form->pos(), area.topLeft());
    click("btnMaximize");
    EXPECT_EQ(form->geometry(), area);
    click("btnMaximize");
    // Restore returns the window to its designed size at the same top left, not centred.
    EXPECT_EQ(form->geometry(), QRect(area.topLeft(), QSize(1550, 850)));
}

// WindowPlace takes each axis on its own: where the window fits, it is centred at the area's start
// plus half the spare room; where it does not fit, it starts at the area's edge.
TEST(WindowPlace, CentresOnEachAxisWhereTheWindowFitsAndStartsAtTheAreaWhereNot)
{
    struct TCase
    {
        const char* Name;
        QRect Area;
        QPoint Place;
    };
    // Worked cases: 1920 by 1040 gives (1920 - 1550) / 2 = 185 and (1040 - 850) / 2 = 95. The
    // second screen gives 1920 + 505 = 2425 and 32 + 279 = 311. Left of the first screen gives
    // -1600 + 25 = -1575, while 800 < 850 keeps y at 24. 1549 is one pixel short, so x stays 0 and
    // y is (1000 - 850) / 2 = 75.
    const TCase cases[] = {
        {"fits", QRect(0, 0, 1920, 1040), QPoint(185, 95)},
        {"fits exactly", QRect(0, 0, 1550, 850), QPoint(0, 0)},
        {"fits beside a panel on a second screen", QRect(1920, 32, 2560, 1408), QPoint(2425, 311)},
        {"fits in width only, left of the first screen", QRect(-1600, 24, 1600, 800), QPoint(-1575, 24)},
        {"fits in height only", QRect(0, 0, 1280, 1024), QPoint(0, 87)},
        {"one pixel too narrow", QRect(0, 0, 1549, 1000), QPoint(0, 75)},
        {"1366 x 768 under a top panel", QRect(0, 27, 1366, 741), QPoint(0, 27)},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(WindowPlace(c.Area, QSize(1550, 850)), c.Place) << c.Name;
}

// With nothing changed, close asks nothing, and the form releases its key service.
TEST_F(StartUp, ClosingWithoutChangesAsksNothing)
{
    writeDrive();
    start();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(form->Closing());
    EXPECT_EQ(form->KeyService(), nullptr);
}

TEST_F(StartUp, ClosingWithChangesAsksAndCancelKeepsTheWindow)
{
    writeDrive();
    start();
    form->SetModified(1, 0);
    // Escape cancels the save question: close is refused, and the form keeps running with its
    // connection check.
    answer("Escape");
    EXPECT_FALSE(form->close());
    EXPECT_EQ(shown, std::vector<std::string>{"Save: Do you want to save changes to Profile 3?"});
    EXPECT_FALSE(form->Closing());
    EXPECT_TRUE(component<QTimer>("CheckVDriveTmr")->isActive());

    // No discards the change, so the window closes and the layout file keeps its old text.
    answer("No");
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(form->Closing());
    EXPECT_EQ(readFile(layoutFile(3)), "[a]>[b]\n");
}

TEST_F(StartUp, MaximiseAndRestoreReturnToTheDesignedSize)
{
    writeDrive();
    start();
    auto* maximize = component<THSSpeedButton>("btnMaximize");
    EXPECT_EQ(maximize->toolTip(), "Maximize");
    click(maximize);
    EXPECT_EQ(maximize->toolTip(), "Restore window");
    EXPECT_EQ(form->geometry(), form->screen()->availableGeometry());
    // The background picture follows the window's size.
    EXPECT_EQ(component("imgBackground")->size(), form->size());
    click(maximize);
    EXPECT_EQ(maximize->toolTip(), "Maximize");
    EXPECT_EQ(form->size(), QSize(1550, 850));
    // Cap 0 returns to its designed rectangle, the one KeyCapsStandWhereTheKeyboardPictureHasThem
    // checks.
    EXPECT_EQ(form->FindCapByIndex(0)->geometry(), QRect(416, 237, 105, 46));
}

// A move with only the right button held must not drag. With the left button, the window follows
// the cursor: pressing at (100, 20) and moving to (130, 30) shifts it by (30, 10).
TEST_F(StartUp, DraggingTheTitleBarMovesTheWindowWithTheLeftButtonOnly)
{
    writeDrive();
    start();
    QWidget* top = component("pnlTop");
    const QPoint before = form->pos();
    QTest::mousePress(top, Qt::RightButton, Qt::NoModifier, QPoint(100, 20));
    // The move event is built by hand so that it carries the held button in its buttons argument,
    // while its button argument is NoButton.
    QMouseEvent rightMove(QEvent::MouseMove, QPointF(130, 30), top->mapToGlobal(QPointF(130, 30)),
                          Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(top, &rightMove);
    QTest::mouseRelease(top, Qt::RightButton, Qt::NoModifier, QPoint(130, 30));
    EXPECT_EQ(form->pos(), before);

    QTest::mousePress(top, Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    QMouseEvent leftMove(QEvent::MouseMove, QPointF(130, 30), top->mapToGlobal(QPointF(130, 30)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(top, &leftMove);
    EXPECT_EQ(form->pos(), before + QPoint(30, 10));
    QTest::mouseRelease(top, Qt::LeftButton, Qt::NoModifier, QPoint(130, 30));
}

TEST_F(StartUp, ToolbarButtonsShowTheirHoverPicture)
{
    writeDrive();
    start();
    auto* save = component<THSSpeedButton>("btnSave");
    // Image 0 of the save picture list is the normal glyph, and image 1 is the hover glyph.
    const QImage normal = save->Glyph();
    EXPECT_EQ(normal, pictures::ImageListSave().Image(0));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), save->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(save, &enter);
    EXPECT_EQ(save->Glyph(), pictures::ImageListSave().Image(1));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(save, &leave);
    EXPECT_EQ(save->Glyph(), normal);

    auto* close = component<THSSpeedButton>("btnClose");
    const QImage glyph = close->Glyph();
    // This call with these arguments leaves btnClose's glyph as it was.
    form->UpdateButtonImage(close, true, false);
    EXPECT_EQ(close->Glyph(), glyph);
}

TEST_F(StartUp, EditorTabsSwitchOnlyToTheOtherEditor)
{
    writeDrive();
    start();
    // Clicking the tab of the editor already shown changes nothing.
    click("pnlLayoutBtn");
    EXPECT_EQ(form->EditorMode(), 0);
    click("pnlLightingBtn");
    EXPECT_EQ(form->EditorMode(), 1);
    EXPECT_FALSE(component("imgKeyboardLayout")->isVisible());
    EXPECT_TRUE(component("imgKeyboardLighting")->isVisible());
    EXPECT_FALSE(component("btnDone")->isVisible());
    // The lighting file is empty: the layer has no effect, and only the painting effects offer the reset.
    EXPECT_FALSE(component("btnResetAll")->isVisible());
    EXPECT_EQ(component("btnResetAll")->toolTip(), "Erase color assignments for all keys");
    EXPECT_TRUE(component("swLayerSwitch")->isVisible());
    EXPECT_FALSE(capOfCode('A')->isVisible());
    click("pnlLayoutBtn");
    EXPECT_EQ(form->EditorMode(), 0);
    EXPECT_TRUE(capOfCode('A')->isVisible());
    // Back in the layout editor, the A cap still shows its remap.
    EXPECT_EQ(capOfCode('A')->text(), "B");
    EXPECT_EQ(component("btnResetAll")->toolTip(), "Reset layout to default");
}

TEST_F(StartUp, ACloseOrSwitchArrivingInTheMiddleOfASwitchIsSafe)
{
    writeDrive();
    start();
    // singleShot with 0 only queues the call, which runs the next time events are processed,
    // possibly while the direct call below is still at work.
    QTimer::singleShot(0, form.get(), [this] { form->SwitchEditor(0); });
    form->SwitchEditor(1);
    // After the direct call, the mode is the one it asked for.
    EXPECT_EQ(form->EditorMode(), 1);

    QTimer::singleShot(0, form.get(), [this] { form->close(); });
    form->SwitchEditor(0);
    // The queued close takes effect: the form is closing and its key service is gone.
    EXPECT_TRUE(form->Closing());
    EXPECT_EQ(form->KeyService(), nullptr);
}

} // namespace
