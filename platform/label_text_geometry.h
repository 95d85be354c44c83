#pragma once

#include <QRectF>

class QLabel;

namespace platform {

// Where a plain-text label draws the characters start .. start + length - 1 of its text, in the
// label's coordinates, as it lays the text out with its font, word wrap and alignment: the range's
// width on the line holding its first character, that line's top and height. Windows use it to lay
// a picture over the blank a text leaves for it, whatever font stands in for the designed one.
QRectF LabelTextRangeRect(const QLabel& label, int start, int length);

} // namespace platform
