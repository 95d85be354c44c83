#include "main_window_fixture.h"

namespace {

constexpr const char* ProfileSaved = "Profile 3 Saved: Use the Refresh Shortcut";
constexpr const char* CapacityWarning = "Macro Capacity Reached: Only 100 macros can be saved to a layout.";
constexpr const char* LimitReached = "Macro Limit Reached: You have reached the macro limit for Profile 3. "
                                     "To proceed, please delete an unused "
                                     "macro from this layout or create a new layout.";
constexpr const char* ApplyQuestion =
    "Apply changes: This macro has been modified, do you want to apply these changes?";

// The main window on a v-drive with the given layout file. Macro edits are made on the model as
// the macro editor makes them: keystrokes into the selected key's current macro, the modified
// mark set, and the snapshot taken when the editor opened for the key.
class MacroLimits : public MainWindowTest
{
protected:
    void startWith(const std::string& layout)
    {
        writeDrive();
        tmp.write("media/QV NYXA RGB/layouts/layout3.txt", layout);
        start();
        ASSERT_FALSE(form->LoadFailed());
    }

    TBaseKeyService* service() const { return form->KeyService(); }
    TKBLayer* layer(int index) const { return service()->GetLayerByIndex(index); }

    // The positions of both layers that may carry a macro, top layer first.
    std::vector<TKBKey*> macroPositions() const
    {
        std::vector<TKBKey*> keys;
        for (int index : {0, 1})
            for (const auto& key : layer(index)->FKeys)
                if (key->FCanRemap && key->FCanHaveMacro && key->FKey->FCode != 'Q')
                    keys.push_back(key.get());
        return keys;
    }

    // Gives `macros` positions (other than Q) one macro each, of `chars` keystrokes in all.
    void fillMacros(int macros, int chars)
    {
        const std::vector<TKBKey*> keys = macroPositions();
        ASSERT_GE(static_cast<int>(keys.size()), macros);
        for (int i = 0; i < macros; ++i) {
            TKeyList macro;
            const int length = chars / macros + (i < chars % macros ? 1 : 0);
            for (int k = 0; k < length; ++k)
                macro.Add(service()->CreateMacroKey('A', ""));
            keys[i]->ClearMacros();
            keys[i]->FMacro1.Assign(&macro);
            keys[i]->FHasMacro = true;
        }
        form->UpdateMacroStats();
    }

    // Types keystrokes into the selected key's current macro, as the macro editor does.
    void editMacro(const std::string& keys)
    {
        for (char code : keys)
            service()->InsertMacroKey(form->SelectedKey(), static_cast<TKeyCode>(code), "", -1);
        form->SelectedKey()->FHasMacro = true;
        form->SetMacroModified(true);
    }

    std::string counter() const { return component<QLabel>("lblMacroInfo")->text().toStdString(); }

    static bool startsWith(const std::string& text, const std::string& prefix)
    {
        return text.compare(0, prefix.size(), prefix) == 0;
    }

    // The first line of the file that starts with prefix, without its line end; empty for none.
    static std::string lineOf(const std::string& file, const std::string& prefix)
    {
        std::istringstream lines(file);
        for (std::string line; std::getline(lines, line);)
            if (startsWith(line, prefix))
                return line;
        return {};
    }
};

TEST_F(MacroLimits, CounterShowsTheWholePercentOfTheCharacterLimit)
{
    struct Case
    {
        int Macros;
        int Chars;
        const char* Counter;
    };
    const Case cases[] = {
        {0, 0, "0/100  (0% Full)"},        {12, 900, "12/100  (12% Full)"},
        {30, 2088, "30/100  (29% Full)"},  {30, 4104, "30/100  (57% Full)"},
        {30, 4176, "30/100  (58% Full)"},  {25, 7199, "25/100  (99% Full)"},
        {25, 7200, "25/100  (100% Full)"}, {101, 7272, "101/100  (101% Full)"},
    };
    startWith("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Counter);
        service()->ResetAllLayers();
        fillMacros(c.Macros, c.Chars);
        EXPECT_EQ(counter(), c.Counter);
    }
}

// A macro edit applied by Done: at the limits nothing is said; the 101st macro draws a warning and
// is applied, then the save refuses; one character over the limit is refused at once and at the
// save. Nothing is written when the save refuses.
TEST_F(MacroLimits, DoneAndSaveKeepTheLayoutWithinItsLimits)
{
    struct Case
    {
        int Macros;
        int Chars;
        const char* Typed;
        std::vector<std::string> DoneBoxes;
        bool Applied;
        std::vector<std::string> SaveBoxes;
    };
    const Case cases[] = {
        {99, 7199, "Z", {}, true, {ProfileSaved}},
        {100,
         7000,
         "Z",
         {CapacityWarning},
         true,
         {"Macro Capacity Reached: Please delete 1 macros before proceeding. Each layout can accommodate a "
          "maximum of 100 macros."}},
        {10, 7200, "Z", {LimitReached}, false, {ApplyQuestion, LimitReached}},
        {10, 7199, "ZZ", {LimitReached}, false, {ApplyQuestion, LimitReached}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Macros) + " macros, " + std::to_string(c.Chars) + " + " + c.Typed);
        startWith("[a]>[b]\n");
        fillMacros(c.Macros, c.Chars);
        TLabelBox* q = capOfCode('Q');
        click(q);
        form->TakeMacroSnapshot();
        editMacro(c.Typed);

        shown.clear();
        for (size_t i = 0; i < c.DoneBoxes.size(); ++i)
            answer("OK");
        click("btnDone");
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_EQ(shown, c.DoneBoxes);
        EXPECT_EQ(form->SelectedCap(), c.Applied ? nullptr : q);
        EXPECT_EQ(form->MacroModified(), !c.Applied);

        shown.clear();
        if (!c.Applied)
            answer("Yes");
        answer("OK");
        const bool saved = form->SaveProfile(true);
        EXPECT_TRUE(noAnswersLeft());
        ASSERT_EQ(shown.size(), c.SaveBoxes.size());
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(startsWith(shown[i], c.SaveBoxes[i])) << shown[i];
        const bool withinLimits = c.SaveBoxes.back() == ProfileSaved;
        EXPECT_EQ(saved, withinLimits);
        if (withinLimits)
            EXPECT_TRUE(lineOf(readFile(layoutFile(3)), "{q}>").ends_with("{z}"));
        else
            EXPECT_TRUE(readFile(layoutFile(3)) == "[a]>[b]\n") << "the refused save wrote the layout";
        form.reset();
    }
}

// Done on a key whose macros were not edited checks no limit, even over them.
TEST_F(MacroLimits, DoneWithoutAnEditChecksNoLimit)
{
    startWith("");
    fillMacros(101, 7300);
    click(capOfCode('Q'));
    click("btnDone");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(form->SelectedCap(), nullptr);
}

// A layout file over a limit is loaded and counted as it is; only the save refuses it.
TEST_F(MacroLimits, ALoadedLayoutOverItsLimitsCannotBeSaved)
{
    startWith("");
    // 101 one-keystroke macros, and one macro of 7201 keystrokes.
    std::string overCount;
    std::string overChars;
    std::vector<std::string> lines;
    for (const auto& key : layer(0)->FKeys)
        if (key->FCanRemap && key->FCanHaveMacro && lines.size() < 60)
            lines.push_back("{" + key->FKey->FToken + "}>{a}");
    for (const auto& key : layer(1)->FKeys)
        if (key->FCanRemap && key->FCanHaveMacro && lines.size() < 101)
            lines.push_back("fn {" + key->FKey->FToken + "}>{a}");
    ASSERT_EQ(lines.size(), 101u);
    for (const std::string& line : lines)
        overCount += line + "\n";
    overChars = "{q}>";
    for (int i = 0; i < 7201; ++i)
        overChars += "{a}";
    overChars += "\n";

    struct Case
    {
        const std::string& Layout;
        const char* Counter;
        std::string Refusal;
    };
    const Case cases[] = {
        {overCount, "101/100  (1% Full)",
         "Macro Capacity Reached: Please delete 1 macros before proceeding. Each layout can accommodate a "
         "maximum of 100 macros."},
        {overChars, "1/100  (100% Full)", LimitReached},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Counter);
        form.reset();
        startWith(c.Layout);
        EXPECT_EQ(counter(), c.Counter);
        shown.clear();
        answer("OK");
        click("btnSave");
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_EQ(shown, std::vector<std::string>{c.Refusal});
        EXPECT_TRUE(readFile(layoutFile(3)) == c.Layout) << "the refused save wrote the layout";
    }
}

// "Apply changes": Yes applies, No restores the key's macros as the editor found them, Cancel
// keeps the key selected with its edits.
TEST_F(MacroLimits, ApplyChangesQuestionBeforeTheSelectionMoves)
{
    struct Case
    {
        const char* Answer;
        bool Moved;
        bool Applied;
    };
    const Case cases[] = {{"Yes", true, true}, {"No", true, false}, {"Cancel", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answer);
        startWith("{q}>{a}\n");
        TLabelBox* q = capOfCode('Q');
        click(q);
        form->TakeMacroSnapshot();
        editMacro("X");
        // A second slot edited too, with a co-trigger of its own.
        TKBKey* key = form->SelectedKey();
        key->SetCurrentMacro(&key->FMacro2);
        key->FMacro2.FCoTrigger = service()->CopyKeyByCode(162);
        editMacro("Y");

        shown.clear();
        answer(c.Answer);
        click(capOfCode('E'));
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_EQ(shown, std::vector<std::string>{ApplyQuestion});
        EXPECT_EQ(form->SelectedCap(), c.Moved ? capOfCode('E') : q);
        if (!c.Moved) {
            EXPECT_TRUE(form->MacroModified());
            answer("No");
            click(capOfCode('E'));
        }
        click("btnDone");
        shown.clear();
        answer("OK");
        EXPECT_TRUE(form->SaveProfile(true));
        const std::string file = readFile(layoutFile(3));
        if (c.Applied) {
            EXPECT_EQ(lineOf(file, "{q}>"), "{q}>{a}{x}");
            EXPECT_TRUE(lineOf(file, "{lctrl}{q}>").ends_with("{y}"));
        } else {
            EXPECT_EQ(file, "{q}>{a}\n");
        }
        form.reset();
    }
}

// The macro snapshot goes back only into the key it was taken of: the same position of the other
// layer, edited without the editor (as the hotkey preset does), keeps its own macros on No.
TEST_F(MacroLimits, CancelRestoresOnlyIntoTheKeyTheSnapshotWasTakenOf)
{
    startWith("{q}>{a}\n");
    TLabelBox* q = capOfCode('Q');
    click(q);
    form->TakeMacroSnapshot();
    click(q);
    click("swLayerSwitch");
    ASSERT_EQ(service()->FCurrentLayer->FLayerIndex, 1);
    click(q);
    editMacro("Z");

    answer("No");
    QTest::mouseClick(component("imgKeyboardLayout"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(form->SelectedCap(), nullptr);
    EXPECT_FALSE(form->MacroModified());
    answer("OK");
    EXPECT_TRUE(form->SaveProfile(true));
    const std::string file = readFile(layoutFile(3));
    EXPECT_TRUE(startsWith(file, "{q}>{a}\nfn {q}>"));
    EXPECT_TRUE(lineOf(file, "fn {q}>").ends_with("{z}"));
}

// Cancel of the layout editor gives the key back the macros it had when the editor opened for it,
// and its remap as it was when it was selected.
TEST_F(MacroLimits, CancelButtonRestoresMacrosOnlyWhenTheEditorOpenedForTheKey)
{
    startWith("{q}>{a}\n");
    TLabelBox* q = capOfCode('Q');
    click(q);
    form->TakeMacroSnapshot();
    editMacro("X");
    click("btnCancel");
    EXPECT_EQ(form->SelectedCap(), nullptr);

    // Selected again: the earlier snapshot belongs to the earlier selection.
    click(q);
    service()->InsertMacroKey(form->SelectedKey(), 'Y', "", -1);
    click("btnCancel");
    answer("OK");
    EXPECT_TRUE(form->SaveProfile(true));
    EXPECT_EQ(readFile(layoutFile(3)), "{q}>{a}{y}\n");
}

// Reset key drops the pending macro edit, then resets the key that was selected.
TEST_F(MacroLimits, ResetKeyResetsTheKeyWhoseMacroWasBeingEdited)
{
    startWith("{q}>{a}\n[w]>[e]\n");
    TLabelBox* q = capOfCode('Q');
    click(q);
    form->TakeMacroSnapshot();
    editMacro("X");
    answer("Yes");
    click("btnResetKey");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(form->SelectedCap(), nullptr);
    EXPECT_EQ(q->text(), "Q");
    EXPECT_EQ(counter(), "0/100  (0% Full)");
    answer("OK");
    EXPECT_TRUE(form->SaveProfile(true));
    EXPECT_EQ(readFile(layoutFile(3)), "[w]>[e]\n");
}

TEST_F(MacroLimits, TwoMacrosOfAKeyWithTheSameCoTriggerAreRefused)
{
    startWith("{q}>{a}\n");
    click(capOfCode('Q'));
    form->TakeMacroSnapshot();
    TKBKey* key = form->SelectedKey();
    key->SetCurrentMacro(&key->FMacro2);
    editMacro("B");
    answer("OK");
    click("btnDone");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown,
              std::vector<std::string>{"Duplicate Macro Trigger: You cannot assign two different macros "
                                       "to the same trigger key combination. Choose a co-trigger that "
                                       "is not already in use."});
    EXPECT_EQ(form->SelectedKey(), key);
}

} // namespace
