/*
 * Paints TLineObj onto white images and reads them back, any non-white pixel counting as ink.
 * FullRows and FullColumns find the rows or columns inked from end to end, which locate a straight
 * line across its strip. The cases check where a straight line lies for each strip size and pen
 * width, how arrow heads limit the pen width, where diagonals and their heads fall, and that
 * setters given the current value cause no paint.
 */
#include "LineObj.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <set>

namespace {

// A grey that differs both from the white ground and from the default clBlack.
constexpr TColor LineColor = 0x969696;

QImage Render(TLineObj& line)
{
    QImage image(line.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    line.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

bool Inked(const QImage& image, int x, int y)
{
    // Points outside the image count as not inked instead of being read.
    return image.rect().contains(x, y) && image.pixelColor(x, y) != QColor(Qt::white);
}

std::set<int> FullRows(const QImage& image)
{
    std::set<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        bool full = true;
        for (int x = 0; x < image.width(); ++x)
            full = full && Inked(image, x, y);
        if (full)
            rows.insert(y);
    }
    return rows;
}

std::set<int> FullColumns(const QImage& image)
{
    std::set<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        bool full = true;
        for (int y = 0; y < image.height(); ++y)
            full = full && Inked(image, x, y);
        if (full)
            columns.insert(x);
    }
    return columns;
}

TEST(LineObj, StraightLineLiesWherePenWidthAndStripSizePutIt)
{
    struct Case
    {
        TLineDirection direction;
        int thickness;
        int penWidth;
        std::set<int> lines;
    };
    // A 1-pixel pen lies on row or column 0 of a strip 2 thick and on 1 of a strip 4 thick; a
    // 3-pixel pen on a strip 2 thick covers both rows 0 and 1.
    const Case cases[] = {
        {drLeftRight, 2, 1, {0}}, {drLeftRight, 4, 1, {1}}, {drLeftRight, 2, 3, {0, 1}},
        {drUpDown, 2, 1, {0}},    {drUpDown, 4, 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.thickness << " " << c.penWidth);
        TLineObj line;
        line.SetDirection(c.direction);
        line.SetColor(LineColor);
        line.SetLineWidth(c.penWidth);
        if (c.direction == drLeftRight)
            line.resize(40, c.thickness);
        else
            line.resize(c.thickness, 40);
        const QImage image = Render(line);
        EXPECT_EQ(c.direction == drLeftRight ? FullRows(image) : FullColumns(image), c.lines);
        // The first full line is sampled halfway along its 40-pixel length for the exact grey.
        const int at = *c.lines.begin();
        EXPECT_EQ(c.direction == drLeftRight ? image.pixelColor(20, at) : image.pixelColor(at, 20),
                  QColor(0x96, 0x96, 0x96));
    }
}

TEST(LineObj, ArrowHeadsKeepThePenOnePixelWide)
{
    TLineObj line;
    line.SetLineWidth(5);
    EXPECT_EQ(line.LineWidth(), 5);
    // An arrow head forces the pen to width 1, and SetLineWidth cannot raise it while a head is
    // set; removing the head keeps width 1 until the next SetLineWidth.
    line.SetArrow1(true);
    EXPECT_EQ(line.LineWidth(), 1);
    line.SetLineWidth(5);
    EXPECT_EQ(line.LineWidth(), 1);
    line.SetArrow1(false);
    EXPECT_EQ(line.LineWidth(), 1);
    line.SetLineWidth(5);
    EXPECT_EQ(line.LineWidth(), 5);
}

TEST(LineObj, NewLineIsBlackSolidAndItsArrowHeadsPointOutward)
{
    TLineObj line;
    EXPECT_EQ(line.size(), QSize(65, 4));
    EXPECT_EQ(line.Color(), clBlack);
    EXPECT_EQ(line.LineStyle(), Qt::SolidLine);
    EXPECT_EQ(line.ArrowFactor(), 3);

    // Line on row 1; the end head is the triangle (64, 1), (61, -2), (61, 4).
    line.SetArrow2(true);
    QImage image = Render(line);
    // Ink above and below the line at x = 62 belongs to the end head; (58, 0) lies left of the
    // head's base at x = 61, and (3, 0) is where a start head would be.
    EXPECT_TRUE(Inked(image, 62, 0));
    EXPECT_TRUE(Inked(image, 62, 3));
    EXPECT_FALSE(Inked(image, 58, 0));
    EXPECT_FALSE(Inked(image, 3, 0));

    line.SetArrow1(true);
    image = Render(line);
    // The start head mirrors the end head at the left end.
    EXPECT_TRUE(Inked(image, 2, 0));
    EXPECT_TRUE(Inked(image, 2, 3));
}

TEST(LineObj, DiagonalsRunCornerToCornerWithHeadsInTheCorners)
{
    struct Case
    {
        TLineDirection direction;
        QPoint start;
        QPoint end;
        QPoint besideStart; // off the line but under the start head
    };
    // The second diagonal is checked at (29, 1) and (1, 29), next to the corners; besideStart lies
    // off the line near its start, where only a head drawn with arrow factor 6 reaches.
    const Case cases[] = {
        {drTopLeftBottomRight, {0, 0}, {29, 29}, {3, 1}},
        {drTopRightBottomLeft, {29, 1}, {1, 29}, {26, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        TLineObj line;
        line.resize(30, 30);
        line.SetDirection(c.direction);
        EXPECT_TRUE(Inked(Render(line), c.start.x(), c.start.y()));
        EXPECT_TRUE(Inked(Render(line), c.end.x(), c.end.y()));
        EXPECT_FALSE(Inked(Render(line), c.besideStart.x(), c.besideStart.y()));
        line.SetArrow1(true);
        line.SetArrowFactor(6);
        EXPECT_TRUE(Inked(Render(line), c.besideStart.x(), c.besideStart.y()));
    }
}

TEST(LineObj, SettingTheCurrentValueAsksForNoRepaint)
{
    QWidget window;
    window.setGeometry(400, 400, 100, 50);
    TLineObj line(&window);
    window.show();
    QApplication::processEvents();
    int paints = 0;
    // Counts Paint events reaching the line without stopping them, since the filter returns false.
    struct Counter : QObject
    {
        int& count;
        explicit Counter(int& c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++count;
            return false;
        }
    } counter(paints);
    line.installEventFilter(&counter);

    // Each setter is given the value the line already holds, so none of them schedules a paint.
    line.SetColor(clBlack);
    line.SetDirection(drLeftRight);
    line.SetArrowFactor(3);
    line.SetLineWidth(1);
    line.SetArrow1(false);
    QApplication::processEvents();
    EXPECT_EQ(paints, 0);

    line.SetColor(LineColor);
    // A real change schedules exactly one paint once events are processed.
    QApplication::processEvents();
    EXPECT_EQ(paints, 1);
}

} // namespace
