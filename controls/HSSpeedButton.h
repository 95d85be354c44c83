#pragma once

#include "HSButtons.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QShortcut;

enum THSSlowDecease
{
    sdNone,
    sdEnterLeave,
    sdLeave
};

// The application's push button: an owner-drawn face that can stay pressed, work in radio groups
// of its parent, fade its highlight under the mouse and let one colour of its face show through.
class THSSpeedButton : public QWidget
{
    Q_OBJECT

public:
    explicit THSSpeedButton(QWidget* parent = nullptr);
    ~THSSpeedButton() override;

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value) { FAllowAllUp = value; }
    int Border() const { return FBorder; }
    void SetBorder(int value);
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    TColor Color() const { return FColor; }
    // Also derives the light, shadow and hot-track colours and the font colour, and clears
    // ColorWhenDown.
    void SetColor(TColor value);
    TColor ColorWhenDown() const { return FColorWhenDown; }
    void SetColorWhenDown(TColor value);
    bool Down() const { return FDown; }
    // Releases the other buttons of the same group on the same parent first.
    void SetDown(bool value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor value);
    const QImage& Glyph() const;
    // NumGlyphs becomes the number of square sub-images in the strip.
    void SetGlyph(const QImage& value);
    // The same with the glyph drawn only when it is first needed (painted or asked for), so a
    // window can give all its buttons their glyphs without drawing those never shown. It is drawn
    // at the pixel density of the button's screen, and again when the button shows on a screen of
    // another density.
    void SetGlyph(std::function<QImage(qreal devicePixelRatio)> render);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);
    TColor HotTrackColor() const { return FHotTrackColor; }
    void SetHotTrackColor(TColor value);
    const QFont& HotTrackFont() const { return FHotTrackFont; }
    void SetHotTrackFont(const QFont& value);
    THSButtonLayout Layout() const { return FLayout; }
    void SetLayout(THSButtonLayout value);
    TColor LightColor() const { return FLightColor; }
    void SetLightColor(TColor value);
    int NumGlyphs() const;
    // Set after a deferred glyph, it holds once the glyph is drawn; it draws nothing itself.
    void SetNumGlyphs(int value);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor value);
    THSSlowDecease SlowDecease() const { return FSlowDecease; }
    void SetSlowDecease(THSSlowDecease value);
    int Smooth() const { return FSmooth; }
    void SetSmooth(int value);
    THSButtonStyle Style() const { return FStyle; }
    void SetStyle(THSButtonStyle value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    bool UseHotTrackFont() const { return FUseHotTrackFont; }
    void SetUseHotTrackFont(bool value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    int Index() const { return FIndex; }
    void SetIndex(int value) { FIndex = value; }
    TColor TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(TColor value);
    // A word the windows may keep with the button; "DOWN" marks a button held pressed by its window.
    const QString& HelpKeyword() const { return FHelpKeyword; }
    void SetHelpKeyword(const QString& value) { FHelpKeyword = value; }

    bool MouseInside() const { return FMouseInside; }
    int FadeStep() const { return FFadeStep; }
    // The hover-fade timer; null while SlowDecease is sdNone.
    const THSButtonTimer* FadeTimer() const { return FFadeTimer.get(); }
    void FadeTimerTick();

    // The face as painted now, before the transparent colour is applied, at the pixel density of
    // the button's screen, on the device pixels the button covers in its window.
    QImage RenderFace() const;

    std::function<void()> OnClick;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseExit;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Click();
    void MouseDown();
    void AcceleratorTyped();
    bool ParentShowing() const;
    void StartFadeTimer();
    void Changed();
    void DrawPendingGlyph() const;
    bool GlyphOutOfDate() const;
    void StoreGlyph(const QImage& value) const;
    QImage DrawFace(QSize devicePixels) const;

    TAlignment FAlignment = taCenter;
    bool FAllowAllUp = false;
    int FBorder = 1;
    QString FCaption;
    TColor FColor = clBtnFace;
    TColor FColorWhenDown = clNone;
    bool FDown = false;
    bool FFlat = false;
    TColor FFontColor = clBlack;
    mutable QImage FGlyph;
    std::function<QImage(qreal)> FGlyphRender;
    // The density FGlyph was drawn at by FGlyphRender; 0 while it has yet to be drawn.
    mutable qreal FGlyphRatio = 0;
    // NumGlyphs is to be counted from the deferred glyph once it is drawn.
    mutable bool FNumGlyphsFromGlyph = false;
    int FGroupIndex = 0;
    TColor FHotTrackColor = clNone;
    QFont FHotTrackFont;
    THSButtonLayout FLayout = blGlyphLeft;
    TColor FLightColor = clWhite;
    mutable int FNumGlyphs = 0;
    TColor FShadowColor = clBlack;
    THSSlowDecease FSlowDecease = sdNone;
    int FSmooth = 0;
    THSButtonStyle FStyle = bsNormal;
    bool FTransparent = false;
    bool FUseHotTrackFont = false;
    bool FWordWrap = false;
    int FIndex = -1;
    TColor FTransparentColor = clBlack;
    QString FHelpKeyword;

    bool FMouseInside = false;
    bool FPressed = false;
    int FFadeStep = 0;
    std::unique_ptr<THSButtonTimer> FFadeTimer;
    QShortcut* FAccelerator = nullptr;
    mutable QImage FFaceCache;
};
