/*
 * Paints a button face into a QImage from a TButtonFace description. It fills a background
 * according to the style, draws the frame and, for flat styles, optionally softens the image at
 * logical size. It then copies the image block by block onto device pixels and finally draws
 * caption and glyph at full device resolution. Colours are TColor values with red in the lowest
 * byte; a top bit marks a system colour, which ColorToRGB looks up in the application palette. The
 * pixel helpers write raw opaque QRgb values and skip any pixel outside the image, so callers may
 * pass ranges that run past its edges.
 */
#include "HSButtons.h"

#include "qt_color.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// FaceColor blends towards the hot-track colour by FadeStep / FadeSteps.
constexpr int FadeSteps = 8;
constexpr int FadeIntervalMs = 30;
constexpr int TextMargin = 4;
constexpr int GlyphGap = 4;
constexpr int GradientBands = 32;
constexpr int GlassShade = 32;
constexpr TColor DisabledCaptionColor = 0x808080;
constexpr TColor ShapeFillColor = 0xFF00FF;
// Marks a system colour, whose lowest byte ColorToRGB maps to a palette role.
constexpr TColor SystemColorFlag = 0x80000000;

int Red(TColor c)
{
    return static_cast<int>(c & 0xFF);
}
int Green(TColor c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
int Blue(TColor c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}
TColor MakeColor(int r, int g, int b)
{
    return static_cast<TColor>(r) | static_cast<TColor>(g) << 8 | static_cast<TColor>(b) << 16;
}

QRgb ToRgb(TColor c)
{
    return qRgb(Red(c), Green(c), Blue(c));
}

// Out-of-range coordinates are ignored rather than clipped by the caller.
void SetPixel(QImage& image, int x, int y, TColor color)
{
    if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
        reinterpret_cast<QRgb*>(image.scanLine(y))[x] = ToRgb(color);
}

// Both ends are included.
void HorizontalSpan(QImage& image, int y, int x1, int x2, TColor color)
{
    for (int x = x1; x <= x2; ++x)
        SetPixel(image, x, y, color);
}

void VerticalSpan(QImage& image, int x, int y1, int y2, TColor color)
{
    for (int y = y1; y <= y2; ++y)
        SetPixel(image, x, y, color);
}

// The right and bottom bounds are excluded and all bounds are clamped to the image.
void FillRect(QImage& image, int x1, int y1, int x2, int y2, TColor color)
{
    for (int y = std::max(y1, 0); y < std::min(y2, image.height()); ++y)
        HorizontalSpan(image, y, std::max(x1, 0), std::min(x2, image.width()) - 1, color);
}

// FadeStep 4 gives s = 0.5, so a red of 200 blending towards 100 becomes 150. A down colour
// replaces the result, masked to 24 bits as given.
TColor FaceColor(const TButtonFace& face, bool down)
{
    TColor color = ColorToRGB(face.Color);
    if (face.Enabled && face.HotTrackColor != clNone) {
        const TColor hot = ColorToRGB(face.HotTrackColor);
        const double s = face.FadeStep / static_cast<double>(FadeSteps);
        const auto mix = [s](int c, int h) { return static_cast<int>(c * (1 - s) + h * s); };
        color =
            MakeColor(mix(Red(color), Red(hot)), mix(Green(color), Green(hot)), mix(Blue(color), Blue(hot)));
    }
    if (down && face.ColorWhenDown != clNone)
        color = face.ColorWhenDown & 0xFFFFFF;
    return color;
}

// How far a corner rounded with radius keeps from the side, distance rows from the top or bottom.
int CornerInset(int radius, int distance)
{
    // The max keeps the square root's argument from going negative once distance passes twice the
    // radius. With radius 4, distances 0, 1, 2 and 3 give insets of 4, 1, 1 and 0.
    return radius - static_cast<int>(
                        std::lround(std::sqrt(std::max(0.0, 2.0 * radius * distance - distance * distance))));
}

// 32 bands from start to end; the insets leave the outer corners of the face unpainted.
void VerticalGradient(QImage& image, int x1, int y1, int x2, int y2, TColor start, TColor end, int radius)
{
    start = ColorToRGB(start);
    end = ColorToRGB(end);
    const int h = y2 - y1;
    // A gradient starting at the top rounds its top corners; any other rounds its bottom corners.
    const bool upper = y1 <= 1;
    for (int i = 0; i < GradientBands; ++i) {
        // Band i starts at i * h / 32 and is h / 32 + 1 rows tall, so neighbouring bands overlap
        // and leave no gaps; dividing by 31 makes the last band exactly the end colour.
        const int y = i * h / GradientBands;
        const auto channel = [i](int s, int e) {
            return static_cast<int>(s + i * (e - s) / static_cast<double>(GradientBands - 1));
        };
        const TColor color = MakeColor(channel(Red(start), Red(end)), channel(Green(start), Green(end)),
                                       channel(Blue(start), Blue(end)));
        int inset = 0;
        if (upper && y < radius)
            inset = CornerInset(radius, y);
        else if (!upper && y > h - radius)
            inset = CornerInset(radius, h - y - 1);
        const int top = y1 + y;
        FillRect(image, x1 + inset, top, x2 - inset, std::min(top + h / GradientBands + 1, y2), color);
    }
}

void DrawFrame(QImage& image, const TButtonFace& face, bool down, TColor light, TColor shadow)
{
    const int w = face.Width;
    const int h = face.Height;
    // Raised faces get light on the top and left and shadow on the bottom and right; a down face
    // swaps them. Each further ring of Border sits one pixel further in.
    const TColor first = ColorToRGB(down ? shadow : light);
    const TColor second = ColorToRGB(down ? light : shadow);
    // Each ring: up the left side and along the top, then down the right side and back along the
    // bottom; every segment stops one pixel short of its end point.
    for (int i = 0; i < face.Border; ++i) {
        VerticalSpan(image, i, i + 1, h - i - 1, first);
        HorizontalSpan(image, i, i, w - i - 2, first);
        VerticalSpan(image, w - i - 1, i, h - i - 2, second);
        HorizontalSpan(image, h - i - 1, i + 1, w - i - 1, second);
    }
}

// An outline round the whole image whose corners are rounded as the gradients' insets round the
// face, pixel by pixel: a rounded rectangle drawn by the painter covers its corners unevenly, the
// top-left pixel but not the top-right one.
void DrawRoundOutline(QImage& image, const TButtonFace& face, TColor color)
{
    const int w = face.Width;
    const int h = face.Height;
    const int radius = face.Border;
    const auto inset = [radius, h](int y) {
        // Distance to the nearer of the top and bottom rows, so one inset rule shapes all four
        // corners.
        const int distance = std::min(y, h - 1 - y);
        return distance < radius ? CornerInset(radius, distance) : 0;
    };
    color = ColorToRGB(color);
    for (int y = 0; y < h; ++y) {
        const int from = inset(y);
        if (y == 0 || y == h - 1) {
            HorizontalSpan(image, y, from, w - 1 - from, color);
            continue;
        }
        // A corner's row runs on to where the row nearer the top or bottom begins, so the curve has
        // no gap.
        const int nearer = inset(y < h / 2 ? y - 1 : y + 1);
        // With radius 4, row 1 starts at 1 and its upper neighbour at 4, so pixels 1 to 3 are
        // drawn and meet the top row; row 2 has a neighbour starting at 1, so only pixel 1 is
        // drawn.
        const int to = std::max(from, nearer - 1);
        HorizontalSpan(image, y, from, to, color);
        HorizontalSpan(image, y, w - 1 - to, w - 1 - from, color);
    }
}

void PaintBackground(QImage& image, const TButtonFace& face, TColor faceColor, int offset)
{
    const int w = face.Width;
    const int h = face.Height;
    // A transparent face keeps whatever the image already holds.
    if (face.Transparent)
        return;
    switch (face.Style) {
    case bsNormal:
    case bsEncarta:
    case bsOld:
        FillRect(image, 0, 0, w, h, faceColor);
        break;
    case bsModern: {
        // The boundary between the two gradients lies a quarter down and moves with the press
        // offset.
        const int split = h / 4 + offset;
        VerticalGradient(image, 0, 0, w, split, faceColor, face.LightColor, face.Border);
        VerticalGradient(image, 0, split, w, h, face.LightColor, faceColor, face.Border);
        break;
    }
    case bsGlass: {
        const TColor light = ColorToRGB(face.LightColor);
        // The top half runs from the light colour to 32 darker; the bottom half runs from the face
        // colour back to light.
        VerticalGradient(image, 0, 0, w, h / 2, light, BrightenColor(light, -GlassShade), face.Border);
        VerticalGradient(image, 0, h / 2, w, h, faceColor, light, face.Border);
        if (!face.Flat) {
            // The two side pixels on the split row get the darker shade, but only when the face is
            // not flat.
            SetPixel(image, 0, h / 2, BrightenColor(light, -GlassShade));
            SetPixel(image, w - 1, h / 2, BrightenColor(light, -GlassShade));
        }
        break;
    }
    case bsShape:
        FillRect(image, 0, 0, w, h, ShapeFillColor);
        break;
    case bsQuicken:
        break;
    }
}

void PaintFrame(QImage& image, const TButtonFace& face, TColor faceColor, bool down)
{
    switch (face.Style) {
    case bsNormal:
    case bsEncarta:
    case bsOld: {
        // Enabled flat faces get a frame only while hovered or down; disabled flat faces never get
        // one.
        const bool framed = face.Enabled ? (!face.Flat || face.MouseInside || down) : !face.Flat;
        if (framed) {
            if (face.Style == bsOld) {
                const QPalette palette = QGuiApplication::palette();
                DrawFrame(image, face, down, FromQColor(palette.light().color()),
                          FromQColor(palette.dark().color()));
            } else {
                DrawFrame(image, face, down, face.LightColor, face.ShadowColor);
            }
        }
        // Softening runs over the whole image, background included, after the frame is drawn.
        if (face.Smooth > 0)
            SoftenImage(image, face.Smooth);
        break;
    }
    case bsModern:
        if (!face.Flat)
            DrawRoundOutline(image, face, down ? face.ShadowColor : faceColor);
        break;
    case bsGlass:
        if (!face.Flat)
            DrawRoundOutline(image, face, face.ShadowColor);
        break;
    case bsQuicken: {
        DrawRoundOutline(image, face, face.ShadowColor);
        const TColor shadow = ColorToRGB(face.ShadowColor);
        // Quicken adds shadow lines one row inside the top and bottom edges, Border pixels in from
        // each side.
        HorizontalSpan(image, 1, face.Border, face.Width - face.Border - 1, shadow);
        HorizontalSpan(image, face.Height - 2, face.Border, face.Width - face.Border - 1, shadow);
        break;
    }
    case bsShape:
        break;
    }
}

int GlyphIndex(const TButtonFace& face, bool down)
{
    // Glyph order in the strip is up, disabled, down, hot; down overrides hover, and any index the
    // strip lacks falls back to the first glyph. With two glyphs, a disabled face uses the second.
    int index = face.Enabled ? 0 : 1;
    if (face.MouseInside && face.NumGlyphs > 3)
        index = 3;
    if (down && face.NumGlyphs > 2)
        index = 2;
    return index < face.NumGlyphs ? index : 0;
}

// The sub-image with the colour of its bottom-left pixel made transparent.
QImage SubGlyph(const TButtonFace& face, int index, int glyphWidth)
{
    // The slice is cut in device pixels; the copy keeps the strip's density so it is drawn at its
    // logical size.
    QImage sub = face.Glyph.copy(index * glyphWidth, 0, glyphWidth, face.Glyph.height())
                     .convertToFormat(QImage::Format_ARGB32);
    sub.setDevicePixelRatio(face.Glyph.devicePixelRatio());
    const QRgb key = sub.pixel(0, sub.height() - 1);
    for (int y = 0; y < sub.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(sub.scanLine(y));
        for (int x = 0; x < sub.width(); ++x) {
            if (line[x] == key)
                line[x] = 0;
        }
    }
    return sub;
}

int AlignmentFlag(TAlignment alignment)
{
    switch (alignment) {
    case taLeftJustify:
        return Qt::AlignLeft;
    case taRightJustify:
        return Qt::AlignRight;
    case taCenter:
        break;
    }
    return Qt::AlignHCenter;
}

constexpr int TextFlags = Qt::TextWordWrap | Qt::TextShowMnemonic;

int TextWidth(const QFontMetrics& metrics, const QString& text)
{
    // Without the wrap flag this measures the caption as one line.
    return metrics.boundingRect(QRect(), Qt::TextShowMnemonic, text).width();
}

void PaintCaptionAndGlyph(QImage& image, const TButtonFace& face, bool down, int offset)
{
    const int w = face.Width;
    const int h = face.Height;
    // The glyph's place is in logical pixels; a glyph of a higher density has more pixels.
    const qreal glyphRatio = face.Glyph.devicePixelRatio();
    // A 128-pixel strip of 4 glyphs at ratio 2 gives 32 pixels per glyph, 16 logical.
    const int glyphPixelWidth = face.NumGlyphs > 0 ? face.Glyph.width() / face.NumGlyphs : 0;
    const int glyphWidth = qRound(glyphPixelWidth / glyphRatio);
    const int glyphHeight = qRound(face.Glyph.height() / glyphRatio);
    const bool sideways = face.Layout == blGlyphLeft || face.Layout == blGlyphRight;
    const bool hasGlyph = glyphWidth > 0 && glyphHeight > 0;

    const QFontMetrics metrics(face.Font);
    // Width for text: at width 100 with a 16-wide sideways glyph, 100 - 8 - 20 = 72; a negative
    // result is held at 0.
    int room = w - 2 * TextMargin;
    if (glyphWidth > 0 && sideways)
        room -= glyphWidth + GlyphGap;
    room = std::max(room, 0);
    QString caption = face.Caption;
    if (!face.WordWrap) {
        // Without word wrap the caption is cut one character at a time until it fits; no ellipsis
        // is added.
        while (!caption.isEmpty() && TextWidth(metrics, caption) > room)
            caption.chop(1);
    }
    const QRect measured =
        caption.isEmpty() ? QRect() : metrics.boundingRect(QRect(0, 0, room, 0x7FFF), TextFlags, caption);
    const int textWidth = measured.width();
    const int textHeight = measured.height();

    int textTop = (h - textHeight) / 2 + offset;
    int textLeft = offset + TextMargin;
    int glyphTop = (h - glyphHeight) / 2 + offset;
    int glyphLeft = 0;
    // Room the caption takes beside a glyph; nothing when there is no caption.
    const int gap = caption.isEmpty() ? 0 : textWidth + GlyphGap;
    if (face.Style == bsShape) {
        glyphLeft = (w - glyphWidth) / 2 + offset;
    } else if (face.Layout == blGlyphLeft) {
        if (glyphWidth > 0)
            textLeft += glyphWidth + GlyphGap;
        if (face.WordWrap || face.Alignment == taLeftJustify)
            glyphLeft = offset + TextMargin;
        else if (face.Alignment == taRightJustify)
            glyphLeft = w - TextMargin - glyphWidth - gap + offset;
        else
            glyphLeft = (w - glyphWidth) / 2 + offset - gap / 2;
    } else if (face.Layout == blGlyphRight) {
        if (face.WordWrap || face.Alignment == taLeftJustify)
            glyphLeft = textLeft + gap;
        else if (face.Alignment == taRightJustify)
            glyphLeft = w - TextMargin + offset - glyphWidth;
        else
            glyphLeft = (w - glyphWidth) / 2 + offset + gap / 2;
    } else {
        // Picture above or below the caption, the pair centred.
        const int pairHeight = glyphHeight + (caption.isEmpty() ? 0 : GlyphGap + textHeight);
        const int top = (h - pairHeight) / 2 + offset;
        glyphLeft = (w - glyphWidth) / 2 + offset;
        if (face.Layout == blGlyphTop) {
            glyphTop = top;
            textTop = top + glyphHeight + GlyphGap;
        } else {
            textTop = top;
            glyphTop = top + textHeight + GlyphGap;
        }
    }

    QPainter painter(&image);
    if (!caption.isEmpty()) {
        painter.setFont(face.Font);
        painter.setPen(ToQColor(face.Enabled ? face.FontColor : DisabledCaptionColor));
        // Shape faces always centre their text, whatever Alignment says.
        const int alignment = face.Style == bsShape ? Qt::AlignHCenter : AlignmentFlag(face.Alignment);
        painter.drawText(QRect(textLeft, textTop, room, textHeight), TextFlags | alignment, caption);
    }
    if (hasGlyph)
        painter.drawImage(glyphLeft, glyphTop, SubGlyph(face, GlyphIndex(face, down), glyphPixelWidth));
}

// Softening a face of one colour leaves it as it is: every average is of equal pixels.
bool IsOneColour(const QImage& image)
{
    if (image.isNull())
        return true;
    // Null counts as one colour, so softening skips it; the comparison includes alpha.
    const QRgb first = *reinterpret_cast<const QRgb*>(image.constScanLine(0));
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] != first)
                return false;
    }
    return true;
}

// For each device pixel along a side of device pixels, the 1x pixel of a side of logical pixels it
// shows. The first and last 1x pixels take a line's width each (one pixel rounded down to whole
// device pixels, never less than one), so both ends of the face, its corners and its frame, look
// alike wherever the button lies; the pixels between share the rest evenly.
std::vector<int> SourcePixels(int logical, int device, qreal ratio)
{
    // The small epsilon stops a ratio like 1.9999999 from flooring to 1; ratio 1.5 gives an edge
    // of 1.
    const int edge = std::max(1, static_cast<int>(std::floor(ratio + 1e-6)));
    const int middle = device - 2 * edge;
    std::vector<int> source(static_cast<std::size_t>(std::max(0, device)));
    for (int at = 0; at < device; ++at) {
        // Too few device pixels for the edges falls back to plain proportional mapping. At logical
        // 10 and device 20 with ratio 2, the edge is 2 and the middle 16: device pixels 0 and 1
        // show pixel 0, 18 and 19 show pixel 9, 2 shows 1 and 17 shows 8.
        if (logical < 3 || middle < logical - 2)
            source[at] = at * logical / device;
        else if (at < edge)
            source[at] = 0;
        else if (at >= device - edge)
            source[at] = logical - 1;
        else
            source[at] = 1 + (at - edge) * (logical - 2) / middle;
    }
    return source;
}

// The 1x face on the device pixels given, each 1x pixel a block as the screen would show it.
QImage ToDevicePixels(const QImage& image, QSize devicePixels, qreal ratio)
{
    if (image.isNull())
        return image;
    // Each pixel is copied from the source with no blending, keeping frames and corners
    // hard-edged.
    QImage scaled(devicePixels, image.format());
    const std::vector<int> columns = SourcePixels(image.width(), devicePixels.width(), ratio);
    const std::vector<int> rows = SourcePixels(image.height(), devicePixels.height(), ratio);
    for (int y = 0; y < devicePixels.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(rows[y]));
        auto* to = reinterpret_cast<QRgb*>(scaled.scanLine(y));
        for (int x = 0; x < devicePixels.width(); ++x)
            to[x] = from[columns[x]];
    }
    // The ratio lets later painting use logical coordinates on the larger image.
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

} // namespace

void DrawButtonFace(QImage& image, const TButtonFace& face)
{
    // The pixel helpers write 32-bit pixels through scanLine, so the image must be in a 32-bit
    // format first.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool down = face.Down && face.Enabled;
    // A pressed face shifts its content 2 pixels right and down, except in the Encarta style.
    const int offset = down && face.Style != bsEncarta ? 2 : 0;
    const TColor faceColor = FaceColor(face, down);
    PaintBackground(image, face, faceColor, offset);
    PaintFrame(image, face, faceColor, down);
    if (face.DevicePixelRatio != 1) {
        // An empty DevicePixels derives the size: 75 by 23 at ratio 1.5 gives 112.5 by 34.5,
        // rounded to 113 by 35.
        const QSize devicePixels = face.DevicePixels.isEmpty()
                                       ? (QSizeF(image.size()) * face.DevicePixelRatio).toSize()
                                       : face.DevicePixels;
        image = ToDevicePixels(image, devicePixels, face.DevicePixelRatio);
    }
    // Caption and glyph come after scaling so they are drawn sharp at device resolution.
    PaintCaptionAndGlyph(image, face, down, offset);
}

void SoftenImage(QImage& image, int radius)
{
    // Each pixel becomes the average of the 2 * radius + 1 pixels around it, first along rows,
    // then along columns.
    if (radius <= 0 || IsOneColour(image))
        return;
    const int w = image.width();
    const int h = image.height();
    const int span = 2 * radius + 1;
    const auto at = [&image](int x, int y) -> QRgb& { return reinterpret_cast<QRgb*>(image.scanLine(y))[x]; };
    // Averages along one line; pixels already passed hold their new values.
    const auto pass = [&](int length, auto pixel) {
        for (int i = 0; i < length; ++i) {
            int r = 0;
            int g = 0;
            int b = 0;
            for (int k = -radius; k <= radius; ++k) {
                // A neighbour beyond the line's end is replaced by the pixel itself, so edges
                // count their own value more than once.
                const int j = (i + k < 0 || i + k >= length) ? i : i + k;
                const QRgb p = pixel(j);
                r += qRed(p);
                g += qGreen(p);
                b += qBlue(p);
            }
            QRgb& target = pixel(i);
            // Integer division rounds each average down; alpha is left as it was.
            target = qRgba(r / span, g / span, b / span, qAlpha(target));
        }
    };
    for (int y = 0; y < h; ++y)
        pass(w, [&](int x) -> QRgb& { return at(x, y); });
    for (int x = 0; x < w; ++x)
        pass(h, [&](int y) -> QRgb& { return at(x, y); });
}

QImage WithTransparentColor(const QImage& image, TColor transparentColor)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The key is opaque, so only opaque pixels of exactly that colour become transparent.
    const QRgb key = ToRgb(ColorToRGB(transparentColor));
    for (int y = 0; y < result.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            if (line[x] == key)
                line[x] = 0;
        }
    }
    return result;
}

TColor BrightenColor(TColor color, int amount)
{
    // Each channel is clamped to 0 to 255, so -32 applied to 20 gives 0; the flag bit is dropped,
    // so callers resolve system colours first.
    const auto add = [amount](int c) { return std::clamp(c + amount, 0, 255); };
    return MakeColor(add(Red(color)), add(Green(color)), add(Blue(color)));
}

TColor ColorGrey(TColor color)
{
    const TColor grey = static_cast<TColor>((Red(color) + Green(color) + Blue(color)) / 3);
    // The truncated mean is copied into all three bytes: (10 + 20 + 31) / 3 = 20 gives 0x141414.
    return grey * 0x010101;
}

TColor ColorToRGB(TColor color)
{
    if ((color & SystemColorFlag) == 0)
        return color & 0xFFFFFF;
    const QPalette palette = QGuiApplication::palette();
    switch (color & 0xFF) {
    case 0x0F: // button face
        return FromQColor(palette.button().color());
    case 0x12: // button text
        return FromQColor(palette.buttonText().color());
    case 0x14: // button highlight
        return FromQColor(palette.light().color());
    case 0x10: // button shadow
        return FromQColor(palette.dark().color());
    default:
        return FromQColor(palette.window().color());
    }
}

THSButtonTimer::THSButtonTimer()
{
    // FadeIntervalMs sets the tick rate used for hot-track fading.
    setInterval(FadeIntervalMs);
}
