#pragma once

#include "u_const.h"

#include <QColor>

// The toolkit's colour for a colour of the windows (red in the low byte), and back; a high byte (a
// system colour's mark) is dropped.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);
