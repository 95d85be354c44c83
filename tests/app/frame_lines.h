#pragma once

// Lines of one pixel round windows and controls, checked on real grabs at the pixel density of the
// executable that runs the checks: each line is whole on every side, and crisp.
#include "ColorSwatch.h"
#include "HSSpeedButton.h"
#include "label_text_geometry.h"
#include "main_window_fixture.h"
#include "qt_color.h"
#include "u_form_about.h"
#include "u_form_diagnostics.h"
#include "u_form_export.h"
#include "u_form_firmware.h"
#include "u_form_intro.h"
#include "u_form_parts.h"
#include "u_form_settings.h"
#include "u_form_tapandhold.h"
#include "u_form_timingdelays.h"
#include "u_form_troubleshoot.h"

#include <QDir>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyleOption>
#include <QToolTip>

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace frames {

constexpr QRgb BorderColor = 0x969696;

enum class TSide
{
    Top,
    Bottom,
    Left,
    Right
};

inline const char* SideName(TSide side)
{
    const char* names[] = {"top", "bottom", "left", "right"};
    return names[static_cast<int>(side)];
}

inline bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The device pixel of box's side on the device pixels it covers (each edge on the nearest edge
// between device pixels, as the toolkit puts a widget's area on them): the outermost line in.
inline int EdgeLine(const QRectF& box, TSide side)
{
    switch (side) {
    case TSide::Top:
        return qRound(box.top());
    case TSide::Bottom:
        return qRound(box.bottom()) - 1;
    case TSide::Left:
        return qRound(box.left());
    case TSide::Right:
        return qRound(box.right()) - 1;
    }
    return 0;
}

// The device lines that cross one side of box (device pixels, maybe fractional), from outside lines
// outside its edge line to inside lines in, over the middle share of the side's length (at least its
// middle pixel), as far as the image reaches: each line as the one colour it holds over that stretch,
// or nothing when it holds more.
inline std::vector<std::optional<QRgb>> LinesAcross(const QImage& image, const QRectF& box, TSide side,
                                                    int outside, int inside, qreal share, int tolerance)
{
    const bool across = side == TSide::Top || side == TSide::Bottom;
    const qreal from = across ? box.left() : box.top();
    const qreal length = across ? box.width() : box.height();
    const int first = static_cast<int>(std::floor(from + length * (1 - share) / 2));
    const int last = std::max(first, static_cast<int>(std::ceil(from + length * (1 + share) / 2)) - 1);
    const int edge = EdgeLine(box, side);
    const int inward = side == TSide::Top || side == TSide::Left ? 1 : -1;
    std::vector<int> steps;
    for (int at = edge - outside * inward; at != edge + inside * inward; at += inward)
        steps.push_back(at);
    std::vector<std::optional<QRgb>> lines;
    for (int step : steps) {
        if (step < 0 || step >= (across ? image.height() : image.width()))
            continue;
        std::optional<QRgb> colour = image.pixel(across ? first : step, across ? step : first);
        for (int along = first; along <= last && colour; ++along)
            if (!Near(image.pixel(across ? along : step, across ? step : along), *colour, tolerance))
                colour.reset();
        lines.push_back(colour);
    }
    return lines;
}

// How many of the outside lines before box's side lie in the image.
inline int LinesOutsideShown(const QImage& image, const QRectF& box, TSide side, int outside)
{
    const int edge = EdgeLine(box, side);
    switch (side) {
    case TSide::Top:
    case TSide::Left:
        return std::clamp(edge, 0, outside);
    case TSide::Bottom:
        return std::clamp(image.height() - 1 - edge, 0, outside);
    case TSide::Right:
        return std::clamp(image.width() - 1 - edge, 0, outside);
    }
    return 0;
}

// What a frame looks like where a line of it crosses: the ground around the frame, the line and
// what the frame holds. A colour left open is what the first side shows there.
struct TFrameLook
{
    QRgb Around;
    std::optional<QRgb> Line;
    std::optional<QRgb> Within;
    int Tolerance = 0;
};

// How many device pixels a line of one logical pixel spans in image: as many whole device pixels as
// a logical pixel covers, never less than one.
inline int LineWidthAt(const QImage& image)
{
    // A density of 2 that arrives as 1.9999999 is still two whole pixels.
    constexpr qreal Slack = 1e-6;
    return std::max(1, static_cast<int>(std::floor(image.devicePixelRatio() + Slack)));
}

// Crossing each side of the frame from outside in, the lines show the ground around it up to the
// side's edge line, then the frame's line on it, then what it holds, each line of one colour over
// its stretch: the line is whole, crisp and on the edge. It has the same colour on all four sides, and on
// each the width of one logical pixel.
inline void ExpectWholeFrame(const QImage& image, const QRectF& box, int outside, int inside, qreal share,
                             TFrameLook look,
                             std::initializer_list<TSide> sides = {TSide::Top, TSide::Bottom, TSide::Left,
                                                                   TSide::Right})
{
    const int width = LineWidthAt(image);
    for (TSide side : sides) {
        const std::vector<std::optional<QRgb>> lines =
            LinesAcross(image, box, side, outside, inside, share, look.Tolerance);
        std::size_t at = 0;
        const auto is = [&](QRgb colour) {
            return at < lines.size() && lines[at] && Near(*lines[at], colour, look.Tolerance);
        };
        // The ground reaches up to the side's edge line, and the line begins on it.
        const auto onEdge = static_cast<std::size_t>(LinesOutsideShown(image, box, side, outside));
        while (at < onEdge && is(look.Around))
            ++at;
        const bool groundToTheEdge = at == onEdge;
        if (!look.Line && at < lines.size() && lines[at])
            look.Line = *lines[at];
        int lineWidth = 0;
        for (; look.Line && is(*look.Line); ++at)
            ++lineWidth;
        if (!look.Within && at < lines.size() && lines[at])
            look.Within = *lines[at];
        const std::size_t lineEnd = at;
        while (look.Within && is(*look.Within))
            ++at;
        const bool whole = groundToTheEdge && lineWidth == width && at > lineEnd && at == lines.size();
        if (!whole) {
            std::string seen;
            for (const std::optional<QRgb>& line : lines)
                seen += line ? QString::number(*line & 0xFFFFFF, 16).toStdString() + " " : "(mixed) ";
            ADD_FAILURE() << SideName(side) << ": the lines from outside in are " << seen
                          << "where a line of one colour, " << width
                          << " device pixels wide, should lie on the edge (after " << onEdge
                          << " lines of the ground) and before what the frame holds";
        }
    }
}

// Keeps a picture for a person to look at, by the density it was grabbed at.
inline void Keep(const QImage& image, const QString& name)
{
    const QString folder =
        QString(PLIXMODE_TEST_OUTPUT_DIR) + QString("/frames/at_%1x").arg(image.devicePixelRatio());
    EXPECT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(image.save(folder + "/" + name + ".png"));
}

inline QImage Grab(QWidget& window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The device pixels a control covers in a grab of window.
inline QRectF DeviceBox(const QWidget& control, const QWidget& window, const QRect& rect, qreal ratio)
{
    const QRectF logical(control.mapTo(&window, rect.topLeft()), rect.size());
    return QRectF(logical.topLeft() * ratio, logical.size() * ratio);
}

// The device pixels a box of device coordinates covers: each edge on the nearest edge between device
// pixels, as the toolkit puts a widget's area on them.
inline QRect OnDevicePixels(const QRectF& box)
{
    return QRect(QPoint(qRound(box.left()), qRound(box.top())),
                 QPoint(qRound(box.right()) - 1, qRound(box.bottom()) - 1));
}

// Each device pixel of on (the device pixels of shown a face covers) that shows in visible shows the
// face's pixel where the face is opaque and beneath (shown without the face) where the face leaves it
// clear. Faults are told by where they lie: the line just inside each edge of the button, or within.
inline void ExpectFaceShownPixelForPixel(const QImage& shown, const QImage& beneath, const QImage& face,
                                         const QRect& on, const QRect& visible)
{
    const auto placeOf = [&on](QPoint at) {
        return at.y() == on.top()      ? "the top edge"
               : at.y() == on.bottom() ? "the bottom edge"
               : at.x() == on.left()   ? "the left edge"
               : at.x() == on.right()  ? "the right edge"
                                       : "within the edges";
    };
    std::map<std::string, std::pair<int, std::string>> faults;
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        for (int x = visible.left(); x <= visible.right(); ++x) {
            const QPoint at(x, y);
            const QPoint inFace = at - on.topLeft();
            const QRgb seen = shown.pixel(at) & 0xFFFFFF;
            QString fault;
            if (!face.valid(inFace)) {
                fault = "the face ends before it";
            } else {
                const QRgb facePixel = face.pixel(inFace);
                // A pixel the face covers in part (the edge of a caption's letter) shows a blend.
                if (qAlpha(facePixel) != 0 && qAlpha(facePixel) != 255)
                    continue;
                const bool opaque = qAlpha(facePixel) == 255;
                const QRgb expected = (opaque ? facePixel : beneath.pixel(at)) & 0xFFFFFF;
                if (seen == expected)
                    continue;
                fault = QString("%1 %2 is expected")
                            .arg(opaque ? "the face's" : "the window's")
                            .arg(expected, 6, 16, QChar('0'));
            }
            auto& [count, first] = faults[placeOf(at)];
            if (count++ == 0)
                first = QString("%1 at %2,%3 where %4")
                            .arg(seen, 6, 16, QChar('0'))
                            .arg(x)
                            .arg(y)
                            .arg(fault)
                            .toStdString();
        }
    }
    for (const auto& [place, fault] : faults)
        ADD_FAILURE() << fault.first << " device pixels on " << place
                      << " of the button are wrong, the first " << fault.second;
}

// The face of button, shown in a grab of window, covers the device pixels the button covers there.
inline void ExpectFaceCoversItsPixels(THSSpeedButton& button, QWidget& window, const QImage& shown)
{
    const qreal ratio = shown.devicePixelRatio();
    const QRect on = OnDevicePixels(DeviceBox(button, window, button.rect(), ratio));
    // A button that runs past its panel or window shows as far as they reach.
    QRect visible = on & shown.rect();
    for (const QWidget* around = button.parentWidget(); around != &window; around = around->parentWidget())
        visible &= OnDevicePixels(DeviceBox(*around, window, around->rect(), ratio));
    button.hide();
    const QImage beneath = Grab(window);
    button.show();
    const QImage face = WithTransparentColor(button.RenderFace(), button.TransparentColor());
    ExpectFaceShownPixelForPixel(shown, beneath, face, on, visible);
}

// The border of a window derived from the dialog frame: a line of one pixel along each side, drawn by
// the 2 px strip there at the strip's top or left. So the top and left lines lie on the window's
// edge, and the bottom and right ones on the inner edge of their strip, the window's ground outside.
inline void ExpectWholeBorder(QWidget& window, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    const QImage shown = Grab(window);
    Keep(shown, name);
    const qreal ratio = shown.devicePixelRatio();
    const QRgb ground = window.palette().color(QPalette::Window).rgb();
    const int across = static_cast<int>(std::ceil(3 * ratio));
    const TFrameLook look{ground, BorderColor, ground};
    ExpectWholeFrame(shown, QRectF(shown.rect()), 0, across, 0.5, look, {TSide::Top, TSide::Left});
    const std::pair<const char*, TSide> strips[] = {{"lineBorderBottom", TSide::Top},
                                                    {"lineBorderRight", TSide::Left}};
    for (const auto& [strip, side] : strips) {
        const auto* line = window.findChild<QWidget*>(strip);
        ASSERT_NE(line, nullptr) << strip;
        ExpectWholeFrame(shown, DeviceBox(*line, window, line->rect(), ratio), across, across, 0.5, look,
                         {side});
    }
}

// The frame of an indicator the style draws, a line inside the square of the indicator's size at the
// edge between device pixels nearest its top left, as many whole device pixels across as its shorter
// side spans wherever it lies. The ring of a radio button is checked where it runs straight, across
// its middle.
inline void ExpectWholeIndicator(QAbstractButton& control, QWidget& window, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    const bool radio = qobject_cast<QRadioButton*>(&control);
    QStyleOptionButton option;
    option.initFrom(&control);
    const QRect indicator = control.style()->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, &control);
    const QImage shown = Grab(window);
    const qreal ratio = shown.devicePixelRatio();
    const QRectF device = DeviceBox(control, window, indicator, ratio);
    const int side = static_cast<int>(std::floor(std::min(device.width(), device.height()) + 1e-6));
    const QRect square(qRound(device.left()), qRound(device.top()), side, side);
    const int line = LineWidthAt(shown);
    const QRectF box(square.adjusted(line, line, -line, -line));
    Keep(shown.copy(box.adjusted(-4, -4, 4, 4).toAlignedRect()), name);
    // Antialiased curves cover the pixels at the middle of their run a little less than whole.
    constexpr int Tolerance = 12;
    const QRgb ground = shown.pixel(box.adjusted(-2, -2, 0, 0).topLeft().toPoint());
    ExpectWholeFrame(shown, box, static_cast<int>(std::ceil(ratio)), static_cast<int>(std::ceil(3 * ratio)),
                     radio ? 0 : 0.5, {ground, BorderColor, std::nullopt, Tolerance});
}

// Shows the tooltip of control as the mouse resting on it does; the tooltip's window, or nothing
// when none shows.
inline QWidget* ShowTooltipOf(QWidget& control)
{
    const QPoint at(5, 5);
    QHelpEvent help(QEvent::ToolTip, at, control.mapToGlobal(at));
    QApplication::sendEvent(&control, &help);
    QWidget* tip = nullptr;
    (void)QTest::qWaitFor([&tip] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->inherits("QTipLabel") && window->isVisible())
                tip = window;
        return tip != nullptr;
    });
    return tip;
}

// The main window started on a drive, with the checks of every frame of one pixel.
class FrameLinesTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        startOnDrive();
    }

    template <class TWindow>
    void expectWholeBorderOf(const QString& name)
    {
        TWindow window(form.get());
        ExpectWholeBorder(window, name);
    }

    // Every window on the dialog frame, the message box among them.
    void expectEveryWindowsBorderWhole()
    {
        expectWholeBorderOf<TFormAbout>("about");
        expectWholeBorderOf<TFormDiagnostics>("diagnostics");
        expectWholeBorderOf<TFormExport>("export");
        expectWholeBorderOf<TFormFirmware>("check_for_updates");
        expectWholeBorderOf<TFormIntro>("intro");
        expectWholeBorderOf<TFormSettings>("settings");
        expectWholeBorderOf<TFormTapAndHold>("tap_and_hold");
        expectWholeBorderOf<TFormTimingDelays>("timing_delays");
        expectWholeBorderOf<TFormTroubleshoot>("troubleshooting");
        expectWholeBorderOf<TFormUserDialog>("message_box");
    }

    // The colour previews and the swatches of both colour panels, filled and empty, in a grab of
    // the whole window.
    void expectEverySwatchsFrameWhole()
    {
        click("pnlLightingBtn");
        click("lblRebound");
        const QImage shown = Grab(*form);
        const qreal ratio = shown.devicePixelRatio();
        Keep(shown.copy(
                 DeviceBox(*component("pnlEffectColor"), *form, component("pnlEffectColor")->rect(), ratio)
                     .toAlignedRect()),
             "effect_color");
        for (const char* name : {"colorPreview", "colorPreviewBase", "preMixedColor1", "preMixedColor5",
                                 "preMixedColor20", "custColor1", "custColor12"}) {
            SCOPED_TRACE(name);
            auto* swatch = component<TColorSwatch>(name);
            ASSERT_TRUE(swatch->isVisible());
            const QRgb ground = swatch->parentWidget()->palette().color(QPalette::Window).rgb();
            const std::optional<QRgb> fill =
                swatch->Color() == clNone ? ground : ToQColor(swatch->Color()).rgb();
            ExpectWholeFrame(shown, DeviceBox(*swatch, *form, swatch->rect(), ratio),
                             static_cast<int>(std::ceil(2 * ratio)), static_cast<int>(std::ceil(3 * ratio)),
                             0.8, {ground, std::nullopt, fill});
        }
    }

    // The radio buttons and check boxes of the main window, of a window and of the message box.
    void expectEveryIndicatorsFrameWhole()
    {
        click(capOfCode('Q'));
        click("lblMacro");
        ASSERT_TRUE(form->IsMacroEditorOpen());
        for (const char* name : {"rgMacro2", "chkGlobalSpeed"})
            ExpectWholeIndicator(*component<QAbstractButton>(name), *form, name);

        TFormTimingDelays timing(form.get());
        ExpectWholeIndicator(*timing.rbRandom, timing, "rbRandom");
        TFormSettings settings(form.get());
        settings.chkDisableSpeed->setChecked(false);
        ExpectWholeIndicator(*settings.chkDisableSpeed, settings, "chkDisableSpeed");
        TFormUserDialog box;
        box.chkCheckBox->show();
        ExpectWholeIndicator(*box.chkCheckBox, box, "message_box_check_box");
    }

    // The thin line round the windows' edits and round the colour previews' menu.
    void expectEditsAndMenusFrameWhole()
    {
        TFormTimingDelays timing(form.get());
        TFormTapAndHold tapAndHold(form.get());
        TFormDiagnostics diagnostics(form.get());
        const std::pair<QWidget*, QLineEdit*> edits[] = {{&timing, timing.eCustomDelay},
                                                         {&tapAndHold, tapAndHold.eTapAction},
                                                         {&diagnostics, diagnostics.eSerial}};
        for (auto [window, edit] : edits) {
            SCOPED_TRACE(edit->objectName().toStdString());
            const QImage shown = Grab(*window);
            const qreal ratio = shown.devicePixelRatio();
            const QRectF box = DeviceBox(*edit, *window, edit->rect(), ratio);
            Keep(shown.copy(box.adjusted(-4, -4, 4, 4).toAlignedRect()), edit->objectName());
            const QRgb ground = window->palette().color(QPalette::Window).rgb();
            ExpectWholeFrame(shown, box, static_cast<int>(std::ceil(ratio)),
                             static_cast<int>(std::ceil(2 * ratio)), 0.5,
                             {ground, std::nullopt, edit->palette().color(QPalette::Base).rgb()});
        }

        click("pnlLightingBtn");
        click("lblRebound");
        QTest::mouseClick(component("colorPreview"), Qt::RightButton);
        auto* menu = component<QMenu>("pmColorPreview");
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        const QImage shown = Grab(*menu);
        menu->hide();
        Keep(shown, "colour_preview_menu");
        const QRgb ground = menu->palette().color(QPalette::Window).rgb();
        ExpectWholeFrame(shown, QRectF(shown.rect()), 0,
                         static_cast<int>(std::ceil(2 * shown.devicePixelRatio())), 0.5,
                         {ground, std::nullopt, ground});
    }

    // The line round a list or panel that lies on the device pixels its widget covers: crossing
    // each side shown from its outermost device pixel in, the line, then what the frame holds.
    static void expectWholeFrameOf(const QWidget& control, QWidget& window, const QString& name, QRgb line,
                                   QRgb within,
                                   std::initializer_list<TSide> sides = {TSide::Top, TSide::Bottom,
                                                                         TSide::Left, TSide::Right})
    {
        SCOPED_TRACE(name.toStdString());
        const QImage shown = Grab(window);
        const qreal ratio = shown.devicePixelRatio();
        const QRectF onPixels(OnDevicePixels(DeviceBox(control, window, control.rect(), ratio)));
        Keep(shown.copy(onPixels.adjusted(-4, -4, 4, 4).toAlignedRect()), name);
        ExpectWholeFrame(shown, onPixels, 0, static_cast<int>(std::ceil(3 * ratio)), 0.5,
                         {within, line, within}, sides);
    }

    // The lists the side menu's rows open and the macro editor's two lists.
    void expectEveryListsFrameWhole()
    {
        constexpr QRgb ListLine = 0x5A5A5A;
        const QRgb dark = ToQColor(DarkColor).rgb();
        struct TRowList
        {
            const char* Row;
            // The list of the lowest row runs on past the window's bottom edge.
            bool BottomShows = true;
        };
        const TRowList rows[] = {
            {"lblMedia"},          {"lblMouseClicks"},          {"lblFunctionKeys"}, {"lblFunctionAccess"},
            {"lblFullKeypad"},     {"lblKeypadActions"},        {"lblAltLayouts"},   {"lblPreHotkeys"},
            {"lblMultimodifiers"}, {"lblSpecialActions", false}};
        click(capOfCode('Q'));
        for (const TRowList& row : rows) {
            click(row.Row);
            ASSERT_TRUE(component("pnlMenu")->isVisible()) << row.Row;
            QWidget* list = component("lbMenu");
            EXPECT_EQ(list->mapTo(form.get(), QPoint(0, list->height())).y() <= form->height(),
                      row.BottomShows)
                << row.Row;
            if (row.BottomShows)
                expectWholeFrameOf(*list, *form, row.Row, ListLine, dark);
            else
                expectWholeFrameOf(*list, *form, row.Row, ListLine, dark,
                                   {TSide::Top, TSide::Left, TSide::Right});
            click(row.Row);
        }
        click("lblMacro");
        ASSERT_TRUE(form->IsMacroEditorOpen());
        for (const char* button : {"btnCommonShortcuts", "btnMouseClicksMacro"}) {
            click(button);
            ASSERT_TRUE(component("pnlMenuMacro")->isVisible()) << button;
            expectWholeFrameOf(*component("lbMenuMacro"), *form, button, ListLine, dark);
            click(button);
        }
    }

    // The check for updates' three panels, each offering an update.
    void expectUpdatePanelsFrameWhole()
    {
        constexpr QRgb PanelLine = 0xC0C0C0;
        SetVersionFetch([](std::string&, const std::atomic<bool>&) {
            return std::string(R"({"keyboard_ver":"99.0.0","lighting_ver":"99.0.0","mac_app_ver":"99.0.0"})");
        });
        const auto restoreFetch = qScopeGuard([] { SetVersionFetch(nullptr); });
        TFormFirmware window(form.get());
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&window] { return window.AppUpdate() && !window.Checking(); }));
        const QRgb ground = window.palette().color(QPalette::Window).rgb();
        for (TClickLabel* panel : {window.pnlKBFirware, window.pnlLightningFirmware, window.pnlApp}) {
            ASSERT_EQ(panel->text(), "Update Now");
            expectWholeFrameOf(*panel, window, panel->objectName(), PanelLine,
                               panel->autoFillBackground() ? panel->palette().color(QPalette::Window).rgb()
                                                           : ground);
        }
        window.reject();
    }

    // The caption buttons of the intro, about and troubleshooting windows: each top corner cut by a
    // logical pixel that shows the window's ground, the bottom corners square.
    void expectCaptionButtonsCornersCut()
    {
        TFormIntro intro(form.get());
        TFormAbout about(form.get());
        TFormTroubleshoot troubleshoot(form.get());
        for (QWidget* window : std::initializer_list<QWidget*>{&intro, &about, &troubleshoot}) {
            const QImage shown = Grab(*window);
            const qreal ratio = shown.devicePixelRatio();
            const int pixel = static_cast<int>(std::ceil(ratio));
            const QRgb ground = window->palette().color(QPalette::Window).rgb();
            int buttons = 0;
            for (THSSpeedButton* button : window->findChildren<THSSpeedButton*>()) {
                if (button->Style() != bsModern)
                    continue;
                ++buttons;
                SCOPED_TRACE((window->objectName() + " " + button->objectName()).toStdString());
                const QRect on = OnDevicePixels(DeviceBox(*button, *window, button->rect(), ratio));
                Keep(shown.copy(on.adjusted(-4, -4, 4, 4)),
                     window->objectName() + "_" + button->objectName());
                const QRgb face = ToQColor(ColorToRGB(button->Color())).rgb();
                struct TCorner
                {
                    const char* Name;
                    QPoint At;
                    QPoint Inward;
                    bool Cut;
                };
                const TCorner corners[] = {{"top left", on.topLeft(), {1, 1}, true},
                                           {"top right", on.topRight(), {-1, 1}, true},
                                           {"bottom left", on.bottomLeft(), {1, -1}, false},
                                           {"bottom right", on.bottomRight(), {-1, -1}, false}};
                for (const TCorner& corner : corners) {
                    SCOPED_TRACE(corner.Name);
                    const auto name = [](QRgb colour) {
                        return QString::number(colour & 0xFFFFFF, 16).toStdString();
                    };
                    const auto colourAt = [&](int across, int down) {
                        return name(shown.pixel(
                            corner.At + QPoint(across * corner.Inward.x(), down * corner.Inward.y())));
                    };
                    EXPECT_EQ(colourAt(0, 0), name(corner.Cut ? ground : face));
                    // The cut is one logical pixel: along each side the face begins a logical pixel in.
                    EXPECT_EQ(colourAt(pixel, 0), name(face));
                    EXPECT_EQ(colourAt(0, pixel), name(face));
                }
                // Both top corners are cut alike, across and down, in every button: as many device
                // pixels as a line of one pixel takes.
                const auto groundRun = [&](QPoint from, QPoint step) {
                    int run = 0;
                    for (QPoint at = from; on.contains(at) && shown.pixel(at) == ground; at += step)
                        ++run;
                    return run;
                };
                const int cuts[] = {groundRun(on.topLeft(), {1, 0}), groundRun(on.topLeft(), {0, 1}),
                                    groundRun(on.topRight(), {-1, 0}), groundRun(on.topRight(), {0, 1})};
                EXPECT_THAT(cuts, ::testing::Each(LineWidthAt(shown)))
                    << "device pixels cut across the top left, down it, across the top right, down it";
            }
            EXPECT_GT(buttons, 0) << window->objectName().toStdString();
        }
    }

    // Every button face of the windows opened from the main window covers the device pixels its
    // button covers, and so does the face of a button moved to where its edges round to other device
    // pixels.
    void expectButtonFacesCoverTheirPixels()
    {
        TFormIntro intro(form.get());
        TFormAbout about(form.get());
        TFormTroubleshoot troubleshoot(form.get());
        TFormExport exportWindow(form.get());
        TFormSettings settings(form.get());
        TFormDiagnostics diagnostics(form.get());
        TFormTimingDelays timing(form.get());
        TFormTapAndHold tapAndHold(form.get());
        for (QWidget* window :
             std::initializer_list<QWidget*>{&intro, &about, &troubleshoot, &exportWindow, &settings,
                                             &diagnostics, &timing, &tapAndHold}) {
            const QImage shown = Grab(*window);
            int buttons = 0;
            for (THSSpeedButton* button : window->findChildren<THSSpeedButton*>()) {
                if (!button->isVisibleTo(window))
                    continue;
                ++buttons;
                SCOPED_TRACE((window->objectName() + " " + button->objectName()).toStdString());
                ExpectFaceCoversItsPixels(*button, *window, shown);
            }
            EXPECT_GT(buttons, 0) << window->objectName().toStdString();
        }

        QWidget window;
        window.resize(200, 60);
        THSSpeedButton button(&window);
        button.SetColor(0x3D382F);
        button.SetCaption("Moved");
        // A width and height that are no whole number of device pixels at any fractional density.
        button.resize(101, 23);
        for (int at = 10; at < 14; ++at) {
            SCOPED_TRACE("moved to " + std::to_string(at));
            button.move(at, at);
            ExpectFaceCoversItsPixels(button, window, Grab(window));
        }
    }

    // The pictures of the programming key in the bottom information line keep from the ink of the
    // "(" before them and of the "+" after them at least the room a space of the line's font takes,
    // as text would.
    void expectKeyPicturesKeepTheirGap()
    {
        auto* info = component<QLabel>("lblBottomInfo");
        const QImage shown = Grab(*form);
        const qreal ratio = shown.devicePixelRatio();
        const QString text = info->text();
        const qreal space = QFontMetricsF(info->font()).horizontalAdvance(' ') * ratio;
        const std::pair<const char*, QString> pictures[] = {{"imgPlixmode1", "(      + Profile)"},
                                                            {"imgPlixmode2", "(      + F8)"}};
        for (const auto& [name, around] : pictures) {
            SCOPED_TRACE(name);
            QWidget* picture = component(name);
            const QRectF box = DeviceBox(*picture, *form, picture->rect(), ratio);
            const QRectF line = DeviceBox(
                *info, *form,
                platform::LabelTextRangeRect(*info, static_cast<int>(text.indexOf(around)), around.size())
                    .toAlignedRect(),
                ratio);
            Keep(shown.copy(line.toAlignedRect()), QString("info_line_") + name);
            // The device columns of ground between the picture and the first ink beside it.
            const auto groundBeside = [&](int from, int step) {
                const int limit = static_cast<int>(std::ceil(3 * space));
                for (int x = from; std::abs(x - from) < limit; x += step)
                    for (int y = static_cast<int>(line.top()); y < static_cast<int>(line.bottom()); ++y)
                        if (qGray(shown.pixel(x, y)) > 0x60)
                            return std::abs(x - from);
                ADD_FAILURE() << "no character within three spaces of the device column " << from;
                return 0;
            };
            // The picture lies on whole logical pixels about the blank's centre.
            const int least = static_cast<int>(std::floor(space - ratio));
            EXPECT_GE(groundBeside(qRound(box.left()) - 1, -1), least) << "before";
            EXPECT_GE(groundBeside(qRound(box.right()), 1), least) << "after";
        }
    }

    // A tooltip's thin line round it.
    void expectTooltipsFrameWhole()
    {
        QWidget* tip = ShowTooltipOf(*component("lblMedia"));
        ASSERT_NE(tip, nullptr);
        const QImage shown = Grab(*tip);
        QToolTip::hideText();
        Keep(shown, "tooltip");
        const QRgb ground = tip->palette().color(QPalette::ToolTipBase).rgb();
        ExpectWholeFrame(shown, QRectF(shown.rect()), 0,
                         static_cast<int>(std::ceil(2 * shown.devicePixelRatio())), 0.5,
                         {ground, std::nullopt, ground});
    }
};

} // namespace frames
