#pragma once

#include "u_const.h"

#include <QPen>
#include <QWidget>

class QPainter;

enum TLineDirection
{
    drLeftRight,
    drUpDown,
    drTopLeftBottomRight,
    drTopRightBottomLeft
};

// One straight line across the control, optionally with a filled arrow head at either end.
class TLineObj : public QWidget
{
    Q_OBJECT

public:
    explicit TLineObj(QWidget* parent = nullptr);

    TLineDirection Direction() const { return FDirection; }
    void SetDirection(TLineDirection value);
    TColor Color() const;
    void SetColor(TColor value);
    Qt::PenStyle LineStyle() const { return FPen.style(); }
    void SetLineStyle(Qt::PenStyle value);
    int LineWidth() const { return FPen.width(); }
    // Stays 1 while an arrow head is on.
    void SetLineWidth(int value);
    bool Arrow1() const { return FArrow1; }
    void SetArrow1(bool value);
    bool Arrow2() const { return FArrow2; }
    void SetArrow2(bool value);
    int ArrowFactor() const { return FArrowFactor; }
    void SetArrowFactor(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SetArrow(bool& arrow, bool value);
    // The line along the top or the left side of the rectangle, as wide as the pen.
    void DrawStraightLine(QPainter& painter, const QRect& line, Qt::Orientation orientation) const;

    TLineDirection FDirection = drLeftRight;
    QPen FPen;
    bool FArrow1 = false;
    bool FArrow2 = false;
    int FArrowFactor = 3;
};
