/*
 * Tests how the key service edits and shows macro keystrokes on the default layout. It covers held
 * modifiers, building modifier keys from tokens, and creating, inserting and deleting keystrokes
 * in a key's current macro. It also covers the editor's text with its tag ranges and caret
 * mapping, the duplicate co-trigger check and the character counts. The fixture's helpers append
 * to a key's current macro, copy a catalogue key with given modifiers and fetch a keystroke's
 * display text.
 */
#include "default_layout_test.h"

#include <gtest/gtest.h>

namespace {

class MacroKeystrokes : public DefaultLayoutTest
{
protected:
    // Looks up a position on the layer held in top.
    TKBKey* Position(int index) { return service.FindLayerKeyByIndex(top, index); }
    // Appends a keystroke to the key's current macro and marks the key as having macros.
    TKey* Append(TKBKey* key, TKeyCode code, const std::string& modifiers = "")
    {
        // InsertMacroKey leaves FHasMacro unset, as a test below checks, so Append sets it;
        // CountMacroChars skips keys without the flag.
        key->FHasMacro = true;
        return service.InsertMacroKey(key, code, modifiers, -1);
    }
    TKey Keystroke(TKeyCode code, const std::string& modifiers = "")
    {
        // Works on a copy, so setting modifiers leaves the catalogue key untouched; the code must
        // exist, since the lookup result is dereferenced.
        TKey key = *service.FindKeyByCode(code);
        key.FModifiers = modifiers;
        return key;
    }
    std::string KeyText(TKeyCode code, const std::string& modifiers, bool* isTag = nullptr)
    {
        std::string text;
        bool tag = false;
        // The tag flag is read into a local either way; isTag may be null.
        service.GetMacroKeyText(Keystroke(code, modifiers), text, tag);
        if (isTag)
            *isTag = tag;
        return text;
    }
};

// Collects the codes of a list in order, for comparing whole lists.
std::vector<TKeyCode> Codes(const TKeyList& list)
{
    std::vector<TKeyCode> codes;
    for (const auto& key : list)
        codes.push_back(key->FCode);
    return codes;
}

TEST_F(MacroKeystrokes, HeldModifiersKeepPressingOrderAndEachCodeOnce)
{
    EXPECT_EQ(service.GetHeldModifiersText(), "");
    service.AddHeldModifier(162);
    service.AddHeldModifier(160);
    // Adding 160 again changes nothing, so each code appears once, in the order it was first
    // added.
    service.AddHeldModifier(160);
    EXPECT_EQ(service.GetHeldModifiersText(), "LC,LS");
    service.RemoveHeldModifier(162);
    EXPECT_EQ(service.GetHeldModifiersText(), "LS");
    // 16 and 92 append after LS, giving "LS,S ,RW" in pressing order.
    service.AddHeldModifier(16);
    service.AddHeldModifier(92);
    EXPECT_EQ(service.GetHeldModifiersText(), "LS,S ,RW");
    // A code outside the catalogue is ignored by both add and remove.
    service.AddHeldModifier(60000); // not in the catalogue
    service.RemoveHeldModifier(60000);
    EXPECT_EQ(service.GetHeldModifiersText(), "LS,S ,RW");
    service.ClearHeldModifiers();
    EXPECT_EQ(service.GetHeldModifiersText(), "");
}

TEST_F(MacroKeystrokes, AddModifierKeysUsesTokenOrderNotTextOrder)
{
    TKeyList list;
    // Keys come out in token-table order, so "LC,LS" yields 160 then 162.
    service.AddModifierKeys(list, "LC,LS");
    EXPECT_EQ(Codes(list), (std::vector<TKeyCode>{160, 162}));
    // Empty text adds nothing and leaves the two keys in place.
    service.AddModifierKeys(list, "");
    EXPECT_EQ(list.Count(), 2);
    TKeyList all;
    // All eleven tokens in reverse still yield the table order.
    service.AddModifierKeys(all, "RW,LW,RA,LA,A ,RC,LC,C ,RS,LS,S ");
    EXPECT_EQ(Codes(all), (std::vector<TKeyCode>{16, 160, 161, 17, 162, 163, 18, 164, 165, 91, 92}));
}

TEST_F(MacroKeystrokes, CreateMacroKeyCopiesTheCatalogueKey)
{
    // The result is a new owned key that carries the catalogue entry's token but is a different
    // object.
    const std::unique_ptr<TKey> delay = service.CreateMacroKey(10087, "");
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(delay->FToken, "d002");
    EXPECT_EQ(delay->FModifiers, "");
    EXPECT_NE(delay.get(), service.FindKeyByCode(10087));
    EXPECT_EQ(service.CreateMacroKey(65, "LS,LC")->FModifiers, "LS,LC");
    EXPECT_EQ(service.CreateMacroKey(60000, "LS"), nullptr);
}

TEST_F(MacroKeystrokes, InsertAndDeleteInTheCurrentMacro)
{
    TKBKey* key = Position(54);
    // A null key and an unknown code both yield null, and deleting from an empty macro fails.
    EXPECT_EQ(service.InsertMacroKey(nullptr, 65, "", -1), nullptr);
    EXPECT_EQ(service.InsertMacroKey(key, 60000, "", -1), nullptr);
    EXPECT_FALSE(service.DeleteMacroKey(key, 0)); // no macro yet

    // No macro was chosen as current, and the keystroke lands in FMacro1.
    TKey* b = service.InsertMacroKey(key, 66, "", -1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(key->FMacro1.Items(0), b);
    EXPECT_FALSE(key->FHasMacro); // the caller sets it
    // Index 0 inserts at the front, 2 before the third keystroke and -1 at the end: 66, then
    // 65,66, then 65,66,67, then 65,66,67,68.
    service.InsertMacroKey(key, 65, "LS", 0);
    service.InsertMacroKey(key, 67, "", 2);
    service.InsertMacroKey(key, 68, "", -1);
    EXPECT_EQ(Codes(key->FMacro1), (std::vector<TKeyCode>{65, 66, 67, 68}));
    EXPECT_EQ(key->FMacro1.Items(0)->FModifiers, "LS");

    key->FHasMacro = true;
    // Index 4, equal to Count, and -1 are out of range for deletion; index 1 removes 66.
    EXPECT_FALSE(service.DeleteMacroKey(key, 4));
    EXPECT_FALSE(service.DeleteMacroKey(key, -1));
    EXPECT_FALSE(service.DeleteMacroKey(nullptr, 0));
    EXPECT_TRUE(service.DeleteMacroKey(key, 1));
    EXPECT_EQ(Codes(key->FMacro1), (std::vector<TKeyCode>{65, 67, 68}));

    // Switching the current macro redirects insertions, and FMacro1 keeps its three keystrokes.
    key->SetCurrentMacro(&key->FMacro2);
    service.InsertMacroKey(key, 90, "", -1);
    EXPECT_EQ(Codes(key->FMacro2), std::vector<TKeyCode>{90});
    EXPECT_EQ(key->FMacro1.Count(), 3);
}

TEST_F(MacroKeystrokes, KeystrokeTextInTheEditor)
{
    struct Case
    {
        TKeyCode code;
        std::string modifiers;
        std::string text;
        bool isTag;
    };
    // With a shift token alone, a letter or digit shows as its shifted character without tag.
    // Other modifier mixes, function keys, pseudo keys and modifier keystrokes show as braced
    // tags. Prefixes follow token-table order, so "LC,LS" shows lshift before lctrl.
    const Case cases[] = {
        {65, "LS", "A", false},        {65, "LC,LS", "{lshift+lctrl+a}", true},
        {112, "", "{F1}", true},       {65, "", "a", false},
        {49, "RS", "!", false},        {49, "S ", "!", false},
        {65, "RW", "{rwin+a}", true},  {112, "LS", "{lshift+F1}", true},
        {160, "LC", "{lshift}", true}, // a modifier keystroke shows itself alone
        {32, "", " ", false},          // the typed character
        {10087, "", "{d002}", true},   {10070, "", "{dran}", true},
        {162, "", "{lctrl}", true},
    };
    for (const Case& c : cases) {
        bool isTag = false;
        EXPECT_EQ(KeyText(c.code, c.modifiers, &isTag), c.text) << c.code << " " << c.modifiers;
        EXPECT_EQ(isTag, c.isTag) << c.code << " " << c.modifiers;
    }
    // A null keystroke gives an empty prefix; "A ,LW" shows as "Opt+Cmd+".
    EXPECT_EQ(service.GetModifierPrefixText(nullptr), "");
    const TKey ctrlShift = Keystroke(67, "LC,LS");
    EXPECT_EQ(service.GetModifierPrefixText(&ctrlShift), "lshift+lctrl+");
    const TKey optCmd = Keystroke(67, "A ,LW");
    EXPECT_EQ(service.GetModifierPrefixText(&optCmd), "Opt+Cmd+");
}

TEST_F(MacroKeystrokes, DisplayNameAndKeyKinds)
{
    // With LS, code 65 shows "A" and 112 shows "F1"; with LC, the fallback text given is returned
    // instead.
    EXPECT_EQ(TBaseKeyService::GetKeyDisplayName(Keystroke(65, "LS"), "x"), "A");
    EXPECT_EQ(TBaseKeyService::GetKeyDisplayName(Keystroke(65, "LC"), "x"), "x");
    EXPECT_EQ(TBaseKeyService::GetKeyDisplayName(Keystroke(112, "LS"), ""), "F1");
    EXPECT_TRUE(TBaseKeyService::IsShiftOnly(Keystroke(65, "S ")));
    EXPECT_FALSE(TBaseKeyService::IsShiftOnly(Keystroke(65, "LS,LC")));
    EXPECT_TRUE(TBaseKeyService::IsDigitKey(Keystroke(48)));
    // Keypad 96 is not a digit, and 91, one of the modifier codes, is not a letter.
    EXPECT_FALSE(TBaseKeyService::IsDigitKey(Keystroke(96))); // keypad 0
    EXPECT_TRUE(TBaseKeyService::IsLetterKey(Keystroke(90)));
    EXPECT_FALSE(TBaseKeyService::IsLetterKey(Keystroke(91)));
}

TEST_F(MacroKeystrokes, MacroTextRangesAndCaretMapping)
{
    TKBKey* key = Position(54);
    for (const TKeyCode code : {65, 112, 66})
        Append(key, code);
    std::string text;
    TKeysPos ranges;
    // Only tags get a range, start inclusive and end exclusive: in "a{F1}b" the tag spans 1 to 5.
    service.GetMacroText(&key->FMacro1, text, ranges);
    EXPECT_EQ(text, "a{F1}b");
    EXPECT_EQ(ranges, (TKeysPos{{1, 5}}));

    int index = -1;
    // Caret 2 falls inside the tag, so index 1 is returned and the text is built only up to that
    // keystroke.
    service.BuildMacroText(&key->FMacro1, text, ranges, 2, index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(text, "a{F1}"); // stops at the keystroke of the caret
    EXPECT_EQ(ranges, (TKeysPos{{1, 5}}));

    TKBKey* other = Position(55);
    for (const TKeyCode code : {65, 66, 112})
        Append(other, code); // ab{F1}
    // In "ab{F1}", carets 0 and 1 map to keystroke 0 and caret 2 to keystroke 1. Carets 3 to 6 map
    // to the tag at 2, and 7 or beyond gives -1.
    const std::pair<int, int> carets[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {6, 2}, {7, -1}, {100, -1}};
    for (const auto& [caret, expected] : carets)
        EXPECT_EQ(service.GetMacroKeyIndexAt(&other->FMacro1, caret), expected) << caret;

    // An empty or null list gives -1 for any caret, and a null list gives empty text with no
    // ranges.
    TKeyList empty;
    for (const int caret : {-1, 0, 1})
        EXPECT_EQ(service.GetMacroKeyIndexAt(&empty, caret), -1);
    EXPECT_EQ(service.GetMacroKeyIndexAt(nullptr, 0), -1);
    service.GetMacroText(nullptr, text, ranges);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(ranges.empty());
}

TEST_F(MacroKeystrokes, RangesCountUtf16Units)
{
    // A typed character outside the Basic Multilingual Plane takes two UTF-16 units.
    TKBKey* key = Position(54);
    TKey* wide = Append(key, 65);
    // The emoji takes two units, so the tag starts at 2 instead of 1; caret 2 still maps to the
    // emoji and caret 3 to the tag.
    wide->FChar = TKeyText("\xF0\x9F\x98\x80"); // U+1F600
    Append(key, 112);
    std::string text;
    TKeysPos ranges;
    service.GetMacroText(&key->FMacro1, text, ranges);
    EXPECT_EQ(ranges, (TKeysPos{{2, 6}}));
    EXPECT_EQ(service.GetMacroKeyIndexAt(&key->FMacro1, 2), 0);
    EXPECT_EQ(service.GetMacroKeyIndexAt(&key->FMacro1, 3), 1);
}

TEST_F(MacroKeystrokes, DuplicateTriggerCheck)
{
    std::string message = "x";
    std::string caption = "x";
    // A null key passes and clears both output strings.
    EXPECT_TRUE(TBaseKeyService::CheckDuplicateMacroTrigger(nullptr, message, caption));
    EXPECT_EQ(message, "");
    EXPECT_EQ(caption, "");

    TKBKey* key = Position(54);
    // FMacro1 and FMacro3 are both non-empty and have no co-trigger, so they share a trigger and
    // the check fails.
    Append(key, 65);
    key->SetCurrentMacro(&key->FMacro3);
    Append(key, 66);
    EXPECT_FALSE(TBaseKeyService::CheckDuplicateMacroTrigger(key, message, caption));
    EXPECT_EQ(message, "You cannot assign two different macros to the same trigger key combination. Choose a "
                       "co-trigger that is not already in use.");
    EXPECT_EQ(caption, "Duplicate Macro Trigger");

    // A co-trigger on one macro separates them, and a different co-trigger on the other also
    // passes; giving both 160 fails again.
    key->FMacro1.FCoTrigger = service.CopyKeyByCode(160);
    EXPECT_TRUE(TBaseKeyService::CheckDuplicateMacroTrigger(key, message, caption)); // one without
    key->FMacro3.FCoTrigger = service.CopyKeyByCode(162);
    EXPECT_TRUE(TBaseKeyService::CheckDuplicateMacroTrigger(key, message, caption));
    EXPECT_EQ(message, "");
    key->FMacro3.FCoTrigger = service.CopyKeyByCode(160);
    EXPECT_FALSE(TBaseKeyService::CheckDuplicateMacroTrigger(key, message, caption));
    key->FMacro3.Clear(); // an empty macro never clashes
    EXPECT_TRUE(TBaseKeyService::CheckDuplicateMacroTrigger(key, message, caption));
}

TEST_F(MacroKeystrokes, MacroSizes)
{
    // Tokens are counted from the comma-joined text, including the space-padded one-letter ones.
    EXPECT_EQ(TBaseKeyService::CountModifierTokens(""), 0);
    EXPECT_EQ(TBaseKeyService::CountModifierTokens("RW,LS"), 2);
    EXPECT_EQ(TBaseKeyService::CountModifierTokens("S ,C ,A ,LW"), 4);
    EXPECT_EQ(TBaseKeyService::CountMacroListChars(nullptr), 0);

    TKBKey* key = Position(54);
    Append(key, 67, "LC");
    Append(key, 86);
    // The expected counts match one per keystroke plus two per modifier token: 1 + 2 + 1 = 4 here,
    // and 1 + 2 × 2 = 5 for FMacro2.
    EXPECT_EQ(TBaseKeyService::CountMacroListChars(&key->FMacro1), 4);
    key->SetCurrentMacro(&key->FMacro2);
    Append(key, 65, "RW,LS");
    EXPECT_EQ(TBaseKeyService::CountMacroListChars(&key->FMacro2), 5);

    TKBKey* fnKey = service.FindLayerKeyByIndex(service.GetLayerByIndex(1), 2);
    Append(fnKey, 65);
    // The total sums the flagged keys on both layers: 4 + 5 + 1 = 10, and 9 once the layer-1 key
    // loses its flag.
    EXPECT_EQ(service.CountMacroChars(), 10);
    fnKey->FHasMacro = false; // macros of a position without the flag do not count
    EXPECT_EQ(service.CountMacroChars(), 9);
}

} // namespace
