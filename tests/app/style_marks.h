#pragma once

// What the style draws beyond frames, checked on real grabs at the pixel density of the executable
// that runs the checks: slider ticks, menus and the keyboard focus mark.
#include "ec_slider.h"
#include "ec_switch.h"
#include "frame_lines.h"
#include "qt_color.h"

#include <QBackingStore>
#include <QContextMenuEvent>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace marks {

// A line of one pixel in device pixels, as the thin lines promise: one logical pixel rounded down,
// never less than one.
inline int LineWidth(qreal ratio)
{
    return std::max(1, static_cast<int>(std::floor(ratio + 1e-6)));
}

// The runs of a device row, from column first to last, whose pixels differ from ground: each as
// its first column and its width.
inline std::vector<std::pair<int, int>> RunsOnRow(const QImage& image, int row, int first, int last,
                                                  QRgb ground)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = first; x <= last; ++x) {
        if (image.pixel(x, row) == ground)
            continue;
        if (!runs.empty() && runs.back().first + runs.back().second == x)
            ++runs.back().second;
        else
            runs.emplace_back(x, 1);
    }
    return runs;
}

// Every tick of the slider lies on whole device pixels: across each row that shows all the ticks
// apart, every tick is one line wide and wholly in the accent colour.
inline void ExpectCrispTicks(const TECSlider& slider, QWidget& window, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    const QImage shown = frames::Grab(window);
    const qreal ratio = shown.devicePixelRatio();
    const QRect box = frames::DeviceBox(slider, window, slider.rect(), ratio).toAlignedRect();
    frames::Keep(shown.copy(box.adjusted(-4, -4, 4, 4)), name);
    const auto ticks = static_cast<std::size_t>(std::floor(slider.Max()) - std::ceil(slider.Min()) + 1);
    const QRgb accent = slider.AccentColor().rgb();
    const QRgb ground = window.palette().color(QPalette::Window).rgb();
    int rows = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const std::vector<std::pair<int, int>> runs = RunsOnRow(shown, y, box.left(), box.right(), ground);
        if (runs.size() != ticks)
            continue;
        ++rows;
        for (auto [x, width] : runs) {
            EXPECT_EQ(width, LineWidth(ratio)) << "the tick at device column " << x << " on row " << y;
            for (int along = x; along < x + width; ++along)
                EXPECT_TRUE(frames::Near(shown.pixel(along, y), accent, 0))
                    << "the tick at device column " << along << " on row " << y << " is "
                    << QString::number(shown.pixel(along, y) & 0xFFFFFF, 16).toStdString();
        }
    }
    EXPECT_GT(rows, 0) << "no row shows the " << ticks << " ticks apart";
}

// Each side of the image shows the colour line, lines wide, along its middle half.
inline void ExpectLineOnEverySide(const QImage& image, QRgb line, int lines)
{
    for (frames::TSide side :
         {frames::TSide::Top, frames::TSide::Bottom, frames::TSide::Left, frames::TSide::Right}) {
        const std::vector<std::optional<QRgb>> across =
            frames::LinesAcross(image, QRectF(image.rect()), side, 0, lines, 0.5, 0);
        for (const std::optional<QRgb>& seen : across)
            EXPECT_TRUE(seen && *seen == line)
                << frames::SideName(side) << ": "
                << (seen ? QString::number(*seen & 0xFFFFFF, 16).toStdString() : std::string("(mixed)"))
                << " where the menu's line should be";
    }
}

// The brightest grey of the pixels of rect.
inline int Brightest(const QImage& image, const QRect& rect)
{
    int brightest = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            brightest = std::max(brightest, qGray(image.pixel(x, y)));
    return brightest;
}

// The pixels that differ between two grabs of one size.
inline std::vector<QPoint> Changes(const QImage& before, const QImage& after)
{
    std::vector<QPoint> changed;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                changed.emplace_back(x, y);
    return changed;
}

// Tabs through window, at least once, until control has the focus; false when a round of the
// window's stops never reaches it.
inline bool TabTo(QWidget& window, QWidget& control)
{
    constexpr int MostStops = 40;
    for (int stop = 0; stop < MostStops; ++stop) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window, Qt::Key_Tab);
        if (control.hasFocus())
            return true;
    }
    return false;
}

// Shows window and moves the focus to control by Tab: the window's grab with the focus on the control,
// then its grab once the focus has left it; nothing when the window or the control is never reached.
inline std::optional<std::pair<QImage, QImage>> GrabsFocusedAndPlain(QWidget& window, QWidget& control)
{
    window.show();
    window.activateWindow();
    if (!QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; })) {
        ADD_FAILURE() << "the window never becomes active";
        return std::nullopt;
    }
    if (!TabTo(window, control)) {
        ADD_FAILURE() << "Tab never reaches the control";
        return std::nullopt;
    }
    const QImage focused = frames::Grab(window);
    control.clearFocus();
    return std::pair(focused, frames::Grab(window));
}

// Reached by Tab, the control shows the style's focus mark and nothing else of the window changes:
// a frame one line wide inside the control, on the ground round what the control draws, crisp and
// whole on its four sides, in the accent of the windows' highlighted captions, with no translucent
// toolkit frame.
inline void ExpectFocusMark(QWidget& window, QWidget& control, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    const auto grabs = GrabsFocusedAndPlain(window, control);
    if (!grabs)
        return;
    const auto& [focused, plain] = *grabs;
    const qreal ratio = focused.devicePixelRatio();
    const QRectF box = frames::DeviceBox(control, window, control.rect(), ratio);
    frames::Keep(focused.copy(box.adjusted(-4, -4, 4, 4).toAlignedRect()), name + "_focused");

    const QRgb mark = ToQColor(HighlightColor).rgb();
    const QRgb ground = window.palette().color(QPalette::Window).rgb();
    const std::vector<QPoint> changed = Changes(plain, focused);
    ASSERT_FALSE(changed.empty()) << "no mark shows the focus";
    QRect bounds(changed.front(), QSize(1, 1));
    int strays = 0;
    for (const QPoint& at : changed) {
        bounds |= QRect(at, QSize(1, 1));
        if (focused.pixel(at) != mark && ++strays <= 5)
            ADD_FAILURE() << "the focus changes (" << at.x() << ", " << at.y() << ") to "
                          << QString::number(focused.pixel(at) & 0xFFFFFF, 16).toStdString()
                          << ", not to the mark's colour";
        if (plain.pixel(at) != ground && ++strays <= 5)
            ADD_FAILURE() << "the mark covers (" << at.x() << ", " << at.y()
                          << "), which the control draws in "
                          << QString::number(plain.pixel(at) & 0xFFFFFF, 16).toStdString();
    }
    EXPECT_TRUE(box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(QRectF(bounds)))
        << "the focus changes pixels outside the control";
    // Crossing each side at its middle from outside in: the changed pixels are one line wide.
    const QPoint middle = bounds.center();
    const auto lineAt = [&](QPoint from, QPoint step) {
        int width = 0;
        for (QPoint at = from; bounds.contains(at) && focused.pixel(at) != plain.pixel(at); at += step)
            ++width;
        return width;
    };
    EXPECT_EQ(lineAt({middle.x(), bounds.top()}, {0, 1}), LineWidth(ratio)) << "top";
    EXPECT_EQ(lineAt({middle.x(), bounds.bottom()}, {0, -1}), LineWidth(ratio)) << "bottom";
    EXPECT_EQ(lineAt({bounds.left(), middle.y()}, {1, 0}), LineWidth(ratio)) << "left";
    EXPECT_EQ(lineAt({bounds.right(), middle.y()}, {-1, 0}), LineWidth(ratio)) << "right";

    // Round a box without a caption the mark is square and flush with the box on every side: just
    // inside its line, at the middle of each side, the box's own line begins.
    const auto* button = qobject_cast<QAbstractButton*>(&control);
    if ((qobject_cast<QCheckBox*>(&control) || qobject_cast<QRadioButton*>(&control)) &&
        button->text().isEmpty()) {
        EXPECT_EQ(bounds.width(), bounds.height()) << "the mark round the box is not square";
        const int line = LineWidth(ratio);
        const std::pair<const char*, QPoint> inside[] = {{"top", {middle.x(), bounds.top() + line}},
                                                         {"bottom", {middle.x(), bounds.bottom() - line}},
                                                         {"left", {bounds.left() + line, middle.y()}},
                                                         {"right", {bounds.right() - line, middle.y()}}};
        for (const auto& [side, at] : inside)
            EXPECT_NE(plain.pixel(at), ground)
                << side << ": the window's ground between the mark and the box";
    }
}

// The device pixels of the control's box in window's grab that show the focus mark's colour.
inline int MarkPixels(const QImage& shown, const QWidget& control, const QWidget& window)
{
    const QRgb mark = ToQColor(HighlightColor).rgb();
    const QRect box =
        frames::DeviceBox(control, window, control.rect(), shown.devicePixelRatio()).toAlignedRect() &
        shown.rect();
    int pixels = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            pixels += shown.pixel(x, y) == mark;
    return pixels;
}

// The window opens with the keyboard on the box and no mark; a Space on it ticks or clears the box
// and shows the mark round it, as a Tab to it would.
inline void ExpectMarkAfterAKey(QWidget& window, QAbstractButton& box, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }));
    ASSERT_TRUE(QTest::qWaitFor([&box] { return box.hasFocus(); }))
        << "the window opens with the focus elsewhere";
    EXPECT_EQ(MarkPixels(frames::Grab(window), box, window), 0) << "a mark before any key";
    const bool ticked = box.isChecked();
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_NE(box.isChecked(), ticked);
    const QImage shown = frames::Grab(window);
    frames::Keep(shown, name + "_after_a_key");
    EXPECT_GT(MarkPixels(shown, box, window), 0) << "no mark after a key reached the box";
}

// The device pixels of what the style draws for a check box in a grab of window: the smallest
// rectangle round the pixels about the box's indicator that differ from the window's ground.
inline QRect DrawnBox(const QImage& shown, QCheckBox& box, const QWidget& window)
{
    QStyleOptionButton option;
    option.initFrom(&box);
    const QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
    const QRect around = frames::DeviceBox(box, window, indicator, shown.devicePixelRatio())
                             .toAlignedRect()
                             .adjusted(-2, -2, 2, 2) &
                         shown.rect();
    const QRgb ground = window.palette().color(QPalette::Window).rgb();
    QRect drawn;
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x)
            if (shown.pixel(x, y) != ground)
                drawn |= QRect(x, y, 1, 1);
    return drawn;
}

// Check boxes of one size in a window show the same device pixels wherever they lie, ticked or not.
inline void ExpectEqualBoxes(QWidget& window, const std::vector<QCheckBox*>& boxes, const QString& name)
{
    for (bool ticked : {false, true}) {
        SCOPED_TRACE((name + (ticked ? " ticked" : " not ticked")).toStdString());
        for (QCheckBox* box : boxes)
            box->setChecked(ticked);
        const QImage shown = frames::Grab(window);
        std::vector<QImage> drawn;
        for (QCheckBox* box : boxes) {
            drawn.push_back(shown.copy(DrawnBox(shown, *box, window)));
            frames::Keep(drawn.back(), box->objectName() + (ticked ? "_ticked" : "_not_ticked"));
        }
        for (std::size_t at = 1; at < boxes.size(); ++at) {
            const auto size = [](const QImage& image) {
                return std::to_string(image.width()) + " x " + std::to_string(image.height());
            };
            EXPECT_EQ(size(drawn[at]), size(drawn.front()))
                << boxes[at]->objectName().toStdString() << " beside "
                << boxes.front()->objectName().toStdString() << " (device pixels across and down)";
            EXPECT_TRUE(drawn[at] == drawn.front())
                << boxes[at]->objectName().toStdString() << " is drawn otherwise than "
                << boxes.front()->objectName().toStdString();
        }
    }
}

// Reached by Tab, the switch shows the focus mark round its track with the same gap on all four
// sides.
inline void ExpectMarkCentredOnTheTrack(QWidget& window, TECSwitch& control, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    const auto grabs = GrabsFocusedAndPlain(window, control);
    if (!grabs)
        return;
    const auto& [focused, plain] = *grabs;
    const QRect box =
        frames::DeviceBox(control, window, control.rect(), plain.devicePixelRatio()).toAlignedRect() &
        plain.rect();
    frames::Keep(focused.copy(box.adjusted(-4, -4, 4, 4)), name);
    const QRgb ground = window.palette().color(QPalette::Window).rgb();
    QRect mark;
    QRect track;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            if (focused.pixel(x, y) != plain.pixel(x, y))
                mark |= QRect(x, y, 1, 1);
            if (plain.pixel(x, y) != ground)
                track |= QRect(x, y, 1, 1);
        }
    ASSERT_FALSE(mark.isEmpty()) << "no mark shows the focus";
    ASSERT_TRUE(mark.contains(track)) << "the mark does not go round the track";
    const int left = track.left() - mark.left();
    EXPECT_EQ(mark.right() - track.right(), left)
        << "device pixels between the mark and the track on the right, and on the left";
    EXPECT_EQ(track.top() - mark.top(), left)
        << "device pixels between the mark and the track at the top, and on the left";
    EXPECT_EQ(mark.bottom() - track.bottom(), left)
        << "device pixels between the mark and the track at the bottom, and on the left";
}

// What the screen shows of a window: the pixels its backing store holds, as the window system was
// last given them, not a fresh drawing. An empty paint lends the backing store's image at the
// screen's density without changing it.
inline QImage ShownOnScreen(QWidget& window)
{
    QBackingStore* store = window.backingStore();
    if (!store)
        return {};
    store->beginPaint(QRegion());
    QPaintDevice* device = store->paintDevice();
    QImage shown;
    if (device->devType() == QInternal::Image)
        shown = static_cast<QImage*>(device)->convertToFormat(QImage::Format_RGB32).copy();
    store->endPaint();
    shown.setDevicePixelRatio(window.devicePixelRatioF());
    return shown;
}

// The first pixels where shown differs from expected, for a failure's message.
inline std::string Differences(const QImage& shown, const QImage& expected)
{
    if (shown.size() != expected.size())
        return "a size of " + std::to_string(shown.width()) + " x " + std::to_string(shown.height());
    std::string text;
    int count = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != expected.pixel(x, y) && ++count <= 8)
                text += QString(" (%1, %2) %3 for %4")
                            .arg(x)
                            .arg(y)
                            .arg(shown.pixel(x, y) & 0xFFFFFF, 6, 16, QChar('0'))
                            .arg(expected.pixel(x, y) & 0xFFFFFF, 6, 16, QChar('0'))
                            .toStdString();
    return std::to_string(count) + " device pixels differ:" + text;
}

// The highlight of the menu's item reaches the menu's line just inside it, on the left and the
// right, and at the top or bottom where the item is the first or the last.
inline void ExpectHighlightToTheLine(const QImage& shown, const QMenu& menu, QAction* action)
{
    const int line = LineWidth(shown.devicePixelRatio());
    const QRgb highlight = menu.palette().color(QPalette::Highlight).rgb();
    const QRect item = menu.actionGeometry(action);
    const QRect onPixels =
        frames::OnDevicePixels(frames::DeviceBox(menu, menu, item, shown.devicePixelRatio()));
    const int row = onPixels.center().y();
    std::vector<std::pair<const char*, QPoint>> inside = {{"left", {line, row}},
                                                          {"right", {shown.width() - 1 - line, row}}};
    if (item.top() == menu.actionGeometry(menu.actions().front()).top())
        inside.push_back({"top", {line, line}});
    if (item.bottom() == menu.actionGeometry(menu.actions().back()).bottom())
        inside.push_back({"bottom", {line, shown.height() - 1 - line}});
    for (const auto& [side, at] : inside)
        EXPECT_EQ(shown.pixel(at) & 0xFFFFFF, highlight & 0xFFFFFF)
            << side << ": the device pixel (" << at.x() << ", " << at.y()
            << ") between the highlight and the menu's line";
}

// The pointer moves over a menu already shown, onto each item of path in turn, and then off the
// menu: only what changes is repainted, and each time the screen shows what a fresh drawing of the
// whole menu shows, the highlight up to the line; at the end the menu looks as it did at first.
inline void ExpectPointerRepaintsAsAFreshDrawing(QMenu& menu, const std::vector<QAction*>& path,
                                                 const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    QImage shown;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        shown = ShownOnScreen(menu);
        return shown == frames::Grab(menu);
    })) << "the menu's first drawing never shows";
    const QImage plain = shown;
    const auto moveTo = [&](QPoint at, const QString& step) {
        const QImage before = shown;
        QTest::mouseMove(&menu, at);
        // One repaint follows the move.
        if (!QTest::qWaitFor([&] { return (shown = ShownOnScreen(menu)) != before; })) {
            ADD_FAILURE() << step.toStdString() << ": nothing changes on the screen";
            return;
        }
        frames::Keep(shown, name + "_" + step);
        const QImage fresh = frames::Grab(menu);
        EXPECT_TRUE(shown == fresh) << step.toStdString() << ": the screen differs from a fresh drawing, "
                                    << Differences(shown, fresh);
    };
    for (QAction* action : path) {
        // Named by the caption without its shortcut.
        moveTo(menu.actionGeometry(action).center(), action->text().section('\t', 0, 0).remove('&'));
        ASSERT_EQ(menu.activeAction(), action);
        ExpectHighlightToTheLine(shown, menu, action);
    }
    // Off the menu on the side where its screen has the more room: a pointer moved off the screen
    // lies on no window, and the move reaches none.
    const QRect place = menu.geometry();
    const QRect screen = menu.screen()->geometry();
    const bool leftHasMoreRoom = place.left() - screen.left() > screen.right() - place.right();
    moveTo(QPoint(leftHasMoreRoom ? -menu.width() / 2 : menu.width() * 3 / 2, menu.height() / 2), "off");
    EXPECT_EQ(menu.activeAction(), nullptr);
    EXPECT_TRUE(shown == plain) << "off the menu: " << Differences(shown, plain);
}

// The main window started on a drive, with the checks of the marks the style draws.
class StyleMarksTest : public frames::FrameLinesTest
{
protected:
    // The three sliders of the settings window and the two of the macro editor.
    void expectEveryTickCrisp()
    {
        TFormSettings settings(form.get());
        for (TECSlider* slider :
             {settings.sliderActiveProfile, settings.sliderGlobalSpeed, settings.sliderStatusReport})
            ExpectCrispTicks(*slider, settings, slider->objectName());

        click(capOfCode('Q'));
        click("lblMacro");
        ASSERT_TRUE(form->IsMacroEditorOpen());
        for (const char* name : {"sliderMacroSpeed", "sliderMultiplay"})
            ExpectCrispTicks(*component<TECSlider>(name), *component("pnlMacro"), name);
    }

    // The colour previews' menu with its item under the mouse keeps the line round it.
    void expectHighlightedMenuItemInsideTheLine()
    {
        click("pnlLightingBtn");
        click("lblRebound");
        QTest::mouseClick(component("colorPreview"), Qt::RightButton);
        auto* menu = component<QMenu>("pmColorPreview");
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        const QImage plain = frames::Grab(*menu);
        menu->setActiveAction(menu->findChild<QAction*>("miAddCustColor"));
        const QImage chosen = frames::Grab(*menu);
        menu->hide();
        frames::Keep(chosen, "colour_preview_menu_chosen");
        ASSERT_NE(plain, chosen) << "the item under the mouse does not stand out";
        const int line = LineWidth(chosen.devicePixelRatio());
        ExpectLineOnEverySide(chosen, plain.pixel(0, 0), line);

        // The menu's one item: its highlight covers its device pixels and reaches the menu's line on
        // every side, with no line of menu ground left between.
        const QRect item = frames::OnDevicePixels(
            frames::DeviceBox(*menu, *menu, menu->actionGeometry(menu->findChild<QAction*>("miAddCustColor")),
                              chosen.devicePixelRatio()));
        ASSERT_EQ(menu->actions().size(), 1);
        const QRgb highlight = menu->palette().color(QPalette::Highlight).rgb();
        const auto highlightRun = [&](QPoint from, QPoint step) {
            int run = 0;
            for (QPoint at = from; chosen.valid(at) && chosen.pixel(at) == highlight; at += step)
                ++run;
            return run;
        };
        const int middle = item.center().y();
        EXPECT_GT(highlightRun({line, middle}, {1, 0}), 0)
            << "ground between the menu's left line and the item";
        EXPECT_GT(highlightRun({chosen.width() - 1 - line, middle}, {-1, 0}), 0)
            << "ground between the item and the menu's right line";
        const int across = chosen.width() - 2 * line;
        const auto expectRowsHighlighted = [&](int from, int to) {
            for (int row = from; row <= to; ++row)
                EXPECT_EQ(highlightRun({line, row}, {1, 0}), across) << "device row " << row;
        };
        expectRowsHighlighted(line, item.top());
        expectRowsHighlighted(item.bottom(), chosen.height() - 1 - line);
    }

    // The colour previews' menu and an edit's own menu, the pointer moved over them as a user does.
    void expectHighlightUnderThePointerReachesTheLine()
    {
        click("pnlLightingBtn");
        click("lblRebound");
        auto* colours = component<QMenu>("pmColorPreview");
        // Four widths in a row end at every fraction of a device pixel a density of a quarter step has.
        const int width = colours->sizeHint().width();
        for (int wider = 0; wider < 4; ++wider) {
            colours->setMinimumWidth(width + wider);
            QTest::mouseClick(component("colorPreview"), Qt::RightButton);
            ASSERT_TRUE(QTest::qWaitFor([colours] { return colours->isVisible(); }));
            ExpectPointerRepaintsAsAFreshDrawing(*colours, {colours->findChild<QAction*>("miAddCustColor")},
                                                 QString("colour_preview_menu_%1_wide").arg(width + wider));
            colours->hide();
        }

        TFormTimingDelays timing(form.get());
        timing.eCustomDelay->setText("12");
        timing.eCustomDelay->selectAll();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(4, 4),
                                  timing.eCustomDelay->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(timing.eCustomDelay, &request);
        QMenu* edits = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&edits] {
            edits = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return edits && edits->isVisible();
        }));
        // Each item that can be used, from the first to the last, then the first again.
        std::vector<QAction*> path;
        for (QAction* action : edits->actions())
            if (action->isEnabled() && !action->isSeparator())
                path.push_back(action);
        ASSERT_GE(path.size(), 2u);
        path.push_back(path.front());
        ExpectPointerRepaintsAsAFreshDrawing(*edits, path, "edit_menu_under_the_pointer");
        edits->close();
    }

    // The settings window's two check boxes side by side and the export window's three, and the
    // settings window's switch with the focus mark round it.
    void expectEqualControlsDrawnAlike()
    {
        DialogOpen = true;
        TFormSettings settings(form.get());
        ExpectEqualBoxes(settings, {settings.chkDisableSpeed, settings.chkDisableStatus}, "settings");
        ExpectMarkCentredOnTheTrack(settings, *settings.swGameMode, "switch_mark_round_the_track");
        // Hidden, not closed: a close would ask whether to keep the changes.
        settings.hide();
        TFormExport exportWindow(form.get());
        ExpectEqualBoxes(exportWindow,
                         {exportWindow.chkBoth, exportWindow.chkLayout, exportWindow.chkLighting}, "export");
    }

    // The settings window's switch moved by a logical pixel at a time, which puts its edges on every
    // fraction of a device pixel a density of a quarter step gives, in a size whose sides span a
    // fraction of a device pixel at every such density: the mark keeps its gaps round the track
    // wherever the switch lies.
    void expectSwitchMarkCentredWhereverItLies()
    {
        constexpr QSize Size(91, 31);
        DialogOpen = true;
        TFormSettings settings(form.get());
        TECSwitch& control = *settings.swGameMode;
        const QPoint designed = control.pos();
        for (int offset = 0; offset < 4; ++offset) {
            control.setGeometry(QRect(designed + QPoint(offset, offset), Size));
            ExpectMarkCentredOnTheTrack(settings, control, QString("switch_mark_moved_by_%1").arg(offset));
        }
        // Hidden, not closed: a close would ask whether to keep the changes.
        settings.hide();
    }

    // The edits' own menu: the items that cannot be used now are dimmer than the others, without an
    // etched light copy of their text.
    void expectDisabledMenuTextDim()
    {
        TFormTimingDelays timing(form.get());
        TFormDiagnostics diagnostics(form.get());
        for (QLineEdit* edit : {timing.eCustomDelay, diagnostics.eSerial}) {
            SCOPED_TRACE(edit->objectName().toStdString());
            edit->setText("12");
            edit->deselect();
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(4, 4),
                                      edit->mapToGlobal(QPoint(4, 4)));
            QApplication::sendEvent(edit, &request);
            QMenu* menu = nullptr;
            ASSERT_TRUE(QTest::qWaitFor([&menu] {
                menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                return menu && menu->isVisible();
            }));
            const QImage shown = frames::Grab(*menu);
            std::vector<std::pair<QAction*, int>> items;
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    items.emplace_back(
                        action, Brightest(shown, frames::DeviceBox(*menu, *menu, menu->actionGeometry(action),
                                                                   shown.devicePixelRatio())
                                                     .toAlignedRect()
                                                     .intersected(shown.rect())));
            menu->close();
            frames::Keep(shown, "edit_menu_" + edit->objectName());
            int dimmestEnabled = 0xFF;
            int brightestDisabled = 0;
            for (auto [action, brightest] : items) {
                if (action->isEnabled())
                    dimmestEnabled = std::min(dimmestEnabled, brightest);
                else
                    brightestDisabled = std::max(brightestDisabled, brightest);
            }
            ASSERT_TRUE(
                std::any_of(items.begin(), items.end(), [](auto item) { return item.first->isEnabled(); }));
            ASSERT_TRUE(
                std::any_of(items.begin(), items.end(), [](auto item) { return !item.first->isEnabled(); }));
            EXPECT_LT(brightestDisabled, dimmestEnabled)
                << "the brightest text of an item that cannot be used";
        }
    }

    // A check box, the switch and a slider reached by Tab in the settings window, the timing
    // window's radio button and the message box's check box.
    void expectFocusMarks()
    {
        // As while a window's show routine runs: the main window leaves the keys to it.
        DialogOpen = true;
        TFormSettings settings(form.get());
        ExpectFocusMark(settings, *settings.chkDisableSpeed, "chkDisableSpeed");
        ExpectFocusMark(settings, *settings.swGameMode, "swGameMode");
        // A slider takes no Tab stop in the windows; given one, it shows the same mark.
        settings.sliderGlobalSpeed->setFocusPolicy(Qt::TabFocus);
        ExpectFocusMark(settings, *settings.sliderGlobalSpeed, "sliderGlobalSpeed");
        settings.close();

        TFormTimingDelays timing(form.get());
        ExpectFocusMark(timing, *timing.rbRandom, "rbRandom");
        timing.close();

        TFormUserDialog box;
        box.chkCheckBox->show();
        ExpectFocusMark(box, *box.chkCheckBox, "message_box_check_box");
    }

    // The settings and export windows, which open with the keyboard on a check box.
    void expectMarksAfterAKeyOnTheFirstFocus()
    {
        DialogOpen = true;
        TFormSettings settings(form.get());
        ExpectMarkAfterAKey(settings, *settings.chkDisableSpeed, "settings_disable");
        // Hidden, not closed: a close would ask whether to keep the change.
        settings.hide();
        TFormExport exportWindow(form.get());
        ExpectMarkAfterAKey(exportWindow, *exportWindow.chkBoth, "export_layout_and_lighting");
    }
};

} // namespace marks
