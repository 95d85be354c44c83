#pragma once

#include <QString>

#include <functional>

class QWidget;

// Answers modal windows from a test without blocking. Queue the answers first, then call the code
// that runs the window modally: each answer acts on the modal window that is active when its turn
// comes, in the order queued, so an answer queued second reaches a box opened from the first
// box's button. The answers wait for a modal window through the event loop, never by sleeping.
//
//     AnswerModalClick("btn2");                  // by object name or caption
//     EXPECT_EQ(ShowUserDialog(...), mrNo);
//     EXPECT_TRUE(QTest::qWaitFor(NoModalAnswersPending)); // for windows shown without blocking
namespace modal {

// Clicks the widget on the modal window whose object name or accessible name (a button's caption
// without its accelerator mark) is name.
void AnswerModalClick(const QString& name);
// Types a key into the modal window's focused widget, or into the window itself.
void AnswerModalKey(int key);
// Runs action on the modal window; it may inspect it and must end it or queue a further answer.
void AnswerModal(std::function<void(QWidget& modal)> action);

bool NoModalAnswersPending();
// Drops answers no window took, so they cannot reach the next test's windows.
void DiscardModalAnswers();

} // namespace modal
