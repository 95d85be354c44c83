#pragma once

// What the style draws beyond frames, checked on real grabs at the pixel density of the executable
// that runs the checks.
#include "ec_slider.h"
#include "frame_lines.h"

#include <algorithm>
#include <cmath>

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
inline void ExpectEvenTicks(const TECSlider& slider, QWidget& window, const QString& name)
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

// The main window started on a drive, with the checks of the marks the style draws.
class StyleMarksTest : public frames::FrameLinesTest
{
protected:
    // The three sliders of the settings window and the two of the macro editor.
    void expectEveryTickEven()
    {
        TFormSettings settings(form.get());
        for (TECSlider* slider :
             {settings.sliderActiveProfile, settings.sliderGlobalSpeed, settings.sliderStatusReport})
            ExpectEvenTicks(*slider, settings, slider->objectName());

        click(capOfCode('Q'));
        click("lblMacro");
        ASSERT_TRUE(form->IsMacroEditorOpen());
        for (const char* name : {"sliderMacroSpeed", "sliderMultiplay"})
            ExpectEvenTicks(*component<TECSlider>(name), *component("pnlMacro"), name);
    }
};

} // namespace marks
