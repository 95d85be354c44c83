/*
 * Drives the main window through profile saves, Save As, profile switches, v-drive connection
 * checks and file imports, then checks the boxes it showed, the error dialogs, the files on the
 * drive and the caps' texts. Each test starts from the MainWindowTest fixture with the drive
 * present; answers queued with answer or AnswerModal are used up by the boxes in order, and
 * noAnswersLeft confirms that every one was used. An open interposed on the C library grows one
 * chosen file the first time it is opened, so that an import meets a file that gets larger after
 * its size was asked. ReadOnlyDrive and symbolic links put the drive into the failing states the
 * tests need.
 */
#include "file_dialog_look.h"
#include "main_window_fixture.h"
#include "not_text.h"
#include "u_file_io.h"
#include "u_file_service.h"

#include <QFileDialog>
#include <QListWidget>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <tuple>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// While set, the file that grows past the import's limit the next time it is opened, after its size
// was asked: a file another program is writing.
std::atomic<const std::string*> GrowsWhenOpened = nullptr;

} // namespace

// The C library's open as this test program sees it, with the growth above.
extern "C" int open(const char* path, int flags, ...)
{
    // Looked up once, on the first call, so that every call goes on to the library's own open. The
    // mode is read from the variadic arguments only when O_CREAT or O_TMPFILE is set, because only
    // then does a caller pass one; otherwise 0 is passed on.
    static const auto next = reinterpret_cast<int (*)(const char*, int, ...)>(::dlsym(RTLD_NEXT, "open"));
    mode_t mode = 0;
    if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    // The pointer is cleared before the append, so the file grows only once, even if the append's
    // own open comes back through here; the test takes the cleared pointer as proof that the file
    // was opened.
    if (const std::string* growing = GrowsWhenOpened.load(); growing && *growing == path) {
        GrowsWhenOpened = nullptr;
        // 51 * 1024 = 52224 bytes of newlines, past the 51200-byte limit that the import enforces.
        std::ofstream(*growing, std::ios::binary | std::ios::app) << std::string(51 * 1024, '\n');
    }
    return next(path, flags, mode);
}

namespace {

namespace fs = std::filesystem;

// Makes a v-drive read-only for the life of the object: a read-only bind mount of the whole drive for
// root, whom file permissions do not stop (a mount of one of its folders would be no folder of the
// drive's), and the permissions of its layouts folder for everyone else.
class ReadOnlyDrive
{
public:
    // Without root, only the layouts folder becomes 0555, so no entry can be created or replaced
    // in it. As root, the drive is first bound onto itself and then that bind is remounted
    // read-only, and a failure at either step leaves a message in error(). When the bind succeeds
    // but the remount fails, m_mounted is still set, so the destructor detaches the bind.
    explicit ReadOnlyDrive(const std::string& drive) : m_drive(drive)
    {
        if (geteuid() != 0) {
            chmod((drive + "layouts").c_str(), 0555);
            return;
        }
        if (mount(drive.c_str(), drive.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            m_error =
                std::string("a read-only drive needs a bind mount, not permitted here: ") + strerror(errno);
            return;
        }
        m_mounted = true;
        if (mount(nullptr, drive.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            m_error = std::string("a read-only remount is not permitted here: ") + strerror(errno);
    }
    // Undoes whichever change the constructor made; MNT_DETACH detaches the bind even while files
    // under it are still open.
    ~ReadOnlyDrive()
    {
        if (m_mounted)
            umount2(m_drive.c_str(), MNT_DETACH);
        else
            chmod((m_drive + "layouts").c_str(), 0755);
    }
    // Not copyable, so the mount or the permissions are undone exactly once.
    ReadOnlyDrive(const ReadOnlyDrive&) = delete;
    ReadOnlyDrive& operator=(const ReadOnlyDrive&) = delete;

    // Empty unless a mount step failed; the test skips on any message.
    const std::string& error() const { return m_error; }

private:
    std::string m_drive;
    std::string m_error;
    bool m_mounted = false;
};

// Every test starts on the drive; the tests take profile 3 as the active one, its layout file
// holding "[a]>[b]" and cap A showing "B".
class Profiles : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        startOnDrive();
    }

    // Save, refused because the layout file is reached through a link out of the v-drive: both
    // errors are shown and the layout stays modified.
    void expectSaveRefusedByALinkOut()
    {
        // A single OK is queued: the error ends up in errorDialogs, and the one box in shown
        // carries the same text followed by a hint.
        answer("OK");
        click("btnSave");
        EXPECT_TRUE(noAnswersLeft());
        const std::string error =
            "Error saving file: " + layoutFile(3) + ", A link leads outside the v-drive's folder";
        EXPECT_EQ(errorDialogs, std::vector<std::string>{error});
        EXPECT_EQ(shown, std::vector<std::string>{"Save Profile: " + error +
                                                  "\nConfirm that the v-drive is still open."});
        EXPECT_EQ(form->LayoutModified(), 1);
    }

    // Takes the v-drive away and presses Save: the connection-lost box comes, "Scan for v-Drive"
    // finds nothing and leaves it open, and Escape closes it.
    void saveWithTheVDriveGoneAndScanInVain()
    {
        // Renaming the drive's folder to another name under mounts makes the drive vanish from its
        // path. btn1 answers the first connection-lost box with a scan, which finds nothing, and
        // Escape closes the same box when it comes up again, hence two entries.
        fs::rename(drive(), mounts() + "away");
        answer("btn1");
        answer("Escape");
        click("btnSave");
        EXPECT_TRUE(noAnswersLeft());
        ASSERT_EQ(shown.size(), 2u);
    }

    // Maps Q to W in the layout editor; a save afterwards writes "[q]>[w]\n[a]>[b]\n" and, until
    // then, LayoutModified is 1.
    void remapQToW()
    {
        click(capOfCode('Q'));
        pressKey(Qt::Key_W, XK_w, "w");
        click("btnDone");
    }

    // Moves the pointer onto the item, as the hand does before it clicks.
    void pointAtProfileItem(int number)
    {
        auto* list = component<QListWidget>("lbProfile");
        QTest::mouseMove(list->viewport(), list->visualItemRect(list->item(number - 1)).center());
    }

    // Item numbers are 1-based. The ASSERT ends only this helper, so a hidden list lets the
    // calling test go on and fail on its own expectations.
    void clickProfileItem(int number)
    {
        auto* list = component<QListWidget>("lbProfile");
        ASSERT_TRUE(list->isVisible());
        QListWidgetItem* item = list->item(number - 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(item).center());
    }
};

TEST_F(Profiles, SavingAnotherProfileThanTheActiveOneNamesItsKey)
{
    // Marks the layout as modified, so there is something to save.
    form->SetModified(1, 0);
    answer("OK");
    click("btnSaveAs");
    // With profile 3 active, item 5 in the list makes the save go to profile 5: that profile
    // becomes active, its lighting file is created, and layout 3 keeps its old content.
    clickProfileItem(5);
    EXPECT_TRUE(noAnswersLeft());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0],
              "Profile 5 Saved: To load Profile 5 to the keyboard, hold the Plixmode key and tap the 5 key.");
    EXPECT_EQ(form->Profile(), 5);
    EXPECT_EQ(form->LayoutPath(), layoutFile(5));
    EXPECT_EQ(readFile(layoutFile(5)), "[a]>[b]\n");
    EXPECT_TRUE(fs::exists(ledFile(5)));
    EXPECT_EQ(readFile(layoutFile(3)), "[a]>[b]\n");
    EXPECT_FALSE(component("pnlSelectProfile")->isVisible());
    EXPECT_EQ(capOfCode('A')->text(), "B");
}

// Saving the profile that is already active shows a different notice and clears the layout's
// modified mark.
TEST_F(Profiles, SavingTheActiveProfileNamesTheRefreshShortcut)
{
    form->SetModified(1, 0);
    answer("OK");
    click("btnSave");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown,
              std::vector<std::string>{
                  "Profile 3 Saved: Use the Refresh Shortcut (Plixmode + Profile) to preview your Layout "
                  "and Lighting updates or simply Eject the \u201CQV NYXA RGB\u201D drive in File "
                  "Explorer and then disconnect the v-Drive (Plixmode + F8)."});
    EXPECT_EQ(form->LayoutModified(), 0);
}

TEST_F(Profiles, HidingTheSavedNoticeIsStoredAndNoLaterSaveShowsIt)
{
    // Ticks the box's check box and closes the box with btn1, which stores save_msg=on in the
    // drive's app_settings.txt; the second save then runs with no answer queued.
    modal::AnswerModal([](QWidget& modal) {
        modal.findChild<QCheckBox*>("chkCheckBox")->setChecked(true);
        QTest::mouseClick(modal.findChild<QWidget*>("btn1"), Qt::LeftButton);
    });
    EXPECT_TRUE(form->SaveProfile(true));
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_NE(readFile(drive() + "settings/app_settings.txt").find("save_msg=on"), std::string::npos);
    EXPECT_TRUE(form->SaveProfile(true));
}

TEST_F(Profiles, SaveWithTheVDriveGoneShowsConnectionLostAndWritesNothing)
{
    remapQToW();
    ASSERT_NO_FATAL_FAILURE(saveWithTheVDriveGoneAndScanInVain());
    // The same box comes up again after the scan fails, and the layout stays modified and unsaved.
    EXPECT_EQ(shown[0],
              "Keyboard Connection Lost: To save your changes you must use the onboard shortcut "
              "\u201CPlixmode + F8\u201D to open the v-Drive and re-establish the connection with the "
              "Plixmode App.");
    EXPECT_EQ(shown[1], shown[0]);
    EXPECT_TRUE(component("lblVDriveError")->isVisible());
    EXPECT_EQ(form->LayoutModified(), 1);
    EXPECT_FALSE(fs::exists(drive()));
    // The drive is put back only so that its file can be read: the save wrote nothing.
    fs::rename(mounts() + "away", drive());
    EXPECT_EQ(readFile(layoutFile(3)), "[a]>[b]\n");
    EXPECT_TRUE(errorDialogs.empty());
}

// The drive comes back under its name with a trailing 1. The scan on the first box finds it there,
// the save moves the layout path to it and writes the edit, and the connection label turns to OK.
TEST_F(Profiles, ScanFindsTheVDriveBackUnderAnotherMountNameAndTheSaveGoesOn)
{
    remapQToW();
    fs::rename(drive(), drive("QV NYXA RGB1"));
    modal::AnswerModal([this](QWidget& modal) {
        shown.push_back("lost");
        QTest::mouseClick(modal.findChild<QWidget*>("btn1"), Qt::LeftButton);
    });
    answer("OK");
    click("btnSave");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(form->LayoutPath(), drive("QV NYXA RGB1") + "layouts/layout3.txt");
    EXPECT_EQ(readFile(drive("QV NYXA RGB1") + "layouts/layout3.txt"), "[q]>[w]\n[a]>[b]\n");
    EXPECT_EQ(form->LayoutModified(), 0);
    EXPECT_TRUE(component("lblVDriveOk")->isVisible());
}

// A scan that finds nothing leaves the v-drive's paths with the folder they are reached through:
// whatever comes back under the v-drive's name is still reached through its own folder. One whose
// "layouts" leads to a folder of the user's is refused on the next save, with the log on the
// v-drive; the header and the save agree on the connection; the export check and the diagnostics
// still know the v-drive.
TEST_F(Profiles, AFailedScanKeepsTheVDriveReachedThroughItsFolder)
{
    const std::string mine = "the user's own notes\n";
    // tmp.write returns the written file's path; its parent is the user's folder that the link
    // will point to.
    const std::string outside = tmp.write("home/notes/layout3.txt", mine).parent_path().string();
    remapQToW();
    ASSERT_NO_FATAL_FAILURE(saveWithTheVDriveGoneAndScanInVain());
    // While the drive is away, the timer's check marks it as disconnected.
    form->CheckVDriveTmrTimer();
    EXPECT_TRUE(component("lblVDriveError")->isVisible());
    EXPECT_FALSE(form->IsVDriveConnected());

    // The drive returns under its own name, but its layouts folder is now a link to the user's
    // folder, and the timer still reports the drive as connected.
    fs::rename(mounts() + "away", drive());
    fs::remove_all(drive() + "layouts");
    fs::create_directory_symlink(outside, drive() + "layouts");
    form->CheckVDriveTmrTimer();
    EXPECT_TRUE(component("lblVDriveOk")->isVisible());
    EXPECT_TRUE(form->IsVDriveConnected());

    shown.clear();
    expectSaveRefusedByALinkOut();
    EXPECT_EQ(readFile(outside + "/layout3.txt"), mine);
    // The refusal is logged exactly once, in the drive's Logs folder, and no Logs folder is made
    // next to the application.
    EXPECT_EQ(std::distance(fs::directory_iterator(drive() + "Logs"), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(appDir() + "Logs"));

    // FolderOnVDrive judges a folder from an O_PATH descriptor of it, which only names the folder
    // without opening its contents.
    const TFileDescriptor lighting(::open((drive() + "lighting").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    EXPECT_EQ(TFileService::FolderOnVDrive(lighting.get()), TPlace::On);
    // Nothing the diagnostics build may contain text from the user's file that the link leads to.
    for (const std::string& line : form->FileService()->BuildDiagnostics())
        EXPECT_EQ(line.find("the user's own notes"), std::string::npos);
}

// A scan that finds the v-drive under another name moves the profile's files there at once, also
// when that v-drive cannot be read yet: the next save writes into it, never through the old name,
// whatever stands there by then.
TEST_F(Profiles, AScanThatFindsTheVDriveElsewhereTakesTheProfileAlong)
{
    const std::string mine = "the user's own notes\n";
    const std::string outside = tmp.write("home/notes/layout3.txt", mine).parent_path().string();
    const std::string other = drive("QV NYXA RGB1");
    remapQToW();
    fs::rename(drive(), mounts() + "away");
    // The handler copies the missing drive to the new name but turns its version file into a
    // folder, so the scan finds the drive yet cannot read it, and one error dialog results.
    modal::AnswerModal([&](QWidget& modal) {
        shown.push_back("lost");
        fs::copy(mounts() + "away", other, fs::copy_options::recursive);
        fs::remove(other + "firmware/version.txt");
        fs::create_directory(other + "firmware/version.txt");
        QTest::mouseClick(modal.findChild<QWidget*>("btn1"), Qt::LeftButton);
    });
    answer("Escape");
    click("btnSave");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(errorDialogs.size(), 1u) << "the version file that is a folder";

    // Restores a readable version file on the new drive and brings back the old name with layouts
    // linking out. The save must still go to the drive found by the scan, never through the old
    // name.
    fs::remove(other + "firmware/version.txt");
    fs::copy_file(mounts() + "away/firmware/version.txt", other + "firmware/version.txt");
    fs::rename(mounts() + "away", drive());
    fs::remove_all(drive() + "layouts");
    fs::create_directory_symlink(outside, drive() + "layouts");
    answer("OK");
    click("btnSave");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(form->LayoutModified(), 0);
    EXPECT_EQ(readFile(other + "layouts/layout3.txt"), "[q]>[w]\n[a]>[b]\n");
    EXPECT_EQ(readFile(outside + "/layout3.txt"), mine);
}

TEST_F(Profiles, AFailedWriteShowsBothErrorsAndKeepsTheOldFile)
{
    remapQToW();
    // Skips only when a read-only drive cannot be set up here, for example when mounting is not
    // permitted.
    ReadOnlyDrive readOnly(drive());
    if (!readOnly.error().empty())
        GTEST_SKIP() << readOnly.error();
    answer("OK");
    click("btnSave");
    EXPECT_TRUE(noAnswersLeft());
    ASSERT_EQ(errorDialogs.size(), 1u);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Save Profile: Error saving file: " + layoutFile(3) +
                            ", Read-only file system\nConfirm that the v-drive is still open.");
    EXPECT_EQ(readFile(layoutFile(3)), "[a]>[b]\n");
    // The layout fails first; the lighting file keeps its empty content and the layout stays
    // modified.
    EXPECT_EQ(readFile(ledFile(3)), "");
    EXPECT_EQ(form->LayoutModified(), 1);
}

TEST_F(Profiles, AnUnwritableLightingFileFailsTheSaveAfterTheLayout)
{
    remapQToW();
    fs::remove(ledFile(3));
    // A folder with an entry inside stands where the lighting file was, so writing the lighting
    // file fails after the layout has already been written.
    fs::create_directories(ledFile(3) + "/keep");
    answer("OK");
    click("btnSave");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(errorDialogs.size(), 1u);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Save Profile: Error saving file: " + ledFile(3) +
                            ", Is a directory\nConfirm that the v-drive is still open.");
    EXPECT_EQ(readFile(layoutFile(3)), "[q]>[w]\n[a]>[b]\n");
    EXPECT_TRUE(fs::is_directory(ledFile(3)));
    EXPECT_EQ(form->LayoutModified(), 1);
}

TEST_F(Profiles, AFailedSaveAsKeepsTheProfileAndTheUnsavedLayout)
{
    remapQToW();
    // Profile 6's layout path is a folder with an entry inside, so Save As cannot write it.
    // Profile 3 stays active with its paths and the unsaved edit, and no dialog is left open.
    fs::create_directories(drive() + "layouts/layout6.txt/keep");
    answer("OK");
    form->SaveProfileAs("6");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(form->Profile(), 3);
    EXPECT_EQ(form->LayoutPath(), layoutFile(3));
    EXPECT_EQ(form->LedPath(), ledFile(3));
    EXPECT_EQ(capOfCode('Q')->text(), "W");
    EXPECT_EQ(form->LayoutModified(), 1);
    EXPECT_FALSE(DialogOpen);
}

TEST_F(Profiles, SwitchingProfileAsksToSaveWithYesNoAndCancel)
{
    tmp.write("media/QV NYXA RGB/layouts/layout4.txt", "[z]>[x]\n");
    remapQToW();

    // Escape on the save question cancels the switch, keeping profile 3 and the edit.
    answer("Escape");
    click("imgProfile");
    clickProfileItem(4);
    EXPECT_EQ(shown.back(), "Save: Do you want to save changes to Profile 3?");
    EXPECT_EQ(form->Profile(), 3);
    EXPECT_EQ(capOfCode('Q')->text(), "W");

    // No drops the edit and loads profile 4, whose layout has no mapping for Q; its lighting file
    // is created.
    answer("No");
    click("imgProfile");
    clickProfileItem(4);
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(form->Profile(), 4);
    EXPECT_EQ(capOfCode('Z')->text(), "X");
    EXPECT_EQ(capOfCode('Q')->text(), "Q");
    EXPECT_EQ(form->LayoutModified(), 0);
    EXPECT_EQ(readFile(layoutFile(3)), "[a]>[b]\n");
    EXPECT_TRUE(fs::exists(ledFile(4)));

    remapQToW();
    // Yes saves the edit into profile 4 before switching to 7, whose two files are created empty.
    answer("Yes");
    click("imgProfile");
    clickProfileItem(7);
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(readFile(layoutFile(4)), "[q]>[w]\n[z]>[x]\n");
    EXPECT_EQ(form->Profile(), 7);
    EXPECT_EQ(readFile(layoutFile(7)), "");
    EXPECT_EQ(readFile(ledFile(7)), "");
    EXPECT_EQ(form->LayoutModified(), 0);
}

TEST_F(Profiles, YesToTheSaveQuestionWithAFailedSaveRefusesTheCloseAndTheSwitch)
{
    tmp.write("media/QV NYXA RGB/layouts/layout4.txt", "[z]>[x]\n");
    remapQToW();
    // A folder with an entry inside stands in place of layout 3, so every save of profile 3 fails.
    fs::remove(layoutFile(3));
    fs::create_directories(layoutFile(3) + "/keep");

    answer("Yes");
    answer("OK");
    // Yes to the save question, then OK on the error box: the close is refused, the window is not
    // closing, and its key service is kept.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_FALSE(form->Closing());
    ASSERT_NE(form->KeyService(), nullptr);

    answer("Yes");
    answer("OK");
    click("imgProfile");
    clickProfileItem(4);
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(form->Profile(), 3);
    EXPECT_EQ(form->LayoutPath(), layoutFile(3));
    EXPECT_EQ(capOfCode('Q')->text(), "W");
    EXPECT_EQ(form->LayoutModified(), 1);
    // Each attempt shows the question followed by the error box, so the four entries alternate.
    ASSERT_EQ(shown.size(), 4u);
    for (const size_t i : {0u, 2u})
        EXPECT_EQ(shown[i], "Save: Do you want to save changes to Profile 3?");
    for (const size_t i : {1u, 3u})
        EXPECT_EQ(shown[i].rfind("Save Profile: Error saving file: ", 0), 0u) << shown[i];
}

TEST_F(Profiles, CancellingTheConnectionLostBoxOfAProfileSwitchKeepsTheProfile)
{
    tmp.write("media/QV NYXA RGB/layouts/layout4.txt", "[z]>[x]\n");
    remapQToW();
    // With the drive away, Escape on the connection-lost box ends the switch: profile 3, its edit
    // and its paths stay, and the list closes.
    fs::rename(drive(), mounts() + "away");
    answer("Escape");
    click("imgProfile");
    clickProfileItem(4);
    EXPECT_TRUE(noAnswersLeft());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Keyboard Connection Lost: ", 0), 0u);
    EXPECT_EQ(form->Profile(), 3);
    EXPECT_EQ(form->LayoutPath(), layoutFile(3));
    EXPECT_EQ(capOfCode('Q')->text(), "W");
    EXPECT_EQ(form->LayoutModified(), 1);
    EXPECT_FALSE(component("pnlSelectProfile")->isVisible());
    fs::rename(mounts() + "away", drive());
    // The switch never reached profile 4, so no lighting file was created for it.
    EXPECT_FALSE(fs::exists(ledFile(4)));
}

// The pointer leaves the profile list when the connection-lost box comes up, and the list closes;
// the item picked in it still counts. Once the drive is back and "Scan for v-Drive" finds it, the
// Save As or the switch goes on; closing the box drops it with the edit kept.
TEST_F(Profiles, AChoiceInTheProfileListGoesOnAfterTheScanFindsTheVDrive)
{
    const std::string edited = "[q]>[w]\n[a]>[b]\n";
    const std::string saved =
        "Profile 5 Saved: To load Profile 5 to the keyboard, hold the Plixmode key and tap the 5 key.";
    const std::string question = "Save: Do you want to save changes to Profile 3?";
    struct Case
    {
        const char* Name;
        const char* Opener;
        int Item;
        bool Scan;
        std::vector<std::string> Shown;
        int Profile;
        std::string Layout3;
    };
    // Save As rows need OK for the saved notice and switch rows need Yes for the save question;
    // only rows that scan get that far.
    const Case cases[] = {
        {"save as, scan", "btnSaveAs", 5, true, {"lost", saved}, 5, "[a]>[b]\n"},
        {"switch, scan", "imgProfile", 4, true, {"lost", question}, 4, edited},
        {"save as, box closed", "btnSaveAs", 5, false, {"lost"}, 3, "[a]>[b]\n"},
        {"switch, box closed", "imgProfile", 4, false, {"lost"}, 3, "[a]>[b]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        shown.clear();
        fs::remove(layoutFile(5));
        fs::remove(ledFile(5));
        tmp.write("media/QV NYXA RGB/layouts/layout4.txt", "[z]>[x]\n");
        remapQToW();
        fs::rename(drive(), mounts() + "away");
        // Either closes the box with Escape while the drive is still away, or puts the drive back
        // and presses the scan button.
        modal::AnswerModal([this, &c](QWidget& modal) {
            shown.push_back("lost");
            if (!c.Scan) {
                QTest::keyClick(&modal, Qt::Key_Escape);
                return;
            }
            fs::rename(mounts() + "away", drive());
            QTest::mouseClick(modal.findChild<QWidget*>("btn1"), Qt::LeftButton);
        });
        if (c.Scan)
            answer(c.Item == 5 ? "OK" : "Yes");
        click(c.Opener);
        pointAtProfileItem(c.Item);
        clickProfileItem(c.Item);
        EXPECT_TRUE(noAnswersLeft());
        // Rows that close the box put the drive back only afterwards, so that its files can be
        // read.
        if (!c.Scan)
            fs::rename(mounts() + "away", drive());
        EXPECT_EQ(shown, c.Shown);
        EXPECT_EQ(form->Profile(), c.Profile);
        EXPECT_EQ(form->LayoutPath(), layoutFile(c.Profile));
        EXPECT_EQ(readFile(layoutFile(3)), c.Layout3);
        EXPECT_EQ(fs::exists(layoutFile(5)) ? readFile(layoutFile(5)) : "none",
                  c.Scan && c.Item == 5 ? edited : "none");
        EXPECT_EQ(form->LayoutModified(), c.Scan ? 0 : 1);
        // Profile 4's layout does not map Q, so Q shows "Q" there, while the other profiles keep
        // the W from the edit.
        EXPECT_EQ(capOfCode('Q')->text(), c.Profile == 4 ? "Q" : "W");
        EXPECT_FALSE(component("pnlSelectProfile")->isVisible());
        // The edit is marked as saved before TearDown and SetUp give the next row a fresh window.
        form->SetModified(0, 0);
        TearDown();
        SetUp();
    }
}

// A profile whose file cannot be read leaves the previous profile's half in the window; a save
// into that profile would store the other profile's content, so it asks first.
TEST_F(Profiles, SavingIntoAProfileWhoseFileCouldNotBeReadAsksFirst)
{
    struct Case
    {
        std::string unreadable;
        std::string loadBox;
        std::string question;
    };
    const Case cases[] = {
        {layoutFile(4),
         "Load Layout File: Error loading file: " + layoutFile(4) + ", No such file or directory",
         "Save Profile: The layout file of Profile 4 could not be read, so the layout shown is not "
         "Profile 4's. Do you want to save it to Profile 4 anyway?"},
        {ledFile(4), "Load Led File: Error loading file: " + ledFile(4) + ", No such file or directory",
         "Save Profile: The lighting file of Profile 4 could not be read, so the lighting shown is not "
         "Profile 4's. Do you want to save it to Profile 4 anyway?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unreadable);
        fs::remove(layoutFile(4));
        fs::remove(ledFile(4));
        tmp.write("media/QV NYXA RGB/layouts/layout4.txt", "[z]>[x]\n");
        tmp.write("media/QV NYXA RGB/lighting/led4.txt", "");
        // The file becomes a link to a path that does not exist, so loading it fails with "No such
        // file or directory".
        fs::remove(c.unreadable);
        const std::string dangling = c.unreadable + ".gone";
        fs::create_symlink(dangling, c.unreadable);
        shown.clear();
        answer("OK");
        click("imgProfile");
        clickProfileItem(4);
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_EQ(shown, std::vector<std::string>{c.loadBox});
        EXPECT_EQ(form->Profile(), 4);
        EXPECT_FALSE(errorDialogs.empty());

        // No refuses the save, and the dangling link stays unfollowed: its target is not created.
        answer("No");
        EXPECT_FALSE(form->SaveProfile(true));
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_EQ(shown.back(), c.question);
        EXPECT_TRUE(fs::is_symlink(c.unreadable));
        EXPECT_FALSE(fs::exists(dangling));
        // With only the lighting file unreadable, the refused save leaves profile 4's layout as it
        // was.
        if (c.unreadable == ledFile(4)) {
            EXPECT_EQ(readFile(layoutFile(4)), "[z]>[x]\n");
        }

        // Yes goes on and OK closes the saved notice; afterwards the path leads to a real file.
        answer("Yes");
        answer("OK");
        EXPECT_TRUE(form->SaveProfile(true));
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_TRUE(fs::exists(c.unreadable));
        if (c.unreadable == layoutFile(4)) {
            EXPECT_EQ(readFile(layoutFile(4)), "[a]>[b]\n");
        }
        // Saved once, the profile holds what the window shows: no further question.
        answer("OK");
        EXPECT_TRUE(form->SaveProfile(true));
        EXPECT_TRUE(noAnswersLeft());

        // Switches back to profile 3 so that the next row starts from there.
        click("imgProfile");
        clickProfileItem(3);
        EXPECT_EQ(form->Profile(), 3);
    }
}

// Boxes opened right after another window closed, with no window active, still stand over the
// main window.
TEST_F(Profiles, TheBoxAfterImportsFileDialogIsCentredOnTheMainWindow)
{
    // The oversized file makes a size box follow the file dialog; the second handler takes that
    // box's centre and closes it.
    form->move(60, 40);
    tmp.write("import/large.txt", std::string(51 * 1024, 'x'));
    modal::AnswerModal([this](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(QString::fromStdString(tmp.dir() + "import/large.txt"));
        static_cast<QDialog*>(dialog)->accept();
    });
    QPoint boxCentre;
    modal::AnswerModal([&boxCentre](QWidget& modal) {
        boxCentre = modal.frameGeometry().center();
        QTest::keyClick(&modal, Qt::Key_Escape);
    });
    click("btnImport");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(boxCentre, form->frameGeometry().center());
}

TEST_F(Profiles, TheImportDialogsNameFieldHasTheDialogsLook)
{
    modal::AnswerModal(filedialogs::ExpectNameFieldInTheDialogsLook);
    click("btnImport");
    EXPECT_TRUE(noAnswersLeft());
}

TEST_F(Profiles, TheImportDialogsPopUpsHaveTheDialogsLook)
{
    modal::AnswerModal(filedialogs::ExpectPopUpsInTheDialogsLook);
    click("btnImport");
    EXPECT_TRUE(noAnswersLeft());
}

// The import changes only what is in memory: the layout path and the file stay, A loses its
// mapping, and the layout is marked modified.
TEST_F(Profiles, ImportOfALayoutFileReplacesTheLayoutInMemory)
{
    tmp.write("import/layout.txt", "[e]>[r]\n");
    modal::AnswerModal([this](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(QString::fromStdString(tmp.dir() + "import/layout.txt"));
        static_cast<QDialog*>(dialog)->accept();
    });
    click("btnImport");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(capOfCode('E')->text(), "R");
    EXPECT_EQ(capOfCode('A')->text(), "A");
    EXPECT_EQ(form->LayoutModified(), 1);
    EXPECT_EQ(form->LayoutPath(), layoutFile(3));
    EXPECT_EQ(readFile(layoutFile(3)), "[a]>[b]\n");
}

// Editors on other systems put a byte-order mark before the text: the file is still recognised and
// its first line imported.
TEST_F(Profiles, ImportTakesTheFirstLineAfterAByteOrderMark)
{
    // The mark and the CR LF endings are stripped, and both lines are imported; the save then
    // writes the two mappings.
    const auto file = tmp.write("import/layout.txt", "\xEF\xBB\xBF[e]>[r]\r\n[q]>[w]\r\n");
    form->ImportFile(file.string());
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(capOfCode('E')->text(), "R");
    EXPECT_EQ(capOfCode('Q')->text(), "W");
    answer("OK");
    EXPECT_TRUE(form->SaveProfile(true));
    EXPECT_EQ(readFile(layoutFile(3)), "[q]>[w]\n[e]>[r]\n");
}

TEST_F(Profiles, ImportOfALightingFileSwitchesToTheLightingEditor)
{
    // A lighting file marks the lighting as modified, leaves the layout alone and switches to
    // editor mode 1, where the caps show no text.
    const auto file = tmp.write("import/led.txt", "[mono]>[0][255][0]\n");
    form->ImportFile(file.string());
    EXPECT_EQ(form->LedModified(), 1);
    EXPECT_EQ(form->LayoutModified(), 0);
    EXPECT_EQ(form->EditorMode(), 1);
    EXPECT_EQ(capOfCode('A')->text(), "");
    EXPECT_TRUE(shown.empty());
}

TEST_F(Profiles, ImportRefusesLargeUnreadableAndUnknownFiles)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> content; // none: the file is gone when it is read
        std::string message;
    };
    const std::string gone = tmp.dir() + "import/gone.txt";
    // "over.txt" is 51201 bytes, one over the limit; "gone.txt" is never written, so reading it
    // fails.
    const Case cases[] = {
        {"large.txt", std::string(51 * 1024, 'x'), "Import File: File size must not exceed 50 KB"},
        {"over.txt", std::string(51201, '\n'), "Import File: File size must not exceed 50 KB"},
        {"unknown.txt", "hello\n", "Import File: File not recognized"},
        {"gone.txt", std::nullopt, "Import File: " + gone + " not found"},
    };
    for (const Case& c : cases) {
        const std::string file = tmp.dir() + "import/" + c.name;
        if (c.content)
            tmp.write(std::string("import/") + c.name, *c.content);
        answer("OK");
        form->ImportFile(file);
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_EQ(shown.back(), c.message) << c.name;
    }
    EXPECT_EQ(capOfCode('A')->text(), "B");
    EXPECT_EQ(form->LayoutModified(), 0);
    EXPECT_EQ(form->LedModified(), 0);

    // 8 + 51192 = 51200 bytes, exactly the limit, is still imported.
    const auto limit = tmp.write("import/limit.txt", "[e]>[r]\n" + std::string(51200 - 8, '\n'));
    form->ImportFile(limit.string());
    EXPECT_EQ(capOfCode('E')->text(), "R");
}

// A file that is not text, or in which no line means anything to the readers, changes nothing:
// the next save writes the profile back as it was.
TEST_F(Profiles, ImportOfBinaryOrForeignFilesChangesNothing)
{
    // The fixed seed makes the noise the same on every run. The copy without NUL bytes is only
    // unrecognised, while the noise with NUL bytes is refused as no text.
    std::mt19937 random(17);
    std::string noise(50 * 1024, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    std::string noiseWithoutNul = noise;
    std::replace(noiseWithoutNul.begin(), noiseWithoutNul.end(), '\0', '\x01');
    const std::string file = tmp.dir() + "import/file.txt";
    const std::string notText = "Import File: Error loading file: " + file + ", Not a text file";
    const std::string unknown = "Import File: File not recognized";
    const std::tuple<const char*, std::string, std::string> cases[] = {
        {"elf", std::string("\x7f\x45LF\x01\n[\xff>\n", 10), unknown},
        {"random bytes", noise, notText},
        {"random bytes but NUL", noiseWithoutNul, unknown},
        {"no line the readers take", "[hello>world\n{nothing}>here\n[zz]>[q]\n", unknown},
    };
    for (const auto& [what, content, message] : cases) {
        SCOPED_TRACE(what);
        shown.clear();
        tmp.write("import/file.txt", content);
        answer("OK");
        form->ImportFile(file);
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_EQ(shown, std::vector<std::string>{message});
        EXPECT_EQ(capOfCode('A')->text(), "B");
        EXPECT_EQ(form->LayoutModified(), 0);
        EXPECT_EQ(form->LedModified(), 0);
    }
    // Marks both halves as modified, so that the save writes the profile out again.
    form->SetModified(1, 1);
    answer("OK");
    click("btnSave");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(readFile(layoutFile(3)), "[a]>[b]\n");
}

// The import reads a file exactly when the profile load reads it: what one refuses as no text the
// other refuses, in a box that names the file and says why, and bytes one reads the other reads.
TEST_F(Profiles, TheImportReadsAFileExactlyWhenTheProfileLoadDoes)
{
    struct Case
    {
        std::string name;
        std::string bytes;
        bool read;
    };
    std::vector<Case> cases = {
        {"a stray NUL", std::string("[e]>[r]\n[q]>[w]\0\n", 16), false},
        {"not UTF-8", "[e]>[r]\n[q]>[w]\xc0\xaf\n# \xed\xa0\x80 \xff\n", true},
        {"a UTF-8 mark and CR LF", "\xEF\xBB\xBF[e]>[r]\r\n", true},
    };
    for (const TNotText& notText : NotTextForms())
        cases.push_back({notText.Name, notText.Encode("[e]>[r]\n[q]>[w]\n"), false});
    const std::string imported = tmp.dir() + "import/layout.txt";
    // Resets to a known state: layout 3 reading "[a]>[b]", nothing modified, E unmapped.
    const auto loadPlainProfile = [this] {
        tmp.write("media/QV NYXA RGB/layouts/layout3.txt", "[a]>[b]\n");
        ASSERT_TRUE(form->LoadLayoutFile(layoutFile(3), nullptr));
        form->SetModified(0, 0);
        ASSERT_EQ(capOfCode('E')->text(), "E");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        loadPlainProfile();
        // The same bytes go through the profile load and then through the import, and both must
        // accept them or both refuse them with a box.
        tmp.write("media/QV NYXA RGB/layouts/layout3.txt", c.bytes);
        if (!c.read)
            answer("OK");
        EXPECT_EQ(form->LoadLayoutFile(layoutFile(3), nullptr), c.read);
        EXPECT_EQ(capOfCode('E')->text(), c.read ? "R" : "E");

        loadPlainProfile();
        tmp.write("import/layout.txt", c.bytes);
        if (!c.read)
            answer("OK");
        form->ImportFile(imported);
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_EQ(capOfCode('E')->text(), c.read ? "R" : "E");
        EXPECT_EQ(form->LayoutModified(), c.read ? 1 : 0);
        const std::string refused = ", Not a text file";
        const std::vector<std::string> boxes = {"Load Layout File: Error loading file: " + layoutFile(3) +
                                                    refused,
                                                "Import File: Error loading file: " + imported + refused};
        EXPECT_EQ(shown, c.read ? std::vector<std::string>{} : boxes);
    }
}

// Unusable lines among good ones are dropped, and what the application writes imports again whole.
TEST_F(Profiles, ImportTakesTheGoodLinesAndItsOwnTextsComeBackWhole)
{
    const auto mixed = tmp.write("import/mixed.txt", "garbage\n\x01 control\n[e]>[r]\n[zz]>[q]\n"
                                                     "{lshft}{F1}>{s5}{x1}{c}\nfn [hk1]>[mute]\n");
    form->ImportFile(mixed.string());
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(capOfCode('E')->text(), "R");
    EXPECT_EQ(form->LayoutModified(), 1);
    // Of the six lines, three make it into the layout.
    const TStringList layout = form->KeyService()->BuildLayoutText();
    ASSERT_EQ(layout.size(), 3u);

    form->KeyService()->SetLedMode(lmBreathe);
    const TStringList lighting = form->KeyService()->BuildLightingText();
    ASSERT_FALSE(lighting.empty());
    const auto joined = [](const TStringList& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    };
    const auto layoutExport = tmp.write("import/layout3.txt", joined(layout));
    const auto lightingExport = tmp.write("import/led3.txt", joined(lighting));
    // Reloads profile 3 from its files, so that the state differs before the exports are imported
    // again.
    form->LoadLayoutFile(layoutFile(3), nullptr);
    form->LoadLedFile(ledFile(3), nullptr);
    form->SetModified(0, 0);
    ASSERT_NE(form->KeyService()->BuildLayoutText(), layout);

    form->ImportFile(layoutExport.string());
    form->ImportFile(lightingExport.string());
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(form->KeyService()->BuildLayoutText(), layout);
    EXPECT_EQ(form->KeyService()->BuildLightingText(), lighting);
    EXPECT_EQ(form->LayoutModified(), 1);
    EXPECT_EQ(form->LedModified(), 1);
}

// The limit holds for what is read, not only for the size asked before: a file that grows past it
// meanwhile is refused as one that was too large from the start.
TEST_F(Profiles, ImportRefusesAFileThatGrewPastTheLimitAfterItsSizeWasAsked)
{
    // The file starts at 8 bytes, so the size asked before opening passes, and only the open grows
    // it.
    const std::string file = tmp.write("import/growing.txt", "[e]>[r]\n").string();
    GrowsWhenOpened = &file;
    answer("OK");
    form->ImportFile(file);
    // exchange returns null only if the interposed open has already cleared the pointer.
    const bool grew = GrowsWhenOpened.exchange(nullptr) == nullptr;
    ASSERT_TRUE(grew) << "the file was not opened";
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown, std::vector<std::string>{"Import File: File size must not exceed 50 KB"});
    EXPECT_EQ(capOfCode('E')->text(), "E");
    EXPECT_EQ(form->LayoutModified(), 0);
}

// A link the user chose leads to the file to import, wherever it lies, by the rules of a file
// chosen directly: its size is the size of the file it leads to.
TEST_F(Profiles, TheImportFollowsALinkTheUserChose)
{
    const std::string target = tmp.write("elsewhere/layout.txt", "[e]>[r]\n").string();
    // Eight bytes plus 52224 newlines, past the limit, reached through a link to it.
    const std::string large =
        tmp.write("elsewhere/large.txt", "[e]>[r]\n" + std::string(51 * 1024, '\n')).string();
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // link, what it points to
        bool imported;
    };
    const Case cases[] = {
        {"absolute", {{"chosen.txt", target}}, true},
        {"relative", {{"chosen.txt", "../elsewhere/layout.txt"}}, true},
        {"chain", {{"chosen.txt", "middle.txt"}, {"middle.txt", "../elsewhere/layout.txt"}}, true},
        {"to a file past the limit", {{"chosen.txt", large}}, false},
    };
    const std::string chosen = tmp.dir() + "import/chosen.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(tmp.path() / "import");
        fs::create_directories(tmp.path() / "import");
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to, tmp.path() / "import" / link);
        tmp.write("media/QV NYXA RGB/layouts/layout3.txt", "[a]>[b]\n");
        ASSERT_TRUE(form->LoadLayoutFile(layoutFile(3), nullptr));
        form->SetModified(0, 0);
        shown.clear();
        // Answered either way, so that a box refusing a followed link fails the row, not the run.
        answer("OK");
        form->ImportFile(chosen);
        EXPECT_EQ(noAnswersLeft(), !c.imported);
        // Drops the OK that was not used when the import went through.
        modal::DiscardModalAnswers();
        EXPECT_EQ(shown, c.imported
                             ? std::vector<std::string>{}
                             : std::vector<std::string>{"Import File: File size must not exceed 50 KB"});
        EXPECT_EQ(capOfCode('E')->text(), c.imported ? "R" : "E");
        EXPECT_EQ(form->LayoutModified(), c.imported ? 1 : 0);
        // The import follows the link without replacing it.
        EXPECT_TRUE(fs::is_symlink(chosen));
    }
}

TEST_F(Profiles, ImportOfAPipeDoesNotBlock)
{
    const std::string fifo = tmp.dir() + "pipe.txt";
    // No program writes to the pipe, so an import that waited for data would hang the test;
    // instead it must refuse the pipe with an "Import File:" box.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    answer("OK");
    form->ImportFile(fifo);
    EXPECT_TRUE(noAnswersLeft());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Import File: ", 0), 0u);
    EXPECT_EQ(form->LayoutModified(), 0);
}

TEST_F(Profiles, TheConnectionCheckReadsSilently)
{
    auto* timer = component<QTimer>("CheckVDriveTmr");
    fs::rename(drive(), mounts() + "away");
    form->CheckVDriveTmrTimer();
    EXPECT_TRUE(component("lblVDriveError")->isVisible());
    EXPECT_FALSE(component("lblVDriveOk")->isVisible());
    // Losing the drive leaves the timer running, so the check repeats.
    EXPECT_TRUE(timer->isActive());
    fs::rename(mounts() + "away", drive());
    // With the version file unreadable, the timer's check must show no error dialog and write no
    // Logs folder.
    chmod((drive() + "firmware/version.txt").c_str(), 0);
    form->CheckVDriveTmrTimer();
    chmod((drive() + "firmware/version.txt").c_str(), 0644);
    EXPECT_TRUE(errorDialogs.empty());
    EXPECT_FALSE(fs::exists(drive() + "Logs"));
    form->CheckVDriveTmrTimer();
    EXPECT_TRUE(component("lblVDriveOk")->isVisible());
}

TEST_F(Profiles, AVersionFileThatIsNoPlainFileMeansNotConnectedWithoutWaiting)
{
    // Its content is kept, so that every row can restore it.
    const std::string version = drive() + "firmware/version.txt";
    const std::string kept = readFile(version);
    struct Case
    {
        const char* name;
        std::function<void()> make;
    };
    std::vector<Case> cases = {
        {"fifo", [&] { ASSERT_EQ(mkfifo(version.c_str(), 0644), 0); }},
        {"link to an endless device", [&] { fs::create_symlink("/dev/zero", version); }},
        {"link out of the v-drive",
         [&] {
             tmp.write("home/version.txt", kept);
             fs::create_symlink(tmp.dir() + "home/version.txt", version);
         }},
        {"larger than any real file",
         [&] { tmp.write("media/QV NYXA RGB/firmware/version.txt", kept + std::string(2 << 20, '\n')); }},
    };
    for (const TNotText& notText : NotTextForms())
        cases.push_back({notText.Name, [&, encode = notText.Encode] {
                             tmp.write("media/QV NYXA RGB/firmware/version.txt", encode(kept));
                         }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(version);
        c.make();
        // The timer's check marks the drive as disconnected at once, without a dialog.
        form->CheckVDriveTmrTimer();
        EXPECT_TRUE(component("lblVDriveError")->isVisible());
        EXPECT_FALSE(component("lblVDriveOk")->isVisible());
        EXPECT_TRUE(errorDialogs.empty());

        // The rescan reads through the file service, which reports the file it cannot read.
        form->ScanForVDriveClick();
        EXPECT_TRUE(component("lblVDriveError")->isVisible());
        EXPECT_EQ(errorDialogs.size(), 1u);
        errorDialogs.clear();

        fs::remove(version);
        tmp.write("media/QV NYXA RGB/firmware/version.txt", kept);
        form->CheckVDriveTmrTimer();
        EXPECT_TRUE(component("lblVDriveOk")->isVisible());
    }
}

TEST_F(Profiles, ASaveThroughALinkOutOfTheVDriveIsRefused)
{
    const std::string secret = tmp.write("home/private.txt", "private token\n").string();
    remapQToW();
    fs::remove(layoutFile(3));
    // The relative link climbs from the layouts folder to the user's file, and reading through it
    // shows the private text.
    fs::create_symlink("../../../home/private.txt", layoutFile(3));
    ASSERT_EQ(readFile(layoutFile(3)), "private token\n");
    expectSaveRefusedByALinkOut();
    // The refused save leaves the file behind the link untouched, keeps the link and writes no
    // lighting.
    EXPECT_EQ(readFile(secret), "private token\n");
    EXPECT_TRUE(fs::is_symlink(layoutFile(3)));
    EXPECT_EQ(readFile(ledFile(3)), "");
}

} // namespace
