/*
 * Drives the message box behind ShowUserDialog from outside: each test queues answers with
 * AnswerModal or AnswerModalClick, each answer receives the modal box while ShowUserDialog waits,
 * and the test then checks what ShowUserDialog returned. Answers act as a user would (clicking
 * buttons found by caption or object name, pressing keys into the focused control, ticking
 * chkCheckBox) or read the box's geometry, texts, icon and painted faces through TFormUserDialog's
 * members. The cases cover every way of leaving the box and its result, the button row and check
 * box layout, where Enter goes, custom buttons with and without handlers, nested boxes, the
 * DialogOpen flag and the caption buttons' faces.
 */
#include "UserDialog.h"

#include "HSSpeedButton.h"
#include "app_pictures.h"
#include "modal_answer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

using namespace modal;

namespace {

class UserDialogTest : public testing::Test
{
protected:
    // Answers left unused by a failing case, or a DialogOpen flag left set, would otherwise reach
    // the next test.
    void TearDown() override
    {
        DiscardModalAnswers();
        DialogOpen = false;
    }
};

TFormUserDialog& Box(QWidget& modalWidget)
{
    // A function returning a reference cannot use gtest's ASSERT macros, so a wrong window is
    // reported by throwing.
    auto* box = qobject_cast<TFormUserDialog*>(&modalWidget);
    if (!box)
        throw std::runtime_error("the modal window is not a message box");
    return *box;
}

// As the user types it: into the focused control, which leaves the keys it does not use to the box.
void Press(QWidget& box, Qt::Key key)
{
    // Key clicks go to the focus widget, which is only set once the box is active.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
    QWidget* focused = box.focusWidget();
    QTest::keyClick(focused ? focused : &box, key);
}

TEST_F(UserDialogTest, ResultOfEveryWayOut)
{
    struct Case
    {
        const char* name;
        TMsgDlgButtons buttons;
        bool withCheckBox;
        bool tick;
        std::function<void(TFormUserDialog&)> answer;
        int expected;
    };
    // Clicks the last of the box's buttons whose caption matches; a missing caption fails the
    // answer.
    const auto click = [](const char* caption) {
        return [caption](TFormUserDialog& box) {
            QWidget* button = nullptr;
            for (THSSpeedButton* b : box.Buttons()) {
                if (b->Caption() == caption)
                    button = b;
            }
            ASSERT_NE(button, nullptr) << caption;
            QTest::mouseClick(button, Qt::LeftButton);
        };
    };
    const auto key = [](Qt::Key k) { return [k](TFormUserDialog& box) { Press(box, k); }; };
    const auto closeButton = [](TFormUserDialog& box) { QTest::mouseClick(box.btnClose, Qt::LeftButton); };
    const auto windowClose = [](TFormUserDialog& box) { box.close(); };
    // Escape, the close button and the window manager close all give mrCancel. A ticked check box
    // moves each result into the hundreds: 101 for OK, 102 for every way of cancelling, 106 for
    // Yes and 107 for No; unticked, the plain result comes back.
    const Case cases[] = {
        {"OK", mbOK, false, false, click("OK"), mrOK},
        {"Yes", mbYes | mbNo, false, false, click("Yes"), mrYes},
        {"No", mbYes | mbNo, false, false, click("No"), mrNo},
        {"Cancel", mbYes | mbNo | mbCancel, false, false, click("Cancel"), mrCancel},
        {"Escape", mbYes | mbNo, false, false, key(Qt::Key_Escape), mrCancel},
        {"close button", mbOK, false, false, closeButton, mrCancel},
        {"window manager close", mbOK, false, false, windowClose, mrCancel},
        {"ticked OK", mbOK, true, true, click("OK"), 101},
        {"ticked Escape", mbYes | mbNo, true, true, key(Qt::Key_Escape), 102},
        {"ticked Yes", mbYes | mbNo, true, true, click("Yes"), 106},
        {"ticked No", mbYes | mbNo, true, true, click("No"), 107},
        {"ticked close button", mbOK, true, true, closeButton, 102},
        {"unticked Yes", mbYes | mbNo, true, false, click("Yes"), mrYes},
        {"unticked Escape", mbYes | mbNo, true, false, key(Qt::Key_Escape), mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerModal([&c](QWidget& modalWidget) {
            TFormUserDialog& box = Box(modalWidget);
            if (c.tick)
                box.chkCheckBox->setChecked(true);
            c.answer(box);
        });
        // 210 comes back as the box height, as the layout checks show; an empty check box caption
        // shows no check box.
        EXPECT_EQ(ShowUserDialog("Question", "Go on?", mtConfirmation, c.buttons, 210, {},
                                 c.withCheckBox ? "Hide this notification?" : ""),
                  c.expected);
    }
}

// Geometry copied from the open box before it closes, so it outlives the box once ShowUserDialog
// returns.
struct Layout
{
    int boxWidth = 0;
    int boxHeight = 0;
    int messageWidth = 0;
    int messageHeight = 0;
    int iconHeight = 0;
    int closeLeft = 0;
    std::vector<int> lefts;
    std::vector<int> tops;
};

Layout ShowAndMeasure(TMsgDlgButtons buttons, const TCustomButtons& custom, int width)
{
    Layout layout;
    AnswerModal([&layout](QWidget& modalWidget) {
        TFormUserDialog& box = Box(modalWidget);
        layout.boxWidth = box.width();
        layout.boxHeight = box.height();
        layout.messageWidth = box.lblMessage->width();
        layout.messageHeight = box.lblMessage->height();
        layout.iconHeight = box.imgDialog->height();
        layout.closeLeft = box.btnClose->x();
        // Buttons() lists the row from left to right, matching the rising expected lefts; every
        // button is 32 high.
        for (const THSSpeedButton* button : box.Buttons()) {
            layout.lefts.push_back(button->x());
            layout.tops.push_back(button->y());
            EXPECT_EQ(button->height(), 32);
        }
        // Closing the box makes ShowUserDialog return; its result is not needed here.
        box.close();
    });
    ShowUserDialog("Layout", "Where do the buttons stand?", mtInformation, buttons, 210, custom, "",
                   platform::poMainFormCenter, width);
    return layout;
}

TCustomButtons CustomButtons(int count, int width, TBitBtnKind kind = bkCustom)
{
    TCustomButtons buttons;
    for (int i = 0; i < count; ++i)
        AddCustomButton(buttons, "Choice " + std::to_string(i + 1), width, nullptr, kind);
    return buttons;
}

TEST_F(UserDialogTest, ButtonRowStandsRightAlignedByTheLastButtonsWidth)
{
    struct Case
    {
        const char* name;
        TMsgDlgButtons buttons;
        TCustomButtons custom;
        int width;
        std::vector<int> lefts;
        int boxWidth;
        int messageWidth;
    };
    // The row ends 10 pixels inside the right edge and each step left is the last button's width
    // plus 10, whatever the earlier buttons' widths: in the wide box 700 - 10 - 200 = 490 and 490
    // - 210 = 280; with OK before a 150-wide button, 581 - 10 - 150 = 421 and 421 - 160 = 261.
    // Width 0 keeps the default box width 581, and the message is 109 narrower than the box.
    const Case cases[] = {
        {"OK", mbOK, {}, 0, {481}, 581, 472},
        {"Yes No", mbYes | mbNo, {}, 0, {381, 481}, 581, 472},
        {"Yes No Cancel", mbYes | mbNo | mbCancel, {}, 0, {281, 381, 481}, 581, 472},
        {"four custom", 0, CustomButtons(4, 110), 0, {101, 221, 341, 461}, 581, 472},
        {"wide box", 0, CustomButtons(2, 200), 700, {280, 490}, 700, 591},
        {"standard then wider custom", mbOK, CustomButtons(1, 150, bkOK), 0, {261, 421}, 581, 472},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Layout layout = ShowAndMeasure(c.buttons, c.custom, c.width);
        EXPECT_EQ(layout.lefts, c.lefts);
        // Every button stands at y = 169, and the close button 31 pixels left of the box's right
        // edge.
        EXPECT_EQ(layout.tops, std::vector<int>(c.lefts.size(), 169));
        EXPECT_EQ(layout.boxWidth, c.boxWidth);
        EXPECT_EQ(layout.boxHeight, 210);
        EXPECT_EQ(layout.messageWidth, c.messageWidth);
        EXPECT_EQ(layout.closeLeft, c.boxWidth - 31);
        EXPECT_EQ(layout.messageHeight, 130);
        EXPECT_EQ(layout.iconHeight, 130);
    }
}

TEST_F(UserDialogTest, EnterFollowsTheLastOkOrYesButton)
{
    struct Case
    {
        const char* name;
        TMsgDlgButtons buttons;
        TCustomButtons custom;
        int expected; // mrNone: Enter leaves the box open
        // When not empty, the check box is shown and has the focus first, yet Enter still reaches
        // the default button.
        std::string checkBox = "";
    };
    // A bkOK button that carries a caller's handler is no target for Enter, so the box stays open.
    TCustomButtons handled;
    AddCustomButton(
        handled, "Handled", 120, [] {}, bkOK);
    // Enter picks the last OK or Yes button of the row, standard or custom: with Yes then OK it is
    // OK, and a custom Yes after OK wins. Without such a button Enter has no target.
    const Case cases[] = {
        {"OK", mbOK, {}, mrOK},
        {"OK with the check box focused", mbOK, {}, mrOK, "Hide this notification?"},
        {"Yes No", mbYes | mbNo, {}, mrYes},
        {"Yes then OK", mbYes | mbOK, {}, mrOK},
        {"custom OK without handler", 0, CustomButtons(1, 100, bkOK), mrOK},
        {"custom Yes after OK", mbOK, CustomButtons(1, 100, bkYes), mrYes},
        {"Cancel only", mbCancel, {}, mrNone},
        {"No and Cancel", mbNo | mbCancel, {}, mrNone},
        {"caller handlers only", 0, handled, mrNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool stayedOpen = false;
        AnswerModal([&stayedOpen, &c](QWidget& modalWidget) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&modalWidget));
            EXPECT_EQ(modalWidget.focusWidget() == Box(modalWidget).chkCheckBox, !c.checkBox.empty());
            Press(modalWidget, Qt::Key_Return);
            // If Enter left the box visible, Escape closes it, so ShowUserDialog returns mrCancel.
            stayedOpen = modalWidget.isVisible();
            if (stayedOpen)
                Press(modalWidget, Qt::Key_Escape);
        });
        const int result =
            ShowUserDialog("Enter", "Press Enter", mtQVNyxa, c.buttons, 210, c.custom, c.checkBox);
        EXPECT_EQ(stayedOpen, c.expected == mrNone);
        EXPECT_EQ(result, c.expected == mrNone ? mrCancel : c.expected);
    }
}

TEST_F(UserDialogTest, CustomButtonsRunTheCallersHandlerOrEndTheBoxByKind)
{
    int tips = 0;
    TCustomButtons buttons;
    AddCustomButton(
        buttons, "Troubleshooting Tips", 200, [&tips] { ++tips; }, bkCustom);
    // A bkHelp button without a handler neither ends the box nor runs anything.
    AddCustomButton(buttons, "Nothing", 100, nullptr, bkHelp);
    AddCustomButton(
        buttons, "Scan for v-Drive", 200, [] { CloseUserDialog(42); }, bkCustom);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0].Caption, "Troubleshooting Tips");
    EXPECT_EQ(buttons[0].Width, 200);
    EXPECT_EQ(buttons[1].Kind, bkHelp);

    // The answers are used one after another on the same open box: two clicks on the tips button
    // run its handler twice, and btn2, the Help button found by object name, leaves the box open.
    AnswerModalClick("Troubleshooting Tips");
    AnswerModalClick("Troubleshooting Tips");
    AnswerModalClick("btn2");
    AnswerModal([&tips](QWidget& modalWidget) {
        EXPECT_TRUE(modalWidget.isVisible());
        EXPECT_EQ(tips, 2);
        EXPECT_TRUE(DialogOpen);
        Box(modalWidget).chkCheckBox->setChecked(true);
        // btn3's handler ends the box with 42, and the ticked check box adds 100, giving 142.
        QTest::mouseClick(modalWidget.findChild<QWidget*>("btn3"), Qt::LeftButton);
    });
    EXPECT_EQ(ShowUserDialog("Keyboard Connection Lost", "Reconnect", mtError, 0, 210, buttons,
                             "Hide this notification?", platform::poMainFormCenter, 700),
              142);
    EXPECT_FALSE(DialogOpen);
}

TEST_F(UserDialogTest, CloseUserDialogEndsTheNewestOpenBoxOnly)
{
    int innerResult = -1;
    TCustomButtons inner;
    AddCustomButton(
        inner, "Apply", 100, [] { CloseUserDialog(mrOK); }, bkCustom);
    TCustomButtons outer;
    AddCustomButton(
        outer, "Ask", 100,
        [&] { innerResult = ShowUserDialog("Macro", "Apply the macro?", mtConfirmation, 0, 210, inner); },
        bkCustom);

    // The first answer clicks Ask on the outer box, whose handler opens the inner box; the second
    // answer then runs on that inner box.
    AnswerModalClick("Ask");
    AnswerModal([](QWidget& modalWidget) {
        EXPECT_EQ(Box(modalWidget).lblTitle->text(), "Macro");
        // Buttons are named btn1, btn2 and onward by position, standard buttons first; in the
        // inner box btn1 is Apply, its only button.
        QTest::mouseClick(modalWidget.findChild<QWidget*>("btn1"), Qt::LeftButton);
    });
    // CloseUserDialog ended only the inner box, with mrOK; the outer box is still open and its
    // btn1 is Cancel.
    AnswerModal([](QWidget& modalWidget) {
        EXPECT_EQ(Box(modalWidget).lblTitle->text(), "Preset");
        EXPECT_TRUE(modalWidget.isVisible());
        QTest::mouseClick(modalWidget.findChild<QWidget*>("btn1"), Qt::LeftButton);
    });
    EXPECT_EQ(ShowUserDialog("Preset", "Apply the preset?", mtConfirmation, mbCancel, 210, outer), mrCancel);
    EXPECT_EQ(innerResult, mrOK);
}

TEST_F(UserDialogTest, DialogOpenIsSetWhileOpenAndClearedAfterEvenWhenSetBefore)
{
    // Set beforehand to show that ShowUserDialog clears the flag on return instead of restoring
    // the earlier value.
    DialogOpen = true;
    bool openDuring = false;
    AnswerModal([&openDuring](QWidget& modalWidget) {
        openDuring = DialogOpen;
        modalWidget.close();
    });
    ShowUserDialog("Flag", "", mtWarning, mbOK);
    EXPECT_TRUE(openDuring);
    EXPECT_FALSE(DialogOpen);
}

TEST_F(UserDialogTest, DialogOpenGuardClearsTheFlagWhenLeftByAnException)
{
    try {
        // The guard sets DialogOpen for its lifetime and clears it when destroyed, here during
        // unwinding.
        const TDialogOpenGuard guard;
        EXPECT_TRUE(DialogOpen);
        throw std::runtime_error("building the window failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(DialogOpen);
}

TEST_F(UserDialogTest, CloseUserDialogWithoutABoxOnlyClearsDialogOpen)
{
    DialogOpen = true;
    // With no box open CloseUserDialog has nothing to end but still clears the flag.
    CloseUserDialog(mrOK);
    EXPECT_FALSE(DialogOpen);
}

TEST_F(UserDialogTest, CheckBoxRowFollowsTheButtons)
{
    struct Case
    {
        const char* name;
        TCustomButtons custom;
        int boxHeight;
        int checkBoxTop;
    };
    // Two 100-wide custom buttons leave room for the check box on the button row at y = 169; three
    // push it onto a row of its own at 209 and the box grows from 210 to 235. Its label stands at
    // x = 53, right of the check box at 16.
    const Case cases[] = {
        {"beside the buttons", CustomButtons(2, 100), 210, 169},
        {"below three custom buttons", CustomButtons(3, 100), 235, 209},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerModal([&c](QWidget& modalWidget) {
            TFormUserDialog& box = Box(modalWidget);
            EXPECT_EQ(box.height(), c.boxHeight);
            EXPECT_TRUE(box.chkCheckBox->isVisible());
            EXPECT_EQ(box.chkCheckBox->geometry().topLeft(), QPoint(16, c.checkBoxTop));
            EXPECT_EQ(box.lblCheckBox->geometry().topLeft(), QPoint(53, c.checkBoxTop));
            EXPECT_EQ(box.lblCheckBox->text(), "Hide this notification?");
            EXPECT_TRUE(box.chkCheckBox->text().isEmpty());
            EXPECT_EQ(box.Buttons().front()->y(), 169);
            // The label carries the caption and toggles the check box, which has no text of its
            // own; the third click leaves it ticked, so Escape returns 102.
            QTest::mouseClick(box.lblCheckBox, Qt::LeftButton);
            EXPECT_TRUE(box.chkCheckBox->isChecked());
            QTest::mouseClick(box.lblCheckBox, Qt::LeftButton);
            EXPECT_FALSE(box.chkCheckBox->isChecked());
            QTest::mouseClick(box.lblCheckBox, Qt::LeftButton);
            Press(box, Qt::Key_Escape);
        });
        EXPECT_EQ(ShowUserDialog("Saved", "Profile saved.", mtInformation, 0, 210, c.custom,
                                 "Hide this notification?"),
                  102);
    }
}

TEST_F(UserDialogTest, WithoutCaptionTheCheckBoxIsHiddenAndEmptyTextsKeepTheLayout)
{
    AnswerModal([](QWidget& modalWidget) {
        TFormUserDialog& box = Box(modalWidget);
        EXPECT_FALSE(box.chkCheckBox->isVisible());
        EXPECT_FALSE(box.lblCheckBox->isVisible());
        EXPECT_TRUE(box.lblTitle->text().isEmpty());
        EXPECT_TRUE(box.lblMessage->text().isEmpty());
        // Empty title and message still get their full fixed places, so the layout does not depend
        // on the texts.
        EXPECT_EQ(box.lblMessage->geometry(), QRect(88, 34, 472, 130));
        EXPECT_EQ(box.lblTitle->geometry(), QRect(32, 3, 581 - 64, 25));
        EXPECT_EQ(box.btnClose->geometry(), QRect(550, 0, 32, 32));
        box.close();
    });
    EXPECT_EQ(ShowUserDialog("", "", mtWarning, mbOK), mrCancel);
}

TEST_F(UserDialogTest, IconFollowsTheDialogType)
{
    const pictures::TImageList icons = pictures::ImageListDialog();
    // Each type maps to an icon index in the dialog image list; mtCustom reuses the confirmation
    // icon at index 3.
    const std::pair<TMsgDlgTypeApp, int> cases[] = {
        {mtWarning, 0}, {mtError, 1},  {mtInformation, 2}, {mtConfirmation, 3},
        {mtCustom, 3},  {mtQVNyxa, 4}, {mtQVPro, 5},
    };
    for (const auto& [type, index] : cases) {
        SCOPED_TRACE(type);
        ASSERT_FALSE(icons.Image(index).isNull());
        QImage shown;
        AnswerModal([&shown](QWidget& modalWidget) {
            shown = Box(modalWidget).imgDialog->pixmap().toImage();
            modalWidget.close();
        });
        ShowUserDialog("Icon", "Which picture?", type, mbOK);
        // The shown pixmap is converted to premultiplied ARGB32 before being compared with the
        // list's image.
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied), icons.Image(index));
    }
}

// One colour as three channels, red first.
using TRgb = std::array<int, 3>;

// A caption button's face as the button face painter is to paint an opaque, enabled bsNormal face
// with a one-pixel frame, written out here on its own, not taken from the painter: the image
// filled with the face colour, its outermost ring of pixels in the frame colour (light and shadow),
// then softened with the radius: a running box average over 2r + 1 pixels, in place, first along
// each row, then along each column, a pixel outside the image counting as the pixel itself.
std::vector<TRgb> SoftenedFramedFace(int width, int height, TRgb face, TRgb frame, int radius)
{
    // One entry per pixel in row-major order, all starting as the face colour.
    std::vector<TRgb> pixels(static_cast<size_t>(width * height), face);
    const auto at = [&pixels, width](int x, int y) -> TRgb& {
        return pixels[static_cast<size_t>(y * width + x)];
    };
    // The frame is only the outermost ring: rows 0 and height - 1, columns 0 and width - 1.
    for (int x = 0; x < width; ++x)
        at(x, 0) = at(x, height - 1) = frame;
    for (int y = 0; y < height; ++y)
        at(0, y) = at(width - 1, y) = frame;
    // Softens each line in turn; count is a line's length and pixel maps a position on a line to
    // its pixel. Each average is written back before the next position is read, so a window
    // already holds softened values on its lower side, and integer division truncates every
    // channel. When face and frame are equal, every average equals that colour, which keeps the
    // rest state a plain face.
    const auto soften = [&](int count, int lines, auto pixel) {
        for (int line = 0; line < lines; ++line) {
            for (int i = 0; i < count; ++i) {
                TRgb average{};
                for (size_t c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int k = -radius; k <= radius; ++k)
                        sum += (i + k < 0 || i + k >= count ? pixel(i, line) : pixel(i + k, line))[c];
                    average[c] = sum / (2 * radius + 1);
                }
                pixel(i, line) = average;
            }
        }
    };
    // Rows first, then columns, with the arguments swapped so the position runs down a column.
    soften(width, height, [&](int x, int y) -> TRgb& { return at(x, y); });
    soften(height, width, [&](int y, int x) -> TRgb& { return at(x, y); });
    return pixels;
}

// The message box's caption buttons are opaque bsNormal faces in $3D382F, light and shadow alike,
// hot-track $5D584F, softened with radius 9, lit at once under the mouse. At rest that is a plain
// face; under the mouse the inner area takes the hot-track colour and the frame line softens into a
// darker rim whose width and values only radius 9 gives. Only the caption's own place is left out.
TEST_F(UserDialogTest, CaptionButtonsShowTheirFaceAtRestAndLitAtOnceUnderTheMouse)
{
    constexpr TRgb face = {0x2F, 0x38, 0x3D}; // $3D382F
    constexpr TRgb hot = {0x4F, 0x58, 0x5D};  // $5D584F
    std::vector<std::string> mismatches;
    AnswerModal([&](QWidget& modalWidget) {
        TFormUserDialog& box = Box(modalWidget);
        THSSpeedButton* button = box.Buttons().front();
        const int width = button->width();
        const int height = button->height();
        const QFontMetrics metrics(button->font());
        const int textWidth = metrics.horizontalAdvance(button->Caption());
        // The caption text's centred box, grown by 2 pixels on each side, is skipped because the
        // model draws no text.
        const QRect caption =
            QRect((width - textWidth) / 2, (height - metrics.height()) / 2, textWidth, metrics.height())
                .adjusted(-2, -2, 2, 2);
        // Compares every pixel outside the caption with the model and keeps at most eight
        // differences, so a wrong face does not flood the failure message.
        const auto compare = [&](const char* state, const std::vector<TRgb>& expected) {
            const QImage shown = button->RenderFace();
            ASSERT_EQ(shown.size(), QSize(width, height)) << state;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    if (caption.contains(x, y))
                        continue;
                    const QRgb pixel = shown.pixel(x, y);
                    const TRgb seen = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
                    const TRgb& want = expected[static_cast<size_t>(y * width + x)];
                    if (seen != want && mismatches.size() < 8)
                        mismatches.push_back(std::string(state) + " at " + std::to_string(x) + "," +
                                             std::to_string(y) + ": " + std::to_string(seen[0]) + " " +
                                             std::to_string(seen[1]) + " " + std::to_string(seen[2]) +
                                             " instead of " + std::to_string(want[0]) + " " +
                                             std::to_string(want[1]) + " " + std::to_string(want[2]));
                }
            }
        };
        // At rest the inner area and the frame both have the face colour.
        compare("at rest", SoftenedFramedFace(width, height, face, face, 9));
        // The pointer comes onto the button; the face is taken before any event could step a fade.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(button, &enter);
        // Under the mouse only the inner area takes the hot-track colour; the frame keeps the face
        // colour, and softening blends the two into the rim.
        compare("under the mouse", SoftenedFramedFace(width, height, hot, face, 9));
        box.close();
    });
    // The first button is OK, the only button of this box.
    ShowUserDialog("Export", "Files exported successfully!", mtConfirmation, mbOK);
    // Checked after ShowUserDialog returns; a failing ASSERT inside the answer would end only the
    // answer.
    EXPECT_TRUE(mismatches.empty()) << ::testing::PrintToString(mismatches);
}

// Renders for a person to look at; the checks only make sure the frame is there.
TEST_F(UserDialogTest, RendersEachIconAndAButtonSetAsPng)
{
    // PLIXMODE_TEST_OUTPUT_DIR comes from the build; the images go into its controls folder,
    // created if missing.
    const QString folder = QString(PLIXMODE_TEST_OUTPUT_DIR) + "/controls";
    ASSERT_TRUE(QDir().mkpath(folder));
    TCustomButtons custom;
    AddCustomButton(
        custom, "Scan for v-Drive", 200, [] {}, bkCustom);
    AddCustomButton(
        custom, "Troubleshooting Tips", 200, [] {}, bkCustom);
    struct Render
    {
        const char* file;
        TMsgDlgTypeApp type;
        TMsgDlgButtons buttons;
        TCustomButtons custom;
        std::string checkBox;
        int width;
        const char* title;
        const char* message;
        bool hoverAndTick = false;
    };
    const Render renders[] = {
        {"warning",
         mtWarning,
         mbOK,
         {},
         "",
         0,
         "Save Profile",
         "The macro limit of this layout is reached. Remove a macro before adding another."},
        {"error", mtError, 0, custom, "", 700, "Keyboard Connection Lost",
         "To save your changes you must use the onboard shortcut \u201cPlixmode + F8\u201d to open the "
         "v-Drive "
         "and re-establish the connection with the Plixmode App."},
        {"information",
         mtInformation,
         mbOK,
         {},
         "Hide this notification?",
         0,
         "Save Profile",
         "Profile saved. Press Plixmode and the profile's key to load it on the keyboard."},
        {"confirmation",
         mtConfirmation,
         mbYes | mbNo | mbCancel,
         {},
         "",
         0,
         "Save Profile",
         "This macro has been modified, do you want to apply these changes?"},
        {"custom",
         mtCustom,
         mbYes | mbNo,
         {},
         "",
         0,
         "Alternate Layout",
         "Apply the Dvorak layout to this layer?"},
        {"emblem-dark", mtQVNyxa, mbOK, {}, "", 0, "Plixmode App", "Welcome to the Plixmode App."},
        {"emblem-white", mtQVPro, mbOK, {}, "", 0, "Plixmode App", "Firmware is up to date."},
        {"hover-and-tick",
         mtInformation,
         mbYes | mbNo,
         {},
         "Hide this notification?",
         0,
         "Settings Saved",
         "The keyboard takes the new settings over when the v-drive closes.",
         true},
    };
    for (const Render& r : renders) {
        SCOPED_TRACE(r.file);
        AnswerModal([&](QWidget& modalWidget) {
            TFormUserDialog& box = Box(modalWidget);
            // Hovers the first button and ticks the check box so one image shows both states.
            if (r.hoverAndTick) {
                QWidget* yes = box.Buttons().front();
                QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), yes->mapToGlobal(QPointF(5, 5)));
                QApplication::sendEvent(yes, &enter);
                box.chkCheckBox->setChecked(true);
            }
            const QImage image = box.grab().toImage();
            EXPECT_TRUE(image.save(folder + "/message-box-" + r.file + ".png"));
            // Two fixed pixels stand for the frame: the middle of the top edge and a point near
            // the top-left corner.
            EXPECT_EQ(image.pixelColor(image.width() / 2, 0), QColor(0x96, 0x96, 0x96));
            EXPECT_EQ(image.pixelColor(10, 20), QColor(0x19, 0x19, 0x19));
            box.close();
        });
        // Width 0 keeps the default box width; the error case passes 700 to fit its two 200-wide
        // custom buttons.
        ShowUserDialog(r.title, r.message, r.type, r.buttons, 210, r.custom, r.checkBox,
                       platform::poMainFormCenter, r.width);
    }
}

} // namespace
