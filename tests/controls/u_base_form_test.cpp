/*
 * Checks TBaseForm's default size, the frame it lays out after a resize and the colours it paints,
 * and that every way of closing it makes the modal run return mrCancel. Each closing way is queued
 * with AnswerModal before RunModal is called, and TearDown discards whatever answers are left.
 */
#include "u_base_form.h"

#include "HSSpeedButton.h"
#include "LineObj.h"
#include "modal_answer.h"
#include "modal_runner.h"
#include "u_const.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

using namespace modal;

namespace {

class BaseFormTest : public testing::Test
{
protected:
    void TearDown() override { DiscardModalAnswers(); }
};

TEST_F(BaseFormTest, FrameFollowsTheWindowsSize)
{
    TBaseForm form;
    EXPECT_EQ(form.size(), QSize(607, 375));
    form.resize(700, 300);
    form.show();
    // Title and close button share the width: the 32 px button starts at 700 - 32 = 668, and the
    // title runs from 32 to 668, 636 px. The bottom border sits at 300 - 2 = 298, and the side
    // borders span 300 - 4 = 296 between the top and bottom lines.
    EXPECT_EQ(form.lblTitle->geometry(), QRect(32, 8, 636, 19));
    EXPECT_EQ(form.btnClose->geometry(), QRect(668, 0, 32, 32));
    EXPECT_EQ(form.lineBorderTop->geometry(), QRect(0, 0, 700, 2));
    EXPECT_EQ(form.lineBorderBottom->geometry(), QRect(0, 298, 700, 2));
    EXPECT_EQ(form.lineBorderLeft->geometry(), QRect(0, 2, 2, 296));
    EXPECT_EQ(form.lineBorderRight->geometry(), QRect(698, 2, 2, 296));
    EXPECT_EQ(form.btnClose->toolTip(), "Close");

    const QImage image = form.grab().toImage();
    const QColor border(0x96, 0x96, 0x96);
    const QColor ground(0x19, 0x19, 0x19);
    struct Pixel
    {
        QPoint at;
        QColor expected;
    };
    // Of each 2 px border line, only its first row or column shows the border colour; the second
    // shows the ground.
    for (const Pixel& p : {Pixel{{300, 0}, border}, Pixel{{300, 1}, ground}, Pixel{{300, 298}, border},
                           Pixel{{300, 299}, ground}, Pixel{{0, 150}, border}, Pixel{{1, 150}, ground},
                           Pixel{{698, 150}, border}, Pixel{{699, 150}, ground}, Pixel{{300, 150}, ground}}) {
        SCOPED_TRACE(testing::Message() << p.at.x() << "," << p.at.y());
        EXPECT_EQ(image.pixelColor(p.at), p.expected);
    }
}

TEST_F(BaseFormTest, EveryWayOfClosingEndsWithCancel)
{
    const std::function<void(QWidget&)> ways[] = {
        [](QWidget& w) { QTest::mouseClick(w.findChild<QWidget*>("btnClose"), Qt::LeftButton); },
        [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); },
        [](QWidget& w) { w.close(); },
    };
    for (const auto& way : ways) {
        TBaseForm form;
        // Queued before the blocking RunModal, so the way is applied to the form while it runs
        // modally.
        AnswerModal(way);
        EXPECT_EQ(platform::RunModal(form, platform::poScreenCenter), mrCancel);
    }
}

} // namespace
