/*
 * Implements the speed button declared in its header: each setter stores its value and mostly
 * calls Changed, which drops the cached face and schedules a repaint. paintEvent rebuilds that
 * cache through DrawFace, which copies every setting into a TButtonFace for DrawButtonFace and
 * then makes the transparent colour see-through. Presses, releases and the caption's accelerator
 * go through MouseDown, SetDown and Click, and SetDown keeps at most one button of a group down
 * among its siblings. Hover highlight is FFadeStep, which either jumps between 0 and FullHighlight
 * on enter and leave or is stepped by the fade timer. A deferred glyph is drawn only when Glyph or
 * NumGlyphs is read.
 */
#include "HSSpeedButton.h"

#include "pixel_lines.h"
#include "qt_color.h"

#include <QEnterEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>

namespace {

// The fade step at which the face shows the full hot-track colour; FadeTimerTick keeps FFadeStep
// within 0 to this.
constexpr int FullHighlight = 8;
constexpr int CreateWidth = 100;
constexpr int CreateHeight = 23;
constexpr int BrightAmount = 128;
constexpr int HotTrackAmount = 32;
// Faces whose average brightness reaches 96 get a black caption.
constexpr TColor DarkFaceLimit = 0x60605F;
constexpr int MinScreenDepthForModern = 9;

// The square sub-images side by side in a strip.
int SubImageCount(const QImage& strip)
{
    // For example, a 64 x 16 strip holds 4 sub-images; an image of height 0 counts as 0 rather
    // than dividing by zero.
    return strip.height() > 0 ? strip.width() / strip.height() : 0;
}

} // namespace

THSSpeedButton::THSSpeedButton(QWidget* parent) : QWidget(parent)
{
    resize(CreateWidth, CreateHeight);
    setFocusPolicy(Qt::NoFocus);
    // Without a parent the hot-track font stays a default QFont.
    if (parent)
        FHotTrackFont = parent->font();
}

THSSpeedButton::~THSSpeedButton()
{
    if (FFadeTimer)
        FFadeTimer->stop();
}

void THSSpeedButton::Changed()
{
    FFaceCache = QImage();
    update();
}

void THSSpeedButton::SetAlignment(TAlignment value)
{
    FAlignment = value;
    Changed();
}

void THSSpeedButton::SetBorder(int value)
{
    FBorder = value;
    Changed();
}

void THSSpeedButton::SetCaption(const QString& value)
{
    FCaption = value;
    // Every '&' is dropped from the accessible name, so "&Open" reads as "Open".
    QString plain = value;
    setAccessibleName(plain.remove(QLatin1Char('&')));
    // An empty mnemonic removes the shortcut; otherwise the existing one is rekeyed, or a new one
    // is made with the button as its parent.
    const QKeySequence mnemonic = QKeySequence::mnemonic(value);
    if (mnemonic.isEmpty()) {
        delete FAccelerator;
        FAccelerator = nullptr;
    } else if (FAccelerator) {
        FAccelerator->setKey(mnemonic);
    } else {
        FAccelerator = new QShortcut(mnemonic, this, [this] { AcceleratorTyped(); });
    }
    Changed();
}

void THSSpeedButton::SetColor(TColor value)
{
    FColor = value;
    // The light, hot-track and shadow colours are all derived from the new colour, so any earlier
    // SetLightColor, SetShadowColor or SetHotTrackColor is overwritten.
    FLightColor = BrightenColor(value, BrightAmount);
    FHotTrackColor = BrightenColor(value, HotTrackAmount);
    FShadowColor = BrightenColor(value, -BrightAmount);
    FFontColor = ColorGrey(value) > DarkFaceLimit ? clBlack : clWhite;
    // This call also runs Changed for the whole setter.
    SetColorWhenDown(clNone);
}

void THSSpeedButton::SetColorWhenDown(TColor value)
{
    FColorWhenDown = value;
    Changed();
}

void THSSpeedButton::SetDown(bool value)
{
    // Returning on an unchanged value also ends the group loop: a peer that is already up returns
    // here at once.
    if (value == FDown)
        return;
    // Group 0 means the button stands alone; only direct children of the same parent count as its
    // group.
    if (FGroupIndex != 0 && parentWidget()) {
        for (THSSpeedButton* peer :
             parentWidget()->findChildren<THSSpeedButton*>(Qt::FindDirectChildrenOnly)) {
            if (peer != this && peer->FGroupIndex == FGroupIndex)
                peer->SetDown(false);
        }
    }
    FDown = value;
    Changed();
}

void THSSpeedButton::SetFlat(bool value)
{
    FFlat = value;
    Changed();
}

void THSSpeedButton::SetFontColor(TColor value)
{
    FFontColor = value;
    Changed();
}

const QImage& THSSpeedButton::Glyph() const
{
    DrawPendingGlyph();
    return FGlyph;
}

int THSSpeedButton::NumGlyphs() const
{
    DrawPendingGlyph();
    return FNumGlyphs;
}

void THSSpeedButton::SetGlyph(const QImage& value)
{
    // Without a render function GlyphOutOfDate stays false, so the stored image is never redrawn.
    FGlyphRender = nullptr;
    StoreGlyph(value);
    Changed();
}

void THSSpeedButton::SetGlyph(std::function<QImage(qreal)> render)
{
    FGlyphRender = std::move(render);
    // A ratio of 0 never matches a screen's density, so the first read or paint draws the glyph.
    FGlyphRatio = 0;
    StoreGlyph(QImage());
    // Set after StoreGlyph, which clears it, so the count is taken from the strip once it is
    // drawn.
    FNumGlyphsFromGlyph = true;
    Changed();
}

bool THSSpeedButton::GlyphOutOfDate() const
{
    return FGlyphRender && FGlyphRatio != devicePixelRatioF();
}

// The first drawing of a deferred glyph counts its sub-images unless NumGlyphs was set meanwhile;
// a glyph drawn again for another density keeps the number the strip was given.
void THSSpeedButton::DrawPendingGlyph() const
{
    if (!GlyphOutOfDate())
        return;
    FGlyphRatio = devicePixelRatioF();
    // The render function gets the current density, for example 1.5 on a screen scaled to 150%.
    FGlyph = FGlyphRender(FGlyphRatio);
    if (FNumGlyphsFromGlyph)
        FNumGlyphs = SubImageCount(FGlyph);
    FNumGlyphsFromGlyph = false;
}

void THSSpeedButton::StoreGlyph(const QImage& value) const
{
    FGlyph = value;
    FNumGlyphs = SubImageCount(value);
    FNumGlyphsFromGlyph = false;
}

void THSSpeedButton::SetGroupIndex(int value)
{
    FGroupIndex = value;
    Changed();
}

// The hot-track and transparent settings ask for no repaint; the next one shows them.
void THSSpeedButton::SetHotTrackColor(TColor value)
{
    FHotTrackColor = value;
    FFaceCache = QImage();
}

void THSSpeedButton::SetHotTrackFont(const QFont& value)
{
    FHotTrackFont = value;
    FFaceCache = QImage();
}

void THSSpeedButton::SetUseHotTrackFont(bool value)
{
    FUseHotTrackFont = value;
    FFaceCache = QImage();
}

void THSSpeedButton::SetTransparentColor(TColor value)
{
    FTransparentColor = value;
    FFaceCache = QImage();
}

void THSSpeedButton::SetLayout(THSButtonLayout value)
{
    FLayout = value;
    Changed();
}

void THSSpeedButton::SetLightColor(TColor value)
{
    FLightColor = value;
    Changed();
}

void THSSpeedButton::SetNumGlyphs(int value)
{
    // Clearing the flag keeps this number when a deferred glyph is drawn later.
    FNumGlyphs = value;
    FNumGlyphsFromGlyph = false;
    Changed();
}

void THSSpeedButton::SetShadowColor(TColor value)
{
    FShadowColor = value;
    Changed();
}

void THSSpeedButton::SetSlowDecease(THSSlowDecease value)
{
    FSlowDecease = value;
    // With sdNone the timer is destroyed, which also ends its connection, and the highlight drops
    // to plain.
    if (value == sdNone) {
        FFadeStep = 0;
        FFadeTimer.reset();
    } else if (!FFadeTimer) {
        FFadeTimer = std::make_unique<THSButtonTimer>();
        connect(FFadeTimer.get(), &QTimer::timeout, this, &THSSpeedButton::FadeTimerTick);
    }
    Changed();
}

void THSSpeedButton::SetSmooth(int value)
{
    FSmooth = value;
    Changed();
}

void THSSpeedButton::SetStyle(THSButtonStyle value)
{
    const QScreen* screen = this->screen();
    // Before the button is on a screen, screen is null and the requested style is kept.
    if (value == bsModern && screen && screen->depth() < MinScreenDepthForModern)
        value = bsNormal;
    FStyle = value;
    Changed();
}

void THSSpeedButton::SetTransparent(bool value)
{
    FTransparent = value;
    Changed();
}

void THSSpeedButton::SetWordWrap(bool value)
{
    FWordWrap = value;
    Changed();
}

bool THSSpeedButton::ParentShowing() const
{
    return parentWidget() && parentWidget()->isVisible();
}

void THSSpeedButton::StartFadeTimer()
{
    // A running timer is not restarted, so a fade already under way just turns around from its
    // current step.
    if (FFadeTimer && !FFadeTimer->isActive())
        FFadeTimer->start();
}

void THSSpeedButton::FadeTimerTick()
{
    // Traced: with the mouse inside, ticks raise the step 1, 2, ... 8; at 8 it stays and the timer
    // stops. After leaving at step 5, it goes 4, 3, 2, 1, 0 and stops.
    FFadeStep += FMouseInside ? 1 : -1;
    if (FFadeStep <= 0 || FFadeStep >= FullHighlight) {
        FFadeStep = FMouseInside ? FullHighlight : 0;
        if (FFadeTimer)
            FFadeTimer->stop();
    }
    Changed();
}

void THSSpeedButton::Click()
{
    if (OnClick)
        OnClick();
}

void THSSpeedButton::MouseDown()
{
    // A pressed group button that is already down goes up only when AllowAllUp; otherwise it stays
    // down.
    if (FGroupIndex == 0 || !FDown)
        SetDown(true);
    else if (FAllowAllUp)
        SetDown(false);
}

void THSSpeedButton::AcceleratorTyped()
{
    if (!isEnabled() || !isVisible() || !ParentShowing())
        return;
    const bool wasDown = FDown;
    // The face is shown pressed and painted at once so the press is visible while Click runs.
    SetDown(true);
    repaint();
    Click();
    // FDown is restored directly, not through SetDown, so the group loop does not run again.
    FDown = wasDown;
    Changed();
}

void THSSpeedButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // FPressed records that the press began on this button; mouseReleaseEvent clicks only then.
    FPressed = true;
    MouseDown();
}

void THSSpeedButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double-click counts as a second press, so each click of it reaches MouseDown.
    mousePressEvent(event);
}

void THSSpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged off the button and released outside gives no click, though a group-0 button
    // still pops up.
    const bool click =
        FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        FPressed = false;
    // Group buttons stay down after release; plain buttons return up.
    if (FGroupIndex == 0)
        SetDown(false);
    if (click)
        Click();
}

void THSSpeedButton::enterEvent(QEnterEvent*)
{
    // A disabled or hidden button, or one whose parent is hidden, takes no hover highlight.
    if (!isEnabled() || !isVisible() || !ParentShowing())
        return;
    FMouseInside = true;
    // Only sdEnterLeave fades in; sdNone and sdLeave jump to full highlight.
    if (FSlowDecease == sdEnterLeave) {
        StartFadeTimer();
    } else {
        FFadeStep = FullHighlight;
        Changed();
    }
    if (OnMouseEnter)
        OnMouseEnter();
}

void THSSpeedButton::leaveEvent(QEvent*)
{
    FMouseInside = false;
    // sdNone drops the highlight at once; both fade modes fade it out with the timer.
    if (FSlowDecease == sdNone) {
        FFadeStep = 0;
        Changed();
    } else {
        StartFadeTimer();
    }
    // FMouseInside is cleared in every case, but OnMouseExit fires only under the conditions
    // enterEvent checks.
    if (isEnabled() && isVisible() && ParentShowing() && OnMouseExit)
        OnMouseExit();
}

void THSSpeedButton::changeEvent(QEvent* event)
{
    // Enabled state and font are part of the face, so the cache must be drawn again.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        Changed();
    QWidget::changeEvent(event);
}

void THSSpeedButton::resizeEvent(QResizeEvent* event)
{
    FFaceCache = QImage();
    QWidget::resizeEvent(event);
}

QImage THSSpeedButton::RenderFace() const
{
    const qreal ratio = devicePixelRatioF();
    // The button's position in its window is used, as in a paint, so the size matches what
    // paintEvent would cache.
    const QRectF inWindow(mapTo(window(), QPointF(0, 0)), size());
    return DrawFace(platform::DevicePixels(QTransform::fromScale(ratio, ratio), inWindow).size());
}

QImage THSSpeedButton::DrawFace(QSize devicePixels) const
{
    TButtonFace face;
    face.Width = width();
    face.Height = height();
    face.Border = FBorder;
    face.FadeStep = FFadeStep;
    face.Smooth = FSmooth;
    // Read through the getters so a pending deferred glyph is drawn first.
    face.NumGlyphs = NumGlyphs();
    face.Glyph = Glyph();
    face.Down = FDown;
    face.MouseInside = FMouseInside;
    face.Transparent = FTransparent;
    face.Enabled = isEnabled();
    face.Flat = FFlat;
    face.WordWrap = FWordWrap;
    face.Style = FStyle;
    face.Color = FColor;
    face.ColorWhenDown = FColorWhenDown;
    face.HotTrackColor = FHotTrackColor;
    face.LightColor = FLightColor;
    face.ShadowColor = FShadowColor;
    // The hot-track font applies only while UseHotTrackFont is set and the mouse is inside.
    face.Font = FUseHotTrackFont && FMouseInside ? FHotTrackFont : font();
    face.FontColor = FFontColor;
    face.Layout = FLayout;
    face.Caption = FCaption;
    face.Alignment = FAlignment;
    face.DevicePixelRatio = devicePixelRatioF();
    face.DevicePixels = devicePixels;

    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    // Parts of the face DrawButtonFace leaves unpainted keep this colour.
    image.fill(ToQColor(ColorToRGB(FTransparentColor)));
    DrawButtonFace(image, face);
    return image;
}

void THSSpeedButton::paintEvent(QPaintEvent*)
{
    // A button without a parent paints nothing.
    if (!parentWidget())
        return;
    QPainter painter(this);
    // At a fractional density the toolkit puts each edge of the button on the nearest edge between
    // device pixels, so the pixels it covers change with where it lies, not only with its size. A
    // face of another density is out of date too: the button has moved to another screen.
    const QSize devicePixels = platform::DevicePixels(painter.deviceTransform(), rect()).size();
    if (FFaceCache.isNull() || FFaceCache.size() != devicePixels ||
        FFaceCache.devicePixelRatio() != devicePixelRatioF() || GlyphOutOfDate())
        FFaceCache = WithTransparentColor(DrawFace(devicePixels), FTransparentColor);
    painter.drawImage(platform::DevicePixelRect(painter, rect()), FFaceCache);
}
