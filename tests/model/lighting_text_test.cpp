/*
 * Tests reading and writing of lighting text through TBaseKeyService on the default layout.
 * ParseLightingText takes lines from SplitLines and sets each layer's LED mode, effect and base
 * colours, speed, direction and per-key colours; BuildLightingText writes them back, with the fn
 * layer's lines carrying an "fn " prefix. The settings accessors act on the layer held in
 * FCurrentLayer, so On() picks the layer before each getter or setter call. Fixtures must
 * round-trip byte for byte and other line ends come back as LF lines. IsLightingText must tell
 * lighting files from layout files, including fn-only lighting and layouts that open with a
 * tap-and-hold line.
 */
#include "default_layout_test.h"
#include "text_lines.h"

#include <gtest/gtest.h>

namespace {

// Wraps the service from DefaultLayoutTest so tests can compare whole files as strings, going
// through the text-line helpers on both the reading and the writing side.
class LightingText : public DefaultLayoutTest
{
protected:
    TKBKey* Position(TKBLayer* layer, int index) { return service.FindLayerKeyByIndex(layer, index); }
    void Parse(const std::string& text) { service.ParseLightingText(SplitLines(text)); }
    std::string Build() { return JoinLines(service.BuildLightingText()); }
    std::string RoundTrip(const std::string& text)
    {
        Parse(text);
        return Build();
    }
    // Makes the layer current, so the accessors read and write its half.
    TBaseKeyService& On(TKBLayer* layer)
    {
        // The assignment outlives the call: every accessor used afterwards, chained or not, acts
        // on this layer until On() is called again.
        service.FCurrentLayer = layer;
        return service;
    }
    int ColouredKeys(TKBLayer* layer)
    {
        int count = 0;
        for (const auto& key : layer->FKeys)
            count += key->FColor != clNone;
        return count;
    }
};

TEST_F(LightingText, FixturesReadAndWriteBackByteForByte)
{
    for (const char* name : {"led1.txt", "led2.txt", "led5.txt", "led6.txt", "led7.txt", "led8.txt"}) {
        const std::string bytes = ReadFileBytes(FixturePath(std::string("lighting/") + name));
        EXPECT_EQ(RoundTrip(bytes), bytes) << name;
    }
}

TEST_F(LightingText, FixturesWithOtherLineEndsWriteLfLines)
{
    const std::string unterminated = ReadFileBytes(FixturePath("lighting/led3.txt"));
    ASSERT_NE(unterminated.back(), '\n');
    EXPECT_EQ(RoundTrip(unterminated), unterminated + "\n");

    const std::string crlf = ReadFileBytes(FixturePath("lighting/led4.txt"));
    std::string expected;
    // Removing every carriage return gives the LF-only text the writer is expected to produce from
    // the CRLF fixture.
    for (const char c : crlf)
        if (c != '\r')
            expected += c;
    EXPECT_EQ(RoundTrip(crlf), expected);

    EXPECT_EQ(RoundTrip(ReadFileBytes(FixturePath("lighting/led9.txt"))), "");
    // Reading a fixture that writes back to nothing leaves both layers at lmDisabled.
    EXPECT_EQ(On(top).GetLedMode(), lmDisabled);
    EXPECT_EQ(On(fn).GetLedMode(), lmDisabled);
}

TEST_F(LightingText, FixtureValuesGoToTheirLayer)
{
    Parse(ReadFileBytes(FixturePath("lighting/led1.txt")));
    EXPECT_EQ(On(top).GetLedMode(), lmIndividual);
    EXPECT_EQ(On(fn).GetLedMode(), lmIndividual);
    // Per-key values fill the colour from the low byte up, as [esc]>[255][0][0] becoming 0x0000FF
    // shows below; values 12, 200 and 7 give 12 + 51200 + 458752 = 509964.
    EXPECT_EQ(Position(top, 15)->FColor, 12u + 200 * 256 + 7 * 65536);
    EXPECT_EQ(Position(top, 69)->FColor, 0u);
    EXPECT_EQ(Position(fn, 2)->FColor, 0x0000FFu);  // mute, written as F1
    EXPECT_EQ(Position(fn, 15)->FColor, 0x80FF00u); // Insert, written as pause
    EXPECT_EQ(Position(fn, 16)->FColor, 0xFFFF00u); // Scroll Lock, written as del
    EXPECT_EQ(Position(fn, 1)->FColor, clNone);
    EXPECT_EQ(ColouredKeys(top), 14);
    EXPECT_EQ(ColouredKeys(fn), 11);

    // A second file replaces the first rather than merging with it.
    Parse(ReadFileBytes(FixturePath("lighting/led4.txt")));
    EXPECT_EQ(ColouredKeys(top), 0); // the previous file's key colours are gone
    EXPECT_EQ(ColouredKeys(fn), 0);
    EXPECT_EQ(On(top).GetLedMode(), lmReactive);
    EXPECT_EQ(service.GetReactiveColor(), 0x0000FFu);
    EXPECT_EQ(service.GetReactiveBaseColor(), 0x400000u);
    EXPECT_EQ(service.GetLedSpeed(), 2);
    // The same getters now read the fn layer, so speed reads 2 for top and then 9 for fn.
    EXPECT_EQ(On(fn).GetLedMode(), lmStarlight);
    EXPECT_EQ(service.GetStarlightColor(), 0x00FFFFu);
    EXPECT_EQ(service.GetStarlightBaseColor(), 0x280014u);
    EXPECT_EQ(service.GetLedSpeed(), 9);

    Parse(ReadFileBytes(FixturePath("lighting/led8.txt")));
    EXPECT_EQ(On(top).GetLedMode(), lmDisabled);
    EXPECT_EQ(On(fn).GetLedMode(), lmIndividual);
    EXPECT_EQ(ColouredKeys(top), 0);
    EXPECT_EQ(Position(fn, 84)->FColor, 0xFF0000u);
}

TEST_F(LightingText, AccessorsUseTheCurrentLayersHalf)
{
    // With no current layer the setters still land on the top layer: the reads below find speed 7
    // and the new rain colour on top, while fn keeps its default speed 5 and rain colour.
    service.FCurrentLayer = nullptr;
    service.SetLedSpeed(7);
    service.SetRainColor(0x123456);
    EXPECT_EQ(On(top).GetLedSpeed(), 7);
    EXPECT_EQ(On(fn).GetLedSpeed(), 5);
    EXPECT_EQ(service.GetRainColor(), 65280u);
    service.SetLedDirection(42); // stored as given
    EXPECT_EQ(service.GetLedDirection(), 42);
    // Direction 42 went to fn, the layer current when it was set; top keeps its 1.
    EXPECT_EQ(On(top).GetLedDirection(), 1);
    EXPECT_EQ(service.GetRainColor(), 0x123456u);
}

TEST_F(LightingText, FreshModelWritesNothing)
{
    EXPECT_EQ(Build(), "");
    // Without loaded layers the builder returns an empty list.
    TBaseKeyService empty; // no layers at all
    EXPECT_TRUE(empty.BuildLightingText().empty());
}

TEST_F(LightingText, EveryEffectWritesItsLines)
{
    struct Case
    {
        TLedMode mode;
        std::string line;
    };
    // Colour values run from the low byte, so effect 0x030201 writes [1][2][3] and base 0x060504
    // writes [4][5][6]; direction 3 writes [dirright]. Modes with a base colour add a [mono] line
    // carrying it, lmNone and lmDisabled write nothing, and breathe's [mono] line stays [0][0][0]
    // whatever colours were set here.
    const Case cases[] = {
        {lmNone, ""},
        {lmMonochrome, "[mono]>[1][2][3]\n"},
        {lmSpectrum, "[spectrum]>[spd4]\n"},
        {lmWave, "[wave]>[spd4][dirright]\n"},
        {lmReactive, "[reactive]>[1][2][3][spd4]\n[mono]>[4][5][6]\n"},
        {lmStarlight, "[star]>[1][2][3][spd4]\n[mono]>[4][5][6]\n"},
        {lmRebound, "[rebound]>[1][2][3][spd4][dirright]\n[mono]>[4][5][6]\n"},
        {lmRipple, "[ripple]>[1][2][3][spd4]\n"},
        {lmLoop, "[loop]>[1][2][3][spd4][dirright]\n[mono]>[4][5][6]\n"},
        {lmPulse, "[pulse]>[spd4]\n"},
        {lmRain, "[rain]>[1][2][3][spd4]\n[mono]>[4][5][6]\n"},
        {lmPitchBlack, "[black]\n"},
        {lmBreathe, "[breathe]>[spd4]\n[mono]>[0][0][0]\n"},
        {lmDisabled, ""},
    };
    // Every setter below runs with top current, so fn keeps its defaults for the check after the
    // loop.
    TBaseKeyService& s = On(top);
    s.SetLedSpeed(4);
    s.SetLedDirection(3);
    const TColor effect = 0x030201;
    const TColor base = 0x060504;
    s.SetMonochromeColor(effect);
    s.SetReactiveColor(effect);
    s.SetReactiveBaseColor(base);
    s.SetStarlightColor(effect);
    s.SetStarlightBaseColor(base);
    s.SetReboundColor(effect);
    s.SetReboundBaseColor(base);
    s.SetRippleColor(effect);
    s.SetLoopColor(effect);
    s.SetLoopBaseColor(base);
    s.SetRainColor(effect);
    s.SetRainBaseColor(base);
    for (const Case& c : cases) {
        s.SetLedMode(c.mode);
        EXPECT_EQ(Build(), c.line) << c.mode;
    }
    // The fn layer's lines follow with their prefix and the fn layer's own values.
    s.SetLedMode(lmPitchBlack);
    On(fn).SetLedMode(lmRebound);
    // Pitch black writes one line with no values; fn's green, speed 5 and [dirleft] are its
    // defaults, untouched by the setters above.
    EXPECT_EQ(Build(), "[black]\nfn [rebound]>[0][255][0][spd5][dirleft]\nfn [mono]>[0][0][0]\n");
}

TEST_F(LightingText, SpectrumAboveAndInsertColouredBelow)
{
    On(top).SetLedMode(lmSpectrum);
    service.SetLedSpeed(7);
    On(fn).SetLedMode(lmIndividual);
    Position(fn, 15)->FColor = 0x0000FF;
    // fn position 15 is written with the [pause] token, and its 0x0000FF comes out as [255][0][0].
    EXPECT_EQ(Build(), "[spectrum]>[spd7]\nfn [pause]>[255][0][0]\n");
    // ResetLighting puts per-key colours back to clNone, so the colours checked after reading can
    // only come from the text.
    service.ResetLighting();
    EXPECT_EQ(Position(fn, 15)->FColor, clNone);
    Parse("[spectrum]>[spd7]\nfn [pause]>[255][0][0]\n");
    EXPECT_EQ(On(top).GetLedMode(), lmSpectrum);
    EXPECT_EQ(service.GetLedSpeed(), 7);
    EXPECT_EQ(On(fn).GetLedMode(), lmIndividual);
    EXPECT_EQ(Position(fn, 15)->FColor, 0x0000FFu);
    // The fn line colours only the fn layer; the top key at the same index stays uncoloured.
    EXPECT_EQ(Position(top, 15)->FColor, clNone);
    EXPECT_EQ(ColouredKeys(fn), 1);
}

// Read back, the closing line of a breathing layer colours every key black, so the next save
// writes a line per key.
TEST_F(LightingText, BreatheWithoutKeyColoursChangesOnReadBack)
{
    On(top).SetLedMode(lmBreathe);
    const std::string first = Build();
    EXPECT_EQ(first, "[breathe]>[spd5]\n[mono]>[0][0][0]\n");
    Parse(first);
    // The [mono] line after breathe gives every key of the top layer black, and black counts as
    // coloured.
    EXPECT_EQ(ColouredKeys(top), 95);
    EXPECT_EQ(Position(top, 0)->FColor, 0u);
    const TStringList second = service.BuildLightingText();
    // One breathe line plus one line per black key gives 1 + 95 = 96; [hk0] is the token of
    // position 0.
    ASSERT_EQ(second.size(), 96u);
    EXPECT_EQ(second[1], "[hk0]>[0][0][0]");
}

TEST_F(LightingText, ReaderEdgeCases)
{
    // [dirdown] reads as direction 1 and [dirup] as 2.
    Parse("[rebound]>[1][2][3][spd5][dirdown]\n[mono]>[0][0][0]");
    EXPECT_EQ(On(top).GetLedDirection(), 1);
    Parse("[rebound]>[1][2][3][spd5][dirup]");
    EXPECT_EQ(On(top).GetLedDirection(), 2);

    Parse("[wave]>[spd3]");
    EXPECT_EQ(On(top).GetLedSpeed(), 3);
    EXPECT_EQ(service.GetLedDirection(), 0);

    // A [mono] line followed by a key line makes the layer individual: [mono] colours the keys
    // white, then the esc line sets position 1 to 0x0000FF and leaves position 0 white.
    Parse("[mono]>[255][255][255]\n[esc]>[255][0][0]");
    EXPECT_EQ(On(top).GetLedMode(), lmIndividual);
    EXPECT_EQ(Position(top, 0)->FColor, 0xFFFFFFu);
    EXPECT_EQ(Position(top, 1)->FColor, 0x0000FFu);

    // Each layer keeps its own reactive pair and speed, top 1, 2 and 3 and fn 9, 7 and 8; On()
    // decides which of them the getters return.
    Parse("[reactive]>[1][0][0][spd3]\n[mono]>[2][0][0]\nfn [reactive]>[9][0][0][spd8]\nfn [mono]>[7][0][0]");
    EXPECT_EQ(On(top).GetReactiveColor(), 1u);
    EXPECT_EQ(service.GetReactiveBaseColor(), 2u);
    EXPECT_EQ(service.GetLedSpeed(), 3);
    EXPECT_EQ(On(fn).GetReactiveColor(), 9u);
    EXPECT_EQ(service.GetReactiveBaseColor(), 7u);
    EXPECT_EQ(service.GetLedSpeed(), 8);

    // A speed of 0 or 10, a speed token without digits and a line with no values all leave the
    // default 5.
    for (const char* speed : {"[pulse]>[spd0]", "[pulse]>[spd10]", "[pulse]>[spd]", "[pulse]>"}) {
        Parse(speed);
        EXPECT_EQ(On(top).GetLedSpeed(), 5) << speed;
    }

    // After a blank first line the top layer's [spectrum] line is not applied, so top stays
    // disabled at speed 5, while the fn line still sets pulse.
    Parse("\n[spectrum]>[spd2]\nfn [pulse]>[spd3]");
    EXPECT_EQ(On(top).GetLedMode(), lmDisabled);
    EXPECT_EQ(service.GetLedSpeed(), 5);
    EXPECT_EQ(On(fn).GetLedMode(), lmPulse);

    // Lines after an effect's lines are ignored; a second line without [mono] sets nothing.
    Parse("[rain]>[1][0][0][spd2]\n[esc]>[2][0][0]\n[mono]>[3][0][0]");
    // The base colour is not taken here because the [esc] line sits between the effect line and
    // [mono], and the [esc] line colours nothing either.
    EXPECT_EQ(On(top).GetRainBaseColor(), 0u);
    EXPECT_EQ(Position(top, 1)->FColor, clNone);

    // Per-key values that are no colour, unknown keys and keys the layer lacks.
    Parse("[esc]>[x][0][0]\n[nokey]>[1][1][1]\n[ins]>[1][1][1]\n[mono]>nothing");
    // Each bad line is dropped on its own: a value that is no number, an unknown token and ins,
    // which the top layer lacks.
    EXPECT_EQ(Position(top, 1)->FColor, clNone); // the [mono] line comes last
    Parse("[mono]>nothing\n[esc]>[x][0][0]");
    EXPECT_EQ(Position(top, 1)->FColor, 65280u);
    EXPECT_EQ(Position(top, 2)->FColor, clNone);
}

TEST_F(LightingText, EffectColourWithoutColourIsWrittenBlack)
{
    // An effect colour of clNone is written as [0][0][0], so reading back turns it into black
    // rather than clNone.
    On(top).SetLedMode(lmRipple);
    service.SetRippleColor(clNone);
    EXPECT_EQ(RoundTrip(Build()), "[ripple]>[0][0][0][spd5]\n");
    EXPECT_EQ(On(top).GetRippleColor(), 0u);
}

TEST_F(LightingText, IsLightingText)
{
    const std::pair<TStringList, bool> cases[] = {
        {{}, false},
        {{""}, false},
        {{"[black]"}, true},
        {{"[BLACK]", "[a]>[b]"}, true},
        {{"[spectrum]>[spd7]"}, true},
        {{"[mono]>[0][0][0]"}, true},
        {{"[esc]>[255][0][0]"}, true},
        {{"[caps]>[lctrl]"}, false},
        {{"{a}>{b}"}, false},
        {{"x[black]"}, false},
        {{"[esc][255][0][0]"}, false},
        {{"", "[black]"}, false},
        // A file whose top layer writes nothing starts with the fn layer's lines.
        {{"fn [wave]>[spd4][dirup]"}, true},
        {{"fn [esc]>[255][0][0]"}, true},
        {{"FN [black]"}, true},
        {{"fn [caps]>[lctrl]"}, false},
        {{" fn [black]"}, false},
        // Tap-and-hold lines of a layout file.
        {{"[caps]>[esc][t&h250][lctrl]"}, false},
        {{"fn [caps]>[esc][t&h250][lctrl]"}, false},
        {{"[caps]>[esc][T&H250][lctrl]"}, false},
    };
    for (const auto& [lines, expected] : cases)
        EXPECT_EQ(TBaseKeyService::IsLightingText(lines), expected) << (lines.empty() ? "" : lines.front());
}

// A lighting file without a top layer was taken for a layout, and a layout starting with a
// tap-and-hold line for lighting; each must now be told apart.
TEST_F(LightingText, ImportTellsTheTwoFormatsApart)
{
    // led8 has only fn lines and layout2 opens with a tap-and-hold line: the two files a check on
    // the first line alone would mix up.
    const TStringList fnOnlyLighting = SplitLines(ReadFileBytes(FixturePath("lighting/led8.txt")));
    EXPECT_TRUE(TBaseKeyService::IsLightingText(fnOnlyLighting));
    const TStringList tapAndHoldLayout = SplitLines(ReadFileBytes(FixturePath("layouts/layout2.txt")));
    EXPECT_FALSE(TBaseKeyService::IsLightingText(tapAndHoldLayout));
    EXPECT_TRUE(TBaseKeyService::IsLayoutText(tapAndHoldLayout));
    for (const char* name :
         {"led1.txt", "led2.txt", "led3.txt", "led4.txt", "led5.txt", "led6.txt", "led7.txt"})
        EXPECT_TRUE(TBaseKeyService::IsLightingText(
            SplitLines(ReadFileBytes(FixturePath(std::string("lighting/") + name)))))
            << name;
    for (const char* name :
         {"layout1.txt", "layout3.txt", "layout4.txt", "layout5.txt", "layout6.txt", "layout9.txt"})
        EXPECT_FALSE(TBaseKeyService::IsLightingText(
            SplitLines(ReadFileBytes(FixturePath(std::string("layouts/") + name)))))
            << name;
}

TEST_F(LightingText, FnAliases)
{
    // Each pair maps an fn-layer key code to the code its lighting line uses. The mapping holds
    // only for layer 1; both directions give nullptr on layer 0 and for a code with no alias, such
    // as 27.
    const std::pair<TKeyCode, TKeyCode> aliases[] = {{45, 19},   {145, 46},  {173, 112}, {174, 113},
                                                     {175, 114}, {179, 115}, {177, 116}, {176, 117}};
    for (const auto& [fnCode, ledCode] : aliases) {
        EXPECT_EQ(service.LedKeyFromFnKey(fnCode, 1)->FCode, ledCode);
        EXPECT_EQ(service.FnKeyFromLedKey(ledCode, 1)->FCode, fnCode);
        EXPECT_EQ(service.LedKeyFromFnKey(fnCode, 0), nullptr);
        EXPECT_EQ(service.FnKeyFromLedKey(ledCode, 0), nullptr);
    }
    EXPECT_EQ(service.LedKeyFromFnKey(27, 1), nullptr);
    EXPECT_EQ(service.FnKeyFromLedKey(27, 1), nullptr);
}

TEST_F(LightingText, SetLayerColor)
{
    // Only the named layer is coloured, all 95 of its keys. An index with no layer is called only
    // to show it returns; the reset then clears the fn colours again.
    service.SetLayerColor(0x010203, 1);
    EXPECT_EQ(ColouredKeys(fn), 95);
    EXPECT_EQ(ColouredKeys(top), 0);
    service.SetLayerColor(0x010203, 5); // no such layer
    service.ResetLighting();
    EXPECT_EQ(ColouredKeys(fn), 0);
}

} // namespace
