/*
 * Feeds the layout and lighting readers text that no writer produces: random bytes, embedded NUL
 * characters, megabyte-long lines, malformed tokens and tens of thousands of lines. Each case goes
 * through ReadBoth. It checks that reading finishes and that the lighting text written from what
 * was read reads back to itself. SetUp runs first, so every case starts from a loaded catalogue
 * and the default layout.
 */
#include "text_lines.h"
#include "u_base_key_service.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Texts no writer produces. Reading them must neither crash nor hang; what is read is whatever
// the rules make of it, and it must be writable again.
class TextBadInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Loads the catalogue, then the default layout, so that layer and position lookups such as
        // GetLayerByIndex(0) below have something to return.
        service.LoadKeyCatalogue();
        service.LoadDefaultLayout(0);
    }
    void ReadBoth(const TStringList& lines)
    {
        // Both classifiers run on the raw lines and their results are discarded; they are
        // exercised only to show they survive the input.
        TBaseKeyService::IsLayoutText(lines);
        TBaseKeyService::IsLightingText(lines);
        // Both parsers read the same lines, so each also sees text shaped for the other kind, and
        // the writer's output is captured after each.
        service.ParseLayoutText(lines);
        const TStringList layout = service.BuildLayoutText();
        service.ParseLightingText(lines);
        const TStringList lighting = service.BuildLightingText();
        // What was read is written in the writer's form, which reads back to the same text.
        service.ParseLayoutText(layout);
        // The layout is read again only to exercise the reader on the writer's own form; only the
        // lighting text is compared for equality.
        service.ParseLightingText(lighting);
        EXPECT_EQ(service.BuildLightingText(), lighting);
    }

    TBaseKeyService service;
};

TEST_F(TextBadInput, BinaryAndNulBytes)
{
    // The fixed seed 7 makes the 64 KiB of random bytes the same on every run, so a failure
    // repeats.
    std::mt19937 random(7);
    std::string binary;
    for (int i = 0; i < 65536; ++i)
        binary += static_cast<char>(random() & 0xFF);
    ReadBoth(SplitLines(binary));

    // The explicit length 44 keeps the embedded NUL characters; a plain literal would end the
    // string at the first one.
    const std::string nul("[caps]>[\0lctrl]\n{a}>{\0}{b}\n[esc]>[255][\0][0]\n\0\0\0", 44);
    ReadBoth(SplitLines(nul));
    ReadBoth({std::string("\0[caps]>[lctrl]", 15), std::string(1000, '\0')});
}

TEST_F(TextBadInput, OneMegabyteLines)
{
    // 1 << 20 is 1,048,576 bytes.
    const size_t size = 1 << 20;
    std::string keystrokes = "{a}>";
    // Each pass appends a 22-character group, so the line ends after about 47,663 groups.
    // Expecting more than 40,000 keystrokes shows the reader kept going far into the line.
    while (keystrokes.size() < size)
        keystrokes += "{-lshft}{b}{ }{+lshft}";
    service.ParseLayoutText({keystrokes});
    EXPECT_GT(service.FindLayerKeyByIndex(service.GetLayerByIndex(0), 54)->FMacro1.Count(), 40000);

    // Each entry is one character repeated to 1 MiB, alone or after a valid-looking start, so a
    // token never closes or never ends.
    const std::string lines[] = {
        std::string(size, '['),
        std::string(size, '{'),
        "{a}>" + std::string(size, '{'),
        "[a]>" + std::string(size, ']'),
        "[mono]>" + std::string(size, '['),
        "[esc]>" + std::string(size, '9'),
        "fn " + std::string(size, 'x'),
        std::string(size, '>'),
    };
    for (const std::string& line : lines)
        ReadBoth({line});
}

TEST_F(TextBadInput, StrayBracketsUnterminatedTokensAndHugeNumbers)
{
    const TStringList lines = {
        "[caps]]>[[lctrl]",
        "[caps>[lctrl]",
        "[caps]>lctrl]",
        "]caps[>]lctrl[",
        "{a}}>{{b}}",
        "{a}>x{b}y{c}",
        "{a}>{b}{",
        "{a>{b}",
        "{}{}{}>{}{}",
        "[]>[]",
        "[caps]>[esc][t&h",
        "[caps]>[esc][t&h99999999999999999999][lctrl]",
        "{a}>{s99999999999}{x-99999999999}{b}",
        "{a}>{-}{+}{--lshft}{++lshft}",
        "fn fn fn [caps]>[lctrl]",
        "[reactive]>[99999999999][-1][2147483648][spd99999999999][dir",
        "[mono]>[256][512][768]",
        "[wave]>[spd3][dirup",
        "[esc]>[1][2]",
        ">",
        "fn ",
        "[t&h]>[t&h][t&h][t&h]",
    };
    // The lines are read once all together and then one by one, so no line's effect is hidden by
    // its neighbours.
    ReadBoth(lines);
    for (const std::string& line : lines)
        ReadBoth({line});
}

TEST_F(TextBadInput, ManyLines)
{
    TStringList lines;
    // Alternates the two lines, giving 10,000 copies of each, with every odd line naming the same
    // trigger.
    for (int i = 0; i < 20000; ++i)
        lines.push_back(i % 2 ? "{a}>{b}" : "fn [esc]>[1][2][3]");
    ReadBoth(lines);
    EXPECT_EQ(service.FindLayerKeyByIndex(service.GetLayerByIndex(0), 54)->MacroCount(),
              3); // the other lines for "a" are dropped
}

} // namespace
