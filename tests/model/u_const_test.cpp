/*
 * Table-driven tests of the text and number helpers in u_const. They cover colour tokens and HTML
 * colours, speed and direction tokens, a strict integer parser, version parsing and comparison,
 * modifier tokens, string helpers that clamp, and UTF-16 length. Most cases pin an edge input and
 * the exact result or fallback it must give.
 */
#include "u_const.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(ColorTokens, ColorToToken)
{
    EXPECT_EQ(ColorToToken(clNone), "");
    EXPECT_EQ(ColorToToken(clNone, true), "[0][0][0]");
    // Colours are stored as 0x00BBGGRR and tokens are written red first: 0x123456 gives 0x56=86,
    // 0x34=52, 0x12=18, and the top byte is ignored.
    EXPECT_EQ(ColorToToken(0x0000FF), "[255][0][0]");
    EXPECT_EQ(ColorToToken(0x123456), "[86][52][18]");
    EXPECT_EQ(ColorToToken(0x00FFFFFF), "[255][255][255]");
    EXPECT_EQ(ColorToToken(0x7F000000), "[0][0][0]");
}

TEST(ColorTokens, TokenToColorConsumesThreeTokens)
{
    struct Case
    {
        std::string text;
        TColor expected;
        std::string rest;
    };
    const TColor def = 0xABCDEF;
    // Three bracketed numbers build red + green*256 + blue*65536, so 12, 200, 7 give 509964. A
    // token over 255 wraps (300 gives 44, 256 gives 0). A bad or missing token yields the default,
    // but the bracketed tokens are still consumed; text without brackets is left alone.
    const Case cases[] = {
        {"[12][200][7]>rest", 12 + 200 * 256 + 7 * 65536, ">rest"},
        {"[12] [200][7]>rest", def, ">rest"},
        {"[0][0][0]", 0, ""},
        {"[0][-1][0]", def, ""},
        {"[a][0][0]", def, ""},
        {"[300][0][0]", 44, ""},
        {"[256][0][0]", 0, ""},
        {"[1][2]", def, ""},
        {"no brackets", def, "no brackets"},
        {"[1][2][3][spd4]", 1 + 2 * 256 + 3 * 65536, "[spd4]"},
        {"", def, ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(TokenToColor(text, def), c.expected) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

TEST(ColorTokens, SpeedAndDirection)
{
    // Speeds 1 to 9 pass through; 0 and 10 fall back to 5.
    EXPECT_EQ(SpeedToken(0), "[spd5]");
    EXPECT_EQ(SpeedToken(10), "[spd5]");
    EXPECT_EQ(SpeedToken(9), "[spd9]");
    EXPECT_EQ(SpeedToken(1), "[spd1]");
    // Directions 0 to 3 are down, left, up and right; any other value gives left.
    EXPECT_EQ(DirectionToken(0), "[dirdown]");
    EXPECT_EQ(DirectionToken(1), "[dirleft]");
    EXPECT_EQ(DirectionToken(2), "[dirup]");
    EXPECT_EQ(DirectionToken(3), "[dirright]");
    EXPECT_EQ(DirectionToken(-1), "[dirleft]");
    EXPECT_EQ(DirectionToken(4), "[dirleft]");
    EXPECT_EQ(DirectionToken(7), "[dirleft]");
}

TEST(ColorTokens, HtmlColours)
{
    // HTML order is red first, so 0x0A0B0C becomes #0C0B0A; hex digits may be either case, and a
    // bad digit or a short string gives white.
    EXPECT_EQ(ColorToHtml(0x0000FF), "#FF0000");
    EXPECT_EQ(ColorToHtml(clNone), "#FFFFFF");
    EXPECT_EQ(ColorToHtml(0x0A0B0C), "#0C0B0A");
    EXPECT_EQ(HtmlToColor("00FF00"), 0x00FF00u);
    EXPECT_EQ(HtmlToColor("ff0000"), 0x0000FFu);
    EXPECT_EQ(HtmlToColor("0c0B0a"), 0x0A0B0Cu);
    EXPECT_EQ(HtmlToColor("GG0000"), 0xFFFFFFu);
    EXPECT_EQ(HtmlToColor("12345"), 0xFFFFFFu);
}

TEST(Numbers, StrToIntDefault)
{
    struct Case
    {
        std::string text;
        std::int32_t expected;
    };
    // Leading spaces and tabs are allowed but not a newline, trailing space is not, and only one
    // sign is accepted. Only decimal is read, the value must fit int32, and a text longer than 255
    // characters falls back even when it is all zeros.
    const Case cases[] = {
        {"12", 12},
        {" 12", 12},
        {"\t-7", -7},
        {"+5", 5},
        {"12 ", 99},
        {"", 99},
        {" ", 99},
        {"-", 99},
        {"1x", 99},
        {"2147483647", 2147483647},
        {"2147483648", 99},
        {"-2147483648", INT32_MIN},
        {"-2147483649", 99},
        {"99999999999999999999", 99},
        {"0x10", 99},
        {"\n1", 99},
        {std::string(255, '0'), 0},
        {std::string(256, '0'), 99},
        {"007", 7},
        {"-0", 0},
        {"--5", 99},
        {"+-5", 99},
        {"-+5", 99},
        {"- 5", 99},
        {std::string(245, '0') + "2147483647", INT32_MAX},
        {"-" + std::string(244, '0') + "2147483648", INT32_MIN},
        {std::string(245, '0') + "2147483648", 99},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrToIntDefault(c.text, 99), c.expected) << '"' << c.text << '"';
}

TEST(Numbers, ParseVersion)
{
    struct Case
    {
        std::string text;
        int major, minor, patch;
    };
    // The first three dot-separated parts are read, and a non-numeric or empty part gives 0. A
    // part too large saturates at INT32_MAX (a leading plus allowed), while a negative overflow or
    // a part over 255 characters gives 0.
    const Case cases[] = {
        {"1.0.44", 1, 0, 44},
        {"2.1", 2, 1, 0},
        {"1.2.3.4", 1, 2, 3},
        {"x1.2", 0, 2, 0},
        {"", 0, 0, 0},
        {"..", 0, 0, 0},
        {"7", 7, 0, 0},
        {"1..3", 1, 0, 3},
        // A part too large to hold stays above every part that can be held.
        {"99999999999999999999.0.0", INT32_MAX, 0, 0},
        {"1.2147483648.+00000000000000000009999999999", 1, INT32_MAX, INT32_MAX},
        {"2147483647.02147483647", INT32_MAX, INT32_MAX, 0},
        {"-99999999999999999999.1x.99999999999999999999x", 0, 0, 0},
        {"1.2." + std::string(256, '9'), 1, 2, 0},
    };
    for (const Case& c : cases) {
        int major = -1, minor = -1, patch = -1;
        ParseVersion(c.text, major, minor, patch);
        EXPECT_EQ(major, c.major) << c.text;
        EXPECT_EQ(minor, c.minor) << c.text;
        EXPECT_EQ(patch, c.patch) << c.text;
    }
}

TEST(Numbers, VersionComparison)
{
    int major, minor, patch;
    ParseVersion("1.0.44", major, minor, patch);
    EXPECT_TRUE(VersionAtLeast(major, minor, patch, 1, 0, 44));
    EXPECT_FALSE(VersionBelow(major, minor, patch, 1, 0, 44));
    EXPECT_TRUE(VersionAtLeast(1, 1, 0, 1, 0, 99));
    EXPECT_FALSE(VersionBelow(1, 1, 0, 1, 0, 99));
    EXPECT_FALSE(VersionAtLeast(1, 0, 0, 1, 0, 1));
    EXPECT_TRUE(VersionBelow(1, 0, 0, 1, 0, 1));
    EXPECT_TRUE(VersionAtLeast(2, 0, 0, 1, 9, 9));
    // The comparison is lexicographic over the three parts, so a negative major is below 0.0.0
    // whatever follows.
    EXPECT_FALSE(VersionAtLeast(-1, 5, 5, 0, 0, 0));
    ParseVersion("99999999999999999999.0.0", major, minor, patch);
    EXPECT_TRUE(VersionBelow(2147483646, 99, 99, major, minor, patch));
}

TEST(Keys, ModifierTokens)
{
    const std::pair<int, std::string> tokens[] = {
        {16, "S "},  {17, "C "},  {18, "A "},  {91, "LW"},  {92, "RW"},  {160, "LS"},
        {161, "RS"}, {162, "LC"}, {163, "RC"}, {164, "LA"}, {165, "RA"},
    };
    for (const auto& [code, token] : tokens) {
        EXPECT_EQ(ModifierToken(code), token) << code;
        EXPECT_TRUE(IsModifierKey(code)) << code;
        // Only the low 16 bits of the code are compared, so adding 65536 still counts as a
        // modifier.
        EXPECT_TRUE(IsModifierKey(code + 65536)) << "compared as 16 bits: " << code;
    }
    EXPECT_EQ(ModifierToken(65), "");
    EXPECT_FALSE(IsModifierKey(93));
    EXPECT_FALSE(IsModifierKey(65));
    EXPECT_EQ(KeyboardLayoutName(), "00000409");
}

TEST(Text, CopyDeletePosClampInsteadOfThrowing)
{
    // Positions are 1-based: TextCopy("abcdef", 2, 3) starts at "b". Ranges past the end are
    // clamped, and a negative count gives nothing.
    EXPECT_EQ(TextCopy("abcdef", 2, 3), "bcd");
    EXPECT_EQ(TextCopy("abcdef", 5, 100), "ef");
    EXPECT_EQ(TextCopy("abcdef", 7, 1), "");
    EXPECT_EQ(TextCopy("abcdef", 0, 2), "ab");
    EXPECT_EQ(TextCopy("abcdef", 2, -1), "");
    EXPECT_EQ(TextCopy("", 1, 1), "");

    std::string text = "abcdef";
    // Deleting 2 at position 2 removes "bc"; a start of 0, a start past the end or a negative
    // count changes nothing.
    TextDelete(text, 2, 2);
    EXPECT_EQ(text, "adef");
    TextDelete(text, 3, 100);
    EXPECT_EQ(text, "ad");
    TextDelete(text, 0, 1);
    TextDelete(text, 5, 1);
    TextDelete(text, 1, -3);
    EXPECT_EQ(text, "ad");

    // TextPos answers 1-based, and gives 0 both when the needle is absent and when it is empty.
    EXPECT_EQ(TextPos("c", "abc"), 3);
    EXPECT_EQ(TextPos("x", "abc"), 0);
    EXPECT_EQ(TextPos("", "abc"), 0);
}

TEST(Text, LowerCaseTrimAndUtf16)
{
    // Only ASCII letters are lowered; the two bytes of the non-ASCII letter stay as they are.
    EXPECT_EQ(LowerCase("AbC[LCTRL]\xC3\x84"), "abc[lctrl]\xC3\x84");
    EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(TrimRight(" [caps]>[esc] \t\r"), " [caps]>[esc]");
    // TrimRight removes control characters as well as blanks.
    EXPECT_EQ(TrimRight("\x01 "), "");
    EXPECT_EQ(UTF16Length(""), 0);
    EXPECT_EQ(UTF16Length("abc"), 3);
    EXPECT_EQ(UTF16Length("\xC3\xA4"), 1);          // U+00E4
    EXPECT_EQ(UTF16Length("\xE2\x86\x92"), 1);      // U+2192
    // A character outside the BMP counts as two UTF-16 units, so the emoji plus "x" gives 3.
    EXPECT_EQ(UTF16Length("\xF0\x9F\x98\x80x"), 3); // U+1F600 then x
}

TEST(Text, FirstDigit)
{
    EXPECT_EQ(FirstDigitPos("layout7.txt"), 7);
    // Gives -1 when the name has no digit, the empty name included.
    EXPECT_EQ(FirstDigitPos("layout.txt"), -1);
    EXPECT_EQ(FirstDigitPos(""), -1);
}

TEST(Platform, DesktopDirEndsWithDesktopFolder)
{
    const std::string dir = GetDesktopDir();
    ASSERT_GE(dir.size(), 9u);
    // The path ends in the Desktop folder with one trailing slash and never doubles a separator.
    EXPECT_EQ(dir.substr(dir.size() - 9), "/Desktop/");
    EXPECT_EQ(dir.find("//"), std::string::npos);
}

} // namespace
