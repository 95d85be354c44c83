// The application's list of named resources: its order and its case-blind lookup.
#include "named_resources.h"

#include <gtest/gtest.h>

namespace {

// Only the sign of CompareNames counts, so the result is reduced to -1, 0 or 1. A name sorts
// before longer names it begins, and A_ against Aa gives 1 as when letters compare as upper case,
// '_' coming after 'Z' but before 'a'.
TEST(NamedResources, NamesCompareCaseBlindOnLettersOnlyAndPrefixesFirst)
{
    struct TCase
    {
        const char* A;
        const char* B;
        int Sign;
    };
    const TCase cases[] = {
        {"WaveUp-Spd3", "WAVEUP-SPD3", 0},
        {"abc", "ABD", -1},
        {"Wave", "WaveUp", -1},
        {"WaveUp", "Wave", 1},
        {"A_", "Aa", 1}, // '_' lies above the letters
        {"A-", "A1", -1},
        {"\xe9", "\xc9", 1}, // only A to Z fold
        {"", "", 0},
    };
    for (const TCase& c : cases) {
        const int result = platform::TResourceList::CompareNames(c.A, c.B);
        EXPECT_EQ((result > 0) - (result < 0), c.Sign) << c.A << " / " << c.B;
    }
}

TEST(NamedResources, LookupIgnoresLetterCaseAndChecksTheType)
{
    // Records come out in name order, Cursor before Spectrum-spd9 whatever the order of adding,
    // and a name equal but for case is refused, so ':/a' stays.
    platform::TResourceList list;
    list.Add("Spectrum-spd9", "GIF", ":/a");
    list.Add("WaveDown-Spd1", "GIF", ":/b");
    list.Add("Cursor", "CUR", ":/c");
    list.Add("SPECTRUM-SPD9", "GIF", ":/d"); // the same name again: not added
    ASSERT_EQ(list.Records().size(), 3u);
    EXPECT_EQ(list.Records()[0].Name, "Cursor");
    EXPECT_EQ(list.Records()[1].Name, "Spectrum-spd9");

    // Type compares without case too; lookups without a type match any type, and names match whole
    // only, hyphen included.
    const platform::TNamedResource* found = list.Find("spectrum-SPD9", "gif");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Path, ":/a");
    EXPECT_NE(list.Find("wavedown-spd1"), nullptr);
    EXPECT_EQ(list.Find("Cursor", "gif"), nullptr);
    EXPECT_EQ(list.Find("WaveDown Spd1"), nullptr);
    EXPECT_EQ(list.Find("WaveDown-Spd"), nullptr);
    EXPECT_EQ(list.Find("WaveDown-Spd12"), nullptr);
}

} // namespace
