/*
 * Renders the application's SVG pictures to images, optionally recolouring their ink, and groups
 * them into image lists that render lazily. LoadSvg reads a picture and swaps the text colour's
 * hex name for the ink's. Render paints the SVG onto a transparent image scaled by the device
 * pixel ratio. Picture wraps a path, a size and an ink in a TRender closure. TImageList calls that
 * closure only when an index is first asked for, or asked for at a new ratio, and caches the
 * result in entries shared with its Deferred closures. The ImageList functions build each list in
 * the order the windows index it.
 */
#include "app_pictures.h"

#include "u_const.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <initializer_list>

namespace pictures {

namespace {

QByteArray HtmlName(TColor color)
{
    // QColor::name spells the colour as lowercase #rrggbb, so the replacement in LoadSvg matches
    // only that exact spelling in the SVG text.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF).name().toLatin1();
}

QByteArray InkName(TInk ink)
{
    switch (ink) {
    case TInk::Hover:
        return HtmlName(HighlightColor);
    case TInk::White:
        return HtmlName(0xFFFFFF);
    case TInk::Normal:
        break;
    }
    return HtmlName(TextColor);
}

QByteArray LoadSvg(const char* path, TInk ink)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    // The normal ink is TextColor already, so it needs no replacement.
    if (ink != TInk::Normal)
        svg.replace(HtmlName(TextColor), InkName(ink));
    return svg;
}

QImage Render(QSvgRenderer& renderer, QSize size, qreal devicePixelRatio)
{
    if (!renderer.isValid() || size.isEmpty() || devicePixelRatio <= 0)
        return {};
    // Example: 32 x 32 at ratio 1.5 gives a 48 x 48 image, and setDevicePixelRatio below keeps its
    // logical size at 32 x 32.
    QImage image((QSizeF(size) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new image is uninitialised, so it is cleared to transparent before the SVG is drawn on it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

TRender Picture(const char* path, QSize size, TInk ink = TInk::Normal)
{
    // path is captured as a pointer, so it must outlive the closure; the named constants passed
    // here are string literals.
    return [path, size, ink](qreal ratio) { return RenderPicture(path, size, ink, ratio); };
}

// Each glyph normal, then in the hover ink.
TImageList GlyphPairs(QSize size, std::initializer_list<const char*> glyphs)
{
    // Each glyph adds two entries, so glyph n sits at index 2n and its hover version at 2n + 1.
    std::vector<TRender> list;
    for (const char* glyph : glyphs) {
        list.push_back(Picture(glyph, size));
        list.push_back(Picture(glyph, size, TInk::Hover));
    }
    return TImageList(std::move(list));
}

constexpr QSize kToolbarGlyphSize(32, 32);
constexpr QSize kMiniGlyphSize(20, 20);
constexpr QSize kWindowGlyphSize(16, 16);
constexpr QSize kProfileSize(196, 46);
constexpr QSize kZoneGlyphSize(64, 22);
constexpr QSize kEditorGlyphSize(24, 24);
constexpr QSize kTriggerGlyphSize(52, 46);
constexpr QSize kDialogIconSize(32, 32);
constexpr QSize kMenuRowSize(355, 45);
constexpr QSize kDialogButtonGlyphSize(46, 46);
constexpr int kTriggerPositions = 20;
constexpr int kProfilePictures = 10;

TImageList ProfilePictures(TInk ink)
{
    std::vector<TRender> list;
    for (int number = 0; number < kProfilePictures; ++number) {
        // The closure captures the QByteArray itself, because path is a local that ends with each
        // turn of the loop.
        const QByteArray path = ":/pictures/profiles/profile_" + QByteArray::number(number) + ".svg";
        list.push_back(
            [path, ink](qreal ratio) { return RenderPicture(path.constData(), kProfileSize, ink, ratio); });
    }
    return TImageList(std::move(list));
}

} // namespace

QImage RenderPicture(const char* path, TInk ink, qreal devicePixelRatio)
{
    QSvgRenderer renderer(LoadSvg(path, ink));
    // The picture's own size comes from the SVG's defaultSize, and an SVG that fails to parse
    // leaves the renderer invalid, so Render returns a null image.
    return Render(renderer, renderer.defaultSize(), devicePixelRatio);
}

QImage RenderPicture(const char* path, QSize size, TInk ink, qreal devicePixelRatio)
{
    QSvgRenderer renderer(LoadSvg(path, ink));
    return Render(renderer, size, devicePixelRatio);
}

// The renderer is built once, here; an unreadable path leaves it invalid, and Draw then draws
// nothing.
TPicture::TPicture(const char* path) : m_renderer(std::make_unique<QSvgRenderer>(LoadSvg(path, TInk::Normal)))
{}

TPicture::~TPicture() = default;

void TPicture::Draw(QPainter& painter, const QRectF& target) const
{
    if (m_renderer->isValid())
        m_renderer->render(&painter, target);
}

TImageList::TImageList(std::vector<TRender> renders) : m_entries(std::make_shared<TEntries>())
{
    // One empty slot per render keeps Images and Renders the same length, with matching indexes.
    m_entries->Images.resize(renders.size());
    m_entries->Renders = std::move(renders);
}

QImage TImageList::Image(int index, qreal devicePixelRatio) const
{
    return Image(*m_entries, index, devicePixelRatio);
}

TRender TImageList::Deferred(int index) const
{
    return [entries = m_entries, index](qreal ratio) { return Image(*entries, index, ratio); };
}

QImage TImageList::Image(TEntries& entries, int index, qreal devicePixelRatio)
{
    if (index < 0 || index >= static_cast<int>(entries.Renders.size()))
        return {};
    std::optional<TRendered>& rendered = entries.Images[static_cast<std::size_t>(index)];
    // A cached image is reused only at exactly the same ratio, so moving back and forth between
    // screens of different ratios renders it again each time.
    if (!rendered || rendered->DevicePixelRatio != devicePixelRatio) {
        const TRender& render = entries.Renders[static_cast<std::size_t>(index)];
        // An empty render, like the gaps in the trigger list, caches a null image.
        rendered = TRendered{devicePixelRatio, render ? render(devicePixelRatio) : QImage()};
    }
    return rendered->Image;
}

TImageList ImageListSettings()
{
    return GlyphPairs(kToolbarGlyphSize,
                      {GlyphSettings, GlyphImport, GlyphFirmware, GlyphExport, GlyphDiagnostic, GlyphHelp});
}

TImageList ImageListSave()
{
    return GlyphPairs(kToolbarGlyphSize, {GlyphSave, GlyphSaveAs});
}

TImageList ImageListMiniIcons()
{
    return GlyphPairs(kMiniGlyphSize, {GlyphDone, GlyphCancel, GlyphResetKey, GlyphResetAll});
}

TImageList ImageListMenu()
{
    return TImageList({Picture(GlyphMaximize, kWindowGlyphSize), Picture(GlyphRestore, kWindowGlyphSize)});
}

TImageList ImageListProfileDefault()
{
    return ProfilePictures(TInk::Normal);
}

TImageList ImageListProfileHover()
{
    return ProfilePictures(TInk::Hover);
}

TImageList ImageListProfileMenu()
{
    return TImageList({Picture(MenuSelectedRow, kMenuRowSize)});
}

TImageList ImageListZone()
{
    return GlyphPairs(kZoneGlyphSize, {GlyphZoneAll, GlyphZoneGame, GlyphZoneLeftModule, GlyphZoneRightModule,
                                       GlyphZoneNumber, GlyphZoneFunction, GlyphZoneWASD, GlyphZoneArrow});
}

TImageList ImageListDirection()
{
    return GlyphPairs(kEditorGlyphSize,
                      {GlyphDirectionUp, GlyphDirectionDown, GlyphDirectionLeft, GlyphDirectionRight,
                       GlyphDirectionHorizontal, GlyphDirectionVertical});
}

TImageList ImageListMacroActions()
{
    return GlyphPairs(kEditorGlyphSize,
                      {GlyphMacroBackspace, GlyphMacroMouseClicks, GlyphMacroClear, GlyphMacroShortcuts,
                       GlyphMacroCopy, GlyphMacroTimingDelays, GlyphMacroPaste, GlyphMacroWindowsCombos});
}

TImageList ImageListMacro()
{
    return GlyphPairs(kEditorGlyphSize, {GlyphCancel, GlyphDone});
}

TImageList ImageListTiming()
{
    return GlyphPairs(kDialogButtonGlyphSize, {GlyphCancel, GlyphDone});
}

TImageList ImageListTriggers()
{
    struct TTrigger
    {
        int Position;
        const char* Glyph;
    };
    constexpr TTrigger triggers[] = {{4, GlyphTriggerLeftShift},  {10, GlyphTriggerRightShift},
                                     {12, GlyphTriggerLeftCtrl},  {14, GlyphTriggerLeftAlt},
                                     {16, GlyphTriggerRightCtrl}, {18, GlyphTriggerRightAlt}};
    // The list starts with kTriggerPositions empty renders; each trigger fills its own position
    // and the next one with its hover picture.
    std::vector<TRender> list(kTriggerPositions);
    for (const TTrigger& trigger : triggers) {
        list[trigger.Position] = Picture(trigger.Glyph, kTriggerGlyphSize);
        list[trigger.Position + 1] = Picture(trigger.Glyph, kTriggerGlyphSize, TInk::Hover);
    }
    return TImageList(std::move(list));
}

TImageList ImageListDialog()
{
    std::vector<TRender> list;
    for (const char* icon :
         {IconWarning, IconError, IconInformation, IconConfirmation, IconEmblemDark, IconEmblemWhite})
        list.push_back(Picture(icon, kDialogIconSize));
    return TImageList(std::move(list));
}

} // namespace pictures
