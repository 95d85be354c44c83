/*
 * Checks that RecognizeImportText, fed lines from SplitLines, sorts text into layout, lighting or
 * neither. Every non-empty fixture in the layouts and lighting folders must come back as its
 * folder's kind. Hand-built cases show that one readable line among bad ones is enough. Seeded
 * random bytes must never be taken for either format.
 */
#include "text_lines.h"
#include "u_import_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

TEST(ImportText, TheKeyboardsOwnFilesAreRecognisedForWhatTheyAre)
{
    int files = 0;
    for (const auto& [folder, kind] :
         {std::pair{"layouts", TImportKind::ikLayout}, std::pair{"lighting", TImportKind::ikLighting}}) {
        for (const auto& entry : std::filesystem::directory_iterator(FixturePath(folder))) {
            const std::string bytes = ReadFileBytes(entry.path().string());
            // Empty text gives ikNone, as the case table below shows, so an empty fixture would
            // fail its folder's kind; such files are left out rather than counted.
            if (bytes.empty())
                continue;
            EXPECT_EQ(RecognizeImportText(SplitLines(bytes)), kind) << entry.path();
            ++files;
        }
    }
    // Keeps a missing or empty fixture folder from letting the test pass without checking a single
    // file.
    EXPECT_GT(files, 0);
}

TEST(ImportText, OnlyTextWithALineTheReadersTakeIsRecognised)
{
    const struct
    {
        const char* What;
        std::string Bytes;
        TImportKind Kind;
    } cases[] = {
        {"remap", "[e]>[r]\n", TImportKind::ikLayout},
        {"bad lines around a good one", "garbage\n[zz]>[q]\n[e]>[r]\n{}>\n", TImportKind::ikLayout},
        {"fn layer only", "fn [hk1]>[mute]\n", TImportKind::ikLayout},
        {"colour line", "[mono]>[0][255][0]\n", TImportKind::ikLighting},
        {"UTF-8 text beside a good line", "# caf\xc3\xa9 \xf0\x9f\x8e\xb9\n[e]>[r]\n", TImportKind::ikLayout},
        // Bytes that are not UTF-8 are read as the v-drive's files are: as bytes.
        {"not UTF-8 beside a good line", "# \xc0\xaf \xed\xa0\x80 \x80\n[e]>[r]\n", TImportKind::ikLayout},
        {"elf", std::string("\x7f\x45LF\x01\n[\xff>\n", 10), TImportKind::ikNone},
        {"unknown keys only", "[hello]>[world]\n{nothing}>{here}\n", TImportKind::ikNone},
        {"lighting-like with unknown key", "[zzz]>[1][2][3]\n", TImportKind::ikNone},
        {"plain text", "hello\n", TImportKind::ikNone},
        {"empty", "", TImportKind::ikNone},
    };
    // Each case's What is streamed into the failure message, so a failing row names itself.
    for (const auto& c : cases)
        EXPECT_EQ(RecognizeImportText(SplitLines(c.Bytes)), c.Kind) << c.What;
}

TEST(ImportText, RandomBytesAreNeverRecognised)
{
    std::mt19937 random(5);
    for (int round = 0; round < 20; ++round) {
        // This makes 50 KiB per round from a fixed-seed generator, so every run checks the same
        // bytes; the cast keeps only the low byte of each draw.
        std::string bytes(50 * 1024, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        EXPECT_EQ(RecognizeImportText(SplitLines(bytes)), TImportKind::ikNone) << round;
    }
}

} // namespace
