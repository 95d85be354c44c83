/*
 * Tests TKey, TKeyList, the list built by BuildKeyCatalogue and TKeyIndex. Keys with empty texts
 * show which fields fall back to others, and cloning shows every field is copied. Lists have their
 * add, remove, insert, delete, clear, assign and copy behaviour pinned down, including the macro
 * settings FCoTrigger, FSpeed and FRepeat kept beside the keys. The catalogue tests fix its size,
 * the uniqueness of codes, sampled rows, numbered runs and the single key with DranKeyCode. The
 * index tests compare every TKeyIndex lookup with a linear scan, so the index must return the
 * first key in list order.
 */
#include "U_Keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace {

// TKey's constructor takes, in order: code, name, caption, token, char, shift char, has-shift-char
// flag, modifiers, keystroke flag, space marker, font size, font name and display name. This
// helper leaves token and chars empty, marks the key as a keystroke and gives no font.
std::unique_ptr<TKey> MakeKey(TKeyCode code, const std::string& name, const std::string& caption = "",
                              const std::string& displayName = "", const std::string& modifiers = "")
{
    return std::make_unique<TKey>(code, name, caption, "", "", "", false, modifiers, true, false, 0, "",
                                  displayName);
}

TEST(Key, EmptyTextsTakeTheirDefaults)
{
    // With caption, token and display name all empty, the caption and token take the name and the
    // display name follows, so all three become "F5".
    const auto f5 = MakeKey(116, "F5");
    EXPECT_EQ(f5->FCaption, "F5");
    EXPECT_EQ(f5->FToken, "F5");
    EXPECT_EQ(f5->FDisplayName, "F5");

    // The token still falls back to the name "esc", but the display name takes the given caption
    // "Esc".
    const auto esc = MakeKey(27, "esc", "Esc");
    EXPECT_EQ(esc->FToken, "esc");
    EXPECT_EQ(esc->FDisplayName, "Esc");

    // Without an explicit display name, the caption is copied as it is, line break included.
    const auto numLock = MakeKey(144, "numlk", "Num\nLock");
    EXPECT_EQ(numLock->FDisplayName, "Num\nLock");

    const auto pause = MakeKey(19, "pause", "Pause\nBreak", "Pause Break");
    EXPECT_EQ(pause->FDisplayName, "Pause Break");
}

TEST(Key, CloneCopiesEveryField)
{
    // Cloning null gives null rather than failing.
    EXPECT_EQ(TKey::Clone(nullptr), nullptr);

    const TKey source(65, "a", "A", "tok", "a", "A", true, "LC,LS", false, true, 10, "Cambria Math",
                      "Letter A");
    const auto copy = TKey::Clone(&source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), &source);
    EXPECT_EQ(copy->FCode, 65);
    EXPECT_EQ(copy->FName, "a");
    EXPECT_EQ(copy->FCaption, "A");
    EXPECT_EQ(copy->FToken, "tok");
    EXPECT_EQ(copy->FChar, "a");
    EXPECT_EQ(copy->FShiftChar, "A");
    EXPECT_TRUE(copy->FHasShiftChar);
    EXPECT_EQ(copy->FModifiers, "LC,LS");
    EXPECT_FALSE(copy->FIsKeystroke);
    EXPECT_TRUE(copy->FSpaceMarker);
    EXPECT_EQ(copy->FFontSize, 10);
    EXPECT_EQ(copy->FFontName, "Cambria Math");
    EXPECT_EQ(copy->FDisplayName, "Letter A");

    // A key made with no modifiers keeps them empty through a clone.
    EXPECT_EQ(TKey::Clone(MakeKey(66, "b").get())->FModifiers, "");
}

// Projects a list onto its codes in order, so whole lists can be compared in one expectation.
std::vector<TKeyCode> Codes(const TKeyList& list)
{
    std::vector<TKeyCode> codes;
    for (const auto& key : list)
        codes.push_back(key->FCode);
    return codes;
}

TEST(KeyList, StartsEmptyWithMacroDefaults)
{
    // A new list has no keys and no co-trigger, and its macro speed is 5 and repeat 1.
    const TKeyList list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.FCoTrigger, nullptr);
    EXPECT_EQ(list.FSpeed, 5);
    EXPECT_EQ(list.FRepeat, 1);
}

TEST(KeyList, AddRemoveItemsInsertDelete)
{
    TKeyList list;
    // Add returns the index the key lands at. A second key with code 2 is accepted, so codes need
    // not be unique in a list.
    EXPECT_EQ(list.Add(MakeKey(1, "one")), 0);
    EXPECT_EQ(list.Add(MakeKey(2, "two")), 1);
    EXPECT_EQ(list.Add(MakeKey(2, "two again")), 2);

    // Out-of-range indices on either side give nullptr instead of failing.
    EXPECT_EQ(list.Items(-1), nullptr);
    EXPECT_EQ(list.Items(3), nullptr);
    EXPECT_EQ(list.Items(2)->FName, "two again");

    // Remove matches by pointer, not by content: a key with the same code and name that is not in
    // the list gives -1 and is left untouched.
    const auto stranger = MakeKey(1, "one");
    EXPECT_EQ(list.Remove(stranger.get()), -1);
    EXPECT_EQ(list.Remove(nullptr), -1);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(stranger->FName, "one");

    // Remove returns the index the key held. List 1,2,2 loses the first 2, leaving 1 and "two
    // again".
    EXPECT_EQ(list.Remove(list.Items(1)), 1);
    EXPECT_EQ(Codes(list), (std::vector<TKeyCode>{1, 2}));

    // Insert at 0 puts the key first, while both -1 and Count() append, giving 7,1,2,8,9.
    list.Insert(0, MakeKey(7, "first"));
    list.Insert(-1, MakeKey(8, "appended"));
    list.Insert(list.Count(), MakeKey(9, "appended too"));
    EXPECT_EQ(Codes(list), (std::vector<TKeyCode>{7, 1, 2, 8, 9}));

    // Index 5 equals Count and -1 is negative, so both deletes are ignored. Only Delete(1) removes
    // a key (code 1), leaving 7,2,8,9.
    list.Delete(5);
    list.Delete(-1);
    list.Delete(1);
    EXPECT_EQ(Codes(list), (std::vector<TKeyCode>{7, 2, 8, 9}));
}

TEST(KeyList, ClearKeepsMacroSettings)
{
    TKeyList macro;
    macro.FCoTrigger = MakeKey(160, "lshift");
    macro.FSpeed = 3;
    macro.FRepeat = 2;
    macro.Add(MakeKey(65, "a"));
    // Clear drops only the keys; the co-trigger, speed and repeat all survive.
    macro.Clear();
    EXPECT_EQ(macro.Count(), 0);
    ASSERT_NE(macro.FCoTrigger, nullptr);
    EXPECT_EQ(macro.FCoTrigger->FCode, 160);
    EXPECT_EQ(macro.FSpeed, 3);
    EXPECT_EQ(macro.FRepeat, 2);
}

TEST(KeyList, AssignMakesAnIndependentDeepCopy)
{
    auto source = std::make_unique<TKeyList>();
    source->Add(MakeKey(65, "a"));
    source->Add(MakeKey(66, "b", "", "", "LS"));
    source->Add(MakeKey(67, "c"));
    source->FCoTrigger = MakeKey(16, "Shift");
    source->FSpeed = 3;
    source->FRepeat = 2;

    TKeyList target;
    target.Add(MakeKey(90, "z"));
    // Assign replaces target's own key "z" rather than appending to it, and gets new key and
    // co-trigger objects.
    target.Assign(source.get());
    const TKey* firstCopy = target.Items(0);
    EXPECT_NE(firstCopy, source->Items(0));
    EXPECT_NE(target.FCoTrigger.get(), source->FCoTrigger.get());

    // Destroying the source shows that nothing in target still refers to it.
    source.reset();
    EXPECT_EQ(Codes(target), (std::vector<TKeyCode>{65, 66, 67}));
    EXPECT_EQ(target.Items(1)->FModifiers, "LS");
    ASSERT_NE(target.FCoTrigger, nullptr);
    EXPECT_EQ(target.FCoTrigger->FCode, 16);
    EXPECT_EQ(target.FSpeed, 3);
    EXPECT_EQ(target.FRepeat, 2);
}

TEST(KeyList, AssignOfNothingOrItselfChangesNothing)
{
    TKeyList list;
    list.Add(MakeKey(65, "a"));
    list.FCoTrigger = MakeKey(16, "Shift");
    list.FSpeed = 9;
    // Assigning null, assigning itself and copy-assigning itself must all leave the list as it
    // was. Clearing before copying would empty a self-assigned list.
    list.Assign(nullptr);
    list.Assign(&list);
    list = list;
    EXPECT_EQ(Codes(list), (std::vector<TKeyCode>{65}));
    ASSERT_NE(list.FCoTrigger, nullptr);
    EXPECT_EQ(list.FSpeed, 9);
}

TEST(KeyList, AssignFromAListWithoutCoTriggerDropsTheCoTrigger)
{
    TKeyList target;
    target.FCoTrigger = MakeKey(16, "Shift");
    const TKeyList source;
    // A missing co-trigger is copied as missing, so target's own co-trigger is dropped.
    target.Assign(&source);
    EXPECT_EQ(target.FCoTrigger, nullptr);
}

TEST(KeyList, CopiesAreDeep)
{
    TKeyList source;
    source.Add(MakeKey(65, "a"));
    source.FCoTrigger = MakeKey(17, "Ctrl");
    source.FRepeat = 4;

    const TKeyList copy(source);
    TKeyList assigned;
    assigned = source;
    // Both the copy constructor and copy assignment must give fresh key and co-trigger objects.
    for (const TKeyList* list : {&copy, static_cast<const TKeyList*>(&assigned)}) {
        EXPECT_EQ(Codes(*list), (std::vector<TKeyCode>{65}));
        EXPECT_NE(list->Items(0), source.Items(0));
        ASSERT_NE(list->FCoTrigger, nullptr);
        EXPECT_NE(list->FCoTrigger.get(), source.FCoTrigger.get());
        EXPECT_EQ(list->FRepeat, 4);
    }
}

TEST(KeyList, ContainsCodeComparesCodesOnly)
{
    TKeyList list;
    // ContainsCode looks only at FCode: the same code under another name and token matches, while
    // the same token under another code does not.
    list.Add(
        std::make_unique<TKey>(144, "numlk", "Num\nLock", "", "", "", false, "", true, false, 0, "", ""));
    const TKey sameCodeOtherToken(144, "other", "", "othertoken", "", "", false, "", true, false, 0, "", "");
    const TKey sameTokenOtherCode(10052, "numlk", "", "", "", "", false, "", true, false, 0, "", "");
    EXPECT_TRUE(list.ContainsCode(&sameCodeOtherToken));
    EXPECT_FALSE(list.ContainsCode(&sameTokenOtherCode));
    EXPECT_FALSE(list.ContainsCode(nullptr));
}

class Catalogue : public ::testing::Test
{
protected:
    // Dereferences Items unchecked, so every index used must be below Count.
    const TKey& At(int index) const { return *catalogue->Items(index); }

    // Each test gets its own freshly built catalogue.
    const std::unique_ptr<TKeyList> catalogue = BuildKeyCatalogue();
};

TEST_F(Catalogue, HoldsEveryKeyOnceByCode)
{
    // Besides exact size and unique codes, every catalogue key has no modifiers and no space
    // marker. FHasShiftChar is true exactly when FShiftChar is non-empty.
    ASSERT_EQ(catalogue->Count(), 1179);
    std::set<TKeyCode> codes;
    for (const auto& key : *catalogue) {
        EXPECT_TRUE(codes.insert(key->FCode).second) << "code " << key->FCode << " twice";
        EXPECT_EQ(key->FModifiers, "") << key->FName;
        EXPECT_FALSE(key->FSpaceMarker) << key->FName;
        EXPECT_EQ(key->FHasShiftChar, !key->FShiftChar.empty()) << key->FName;
    }
}

TEST_F(Catalogue, EachCatalogueIsACopyOfItsOwn)
{
    // What one catalogue's keys are given does not reach the keys of a catalogue built later.
    catalogue->Items(0)->FModifiers = "LS";
    catalogue->Items(0)->FSpaceMarker = true;
    catalogue->Items(1)->FCaption = TKeyText("changed");
    catalogue->Delete(2);
    // The first catalogue now has changed keys and one key fewer, yet a later build must still
    // give the original rows.
    const std::unique_ptr<TKeyList> fresh = BuildKeyCatalogue();
    ASSERT_EQ(fresh->Count(), 1179);
    EXPECT_EQ(fresh->Items(0)->FModifiers, "");
    EXPECT_FALSE(fresh->Items(0)->FSpaceMarker);
    EXPECT_EQ(fresh->Items(1)->FCaption, "Pause\nBreak");
    EXPECT_EQ(fresh->Items(2)->FName, "prtscr");
    // This runs to 1178, the first catalogue's count after Delete(2), which stays within fresh's
    // 1179 keys.
    for (int n = 0; n < catalogue->Count(); ++n)
        EXPECT_NE(fresh->Items(n), catalogue->Items(n)) << n;
}

TEST_F(Catalogue, RowsByIndex)
{
    struct Row
    {
        int index;
        TKeyCode code;
        std::string name, caption, token, displayName;
    };
    // Name, caption, token and display name vary independently; for example, index 10 "insert" has
    // token "ins", and index 33 has token "lalt" but display "Left Option". Some display names
    // turn the caption's line break into a space; others, like index 36, keep it.
    const Row rows[] = {
        {0, 27, "esc", "Esc", "esc", "Esc"},
        {1, 19, "pause", "Pause\nBreak", "pause", "Pause Break"},
        {7, 32, "spc", "Space", "spc", "Space"},
        {10, 45, "insert", "Insert", "ins", "Insert"},
        {15, 39, "rght", "\u2192", "rght", "\u2192"},
        {19, 16, "Shift", "Shift", "shift", "Shift"},
        {20, 160, "lshift", "Left\nShift", "lshft", "Left Shift"},
        {31, 46, "del", "Fwd \nDelete", "del", "Fwd Delete"},
        {33, 164, "lopt", "Left\nOpt", "lalt", "Left Option"},
        {35, 91, "Cmd", "Cmd", "lwin", "Cmd"},
        {36, 10038, "lwin", "Left\nCmd", "lwin", "Left\nCmd"},
        {37, 92, "rwin", "Right\nCmd", "rwin", "Right\nCmd"},
        {38, 112, "F1", "F1", "F1", "F1"},
        {61, 135, "F24", "F24", "F24", "F24"},
        {62, 187, "=", "= +", "=", "= +"},
        {65, 220, "\\", "\\ |", "\\", "\\ |"},
        {66, 222, "'", "' \"", "apos", "' \""},
        {67, 192, "`", "` ~", "tilde", "` ~"},
        {73, 226, "intl-\\", "intl-\\", "intl\\", "intl-\\"},
        {74, 96, "kp0", "0", "kp0", "0"},
        {83, 105, "kp9", "9", "kp9", "9"},
        {89, 10000, "kpenter", "Kp\nEnter", "kpent", "Kp\nEnter"},
        {90, 48, "0", "0 )", "0", "0 )"},
        {99, 57, "9", "9 (", "9", "9 ("},
        {100, 65, "a", "A", "a", "A"},
        {125, 90, "z", "Z", "z", "Z"},
        {126, 10001, "lmous", "Left\nMouse", "lmous", "Left\nMouse"},
        {133, 10012, "speed5", "speed5", "speed5", "speed5"},
        {134, DranKeyCode, "dran", "dran", "dran", "dran"},
        {135, 10086, "d001", "d001", "d001", "d001"},
        {1133, 11084, "d999", "d999", "d999", "d999"},
        {1134, 173, "mute", "Mute", "mute", "Mute"},
        {1148, 10010, "shutdn", "Shut\ndown", "shtdn", "Shut\ndown"},
        {1149, 10011, "{ }", "{ }", " ", "{ }"},
        {1150, 10014, "", "Key-\npad", "", "Key-\npad"},
        {1151, 10013, "", "Pro-\ngram", "", "Pro-\ngram"},
        {1154, 10071, "hk0", " ", "hk0", "hotkey 0"},
        {1157, 10026, "hk3", " ", "hk3", "hotkey 3"},
        {1163, 10032, "hk9", "Fn\nShift", "hk9", "hotkey 9"},
        {1164, 10033, "hk10", "LED", "hk10", "hotkey 10"},
        {1165, 10017, "Fn", "Fn", "Fn", "Fn"},
        {1166, 10019, "null", " ", "null", " "},
        {1169, 10022, "LED", "LED", "LED", "LED"},
        {1174, 11090, "hyper", "Hyper", "hyper", "Hyper"},
        {1178, 10069, "kpenter2", "Kp\nEnter", "kpenter2", "Kp\nEnter"},
    };
    for (const Row& row : rows) {
        const TKey& key = At(row.index);
        EXPECT_EQ(key.FCode, row.code) << row.index;
        EXPECT_EQ(key.FName, row.name) << row.index;
        EXPECT_EQ(key.FCaption, row.caption) << row.index;
        EXPECT_EQ(key.FToken, row.token) << row.index;
        EXPECT_EQ(key.FDisplayName, row.displayName) << row.index;
    }
}

TEST_F(Catalogue, CharactersFontsAndPseudoKeys)
{
    struct Row
    {
        int index;
        std::string chr, shiftChar;
        int fontSize;
        std::string fontName;
        bool isKeystroke;
    };
    // Only index 73 repeats its char as its shift char. Indices 131, 134 and 600 (inside the d-key
    // run) are not keystrokes, and only index 18 names a font.
    const Row rows[] = {
        {0, "", "", 0, "", true},     {1, "", "", 10, "", true},
        {6, "", "", 10, "", true},    {8, " ", "", 0, "", true},
        {13, "", "", 0, "", true},    {18, "", "", 10, "Cambria Math", true},
        {66, "'", "\"", 0, "", true}, {73, "intl-\\", "intl-\\", 0, "", true},
        {74, "", "", 0, "", true},    {91, "1", "!", 0, "", true},
        {112, "m", "M", 0, "", true}, {131, "", "", 0, "", false},
        {134, "", "", 0, "", false},  {600, "", "", 0, "", false},
        {1134, "", "", 0, "", true},  {1150, "", "", 10, "", true},
        {1176, "", "", 10, "", true},
    };
    for (const Row& row : rows) {
        const TKey& key = At(row.index);
        EXPECT_EQ(key.FChar, row.chr) << row.index;
        EXPECT_EQ(key.FShiftChar, row.shiftChar) << row.index;
        EXPECT_EQ(key.FFontSize, row.fontSize) << row.index;
        EXPECT_EQ(key.FFontName, row.fontName) << row.index;
        EXPECT_EQ(key.FIsKeystroke, row.isKeystroke) << row.index;
    }
}

TEST_F(Catalogue, RunsFollowTheirRules)
{
    // F1 to F24 sit at indices 38 to 61 with codes 112 to 135. Their token and display name are
    // "F" plus n, so n=5 is at index 42 with code 116.
    for (int n = 1; n <= 24; ++n) {
        const TKey& key = At(37 + n);
        EXPECT_EQ(key.FCode, 111 + n);
        EXPECT_EQ(key.FToken, "F" + std::to_string(n));
        EXPECT_EQ(key.FDisplayName, key.FToken);
    }
    // Letters sit at indices 100 to 125 with codes 'A' to 'Z'. The lowercase letter is the token
    // and the uppercase letter is the shift char.
    for (int i = 0; i < 26; ++i) {
        const TKey& key = At(100 + i);
        EXPECT_EQ(key.FCode, 'A' + i);
        EXPECT_EQ(key.FToken, std::string(1, static_cast<char>('a' + i)));
        EXPECT_EQ(key.FShiftChar, std::string(1, static_cast<char>('A' + i)));
    }
    // d001 to d999 sit at indices 135 to 1133 with codes 10086 to 11084, using three-digit padded
    // names. For example, n=7 is at index 141 with code 10092 and name "d007".
    for (int n = 1; n <= 999; ++n) {
        const TKey& key = At(134 + n);
        // Eight bytes hold the longest name "d999" plus its terminator with room to spare.
        char name[8];
        std::snprintf(name, sizeof name, "d%03d", n);
        EXPECT_EQ(key.FCode, 10085 + n);
        EXPECT_EQ(key.FName, name);
        EXPECT_EQ(key.FDisplayName, name);
        EXPECT_FALSE(key.FIsKeystroke);
    }
}

TEST_F(Catalogue, DranHasACodeOfItsOwn)
{
    // DranKeyCode must be nonzero, must not be 0xFFFF, must stay outside the d-key code range and
    // must be carried by exactly one key.
    EXPECT_NE(DranKeyCode, 0);
    EXPECT_NE(DranKeyCode, 0xFFFF);
    EXPECT_TRUE(DranKeyCode < 10086 || DranKeyCode > 11084);
    int carriers = 0;
    for (const auto& key : *catalogue)
        carriers += key->FCode == DranKeyCode ? 1 : 0;
    EXPECT_EQ(carriers, 1);
}

// What a linear scan in list order gives: the reference the index must reproduce.
const TKey* FirstWithToken(const TKeyList& list, const std::string& token)
{
    // Tokens are compared after LowerCase on both sides, so the reference match ignores case.
    for (const auto& key : list)
        if (LowerCase(key->FToken) == LowerCase(token))
            return key.get();
    return nullptr;
}

const TKey* FirstWithCode(const TKeyList& list, TKeyCode code)
{
    for (const auto& key : list)
        if (key->FCode == code)
            return key.get();
    return nullptr;
}

// Changes only ASCII letters, so together with LowerCase it checks that the index ignores case
// both ways.
std::string UpperCase(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

TEST_F(Catalogue, IndexGivesTheFirstMatchOfALinearScan)
{
    const TKeyIndex index(*catalogue);
    // Every 16-bit code is probed, including those no key has, where both lookups must give
    // nullptr.
    for (int code = 0; code <= 0xFFFF; ++code)
        ASSERT_EQ(index.FindByCode(static_cast<TKeyCode>(code)),
                  FirstWithCode(*catalogue, static_cast<TKeyCode>(code)))
            << code;
    for (const auto& key : *catalogue)
        for (const std::string& token :
             {std::string(key->FToken), LowerCase(key->FToken), UpperCase(key->FToken)})
            ASSERT_EQ(index.FindByToken(token), FirstWithToken(*catalogue, token)) << token;
    // Near misses that must not match: a prefix, a d-number past the run, a trailing space and a
    // non-ASCII character.
    for (const char* token : {"nokey", "kp", "d1000", "numlk ", "\xC3\xA9"})
        EXPECT_EQ(index.FindByToken(token), nullptr) << token;
}

TEST_F(Catalogue, SharedTokensFindTheFirstCarrier)
{
    const TKeyIndex index(*catalogue);
    struct Shared
    {
        std::string token;
        int found, other;
    };
    // Each of these tokens is carried by two keys, and the lookup must return the earlier one,
    // found. The later one, other, must still be reachable through its own code. The empty token
    // is shared by 1150 and 1151.
    const Shared shared[] = {{"numlk", 25, 26},    {"menu", 27, 28},       {"lwin", 35, 36},
                             {"mute", 1134, 1143}, {"vol-", 1135, 1144},   {"vol+", 1136, 1145},
                             {"play", 1137, 1140}, {"prev", 1138, 1141},   {"next", 1139, 1142},
                             {"calc", 1146, 1147}, {"kpshft", 1152, 1176}, {"", 1150, 1151}};
    for (const Shared& s : shared) {
        EXPECT_EQ(index.FindByToken(s.token), &At(s.found)) << s.token;
        EXPECT_EQ(At(s.other).FToken, s.token);
        EXPECT_EQ(index.FindByCode(At(s.other).FCode), &At(s.other)) << s.token;
    }
    // Two keys have token "lwin", and the first is index 35, whose caption is "Cmd", not
    // "Left\nCmd".
    EXPECT_EQ(index.FindByToken("LWIN")->FCaption, "Cmd");
    EXPECT_EQ(index.FindByToken("f5")->FToken, "F5");
    EXPECT_EQ(index.FindByToken("led")->FCode, 10022);
    EXPECT_EQ(index.FindByToken("fN")->FCode, 10017);
    // A single space is the token of the key named "{ }".
    EXPECT_EQ(index.FindByToken(" ")->FName, "{ }");
}

} // namespace
