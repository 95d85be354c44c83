/*
 * Tests the Macro Timing Delays dialog that ShowTimingDelays opens as a modal window. Run queues a
 * modal answer that does a test's steps on the window and clicks Accept if the window is still
 * open, then returns what ShowTimingDelays answered. That answer is the typed delay, 0 for Random,
 * or -1 when the window is cancelled, closed, escaped or ends after a refused entry. A refused
 * Accept opens a message box, and ExpectRangeMessage must queue that box's answer before the click
 * that opens it. The FormTimingDelays pointer outlives each call and is freed in TearDown.
 */
#include "u_form_timingdelays.h"

#include "HSSpeedButton.h"
#include "UserDialog.h"
#include "app_pictures.h"
#include "modal_answer.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using TSteps = std::function<void(TFormTimingDelays&)>;

class TimingDelays : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Answers a failed test left unused would otherwise answer a window in the next test.
        modal::DiscardModalAnswers();
        DialogOpen = false;
        // Without a main window to own it, the window is freed here.
        delete FormTimingDelays.data();
    }

    // Runs the window, does the steps on it and, unless they ended it, accepts it.
    std::int32_t Run(const TSteps& steps)
    {
        // An ASSERT failing in here only leaves this lambda, so the modal window may still need
        // ending by the code after it.
        modal::AnswerModal([steps](QWidget& window) {
            auto* form = qobject_cast<TFormTimingDelays*>(&window);
            ASSERT_NE(form, nullptr);
            steps(*form);
            // Steps that already ended the window with Cancel, Close or Escape must not be
            // followed by an Accept.
            if (form->isVisible())
                Click(form->btnAccept);
        });
        const std::int32_t result = ShowTimingDelays();
        // Every answer queued by the steps, including range-message answers, must have been used
        // by the time the window returns.
        EXPECT_TRUE(modal::NoModalAnswersPending());
        return result;
    }

    // Queues the answer to the message box an Accept is expected to open.
    void ExpectRangeMessage()
    {
        // Records the box as "title: message" so tests compare it with RangeMessage, and ends it
        // with mrOK so the delay window gets control back.
        modal::AnswerModal([this](QWidget& window) {
            auto* box = qobject_cast<TFormUserDialog*>(&window);
            ASSERT_NE(box, nullptr);
            messages.push_back(box->lblTitle->text().toStdString() + ": " +
                               box->lblMessage->text().toStdString());
            box->done(mrOK);
        });
    }

    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    static void Type(TFormTimingDelays& form, const QString& text)
    {
        QTest::keyClicks(form.eCustomDelay, text);
    }

    std::vector<std::string> messages;
};

const std::string RangeMessage =
    "Timing Delays: Please select a timing delay between 1ms and 999ms. To achieve a "
    "longer delay, insert multiple delays back-to-back.";

TEST_F(TimingDelays, OpensAsAFreshWindowTitledMacroTimingDelays)
{
    // The second run expects the same fresh values even though the first run ticked Random and
    // typed 12, which shows that no choice carries over between calls.
    for (int run = 0; run < 2; ++run) {
        Run([](TFormTimingDelays& form) {
            EXPECT_EQ(form.lblTitle->text(), "Macro Timing Delays");
            EXPECT_EQ(form.size(), QSize(352, 175));
            EXPECT_FALSE(form.rbRandom->isChecked());
            EXPECT_EQ(form.eCustomDelay->text(), "");
            EXPECT_EQ(form.Delay(), 0);
            EXPECT_EQ(form.eCustomDelay->maxLength(), 3);
            EXPECT_EQ(form.Label1->text(), "Random Delay (1-150ms)");
            EXPECT_EQ(form.Label2->text(), "Custom Delay (1-999ms)");
            // Clicking the Random caption ticks Random, as the cases below rely on.
            Click(form.Label1);
            Type(form, "12");
        });
    }
    EXPECT_NE(FormTimingDelays, nullptr); // kept until the next call
}

TEST_F(TimingDelays, AcceptAnswersTheChoiceOrKeepsTheWindowWithTheRangeMessage)
{
    struct TCase
    {
        const char* Name;
        TSteps Steps;
        std::int32_t Answer;
        int RangeMessages;
    };
    // Each case gives the steps and the answer expected. For example, "002" answers 2, and Random
    // answers 0 even when text was typed before it.
    const TCase cases[] = {
        {"a delay of 999", [](TFormTimingDelays& f) { Type(f, "999"); }, 999, 0},
        {"a delay of 1", [](TFormTimingDelays& f) { Type(f, "1"); }, 1, 0},
        {"a delay of 2 ms", [](TFormTimingDelays& f) { Type(f, "002"); }, 2, 0},
        {"Random", [](TFormTimingDelays& f) { Click(f.Label1); }, 0, 0},
        {"Random after typing keeps the text and wins",
         [](TFormTimingDelays& f) {
             Type(f, "250");
             Click(f.Label1);
             EXPECT_EQ(f.eCustomDelay->text(), "250");
         },
         0, 0},
        {"a second click on Random keeps it ticked",
         [](TFormTimingDelays& f) {
             Type(f, "5");
             Click(f.rbRandom);
             Click(f.rbRandom);
             Click(f.Label1);
             Click(f.rbRandom);
             EXPECT_TRUE(f.rbRandom->isChecked());
         },
         0, 0},
        {"typing after Random unticks it",
         [](TFormTimingDelays& f) {
             Click(f.rbRandom);
             Type(f, "7");
             EXPECT_FALSE(f.rbRandom->isChecked());
         },
         7, 0},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        EXPECT_EQ(Run(test.Steps), test.Answer);
    }

    // Each of these texts, including an empty box, opens the range message on Accept and leaves
    // the window open; the Close click then makes the answer -1.
    const char* refused[] = {"", "0", "-5", "abc"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        messages.clear();
        const std::int32_t answer = Run([this, text](TFormTimingDelays& f) {
            Type(f, text);
            // Queued inside the steps because the message box opens during the Accept click below
            // and needs its answer waiting.
            ExpectRangeMessage();
            Click(f.btnAccept);
            EXPECT_TRUE(f.isVisible());
            Click(f.btnClose);
        });
        EXPECT_EQ(answer, -1);
        EXPECT_EQ(messages, std::vector<std::string>{RangeMessage});
    }
}

TEST_F(TimingDelays, CancelAndTheCloseButtonAnswerMinusOneWhateverWasChosen)
{
    // Cancel, the close button and Escape all answer -1, whether a delay was typed or Random was
    // ticked.
    EXPECT_EQ(Run([](TFormTimingDelays& f) {
                  Type(f, "40");
                  Click(f.btnCancel);
              }),
              -1);
    EXPECT_EQ(Run([](TFormTimingDelays& f) {
                  Click(f.Label1);
                  Click(f.btnClose);
              }),
              -1);
    EXPECT_EQ(Run([](TFormTimingDelays& f) {
                  Type(f, "40");
                  QTest::keyClick(&f, Qt::Key_Escape);
              }),
              -1);
}

TEST_F(TimingDelays, ArrowKeysStepTheTypedDelayWithinOneTo999)
{
    struct TCase
    {
        const char* Typed;
        Qt::Key Key;
        const char* Shown;
    };
    // Each row types a text, presses one arrow key and gives the text expected after it. For
    // example, 41 goes up to 42 and down to 40, 999 stays at 999 on Up, and an empty box gives 1
    // with either key.
    const TCase cases[] = {
        {"", Qt::Key_Up, "1"},    {"999", Qt::Key_Up, "999"}, {"41", Qt::Key_Up, "42"},
        {"1", Qt::Key_Down, "1"}, {"", Qt::Key_Down, "1"},    {"41", Qt::Key_Down, "40"},
        {"-5", Qt::Key_Up, "-4"}, {"-5", Qt::Key_Down, "1"},  {"x", Qt::Key_Up, "1"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(std::string(test.Typed) + (test.Key == Qt::Key_Up ? " up" : " down"));
        Run([&test](TFormTimingDelays& f) {
            Type(f, test.Typed);
            // Random is ticked first, so the check below shows that the arrow key unticks it.
            Click(f.Label1);
            QTest::keyClick(f.eCustomDelay, test.Key);
            EXPECT_EQ(f.eCustomDelay->text(), test.Shown);
            EXPECT_FALSE(f.rbRandom->isChecked());
            Click(f.btnCancel);
        });
    }
}

TEST_F(TimingDelays, ButtonsShowTheirHoverPictureUnderThePointer)
{
    const pictures::TImageList pictures = pictures::ImageListTiming();
    Run([&pictures](TFormTimingDelays& f) {
        // Cancel uses pictures 0 and 1 of the timing list, and Accept uses 2 and 3, each in its
        // resting and hover states.
        EXPECT_EQ(f.btnCancel->Glyph(), pictures.Image(0));
        EXPECT_EQ(f.btnAccept->Glyph(), pictures.Image(2));
        // Enter and leave events are sent directly, so the pictures change without moving the
        // pointer.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(f.btnAccept, &enter);
        EXPECT_EQ(f.btnAccept->Glyph(), pictures.Image(3));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(f.btnAccept, &leave);
        EXPECT_EQ(f.btnAccept->Glyph(), pictures.Image(2));
        QApplication::sendEvent(f.btnCancel, &enter);
        EXPECT_EQ(f.btnCancel->Glyph(), pictures.Image(1));
        Click(f.btnCancel);
    });
}

} // namespace
