/*
 * Tests the key model: TKBKey, a keyboard position holding its own key plus an optional remap, tap
 * and hold keys, a colour and three macro lists, and the owning lists TKBKeyList and TKBLayerList.
 * The helpers build TKey values that differ only in code and name, append keystrokes to a macro,
 * and read back a list's codes. Assign is tested for each part it copies (rtKey, rtMacro, rtAll),
 * for leaving the other part alone, and for copies that outlive their source.
 */
#include "u_key_layer.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TKey> MakeKey(TKeyCode code, const std::string& name = "key")
{
    // Only the code and the name vary; every other constructor argument is the same fixed value.
    return std::make_unique<TKey>(code, name, "", "", "", "", false, "", true, false, 0, "", "");
}

void AddKeystrokes(TKeyList& macro, std::initializer_list<TKeyCode> codes)
{
    for (TKeyCode code : codes)
        macro.Add(MakeKey(code));
}

std::vector<TKeyCode> Codes(const TKeyList& list)
{
    std::vector<TKeyCode> codes;
    for (const auto& key : list)
        codes.push_back(key->FCode);
    return codes;
}

// A position with everything set: remap, tap-and-hold, two macros, a colour.
std::unique_ptr<TKBKey> MakeBusyKey()
{
    // Position 54 that may both be remapped and hold macros. FMacro1 has two keystrokes, FMacro2
    // has one plus a co-trigger and speed 2, and FMacro3 stays empty.
    auto key = std::make_unique<TKBKey>(MakeKey(65, "a"), 54, true, true);
    key->FRemap = MakeKey(66, "b");
    key->FIsRemapped = true;
    key->FTapKey = MakeKey(67, "c");
    key->FHoldKey = MakeKey(68, "d");
    key->FTapHoldDelay = 300;
    key->FIsTapAndHold = true;
    key->FColor = 0x0000FF;
    AddKeystrokes(key->FMacro1, {72, 73});
    AddKeystrokes(key->FMacro2, {74});
    key->FMacro2.FCoTrigger = MakeKey(160, "lshift");
    key->FMacro2.FSpeed = 2;
    key->FHasMacro = true;
    return key;
}

TEST(KBKey, BlankPosition)
{
    const TKBKey key;
    EXPECT_EQ(key.FKey, nullptr);
    EXPECT_EQ(key.FRemap, nullptr);
    EXPECT_EQ(key.FTapKey, nullptr);
    EXPECT_EQ(key.FHoldKey, nullptr);
    EXPECT_EQ(key.FTapHoldDelay, 0);
    EXPECT_EQ(key.FIndex, 0);
    // A blank position has no key, colour clNone, and may hold macros but not be remapped.
    EXPECT_EQ(key.FColor, clNone);
    EXPECT_FALSE(key.FIsRemapped);
    EXPECT_FALSE(key.FHasMacro);
    EXPECT_FALSE(key.FCanRemap);
    EXPECT_TRUE(key.FCanHaveMacro);
    EXPECT_FALSE(key.FIsTapAndHold);
    for (const TKeyList* macro : {&key.FMacro1, &key.FMacro2, &key.FMacro3}) {
        EXPECT_EQ(macro->Count(), 0);
        // Each macro list starts empty with speed 5 and repeat 1.
        EXPECT_EQ(macro->FSpeed, 5);
        EXPECT_EQ(macro->FRepeat, 1);
    }
    // FMacro1 is the current macro until another is chosen.
    EXPECT_EQ(key.GetCurrentMacro(), &key.FMacro1);
    EXPECT_EQ(key.MacroCount(), 0);
}

TEST(KBKey, PositionConstructorTakesTheKey)
{
    auto key = MakeKey(27, "esc");
    const TKey* raw = key.get();
    const TKBKey position(std::move(key), 1, true, false);
    EXPECT_EQ(position.FKey.get(), raw);
    EXPECT_EQ(position.FIndex, 1);
    EXPECT_TRUE(position.FCanRemap);
    EXPECT_FALSE(position.FCanHaveMacro);
    EXPECT_EQ(position.FColor, clNone);
}

TEST(KBKey, CurrentMacroIsAlwaysOneOfItsOwnLists)
{
    TKBKey key;
    TKBKey other;
    key.SetCurrentMacro(&key.FMacro3);
    EXPECT_EQ(key.GetCurrentMacro(), &key.FMacro3);
    // Another position's list and null are both ignored, so the earlier choice of FMacro3 stays.
    key.SetCurrentMacro(&other.FMacro2);
    key.SetCurrentMacro(nullptr);
    EXPECT_EQ(key.GetCurrentMacro(), &key.FMacro3);
    key.SetCurrentMacro(&key.FMacro2);
    EXPECT_EQ(key.GetCurrentMacro(), &key.FMacro2);
}

TEST(KBKey, MacroCountCountsNonEmptyLists)
{
    TKBKey key;
    AddKeystrokes(key.FMacro3, {65});
    EXPECT_EQ(key.MacroCount(), 1);
    AddKeystrokes(key.FMacro1, {65, 66});
    EXPECT_EQ(key.MacroCount(), 2);
    key.FMacro2.FCoTrigger = MakeKey(16);
    // A co-trigger alone does not make a list count; only keystrokes do.
    EXPECT_EQ(key.MacroCount(), 2);
}

TEST(KBKey, ResetReturnsToPlainAndKeepsThePosition)
{
    auto key = MakeBusyKey();
    key->SetCurrentMacro(&key->FMacro3);
    // Reset clears the remap, tap-and-hold keys, macro keystrokes and their flags. It keeps the
    // key, index, colour, delay and FCanRemap, and it keeps macro settings such as FMacro2's
    // co-trigger and speed. The current macro goes back to FMacro1.
    key->Reset();
    ASSERT_NE(key->FKey, nullptr);
    EXPECT_EQ(key->FKey->FCode, 65);
    EXPECT_EQ(key->FIndex, 54);
    EXPECT_EQ(key->FColor, 0x0000FFu);
    EXPECT_EQ(key->FTapHoldDelay, 300);
    EXPECT_TRUE(key->FCanRemap);
    EXPECT_EQ(key->FRemap, nullptr);
    EXPECT_EQ(key->FTapKey, nullptr);
    EXPECT_EQ(key->FHoldKey, nullptr);
    EXPECT_FALSE(key->FIsRemapped);
    EXPECT_FALSE(key->FIsTapAndHold);
    EXPECT_FALSE(key->FHasMacro);
    EXPECT_EQ(key->MacroCount(), 0);
    ASSERT_NE(key->FMacro2.FCoTrigger, nullptr);
    EXPECT_EQ(key->FMacro2.FSpeed, 2);
    EXPECT_EQ(key->GetCurrentMacro(), &key->FMacro1);
}

TEST(KBKey, AssignKeyPartLeavesMacrosAlone)
{
    auto source = MakeBusyKey();
    TKBKey target(MakeKey(90, "z"), 7, false, false);
    AddKeystrokes(target.FMacro3, {90});
    target.FHasMacro = true;
    // rtKey copies the key, index, both permission flags, remap, tap-and-hold and colour from the
    // source. The target's own macro lists and FHasMacro stay as they were.
    target.Assign(source.get(), rtKey);
    EXPECT_EQ(target.FKey->FCode, 65);
    EXPECT_EQ(target.FIndex, 54);
    EXPECT_TRUE(target.FCanRemap);
    EXPECT_TRUE(target.FCanHaveMacro);
    EXPECT_TRUE(target.FIsTapAndHold);
    EXPECT_EQ(target.FTapHoldDelay, 300);
    EXPECT_EQ(target.FTapKey->FCode, 67);
    EXPECT_EQ(target.FHoldKey->FCode, 68);
    EXPECT_TRUE(target.FIsRemapped);
    EXPECT_EQ(target.FColor, 0x0000FFu);
    EXPECT_EQ(target.FMacro1.Count(), 0);
    EXPECT_EQ(Codes(target.FMacro3), std::vector<TKeyCode>{90});
    EXPECT_TRUE(target.FHasMacro);
}

TEST(KBKey, AssignMacroPartLeavesKeyPartAlone)
{
    auto source = MakeBusyKey();
    TKBKey target(MakeKey(90, "z"), 7, false, false);
    target.FColor = 0x00FF00;
    // rtMacro copies the macro lists with their keystrokes, co-triggers and speeds, and FHasMacro.
    // The target's key, index, flags, remap, tap-and-hold and colour stay its own.
    target.Assign(source.get(), rtMacro);
    EXPECT_EQ(target.FKey->FCode, 90);
    EXPECT_EQ(target.FIndex, 7);
    EXPECT_FALSE(target.FCanRemap);
    EXPECT_FALSE(target.FCanHaveMacro);
    EXPECT_TRUE(target.FHasMacro);
    EXPECT_EQ(Codes(target.FMacro1), (std::vector<TKeyCode>{72, 73}));
    EXPECT_EQ(target.FMacro2.FCoTrigger->FCode, 160);
    EXPECT_EQ(target.FMacro2.FSpeed, 2);
    EXPECT_EQ(target.FRemap, nullptr);
    EXPECT_FALSE(target.FIsRemapped);
    EXPECT_FALSE(target.FIsTapAndHold);
    EXPECT_EQ(target.FTapHoldDelay, 0);
    EXPECT_EQ(target.FColor, 0x00FF00u);
}

TEST(KBKey, AssignAllSurvivesTheSourceAndKeepsItsOwnCurrentMacro)
{
    auto source = MakeBusyKey();
    source->SetCurrentMacro(&source->FMacro2);
    TKBKey target;
    target.SetCurrentMacro(&target.FMacro3);
    target.Assign(source.get(), rtAll);
    // rtAll makes new objects rather than sharing the source's, so the target stays readable after
    // the source is destroyed.
    EXPECT_NE(target.FKey.get(), source->FKey.get());
    EXPECT_NE(target.FMacro1.Items(0), source->FMacro1.Items(0));
    source.reset();

    // The choice of current macro is not copied; the target keeps FMacro3.
    EXPECT_EQ(target.GetCurrentMacro(), &target.FMacro3);
    EXPECT_EQ(target.FKey->FCode, 65);
    EXPECT_EQ(target.FIndex, 54);
    EXPECT_EQ(target.FRemap->FCode, 66);
    EXPECT_EQ(Codes(target.FMacro1), (std::vector<TKeyCode>{72, 73}));
    EXPECT_EQ(target.FMacro2.FCoTrigger->FCode, 160);
    EXPECT_TRUE(target.FCanRemap);
    EXPECT_TRUE(target.FHasMacro);
}

TEST(KBKey, AssignOfNothingOrItselfChangesNothing)
{
    auto key = MakeBusyKey();
    // Assigning from null or from the position itself leaves every part as it was.
    key->Assign(nullptr, rtAll);
    key->Assign(key.get(), rtAll);
    EXPECT_EQ(key->FKey->FCode, 65);
    EXPECT_EQ(key->FRemap->FCode, 66);
    EXPECT_EQ(Codes(key->FMacro1), (std::vector<TKeyCode>{72, 73}));
}

TEST(KBKeyList, OwnsItsPositions)
{
    TKBKeyList list;
    // Add returns each position's place in the list.
    EXPECT_EQ(list.Add(std::make_unique<TKBKey>(MakeKey(27), 0, true, true)), 0);
    EXPECT_EQ(list.Add(std::make_unique<TKBKey>(MakeKey(112), 1, true, true)), 1);
    EXPECT_EQ(list.Items(2), nullptr);
    EXPECT_EQ(list.Items(-1), nullptr);
    const TKBKey stranger;
    EXPECT_EQ(list.Remove(&stranger), -1);
    EXPECT_EQ(list.Remove(list.Items(0)), 0);
    EXPECT_EQ(list.Count(), 1);
    // After removing the first entry the remaining one moves down to place 0.
    EXPECT_EQ(list.Items(0)->FIndex, 1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(KBKeyList, LookupsGiveTheFirstMatchInListOrder)
{
    TKBKeyList list;
    list.Add(std::make_unique<TKBKey>(MakeKey(65), 3, true, true));
    list.Add(std::make_unique<TKBKey>(MakeKey(66), 1, true, true));
    list.Add(std::make_unique<TKBKey>(MakeKey(65), 2, true, true));
    list.Add(std::make_unique<TKBKey>(MakeKey(67), 1, true, true));
    // The last entry is a blank position without a key. FindByIndex(0) finds it, and
    // FindByCode(68) passes over it to give null.
    list.Add(std::make_unique<TKBKey>());
    EXPECT_EQ(list.FindByCode(65), list.Items(0));
    EXPECT_EQ(list.FindByCode(67), list.Items(3));
    EXPECT_EQ(list.FindByCode(68), nullptr);
    EXPECT_EQ(list.FindByIndex(1), list.Items(1));
    EXPECT_EQ(list.FindByIndex(0), list.Items(4));
    EXPECT_EQ(list.FindByIndex(-1), nullptr);
}

TEST(KBKeyList, LookupsFollowChangesOfTheList)
{
    TKBKeyList list;
    list.Add(std::make_unique<TKBKey>(MakeKey(65), 0, true, true));
    EXPECT_EQ(list.FindByCode(66), nullptr);

    list.Add(std::make_unique<TKBKey>(MakeKey(66), 1, true, true));
    EXPECT_EQ(list.FindByCode(66), list.Items(1));

    list.Remove(list.Items(0));
    EXPECT_EQ(list.FindByCode(65), nullptr);
    EXPECT_EQ(list.FindByIndex(1), list.Items(0));

    // Assign may give a listed position another key and number.
    const TKBKey source(MakeKey(90), 7, true, true);
    // A lookup by the old code or number no longer finds the entry after Assign, and lookups by
    // the new ones do, so they always reflect the list as it is now.
    list.Items(0)->Assign(&source, rtKey);
    EXPECT_EQ(list.FindByCode(66), nullptr);
    EXPECT_EQ(list.FindByIndex(1), nullptr);
    EXPECT_EQ(list.FindByCode(90), list.Items(0));
    EXPECT_EQ(list.FindByIndex(7), list.Items(0));

    list.Clear();
    // After Clear no lookup finds anything.
    EXPECT_EQ(list.FindByCode(90), nullptr);
}

TEST(KBLayer, DefaultsAndOwnership)
{
    TKBLayerList layers;
    auto top = std::make_unique<TKBLayer>();
    // A new layer has index 0, an empty name, layout type -1 and no keys.
    EXPECT_EQ(top->FLayerIndex, 0);
    EXPECT_EQ(top->FName, "");
    EXPECT_EQ(top->FLayoutType, -1);
    EXPECT_EQ(top->FKeys.Count(), 0);
    top->FKeys.Add(std::make_unique<TKBKey>(MakeKey(27), 0, true, true));
    auto fn = std::make_unique<TKBLayer>();
    fn->FLayerIndex = 1;
    EXPECT_EQ(layers.Add(std::move(top)), 0);
    EXPECT_EQ(layers.Add(std::move(fn)), 1);
    EXPECT_EQ(layers.Items(2), nullptr);
    EXPECT_EQ(layers.Items(1)->FLayerIndex, 1);
    // Remove returns the removed layer's place, and the list then holds only the other layer.
    EXPECT_EQ(layers.Remove(layers.Items(0)), 0);
    EXPECT_EQ(layers.Count(), 1);
}

} // namespace
