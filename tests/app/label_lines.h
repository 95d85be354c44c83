#pragma once

#include <QImage>
#include <QLabel>

// What a word-wrapped label shows with its text broken by hand right before position at: what it
// shows itself when a line of its own begins there, the lines before it unchanged.
inline QImage ShownWithLineBrokenBefore(QLabel& label, qsizetype at)
{
    const QString text = label.text();
    label.setText(QString(text).insert(at, '\n'));
    const QImage broken = label.grab().toImage();
    label.setText(text);
    return broken;
}
