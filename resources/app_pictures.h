#pragma once

#include <QImage>
#include <QSize>

class QPainter;
class QRectF;
class QSvgRenderer;

#include <functional>
#include <memory>
#include <optional>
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

// The side menu's selected row, 355 x 45.
inline constexpr const char* MenuSelectedRow = ":/pictures/menu_selected_row.svg";

// Glyphs, drawn in the normal ink (TextColor). Toolbar 32 x 32, key-edit buttons 20 x 20,
// window buttons 16 x 16; the window's close glyph in white is the dialogs' close cross.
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

// The message box's icons, 32 x 32, in colour on any ground.
inline constexpr const char* IconWarning = ":/pictures/icons/warning.svg";
inline constexpr const char* IconError = ":/pictures/icons/error.svg";
inline constexpr const char* IconInformation = ":/pictures/icons/information.svg";
inline constexpr const char* IconConfirmation = ":/pictures/icons/confirmation.svg";
inline constexpr const char* IconEmblemDark = ":/pictures/icons/emblem_dark.svg";
inline constexpr const char* IconEmblemWhite = ":/pictures/icons/emblem_white.svg";

// Lighting editor: zones (64 x 22, the keyboard in miniature) and directions (24 x 24).
inline constexpr const char* GlyphZoneAll = ":/pictures/glyphs/zone_all.svg";
inline constexpr const char* GlyphZoneGame = ":/pictures/glyphs/zone_game.svg";
inline constexpr const char* GlyphZoneLeftModule = ":/pictures/glyphs/zone_left_module.svg";
inline constexpr const char* GlyphZoneRightModule = ":/pictures/glyphs/zone_right_module.svg";
inline constexpr const char* GlyphZoneNumber = ":/pictures/glyphs/zone_number.svg";
inline constexpr const char* GlyphZoneFunction = ":/pictures/glyphs/zone_function.svg";
inline constexpr const char* GlyphZoneWASD = ":/pictures/glyphs/zone_wasd.svg";
inline constexpr const char* GlyphZoneArrow = ":/pictures/glyphs/zone_arrow.svg";
inline constexpr const char* GlyphDirectionUp = ":/pictures/glyphs/direction_up.svg";
inline constexpr const char* GlyphDirectionDown = ":/pictures/glyphs/direction_down.svg";
inline constexpr const char* GlyphDirectionLeft = ":/pictures/glyphs/direction_left.svg";
inline constexpr const char* GlyphDirectionRight = ":/pictures/glyphs/direction_right.svg";
inline constexpr const char* GlyphDirectionHorizontal = ":/pictures/glyphs/direction_horizontal.svg";
inline constexpr const char* GlyphDirectionVertical = ":/pictures/glyphs/direction_vertical.svg";

// Macro editor: actions (24 x 24) and co-trigger modifier caps (52 x 46).
inline constexpr const char* GlyphMacroBackspace = ":/pictures/glyphs/macro_backspace.svg";
inline constexpr const char* GlyphMacroMouseClicks = ":/pictures/glyphs/macro_mouse_clicks.svg";
inline constexpr const char* GlyphMacroClear = ":/pictures/glyphs/macro_clear.svg";
inline constexpr const char* GlyphMacroShortcuts = ":/pictures/glyphs/macro_shortcuts.svg";
inline constexpr const char* GlyphMacroCopy = ":/pictures/glyphs/macro_copy.svg";
inline constexpr const char* GlyphMacroTimingDelays = ":/pictures/glyphs/macro_timing_delays.svg";
inline constexpr const char* GlyphMacroPaste = ":/pictures/glyphs/macro_paste.svg";
inline constexpr const char* GlyphMacroWindowsCombos = ":/pictures/glyphs/macro_windows_combos.svg";
inline constexpr const char* GlyphTriggerLeftCtrl = ":/pictures/glyphs/trigger_left_ctrl.svg";
inline constexpr const char* GlyphTriggerLeftAlt = ":/pictures/glyphs/trigger_left_alt.svg";
inline constexpr const char* GlyphTriggerLeftShift = ":/pictures/glyphs/trigger_left_shift.svg";
inline constexpr const char* GlyphTriggerRightCtrl = ":/pictures/glyphs/trigger_right_ctrl.svg";
inline constexpr const char* GlyphTriggerRightAlt = ":/pictures/glyphs/trigger_right_alt.svg";
inline constexpr const char* GlyphTriggerRightShift = ":/pictures/glyphs/trigger_right_shift.svg";

// The colour a picture's ink (every TextColor part of it) is drawn in.
enum class TInk
{
    Normal,
    Hover, // HighlightColor
    White,
};

// The picture at its own size; a null image when the path names no picture. On a screen of
// devicePixelRatio N it has N times the pixels each way and the same size in logical pixels.
QImage RenderPicture(const char* path, TInk ink = TInk::Normal, qreal devicePixelRatio = 1);
QImage RenderPicture(const char* path, QSize size, TInk ink = TInk::Normal, qreal devicePixelRatio = 1);

// A picture drawn straight onto a painter, at the size of the target and only where the paint
// needs it. The window's large pictures draw their first frame this way: at start an image of
// their own would cost megabytes of fresh memory, and filling it far more time than the drawing.
class TPicture
{
public:
    explicit TPicture(const char* path);
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    void Draw(QPainter& painter, const QRectF& target) const;

private:
    std::unique_ptr<QSvgRenderer> m_renderer;
};

// A picture rendered for a screen of the given device pixel ratio.
using TRender = std::function<QImage(qreal devicePixelRatio)>;

// An ordered list of pictures, indexed as the windows index their image lists. Each picture is
// rendered when it is first asked for, so hover pictures and profiles never shown cost nothing.
// A picture keeps the pixel density it was last asked for: a window moved to a screen of another
// density renders it again.
class TImageList
{
public:
    using TRender = pictures::TRender;

    explicit TImageList(std::vector<TRender> renders);

    int Count() const { return static_cast<int>(m_entries->Renders.size()); }
    // A null image for an index outside the list, so -1 clears a control's picture.
    QImage Image(int index, qreal devicePixelRatio = 1) const;
    // Image(index, ratio) when called, for a control that draws its picture only once it is shown
    // and knows its screen. It shares the list's images, and stays valid when the list is gone.
    TRender Deferred(int index) const;

private:
    struct TRendered
    {
        qreal DevicePixelRatio;
        QImage Image;
    };
    struct TEntries
    {
        std::vector<TRender> Renders;
        std::vector<std::optional<TRendered>> Images;
    };
    static QImage Image(TEntries& entries, int index, qreal devicePixelRatio);

    std::shared_ptr<TEntries> m_entries;
};

// The main window's image lists. Glyph lists hold each glyph normal, then hover.
TImageList ImageListSettings();       // settings, import, firmware, export, diagnostic, help
TImageList ImageListSave();           // save, save as
TImageList ImageListMiniIcons();      // done, cancel, reset key, reset all
TImageList ImageListMenu();           // maximise, restore (no hover)
TImageList ImageListProfileDefault(); // profile pictures 0 (none loaded) to 9
TImageList ImageListProfileHover();
TImageList ImageListProfileMenu(); // the side menu's selected row
// all, game, left module, right module, number, function, WASD, arrow
TImageList ImageListZone();
// up, down, left, right, horizontal, vertical
TImageList ImageListDirection();
// backspace, mouse clicks, clear, common shortcuts, copy, timing delays, paste, Windows combinations
TImageList ImageListMacroActions();
TImageList ImageListMacro();  // cancel, done
TImageList ImageListTiming(); // cancel, accept: the timing delays window's 46 x 46 buttons
// Co-trigger caps at the positions the macro editor's buttons use: left Shift 4, right Shift 10,
// left Ctrl 12, left Alt 14, right Ctrl 16, right Alt 18 (hover one further); no button uses the
// positions between, which stay empty.
TImageList ImageListTriggers();
// The message box's icons: warning, error, information, confirmation, emblem on dark and on white.
TImageList ImageListDialog();

} // namespace pictures
