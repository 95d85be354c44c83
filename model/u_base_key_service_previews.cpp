/*
 * Builds the lighting effect previews as frame lists, each frame being the lit indices of a
 * 95-position, six-row layout. Fixed tables and small generators (whole rows, a trail, a sweeping
 * column band) produce the frames, and MakeGif wraps them into the TGif objects that
 * BuildPreviewAnimations stores on the service. The left, right and horizontal rebound previews
 * all derive from the one left-to-right sweep table.
 */
#include "u_base_key_service.h"

#include <algorithm>
#include <initializer_list>

namespace {

using Frame = std::vector<std::int32_t>;

// The six rows of the 95-position layout: first index of each row, and one past the last.
constexpr std::int32_t RowStart[] = {0, 17, 34, 51, 67, 83, 95};

// Rows are numbered 1 to 6; Rows({1, 2}) gives indices 0 to 33.
Frame Rows(std::initializer_list<int> rows)
{
    Frame frame;
    for (const int row : rows)
        for (std::int32_t index = RowStart[row - 1]; index < RowStart[row]; ++index)
            frame.push_back(index);
    return frame;
}

// Each list of lit indices becomes one frame, kept in order.
std::unique_ptr<TGif> MakeGif(const std::vector<Frame>& frames)
{
    auto gif = std::make_unique<TGif>();
    for (const Frame& keys : frames) {
        auto frame = std::make_unique<TGifFrame>();
        frame->FKeys = keys;
        gif->Add(std::move(frame));
    }
    return gif;
}

// Seventeen frames of a band moving from the row starts to the row ends; built once and shared by
// the left and rebound previews.
const std::vector<Frame>& LoopRightFrames()
{
    static const std::vector<Frame> frames = {
        {0, 17, 34, 51, 67, 83},
        {0, 17, 18, 34, 35, 51, 52, 67, 68, 83, 84},
        {1, 2, 18, 19, 20, 35, 36, 52, 53, 68, 69, 84, 85, 86},
        {1, 2, 3, 19, 20, 21, 36, 37, 53, 54, 69, 70, 85, 86, 87},
        {3, 4, 21, 22, 37, 38, 54, 55, 70, 71, 87},
        {4, 5, 22, 23, 38, 39, 55, 56, 71, 72},
        {5, 6, 23, 24, 39, 40, 56, 57, 72, 73, 88},
        {6, 7, 24, 25, 40, 41, 57, 58, 73, 74, 88},
        {7, 8, 25, 26, 41, 42, 43, 58, 59, 74, 75, 89},
        {8, 9, 26, 27, 42, 43, 44, 59, 60, 75, 76, 89},
        {9, 10, 11, 27, 28, 44, 45, 60, 61, 76, 77},
        {11, 12, 28, 29, 45, 46, 61, 62, 77, 78, 90},
        {12, 13, 29, 30, 46, 47, 62, 63, 78, 79, 90, 91},
        {13, 14, 30, 31, 47, 48, 63, 64, 79, 80, 91, 92},
        {14, 15, 31, 32, 48, 49, 64, 65, 80, 81, 92, 93},
        {15, 16, 32, 33, 49, 50, 65, 66, 81, 82, 93, 94},
        {16, 33, 50, 66, 82, 94},
    };
    return frames;
}

std::vector<Frame> RainFrames()
{
    return {
        {2, 8, 12, 28, 39, 50, 67, 88},   {6, 20, 26, 30, 45, 56, 66, 83}, {0, 24, 37, 42, 47, 62, 71, 82},
        {17, 41, 54, 59, 64, 78, 87, 94}, {4, 16, 34, 58, 70, 75, 80, 90}, {10, 22, 33, 51, 73, 86, 89, 91},
    };
}

// A trail along fifteen positions: frame n lights trail entries max(1, n - 9) to min(15, n - 1).
std::vector<Frame> ReactiveFrames()
{
    static constexpr std::int32_t trail[] = {45, 37, 71, 73, 43, 70, 59, 62, 79, 72, 41, 74, 42, 55, 61};
    std::vector<Frame> frames;
    for (int n = 1; n <= 24; ++n) {
        Frame frame;
        // Example: frame 1 is empty, frame 2 lights 45 alone, and frame 24 lights only the last
        // entry, 61.
        for (int entry = std::max(1, n - 9); entry <= std::min(15, n - 1); ++entry)
            frame.push_back(trail[entry - 1]);
        frames.push_back(frame);
    }
    return frames;
}

std::vector<Frame> LoopLeftFrames()
{
    const std::vector<Frame>& right = LoopRightFrames();
    return {right.rbegin(), right.rend()};
}

// The band runs from the left side to the right side and back without repeating an end frame.
std::vector<Frame> ReboundHorizontalFrames()
{
    const std::vector<Frame>& right = LoopRightFrames();
    // Frames 2 to 16 of the sweep, then 15 back down to 3: 28 frames, so the cycle repeats without
    // doubling frame 16 or frame 2.
    std::vector<Frame> frames(right.begin() + 1, right.begin() + 16);
    for (int frame = 15; frame >= 3; --frame)
        frames.push_back(right[static_cast<size_t>(frame - 1)]);
    return frames;
}

std::vector<Frame> StarlightFrames()
{
    return {
        {2, 8, 19, 28, 32, 34, 43, 45, 53, 73},     {2, 19, 28, 32, 34, 37, 43, 45, 53, 73},
        {2, 15, 28, 32, 34, 37, 43, 45, 53, 73},    {2, 15, 28, 34, 37, 43, 45, 53, 70, 73},
        {1, 15, 28, 34, 37, 43, 45, 53, 70, 73},    {1, 13, 15, 28, 34, 37, 43, 53, 70, 73},
        {1, 13, 15, 28, 34, 37, 41, 43, 70, 73},    {1, 13, 15, 28, 34, 37, 41, 70, 73, 85},
        {1, 13, 15, 21, 28, 37, 41, 70, 73, 85},    {1, 13, 15, 21, 28, 37, 41, 62, 70, 85},
        {1, 13, 15, 21, 37, 41, 62, 70, 79, 85},    {1, 13, 15, 21, 41, 62, 70, 74, 79, 85},
        {1, 8, 13, 21, 41, 62, 70, 74, 79, 85},     {1, 8, 13, 19, 21, 41, 62, 74, 79, 85},
        {8, 13, 19, 21, 32, 41, 62, 74, 79, 85},    {2, 8, 19, 21, 32, 41, 62, 74, 79, 85},
        {2, 8, 19, 21, 32, 45, 62, 74, 79, 85},     {2, 8, 19, 21, 32, 45, 53, 62, 74, 79},
        {2, 8, 19, 32, 34, 43, 45, 53, 62, 74, 79}, {2, 8, 19, 32, 34, 43, 45, 53, 73, 74, 79},
        {2, 8, 19, 28, 32, 34, 43, 45, 53, 73, 74},
    };
}

} // namespace

// Each call replaces every preview with a newly built one.
void TBaseKeyService::BuildPreviewAnimations()
{
    FRainGif = MakeGif(RainFrames());
    FReactiveGif = MakeGif(ReactiveFrames());
    // Loop down lights row 1, then rows 1–2, 2–3 through 5–6; loop up runs the same way from row
    // 6.
    FLoopDownGif = MakeGif({Rows({1}), Rows({1, 2}), Rows({2, 3}), Rows({3, 4}), Rows({4, 5}), Rows({5, 6})});
    FLoopUpGif = MakeGif({Rows({6}), Rows({5, 6}), Rows({4, 5}), Rows({3, 4}), Rows({2, 3}), Rows({1, 2})});
    FLoopLeftGif = MakeGif(LoopLeftFrames());
    FLoopRightGif = MakeGif(LoopRightFrames());
    FReboundHorizontalGif = MakeGif(ReboundHorizontalFrames());
    // Eight frames down to rows 5–6 and back up to rows 2–3, so repeating them never shows an end
    // pair twice.
    FReboundVerticalGif = MakeGif({Rows({1, 2}), Rows({2, 3}), Rows({3, 4}), Rows({4, 5}), Rows({5, 6}),
                                   Rows({4, 5}), Rows({3, 4}), Rows({2, 3})});
    FStarlightGif = MakeGif(StarlightFrames());
}
