#pragma once

#include "u_const.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QTimer>

enum THSButtonStyle
{
    bsNormal,
    bsEncarta,
    bsModern,
    bsOld,
    bsShape,
    bsQuicken,
    bsGlass
};
enum THSButtonLayout
{
    blGlyphLeft,
    blGlyphRight,
    blGlyphTop,
    blGlyphBottom
};
enum TAlignment
{
    taLeftJustify,
    taRightJustify,
    taCenter
};

// Everything a button face is painted from; the painter keeps no state of its own.
struct TButtonFace
{
    int Width = 0;
    int Height = 0;
    int Border = 1;
    int FadeStep = 0; // 0 plain colour ... 8 hot-track colour
    int Smooth = 0;   // softening radius in pixels
    int NumGlyphs = 0;
    QImage Glyph; // NumGlyphs sub-images side by side: normal, disabled, down, hot
    bool Down = false;
    bool MouseInside = false;
    bool Transparent = false;
    bool Enabled = true;
    bool Flat = false;
    bool WordWrap = false;
    THSButtonStyle Style = bsNormal;
    TColor Color = clBtnFace;
    TColor ColorWhenDown = clNone;
    TColor HotTrackColor = clNone;
    TColor LightColor = clWhite;
    TColor ShadowColor = clBlack;
    QFont Font;
    TColor FontColor = clBlack;
    THSButtonLayout Layout = blGlyphLeft;
    QString Caption;
    TAlignment Alignment = taCenter;
    // The pixel density of the screen the face is shown on. Ground and frame are drawn pixel by
    // pixel at 1x and enlarged; caption and glyph are painted at this density.
    qreal DevicePixelRatio = 1;
    // The device pixels the face covers on the screen, which at a fractional density may be one more
    // or one less than its logical size makes; empty for that size.
    QSize DevicePixels;
};

// Paints the whole face into image, which already has the button's size and is filled with the
// button's transparent colour: a transparent face and the rounded styles leave parts of it unpainted.
// At a DevicePixelRatio other than 1 the image becomes one of that density, DevicePixels in size.
void DrawButtonFace(QImage& image, const TButtonFace& face);

// A running box average over 2 * radius + 1 pixels, rows first, then columns, in place.
void SoftenImage(QImage& image, int radius);

// A copy in which every pixel of exactly that colour is fully transparent.
QImage WithTransparentColor(const QImage& image, TColor transparentColor);

TColor BrightenColor(TColor color, int amount);
TColor ColorGrey(TColor color);
// Resolves a system colour through the application palette; other colours lose their high byte.
TColor ColorToRGB(TColor color);

// Drives a button's hover fade: 30 ms ticks, started and stopped by the button.
class THSButtonTimer final : public QTimer
{
public:
    THSButtonTimer();
};
