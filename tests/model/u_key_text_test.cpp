/*
 * Tests TKeyText, a text value for keys. Equality must depend only on the bytes, whether the text
 * came from a literal, a std::string, a string_view or nothing at all. A text must keep its own
 * copy of its bytes. It must read, concatenate and stream like a std::string. Texts built
 * concurrently on several threads must equal the same texts built again afterwards.
 */
#include "u_key_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(KeyText, EqualTextsAreEqualWhateverTheyWereMadeFrom)
{
    const std::string buffer = "xCapsx";
    struct Case
    {
        TKeyText a;
        TKeyText b;
        bool equal;
    };
    // An empty literal, a default-constructed string_view and the default TKeyText must all count
    // as the same empty text, while a change of case or a trailing space makes texts differ.
    const Case cases[] = {
        {TKeyText("Caps"), TKeyText(std::string("Caps")), true},
        {TKeyText("Caps"), TKeyText(std::string_view(buffer).substr(1, 4)), true},
        {TKeyText("Caps\nLock"), TKeyText(std::string("Caps\nLock")), true},
        {TKeyText(""), TKeyText(), true},
        {TKeyText(std::string_view()), TKeyText(), true},
        {TKeyText("Caps"), TKeyText("caps"), false},
        {TKeyText("Caps"), TKeyText("Caps "), false},
        {TKeyText("Caps"), TKeyText(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a << " / " << c.b;
        // Comparing against b converted to std::string_view must give the same answer as comparing
        // two TKeyText values.
        EXPECT_EQ(c.a == std::string_view(c.b), c.equal) << c.a << " / " << c.b;
    }
}

TEST(KeyText, KeepsItsOwnCopyOfTheText)
{
    std::string source = "\xE2\x86\x92 arrow";
    const TKeyText text(source);
    // If text only pointed into source, overwriting and then freeing source's storage would make
    // it read '#' or freed memory.
    source.assign(source.size(), '#');
    source.clear();
    source.shrink_to_fit();
    EXPECT_EQ(text, "\xE2\x86\x92 arrow");
    // size counts bytes, not characters: 3 for the UTF-8 arrow, 1 for the space and 5 for "arrow"
    // give 9.
    EXPECT_EQ(text.size(), 9u);
    EXPECT_EQ(text[0], '\xE2');
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(TKeyText().empty());
    EXPECT_EQ(TKeyText().size(), 0u);
}

TEST(KeyText, ReadsLikeAStandardString)
{
    const TKeyText name("lshift");
    const std::string& asString = name;
    const std::string_view asView = name;
    EXPECT_EQ(asString, "lshift");
    EXPECT_EQ(asView, "lshift");
    EXPECT_EQ("{" + name + "}", "{lshift}");
    EXPECT_EQ(name + "+" + name, "lshift+lshift");
    EXPECT_EQ(std::string("LS,") + name, "LS,lshift");
    std::ostringstream out;
    // A default TKeyText writes nothing, so the two bars end up adjacent.
    out << name << '|' << TKeyText() << '|';
    EXPECT_EQ(out.str(), "lshift||");
}

TEST(KeyText, TextsMadeOnManyThreadsAtOnceAreShared)
{
    constexpr int ThreadCount = 4;
    constexpr int TextCount = 500;
    std::vector<std::vector<TKeyText>> made(ThreadCount);
    std::vector<std::thread> threads;
    // Each of the four threads fills only its own vector, so no two threads ever touch the same
    // vector.
    for (int t = 0; t < ThreadCount; ++t)
        threads.emplace_back([&made, t] {
            for (int n = 0; n < TextCount; ++n)
                made[static_cast<size_t>(t)].emplace_back("shared text " + std::to_string(n));
        });
    for (std::thread& thread : threads)
        thread.join();
    // Every thread's text at position n must equal one built afterwards on this thread from the
    // same string.
    for (int n = 0; n < TextCount; ++n) {
        const TKeyText expected("shared text " + std::to_string(n));
        for (const auto& texts : made)
            ASSERT_EQ(texts[static_cast<size_t>(n)], expected) << n;
    }
}

} // namespace
