#pragma once

#include <QRectF>
#include <QString>

class QFont;
class QLabel;

namespace platform {

// Where a plain-text label draws the characters start .. start + length - 1 of its text, in the
// label's coordinates, as it lays the text out with its font, word wrap and alignment: the range's
// width on the line holding its first character, that line's top and height. Windows use it to lay
// a picture over the blank a text leaves for it, whatever font stands in for the designed one.
QRectF LabelTextRangeRect(const QLabel& label, int start, int length);

// What a word-wrapped text is laid out as, so that names such as "v-Drive" and key combinations
// such as "Plixmode + F8" never end a line in their middle: a hyphen between two letters becomes
// the non-breaking hyphen (when the font has one) and the spaces on either side of a "+" become
// non-breaking spaces. Both look as the characters they stand for, and each stands for one, so
// positions in the text hold. The application's style draws wrapped text so (app_style.h).
QString TextForWrapping(const QString& text, const QFont& font);

} // namespace platform
