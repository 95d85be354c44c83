/*
 * Builds random layouts and lighting settings through the service's own setters, one run per seed.
 * Each run writes them as text, reads that text into a second service and writes again, then
 * checks that the texts match and that every field the text carries survives. SetUp loads both
 * services identically and collects the keystroke and pseudo-key codes that map back to themselves
 * by token. The Pick, Chance and Any helpers draw all content from one seeded generator, so each
 * seed repeats exactly. ExpectSameLayout and ExpectSameMacro compare two services position by
 * position. A further test checks that unrestricted content settles after one extra round.
 */
#include "text_lines.h"
#include "u_base_key_service.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

// Models built through the service's own operations with random content, then written, read and
// written again. The content avoids what the text cannot carry (each such case has its own test):
// a remap beside a tap-and-hold action, keys that share their token with an earlier key,
// modifiers on a keystroke that is itself a modifier, space markers on keystrokes without
// modifiers or on pseudo-keys, and the blank key with modifiers.
class RandomRoundTrip : public ::testing::TestWithParam<unsigned>
{
protected:
    void SetUp() override
    {
        // Both services start from the same default layout, so a position index in one names the
        // same key in the other.
        for (TBaseKeyService* s : {&service, &reread}) {
            s->LoadKeyCatalogue();
            s->LoadDefaultLayout(0);
        }
        // Scans every 16-bit code and keeps a key only if looking up its own token returns that
        // same key. Otherwise writing and reading would turn it into a different code.
        for (int code = 0; code < 65536; ++code) {
            const TKey* key = service.FindKeyByCode(static_cast<TKeyCode>(code));
            if (key && service.FindKeyByName(key->FToken) == key)
                (key->FIsKeystroke ? tokenKeys : pseudoKeys).push_back(key->FCode);
        }
        // The generator is seeded from the test parameter, so every draw after this depends on the
        // seed alone.
        random.seed(GetParam());
    }

    // Draws uniformly from 0 to count - 1; callers pass a positive count, as the range would
    // otherwise be empty.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    // Pick(100) yields 0 to 99, so Chance(30) succeeds for 30 of those 100 values.
    bool Chance(int percent) { return Pick(100) < percent; }
    // Mostly keys that are pressed, some delays and speed changes, modifiers and the blank key.
    TKeyCode AnyKey()
    {
        // Split of the 100 draws: 0-14 gives a pseudo key, 15-24 a modifier, 25-29 code 10011, and
        // 30-99 a token key.
        const int kind = Pick(100);
        if (kind < 15)
            return pseudoKeys[static_cast<size_t>(Pick(static_cast<int>(pseudoKeys.size())))];
        if (kind < 25)
            return AnyModifier();
        if (kind < 30)
            return 10011;
        return tokenKeys[static_cast<size_t>(Pick(static_cast<int>(tokenKeys.size())))];
    }
    TKeyCode AnyModifier()
    {
        // Pick(11) indexes all eleven codes, the same order AddModifierKeys produces from all
        // eleven tokens.
        static constexpr TKeyCode modifiers[] = {16, 160, 161, 17, 162, 163, 18, 164, 165, 91, 92};
        return modifiers[Pick(11)];
    }
    std::string AnyModifiers()
    {
        // Each token is two characters, a one-letter token padded with a space, so the
        // comma-joined text steps by three as ModifierSet expects.
        static const char* const tokens[] = {"S ", "LS", "RS", "C ", "LC", "RC",
                                             "A ", "LA", "RA", "LW", "RW"};
        std::string text;
        // Each token is kept independently with a 15% chance, in table order; the result may be
        // empty.
        for (const char* token : tokens)
            if (Chance(15))
                text += (text.empty() ? "" : ",") + std::string(token);
        return text;
    }

    void FillMacro(TKBKey& key, TKeyList& macro)
    {
        // InsertMacroKey writes into the key's current macro and leaves FHasMacro alone, so both
        // are set here first.
        key.SetCurrentMacro(&macro);
        key.FHasMacro = true;
        // From 1 to 12 keystrokes.
        const int count = 1 + Pick(12);
        for (int i = 0; i < count; ++i) {
            const TKeyCode code = AnyKey();
            // Modifier keystrokes and code 10011 get no modifiers, keeping them out of the cases
            // the text cannot carry.
            const bool plain = IsModifierKey(code) || code == 10011;
            const std::string modifiers = plain ? "" : AnyModifiers();
            // The position runs from -1 (append) to Count. For example, with 3 keystrokes it draws
            // from -1 to 3, so inserts land at the front, middle or end.
            TKey* keystroke = service.InsertMacroKey(&key, code, modifiers, Pick(macro.Count() + 2) - 1);
            ASSERT_NE(keystroke, nullptr);
            // A space marker goes only on a real keystroke that has modifiers, again avoiding what
            // the text cannot carry.
            keystroke->FSpaceMarker = !modifiers.empty() && keystroke->FIsKeystroke && Chance(30);
        }
        // Speed and repeat are drawn from 0 to 9.
        macro.FSpeed = Pick(10);
        macro.FRepeat = Pick(10);
        // Half the macros get a copy of a modifier key as co-trigger; the rest have none.
        macro.FCoTrigger = Chance(50) ? service.CopyKeyByCode(AnyModifier()) : nullptr;
    }

    void FillLayout()
    {
        for (const auto& layer : service.FLayers) {
            for (const auto& key : layer->FKeys) {
                // About one key in ten gets a remap and one in ten a tap-and-hold with a delay
                // from -100 to 1099. The macro draw below is independent of both.
                const int action = Pick(10);
                if (action == 0)
                    service.SetKeyRemap(*key, AnyKey());
                else if (action == 1)
                    service.SetTapAndHold(*key, AnyKey(), AnyKey(), Pick(1200) - 100);
                // Only keys that can have macros are filled. FMacro2 and FMacro3 are filled only
                // sometimes, leaving gaps that ExpectSameLayout tolerates.
                if (key->FCanHaveMacro && Chance(15)) {
                    FillMacro(*key, key->FMacro1);
                    if (Chance(50))
                        FillMacro(*key, key->FMacro2);
                    if (Chance(30))
                        FillMacro(*key, key->FMacro3);
                }
            }
        }
    }

    static std::set<std::string> ModifierSet(const std::string& text)
    {
        std::set<std::string> tokens;
        // Takes two characters every three, so "LS,S " gives {"LS", "S "} and an empty text gives
        // no tokens. The set makes the comparison ignore token order.
        for (size_t i = 0; i + 1 < text.size() + 1; i += 3)
            tokens.insert(text.substr(i, 2));
        return tokens;
    }
    // A missing key counts as code 0, so two missing keys compare equal.
    static TKeyCode Code(const std::unique_ptr<TKey>& key) { return key ? key->FCode : 0; }

    // Every field that the text carries, position by position.
    void ExpectSameLayout(const TBaseKeyService& expected, const TBaseKeyService& actual)
    {
        // Only the first two layers are compared. Both services hold the same keys per layer,
        // since both started from the same default layout.
        for (int layerIndex = 0; layerIndex < 2; ++layerIndex) {
            const TKBLayer* expectedLayer = expected.GetLayerByIndex(layerIndex);
            const TKBLayer* actualLayer = actual.GetLayerByIndex(layerIndex);
            for (int i = 0; i < expectedLayer->FKeys.Count(); ++i) {
                const TKBKey& e = *expectedLayer->FKeys.Items(i);
                const TKBKey& a = *actualLayer->FKeys.Items(i);
                SCOPED_TRACE("layer " + std::to_string(layerIndex) + " position " + std::to_string(i));
                EXPECT_EQ(a.FIsRemapped, e.FIsRemapped);
                EXPECT_EQ(Code(a.FRemap), Code(e.FRemap));
                EXPECT_EQ(a.FIsTapAndHold, e.FIsTapAndHold);
                EXPECT_EQ(Code(a.FTapKey), Code(e.FTapKey));
                EXPECT_EQ(Code(a.FHoldKey), Code(e.FHoldKey));
                // The delay is compared only for keys that have tap-and-hold set.
                if (e.FIsTapAndHold) {
                    EXPECT_EQ(a.FTapHoldDelay, e.FTapHoldDelay);
                }
                EXPECT_EQ(a.FHasMacro, e.FHasMacro);
                const TKeyList* expectedMacros[] = {&e.FMacro1, &e.FMacro2, &e.FMacro3};
                const TKeyList* actualMacros[] = {&a.FMacro1, &a.FMacro2, &a.FMacro3};
                // The reader fills the first free slot: compare the non-empty macros in order.
                std::vector<const TKeyList*> expectedUsed;
                std::vector<const TKeyList*> actualUsed;
                for (int m = 0; m < 3; ++m) {
                    if (expectedMacros[m]->Count() > 0)
                        expectedUsed.push_back(expectedMacros[m]);
                    if (actualMacros[m]->Count() > 0)
                        actualUsed.push_back(actualMacros[m]);
                }
                // On a count mismatch ASSERT returns from ExpectSameLayout, skipping the remaining
                // positions, before the loop below could index past the shorter list.
                ASSERT_EQ(actualUsed.size(), expectedUsed.size());
                for (size_t m = 0; m < expectedUsed.size(); ++m)
                    ExpectSameMacro(*expectedUsed[m], *actualUsed[m]);
            }
        }
    }

    static void ExpectSameMacro(const TKeyList& e, const TKeyList& a)
    {
        EXPECT_EQ(Code(a.FCoTrigger), Code(e.FCoTrigger));
        EXPECT_EQ(a.FSpeed, e.FSpeed);
        EXPECT_EQ(a.FRepeat, e.FRepeat);
        // This ASSERT returns only from ExpectSameMacro, so the caller goes on to the next macro.
        ASSERT_EQ(a.Count(), e.Count());
        for (int k = 0; k < e.Count(); ++k) {
            EXPECT_EQ(a.Items(k)->FCode, e.Items(k)->FCode) << "keystroke " << k;
            EXPECT_EQ(ModifierSet(a.Items(k)->FModifiers), ModifierSet(e.Items(k)->FModifiers))
                << "keystroke " << k;
            EXPECT_EQ(a.Items(k)->FSpaceMarker, e.Items(k)->FSpaceMarker) << "keystroke " << k;
        }
    }

    TBaseKeyService service;
    TBaseKeyService reread;
    std::vector<TKeyCode> tokenKeys;  // found by their own token
    std::vector<TKeyCode> pseudoKeys; // delays and speed changes found by their own token
    std::mt19937 random;
};

TEST_P(RandomRoundTrip, LayoutTextIsAFixedPointAndKeepsEveryField)
{
    FillLayout();
    // A remap beside a tap-and-hold action is not written; the model keeps the remap.
    for (const auto& layer : service.FLayers)
        for (const auto& key : layer->FKeys)
            if (key->FIsTapAndHold)
                service.SetKeyRemap(*key, key->FKey->FCode);
    // Speeds and repeats of 0 are not written and read back as 0, as the model holds them.
    const TStringList first = service.BuildLayoutText();
    // reread starts from the default layout, so a field the text omitted would keep its default
    // there; ExpectSameLayout below catches that.
    reread.ParseLayoutText(first);
    const TStringList second = reread.BuildLayoutText();
    // Comparing the joined bytes reports the whole text as one difference.
    EXPECT_EQ(JoinLines(second), JoinLines(first));
    ExpectSameLayout(service, reread);

    // A third fresh service reads the second text, showing that the model read back, and not only
    // its text, is stable.
    TBaseKeyService third;
    third.LoadKeyCatalogue();
    third.LoadDefaultLayout(0);
    third.ParseLayoutText(second);
    ExpectSameLayout(reread, third);
}

// Without holding back what the text cannot carry, the text written from what was read back
// is final: one round of writing and reading settles every such case.
TEST_P(RandomRoundTrip, AnyLayoutSettlesAfterOneRound)
{
    for (const auto& layer : service.FLayers) {
        for (const auto& key : layer->FKeys) {
            // Nothing is held back here. Adding Pick(2) can give a code outside the collected
            // lists, a remap may sit beside tap-and-hold, and delays run from -1000 to 999.
            if (Chance(10))
                service.SetKeyRemap(*key, static_cast<TKeyCode>(AnyKey() + Pick(2)));
            if (Chance(10))
                service.SetTapAndHold(*key, AnyKey(), AnyKey(), Pick(2000) - 1000);
            if (!key->FCanHaveMacro || !Chance(20))
                continue;
            for (TKeyList* macro : {&key->FMacro1, &key->FMacro2, &key->FMacro3}) {
                key->SetCurrentMacro(macro);
                key->FHasMacro = true;
                // Counting Pick(10) down to 0 inserts 1 to 11 keystrokes in each of the three
                // macros, with any modifiers.
                for (int i = Pick(10); i >= 0; --i) {
                    TKey* keystroke = service.InsertMacroKey(key.get(), AnyKey(), AnyModifiers(), -1);
                    keystroke->FSpaceMarker = Chance(20);
                }
                // Values from -2 to 11 reach beyond the 0 to 9 range FillLayout uses.
                macro->FSpeed = Pick(14) - 2;
                macro->FRepeat = Pick(14) - 2;
            }
        }
    }
    // The first text may lose or alter content, so only the texts written after the first and
    // second readings are compared.
    reread.ParseLayoutText(service.BuildLayoutText());
    const TStringList second = reread.BuildLayoutText();
    reread.ParseLayoutText(second);
    const TStringList third = reread.BuildLayoutText();
    ASSERT_EQ(third.size(), second.size());
    for (size_t i = 0; i < second.size(); ++i)
        EXPECT_EQ(third[i], second[i]);
}

TEST_P(RandomRoundTrip, LightingTextIsAFixedPointAndKeepsEveryWrittenField)
{
    // All fifteen modes are listed, so Pick(15) can reach each one.
    const TLedMode modes[] = {lmIndividual, lmMonochrome, lmBreathe,    lmSpectrum, lmWave,
                              lmReactive,   lmStarlight,  lmRebound,    lmRipple,   lmLoop,
                              lmPulse,      lmRain,       lmPitchBlack, lmDisabled, lmNone};
    // The low 24 bits of a draw make a colour.
    const auto colour = [this] { return static_cast<TColor>(random() & 0xFFFFFF); };
    for (TKBLayer* layer : {service.GetLayerByIndex(0), service.GetLayerByIndex(1)}) {
        // The setters are called with FCurrentLayer pointing at the layer being filled, and the
        // comparison below does the same before its getters.
        service.FCurrentLayer = layer;
        const TLedMode mode = modes[Pick(15)];
        service.SetLedMode(mode);
        service.SetLedSpeed(1 + Pick(9));
        // Rebound draws a direction of 1 or 2, other modes 0 to 3.
        service.SetLedDirection(mode == lmRebound ? 1 + Pick(2) : Pick(4));
        // Every mode's colours are set whatever the mode; the comparison below checks only those
        // of the chosen mode.
        service.SetMonochromeColor(colour());
        service.SetReactiveColor(colour());
        service.SetReactiveBaseColor(colour());
        service.SetStarlightColor(colour());
        service.SetStarlightBaseColor(colour());
        service.SetReboundColor(colour());
        service.SetReboundBaseColor(colour());
        service.SetRippleColor(colour());
        service.SetLoopColor(colour());
        service.SetLoopBaseColor(colour());
        service.SetRainColor(colour());
        service.SetRainBaseColor(colour());
        // Per-key colours are set only for the two modes whose key colours are compared; about 40%
        // of keys get one.
        if (mode == lmIndividual || mode == lmBreathe) {
            for (const auto& key : layer->FKeys)
                if (Chance(40))
                    key->FColor = colour();
            layer->FKeys.Items(Pick(95))->FColor = colour(); // a breathing layer with no key colour changes
        }
    }
    const TStringList first = service.BuildLightingText();
    reread.ParseLightingText(first);
    EXPECT_EQ(JoinLines(reread.BuildLightingText()), JoinLines(first));

    for (int layerIndex = 0; layerIndex < 2; ++layerIndex) {
        TKBLayer* layer = service.GetLayerByIndex(layerIndex);
        service.FCurrentLayer = layer;
        reread.FCurrentLayer = reread.GetLayerByIndex(layerIndex);
        const int mode = service.GetLedMode();
        SCOPED_TRACE("layer " + std::to_string(layerIndex) + " mode " + std::to_string(mode));
        EXPECT_EQ(reread.GetLedMode(), mode == lmNone ? lmDisabled : mode);
        // Compares one colour getter on both services through a member pointer, each reading its
        // own current layer.
        const auto same = [&](TColor (TBaseKeyService::*get)() const) {
            EXPECT_EQ((reread.*get)(), (service.*get)());
        };
        switch (mode) {
        case lmMonochrome:
            same(&TBaseKeyService::GetMonochromeColor);
            break;
        case lmReactive:
            same(&TBaseKeyService::GetReactiveColor);
            same(&TBaseKeyService::GetReactiveBaseColor);
            break;
        case lmStarlight:
            same(&TBaseKeyService::GetStarlightColor);
            same(&TBaseKeyService::GetStarlightBaseColor);
            break;
        case lmRebound:
            same(&TBaseKeyService::GetReboundColor);
            same(&TBaseKeyService::GetReboundBaseColor);
            break;
        case lmRipple:
            same(&TBaseKeyService::GetRippleColor);
            break;
        case lmLoop:
            same(&TBaseKeyService::GetLoopColor);
            same(&TBaseKeyService::GetLoopBaseColor);
            break;
        case lmRain:
            same(&TBaseKeyService::GetRainColor);
            same(&TBaseKeyService::GetRainBaseColor);
            break;
        default:
            break;
        }
        // Speed is checked only outside these five modes, and direction only for wave, rebound and
        // loop.
        if (mode != lmMonochrome && mode != lmIndividual && mode != lmPitchBlack && mode != lmDisabled &&
            mode != lmNone) {
            EXPECT_EQ(reread.GetLedSpeed(), service.GetLedSpeed());
        }
        if (mode == lmWave || mode == lmRebound || mode == lmLoop) {
            EXPECT_EQ(reread.GetLedDirection(), service.GetLedDirection());
        }
        // Outside the two per-key modes, every position must read back as clNone whatever colour
        // the source held.
        const bool perKey = mode == lmIndividual || mode == lmBreathe;
        for (int i = 0; i < 95; ++i)
            EXPECT_EQ(reread.GetLayerByIndex(layerIndex)->FKeys.Items(i)->FColor,
                      perKey ? layer->FKeys.Items(i)->FColor : clNone)
                << "position " << i;
    }
}

// Seeds 1 to 40; Range excludes its end.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomRoundTrip, ::testing::Range(1u, 41u));

} // namespace
