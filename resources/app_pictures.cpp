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
    if (ink != TInk::Normal)
        svg.replace(HtmlName(TextColor), InkName(ink));
    return svg;
}

QImage Render(QSvgRenderer& renderer, QSize size)
{
    if (!renderer.isValid() || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

TImageList::TRender Picture(const char* path, QSize size, TInk ink = TInk::Normal)
{
    return [path, size, ink] { return RenderPicture(path, size, ink); };
}

// Each glyph normal, then in the hover ink.
TImageList GlyphPairs(QSize size, std::initializer_list<const char*> glyphs)
{
    std::vector<TImageList::TRender> list;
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
    std::vector<TImageList::TRender> list;
    for (int number = 0; number < kProfilePictures; ++number) {
        const QByteArray path = ":/pictures/profiles/profile_" + QByteArray::number(number) + ".svg";
        list.push_back([path, ink] { return RenderPicture(path.constData(), kProfileSize, ink); });
    }
    return TImageList(std::move(list));
}

} // namespace

QImage RenderPicture(const char* path, TInk ink)
{
    QSvgRenderer renderer(LoadSvg(path, ink));
    return Render(renderer, renderer.defaultSize());
}

QImage RenderPicture(const char* path, QSize size, TInk ink)
{
    QSvgRenderer renderer(LoadSvg(path, ink));
    return Render(renderer, size);
}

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
    m_entries->Images.resize(renders.size());
    m_entries->Renders = std::move(renders);
}

QImage TImageList::Image(int index) const
{
    return Image(*m_entries, index);
}

TImageList::TRender TImageList::Deferred(int index) const
{
    return [entries = m_entries, index] { return Image(*entries, index); };
}

QImage TImageList::Image(TEntries& entries, int index)
{
    if (index < 0 || index >= static_cast<int>(entries.Renders.size()))
        return {};
    std::optional<QImage>& image = entries.Images[static_cast<std::size_t>(index)];
    if (!image) {
        const TRender& render = entries.Renders[static_cast<std::size_t>(index)];
        image = render ? render() : QImage();
    }
    return *image;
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
    std::vector<TImageList::TRender> list(kTriggerPositions);
    for (const TTrigger& trigger : triggers) {
        list[trigger.Position] = Picture(trigger.Glyph, kTriggerGlyphSize);
        list[trigger.Position + 1] = Picture(trigger.Glyph, kTriggerGlyphSize, TInk::Hover);
    }
    return TImageList(std::move(list));
}

TImageList ImageListDialog()
{
    std::vector<TImageList::TRender> list;
    for (const char* icon :
         {IconWarning, IconError, IconInformation, IconConfirmation, IconEmblemDark, IconEmblemWhite})
        list.push_back(Picture(icon, kDialogIconSize));
    return TImageList(std::move(list));
}

} // namespace pictures
