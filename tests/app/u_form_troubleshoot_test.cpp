/*
 * Tests the troubleshooting window that ShowTroubleshoot opens as a modal window. It answers 1
 * when the window ends through Scan, 2 through Demo Mode, which also sets Config().DemoMode, and 0
 * through Escape or Close. The tips button opens a web page and leaves the window open. The
 * atStart argument chooses which of the two message-and-picture pairs is visible. The layout and
 * look tests build the window without ShowTroubleshoot and check rendered pixels: that the line
 * breaks keep "v-Drive" whole, that the key pictures sit over blank space, and that the buttons
 * match a reference face drawn by DrawButtonFace.
 */
#include "u_form_troubleshoot.h"

#include "HSSpeedButton.h"
#include "label_lines.h"
#include "modal_answer.h"
#include "qt_color.h"
#include "u_const.h"
#include "u_web_addresses.h"
#include "url_catcher.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class Troubleshoot : public ::testing::Test
{
protected:
    // DemoMode lives in the shared configuration, and one test sets it, so it is cleared before
    // and after each test.
    void SetUp() override { Config().DemoMode = false; }
    void TearDown() override
    {
        modal::DiscardModalAnswers();
        Config().DemoMode = false;
    }

    static void Click(QWidget& window, const char* name)
    {
        QWidget* button = window.findChild<QWidget*>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(Troubleshoot, ScanEndsTheWindowWithOne)
{
    modal::AnswerModalClick("Scan for v-Drive");

    EXPECT_EQ(ShowTroubleshoot("Keyboard not detected", true), 1);
    EXPECT_FALSE(Config().DemoMode);
    // Unlike the timing delays window, the global pointer is cleared once the window has returned.
    EXPECT_EQ(FormTroubleshoot, nullptr);
}

TEST_F(Troubleshoot, DemoModeEndsTheWindowWithTwoAndSetsTheFlag)
{
    modal::AnswerModalClick("btnDemoMode");

    EXPECT_EQ(ShowTroubleshoot("Keyboard not detected", true), 2);
    EXPECT_TRUE(Config().DemoMode);
}

TEST_F(Troubleshoot, EscapeAndTheCloseButtonEndItWithZero)
{
    modal::AnswerModalKey(Qt::Key_Escape);
    EXPECT_EQ(ShowTroubleshoot("Keyboard not detected", true), 0);

    modal::AnswerModalClick("btnClose");
    EXPECT_EQ(ShowTroubleshoot("Keyboard not detected", true), 0);
    EXPECT_FALSE(Config().DemoMode);
}

TEST_F(Troubleshoot, TipsOpenTheWebPageAndKeepTheWindowOpen)
{
    // The catcher collects the URLs the window asks to open, and the test reads them from Opened.
    TUrlCatcher browser;
    bool stillOpen = false;
    modal::AnswerModal([&](QWidget& window) {
        Click(window, "btnTroubleshootingTips");
        // The window must still be visible and still be the active modal window after the tips
        // click.
        stillOpen = window.isVisible() && QApplication::activeModalWidget() == &window;
        // Ending through Scan makes ShowTroubleshoot answer 1, as checked below.
        Click(window, "btnScan");
    });

    EXPECT_EQ(ShowTroubleshoot("Keyboard not detected", true), 1);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(browser.Opened.size(), 1);
    EXPECT_EQ(browser.Opened.front(), QUrl(TroubleshootingTipsUrl));
}

TEST_F(Troubleshoot, ShowsTheTitleAndTheMessageOfItsOccasion)
{
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart);
        modal::AnswerModal([atStart](QWidget& window) {
            auto* form = qobject_cast<TFormTroubleshoot*>(&window);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form, FormTroubleshoot);
            EXPECT_EQ(form->size(), QSize(871, 172));
            EXPECT_EQ(form->lblTitle->text(), "Keyboard not detected");
            // When atStart is true, the first message and its picture show; otherwise the save
            // message and its picture show.
            EXPECT_EQ(form->lblInitMessage->isVisible(), atStart);
            EXPECT_EQ(form->imgPlixInit->isVisible(), atStart);
            EXPECT_EQ(form->lblSaveMsg->isVisible(), !atStart);
            EXPECT_EQ(form->imgPlixSave->isVisible(), !atStart);
            EXPECT_TRUE(form->lblInitMessage->text().contains(QString::fromUtf8("keyboard\u2019s v-Drive")));
            EXPECT_TRUE(form->lblInitMessage->text().endsWith(
                QString::fromUtf8("click the \u201CScan for v-Drive\u201D button below.")));
            EXPECT_EQ(form->btnDemoMode->Caption(), "Launch in Demo Mode");
            form->reject();
        });
        ShowTroubleshoot("Keyboard not detected", atStart);
    }
}

// Where the first message's line is full at "v-Drive", the name begins the next line whole rather
// than being split after its hyphen.
TEST(TroubleshootLayout, TheMessageKeepsVDriveWholeOnOneLine)
{
    TFormTroubleshoot window;
    QLabel* message = window.lblInitMessage;
    // The grabbed image is also saved under the test output folder so the layout can be looked at
    // after a run.
    const QImage shown = message->grab().toImage();
    const QString folder = QString(PLIXMODE_TEST_OUTPUT_DIR) + "/troubleshoot";
    ASSERT_TRUE(QDir().mkpath(folder));
    shown.save(folder + "/init_message.png");
    // The label must render exactly as it does when the line is broken just before the last
    // "v-Drive" in its text.
    EXPECT_TRUE(shown == ShownWithLineBrokenBefore(*message, message->text().lastIndexOf("v-Drive")));
}

// The programming key's picture must cover the blank its message leaves before "+ F8", whatever
// font stands in for the designed one: under the picture the label draws no text.
TEST(TroubleshootLayout, KeyPicturesCoverTheBlankBeforePlusF8)
{
    TFormTroubleshoot window;
    for (auto [label, picture] : {std::pair{window.lblInitMessage, window.imgPlixInit},
                                  std::pair{window.lblSaveMsg, window.imgPlixSave}}) {
        SCOPED_TRACE(label->objectName().toStdString());
        const QRect pictureRect = picture->geometry();
        ASSERT_TRUE(label->geometry().contains(pictureRect));

        const QImage text = label->grab().toImage();
        // Moves the picture's rectangle into the label's coordinates, so it indexes the grabbed
        // label image.
        const QRect underPicture = pictureRect.translated(-label->pos());
        int inked = 0;
        for (int y = underPicture.top(); y <= underPicture.bottom(); ++y)
            for (int x = underPicture.left(); x <= underPicture.right(); ++x)
                inked += qGray(text.pixel(x, y)) > 128 ? 1 : 0;
        EXPECT_EQ(inked, 0);

        // ... and text stands on both sides of it on the same line.
        const auto inkedColumn = [&](int x) {
            for (int y = underPicture.top(); y <= underPicture.bottom(); ++y)
                if (qGray(text.pixel(x, y)) > 128)
                    return true;
            return false;
        };
        bool leftText = false;
        // Searches up to 12 columns left of the picture and up to 24 to its right, clipped to the
        // image, for ink on the picture's rows.
        for (int x = std::max(0, underPicture.left() - 12); x < underPicture.left(); ++x)
            leftText = leftText || inkedColumn(x);
        bool rightText = false;
        for (int x = underPicture.right() + 1; x <= std::min(text.width() - 1, underPicture.right() + 24);
             ++x)
            rightText = rightText || inkedColumn(x);
        EXPECT_TRUE(leftText);
        EXPECT_TRUE(rightText);
    }
}

// The three caption buttons have the rounded, opaque face of the modern style in the button colour,
// with no light or dark bevel, and light up in the hot-track colour under the mouse.
TEST(TroubleshootLook, CaptionButtonsHaveTheModernOpaqueFace)
{
    constexpr TColor ButtonColor = 0x3D382F;
    constexpr TColor HotTrack = 0x5D584F;
    TFormTroubleshoot window;
    window.show();
    const auto rgb = [](const QImage& image, int x, int y) { return FromQColor(image.pixelColor(x, y)); };
    for (THSSpeedButton* button : {window.btnScan, window.btnTroubleshootingTips, window.btnDemoMode}) {
        SCOPED_TRACE(button->objectName().toStdString());
        TButtonFace face;
        face.Width = button->width();
        face.Height = button->height();
        face.Style = bsModern;
        face.Color = ButtonColor;
        // Setting the light and shadow colours to the button colour is what gives the reference
        // face no bevel.
        face.LightColor = ButtonColor;
        face.ShadowColor = ButtonColor;
        face.HotTrackColor = HotTrack;
        face.Font = button->font();
        face.FontColor = clWhite;
        face.Caption = button->Caption();
        // Draws the reference face on black at a given fade step, with the mouse counted inside
        // whenever the step is above 0.
        const auto expected = [&face](int fadeStep) {
            QImage image(face.Width, face.Height, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            face.FadeStep = fadeStep;
            face.MouseInside = fadeStep > 0;
            DrawButtonFace(image, face);
            return image;
        };

        const QImage plain = button->RenderFace();
        EXPECT_TRUE(plain == expected(0));
        // At mid-height the first and last columns already have the button colour, with no bevel
        // edge.
        EXPECT_EQ(rgb(plain, 0, face.Height / 2), ButtonColor);
        EXPECT_EQ(rgb(plain, face.Width - 1, face.Height / 2), ButtonColor);

        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(button, &enter);
        const QImage hot = button->RenderFace();
        // After the enter event the face must match the reference at fade step 8, and its top and
        // bottom rows at column 2 must carry the hot-track colour.
        EXPECT_TRUE(hot == expected(8));
        EXPECT_EQ(rgb(hot, 2, 0), HotTrack);
        EXPECT_EQ(rgb(hot, 2, face.Height - 1), HotTrack);
        QEvent leave(QEvent::Leave);
        // The leave event returns the button to its plain face after each button is checked.
        QApplication::sendEvent(button, &leave);
    }
}

} // namespace
