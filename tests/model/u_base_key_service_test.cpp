/*
 * Checks the key service's lookups and its edits to layer positions against the default layout
 * that the fixture loads. Tests reach positions through Position, by layer and index, and compare
 * macros as code vectors through Codes. Each edit is tested both for its effect and for the inputs
 * it must ignore. These are remaps, tap-and-hold, macros, resets and snapshots, and the ignored
 * inputs are codes outside the catalogue, null layers or lists, out-of-range indexes and positions
 * that forbid remapping. Several checks compare pointers to confirm that positions and macros hold
 * copies rather than the catalogue's own keys.
 */
#include "default_layout_test.h"

#include <gtest/gtest.h>

namespace {

class KeyService : public DefaultLayoutTest
{
protected:
    // The lookup result is dereferenced unchecked, so the index must name an existing position of
    // that layer.
    TKBKey& Position(TKBLayer* layer, int index) { return *service.FindLayerKeyByIndex(layer, index); }
};

// Reduces a key list to its codes in list order, so a whole macro can be compared in one
// expectation; every entry must be non-null.
std::vector<TKeyCode> Codes(const TKeyList& list)
{
    std::vector<TKeyCode> codes;
    for (const auto& key : list)
        codes.push_back(key->FCode);
    return codes;
}

// With no catalogue or layout loaded, every lookup answers null and a restore fails, even before
// any snapshot exists.
TEST(KeyServiceLifetime, StartsEmpty)
{
    TBaseKeyService service;
    EXPECT_EQ(service.FLayers.Count(), 0);
    EXPECT_EQ(service.FCurrentLayer, nullptr);
    EXPECT_EQ(service.FindKeyByCode(27), nullptr);
    EXPECT_EQ(service.FindKeyByName("esc"), nullptr);
    EXPECT_EQ(service.CopyKeyByCode(27), nullptr);
    EXPECT_EQ(service.GetLayerByIndex(0), nullptr);
    EXPECT_EQ(service.FindLayerKeyByCode(27, 0), nullptr);
    EXPECT_FALSE(service.RestoreKeySnapshot(nullptr));
}

TEST_F(KeyService, FindKeyByNameIgnoresCaseAndTakesTheFirstCarrier)
{
    struct Case
    {
        std::string name;
        TKeyCode code;
    };
    // Case is ignored but nothing else is: "LWIN" finds a key whose FName is "Cmd" and "f5" one
    // whose FToken is "F5", so a name can match more than the displayed name.
    const Case cases[] = {{"esc", 27},    {"ESC", 27},       {"eSc", 27},           {"numlk", 144},
                          {"NUMLK", 144}, {"LWIN", 91},      {"f5", 116},           {"F5", 116},
                          {"led", 10022}, {"kpshft", 10016}, {"dran", DranKeyCode}, {"D002", 10087},
                          {"", 10014},    {"intl\\", 226}};
    for (const Case& c : cases) {
        const TKey* key = service.FindKeyByName(c.name);
        ASSERT_NE(key, nullptr) << c.name;
        EXPECT_EQ(key->FCode, c.code) << c.name;
    }
    EXPECT_EQ(service.FindKeyByName("LWIN")->FName, "Cmd");
    EXPECT_EQ(service.FindKeyByName("f5")->FToken, "F5");
    // A trailing space, brackets or an absent name all give null, so the lookup neither trims nor
    // unwraps tokens.
    for (const char* unknown : {"nokey", "esc ", "[esc]", "d000"})
        EXPECT_EQ(service.FindKeyByName(unknown), nullptr) << unknown;
}

TEST_F(KeyService, FindKeyByCode)
{
    EXPECT_EQ(service.FindKeyByCode(10087)->FName, "d002");
    EXPECT_EQ(service.FindKeyByCode(DranKeyCode)->FToken, "dran");
    // Code 10052 also carries the token "numlk", yet name lookup returns another key (code 144 in
    // the cases above), so two entries share the token and the name settles on one.
    const TKey* secondNumLock = service.FindKeyByCode(10052);
    ASSERT_NE(secondNumLock, nullptr);
    EXPECT_EQ(secondNumLock->FToken, "numlk");
    EXPECT_NE(service.FindKeyByName("numlk"), secondNumLock);
    // Codes missing from the catalogue give null, zero and ones next to present codes included.
    for (TKeyCode code : {0, 1, 10004, 11085, 0xFFFF})
        EXPECT_EQ(service.FindKeyByCode(code), nullptr) << code;

    // The copy is a separate object from the catalogue entry but keeps its caption.
    const auto copy = service.CopyKeyByCode(27);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), service.FindKeyByCode(27));
    EXPECT_EQ(copy->FCaption, "Esc");
}

TEST_F(KeyService, ReloadedCatalogueAnswersLookupsAndFeedsTheLayers)
{
    const TKBKey* escBefore = service.FindLayerKeyByCode(27, 0);
    // After a reload, code and name lookups agree on one entry, while positions built earlier keep
    // their own keys.
    service.LoadKeyCatalogue();
    const TKey* esc = service.FindKeyByCode(27);
    ASSERT_NE(esc, nullptr);
    EXPECT_EQ(esc->FName, "esc");
    EXPECT_EQ(service.FindKeyByName("ESC"), esc);
    // The layers hold copies, so they outlive the catalogue they were built from.
    EXPECT_EQ(escBefore->FKey->FCaption, "Esc");

    // Rebuilding the layout after the reload gives positions fresh copies, equal in caption but
    // not the catalogue's objects.
    service.LoadDefaultLayout(0);
    const TKBKey* escAfter = service.FindLayerKeyByCode(27, 0);
    ASSERT_NE(escAfter, nullptr);
    EXPECT_NE(escAfter->FKey.get(), esc);
    EXPECT_EQ(escAfter->FKey->FCaption, esc->FCaption);
}

TEST_F(KeyService, SetKeyRemap)
{
    TKBKey& a = Position(top, 54); // "a"
    service.SetKeyRemap(a, 66);
    ASSERT_NE(a.FRemap, nullptr);
    EXPECT_EQ(a.FRemap->FCode, 66);
    // The remap is a copy of the catalogue key, not the entry itself.
    EXPECT_NE(a.FRemap.get(), service.FindKeyByCode(66));
    EXPECT_TRUE(a.FIsRemapped);

    // A code outside the catalogue leaves the remap in place.
    service.SetKeyRemap(a, 4);
    EXPECT_EQ(a.FRemap->FCode, 66);

    // A second valid remap replaces the first.
    service.SetKeyRemap(a, 67);
    EXPECT_EQ(a.FRemap->FCode, 67);

    // Remapping to the position's own key clears the remap.
    service.SetKeyRemap(a, 65);
    EXPECT_EQ(a.FRemap, nullptr);
    EXPECT_FALSE(a.FIsRemapped);

    // A position that may not be remapped ends up without a remap.
    service.SetKeyRemap(a, 66);
    a.FCanRemap = false;
    // With FCanRemap false, the call clears the earlier remap instead of keeping it.
    service.SetKeyRemap(a, 67);
    EXPECT_EQ(a.FRemap, nullptr);
    EXPECT_FALSE(a.FIsRemapped);
}

TEST_F(KeyService, SetKeyRemapLeavesTapAndHoldAndMacros)
{
    TKBKey& key = Position(top, 20);
    service.SetTapAndHold(key, 65, 66, 200);
    key.FMacro1.Add(service.CopyKeyByCode(67));
    key.FHasMacro = true;
    // Setting and then clearing a remap (its own code) touches only the remap fields:
    // tap-and-hold, its delay and macro 1 survive.
    service.SetKeyRemap(key, 68);
    service.SetKeyRemap(key, key.FKey->FCode);
    EXPECT_TRUE(key.FIsTapAndHold);
    EXPECT_EQ(key.FTapHoldDelay, 200);
    EXPECT_TRUE(key.FHasMacro);
    EXPECT_EQ(key.FMacro1.Count(), 1);
}

TEST_F(KeyService, SetKeyRemapAt)
{
    // Layers own separate positions: index 54 on fn is remapped while index 54 on top stays
    // unmapped.
    service.SetKeyRemapAt(fn, 54, 66);
    EXPECT_EQ(Position(fn, 54).FRemap->FCode, 66);
    EXPECT_EQ(Position(top, 54).FRemap, nullptr);

    // An unknown code, a null layer, index 95 (one past the last) and -1 are each ignored, keeping
    // the remap to 66.
    service.SetKeyRemapAt(fn, 54, 4);
    EXPECT_EQ(Position(fn, 54).FRemap->FCode, 66);
    service.SetKeyRemapAt(nullptr, 54, 67);
    service.SetKeyRemapAt(fn, 95, 67);
    service.SetKeyRemapAt(fn, -1, 67);
    EXPECT_EQ(Position(fn, 54).FRemap->FCode, 66);
}

TEST_F(KeyService, SetTapAndHold)
{
    TKBKey& key = Position(top, 53);
    // Forbidding remaps does not forbid tap-and-hold.
    key.FCanRemap = false;
    service.SetTapAndHold(key, 20, 162, 250);
    EXPECT_TRUE(key.FIsTapAndHold);
    EXPECT_EQ(key.FTapKey->FCode, 20);
    EXPECT_EQ(key.FHoldKey->FCode, 162);
    EXPECT_EQ(key.FTapHoldDelay, 250);

    struct Case
    {
        std::int32_t tap, hold;
    };
    // Each case has one side outside the catalogue (4 or -1); the call then clears tap, hold and
    // delay rather than keeping the earlier setting.
    for (const Case c : {Case{20, 4}, Case{4, 162}, Case{-1, 162}}) {
        // Re-arms before each case so the clearing is seen from a set state.
        service.SetTapAndHold(key, 20, 162, 250);
        service.SetTapAndHold(key, c.tap, c.hold, 400);
        EXPECT_FALSE(key.FIsTapAndHold) << c.tap << " " << c.hold;
        EXPECT_EQ(key.FTapKey, nullptr);
        EXPECT_EQ(key.FHoldKey, nullptr);
        EXPECT_EQ(key.FTapHoldDelay, 0);
    }
}

TEST_F(KeyService, SetKeyMacroAt)
{
    // A preset of two keys with speed, repeat and co-trigger, all of which the target macro must
    // take over.
    TKeyList preset;
    preset.Add(service.CopyKeyByCode(72));
    preset.Add(service.CopyKeyByCode(73));
    preset.FSpeed = 7;
    preset.FRepeat = 3;
    preset.FCoTrigger = service.CopyKeyByCode(160);

    TKBKey& key = Position(top, 37);
    key.FMacro1.Add(service.CopyKeyByCode(65));
    key.FMacro2.Add(service.CopyKeyByCode(66));
    key.FMacro3.Add(service.CopyKeyByCode(67));
    // Starts with macro 3 current so the test can see SetKeyMacroAt switch to macro 1.
    key.SetCurrentMacro(&key.FMacro3);

    // With false, only macro 1 is replaced by copies of the preset's keys and settings; macros 2
    // and 3 stay, FHasMacro is set and macro 1 becomes current.
    service.SetKeyMacroAt(top, 37, &preset, false);
    EXPECT_EQ(Codes(key.FMacro1), (std::vector<TKeyCode>{72, 73}));
    EXPECT_NE(key.FMacro1.Items(0), preset.Items(0));
    EXPECT_EQ(key.FMacro1.FSpeed, 7);
    EXPECT_EQ(key.FMacro1.FRepeat, 3);
    EXPECT_EQ(key.FMacro1.FCoTrigger->FCode, 160);
    EXPECT_EQ(Codes(key.FMacro2), std::vector<TKeyCode>{66});
    EXPECT_EQ(Codes(key.FMacro3), std::vector<TKeyCode>{67});
    EXPECT_TRUE(key.FHasMacro);
    EXPECT_EQ(key.GetCurrentMacro(), &key.FMacro1);

    // With true, a single macro is left counted, where the call with false kept three.
    service.SetKeyMacroAt(top, 37, &preset, true);
    EXPECT_EQ(key.MacroCount(), 1);

    // A null preset, a null layer and index 200 are each ignored, so position 38 never gains a
    // macro.
    service.SetKeyMacroAt(top, 38, nullptr, true);
    service.SetKeyMacroAt(nullptr, 38, &preset, true);
    service.SetKeyMacroAt(top, 200, &preset, true);
    EXPECT_FALSE(Position(top, 38).FHasMacro);
}

TEST_F(KeyService, CloneKeyList)
{
    // Null gives null; otherwise the keys and the co-trigger are copied deeply and speed carries
    // over.
    EXPECT_EQ(service.CloneKeyList(nullptr), nullptr);
    TKeyList macro;
    macro.Add(service.CopyKeyByCode(65));
    macro.FCoTrigger = service.CopyKeyByCode(17);
    macro.FSpeed = 9;
    const auto copy = service.CloneKeyList(&macro);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Codes(*copy), std::vector<TKeyCode>{65});
    EXPECT_NE(copy->Items(0), macro.Items(0));
    EXPECT_EQ(copy->FCoTrigger->FCode, 17);
    EXPECT_EQ(copy->FSpeed, 9);
}

TEST_F(KeyService, ResetLayers)
{
    // Edits land on both layers so the two resets can be told apart.
    service.SetKeyRemap(Position(top, 54), 66);
    service.SetKeyRemap(Position(fn, 54), 66);
    service.SetTapAndHold(Position(fn, 53), 20, 162, 100);
    service.SetKeyMacroAt(fn, 10, &Position(top, 0).FMacro2, false);

    // ResetLayer clears only the given layer, and null is ignored.
    service.ResetLayer(top);
    service.ResetLayer(nullptr);
    EXPECT_FALSE(Position(top, 54).FIsRemapped);
    EXPECT_TRUE(Position(fn, 54).FIsRemapped);

    // Every layer loses remaps, tap-and-hold and macros, but each position keeps its own key
    // (caps, code 20, at 53).
    service.ResetAllLayers();
    EXPECT_FALSE(Position(fn, 54).FIsRemapped);
    EXPECT_FALSE(Position(fn, 53).FIsTapAndHold);
    EXPECT_FALSE(Position(fn, 10).FHasMacro);
    EXPECT_EQ(Position(fn, 53).FKey->FCode, 20);
}

TEST_F(KeyService, KeySnapshotRestoresTheKeyPartAsOftenAsAsked)
{
    TKBKey& key = Position(top, 54);
    service.SetKeyRemap(key, 66);
    EXPECT_FALSE(service.SaveKeySnapshot(nullptr));
    // The snapshot holds the remap to 66 made just before.
    ASSERT_TRUE(service.SaveKeySnapshot(&key));

    // Two rounds show one snapshot can be restored again; macros sit outside it, so macro 1 grows
    // to 1, then 2.
    for (int round = 0; round < 2; ++round) {
        service.SetKeyRemap(key, 67);
        service.SetTapAndHold(key, 20, 162, 300);
        key.FMacro1.Add(service.CopyKeyByCode(90));
        ASSERT_TRUE(service.RestoreKeySnapshot(&key)) << round;
        ASSERT_NE(key.FRemap, nullptr);
        EXPECT_EQ(key.FRemap->FCode, 66);
        EXPECT_FALSE(key.FIsTapAndHold);
        EXPECT_EQ(key.FTapHoldDelay, 0);
        EXPECT_EQ(key.FMacro1.Count(), round + 1) << "the macros are not part of a key snapshot";
    }
    EXPECT_FALSE(service.RestoreKeySnapshot(nullptr));
}

TEST_F(KeyService, MacroSnapshotRestoresTheMacroPart)
{
    TKBKey& key = Position(fn, 40);
    key.FMacro2.Add(service.CopyKeyByCode(65));
    key.FHasMacro = true;
    // The snapshot holds macro 2 with one key, an empty macro 3 and FHasMacro set.
    ASSERT_TRUE(service.SaveMacroSnapshot(&key));

    key.FMacro2.Clear();
    key.FMacro3.Add(service.CopyKeyByCode(66));
    key.FMacro3.FRepeat = 9;
    service.SetKeyRemap(key, 67);
    // Macro 3's added key and repeat of 9 go back to the saved empty state with repeat 1.
    ASSERT_TRUE(service.RestoreMacroSnapshot(&key));
    EXPECT_EQ(Codes(key.FMacro2), std::vector<TKeyCode>{65});
    EXPECT_EQ(key.FMacro3.Count(), 0);
    EXPECT_EQ(key.FMacro3.FRepeat, 1);
    EXPECT_TRUE(key.FHasMacro);
    EXPECT_EQ(key.FRemap->FCode, 67) << "the remap is not part of a macro snapshot";
}

TEST_F(KeyService, SnapshotsGoBackOnlyIntoTheirOwnPosition)
{
    // Before any snapshot was taken there is nothing to restore.
    TKBKey& esc = Position(top, 1);
    // Without a snapshot, both restores fail and leave the position's key and remap as they were.
    service.SetKeyRemap(esc, 66);
    EXPECT_FALSE(service.RestoreKeySnapshot(&esc));
    EXPECT_FALSE(service.RestoreMacroSnapshot(&esc));
    ASSERT_NE(esc.FKey, nullptr);
    EXPECT_EQ(esc.FKey->FCode, 27);
    EXPECT_TRUE(esc.FIsRemapped);

    TKBKey& f1 = Position(top, 2);
    ASSERT_TRUE(service.SaveKeySnapshot(&f1));
    ASSERT_TRUE(service.SaveMacroSnapshot(&f1));
    // A snapshot matches its own position only: neither another index on top nor the same index on
    // fn accepts it.
    for (TKBKey* other : {&esc, &Position(fn, 2)}) {
        EXPECT_FALSE(service.RestoreKeySnapshot(other));
        EXPECT_FALSE(service.RestoreMacroSnapshot(other));
    }
    // Failed restores leave the positions in place and keep their indexes.
    EXPECT_EQ(esc.FIndex, 1);
    EXPECT_EQ(service.FindLayerKeyByIndex(top, 1), &esc);
    EXPECT_EQ(service.FindLayerKeyByIndex(top, 2), &f1);
}

} // namespace
