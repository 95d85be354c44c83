// Writes the 45 animated previews of the Spectrum and Wave lighting effects as GIF files into the
// folder given as the only argument. Run by the build; the files are then compiled in.
//
// Each key is a filled area in one colour of the preview hue circle, everything else transparent,
// so the keyboard picture shows through. The keys' areas are not drawn by hand: they come from
// the main window's key-cap table, moved by the player's place in the window (400, 225), so the
// coloured areas lie exactly over the caps the player covers.
#include "u_key_caps.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int ScreenWidth = 1095;
constexpr int ScreenHeight = 357;
constexpr int PlayerLeft = 400;
constexpr int PlayerTop = 225;
constexpr int FrameCount = 18;
constexpr int CornerRadius = 10;
constexpr int ColorBits = 5; // 32 entries
constexpr int TransparentIndex = 0;
constexpr int FirstHueIndex = 1;
constexpr int DisposeDoNotDispose = 1;

struct TRgb
{
    GifByteType Red, Green, Blue;
};

// 18 colours, 20 degrees of hue apart, starting at red.
constexpr std::array<TRgb, FrameCount> PreviewHueCircle = {{
    {255, 0, 0},
    {255, 0, 100},
    {255, 0, 200},
    {255, 0, 255},
    {200, 0, 255},
    {100, 0, 255},
    {0, 0, 255},
    {0, 100, 255},
    {0, 200, 255},
    {0, 255, 255},
    {0, 255, 200},
    {0, 255, 100},
    {0, 255, 0},
    {100, 255, 0},
    {200, 255, 0},
    {255, 255, 0},
    {255, 200, 0},
    {255, 100, 0},
}};

// First position index of each key row, and one past the last of the bottom row.
constexpr std::array<int, 7> RowStarts = {0, 17, 34, 51, 67, 83, 95};

enum class TPattern
{
    Spectrum,
    WaveDown,
    WaveUp,
    WaveLeft,
    WaveRight
};

struct TAnimation
{
    const char* Name;
    TPattern Pattern;
    std::array<int, 9> Delays; // hundredths of a second, speeds 1 to 9
};

constexpr TAnimation Animations[] = {
    {"WaveDown", TPattern::WaveDown, {300, 250, 230, 200, 170, 130, 100, 70, 30}},
    {"WaveLeft", TPattern::WaveLeft, {100, 90, 80, 60, 50, 40, 30, 20, 10}},
    {"WaveRight", TPattern::WaveRight, {100, 90, 80, 70, 50, 40, 30, 20, 10}},
    {"WaveUp", TPattern::WaveUp, {300, 250, 230, 200, 170, 130, 100, 70, 30}},
    {"Spectrum", TPattern::Spectrum, {300, 260, 230, 200, 170, 130, 100, 70, 30}},
};

struct TKeyArea
{
    int Left, Top, Width, Height;
    int Row;    // 1 (Esc and the function keys) to 6 (the bottom row)
    int Column; // 0 for the leftmost key of its row
};

std::vector<TKeyArea> KeyAreas()
{
    std::vector<TKeyArea> areas;
    for (const keycaps::TKeyCapRow& cap : keycaps::KeyCaps) {
        int row = 1;
        while (cap.Index >= RowStarts[row])
            ++row;
        areas.push_back({cap.Left - PlayerLeft, cap.Top - PlayerTop, cap.Width, keycaps::KeyCapHeight, row,
                         cap.Index - RowStarts[row - 1]});
    }
    return areas;
}

int Modulo(int value)
{
    return ((value % FrameCount) + FrameCount) % FrameCount;
}

// The hue number of a key in frame f (1 to 18).
int KeyHue(TPattern pattern, const TKeyArea& key, int f)
{
    switch (pattern) {
    case TPattern::Spectrum:
        return Modulo(f);
    case TPattern::WaveDown:
        return Modulo(f + 1 - key.Row);
    case TPattern::WaveUp:
        return Modulo(20 - f - key.Row);
    case TPattern::WaveLeft:
        return Modulo(1 - f - key.Column);
    case TPattern::WaveRight:
        return Modulo(f - 1 - key.Column);
    }
    return 0;
}

// Whether a pixel of a key's area lies inside its rounded corners, as the caps are drawn.
bool InsideRoundedArea(const TKeyArea& key, int x, int y)
{
    const int dx = std::max({key.Left + CornerRadius - x, x - (key.Left + key.Width - 1 - CornerRadius), 0});
    const int dy = std::max({key.Top + CornerRadius - y, y - (key.Top + key.Height - 1 - CornerRadius), 0});
    return dx * dx + dy * dy <= CornerRadius * CornerRadius;
}

struct TRect
{
    int Left, Top, Width, Height;
};

TRect KeysRect(const std::vector<TKeyArea>& keys)
{
    int left = ScreenWidth, top = ScreenHeight, right = 0, bottom = 0;
    for (const TKeyArea& key : keys) {
        left = std::min(left, key.Left);
        top = std::min(top, key.Top);
        right = std::max(right, key.Left + key.Width);
        bottom = std::max(bottom, key.Top + key.Height);
    }
    return {left, top, right - left, bottom - top};
}

// The colour-table indexes of one frame over the whole logical screen.
std::vector<GifPixelType> RenderFrame(TPattern pattern, const std::vector<TKeyArea>& keys, int f)
{
    std::vector<GifPixelType> pixels(static_cast<size_t>(ScreenWidth) * ScreenHeight, TransparentIndex);
    for (const TKeyArea& key : keys) {
        const auto index = static_cast<GifPixelType>(FirstHueIndex + KeyHue(pattern, key, f));
        for (int y = key.Top; y < key.Top + key.Height; ++y)
            for (int x = key.Left; x < key.Left + key.Width; ++x)
                if (InsideRoundedArea(key, x, y))
                    pixels[static_cast<size_t>(y) * ScreenWidth + x] = index;
    }
    return pixels;
}

[[noreturn]] void Fail(const std::string& what, int error)
{
    std::fprintf(stderr, "make_preview_gifs: %s: %s\n", what.c_str(), GifErrorString(error));
    std::exit(1);
}

void Check(int result, GifFileType* file, const std::string& what)
{
    if (result != GIF_OK)
        Fail(what, file->Error);
}

void WriteAnimation(const std::string& path, int delay, const std::vector<std::vector<GifPixelType>>& frames,
                    const TRect& keys)
{
    int error = 0;
    GifFileType* file = EGifOpenFileName(path.c_str(), false, &error);
    if (!file)
        Fail(path, error);
    std::array<GifColorType, 1 << ColorBits> colors{};
    for (size_t i = 0; i < PreviewHueCircle.size(); ++i)
        colors[FirstHueIndex + i] = {PreviewHueCircle[i].Red, PreviewHueCircle[i].Green,
                                     PreviewHueCircle[i].Blue};
    ColorMapObject* map = GifMakeMapObject(1 << ColorBits, colors.data());
    EGifSetGifVersion(file, true);
    Check(EGifPutScreenDesc(file, ScreenWidth, ScreenHeight, ColorBits, TransparentIndex, map), file, path);
    GifFreeMapObject(map);

    // Endless looping: the application extension with a loop count of 0.
    const GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    const GifByteType loop[] = {1, 0, 0};
    Check(EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE), file, path);
    Check(EGifPutExtensionBlock(file, sizeof netscape, netscape), file, path);
    Check(EGifPutExtensionBlock(file, sizeof loop, loop), file, path);
    Check(EGifPutExtensionTrailer(file), file, path);

    for (size_t f = 0; f < frames.size(); ++f) {
        GraphicsControlBlock control{DisposeDoNotDispose, false, delay, TransparentIndex};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        Check(EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension), file, path);
        // The first frame covers the screen, the others only the keys.
        const TRect area = f == 0 ? TRect{0, 0, ScreenWidth, ScreenHeight} : keys;
        Check(EGifPutImageDesc(file, area.Left, area.Top, area.Width, area.Height, false, nullptr), file,
              path);
        for (int y = area.Top; y < area.Top + area.Height; ++y) {
            auto* line =
                const_cast<GifPixelType*>(&frames[f][static_cast<size_t>(y) * ScreenWidth + area.Left]);
            Check(EGifPutLine(file, line, area.Width), file, path);
        }
    }
    if (EGifCloseFile(file, &error) != GIF_OK)
        Fail(path, error);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_preview_gifs <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<TKeyArea> keys = KeyAreas();
    const TRect keysRect = KeysRect(keys);
    for (const TAnimation& animation : Animations) {
        std::vector<std::vector<GifPixelType>> frames;
        for (int f = 1; f <= FrameCount; ++f)
            frames.push_back(RenderFrame(animation.Pattern, keys, f));
        // The Wave names write "Spd", the Spectrum names "spd".
        const std::string speed = animation.Pattern == TPattern::Spectrum ? "-spd" : "-Spd";
        for (int n = 1; n <= 9; ++n)
            WriteAnimation(folder + "/" + animation.Name + speed + std::to_string(n) + ".gif",
                           animation.Delays[n - 1], frames, keysRect);
    }
    return 0;
}
