/*
 * Tests TGif, an owning list of frames, each holding the indexes of the keys it lights, and the
 * nine preview animations TBaseKeyService builds on construction. Lit turns a frame into a set, so
 * comparisons ignore order and duplicates, and gives an empty set for a frame that does not exist.
 * Range builds the inclusive run of indexes that a full-row frame lights.
 */
#include "u_base_key_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

std::set<std::int32_t> Lit(const TGif& gif, int frame)
{
    const TGifFrame* item = gif.GetItem(frame);
    return item ? std::set<std::int32_t>(item->FKeys.begin(), item->FKeys.end()) : std::set<std::int32_t>{};
}

std::set<std::int32_t> Range(std::int32_t first, std::int32_t last)
{
    // Both ends are included: Range(0, 16) holds 17 indexes.
    std::set<std::int32_t> indexes;
    for (std::int32_t i = first; i <= last; ++i)
        indexes.insert(i);
    return indexes;
}

TEST(Gif, OwnsItsFramesInOrder)
{
    TGif gif;
    // Add returns the position the frame got in the list.
    EXPECT_EQ(gif.Add(std::make_unique<TGifFrame>()), 0);
    auto second = std::make_unique<TGifFrame>();
    second->FKeys = {3, 1};
    const TGifFrame* secondFrame = second.get();
    EXPECT_EQ(gif.Add(std::move(second)), 1);
    EXPECT_EQ(gif.GetItem(1), secondFrame);
    // GetItem gives null for any position outside the list, below as well as above.
    EXPECT_EQ(gif.GetItem(2), nullptr);
    EXPECT_EQ(gif.GetItem(-1), nullptr);
    TGifFrame stranger;
    // Remove gives the removed frame's position, or -1 for a frame the list does not hold.
    EXPECT_EQ(gif.Remove(&stranger), -1);
    EXPECT_EQ(gif.Remove(secondFrame), 1);
    EXPECT_EQ(gif.Count(), 1);
}

class PreviewAnimations : public ::testing::Test
{
protected:
    TBaseKeyService service;
};

TEST_F(PreviewAnimations, NineAnimationsWithTheirFrameCounts)
{
    const std::pair<const TGif*, int> gifs[] = {
        {service.FRainGif.get(), 6},
        {service.FReactiveGif.get(), 24},
        {service.FLoopDownGif.get(), 6},
        {service.FLoopUpGif.get(), 6},
        {service.FLoopLeftGif.get(), 17},
        {service.FLoopRightGif.get(), 17},
        {service.FReboundHorizontalGif.get(), 28},
        {service.FReboundVerticalGif.get(), 8},
        {service.FStarlightGif.get(), 21},
    };
    int total = 0;
    for (const auto& [gif, frames] : gifs) {
        ASSERT_NE(gif, nullptr);
        EXPECT_EQ(gif->Count(), frames);
        total += gif->Count();
        for (int i = 0; i < gif->Count(); ++i) {
            const std::vector<std::int32_t>& keys = gif->GetItem(i)->FKeys;
            // Within a frame every key is listed once, and every index lies in 0 to 94.
            EXPECT_EQ(std::set<std::int32_t>(keys.begin(), keys.end()).size(), keys.size()) << "frame " << i;
            EXPECT_TRUE(
                std::all_of(keys.begin(), keys.end(), [](std::int32_t k) { return k >= 0 && k < 95; }));
        }
        EXPECT_EQ(gif->GetItem(gif->Count()), nullptr);
    }
    // The nine frame counts above add up to 133.
    EXPECT_EQ(total, 133);
    // No animation is current right after construction.
    EXPECT_EQ(service.FCurrentGif, nullptr);
}

TEST_F(PreviewAnimations, RainAndStarlightFrames)
{
    EXPECT_EQ(Lit(*service.FRainGif, 0), (std::set<std::int32_t>{2, 8, 12, 28, 39, 50, 67, 88}));
    EXPECT_EQ(Lit(*service.FRainGif, 5), (std::set<std::int32_t>{10, 22, 33, 51, 73, 86, 89, 91}));
    // Key 14 is lit in none of the rain frames.
    for (int i = 0; i < service.FRainGif->Count(); ++i)
        EXPECT_EQ(Lit(*service.FRainGif, i).count(14), 0u);
    EXPECT_EQ(Lit(*service.FStarlightGif, 18),
              (std::set<std::int32_t>{2, 8, 19, 32, 34, 43, 45, 53, 62, 74, 79}));
    EXPECT_EQ(Lit(*service.FStarlightGif, 20),
              (std::set<std::int32_t>{2, 8, 19, 28, 32, 34, 43, 45, 53, 73, 74}));
}

TEST_F(PreviewAnimations, ReactiveTrailGrowsAndFades)
{
    const TGif& gif = *service.FReactiveGif;
    // The trail starts dark, grows one key per frame up to nine keys by frame 9, and ends with key
    // 61 alone in the last frame.
    EXPECT_TRUE(Lit(gif, 0).empty());
    EXPECT_EQ(Lit(gif, 1), std::set<std::int32_t>{45});
    EXPECT_EQ(Lit(gif, 9).size(), 9u);
    EXPECT_EQ(Lit(gif, 10), (std::set<std::int32_t>{37, 71, 73, 43, 70, 59, 62, 79, 72}));
    EXPECT_EQ(Lit(gif, 15), (std::set<std::int32_t>{59, 62, 79, 72, 41, 74, 42, 55, 61}));
    EXPECT_EQ(Lit(gif, 23), std::set<std::int32_t>{61});
}

TEST_F(PreviewAnimations, LoopsAndRebounds)
{
    const TGif& down = *service.FLoopDownGif;
    EXPECT_EQ(Lit(down, 0), Range(0, 16));
    EXPECT_EQ(Lit(down, 5), Range(67, 94));
    EXPECT_EQ(Lit(*service.FLoopUpGif, 0), Range(83, 94));
    EXPECT_EQ(Lit(*service.FLoopUpGif, 5), Range(0, 33));

    const TGif& right = *service.FLoopRightGif;
    EXPECT_EQ(Lit(right, 0), (std::set<std::int32_t>{0, 17, 34, 51, 67, 83}));
    EXPECT_EQ(Lit(right, 3),
              (std::set<std::int32_t>{1, 2, 3, 19, 20, 21, 36, 37, 53, 54, 69, 70, 85, 86, 87}));
    EXPECT_EQ(Lit(right, 16), (std::set<std::int32_t>{16, 33, 50, 66, 82, 94}));
    // LoopLeft is LoopRight played backwards: left frame i equals right frame 16 - i.
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(Lit(*service.FLoopLeftGif, i), Lit(right, 16 - i));

    const TGif& horizontal = *service.FReboundHorizontalGif;
    // The horizontal rebound plays right frames 1 to 15 forward, then frames 15 to 27 run back
    // through right frames 14 down to 2 (29 - 15 = 14, 29 - 27 = 2).
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(Lit(horizontal, i), Lit(right, i + 1)) << i;
    for (int i = 15; i < 28; ++i)
        EXPECT_EQ(Lit(horizontal, i), Lit(right, 29 - i)) << i;

    const TGif& vertical = *service.FReboundVerticalGif;
    // The vertical rebound sweeps down from the top rows to the bottom rows by frame 4, then back
    // up.
    EXPECT_EQ(Lit(vertical, 0), Range(0, 33));
    EXPECT_EQ(Lit(vertical, 4), Range(67, 94));
    EXPECT_EQ(Lit(vertical, 7), Range(17, 50));
}

} // namespace
