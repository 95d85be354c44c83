/*
 * Renders TLabelBox key caps onto a green ground and reads pixels back to check the fields the box
 * adds to a label: back colour fill with its transparency, opaque corners, and rounded single
 * borders with their width. KeyCap builds a 52 by 46 cap with a bold white centred "W",
 * HasWhiteText looks for that letter in the middle, and each test varies one group of fields at a
 * time.
 */
#include "LabelBox.h"

#include "HSButtons.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Pure green, so a red channel above 100 can only come from the white text.
constexpr QColor Ground(0, 128, 0);

// A key cap as the keyboard picture has them, over a green ground.
struct KeyCap
{
    KeyCap()
    {
        cap.resize(52, 46);
        cap.setText("W");
        cap.setAlignment(Qt::AlignCenter);
        QFont font("Arial Narrow");
        font.setPixelSize(30);
        font.setBold(true);
        cap.setFont(font);
        QPalette palette = cap.palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        cap.setPalette(palette);
    }
    QImage Render()
    {
        QImage image(cap.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Ground);
        // The label draws over an image already filled with the ground, so pixels it leaves alone
        // read back as Ground.
        cap.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }
    TLabelBox cap;
};

bool HasWhiteText(const QImage& image)
{
    // Scans only the inner area, 10 pixels in from each edge, where the letter lies and no border
    // does.
    for (int y = 10; y < 36; ++y)
        for (int x = 10; x < 42; ++x)
            if (image.pixelColor(x, y).red() > 100) // neither ground nor fill has red
                return true;
    return false;
}

TEST(LabelBox, StartsWithEveryAddedFieldZero)
{
    TLabelBox label;
    EXPECT_EQ(label.BorderStyle, bsNone);
    EXPECT_EQ(label.BorderColor, clBlack);
    EXPECT_EQ(label.BackColor, clBlack);
    EXPECT_EQ(label.Index, 0);
    EXPECT_EQ(label.BorderWidth, 0);
    EXPECT_FALSE(label.Opaque);
    EXPECT_EQ(label.Transparency, 0);
}

TEST(LabelBox, FillCoversTheTextByOpacityAndLeavesOrBlackensTheCorners)
{
    constexpr TColor blue = 0xFF0000;
    struct Case
    {
        const char* name;
        TColor backColor;
        bool opaque;
        int transparency;
        bool textShows;
        QColor centre; // an invalid colour: not checked
        QColor corner;
    };
    // clNone draws no fill even with Opaque set. Transparency counts only its low byte, so 0x1FF
    // acts as 255. Half alpha blends blue 255 at 128/255 over green 128, giving about blue 128 and
    // green 64. Corners keep the ground unless Opaque, which paints them black.
    const Case cases[] = {
        {"no fill", clNone, true, 255, true, Ground, Ground},
        {"invisible fill", blue, false, 0, true, Ground, Ground},
        {"full alpha", blue, false, 255, false, QColor(0, 0, 255), Ground},
        {"only the low byte counts", blue, false, 0x1FF, false, QColor(0, 0, 255), Ground},
        {"half alpha", blue, false, 128, true, QColor(), Ground},
        {"opaque", blue, true, 0, false, QColor(0, 0, 255), QColor(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyCap key;
        key.cap.BackColor = c.backColor;
        key.cap.Opaque = c.opaque;
        key.cap.Transparency = c.transparency;
        const QImage image = key.Render();
        EXPECT_EQ(HasWhiteText(image), c.textShows);
        if (c.centre.isValid()) {
            // (3, 23) lies inside the rounded fill, left of the text.
            EXPECT_EQ(image.pixelColor(3, 23), c.centre);
        }
        EXPECT_EQ(image.pixelColor(0, 0), c.corner);
        EXPECT_EQ(image.pixelColor(51, 45), c.corner);
        if (c.transparency == 128) {
            const QColor mixed = image.pixelColor(3, 23);
            EXPECT_NEAR(mixed.blue(), 128, 2);
            EXPECT_NEAR(mixed.green(), 64, 2);
        }
    }
}

TEST(LabelBox, OutlineFollowsBorderStyleAndWidthWithAFixedRadius)
{
    struct Case
    {
        TBorderStyle style;
        int width;
        bool outlined;
    };
    // An outline needs bsSingle and a width above 0; with both, the middles of the top, left and
    // right edges turn white while the rounded corner and the centre stay ground.
    for (const Case c : {Case{bsSingle, 1, true}, Case{bsSingle, 0, false}, Case{bsNone, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.style << " " << c.width);
        KeyCap key;
        key.cap.setText("");
        key.cap.BackColor = clNone;
        key.cap.BorderStyle = c.style;
        key.cap.BorderWidth = c.width;
        key.cap.BorderColor = clWhite;
        const QImage image = key.Render();
        EXPECT_EQ(image.pixelColor(26, 0) == QColor(Qt::white), c.outlined);
        EXPECT_EQ(image.pixelColor(0, 23) == QColor(Qt::white), c.outlined);
        EXPECT_EQ(image.pixelColor(51, 23) == QColor(Qt::white), c.outlined);
        EXPECT_EQ(image.pixelColor(0, 0), Ground); // rounded off
        EXPECT_EQ(image.pixelColor(26, 23), Ground);
    }

    // A wide outline keeps the path of a thin one at the top left and stops its width short of the
    // far edges.
    KeyCap wide;
    wide.cap.setText("");
    wide.cap.BackColor = clNone;
    wide.cap.BorderStyle = bsSingle;
    wide.cap.BorderWidth = 3;
    wide.cap.BorderColor = clWhite;
    const QImage outlined = wide.Render();
    // On the right and bottom the white band ends at x = 50 and y = 44, one short of the last
    // column 51 and row 45, and x = 47 is already ground; on the top and left it starts at 0 and
    // runs two pixels deep.
    for (const QPoint at : {QPoint(26, 0), QPoint(26, 1), QPoint(0, 23), QPoint(1, 23), QPoint(48, 23),
                            QPoint(50, 23), QPoint(26, 42), QPoint(26, 44)})
        EXPECT_EQ(outlined.pixelColor(at), QColor(Qt::white)) << at.x() << "," << at.y();
    for (const QPoint at : {QPoint(26, 2), QPoint(2, 23), QPoint(47, 23), QPoint(51, 23), QPoint(26, 45)})
        EXPECT_EQ(outlined.pixelColor(at), Ground) << at.x() << "," << at.y();

    KeyCap small;
    small.cap.BorderStyle = bsSingle;
    small.cap.BorderWidth = 1;
    small.cap.BackColor = 0x00FFFF;
    small.cap.CornerSize = 0;
    KeyCap large;
    large.cap.BorderStyle = bsSingle;
    large.cap.BorderWidth = 1;
    large.cap.BackColor = 0x00FFFF;
    large.cap.CornerSize = 20;
    // The corner radius is fixed, so CornerSize 0 and 20 give identical images.
    EXPECT_EQ(small.Render(), large.Render());
}

} // namespace
