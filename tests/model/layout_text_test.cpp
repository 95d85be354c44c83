#include "text_lines.h"
#include "u_base_key_service.h"

#include <gtest/gtest.h>

namespace {

class LayoutText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service.LoadKeyCatalogue();
        service.LoadDefaultLayout(0);
    }
    TKBKey* Position(int layerIndex, int index)
    {
        return service.FindLayerKeyByIndex(service.GetLayerByIndex(layerIndex), index);
    }
    TKBKey* Top(int index) { return Position(0, index); }
    TKBKey* Fn(int index) { return Position(1, index); }
    void Parse(const std::string& text) { service.ParseLayoutText(SplitLines(text)); }
    std::string Build() { return JoinLines(service.BuildLayoutText()); }
    std::string RoundTrip(const std::string& text)
    {
        Parse(text);
        return Build();
    }
    // The macro's keystrokes as token/modifiers pairs, with "*" for a space marker.
    static std::string Describe(const TKeyList& macro)
    {
        std::string text;
        for (const auto& key : macro)
            text += "<" + key->FToken + "|" + key->FModifiers + (key->FSpaceMarker ? "*" : "") + ">";
        return text;
    }

    TBaseKeyService service;
};

TEST_F(LayoutText, FixturesReadAndWriteBackByteForByte)
{
    for (const char* name : {"layout1.txt", "layout2.txt", "layout3.txt", "layout4.txt", "layout9.txt"}) {
        const std::string bytes = ReadFileBytes(FixturePath(std::string("layouts/") + name));
        EXPECT_EQ(RoundTrip(bytes), bytes) << name;
    }
}

// Line ends and a missing last line end are the text-file layer's: the lines come back alike
// and are written with LF after each.
TEST_F(LayoutText, FixturesWithOtherLineEndsWriteLfLines)
{
    const std::string crlf = ReadFileBytes(FixturePath("layouts/layout5.txt"));
    std::string expected;
    for (const char c : crlf)
        if (c != '\r')
            expected += c;
    EXPECT_NE(crlf, expected);
    EXPECT_EQ(RoundTrip(crlf), expected);

    const std::string unterminated = ReadFileBytes(FixturePath("layouts/layout6.txt"));
    ASSERT_NE(unterminated.back(), '\n');
    EXPECT_EQ(RoundTrip(unterminated), unterminated + "\n");

    EXPECT_EQ(RoundTrip(ReadFileBytes(FixturePath("layouts/layout7.txt"))), "");
}

TEST_F(LayoutText, FixtureContentLandsOnTheRightPositions)
{
    Parse(ReadFileBytes(FixturePath("layouts/layout3.txt")));
    const TKBKey* f1 = Top(2);
    EXPECT_TRUE(f1->FHasMacro);
    EXPECT_EQ(f1->MacroCount(), 3);
    EXPECT_EQ(f1->FMacro1.FCoTrigger, nullptr);
    EXPECT_EQ(f1->FMacro1.FSpeed, 5);
    EXPECT_EQ(f1->FMacro1.FRepeat, 1);
    EXPECT_EQ(Describe(f1->FMacro1), "<c|LC><v|>");
    ASSERT_NE(f1->FMacro2.FCoTrigger, nullptr);
    EXPECT_EQ(f1->FMacro2.FCoTrigger->FCode, 160);
    EXPECT_EQ(f1->FMacro2.FSpeed, 3);
    EXPECT_EQ(f1->FMacro2.FRepeat, 2);
    EXPECT_EQ(f1->FMacro3.FCoTrigger->FCode, 162);
    EXPECT_EQ(Describe(f1->FMacro3), "<a|LS,LC><b|LS>");
    EXPECT_EQ(Describe(Top(3)->FMacro1), "<a|LC><b|LC,LS>");
    EXPECT_EQ(Describe(Top(4)->FMacro1), "<a|LS><lshft|><b|LS>");
    EXPECT_EQ(Describe(Top(5)->FMacro1), "<h|LS*><i|LS><tab|LA,RW>");
    EXPECT_EQ(Top(34)->FMacro1.FCoTrigger->FCode, 91);
    EXPECT_EQ(Describe(Top(34)->FMacro2), "<del|S ,C ,A >");
    EXPECT_EQ(Describe(Fn(2)->FMacro2), "<mute|><spc|><spc|LS*>");
    EXPECT_FALSE(Top(6)->FHasMacro);

    Parse(ReadFileBytes(FixturePath("layouts/layout2.txt")));
    const TKBKey* caps = Top(53);
    EXPECT_TRUE(caps->FIsTapAndHold);
    EXPECT_EQ(caps->FTapKey->FCode, 27);
    EXPECT_EQ(caps->FHoldKey->FCode, 162);
    EXPECT_EQ(caps->FTapHoldDelay, 250);
    EXPECT_FALSE(caps->FIsRemapped);
    EXPECT_EQ(Fn(15)->FHoldKey->FCode, 46);
    EXPECT_EQ(Fn(53)->FRemap->FCode, 8);

    Parse(ReadFileBytes(FixturePath("layouts/layout4.txt")));
    EXPECT_EQ(Describe(Top(51)->FMacro1), "<a|><d250|><b|><dran|><c|><d001|><d999|>");
    EXPECT_EQ(Top(58)->FMacro1.FSpeed, 2);
    EXPECT_EQ(Top(58)->FMacro1.FRepeat, 0);
}

TEST_F(LayoutText, ParseReplacesThePreviousLayout)
{
    Parse("[caps]>[lctrl]\n{a}>{b}\n");
    Top(53)->FColor = 0x123456;
    service.AddHeldModifier(162);
    Parse("[esc]>[tab]\n{b}>{-lshft}{c}\n");
    EXPECT_EQ(service.GetHeldModifiersText(), ""); // nothing stays held after reading
    EXPECT_FALSE(Top(53)->FIsRemapped);
    EXPECT_FALSE(Top(54)->FHasMacro);
    EXPECT_EQ(Top(54)->FMacro1.Count(), 0);
    EXPECT_EQ(Describe(Top(74)->FMacro1), "<c|LS>");
    EXPECT_EQ(Top(53)->FColor, 0x123456u); // colours are the lighting's
    EXPECT_EQ(Top(1)->FRemap->FCode, 9);
}

// The keystrokes of the layout read before are filled anew for the next one: nothing of what
// they held (modifiers, markers, another key) may show through.
TEST_F(LayoutText, KeystrokesOfThePreviousLayoutLeaveNothingBehind)
{
    Parse("{a}>{-lshft}{a}{ }{-lctrl}{b}{+lctrl}{+lshft}{lalt}\n{lalt}{b}>{s3}{x2}{-ralt}{c}{d}{+ralt}\n");
    ASSERT_EQ(Describe(Top(54)->FMacro1), "<a|LS*><b|LS,LC><lalt|>");
    const std::string next = "{a}>{e}{-lshft}{f}{+lshft}{g}\n{b}>{h}\nfn {c}>{-rctrl}{i}{j}{+rctrl}{k}\n";

    Parse(next);
    EXPECT_EQ(Describe(Top(54)->FMacro1), "<e|><f|LS><g|>");
    EXPECT_EQ(Describe(Top(74)->FMacro1), "<h|>");
    EXPECT_EQ(Top(74)->FMacro1.FCoTrigger, nullptr);
    EXPECT_EQ(Top(74)->FMacro1.FSpeed, 0);
    EXPECT_EQ(Build(), next);

    TBaseKeyService fresh;
    fresh.LoadKeyCatalogue();
    fresh.LoadDefaultLayout(0);
    fresh.ParseLayoutText(SplitLines(next));
    EXPECT_EQ(JoinLines(fresh.BuildLayoutText()), next);
    EXPECT_EQ(Describe(Fn(72)->FMacro1), "<i|RC><j|RC><k|>");
}

// The keys of the layout read before come back as remap keys and as keystrokes of other
// positions, carrying nothing of what they were.
TEST_F(LayoutText, KeysOfThePreviousLayoutServeOtherPositions)
{
    Parse("{a}>{-lshft}{a}{ }{+lshft}{-rctrl}{b}{+rctrl}\n[esc]>[tab]\n[caps]>[a][t&h300][lctrl]\n");
    const std::string next = "[a]>[b]\n{d}>{-lalt}{e}{+lalt}{f}\n[c]>[d]\n[b]>[c]\n"; // in position order
    Parse(next);
    for (const TKeyCode code : {65, 66, 67}) {
        const TKBKey* position = service.FindLayerKeyByCode(code, 0);
        ASSERT_TRUE(position->FIsRemapped) << code;
        EXPECT_EQ(position->FRemap->FCode, code + 1);
        EXPECT_EQ(position->FRemap->FModifiers, "") << code;
        EXPECT_FALSE(position->FRemap->FSpaceMarker) << code;
        EXPECT_FALSE(position->FHasMacro) << code;
    }
    EXPECT_FALSE(Top(1)->FIsRemapped);
    EXPECT_EQ(Top(1)->FRemap, nullptr);
    EXPECT_FALSE(Top(53)->FIsTapAndHold);
    EXPECT_EQ(Top(53)->FTapKey, nullptr);
    EXPECT_EQ(Describe(service.FindLayerKeyByCode(68, 0)->FMacro1), "<e|LA><f|>");
    EXPECT_EQ(Build(), next);
}

TEST_F(LayoutText, ReaderEdgeCases)
{
    struct Case
    {
        const char* text;
        const char* check; // what is expected, described in the assertion below
        int layer;
        int position;
        std::string macro; // Describe of the first macro, or "-" for a remap/tap-and-hold check
        int speed;
        int repeat;
    };
    const Case cases[] = {
        {"{a}>{b}", "no speed or repeat token", 0, 54, "<b|>", 0, 0},
        {"{a}>{s12}{b}", "speed out of range", 0, 54, "<b|>", 5, 0},
        {"{a}>{s0}{x0}{b}", "zero speed and repeat", 0, 54, "<b|>", 0, 0},
        {"{a}>{x12}{b}", "repeat out of range", 0, 54, "<b|>", 0, 1},
        {"{a}>{b}{s5}", "speed token after a keystroke", 0, 54, "<b|>", 0, 0},
        {"{a}>{-lshft}{+lshft}", "lone tap of a modifier", 0, 54, "<lshft|>", 0, 0},
        {"{a}>{-lshft}{a}{+lshft}", "held modifier", 0, 54, "<a|LS>", 0, 0},
        {"{a}>{-lshft}{a}{ }{+lshft}", "space marker", 0, 54, "<a|LS*>", 0, 0},
        {"{a}>{a}{ }", "blank key without a held modifier", 0, 54, "<a|>< |>", 0, 0},
        {"{a}>{-lshft}{ }", "blank key first", 0, 54, "< |LS>", 0, 0},
        {"{a}>{b}{+c}{unknown}{d}", "releases and unknown tokens", 0, 54, "<b|><d|>", 0, 0},
        {"{A}>{S3}{B}", "upper case", 0, 54, "<b|>", 3, 0},
        {"FN {A}>{B}", "upper-case fn prefix", 1, 54, "<b|>", 0, 0},
        {"{a}>{b", "unterminated token", 0, 54, "", 0, 0},
        {"{a}>{b}   \t", "blanks at the end", 0, 54, "<b|>", 0, 0},
        {"{a}>{-lctrl}{-lshft}{c}{+lshft}{+lctrl}", "pressing order", 0, 54, "<c|LC,LS>", 0, 0},
        {"{a}>{-lctrl}{-lshft}{-lalt}{b}{+lshft}{c}{+lctrl}{d}{+lalt}{e}", "releases out of pressing order",
         0, 54, "<b|LC,LS,LA><c|LC,LA><d|LA><e|>", 0, 0},
        {"{a}>{-lshft}{-lshft}{b}{+lctrl}{c}{+lshft}{d}", "pressed twice, released unheld", 0, 54,
         "<b|LS><c|LS><d|>", 0, 0},
        {"{a}>{-shift}{-ctrl}{-alt}{-lwin}{-rwin}{-lshft}{-rshft}{-lctrl}{-rctrl}{-lalt}{-ralt}{b}{+ctrl}{c}",
         "every modifier held", 0, 54,
         "<b|S ,C ,A ,LW,RW,LS,RS,LC,RC,LA,RA><c|S ,A ,LW,RW,LS,RS,LC,RC,LA,RA>", 0, 0},
    };
    for (const Case& c : cases) {
        Parse(c.text);
        const TKBKey* key = Position(c.layer, c.position);
        EXPECT_TRUE(key->FHasMacro) << c.check;
        EXPECT_EQ(Describe(key->FMacro1), c.macro) << c.check;
        EXPECT_EQ(key->FMacro1.FSpeed, c.speed) << c.check;
        EXPECT_EQ(key->FMacro1.FRepeat, c.repeat) << c.check;
    }
}

TEST_F(LayoutText, DroppedLines)
{
    const char* const lines[] = {
        "{lshft}>{a}", // position 69 may not carry a macro
        "fn [f1]>[a]", // F1 is not on the fn layer
        "  [a]>[b]",   // blanks in front
        "[a]>[nokey]", // target names no key
        "[nokey]>[a]", // trigger names no key
        "[a][b]",      // no ">"
        "a>[b]",       // neither "[" nor "{" first
        "{nokey}>{a}", // no trigger position
        "[a]>[a]",     // remapped to itself
    };
    for (const char* line : lines) {
        Parse(line);
        EXPECT_EQ(Build(), "") << line;
    }
}

TEST_F(LayoutText, CoTriggersAndMacroSlots)
{
    Parse("{lshft}{lctrl}{F1}>{a}");
    ASSERT_NE(Top(2)->FMacro1.FCoTrigger, nullptr);
    EXPECT_EQ(Top(2)->FMacro1.FCoTrigger->FCode, 160);
    EXPECT_EQ(Build(), "{lshft}{F1}>{a}\n");

    Parse("{a}>{b}\n{lshft}{a}>{c}\n{lctrl}{a}>{d}\n{lalt}{a}>{e}\n");
    EXPECT_EQ(Top(54)->MacroCount(), 3);
    EXPECT_EQ(Build(), "{a}>{b}\n{lshft}{a}>{c}\n{lctrl}{a}>{d}\n"); // the fourth is dropped

    // A slot's co-trigger from before the text goes when the line names none.
    Top(54)->FMacro1.FCoTrigger = service.CopyKeyByCode(161);
    Parse("{a}>{b}");
    EXPECT_EQ(Top(54)->FMacro1.FCoTrigger, nullptr);

    // A trailing modifier is the trigger itself; a modifier trigger may not carry a macro.
    Parse("{a}{lshft}>{b}");
    EXPECT_EQ(Build(), "");
}

TEST_F(LayoutText, TapAndHoldDelays)
{
    const std::pair<const char*, int> cases[] = {
        {"[caps]>[esc][t&h][lctrl]", 250},
        {"[caps]>[esc][t&hxyz][lctrl]", 250},
        {"[caps]>[esc][t&h1][lctrl]", 1},
        {"[caps]>[esc][t&h-5][lctrl]", -5},
        {"[caps]>[esc][t&h99999999999][lctrl]", 250},
    };
    for (const auto& [line, delay] : cases) {
        Parse(line);
        EXPECT_TRUE(Top(53)->FIsTapAndHold) << line;
        EXPECT_EQ(Top(53)->FTapHoldDelay, delay) << line;
    }
    Parse("[caps]>[esc][t&h-5][lctrl]");
    EXPECT_EQ(Build(), "[caps]>[esc][t&h-5][lctrl]\n");
}

// A tap-and-hold line is used only when both its tap key and its hold key name keys; the
// position is never left with a half-set action.
TEST_F(LayoutText, TapAndHoldNeedsBothKeys)
{
    for (const char* line : {"[caps]>[nokey][t&h250][lctrl]", "[caps]>[esc][t&h250][nokey]",
                             "[caps]>[esc][t&h250]", "[caps]>[t&h250]"}) {
        Parse(line);
        const TKBKey* caps = Top(53);
        EXPECT_FALSE(caps->FIsTapAndHold) << line;
        EXPECT_EQ(caps->FTapKey, nullptr) << line;
        EXPECT_EQ(caps->FHoldKey, nullptr) << line;
        EXPECT_EQ(Build(), "") << line;
    }
}

TEST_F(LayoutText, IsLayoutText)
{
    const std::pair<TStringList, bool> cases[] = {
        {{}, false},
        {{""}, false},
        {{"[mono]>[0][255][0]"}, true},
        {{"hello", "fn [a]>[b]"}, true},
        {{"{a}>{b}"}, true},
        {{"FN {A}>{B}  "}, true},
        {{"  [a]>[b]"}, false},
        {{"[a][b]", "{a}"}, false},
    };
    for (const auto& [lines, expected] : cases)
        EXPECT_EQ(TBaseKeyService::IsLayoutText(lines), expected) << (lines.empty() ? "" : lines.front());
}

// What the writer's text does not carry, built through the model and read back.
class LayoutReadBack : public LayoutText
{
protected:
    TKey* Add(TKBKey* key, TKeyCode code, const std::string& modifiers = "")
    {
        key->FHasMacro = true;
        return service.InsertMacroKey(key, code, modifiers, -1);
    }
    std::string WriteAndRead()
    {
        const std::string text = Build();
        Parse(text);
        return text;
    }
};

TEST_F(LayoutReadBack, RemapBesideTapAndHoldIsLost)
{
    service.SetKeyRemap(*Top(53), 9);
    service.SetTapAndHold(*Top(53), 27, 162, 200);
    EXPECT_EQ(WriteAndRead(), "[caps]>[esc][t&h200][lctrl]\n");
    EXPECT_TRUE(Top(53)->FIsTapAndHold);
    EXPECT_FALSE(Top(53)->FIsRemapped);
}

TEST_F(LayoutReadBack, IncompleteTapAndHoldIsNotWritten)
{
    Top(53)->FIsTapAndHold = true;
    Top(53)->FTapKey = service.CopyKeyByCode(27);
    EXPECT_EQ(WriteAndRead(), "");
}

TEST_F(LayoutReadBack, SpeedAndRepeatOutsideOneToNine)
{
    Add(Top(54), 66);
    Top(54)->FMacro1.FSpeed = 12;
    Top(54)->FMacro1.FRepeat = 0;
    EXPECT_EQ(WriteAndRead(), "{a}>{b}\n");
    EXPECT_EQ(Top(54)->FMacro1.FSpeed, 0);
    EXPECT_EQ(Top(54)->FMacro1.FRepeat, 0);
}

TEST_F(LayoutReadBack, ModifiersComeBackInPressingOrder)
{
    Add(Top(54), 65, "LC,LS");
    Add(Top(54), 66, "RA,LC,LS");
    const std::string text = WriteAndRead();
    EXPECT_EQ(text, "{a}>{s5}{x1}{-lshft}{-lctrl}{a}{-ralt}{b}{+lshft}{+lctrl}{+ralt}\n");
    EXPECT_EQ(Describe(Top(54)->FMacro1), "<a|LS,LC><b|LS,LC,RA>");
    EXPECT_EQ(Build(), text);
}

TEST_F(LayoutReadBack, ModifierKeystrokeLosesItsModifiers)
{
    Add(Top(54), 162, "LS");
    EXPECT_EQ(WriteAndRead(), "{a}>{s5}{x1}{lctrl}\n");
    EXPECT_EQ(Describe(Top(54)->FMacro1), "<lctrl|>");
}

// The key capture records a lone tap of a modifier with the held modifiers, the tapped one
// among them. Written after a keystroke that holds the same modifiers, the tap must still release
// them first: left held, they would stay down to the end of the macro and come back on every
// keystroke after the tap.
TEST_F(LayoutReadBack, ModifierTapAfterAKeystrokeReleasesItsModifiers)
{
    struct Case
    {
        std::vector<std::pair<TKeyCode, std::string>> keystrokes;
        std::string text;
        std::string readBack;
    };
    const Case cases[] = {
        {{{65, "LS"}, {160, "LS"}, {66, ""}},
         "{a}>{s5}{x1}{-lshft}{a}{+lshft}{lshft}{b}\n",
         "<a|LS><lshft|><b|>"},
        {{{65, "LS"}, {160, "LS"}}, "{a}>{s5}{x1}{-lshft}{a}{+lshft}{lshft}\n", "<a|LS><lshft|>"},
        {{{65, "LC,LS"}, {160, "LC,LS"}, {66, "LC"}},
         "{a}>{s5}{x1}{-lshft}{-lctrl}{a}{+lshft}{+lctrl}{lshft}{-lctrl}{b}{+lctrl}\n",
         "<a|LS,LC><lshft|><b|LC>"},
        {{{65, "LS"}, {160, ""}, {66, "LS"}},
         "{a}>{s5}{x1}{-lshft}{a}{+lshft}{lshft}{-lshft}{b}{+lshft}\n",
         "<a|LS><lshft|><b|LS>"},
    };
    for (const Case& c : cases) {
        Parse("");
        for (const auto& [code, modifiers] : c.keystrokes)
            Add(Top(54), code, modifiers);
        EXPECT_EQ(WriteAndRead(), c.text);
        EXPECT_EQ(Describe(Top(54)->FMacro1), c.readBack) << c.text;
    }
}

TEST_F(LayoutReadBack, SharedTokensReadBackAsTheFirstKey)
{
    service.SetKeyRemap(*Top(53), 10052); // the second Num Lock
    service.SetKeyRemap(*Top(54), 10013); // the programming key, which has no token
    EXPECT_EQ(WriteAndRead(), "[caps]>[numlk]\n[a]>[]\n");
    EXPECT_EQ(Top(53)->FRemap->FCode, 144);
    EXPECT_EQ(Top(54)->FRemap->FCode, 10014);
}

TEST_F(LayoutReadBack, SpaceMarkers)
{
    Add(Top(54), 10100, "LS")->FSpaceMarker = true; // a delay is no real keystroke
    EXPECT_EQ(WriteAndRead(), "{a}>{s5}{x1}{-lshft}{d015}{+lshft}\n");
    EXPECT_FALSE(Top(54)->FMacro1.Items(0)->FSpaceMarker);

    Parse("");
    Add(Top(54), 65)->FSpaceMarker = true; // no modifiers of its own
    const std::string text = WriteAndRead();
    EXPECT_EQ(text, "{a}>{s5}{x1}{-a}{ }{+a}\n");
    EXPECT_EQ(Describe(Top(54)->FMacro1), "<a|>< |>");
    EXPECT_NE(Build(), text);

    Parse("");
    Add(Top(54), 65, "LS");
    Add(Top(54), 10011, "LS");
    EXPECT_EQ(WriteAndRead(), "{a}>{s5}{x1}{-lshft}{a}{ }{+lshft}\n");
    EXPECT_EQ(Describe(Top(54)->FMacro1), "<a|LS*>");
}

// The blank key marks the keystroke before only in the form the writer gives a marker: right
// after a real keystroke, with just that keystroke's modifiers held. Anywhere else it stays a
// keystroke of its own and comes back as it was written; read as a marker it would be lost on
// save (a delay's marker is not written, a modifier's is written as a press and release that
// swallows one keystroke per save, and a keystroke without modifiers splits off a plain blank).
TEST_F(LayoutReadBack, BlankKeyIsAMarkerOnlyInTheWritersForm)
{
    Add(Top(54), 160);
    Add(Top(54), 10011, "LC");
    const std::string text = WriteAndRead();
    EXPECT_EQ(text, "{a}>{s5}{x1}{lshft}{-lctrl}{ }{+lctrl}\n");
    EXPECT_EQ(Describe(Top(54)->FMacro1), "<lshft|>< |LC>");
    EXPECT_EQ(Build(), text);

    const std::pair<const char*, const char*> cases[] = {
        {"{a}>{b}{lshft}{-lctrl}{ }{+lctrl}\n", "<b|><lshft|>< |LC>"},
        {"{a}>{d100}{-lshft}{ }{+lshft}\n", "<d100|>< |LS>"},
        {"{a}>{-lshft}{d100}{ }{+lshft}\n", "<d100|LS>< |LS>"},
        {"{a}>{b}{-lshft}{ }{+lshft}\n", "<b|>< |LS>"},
        {"{a}>{-lctrl}{b}{-lshft}{ }{+lshft}{+lctrl}\n", "<b|LC>< |LC,LS>"},
        {"{a}>{-lshft}{-b}{ }{+b}{+lshft}\n", "<b|LS*>"},
        {"{a}>{-lshft}{-b}{ }{+b}{ }{+lshft}\n", "<b|LS*>< |LS>"}, // the marker is taken
    };
    for (const auto& [line, keystrokes] : cases) {
        EXPECT_EQ(RoundTrip(line), line);
        EXPECT_EQ(Describe(Top(54)->FMacro1), keystrokes) << line;
    }
    Parse("{a}>{b}{-lctrl}{lshft}{ }{+lctrl}"); // a lone tap with another modifier held
    EXPECT_EQ(Describe(Top(54)->FMacro1), "<b|><lshft|>< |LC>");
    // The same modifiers pressed in another order still mark the keystroke before.
    Parse("{a}>{-lshft}{-lctrl}{b}{+lshft}{+lctrl}{-lctrl}{-lshft}{ }");
    EXPECT_EQ(Describe(Top(54)->FMacro1), "<b|LS,LC*>");
}

} // namespace
