// A typed macro that is not yet applied, met by the ways out of the layout editor that the user
// takes with the window's own controls: the title bar's Close, the Lighting tab and Import.
#include "main_window_fixture.h"

#include <QFileDialog>

namespace {

constexpr const char* ApplyQuestion =
    "Apply changes: This macro has been modified, do you want to apply these changes?";
constexpr const char* SaveQuestion = "Save: Do you want to save changes to Profile 3?";
constexpr TKeyCode F8 = 119;

class PendingMacroEdit : public MainWindowTest
{
protected:
    // Selects the key, opens the macro editor from the side menu and types "zz" into it.
    void typeMacroOn(TKeyCode code)
    {
        click(capOfCode(code));
        ASSERT_NE(form->SelectedKey(), nullptr);
        click("lblMacro");
        ASSERT_TRUE(form->IsMacroEditorOpen());
        pressKey(Qt::Key_Z, XK_z, "z");
        pressKey(Qt::Key_Z, XK_z, "z");
        ASSERT_TRUE(form->MacroModified());
    }

    // Queues the pick of the file in Import's file dialog.
    void pickInFileDialog(const std::string& file)
    {
        modal::AnswerModal([file](QWidget& modal) {
            auto* dialog = qobject_cast<QFileDialog*>(&modal);
            ASSERT_NE(dialog, nullptr);
            dialog->selectFile(QString::fromStdString(file));
            static_cast<QDialog*>(dialog)->accept();
        });
    }
};

// The title bar's Close asks about the typed macro before the save question: Yes applies it and the
// save question follows, No drops it and closes, Cancel keeps the window with the macro pending.
TEST_F(PendingMacroEdit, CloseAsksToApplyTheMacroBeforeTheSaveQuestion)
{
    struct Case
    {
        const char* Name;
        std::vector<QString> Answers;
        std::vector<std::string> Shown;
        bool Closed;
        const char* Layout;
    };
    const Case cases[] = {
        {"Yes", {"Yes", "Yes"}, {ApplyQuestion, SaveQuestion}, true, "[a]>[b]\n{a}>{s5}{x1}{z}{z}\n"},
        {"No", {"No"}, {ApplyQuestion}, true, "[a]>[b]\n"},
        {"Cancel", {"Cancel"}, {ApplyQuestion}, false, "[a]>[b]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        shown.clear();
        startOnDrive();
        typeMacroOn('A');
        for (const QString& button : c.Answers)
            answer(button);
        click("btnClose");
        EXPECT_TRUE(noAnswersLeft());
        modal::DiscardModalAnswers();
        EXPECT_EQ(shown, c.Shown);
        EXPECT_EQ(form->Closing(), c.Closed);
        if (!c.Closed) {
            EXPECT_TRUE(form->isVisible());
            EXPECT_TRUE(form->MacroModified());
            EXPECT_EQ(form->SelectedCap(), capOfCode('A'));
        }
        EXPECT_EQ(readFile(layoutFile(3)), c.Layout);
        form.reset();
    }
}

// Demo mode saves nothing, so its Close asks nothing about a typed macro either.
TEST_F(PendingMacroEdit, CloseInDemoModeAsksNothing)
{
    answer("btnDemoMode");
    start();
    ASSERT_TRUE(Config().DemoMode);
    shown.clear();
    typeMacroOn('A');
    answer("Cancel"); // would answer a question; none may come
    click("btnClose");
    const bool asked = noAnswersLeft();
    modal::DiscardModalAnswers();
    EXPECT_FALSE(asked);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(form->Closing());
    EXPECT_TRUE(std::filesystem::is_empty(mounts()));
}

// The Lighting tab asks once; Cancel stays in the layout editor with the key selected, its caps
// shown and the macro still pending, and No then switches.
TEST_F(PendingMacroEdit, TheLightingTabAsksOnceAndCancelStaysInTheLayoutEditor)
{
    startOnDrive();
    typeMacroOn(F8);
    TLabelBox* f8 = capOfCode(F8);
    answer("Cancel");
    answer("Cancel"); // would answer a second question; none may come
    click("pnlLightingBtn");
    const bool secondAnswerLeft = !noAnswersLeft();
    modal::DiscardModalAnswers();
    EXPECT_TRUE(secondAnswerLeft) << "asked more than once";
    EXPECT_EQ(shown, std::vector<std::string>{ApplyQuestion});
    EXPECT_EQ(form->EditorMode(), 0);
    EXPECT_EQ(form->SelectedCap(), f8);
    EXPECT_TRUE(form->MacroModified());
    EXPECT_TRUE(f8->isVisible());
    EXPECT_EQ(f8->text(), "F8");

    shown.clear();
    answer("No");
    click("pnlLightingBtn");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown, std::vector<std::string>{ApplyQuestion});
    EXPECT_EQ(form->EditorMode(), 1);
    EXPECT_EQ(form->KeyService()->FindLayerKeyByCode(F8, 0)->MacroCount(), 0);
}

// Import settles the typed macro with one question before it loads anything: Cancel imports
// nothing and leaves the macro pending; Yes applies it, and the import then replaces the layout, or
// the lighting beside the applied macro.
TEST_F(PendingMacroEdit, ImportAsksOnceAboutTheMacroBeforeItLoadsAnything)
{
    struct Case
    {
        const char* Name;
        bool Lighting;
        const char* Text;
        const char* Answer;
        bool Imported;
        const char* LayoutFile; // as the next save writes it
        const char* LedFile;
    };
    const Case cases[] = {
        {"layout, Cancel", false, "[e]>[r]\n", "Cancel", false, nullptr, nullptr},
        {"lighting, Cancel", true, "[mono]>[0][255][0]\n", "Cancel", false, nullptr, nullptr},
        {"layout, Yes", false, "[e]>[r]\n", "Yes", true, "[e]>[r]\n", ""},
        {"lighting, Yes", true, "[mono]>[0][255][0]\n", "Yes", true, "[a]>[b]\n{a}>{s5}{x1}{z}{z}\n",
         "[mono]>[0][255][0]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        shown.clear();
        startOnDrive();
        const auto file = tmp.write("import/file.txt", c.Text);
        typeMacroOn('A');
        pickInFileDialog(file.string());
        // As many answers as the questions an import could once ask: one may be taken.
        for (int i = 0; i < 3; ++i)
            answer(c.Answer);
        click("btnImport");
        modal::DiscardModalAnswers();
        EXPECT_EQ(shown, std::vector<std::string>{ApplyQuestion});
        ASSERT_EQ(form->EditorMode(), c.Lighting && c.Imported ? 1 : 0);
        if (form->EditorMode() == 0) {
            EXPECT_EQ(capOfCode('E')->text(), c.Imported ? "R" : "E");
        }
        EXPECT_EQ(form->LedModified(), c.Lighting && c.Imported ? 1 : 0);
        EXPECT_EQ(form->MacroModified(), !c.Imported);
        if (!c.Imported) {
            EXPECT_EQ(form->LayoutModified(), 0);
            EXPECT_EQ(form->SelectedCap(), capOfCode('A'));
            EXPECT_EQ(form->KeyService()->FindLayerKeyByCode('A', 0)->MacroCount(), 1);
        } else {
            EXPECT_EQ(form->LayoutModified(), 1);
            answer("OK");
            click("btnSave");
            EXPECT_TRUE(noAnswersLeft());
            EXPECT_EQ(readFile(layoutFile(3)), c.LayoutFile);
            EXPECT_EQ(readFile(ledFile(3)), c.LedFile);
        }
        form.reset();
    }
}

} // namespace
