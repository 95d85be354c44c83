#pragma once

#include <QImage>
#include <QSize>

#include <vector>

// The application's own pictures: SVG files compiled in under ":/pictures/", rendered to images
// at the size the windows show them.
namespace pictures {

// Window and keyboard, each drawn at the size and place its control has in the main window.
inline constexpr const char* Background = ":/pictures/background.svg";              // 1551 x 850
inline constexpr const char* KeyboardLayout = ":/pictures/keyboard_layout.svg";     // 1095 x 695 at 397, 116
inline constexpr const char* KeyboardLighting = ":/pictures/keyboard_lighting.svg"; // overlay, same place
inline constexpr const char* KeyboardBack = ":/pictures/keyboard_back.svg";         // 1080 x 350 at 400, 222

// Logos: the application's (253 x 36), the keyboard model's (256 x 41) and the emblem alone (50 x 50).
inline constexpr const char* LogoApp = ":/pictures/logo_app.svg";
inline constexpr const char* LogoModel = ":/pictures/logo_model.svg";
inline constexpr const char* LogoMark = ":/pictures/logo_mark.svg";

// The keyboard's programming key, 23 x 23, shown inside texts that name its shortcuts.
inline constexpr const char* PlixmodeKey = ":/pictures/plixmode_key.svg";

// Glyphs, drawn in the normal ink (TextColor). Toolbar 32 x 32, key-edit buttons 20 x 20,
// window buttons 16 x 16.
inline constexpr const char* GlyphSettings = ":/pictures/glyphs/settings.svg";
inline constexpr const char* GlyphImport = ":/pictures/glyphs/import.svg";
inline constexpr const char* GlyphFirmware = ":/pictures/glyphs/firmware.svg";
inline constexpr const char* GlyphExport = ":/pictures/glyphs/export.svg";
inline constexpr const char* GlyphDiagnostic = ":/pictures/glyphs/diagnostic.svg";
inline constexpr const char* GlyphHelp = ":/pictures/glyphs/help.svg";
inline constexpr const char* GlyphSave = ":/pictures/glyphs/save.svg";
inline constexpr const char* GlyphSaveAs = ":/pictures/glyphs/save_as.svg";
inline constexpr const char* GlyphDone = ":/pictures/glyphs/done.svg";
inline constexpr const char* GlyphCancel = ":/pictures/glyphs/cancel.svg";
inline constexpr const char* GlyphResetKey = ":/pictures/glyphs/reset_key.svg";
inline constexpr const char* GlyphResetAll = ":/pictures/glyphs/reset_all.svg";
inline constexpr const char* GlyphMinimize = ":/pictures/glyphs/minimize.svg";
inline constexpr const char* GlyphMaximize = ":/pictures/glyphs/maximize.svg";
inline constexpr const char* GlyphRestore = ":/pictures/glyphs/restore.svg";
inline constexpr const char* GlyphClose = ":/pictures/glyphs/close.svg";

// The colour a picture's ink (every TextColor part of it) is drawn in.
enum class TInk
{
    Normal,
    Hover, // HighlightColor
    White,
};

// The picture at its own size; a null image when the path names no picture.
QImage RenderPicture(const char* path, TInk ink = TInk::Normal);
QImage RenderPicture(const char* path, QSize size, TInk ink = TInk::Normal);

// An ordered list of pictures, indexed as the windows index their image lists.
class TImageList
{
public:
    explicit TImageList(std::vector<QImage> images) : m_images(std::move(images)) {}

    int Count() const { return static_cast<int>(m_images.size()); }
    // A null image for an index outside the list, so -1 clears a control's picture.
    QImage Image(int index) const;

private:
    std::vector<QImage> m_images;
};

// The main window's image lists. Glyph lists hold each glyph normal, then hover.
TImageList ImageListSettings();       // settings, import, firmware, export, diagnostic, help
TImageList ImageListSave();           // save, save as
TImageList ImageListMiniIcons();      // done, cancel, reset key, reset all
TImageList ImageListMenu();           // maximise, restore (no hover)
TImageList ImageListProfileDefault(); // profile pictures 0 (none loaded) to 9
TImageList ImageListProfileHover();

} // namespace pictures
