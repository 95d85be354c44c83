/*
 * Checks layout type 0: two layers of 95 positions built from copies of catalogue keys. The tokens
 * follow the row-by-row table above, the keypad layer differs at eight positions, and modifier
 * positions may not hold macros. Lookups by code are made per layer, and reloading or loading
 * another type discards the layers and the current layer. The fixture loads the catalogue before
 * the layout, while the last test shows that loading the layout alone also fills the catalogue.
 */
#include "u_base_key_service.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

// The file tokens of the top layer's positions 0 to 94, row by row.
const char* const TopLayerTokens = "hk0 esc F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 prnt pause del "
                                   "hk1 hk2 tilde 1 2 3 4 5 6 7 8 9 0 hyph = bspc home "
                                   "hk3 hk4 tab q w e r t y u i o p obrk cbrk \\ end "
                                   "hk5 hk6 caps a s d f g h j k l colon apos ent pup "
                                   "hk7 hk8 lshft z x c v b n m com per / rshft up pdn "
                                   "hk9 hk10 lctrl lwin lalt lspc rspc ralt rctrl lft dwn rght";

// Splits on any whitespace, so the table's line breaks and extra spaces do not matter.
std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

class DefaultLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service.LoadKeyCatalogue();
        service.LoadDefaultLayout(0);
    }
    TBaseKeyService service;
};

TEST_F(DefaultLayout, TwoLayersOfNinetyFivePositions)
{
    // Layers are kept in index order, and each carries its own index and name.
    ASSERT_EQ(service.FLayers.Count(), 2);
    const std::string names[] = {"Qwerty-top", "Qwerty-keypad"};
    for (int layerIndex = 0; layerIndex < 2; ++layerIndex) {
        const TKBLayer* layer = service.FLayers.Items(layerIndex);
        EXPECT_EQ(layer, service.GetLayerByIndex(layerIndex));
        EXPECT_EQ(layer->FLayerIndex, layerIndex);
        EXPECT_EQ(layer->FName, names[layerIndex]);
        EXPECT_EQ(layer->FLayoutType, 0);
        ASSERT_EQ(layer->FKeys.Count(), 95);
        for (int n = 0; n < 95; ++n) {
            const TKBKey* key = layer->FKeys.Items(n);
            EXPECT_EQ(key->FIndex, n);
            EXPECT_EQ(service.FindLayerKeyByIndex(layer, n), key);
            ASSERT_NE(key->FKey, nullptr);
            EXPECT_NE(key->FKey.get(), service.FindKeyByCode(key->FKey->FCode))
                << "a copy, not the catalogue's key";
            // A fresh layout has no edits and no colour on any position.
            EXPECT_FALSE(key->FIsRemapped || key->FIsTapAndHold || key->FHasMacro);
            EXPECT_EQ(key->FColor, clNone);
        }
    }
    EXPECT_EQ(service.GetLayerByIndex(2), nullptr);
}

TEST_F(DefaultLayout, TopLayerKeys)
{
    const std::vector<std::string> tokens = Words(TopLayerTokens);
    ASSERT_EQ(tokens.size(), 95u);
    const TKBLayer* top = service.GetLayerByIndex(0);
    for (int n = 0; n < 95; ++n) {
        EXPECT_EQ(top->FKeys.Items(n)->FKey->FToken, tokens[static_cast<size_t>(n)]) << n;
        // Every table token resolves by name to the code its position holds, so the table and
        // catalogue agree.
        EXPECT_EQ(service.FindKeyByName(tokens[static_cast<size_t>(n)])->FCode,
                  top->FKeys.Items(n)->FKey->FCode);
    }
}

TEST_F(DefaultLayout, FnLayerDiffersAtEightPositions)
{
    std::vector<std::string> tokens = Words(TopLayerTokens);
    // These replace F1 to F6 (positions 2 to 7) and pause and del (15 and 16) on the top layer.
    const std::pair<int, std::string> fnKeys[] = {{2, "mute"}, {3, "vol-"}, {4, "vol+"}, {5, "play"},
                                                  {6, "prev"}, {7, "next"}, {15, "ins"}, {16, "scrlk"}};
    for (const auto& [position, token] : fnKeys)
        tokens[static_cast<size_t>(position)] = token;
    const TKBLayer* fn = service.GetLayerByIndex(1);
    for (int n = 0; n < 95; ++n)
        EXPECT_EQ(fn->FKeys.Items(n)->FKey->FToken, tokens[static_cast<size_t>(n)]) << n;
    EXPECT_EQ(fn->FKeys.Items(2)->FKey->FCode, 173);
}

TEST_F(DefaultLayout, Permissions)
{
    // By the table these are lshft, rshft, lctrl, lwin, lalt, ralt and rctrl; every position may
    // still be remapped.
    const std::set<int> noMacro = {69, 80, 85, 86, 87, 90, 91};
    for (const auto& layer : service.FLayers)
        for (const auto& key : layer->FKeys) {
            EXPECT_TRUE(key->FCanRemap) << key->FIndex;
            EXPECT_EQ(key->FCanHaveMacro, noMacro.count(key->FIndex) == 0) << key->FIndex;
        }
}

TEST_F(DefaultLayout, LookupsByCode)
{
    EXPECT_EQ(service.FindLayerKeyByCode(112, 1), nullptr);
    // Code 173 sits only on the keypad layer, at position 2, and is absent from top.
    EXPECT_EQ(service.FindLayerKeyByCode(173, 1)->FIndex, 2);
    EXPECT_EQ(service.FindLayerKeyByCode(173, 0), nullptr);
    EXPECT_EQ(service.FindLayerKeyByCode(10071, 0)->FIndex, 0);
    EXPECT_EQ(service.FindLayerKeyByCode(10071, 1)->FIndex, 0);
    // The lookup returns the layer's own position object, not a copy.
    EXPECT_EQ(service.FindLayerKeyByCode(10071, 1), service.GetLayerByIndex(1)->FKeys.Items(0));
    EXPECT_EQ(service.FindLayerKeyByCode(10034, 0)->FIndex, 88);
    EXPECT_EQ(service.FindLayerKeyByCode(10035, 0)->FIndex, 89);
    // A layer index with no layer gives null rather than failing.
    EXPECT_EQ(service.FindLayerKeyByCode(27, 2), nullptr);
    EXPECT_EQ(service.FindLayerKeyByIndex(nullptr, 0), nullptr);
    EXPECT_EQ(service.FindLayerKeyByIndex(service.GetLayerByIndex(0), 95), nullptr);
}

TEST_F(DefaultLayout, OtherLayoutTypesLeaveNoLayers)
{
    // Sets a current layer first so the test can see that loading another type clears it along
    // with the layers.
    service.FCurrentLayer = service.GetLayerByIndex(1);
    service.LoadDefaultLayout(1);
    EXPECT_EQ(service.FLayers.Count(), 0);
    EXPECT_EQ(service.FCurrentLayer, nullptr);
    EXPECT_EQ(service.GetLayerByIndex(0), nullptr);
    EXPECT_EQ(service.FindLayerKeyByCode(27, 0), nullptr);
    // Resetting with no layers must simply do nothing.
    service.ResetAllLayers();
}

TEST_F(DefaultLayout, ReloadingGivesFreshPositions)
{
    TKBLayer* top = service.GetLayerByIndex(0);
    service.FCurrentLayer = top;
    service.SetKeyRemap(*service.FindLayerKeyByIndex(top, 54), 66);
    service.SetTapAndHold(*service.FindLayerKeyByIndex(top, 53), 20, 162, 200);
    TKeyList macro;
    macro.Add(service.CopyKeyByCode(65));
    // Edits of each kind are made before the reload so that every one of them can be seen
    // discarded.
    service.SetKeyMacroAt(top, 40, &macro, true);

    service.LoadDefaultLayout(0);
    EXPECT_EQ(service.FCurrentLayer, nullptr);
    ASSERT_EQ(service.FLayers.Count(), 2);
    for (const auto& layer : service.FLayers)
        for (const auto& key : layer->FKeys)
            EXPECT_FALSE(key->FIsRemapped || key->FIsTapAndHold || key->FHasMacro) << key->FIndex;
}

TEST(DefaultLayoutWithoutCatalogue, LoadsTheCatalogueFirst)
{
    TBaseKeyService service;
    // No catalogue was loaded, yet the layout still fills and resolves esc at position 1.
    service.LoadDefaultLayout(0);
    ASSERT_EQ(service.FLayers.Count(), 2);
    EXPECT_EQ(service.FindLayerKeyByIndex(service.GetLayerByIndex(0), 1)->FKey->FCode, 27);
    EXPECT_NE(service.FindKeyByCode(27), nullptr);
}

} // namespace
