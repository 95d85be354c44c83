/*
 * Checks the button-face painter and its colour helpers by painting into images and reading the
 * pixels back. Paint first fills an image of the face's size with Key, so any pixel that
 * DrawButtonFace leaves alone still reads Key. PixelsWhere, PixelsOf and CaptionPixels reduce an
 * image to the bounding box of its matching pixels, and BrightestRed reduces it to a single
 * channel's peak. CaptionFace and PictureFace build the two base faces, which the tests vary a
 * field at a time.
 */
#include "HSButtons.h"
#include "qt_color.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include <algorithm>
#include <vector>

namespace {

// Hot is Face raised by 0x20 on each channel, so a fade can be checked by its halfway colour
// 0x4D483F.
constexpr TColor Face = 0x3D382F;
constexpr TColor Hot = 0x5D584F;
constexpr TColor Key = 0xFF00FF; // the transparent colour the caller fills with

QImage Filled(int w, int h, TColor color)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(ToQColor(color));
    return image;
}

TColor At(const QImage& image, int x, int y)
{
    return FromQColor(image.pixelColor(x, y));
}

// The caption button of the message box.
TButtonFace CaptionFace()
{
    TButtonFace face;
    face.Width = 90;
    face.Height = 32;
    face.Border = 1;
    face.Smooth = 9;
    face.Color = Face;
    face.HotTrackColor = Hot;
    // Light and shadow equal the face, so the frame cannot be told from the ground; only the
    // caption, the fade and the smoothing change pixels.
    face.LightColor = Face;
    face.ShadowColor = Face;
    face.FontColor = clWhite;
    return face;
}

QImage Paint(const TButtonFace& face)
{
    // Key shows wherever the painter leaves the image untouched, such as cut corners or a
    // transparent face.
    QImage image = Filled(face.Width, face.Height, Key);
    DrawButtonFace(image, face);
    return image;
}

// The bounding box of the pixels that pass.
template <typename Predicate>
QRect PixelsWhere(const QImage& image, Predicate predicate)
{
    // An empty QRect united with each passing 1 by 1 rect grows to their bounding box; if no pixel
    // passes, it stays empty.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (predicate(At(image, x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

QRect PixelsOf(const QImage& image, TColor color)
{
    return PixelsWhere(image, [color](TColor c) { return c == color; });
}

// Caption pixels: anything not of the face colour.
QRect CaptionPixels(const QImage& image)
{
    return PixelsWhere(image, [](TColor c) { return c != Face; });
}

int BrightestRed(const QImage& image)
{
    int brightest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            brightest = std::max(brightest, image.pixelColor(x, y).red());
    return brightest;
}

TEST(ColorRoutines, BrightenClampsEachChannelAndGreyAveragesThem)
{
    // Each channel moves by the amount: 0x3D+0x80=0xBD, 0x38+0x80=0xB8 and 0x2F+0x80=0xAF. The
    // negative amount floors all three channels at 0.
    EXPECT_EQ(BrightenColor(0x3D382F, 128), 0xBDB8AFu);
    EXPECT_EQ(BrightenColor(0x3D382F, -128), 0u);
    EXPECT_EQ(BrightenColor(0xC0C0C0, 32), 0xE0E0E0u);
    // 0xF0+0x20 would pass 0xFF, so it clamps there, while 0x10 and 0x80 become 0x30 and 0xA0.
    EXPECT_EQ(BrightenColor(0xF01080, 32), 0xFF30A0u);
    EXPECT_EQ(BrightenColor(0x7F3D382F, 0), 0x3D382Fu); // the high byte is dropped
    // Grey truncates the mean: (0x3D+0x38+0x2F)/3 = 164/3 = 54 = 0x36, and 255/3 = 85 = 0x55.
    EXPECT_EQ(ColorGrey(0x3D382F), 0x363636u);
    EXPECT_EQ(ColorGrey(0x0000FF), 0x555555u);
}

TEST(Softening, IsARunningInPlaceAverage)
{
    QImage row = Filled(20, 1, 0);
    row.setPixelColor(0, 0, QColor(38, 38, 38));
    // Each pixel averages values already softened before it, so the lone 38 drops to 20 and trails
    // a single level over the next eight pixels, x 1 to 8.
    SoftenImage(row, 8);
    std::vector<int> reds;
    for (int x = 0; x < 20; ++x)
        reds.push_back(row.pixelColor(x, 0).red());
    EXPECT_EQ(reds, std::vector<int>({20, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    QImage uniform = Filled(30, 12, Face);
    SoftenImage(uniform, 9);
    EXPECT_EQ(uniform, Filled(30, 12, Face));
}

TEST(ButtonFace, FadeStepMixesFaceAndHotTrackColours)
{
    struct Case
    {
        int step;
        TColor centre;
    };
    // The running average truncates, so the frame's darker plain colour takes one level off every
    // pixel after it, once along the row and once along the column.
    const Case cases[] = {{0, Face}, {4, 0x4D483F - 0x020202}, {8, Hot - 0x020202}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        TButtonFace face = CaptionFace();
        face.FadeStep = c.step;
        const QImage image = Paint(face);
        EXPECT_EQ(At(image, 45, 16), c.centre);
        // At step 0 the frame, the face and the ground share one colour, so the whole image is
        // plain Face.
        if (c.step == 0)
            EXPECT_EQ(image, Filled(90, 32, Face));
        else // the frame line in the plain colour softens into a darker rim
            EXPECT_LT(qRed(image.pixel(0, 16)), qRed(image.pixel(45, 16)));
    }
}

TEST(ButtonFace, FrameRingsAndTheirColoursSwapWhenDown)
{
    constexpr TColor light = 0xFFFFFF;
    constexpr TColor shadow = 0x000000;
    struct Case
    {
        bool down;
        int border;
        QPoint pixel;
        TColor expected;
    };
    // On a 20 by 10 face the light ring takes the top row and the left column, and the shadow
    // takes the right column and the bottom row, so corner 19,0 is shadow and corner 0,9 is light.
    // Border 2 adds an inner ring at 1,1 and 18,8.
    const Case cases[] = {
        {false, 1, {0, 0}, light},   {false, 1, {0, 9}, light},   {false, 1, {18, 0}, light},
        {false, 1, {19, 0}, shadow}, {false, 1, {19, 9}, shadow}, {false, 1, {1, 9}, shadow},
        {false, 1, {1, 1}, Face},    {true, 1, {0, 0}, shadow},   {true, 1, {19, 9}, light},
        {false, 2, {1, 1}, light},   {false, 2, {18, 8}, shadow}, {false, 2, {2, 2}, Face},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "down " << c.down << " border " << c.border << " at "
                                        << c.pixel.x() << "," << c.pixel.y());
        TButtonFace face;
        face.Width = 20;
        face.Height = 10;
        face.Border = c.border;
        face.Color = Face;
        face.LightColor = light;
        face.ShadowColor = shadow;
        face.Down = c.down;
        EXPECT_EQ(At(Paint(face), c.pixel.x(), c.pixel.y()), c.expected);
    }
}

TEST(ButtonFace, FlatFaceIsFramedOnlyWhenHoveredOrPressedAndEnabled)
{
    struct Case
    {
        bool flat;
        bool enabled;
        bool inside;
        bool down;
        bool framed;
    };
    // The fields are flat, enabled, inside, down and framed. A raised face is framed even when
    // disabled; a flat one is framed only when it is enabled and hovered or pressed.
    const Case cases[] = {
        {false, true, false, false, true}, {true, true, false, false, false},
        {true, true, true, false, true},   {true, true, false, true, true},
        {true, false, true, true, false},  {false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flat << c.enabled << c.inside << c.down);
        TButtonFace face;
        face.Width = 20;
        face.Height = 10;
        face.Color = Face;
        face.LightColor = clWhite;
        face.ShadowColor = clBlack;
        face.Flat = c.flat;
        face.Enabled = c.enabled;
        face.MouseInside = c.inside;
        face.Down = c.down;
        EXPECT_EQ(At(Paint(face), 0, 0) != Face, c.framed);
    }
}

TEST(ButtonFace, CaptionMovesWhenPressedAndGreysWhenDisabled)
{
    TButtonFace face = CaptionFace();
    // Smooth 0 keeps the caption's edges unblurred, so its bounding box can be compared exactly.
    face.Smooth = 0;
    face.Caption = "OK";
    face.Font.setPixelSize(13);
    const QImage normalImage = Paint(face);
    const QRect normal = CaptionPixels(normalImage);
    ASSERT_FALSE(normal.isEmpty());
    EXPECT_NEAR(normal.center().x(), 45, 2);
    EXPECT_NEAR(normal.center().y(), 16, 2);
    EXPECT_GT(BrightestRed(normalImage), 0xC0);

    face.Down = true;
    EXPECT_EQ(CaptionPixels(Paint(face)), normal.translated(2, 2));

    face.Enabled = false;
    // Down stays true and FadeStep is full, yet a disabled caption neither moves nor brightens,
    // and its red stays at or below half.
    face.FadeStep = 8;
    const QImage disabled = Paint(face);
    EXPECT_EQ(CaptionPixels(disabled), normal); // neither pressed nor hot-tracked
    EXPECT_LE(BrightestRed(disabled), 0x80);
}

TEST(ButtonFace, CaptionWithoutWordWrapLosesCharactersUntilItFits)
{
    TButtonFace face = CaptionFace();
    face.Smooth = 0;
    face.Width = 60;
    face.Alignment = taLeftJustify;
    face.Font.setPixelSize(13);
    face.Caption = "Troubleshooting Tips";
    const QFontMetrics metrics(face.Font);
    QString fitted = face.Caption;
    // Chop one character at a time until the text fits in 52 pixels, eight less than the face
    // width; painting the full caption must give the same pixels.
    while (metrics.horizontalAdvance(fitted) > 60 - 8)
        fitted.chop(1);
    ASSERT_LT(fitted.size(), face.Caption.size());
    const QImage cut = Paint(face);
    face.Caption = fitted;
    EXPECT_EQ(cut, Paint(face));
}

TButtonFace PictureFace(const QImage& glyph, int numGlyphs)
{
    TButtonFace face;
    face.Width = 46;
    face.Height = 46;
    face.Transparent = true;
    face.Smooth = 8;
    face.Color = 0x262626;
    face.LightColor = 0x262626;
    face.ShadowColor = 0x262626;
    face.Glyph = glyph;
    face.NumGlyphs = numGlyphs;
    return face;
}

TEST(ButtonFace, PictureIsCentredAndItsBottomLeftColourIsTransparent)
{
    QImage glyph = Filled(32, 32, 0x0000FF);
    glyph.setPixelColor(0, 31, Qt::black);
    TButtonFace face = PictureFace(glyph, 1);
    QImage image = Paint(face);
    // (46 - 32) / 2 = 7 on each axis centres the glyph. Its black bottom-left pixel, which would
    // land at 7,38, is not painted.
    EXPECT_EQ(PixelsOf(image, 0x0000FF), QRect(7, 7, 32, 32));
    EXPECT_NE(At(image, 7, 38), clBlack);

    face.Down = true;
    EXPECT_EQ(PixelsOf(Paint(face), 0x0000FF), QRect(9, 9, 32, 32));

    face.Enabled = false; // a single picture serves every state
    EXPECT_EQ(PixelsOf(Paint(face), 0x0000FF), QRect(7, 7, 32, 32));
}

TEST(ButtonFace, SubImageFollowsTheState)
{
    const TColor colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
    QImage strip = Filled(128, 32, 0);
    for (int i = 0; i < 4; ++i) {
        // Each 32-pixel sub-image gets its colour on rows 0 to 30; row 31 stays black, which makes
        // each bottom-left pixel the transparent colour.
        for (int y = 0; y < 31; ++y)
            for (int x = 0; x < 32; ++x)
                strip.setPixelColor(i * 32 + x, y, ToQColor(colours[i]));
    }
    struct Case
    {
        bool enabled;
        bool inside;
        bool down;
        int subImage;
    };
    // Enabled and idle shows image 0, and disabled shows image 1 even when down. Hovered shows
    // image 3, and pressed shows image 2 with or without the mouse inside.
    const Case cases[] = {
        {true, false, false, 0}, {false, false, true, 1}, {true, true, false, 3},
        {true, false, true, 2},  {true, true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subImage);
        TButtonFace face = PictureFace(strip, 4);
        face.Enabled = c.enabled;
        face.MouseInside = c.inside;
        face.Down = c.down;
        const QImage image = Paint(face);
        // Pixel 23,20 lies inside the glyph whether the glyph sits at 7,7 or, when pressed, at
        // 9,9, and it stays clear of the glyph's transparent bottom row.
        EXPECT_EQ(At(image, 23, 20), colours[c.subImage]);
    }
}

// At twice the density the ground and frame are the 1x ones enlarged, and a glyph of that density
// keeps every pixel at the place the 1x glyph has.
TEST(ButtonFace, AtTwiceTheDensityTheGroundIsEnlargedAndTheGlyphKeepsItsPixels)
{
    TButtonFace ground = CaptionFace();
    ground.Caption.clear();
    ground.Border = 2;
    ground.LightColor = clWhite;
    const QImage once = Paint(ground);
    ground.DevicePixelRatio = 2;
    const QImage twice = Paint(ground);
    EXPECT_EQ(twice.devicePixelRatio(), 2);
    // Nearest-pixel scaling of the 1x face to 180 by 64 doubles each pixel; the 2x paint must
    // match it pixel for pixel.
    EXPECT_EQ(twice.convertToFormat(QImage::Format_ARGB32),
              once.scaled(180, 64, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                  .convertToFormat(QImage::Format_ARGB32));

    QImage glyph = Filled(64, 64, 0x0000FF);
    glyph.setDevicePixelRatio(2);
    glyph.setPixelColor(0, 63, Qt::black);
    glyph.setPixelColor(33, 32, Qt::red);
    TButtonFace face = PictureFace(glyph, 1);
    face.DevicePixelRatio = 2;
    const QImage image = Paint(face);
    EXPECT_EQ(image.size(), QSize(92, 92));
    // A 64-pixel glyph at ratio 2 covers 32 logical pixels; centred in 92 device pixels, it starts
    // at 14, twice the 1x inset of 7.
    EXPECT_EQ(PixelsOf(image, 0x0000FF), QRect(14, 14, 64, 64));
    EXPECT_NE(At(image, 14, 77), clBlack);
    // The red pixel stays at 33,32 of the glyph and its neighbour at 32,32 stays blue, so the
    // glyph is placed as it is, not resampled.
    EXPECT_EQ(At(image, 14 + 33, 14 + 32), FromQColor(Qt::red));
    EXPECT_EQ(At(image, 14 + 32, 14 + 32), 0x0000FFu);
}

// At 1.75x a button covers a device pixel more or less than 1.75 times its size, by where it lies: the
// face fills the pixels it is given, its frame in the outermost line of them on every side.
TEST(ButtonFace, AtAFractionalDensityTheFaceFillsTheDevicePixelsItIsGiven)
{
    TButtonFace face = CaptionFace();
    face.Caption.clear();
    face.Smooth = 0;
    face.LightColor = clWhite;
    face.ShadowColor = clBlack;
    face.DevicePixelRatio = 1.75;
    for (const QSize pixels : {QSize(157, 56), QSize(159, 57)}) {
        SCOPED_TRACE(pixels.width());
        // 1.75 times 90 by 32 is 157.5 by 56, so one size tried lies below that width and the
        // other above it; either way the frame must sit on the image's outermost lines.
        face.DevicePixels = pixels;
        const QImage image = Paint(face);
        EXPECT_EQ(image.size(), pixels);
        EXPECT_EQ(image.devicePixelRatio(), 1.75);
        const QPoint middle(pixels.width() / 2, pixels.height() / 2);
        EXPECT_EQ(At(image, 0, middle.y()), clWhite);
        EXPECT_EQ(At(image, middle.x(), 0), clWhite);
        EXPECT_EQ(At(image, pixels.width() - 1, middle.y()), clBlack);
        EXPECT_EQ(At(image, middle.x(), pixels.height() - 1), clBlack);
        EXPECT_EQ(At(image, middle.x(), middle.y()), Face);
    }
}

// A modern face's top corners are cut alike on the left and the right, by a line's width of device
// pixels, for every number of device pixels a button of the same size may cover at a density.
TEST(ButtonFace, AtEveryDensityBothTopCornersOfAModernFaceAreCutAlike)
{
    TButtonFace face = CaptionFace();
    face.Caption.clear();
    face.Style = bsModern;
    face.Border = 1;
    face.Width = 101;
    face.Height = 23;
    struct TDensity
    {
        qreal Ratio;
        int Cut;
    };
    for (const TDensity density : {TDensity{1.25, 1}, TDensity{1.5, 1}, TDensity{1.75, 1}, TDensity{2, 2}}) {
        face.DevicePixelRatio = density.Ratio;
        // For example, 1.25 times 101 by 23 is 126.25 by 28.75, which toSize rounds to 126 by 29.
        const QSize nominal = (QSizeF(face.Width, face.Height) * density.Ratio).toSize();
        for (const QSize pixels : {nominal, nominal + QSize(1, 1), nominal - QSize(1, 1)}) {
            SCOPED_TRACE(QString("%1x on %2 x %3")
                             .arg(density.Ratio)
                             .arg(pixels.width())
                             .arg(pixels.height())
                             .toStdString());
            face.DevicePixels = pixels;
            const QImage image = Paint(face);
            const auto keyRun = [&image](int from, int step) {
                int run = 0;
                for (int x = from; x >= 0 && x < image.width() && At(image, x, 0) == Key; x += step)
                    ++run;
                return run;
            };
            // The cut is one device pixel at the fractional ratios and two at 2x, equal on both
            // sides for every size tried.
            EXPECT_EQ(keyRun(0, 1), density.Cut) << "top left";
            EXPECT_EQ(keyRun(image.width() - 1, -1), density.Cut) << "top right";
        }
    }
}

TEST(ButtonFace, TransparentFaceLeavesTheTransparentColourAndModernFaceRoundsItsCorners)
{
    TButtonFace transparent = PictureFace(QImage(), 0);
    transparent.Smooth = 0;
    transparent.Border = 0;
    // With no glyph, border or smoothing, the transparent face leaves Key in its middle, which
    // WithTransparentColor turns fully transparent.
    const QImage keyed = WithTransparentColor(Paint(transparent), Key);
    EXPECT_EQ(qAlpha(keyed.pixel(20, 20)), 0);

    TButtonFace modern = CaptionFace();
    modern.Style = bsModern;
    modern.Border = 4;
    modern.Height = 40;
    const QImage image = Paint(modern);
    EXPECT_EQ(At(image, 0, 0), Key);
    EXPECT_EQ(At(image, 45, 5), Face);
    EXPECT_EQ(At(image, 45, 30), Face);
    EXPECT_EQ(At(image, 89, 39), Key);
}

} // namespace
