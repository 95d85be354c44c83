#pragma once

#include "u_const.h"

#include <QLabel>

enum TBorderStyle
{
    bsNone,
    bsSingle
};

// A label that can paint an anti-aliased rounded fill over its text and a rounded outline around
// it. Setting a property only stores it; whoever changes one asks for the repaint.
class TLabelBox : public QLabel
{
    Q_OBJECT

public:
    explicit TLabelBox(QWidget* parent = nullptr);

    TBorderStyle BorderStyle = bsNone;
    TColor BorderColor = clBlack;
    TColor BackColor = clBlack;
    std::int32_t Index = 0;
    // Stored with every label; the corner radius is always 10 px.
    std::int32_t CornerSize = 0;
    std::int32_t BorderWidth = 0;
    bool Opaque = false;
    // Alpha of the fill while not Opaque; only the low byte counts.
    std::int32_t Transparency = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
};
