/*
 * Tests a colour swatch control: its change notification, the mouse buttons it reports, colour
 * data dropped onto it, a drag of its colour and its painting. The fixture keeps one 25 by 25
 * swatch and counts OnChange calls. Drop plays the enter-then-drop sequence on any swatch and
 * tells whether the drop was taken. Dropped and dragged colours travel in the swatch's own MIME
 * data, which ColorMimeData builds and ColorFromMimeData reads back.
 */
#include "ColorSwatch.h"
#include "qt_color.h"
#include "render_output.h"

#include <gtest/gtest.h>

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

class ColorSwatchTest : public ::testing::Test
{
protected:
    TColorSwatch swatch;
    int changes = 0;

    void SetUp() override
    {
        swatch.resize(25, 25);
        swatch.OnChange = [this] { ++changes; };
    }

    // A drop as the window system delivers it, with the given data.
    bool Drop(TColorSwatch& target, QMimeData& data)
    {
        const QPointF at(5, 5);
        // The window system delivers a drop only after the enter was accepted, so a refused enter
        // ends here and no drop event is sent.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &drop);
        // Accepted means the swatch took the data; checking the colour is left to the caller.
        return drop.isAccepted();
    }
};

TEST_F(ColorSwatchTest, AColourChangeFiresOnceAndTheSameColourNothing)
{
    // A new swatch holds clNone.
    EXPECT_EQ(swatch.Color(), clNone);
    swatch.SetColor(0x00FF00);
    swatch.SetColor(0x00FF00);
    swatch.SetColor(clNone);
    // Two changes: to green, then back to clNone; the repeated green fires nothing.
    EXPECT_EQ(changes, 2);
}

TEST_F(ColorSwatchTest, AnyMouseButtonIsReportedOnPress)
{
    std::vector<Qt::MouseButton> seen;
    swatch.OnMouseDown = [&](Qt::MouseButton button) { seen.push_back(button); };
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        QTest::mouseClick(&swatch, button, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(seen, (std::vector<Qt::MouseButton>{Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}));
}

TEST_F(ColorSwatchTest, ADropTargetTakesOnlyTheColourOfADraggedSwatch)
{
    swatch.SetDropTarget(true);
    // The test owns the returned data and frees it through the pointer.
    std::unique_ptr<QMimeData> fromSwatch(TColorSwatch::ColorMimeData(0x123456));
    EXPECT_TRUE(Drop(swatch, *fromSwatch));
    EXPECT_EQ(swatch.Color(), 0x123456u);

    QMimeData plainColour; // a colour dragged from another application
    plainColour.setColorData(QColor(Qt::red));
    plainColour.setText("#FF0000");
    // Standard colour data and a colour name as text are both refused, and the colour from before
    // stays.
    EXPECT_FALSE(Drop(swatch, plainColour));
    EXPECT_EQ(swatch.Color(), 0x123456u);

    // Without SetDropTarget, a swatch refuses even its own format.
    TColorSwatch noTarget;
    std::unique_ptr<QMimeData> again(TColorSwatch::ColorMimeData(0x00FF00));
    EXPECT_FALSE(Drop(noTarget, *again));
    EXPECT_EQ(noTarget.Color(), clNone);
}

TEST_F(ColorSwatchTest, ALeftPressOnADragSourceStartsDraggingItsColourAtOnce)
{
    swatch.SetColor(0x0080FF);
    swatch.SetDragSource(true);
    swatch.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&swatch));
    std::optional<TColor> dragged;
    // The drag runs its own loop until the button goes up: look at it from inside, then let go.
    QTimer::singleShot(0, [&] {
        for (QDrag* drag : swatch.findChildren<QDrag*>())
            dragged = TColorSwatch::ColorFromMimeData(drag->mimeData());
        QTest::mouseRelease(&swatch, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    });
    QTest::mousePress(&swatch, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // A platform without a drag loop ends the drag at once; the drag object waits to be deleted.
    if (!dragged)
        for (QDrag* drag : swatch.findChildren<QDrag*>())
            dragged = TColorSwatch::ColorFromMimeData(drag->mimeData());
    QCoreApplication::processEvents();
    ASSERT_TRUE(dragged.has_value());
    EXPECT_EQ(*dragged, 0x0080FFu);

    // The right button only selects.
    TColorSwatch other;
    other.SetDragSource(true);
    QTest::mouseClick(&other, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_TRUE(other.findChildren<QDrag*>().isEmpty());
}

TEST_F(ColorSwatchTest, PaintsItsColourOrAnEmptyFrame)
{
    swatch.SetColor(0x0080FF);
    const QImage filled = RenderControl(swatch, "ColorSwatch.png");
    // The middle of the swatch shows its colour exactly, with no shading.
    EXPECT_EQ(filled.pixelColor(12, 12), ToQColor(0x0080FF));
    TColorSwatch empty;
    empty.resize(25, 25);
    const QImage hollow = RenderControl(empty, "ColorSwatch_empty.png");
    // An empty swatch fills its middle with 0x262626 and its edge with something else: the frame.
    EXPECT_EQ(hollow.pixelColor(12, 12), QColor(0x26, 0x26, 0x26));
    EXPECT_NE(hollow.pixelColor(0, 12), QColor(0x26, 0x26, 0x26));
}

} // namespace
