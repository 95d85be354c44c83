/*
 * Paints one line across the widget in one of four directions, with an optional filled triangular
 * head at either end. Setters change the pen or the flags and repaint only on a real change;
 * SetLineWidth and SetArrow together keep the pen 1 px wide while a head is on. paintEvent draws
 * the line for the direction and builds both heads as polygons. It fills only a head whose flag is
 * set and whose polygon is not empty; diagonal heads come from one start head that Mapped mirrors
 * to the other corners.
 */
#include "LineObj.h"

#include "HSButtons.h"
#include "pixel_lines.h"
#include "qt_color.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

constexpr int CreateWidth = 65;
constexpr int CreateHeight = 4;

// nearbyint rounds in the current rounding mode; in the default mode halves go to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

// The start head of a diagonal from the top-left corner: tip in the corner pixel, base centre
// (factor + 1) px back along the line, base corners clamped into the control.
QPolygon DiagonalStartHead(int w, int h, int factor)
{
    // Example for a square control with factor 3: theta is 45 degrees, s and k both round 2.83 to
    // 3, and the base corners round 5.12 and 0.88, giving the head (0,0), (5,1), (1,5) when the
    // control is at least 6 px each way.
    const double theta = std::atan2(static_cast<double>(h), static_cast<double>(w));
    const double s = RoundEven((factor + 1) * std::sin(theta));
    const double k = RoundEven((factor + 1) * std::cos(theta));
    const auto clampX = [w](int x) { return std::clamp(x, 0, std::max(w - 1, 0)); };
    const auto clampY = [h](int y) { return std::clamp(y, 0, std::max(h - 1, 0)); };
    return QPolygon({QPoint(0, 0),
                     QPoint(clampX(RoundEven(k + factor * std::sin(theta))),
                            clampY(RoundEven(s - factor * std::cos(theta)))),
                     QPoint(clampX(RoundEven(k - factor * std::sin(theta))),
                            clampY(RoundEven(s + factor * std::cos(theta))))});
}

// Reflects each point within the pixel grid, so x becomes w - 1 - x; in a 65 px wide control pixel
// 0 maps to 64.
QPolygon Mapped(const QPolygon& head, bool mirrorX, bool mirrorY, int w, int h)
{
    QPolygon result;
    for (const QPoint& p : head)
        result << QPoint(mirrorX ? w - 1 - p.x() : p.x(), mirrorY ? h - 1 - p.y() : p.y());
    return result;
}

} // namespace

TLineObj::TLineObj(QWidget* parent) : QWidget(parent), FPen(Qt::black, 1, Qt::SolidLine)
{
    resize(CreateWidth, CreateHeight);
}

void TLineObj::SetDirection(TLineDirection value)
{
    if (value == FDirection)
        return;
    FDirection = value;
    update();
}

TColor TLineObj::Color() const
{
    return FromQColor(FPen.color());
}

void TLineObj::SetColor(TColor value)
{
    // Compared with the colour read back from the pen, so a value that reads back the same causes
    // no repaint.
    if (value == Color())
        return;
    FPen.setColor(ToQColor(ColorToRGB(value)));
    update();
}

void TLineObj::SetLineStyle(Qt::PenStyle value)
{
    if (value == FPen.style())
        return;
    FPen.setStyle(value);
    update();
}

void TLineObj::SetLineWidth(int value)
{
    if (value == FPen.width())
        return;
    // With an arrow on, any request becomes 1; the second check then skips the repaint when the
    // pen is already 1, as with SetLineWidth(3) on a 1 px pen with Arrow1 set.
    const int width = FArrow1 || FArrow2 ? 1 : value;
    if (width == FPen.width())
        return;
    FPen.setWidth(width);
    update();
}

void TLineObj::SetArrow(bool& arrow, bool value)
{
    if (value == arrow)
        return;
    arrow = value;
    // Turning a head on forces the pen to 1 px; turning it off leaves the width as it is.
    if (value)
        SetLineWidth(1);
    update();
}

void TLineObj::SetArrow1(bool value)
{
    SetArrow(FArrow1, value);
}

void TLineObj::SetArrow2(bool value)
{
    SetArrow(FArrow2, value);
}

void TLineObj::SetArrowFactor(int value)
{
    if (value == FArrowFactor)
        return;
    FArrowFactor = value;
    update();
}

void TLineObj::DrawStraightLine(QPainter& painter, const QRect& line, Qt::Orientation orientation) const
{
    // A solid line lies on whole device pixels from its first row or column on, so a border stays
    // whole at any pixel density; other styles keep the pen's dashes.
    if (FPen.style() == Qt::SolidLine) {
        platform::DrawPixelLine(painter, line, orientation, FPen.width(), FPen.color());
        return;
    }
    if (orientation == Qt::Horizontal)
        painter.drawLine(line.left(), line.top(), line.left() + line.width(), line.top());
    else
        painter.drawLine(line.left(), line.top(), line.left(), line.top() + line.height());
}

void TLineObj::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    const int p = FPen.width();
    const int af = FArrowFactor;
    QPainter painter(this);
    painter.setPen(FPen);
    painter.setBrush(Qt::NoBrush);
    QPolygon heads[2];
    switch (FDirection) {
    case drLeftRight: {
        // The line's top row is centred in the height: h 4 and pen 1 give y 1, the heads' tips sit
        // on that row and their bases reach af px above and below it.
        const int y = (h - p) / 2;
        DrawStraightLine(painter, QRect(0, y, w, p), Qt::Horizontal);
        heads[0] = QPolygon({QPoint(0, y), QPoint(af, y - af), QPoint(af, y + af)});
        heads[1] = QPolygon({QPoint(w - 1, y), QPoint(w - af - 1, y - af), QPoint(w - af - 1, y + af)});
        break;
    }
    case drUpDown: {
        const int x = (w - p) / 2;
        DrawStraightLine(painter, QRect(x, 0, p, h), Qt::Vertical);
        heads[0] = QPolygon({QPoint(x, 0), QPoint(x - af, af), QPoint(x + af, af)});
        heads[1] = QPolygon({QPoint(x, h - 1), QPoint(x - af, h - af - 1), QPoint(x + af, h - af - 1)});
        break;
    }
    case drTopLeftBottomRight:
        painter.drawLine(0, 0, w, h);
        // A zero width leaves both heads empty, so the fills below skip them.
        if (w > 0) {
            const QPolygon start = DiagonalStartHead(w, h, af);
            const QPolygon reflected = Mapped(start, true, true, w, h);
            heads[0] = start;
            // Mirroring in both axes puts the tip in the bottom-right pixel; the two base corners
            // are listed in swapped order.
            heads[1] = QPolygon({reflected[0], reflected[2], reflected[1]});
        }
        break;
    case drTopRightBottomLeft:
        painter.drawLine(w, 0, 0, h);
        if (w > 0) {
            const QPolygon start = DiagonalStartHead(w, h, af);
            // One mirror per end: the x mirror puts the first tip in the top-right pixel, the y
            // mirror puts the second in the bottom-left.
            heads[0] = Mapped(start, true, false, w, h);
            heads[1] = Mapped(start, false, true, w, h);
        }
        break;
    }
    painter.setBrush(FPen.color());
    if (FArrow1 && !heads[0].isEmpty())
        painter.drawPolygon(heads[0]);
    if (FArrow2 && !heads[1].isEmpty())
        painter.drawPolygon(heads[1]);
}
