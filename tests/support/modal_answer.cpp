/*
 * Keeps queued answers in one process-wide deque, served by a single chain of Poll timers that the
 * polling flag keeps from doubling. Poll hands the front answer the active modal widget; with
 * none, it retries every 5 ms until that answer's deadline passes, then fails and drops the whole
 * queue.
 */
#include "modal_answer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <deque>

namespace modal {

namespace {

constexpr int PollIntervalMs = 5;
constexpr int GiveUpAfterMs = 10000;

struct Answer
{
    std::function<void(QWidget&)> action;
    QDeadlineTimer deadline;
};

std::deque<Answer>& Answers()
{
    static std::deque<Answer> answers;
    return answers;
}

// True while a Poll timer is pending; AnswerModal starts a chain only when it is false.
bool polling = false;

// Each step is a fresh single-shot timer, queued before the answer runs, so that the next step
// also fires inside a modal loop the answer opens.
void Poll()
{
    polling = false;
    auto& answers = Answers();
    if (answers.empty())
        return;
    QWidget* modalWidget = QApplication::activeModalWidget();
    if (!modalWidget) {
        if (answers.front().deadline.hasExpired()) {
            ADD_FAILURE() << "no modal window appeared for a queued answer";
            answers.clear();
            return;
        }
        polling = true;
        QTimer::singleShot(PollIntervalMs, &Poll);
        return;
    }
    // Taken off the queue before it runs, so answers the action queues go behind the rest.
    Answer answer = std::move(answers.front());
    answers.pop_front();
    if (!answers.empty()) {
        // Each answer's 10 s start when the one before is taken: taken at 8 s, the next has until
        // 18 s.
        answers.front().deadline = QDeadlineTimer(GiveUpAfterMs);
        polling = true;
        QTimer::singleShot(PollIntervalMs, &Poll);
    }
    answer.action(*modalWidget);
}

QWidget* FindByName(QWidget& modalWidget, const QString& name)
{
    for (QWidget* child : modalWidget.findChildren<QWidget*>()) {
        if (child->objectName() == name || child->accessibleName() == name)
            return child;
    }
    return nullptr;
}

} // namespace

void AnswerModal(std::function<void(QWidget&)> action)
{
    Answers().push_back({std::move(action), QDeadlineTimer(GiveUpAfterMs)});
    if (!polling) {
        polling = true;
        // Zero delay: the first check runs once control reaches an event loop, such as the modal
        // window's own.
        QTimer::singleShot(0, &Poll);
    }
}

void AnswerModalClick(const QString& name)
{
    AnswerModal([name](QWidget& modalWidget) {
        QWidget* target = FindByName(modalWidget, name);
        if (!target) {
            ADD_FAILURE() << "the modal window has no widget named " << name.toStdString();
            // Closed so the modal loop ends and the test does not wait on it.
            modalWidget.close();
            return;
        }
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
    });
}

void AnswerModalKey(int key)
{
    AnswerModal([key](QWidget& modalWidget) {
        QWidget* focused = modalWidget.focusWidget();
        QTest::keyClick(focused ? focused : &modalWidget, static_cast<Qt::Key>(key));
    });
}

bool NoModalAnswersPending()
{
    return Answers().empty();
}

void DiscardModalAnswers()
{
    Answers().clear();
}

} // namespace modal
