#include "secondary_window_fixture.h"

#include "file_dialog_look.h"
#include "old_kernel.h"
#include "own_mount_namespace.h"
#include "u_base_key_service.h"
#include "u_form_export.h"
#include "u_form_parts.h"
#include "vdrive_mount_scenes.h"
#include "without_dac_override.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>

namespace {

namespace fs = std::filesystem;

class ExportWindow : public SecondaryWindowTest
{
protected:
    void SetUp() override
    {
        SecondaryWindowTest::SetUp();
        startOnDrive();
        fs::create_directories(exportDir());
    }

    std::string exportDir() const { return tmp.dir() + "export/"; }

    // Answers the folder dialog with folder.
    void chooseFolder(const std::string& folder)
    {
        modal::AnswerModal([folder](QWidget& modal) {
            auto* dialog = qobject_cast<QFileDialog*>(&modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Select export location");
            // Typed as the user would: the dialog may not have listed its folder yet.
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromStdString(folder));
            static_cast<QDialog*>(dialog)->accept();
        });
    }

    // Ticks the row and accepts; queueAnswers queues the answers to the boxes this brings. The
    // window is closed afterwards.
    void exportRow(const char* label, std::function<void()> queueAnswers)
    {
        whileOpen<TFormExport>([label, queueAnswers](TFormExport& window) {
            queueAnswers();
            clickChild(window, label);
            clickChild(window, "btnAccept");
            if (window.isVisible())
                clickChild(window, "btnCancel");
        });
    }

    // Exports what the row ticks into folder, answering the boxes that follow with buttons (after
    // inspect has seen each).
    void exportInto(const char* label, const std::string& folder, std::vector<QString> buttons,
                    std::function<void(TFormUserDialog&)> inspect = nullptr)
    {
        exportRow(label, [this, folder] { chooseFolder(folder); });
        answerBoxes(std::move(buttons), std::move(inspect));
        click("btnExport");
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_TRUE(boxesAnswered());
    }

    std::string layoutText() const { return joined(form->KeyService()->BuildLayoutText()); }
    std::string lightingText() const { return joined(form->KeyService()->BuildLightingText()); }
    static std::string joined(const TStringList& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }
};

TEST_F(ExportWindow, AtMostOneBoxIsTickedAndLabelsTickTheirBox)
{
    whileOpen<TFormExport>([](TFormExport& window) {
        EXPECT_EQ(window.lblTitle->text(), "Export files");
        EXPECT_EQ(window.size(), QSize(311, 191));
        EXPECT_EQ(window.lblBoth->text(), "          Layout and Lighting");
        EXPECT_EQ(window.lblLayout->text(), "          Layout only");
        EXPECT_EQ(window.lblLighting->text(), "          Lighting only");
        const auto ticked = [&window] {
            return std::vector<bool>{window.chkBoth->isChecked(), window.chkLayout->isChecked(),
                                     window.chkLighting->isChecked()};
        };
        EXPECT_EQ(ticked(), (std::vector<bool>{true, false, false}));
        clickChild(window, "chkLayout");
        EXPECT_EQ(ticked(), (std::vector<bool>{false, true, false}));
        clickChild(window, "lblLighting");
        EXPECT_EQ(ticked(), (std::vector<bool>{false, false, true}));
        clickChild(window, "chkLighting");
        EXPECT_EQ(ticked(), (std::vector<bool>{false, false, false}));
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    click("btnExport");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_TRUE(dialogOpenSeen);
    EXPECT_FALSE(DialogOpen);
}

TEST_F(ExportWindow, PictureButtonsShowTheirHoverPictureUnderThePointer)
{
    whileOpen<TFormExport>([](TFormExport& window) {
        const pictures::TImageList timing = pictures::ImageListTiming();
        expectHoverPictures(window.btnAccept, timing, 2, 3);
        expectHoverPictures(window.btnCancel, timing, 0, 1);
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    click("btnExport");
    EXPECT_TRUE(noAnswersLeft());
}

TEST_F(ExportWindow, WritesTheTickedFilesAsTheyAreInMemoryUnderTheProfilesNames)
{
    click(capOfCode('Q'));
    pressKey(Qt::Key_W, XK_w, "w");
    click("btnDone");
    ASSERT_EQ(form->LayoutModified(), 1);
    struct TCase
    {
        const char* Label;
        bool Layout;
        bool Lighting;
    };
    for (const TCase& c :
         {TCase{"lblLayout", true, false}, TCase{"lblLighting", false, true}, TCase{"lblBoth", true, true}}) {
        SCOPED_TRACE(c.Label);
        fs::remove_all(exportDir());
        fs::create_directories(exportDir());
        shown.clear();
        exportInto(c.Label, exportDir(), {"OK"});
        EXPECT_EQ(shown, std::vector<std::string>{"Export: Files exported successfully!"});
        EXPECT_EQ(fs::exists(exportDir() + "layout3.txt"), c.Layout);
        EXPECT_EQ(fs::exists(exportDir() + "led3.txt"), c.Lighting);
        if (c.Layout) {
            EXPECT_EQ(readFile(exportDir() + "layout3.txt"), layoutText());
            EXPECT_NE(layoutText().find("[q]>[w]"), std::string::npos);
        }
        if (c.Lighting) {
            EXPECT_EQ(readFile(exportDir() + "led3.txt"), lightingText());
        }
    }
    // Nothing of the v-drive changed, and the edits are still unsaved.
    EXPECT_EQ(readFile(layoutFile(3)), "[a]>[b]\n");
    EXPECT_EQ(form->LayoutModified(), 1);
}

// A file that cannot take the place of what its name holds fails on its own, in a box that names
// which file it was; the other file is written.
TEST_F(ExportWindow, AFileThatFailsIsNamedInItsOwnBox)
{
    struct TCase
    {
        const char* Blocked;
        const char* Written;
        const char* Box;
    };
    const TCase cases[] = {
        {"layout3.txt", "led3.txt", "Export: Error exporting layout file: "},
        {"led3.txt", "layout3.txt", "Export: Error exporting lighting file: "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Blocked);
        fs::remove_all(exportDir());
        tmp.write("export/" + std::string(c.Blocked) + "/mine.txt", "mine\n");
        shown.clear();
        exportInto("lblBoth", exportDir(), {"Yes", "OK"});
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_TRUE(shown[1].starts_with(c.Box)) << shown[1];
        EXPECT_EQ(readFile(exportDir() + c.Blocked + "/mine.txt"), "mine\n");
        EXPECT_TRUE(fs::is_regular_file(exportDir() + c.Written));
    }
}

// When both halves fail, each failure is told before the next file is written: the layout's log
// dialog and its box come before the lighting is tried. The lighting's failure is planted while the
// layout's box is open, where the lighting file must not be there yet.
TEST_F(ExportWindow, EachFailureIsToldBeforeTheNextFileIsWritten)
{
    SetErrorDialog([this](const std::string& message) { shown.push_back("error dialog: " + message); });
    tmp.write("export/layout3.txt/mine.txt", "mine\n");
    bool lightingAbsentAtLayoutsBox = false;
    exportInto("lblBoth", exportDir(), {"Yes", "OK", "OK"}, [&](TFormUserDialog& box) {
        if (!box.lblMessage->text().startsWith("Error exporting layout file: "))
            return;
        lightingAbsentAtLayoutsBox = !fs::exists(fs::symlink_status(exportDir() + "led3.txt"));
        if (lightingAbsentAtLayoutsBox)
            tmp.write("export/led3.txt/mine.txt", "mine\n");
    });
    ASSERT_EQ(shown.size(), 5u);
    const std::string layoutFailure = "Error saving file: " + exportDir() + "layout3.txt, ";
    const std::string lightingFailure = "Error saving file: " + exportDir() + "led3.txt, ";
    EXPECT_TRUE(shown[0].starts_with("Export: The chosen folder already holds layout3.txt.")) << shown[0];
    EXPECT_TRUE(shown[1].starts_with("error dialog: " + layoutFailure)) << shown[1];
    EXPECT_TRUE(shown[2].starts_with("Export: Error exporting layout file: " + layoutFailure)) << shown[2];
    EXPECT_TRUE(shown[3].starts_with("error dialog: " + lightingFailure)) << shown[3];
    EXPECT_TRUE(shown[4].starts_with("Export: Error exporting lighting file: " + lightingFailure))
        << shown[4];
    EXPECT_TRUE(lightingAbsentAtLayoutsBox)
        << "the lighting was written before the layout's failure was told";
    EXPECT_EQ(readFile(exportDir() + "led3.txt/mine.txt"), "mine\n");
    EXPECT_EQ(readFile(exportDir() + "layout3.txt/mine.txt"), "mine\n");
}

TEST_F(ExportWindow, TheFolderDialogsNameFieldHasTheDialogsLook)
{
    exportRow("lblBoth", [] { modal::AnswerModal(filedialogs::ExpectNameFieldInTheDialogsLook); });
    click("btnExport");
    EXPECT_TRUE(noAnswersLeft());
}

TEST_F(ExportWindow, TheFolderDialogsPopUpsHaveTheDialogsLook)
{
    exportRow("lblBoth", [] { modal::AnswerModal(filedialogs::ExpectPopUpsInTheDialogsLook); });
    click("btnExport");
    EXPECT_TRUE(noAnswersLeft());
}

TEST_F(ExportWindow, NothingTickedSaysSoAndWritesNothing)
{
    whileOpen<TFormExport>([this](TFormExport& window) {
        answer("OK");
        clickChild(window, "chkBoth");
        QTest::keyClick(&window, Qt::Key_Return);
        EXPECT_TRUE(window.isVisible());
        clickChild(window, "btnCancel");
    });
    click("btnExport");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown, std::vector<std::string>{"Export: Select what to export first."});
    EXPECT_TRUE(fs::is_empty(exportDir()));
}

// The question names the files the folder holds of those to be written, and asks about "it" or
// "them" as they are one or two.
TEST_F(ExportWindow, AnExistingFileIsReplacedOnlyWhenTheUserAgrees)
{
    struct TCase
    {
        const char* Name;
        bool LightingHeld;
        std::string Question;
    };
    const TCase cases[] = {
        {"one file held", false,
         "Export: The chosen folder already holds layout3.txt. Do you want to replace it?"},
        {"two files held", true,
         "Export: The chosen folder already holds layout3.txt and led3.txt. Do you want to replace them?"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(exportDir());
        tmp.write("export/layout3.txt", "mine\n");
        if (c.LightingHeld)
            fs::create_symlink(tmp.dir() + "elsewhere.txt", exportDir() + "led3.txt");
        shown.clear();
        exportInto("lblBoth", exportDir(), {"No"});
        EXPECT_EQ(shown, std::vector<std::string>{c.Question});
        EXPECT_EQ(readFile(exportDir() + "layout3.txt"), "mine\n");
        shown.clear();
        exportInto("lblBoth", exportDir(), {"Yes", "OK"});
        EXPECT_EQ(shown, (std::vector<std::string>{c.Question, "Export: Files exported successfully!"}));
        EXPECT_EQ(readFile(exportDir() + "layout3.txt"), layoutText());
        // A link that led nowhere became a plain file; its target was never created.
        EXPECT_FALSE(fs::is_symlink(exportDir() + "led3.txt"));
        EXPECT_EQ(readFile(exportDir() + "led3.txt"), lightingText());
        EXPECT_FALSE(fs::exists(tmp.dir() + "elsewhere.txt"));
    }
}

// A link in the chosen folder is replaced itself: the file it leads to, wherever that is, stays
// as it was.
TEST_F(ExportWindow, ALinkInTheChosenFolderIsReplacedAndWhatItLeadsToIsKept)
{
    tmp.write("elsewhere/layout.txt", "mine\n");
    fs::create_symlink(tmp.dir() + "elsewhere/layout.txt", exportDir() + "layout3.txt");
    exportInto("lblLayout", exportDir(), {"Yes", "OK"});
    EXPECT_EQ(shown.back(), "Export: Files exported successfully!");
    EXPECT_FALSE(fs::is_symlink(exportDir() + "layout3.txt"));
    EXPECT_EQ(readFile(exportDir() + "layout3.txt"), layoutText());
    EXPECT_EQ(readFile(tmp.dir() + "elsewhere/layout.txt"), "mine\n");
}

// The folder checked is the folder written: swapped for a link onto the v-drive while the replace
// question is open, the export still lands in the folder the user chose, now under another name.
TEST_F(ExportWindow, WritesIntoTheFolderItCheckedWhateverItsPathLeadsToMeanwhile)
{
    // An edit, so that the export differs from the keyboard's file.
    click(capOfCode('Q'));
    pressKey(Qt::Key_W, XK_w, "w");
    click("btnDone");
    tmp.write("export/layout3.txt", "mine\n");
    const std::string aside = tmp.dir() + "export-aside/";
    const std::string question = "The chosen folder already holds layout3.txt. Do you want to replace it?";
    exportInto("lblBoth", exportDir(), {"Yes", "OK"}, [&](TFormUserDialog& box) {
        if (box.lblMessage->text().toStdString() != question)
            return;
        fs::rename(tmp.dir() + "export", aside);
        fs::create_directory_symlink(drive() + "layouts", tmp.dir() + "export");
    });
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Export: " + question, "Export: Files exported successfully!"}));
    EXPECT_EQ(readFile(layoutFile(3)), "[a]>[b]\n");
    EXPECT_FALSE(fs::exists(drive() + "layouts/led3.txt"));
    EXPECT_EQ(readFile(aside + "layout3.txt"), layoutText());
    EXPECT_EQ(readFile(aside + "led3.txt"), lightingText());
}

// No write follows a link: a link in the chosen folder that leads onto the v-drive is replaced by the
// exported file when the user agrees, and the keyboard's files stay byte for byte.
TEST_F(ExportWindow, ALinkOntoTheVDriveIsReplacedAndTheKeyboardsFilesAreKept)
{
    const std::string profile5 = "[c]>[d]\n";
    tmp.write("media/QV NYXA RGB/layouts/layout5.txt", profile5);
    tmp.write("media/QV NYXA RGB/lighting/led5.txt", "");
    struct TLink
    {
        const char* Name;
        std::string Target;
    };
    struct TCase
    {
        const char* What;
        std::vector<TLink> Links;
        const char* Linked;
    };
    const std::string layout5 = drive() + "layouts/layout5.txt";
    const TCase cases[] = {
        {"absolute link", {{"layout3.txt", layout5}}, "layout3.txt"},
        {"relative link through ..",
         {{"layout3.txt", "../media/QV NYXA RGB/layouts/layout5.txt"}},
         "layout3.txt"},
        {"chain of links", {{"led3.txt", "hop.txt"}, {"hop.txt", drive() + "lighting/led5.txt"}}, "led3.txt"},
        {"link to the v-drive's folder", {{"led3.txt", drive() + "lighting"}}, "led3.txt"},
    };
    const std::vector<std::string> layouts = entries(drive() + "layouts");
    const std::vector<std::string> lighting = entries(drive() + "lighting");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove_all(exportDir());
        fs::create_directories(exportDir());
        for (const TLink& link : c.Links)
            fs::create_symlink(link.Target, exportDir() + link.Name);
        shown.clear();
        exportInto("lblBoth", exportDir(), {"Yes", "OK"});
        EXPECT_EQ(shown, (std::vector<std::string>{std::string("Export: The chosen folder already holds ") +
                                                       c.Linked + ". Do you want to replace it?",
                                                   "Export: Files exported successfully!"}));
        EXPECT_EQ(readFile(layout5), profile5);
        EXPECT_EQ(readFile(drive() + "lighting/led5.txt"), "");
        EXPECT_EQ(entries(drive() + "layouts"), layouts);
        EXPECT_EQ(entries(drive() + "lighting"), lighting);
        EXPECT_FALSE(fs::is_symlink(exportDir() + c.Linked));
        EXPECT_EQ(readFile(exportDir() + "layout3.txt"), layoutText());
        EXPECT_EQ(readFile(exportDir() + "led3.txt"), lightingText());
    }
    EXPECT_EQ(readFile(layoutFile(3)), "[a]>[b]\n");
}

// A folder that is another mount of a folder of the v-drive is the v-drive: refused, nothing
// written. A mount of a folder of the user's takes the export like any folder.
TEST_F(ExportWindow, AFolderMountedFromAFolderOfTheVDriveIsRefused)
{
    if (!mounts::EnterOwnNamespace())
        GTEST_SKIP() << "a mount namespace of its own is not permitted here";
    fs::create_directories(tmp.dir() + "elsewhere");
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
         "Export: An export cannot be written onto the keyboard's v-Drive. Please choose a folder on your "
         "computer.",
         {"layout3.txt"}},
        {"a folder of the user's",
         tmp.dir() + "elsewhere",
         "Export: Files exported successfully!",
         {"layout3.txt", "led3.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const mounts::TBind mounted(c.source, exportDir());
        ASSERT_EQ(mounted.Error(), 0);
        shown.clear();
        exportInto("lblBoth", exportDir(), {"OK"});
        EXPECT_EQ(shown, std::vector<std::string>{c.box});
        EXPECT_EQ(entries(c.source), c.entries);
    }
    EXPECT_EQ(readFile(layoutFile(3)), "[a]>[b]\n");
    EXPECT_EQ(readFile(tmp.dir() + "elsewhere/layout3.txt"), layoutText());
}

// Whether the chosen folder is on the v-drive is told however long the mount table is and, where
// the v-drive is a file system of its own, without one; where it cannot be told, the export is
// refused as well. Either way nothing on the keyboard changes.
TEST_F(ExportWindow, AMountOfTheVDriveIsRefusedWhateverTheMountTable)
{
    if (!mounts::EnterOwnNamespace())
        GTEST_SKIP() << "a mount namespace of its own is not permitted here";
    const std::string refused = "Export: An export cannot be written onto the keyboard's v-Drive. Please "
                                "choose a folder on your computer.";
    const std::string unknown = "Export: It cannot be told whether the chosen folder is on the keyboard's "
                                "v-Drive, so nothing was exported.";
    vdrivescenes::ExpectRefusedInEveryScene(drive(), tmp.dir() + "scene/", exportDir(), refused, unknown,
                                            [&] {
                                                shown.clear();
                                                exportInto("lblBoth", exportDir(), {"OK"});
                                                return shown;
                                            });
}

// Where the system does not say which mount a file is on (statx without a mount id, /proc
// hidden), whether a folder beside a v-drive that is a plain folder is on it cannot be told: the box
// says why, as the box that keeps the application from using the v-drive does, and nothing is
// written.
TEST_F(ExportWindow, WhereTheSystemDoesNotSayWhichMountAFileIsOnTheRefusalSaysSo)
{
    if (!mounts::EnterOwnNamespace())
        GTEST_SKIP() << "a mount namespace of its own is not permitted here";
    const mounts::TTmpfs proc("/proc");
    ASSERT_EQ(proc.Error(), 0);
    const oldkernel::TKernelAs kernel(oldkernel::Linux5_6);
    shown.clear();
    exportInto("lblBoth", exportDir(), {"OK"});
    EXPECT_EQ(shown, std::vector<std::string>{
                         "Export: It cannot be told whether the chosen folder is on the keyboard's v-Drive, as "
                         "this system does not say which mount a file is on, so nothing was exported. Start the "
                         "Plixmode App where /proc is mounted."});
    EXPECT_TRUE(std::filesystem::is_empty(exportDir()));
}

// "On the keyboard's drive" holds wherever the keyboard's drive is now: a keyboard plugged in again
// under the next name before a rescan, and the drive detected mounted at a second place after its
// first path is gone, are refused and keep their files byte for byte; a folder of the user's beside a
// v-drive that is a plain folder takes the export.
TEST_F(ExportWindow, AKeyboardsDriveIsRefusedWhereverItIsMountedNow)
{
    if (!mounts::EnterOwnNamespace())
        GTEST_SKIP() << "a mount namespace of its own is not permitted here";
    vdrivescenes::ExpectRefusedWhereverTheDriveIsNow(
        mounts(), tmp.dir() + "scene/", [this](const std::string& name) { writeDrive(name); }, exportDir(),
        {"layout3.txt", "led3.txt"}, "Export: Files exported successfully!",
        "Export: An export cannot be written onto the keyboard's v-Drive. Please choose a folder on your "
        "computer.",
        [this](const std::string& target) {
            shown.clear();
            exportInto("lblBoth", target, {"OK"});
            return shown;
        });
}

// In a folder that takes no new file, an entry that is the keyboard's own file mounted there is
// neither written in place nor replaced: the export fails and the keyboard's file stays as it was.
TEST_F(ExportWindow, AKeyboardFileMountedInAReadOnlyFolderIsNotWritten)
{
    if (!mounts::EnterOwnNamespace())
        GTEST_SKIP() << "a mount namespace of its own is not permitted here";
    tmp.write("export/layout3.txt", "");
    const mounts::TBind mounted(layoutFile(3), exportDir() + "layout3.txt");
    ASSERT_EQ(mounted.Error(), 0);
    fs::permissions(exportDir(), fs::perms::owner_read | fs::perms::owner_exec);
    {
        const TWithoutDacOverride unprivileged;
        const std::string probe = exportDir() + "probe";
        if (const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644); fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
            GTEST_SKIP() << "this process may create files in a read-only folder, so the test cannot tell";
        }
        exportInto("lblLayout", exportDir(), {"Yes", "OK"});
    }
    fs::permissions(exportDir(), fs::perms::owner_all);
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Export: The chosen folder already holds layout3.txt. Do you want to replace it?",
                         "Export: Error exporting layout file: Error saving file: " + exportDir() +
                             "layout3.txt, The file or a folder on its way is mounted from elsewhere"}));
    EXPECT_EQ(readFile(layoutFile(3)), "[a]>[b]\n");
    EXPECT_EQ(entries(exportDir()), std::vector<std::string>{"layout3.txt"});
}

// The macro questions guard the layout: a lighting-only export neither asks them nor is refused by
// them.
TEST_F(ExportWindow, OnlyALayoutExportIsHeldToTheMacroLimits)
{
    int macros = 0;
    for (const auto& layer : form->KeyService()->FLayers)
        for (const auto& key : layer->FKeys) {
            if (macros == 101)
                break;
            TKeyList macro;
            macro.Add(form->KeyService()->CreateMacroKey('A', ""));
            key->ClearMacros();
            key->FMacro1.Assign(&macro);
            key->FHasMacro = true;
            ++macros;
        }
    ASSERT_EQ(macros, 101);
    struct TCase
    {
        const char* Label;
        std::vector<std::string> Boxes;
        bool LayoutWritten;
        bool LightingWritten;
    };
    const TCase cases[] = {
        {"lblLighting", {"Export: Files exported successfully!"}, false, true},
        {"lblLayout",
         {"Macro Capacity Reached: Please delete 1 macros before proceeding. Each layout can accommodate a "
          "maximum of 100 macros."},
         false,
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        fs::remove_all(exportDir());
        fs::create_directories(exportDir());
        shown.clear();
        const bool asksForAFolder = c.LightingWritten;
        exportRow(c.Label, [this, asksForAFolder] {
            if (asksForAFolder)
                chooseFolder(exportDir());
        });
        answerBoxes({"OK"});
        click("btnExport");
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_TRUE(boxesAnswered());
        EXPECT_EQ(shown, c.Boxes);
        EXPECT_EQ(fs::exists(exportDir() + "layout3.txt"), c.LayoutWritten);
        EXPECT_EQ(fs::exists(exportDir() + "led3.txt"), c.LightingWritten);
    }
}

// A folder that does not open is one failure of the export, whatever is ticked: the log's error
// dialog once, then the window's one box, and nothing written.
TEST_F(ExportWindow, AFolderThatDoesNotOpenIsOneFailureWhateverIsTicked)
{
    SetErrorDialog([this](const std::string& message) { shown.push_back("error dialog: " + message); });
    const std::string failure = "Error saving file: " + exportDir() + ", Permission denied";
    for (const char* label : {"lblBoth", "lblLayout", "lblLighting"}) {
        SCOPED_TRACE(label);
        shown.clear();
        fs::permissions(exportDir(), fs::perms::none);
        {
            const TWithoutDacOverride unprivileged;
            if (const int fd = ::open(exportDir().c_str(), O_RDONLY | O_DIRECTORY); fd >= 0) {
                ::close(fd);
                fs::permissions(exportDir(), fs::perms::owner_all);
                GTEST_SKIP() << "this process may open a folder without permission, so the test cannot tell";
            }
            exportInto(label, tmp.dir() + "export", {"OK"});
        }
        fs::permissions(exportDir(), fs::perms::owner_all);
        EXPECT_EQ(shown, (std::vector<std::string>{"error dialog: " + failure,
                                                   "Export: Error exporting files: " + failure}));
        EXPECT_TRUE(fs::is_empty(exportDir()));
    }
}

TEST_F(ExportWindow, RefusesTheVDrivesOwnFolders)
{
    for (const std::string& folder : {drive(), drive() + "layouts/"}) {
        SCOPED_TRACE(folder);
        shown.clear();
        exportInto("lblBoth", folder, {"OK"});
        EXPECT_EQ(shown, std::vector<std::string>{"Export: An export cannot be written onto the keyboard's "
                                                  "v-Drive. Please choose a folder on your computer."});
    }
    EXPECT_EQ(readFile(layoutFile(3)), "[a]>[b]\n");
    EXPECT_FALSE(fs::exists(drive() + "layout3.txt"));
}

} // namespace
