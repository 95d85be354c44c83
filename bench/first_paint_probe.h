#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <unistd.h>

// Ends the process as soon as the window's first frame is painted, after telling the process that
// started it: one byte on the file descriptor named by PLIXMODE_PROBE_FD. Nothing of the shutdown
// is measured, so the process leaves at once.
class TFirstPaintProbe final : public QObject
{
public:
    explicit TFirstPaintProbe(QWidget& window) : m_window(window) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() == &m_window && !m_painted) {
            m_painted = true;
            // Runs once the whole frame is painted and handed to the window system.
            QTimer::singleShot(0, [] { Report(); });
        }
        return false;
    }

private:
    static void Report()
    {
        if (const char* fd = std::getenv("PLIXMODE_PROBE_FD")) {
            const char painted = 1;
            [[maybe_unused]] const ssize_t written = ::write(std::atoi(fd), &painted, 1);
        }
        ::_exit(0);
    }

    QWidget& m_window;
    bool m_painted = false;
};
