/*
 * Renders every application picture through RenderPicture and checks it against the control that
 * shows it: its size, that it is not blank, glyph backgrounds that are transparent, how the ink
 * variants recolour it, and where the keyboard's caps land. TImageList is tested as a list of
 * render functions indexed from zero that gives a null image past either end. Its Deferred handles
 * render lazily, share one image with the list for each density and outlive the list. Each render
 * in the first test is also saved as a PNG beside the test results.
 */
#include "app_pictures.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pictures::RenderPicture;
using pictures::TInk;

// A picture's resource path and the size in logical pixels it must render at when no size is asked
// for.
struct PictureCase
{
    const char* Path;
    QSize Size;
};

// Every picture with the size of the control that shows it.
const PictureCase kPictures[] = {
    {pictures::Background, {1551, 850}},
    {pictures::KeyboardLayout, {1095, 695}},
    {pictures::KeyboardLighting, {1095, 695}},
    {pictures::KeyboardBack, {1080, 350}},
    {pictures::LogoApp, {253, 36}},
    {pictures::LogoModel, {256, 41}},
    {pictures::LogoMark, {50, 50}},
    {pictures::PlixmodeKey, {23, 23}},
    {pictures::GlyphSettings, {32, 32}},
    {pictures::GlyphImport, {32, 32}},
    {pictures::GlyphFirmware, {32, 32}},
    {pictures::GlyphExport, {32, 32}},
    {pictures::GlyphDiagnostic, {32, 32}},
    {pictures::GlyphHelp, {32, 32}},
    {pictures::GlyphSave, {32, 32}},
    {pictures::GlyphSaveAs, {32, 32}},
    {pictures::GlyphDone, {20, 20}},
    {pictures::GlyphCancel, {20, 20}},
    {pictures::GlyphResetKey, {20, 20}},
    {pictures::GlyphResetAll, {20, 20}},
    {pictures::GlyphMinimize, {16, 16}},
    {pictures::GlyphMaximize, {16, 16}},
    {pictures::GlyphRestore, {16, 16}},
    {pictures::GlyphClose, {16, 16}},
};

// Counts pixels whose alpha is above zero; one or more means the render drew something.
int OpaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

TEST(AppPicturesTest, EveryPictureRendersAtTheSizeOfItsControl)
{
    // The renders land beside the test results, for a look with an image viewer.
    const QString outputDir = QStringLiteral(PLIXMODE_TEST_OUTPUT_DIR) + "/pictures";
    QDir().mkpath(outputDir);
    for (const PictureCase& picture : kPictures) {
        SCOPED_TRACE(picture.Path);
        const QImage image = RenderPicture(picture.Path);

        // With no size asked for, each picture must come out at the size of its control.
        EXPECT_EQ(image.size(), picture.Size);
        EXPECT_GT(OpaquePixels(image), 0);
        // Flat button glyphs treat the colour of their bottom-left pixel as transparent.
        if (QString(picture.Path).contains("/glyphs/")) {
            // The bottom-left pixel is 0, height - 1: for a 32 by 32 glyph that is 0, 31.
            EXPECT_EQ(qAlpha(image.pixel(0, image.height() - 1)), 0);
        }
        // Drops the first two characters and flattens the rest, so ":/pictures/missing.svg" would
        // be saved as "pictures_missing.png".
        const QString name = QString(picture.Path).mid(2).replace('/', '_').replace(".svg", ".png");
        image.save(outputDir + "/" + name);
    }
}

TEST(AppPicturesTest, AnUnknownPathGivesANullPicture)
{
    // A missing resource gives a null image, both with and without a size asked for.
    EXPECT_TRUE(RenderPicture(":/pictures/missing.svg").isNull());
    EXPECT_TRUE(RenderPicture(":/pictures/missing.svg", QSize(16, 16)).isNull());
}

TEST(AppPicturesTest, InkColoursRecolourOnlyTheInk)
{
    const QImage normal = RenderPicture(pictures::GlyphClose);
    const QImage hover = RenderPicture(pictures::GlyphClose, TInk::Hover);
    const QImage white = RenderPicture(pictures::GlyphClose, TInk::White);
    // The middle of the 16 by 16 close glyph, which lies on its ink.
    const QPoint centre(8, 8);

    EXPECT_EQ(QColor(normal.pixel(centre)).name(), "#d2d2d2");
    EXPECT_EQ(QColor(hover.pixel(centre)).name(), "#1e9ad6");
    EXPECT_EQ(QColor(white.pixel(centre)).name(), "#ffffff");
    EXPECT_EQ(qAlpha(hover.pixel(0, 0)), 0);

    // The keyboard has no ink: its hover rendering is the same picture.
    EXPECT_EQ(RenderPicture(pictures::KeyboardBack, TInk::Hover), RenderPicture(pictures::KeyboardBack));
}

TEST(AppPicturesTest, KeyboardPictureLiesUnderTheKeyCaps)
{
    // Window positions of a few caps and of the gap between the two modules; the picture stands at
    // 397, 116 in the window.
    const QImage layout = RenderPicture(pictures::KeyboardLayout);
    const QPoint origin(397, 116);
    const QColor capTop(0x3b, 0x3b, 0x3b);
    struct Cap
    {
        int Left, Top, Width;
    };
    for (const Cap cap : {Cap{416, 237, 105}, Cap{1422, 237, 52}, Cap{735, 519, 185}, Cap{972, 519, 185},
                          Cap{1012, 464, 52}, Cap{866, 466, 52}, Cap{1422, 519, 52}}) {
        SCOPED_TRACE(cap.Left);
        // Samples the middle of each cap 3 and 42 pixels below its top. For the first cap, 416 +
        // 105 / 2 = 468 and 237 + 3 = 240 give picture pixel 71, 124, and 237 + 42 = 279 gives 71,
        // 163.
        const QColor top = layout.pixelColor(QPoint(cap.Left + cap.Width / 2, cap.Top + 3) - origin);
        const QColor bottom = layout.pixelColor(QPoint(cap.Left + cap.Width / 2, cap.Top + 42) - origin);
        EXPECT_NEAR(top.red(), capTop.red(), 2);
        // Only the red channel is compared: it must be near the cap colour at the top and lower at
        // the bottom.
        EXPECT_LT(bottom.red(), top.red());
    }
    // Both window points must be fully transparent in the picture; the first maps to picture pixel
    // 548, 284.
    EXPECT_EQ(layout.pixelColor(QPoint(945, 400) - origin).alpha(), 0);
    EXPECT_EQ(layout.pixelColor(QPoint(700, 200) - origin).alpha(), 0);
}

// Builds one list and states how many images it must hold and the logical size of each.
struct ImageListCase
{
    const char* Name;
    pictures::TImageList (*Build)();
    int Count;
    QSize Size;
};

const ImageListCase kImageLists[] = {
    {"Settings", pictures::ImageListSettings, 12, {32, 32}},
    {"Save", pictures::ImageListSave, 4, {32, 32}},
    {"MiniIcons", pictures::ImageListMiniIcons, 8, {20, 20}},
    {"Menu", pictures::ImageListMenu, 2, {16, 16}},
    {"ProfileDefault", pictures::ImageListProfileDefault, 10, {196, 46}},
    {"ProfileHover", pictures::ImageListProfileHover, 10, {196, 46}},
    {"Zone", pictures::ImageListZone, 16, {64, 22}},
    {"Direction", pictures::ImageListDirection, 12, {24, 24}},
    {"MacroActions", pictures::ImageListMacroActions, 16, {24, 24}},
    {"Macro", pictures::ImageListMacro, 4, {24, 24}},
};

TEST(AppPicturesTest, ImageListsHoldEveryPictureInOrder)
{
    for (const ImageListCase& list : kImageLists) {
        SCOPED_TRACE(list.Name);
        const pictures::TImageList images = list.Build();

        // A wrong count ends the whole test, because ASSERT returns from the test body. Later
        // lists then go unchecked, and no index past a short list is read.
        ASSERT_EQ(images.Count(), list.Count);
        for (int index = 0; index < images.Count(); ++index)
            EXPECT_EQ(images.Image(index).size(), list.Size) << index;
        // An index below zero or at Count gives a null image instead of failing.
        EXPECT_TRUE(images.Image(-1).isNull());
        EXPECT_TRUE(images.Image(list.Count).isNull());
    }
}

TEST(AppPicturesTest, GlyphListsPairEachGlyphWithItsHoverPicture)
{
    const pictures::TImageList settings = pictures::ImageListSettings();
    const pictures::TImageList miniIcons = pictures::ImageListMiniIcons();

    // Index 4 and 5 are the firmware button's, 2 and 3 of the mini icons the cancel button's.
    EXPECT_EQ(settings.Image(4), RenderPicture(pictures::GlyphFirmware, {32, 32}));
    EXPECT_EQ(settings.Image(5), RenderPicture(pictures::GlyphFirmware, {32, 32}, TInk::Hover));
    EXPECT_EQ(miniIcons.Image(2), RenderPicture(pictures::GlyphCancel, {20, 20}));
    // The cancel button's hover image must differ from its normal one.
    EXPECT_NE(miniIcons.Image(2), miniIcons.Image(3));
}

// A deferred picture renders when called, once for the list and all its deferrals, and still
// works after the list that gave it is gone.
TEST(AppPicturesTest, DeferredPicturesRenderOnceWhenFirstCalled)
{
    int renders = 0;
    // Each render counts its calls and fills a 4 by 4 image with one colour, whatever ratio it is
    // given.
    const auto counted = [&renders](QColor color) {
        return [&renders, color](qreal) {
            ++renders;
            QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
            image.fill(color);
            return image;
        };
    };
    // Declared outside the block so that they outlive the list made inside it.
    pictures::TImageList::TRender second;
    pictures::TImageList::TRender outside;
    {
        const pictures::TImageList list({counted(Qt::red), counted(Qt::blue)});
        const pictures::TImageList::TRender first = list.Deferred(0);
        second = list.Deferred(1);
        // Index 2 is past the two renders, yet its deferral can still be called; it gives a null
        // image.
        outside = list.Deferred(2);
        EXPECT_EQ(renders, 0);
        EXPECT_EQ(first(1).pixelColor(0, 0), QColor(Qt::red));
        // The list's own image and a second call on the deferral both reuse the first render, so
        // the count stays at 1.
        EXPECT_EQ(list.Image(0).pixelColor(0, 0), QColor(Qt::red));
        EXPECT_EQ(first(1).pixelColor(0, 0), QColor(Qt::red));
        EXPECT_EQ(renders, 1);
    }
    // The list is gone by now; the second render runs here for the first time, and the count
    // reaches 2.
    EXPECT_EQ(second(1).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(renders, 2);
    EXPECT_TRUE(outside(1).isNull());
}

// On a screen of a higher pixel density a picture has that many more pixels each way and keeps its
// logical size; it is drawn at that density, not enlarged from the 1x picture.
TEST(AppPicturesTest, PicturesRenderAtThePixelDensityAskedFor)
{
    struct DensityCase
    {
        qreal Ratio;
        QSize Pixels;
    };
    // The pixels are the 32-pixel side times the ratio: 32 x 1.5 = 48.
    const DensityCase densities[] = {{1, {32, 32}}, {1.5, {48, 48}}, {2, {64, 64}}, {3, {96, 96}}};
    const QImage plain = RenderPicture(pictures::GlyphSettings, {32, 32});
    for (const DensityCase& density : densities) {
        SCOPED_TRACE(density.Ratio);
        const QImage image = RenderPicture(pictures::GlyphSettings, {32, 32}, TInk::Hover, density.Ratio);
        EXPECT_EQ(image.size(), density.Pixels);
        EXPECT_EQ(image.devicePixelRatio(), density.Ratio);
        EXPECT_EQ(image.deviceIndependentSize(), QSizeF(32, 32));
        const QImage atOwnSize = RenderPicture(pictures::PlixmodeKey, TInk::Normal, density.Ratio);
        // A picture at its own 23 by 23 size has its pixels rounded: at 1.5, 34.5 rounds to 35
        // each way.
        EXPECT_EQ(atOwnSize.size(), (QSizeF(23, 23) * density.Ratio).toSize());
        EXPECT_EQ(atOwnSize.devicePixelRatio(), density.Ratio);
    }
    const QImage sharp = RenderPicture(pictures::GlyphSettings, {32, 32}, TInk::Normal, 2);
    // A nearest-pixel enlargement of the 1x render, which a render made at ratio 2 must not equal.
    const QImage enlarged = plain.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    EXPECT_NE(sharp.convertToFormat(QImage::Format_ARGB32), enlarged.convertToFormat(QImage::Format_ARGB32));
}

// A list keeps one image per picture, for the density last asked for: the same density reuses it,
// another renders it again.
TEST(AppPicturesTest, AListRendersAPictureAgainForAnotherDensity)
{
    std::vector<qreal> rendered;
    // The render records each ratio it is called with and makes a blank image 4 times that ratio
    // in pixels each way, marked with that ratio.
    const pictures::TImageList list({[&rendered](qreal ratio) {
        rendered.push_back(ratio);
        QImage image((QSizeF(4, 4) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        return image;
    }});
    const pictures::TImageList::TRender deferred = list.Deferred(0);
    // This renders at ratio 2, giving 8 by 8; the deferral at ratio 2 then reuses that image
    // without rendering.
    EXPECT_EQ(list.Image(0, 2).size(), QSize(8, 8));
    EXPECT_EQ(deferred(2).size(), QSize(8, 8));
    // With no ratio, the list asks for 1, which is another density, so it renders again; the
    // deferral at 1 then reuses that image.
    EXPECT_EQ(list.Image(0).size(), QSize(4, 4));
    EXPECT_EQ(deferred(1).devicePixelRatio(), 1);
    // Exactly two renders, in the order they were asked for: the two reuses added none.
    EXPECT_EQ(rendered, (std::vector<qreal>{2, 1}));

    const pictures::TImageList zones = pictures::ImageListZone();
    // A 64 by 22 zone glyph at ratio 2 has 128 by 44 pixels.
    EXPECT_EQ(zones.Image(3, 2).size(), QSize(128, 44));
    EXPECT_EQ(zones.Image(3, 2).devicePixelRatio(), 2);
}

TEST(AppPicturesTest, TriggerListHoldsTheCoTriggerCapsAtTheButtonsPositions)
{
    const pictures::TImageList triggers = pictures::ImageListTriggers();

    ASSERT_EQ(triggers.Count(), 20);
    // The filled indices hold a 52 by 46 picture, normal or hover, at the position of its button.
    EXPECT_EQ(triggers.Image(4), RenderPicture(pictures::GlyphTriggerLeftShift, {52, 46}));
    EXPECT_EQ(triggers.Image(13), RenderPicture(pictures::GlyphTriggerLeftCtrl, {52, 46}, TInk::Hover));
    EXPECT_EQ(triggers.Image(18), RenderPicture(pictures::GlyphTriggerRightAlt, {52, 46}));
    for (int unused : {0, 1, 2, 3, 6, 7, 8, 9})
        EXPECT_TRUE(triggers.Image(unused).isNull()) << unused;
}

TEST(AppPicturesTest, ZoneGlyphsShowTheirZoneInTheInk)
{
    // In the miniature, cap 55 (S, in the WASD zone) covers pixel 18, 13 and cap 0 (the first
    // game key) pixel 3, 2.
    const QImage wasd = RenderPicture(pictures::GlyphZoneWASD);
    const QImage game = RenderPicture(pictures::GlyphZoneGame);
    const QImage wasdHover = RenderPicture(pictures::GlyphZoneWASD, TInk::Hover);
    const QPoint capS(18, 13);
    const QPoint capFirstGame(3, 2);

    // The WASD glyph draws its own zone's cap in the close glyph's normal ink colour and leaves
    // the other cap in a third colour.
    EXPECT_EQ(QColor(wasd.pixel(capS)).name(), "#d2d2d2");
    EXPECT_EQ(QColor(wasd.pixel(capFirstGame)).name(), "#4d4d4d");
    // The game glyph does the opposite.
    EXPECT_EQ(QColor(game.pixel(capS)).name(), "#4d4d4d");
    EXPECT_EQ(QColor(game.pixel(capFirstGame)).name(), "#d2d2d2");
    // Hover recolours only the caps of the glyph's own zone.
    EXPECT_EQ(QColor(wasdHover.pixel(capS)).name(), "#1e9ad6");
    EXPECT_EQ(QColor(wasdHover.pixel(capFirstGame)).name(), "#4d4d4d");
}

TEST(AppPicturesTest, ProfilePicturesDifferByNumberAndHover)
{
    const pictures::TImageList normal = pictures::ImageListProfileDefault();
    const pictures::TImageList hover = pictures::ImageListProfileHover();

    // Starting at 1 lets each profile picture be compared with the one before it; only neighbours
    // are compared, not every pair.
    for (int index = 1; index < normal.Count(); ++index) {
        EXPECT_NE(normal.Image(index), normal.Image(index - 1)) << index;
        EXPECT_NE(normal.Image(index), hover.Image(index)) << index;
    }
}

} // namespace
