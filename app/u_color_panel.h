#pragma once

#include "u_const.h"

#include <QLabel>
#include <QString>

#include <array>
#include <functional>

class QLineEdit;
class TColorRingPicker;
class TColorSwatch;

// The object names of one colour panel's parts: the effect panel and the base panel are built
// alike and differ only in these.
struct TColorPanelNames
{
    const char* Panel;
    const char* Heading;
    const char* RingPicker;
    const char* Preview;
    const char* Html;
    std::array<const char*, 3> Rgb;      // red, green, blue
    std::array<int, 10> PreMixedNumbers; // preMixedColor<n> in place order, row by row
    std::array<int, 6> CustomNumbers;    // custColor<n> in place order, row by row
};

// One colour panel below the keyboard picture: a hue ring, a preview of the colour, its red,
// green and blue numbers and hexadecimal code, ten pre-mixed and six custom swatches. The panel
// shows one colour in all its parts at once; every way of choosing a colour reports it through
// OnColorChosen, and the owner decides what the colour does.
class TColorPanel final : public QLabel
{
public:
    TColorPanel(QWidget* parent, const TColorPanelNames& names);

    // Shows the colour in the ring, the preview, the numbers and the code. The ring's own change
    // report is not passed on meanwhile.
    void ShowColor(TColor color);
    bool Updating() const { return m_updating; }
    TColor RingColor() const;

    // Takes the colour from the three number edits: each read as a whole number (0 when it is
    // none), clamped to 0..255 and written back.
    void ApplyRgb();
    // Takes the colour from the hexadecimal edit when it holds six characters after an optional
    // "#"; otherwise the edit shows the panel's colour again.
    void ApplyHtml();

    bool HasEditFocus() const;
    // Leaves the edit that has the focus, which takes its value as leaving it by a click does.
    void LeaveEdit();
    TColorSwatch* Preview() const { return m_preview; }
    const std::array<TColorSwatch*, 6>& CustomSwatches() const { return m_custom; }

    std::function<void(TColor)> OnColorChosen;
    // A custom swatch's colour changed.
    std::function<void()> OnCustomChange;
    // The preview was pressed with the right button, at a point on the screen.
    std::function<void(TColorSwatch*, QPoint)> OnPreviewMenu;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose(TColor color);
    bool RgbKeyDown(QLineEdit* edit, int key);

    TColorRingPicker* m_ring = nullptr;
    TColorSwatch* m_preview = nullptr;
    QLineEdit* m_html = nullptr;
    std::array<QLineEdit*, 3> m_rgb{};
    std::array<TColorSwatch*, 10> m_preMixed{};
    std::array<TColorSwatch*, 6> m_custom{};
    bool m_updating = false;
};
