/*
 * A GoogleTest listener, installed once, whose end-of-test hook reports and undoes each leftover
 * in turn, reading QTest's private button record and Qt's global popup, grab and cursor state.
 */
#include "input_state_guard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWidget>

namespace inputguard {

namespace {

class TInputStateGuard final : public testing::EmptyTestEventListener
{
public:
    // Read once, at install, so every test ends with the pointer where it was then, not where that
    // test began.
    TInputStateGuard() : m_pointer(QCursor::pos()) {}

    // GoogleTest calls this before it reports the test, so a failure added here is the test's own.
    void OnTestEnd(const testing::TestInfo&) override
    {
        if (QTestPrivate::qtestMouseButtons != Qt::NoButton) {
            ADD_FAILURE() << "the test left mouse buttons pressed ("
                          << QTestPrivate::qtestMouseButtons.toInt() << "): release each button it presses";
            // Cleared in place, so later QTest events carry no button.
            QTestPrivate::qtestMouseButtons = Qt::NoButton;
        }
        // A loop: after one popup closes another may become active, and each gets its own failure.
        while (QWidget* popup = QApplication::activePopupWidget()) {
            ADD_FAILURE() << "the test left the popup " << popup->objectName().toStdString() << " open";
            popup->close();
        }
        if (QWidget* grabber = QWidget::mouseGrabber()) {
            ADD_FAILURE() << "the test left the mouse grabbed by " << grabber->objectName().toStdString();
            grabber->releaseMouse();
        }
        if (QWidget* grabber = QWidget::keyboardGrabber()) {
            ADD_FAILURE() << "the test left the keyboard grabbed by " << grabber->objectName().toStdString();
            grabber->releaseKeyboard();
        }
        if (QApplication::overrideCursor()) {
            ADD_FAILURE() << "the test left an override cursor";
            // Override cursors stack, so one failure is reported and every level is popped.
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
        }
        if (QCursor::pos() != m_pointer)
            QCursor::setPos(m_pointer);
    }

private:
    const QPoint m_pointer;
};

} // namespace

void InstallInputStateGuard()
{
    testing::UnitTest::GetInstance()->listeners().Append(new TInputStateGuard);
}

} // namespace inputguard
