/*
 * Builds one colour panel from fixed pixel places and wires its parts so that every way of
 * choosing a colour ends in Choose, which hands it to OnColorChosen; the panel does not change its
 * own display there. ShowColor writes one colour into the ring, the preview, the three number
 * edits and the hex edit, and holds m_updating through TFlagGuard meanwhile so the ring's change
 * report is not turned into a choice. The four edits are watched by the panel's event filter: keys
 * move the focus between them or step a number, and leaving an edit within the window applies its
 * text. Colours keep red in the low byte, green in the next and blue above it, as ShowColor and
 * ApplyRgb read and build them.
 */
#include "u_color_panel.h"

#include "ColorRingPicker.h"
#include "ColorSwatch.h"
#include "qt_color.h"
#include "u_flag_guard.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace {

constexpr int PanelWidth = 255;
constexpr int PanelHeight = 214; // ends above the background's accent line over the info line
constexpr int HeadingLeft = 8;
constexpr int HeadingTop = 6;
constexpr int HeadingPx = 19;
constexpr int SmallHeadingPx = 13;
constexpr QRect RingPlace(170, 39, 78, 74);
constexpr QRect PreviewPlace(8, 39, 66, 50);
constexpr QRect HtmlPlace(8, 92, 66, 22);
constexpr int RgbLeft = 101;
constexpr std::array<int, 3> RgbTops = {39, 64, 89};
constexpr int RgbLabelLeft = 84;
constexpr QSize EditSize(45, 22);
constexpr int HtmlMaxLength = 7;
constexpr int RgbMaxLength = 3;
constexpr int SwatchSize = 25;
// Pre-mixed swatch i sits in column i % 5 and row i / 5, so swatch 7 lands at column 64 and row
// 179; the custom grid does the same with 3 columns.
constexpr std::array<int, 5> PreMixedColumns = {8, 36, 64, 92, 120};
constexpr std::array<int, 3> CustomColumns = {167, 195, 223};
constexpr std::array<int, 2> SwatchRows = {151, 179};
constexpr int SwatchHeadingTop = 128;
constexpr int MaxChannel = 255;

// The pre-mixed colours in place order, row by row (red in the lowest byte).
constexpr std::array<TColor, 10> PreMixedColors = {0xFFFFFF, 0x00FFFF, 0x0000FF, 0x00FF00, 0xFF0000,
                                                   0xFF00FF, 0x0080FF, 0xFF8000, 0xFFFF00, 0x000000};

const char* const RgbLetters[] = {"R", "G", "B"};
const char* const RgbHint = "Enter a value from 0-255 to specify a custom color";
const char* const HtmlHint = "Enter a valid hex code to specify a custom color";
const char* const RingHint =
    "Designate any color using the color ring\nAdjust the brightness of your color using the color square";

// Labels are sized to their text before being moved, so only their top-left corner is fixed; the
// parent widget owns them.
QLabel* Caption(QWidget* parent, const QString& text, int left, int top, int pixelSize, bool bold)
{
    auto* label = new QLabel(text, parent);
    QFont font("Tahoma");
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ToQColor(TextColor));
    label->setPalette(palette);
    label->adjustSize();
    label->move(left, top);
    return label;
}

// A frameless, centred edit that takes at most maxLength characters and shows the hint as its
// tooltip.
QLineEdit* Edit(QWidget* parent, const char* name, QRect place, int maxLength, const char* hint)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(place);
    edit->setAlignment(Qt::AlignCenter);
    edit->setMaxLength(maxLength);
    edit->setToolTip(hint);
    edit->setFrame(false);
    QFont font("Tahoma");
    font.setPixelSize(SmallHeadingPx);
    edit->setFont(font);
    return edit;
}

TColorSwatch* Swatch(QWidget* parent, const QString& name, int left, int top)
{
    auto* swatch = new TColorSwatch(parent);
    swatch->setObjectName(name);
    swatch->setGeometry(left, top, SwatchSize, SwatchSize);
    return swatch;
}

// Text that is not a whole number reads as 0; nothing is clamped here, so "300" comes back as 300
// and each caller limits it.
int ReadChannel(const QLineEdit* edit)
{
    return StrToIntDefault(edit->text().toStdString(), 0);
}

// Leaving an edit by a click or a key counts; a window or a popup taking the focus does not.
bool LeavesWithinWindow(const QFocusEvent* event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

} // namespace

TColorPanel::TColorPanel(QWidget* parent, const TColorPanelNames& names) : QLabel(parent)
{
    setObjectName(names.Panel);
    resize(PanelWidth, PanelHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(DarkColor));
    setPalette(palette);

    Caption(this, names.Heading, HeadingLeft, HeadingTop, HeadingPx, true);
    m_ring = new TColorRingPicker(this);
    m_ring->setObjectName(names.RingPicker);
    m_ring->setGeometry(RingPlace);
    m_ring->setToolTip(RingHint);
    m_preview = Swatch(this, names.Preview, PreviewPlace.left(), PreviewPlace.top());
    m_preview->resize(PreviewPlace.size());
    m_preview->setToolTip("Active color");
    // The preview can be dragged; the custom swatches are drop targets, which is how a colour gets
    // stored in them.
    m_preview->SetDragSource(true);
    m_html = Edit(this, names.Html, HtmlPlace, HtmlMaxLength, HtmlHint);
    for (size_t i = 0; i < m_rgb.size(); ++i) {
        m_rgb[i] =
            Edit(this, names.Rgb[i], QRect(QPoint(RgbLeft, RgbTops[i]), EditSize), RgbMaxLength, RgbHint);
        // Each letter sits two pixels below its edit's top and to its left.
        Caption(this, RgbLetters[i], RgbLabelLeft, RgbTops[i] + 2, SmallHeadingPx, true);
    }
    Caption(this, "Pre-Mixed", PreMixedColumns[0], SwatchHeadingTop, SmallHeadingPx, false);
    Caption(this, "Custom", CustomColumns[0], SwatchHeadingTop, SmallHeadingPx, false);
    for (size_t i = 0; i < m_preMixed.size(); ++i) {
        m_preMixed[i] = Swatch(this, QString("preMixedColor%1").arg(names.PreMixedNumbers[i]),
                               PreMixedColumns[i % 5], SwatchRows[i / 5]);
        m_preMixed[i]->SetColor(PreMixedColors[i]);
        TColorSwatch* swatch = m_preMixed[i];
        // The swatch pointer is captured rather than the colour, so a press always reads the
        // swatch's current colour.
        swatch->OnMouseDown = [this, swatch](Qt::MouseButton) { Choose(swatch->Color()); };
    }
    for (size_t i = 0; i < m_custom.size(); ++i) {
        m_custom[i] = Swatch(this, QString("custColor%1").arg(names.CustomNumbers[i]), CustomColumns[i % 3],
                             SwatchRows[i / 3]);
        TColorSwatch* swatch = m_custom[i];
        swatch->setToolTip("Drag any color here to store it");
        swatch->SetDropTarget(true);
        swatch->OnMouseDown = [this, swatch](Qt::MouseButton) {
            // An empty custom swatch holds clNone; pressing it chooses nothing.
            if (swatch->Color() != clNone)
                Choose(swatch->Color());
        };
        swatch->OnChange = [this] {
            if (OnCustomChange)
                OnCustomChange();
        };
    }

    // While ShowColor runs, SetSelectedColor can raise this report; m_updating keeps it from
    // becoming a second choice.
    m_ring->OnChange = [this] {
        if (!m_updating)
            Choose(m_ring->SelectedColor());
    };
    m_preview->OnMouseDown = [this](Qt::MouseButton button) {
        if (button == Qt::RightButton && OnPreviewMenu)
            OnPreviewMenu(m_preview, QCursor::pos());
    };
    // The filter sees the edits' key and focus events before the edits do, and can consume them.
    for (QLineEdit* edit : m_rgb)
        edit->installEventFilter(this);
    m_html->installEventFilter(this);
}

void TColorPanel::ShowColor(TColor color)
{
    TFlagGuard updating(m_updating);
    m_ring->SetSelectedColor(color);
    m_preview->SetColor(color);
    // Only the low 24 bits are shown; 0x336699 gives red 153, green 102 and blue 51.
    const TColor rgb = color & 0xFFFFFF;
    m_rgb[0]->setText(QString::number(rgb & 0xFF));
    m_rgb[1]->setText(QString::number((rgb >> 8) & 0xFF));
    m_rgb[2]->setText(QString::number((rgb >> 16) & 0xFF));
    m_html->setText(QString::fromStdString(ColorToHtml(color)));
}

TColor TColorPanel::RingColor() const
{
    return m_ring->SelectedColor();
}

// With no handler set, a choice is dropped and the panel keeps showing its old colour.
void TColorPanel::Choose(TColor color)
{
    if (OnColorChosen)
        OnColorChosen(color);
}

void TColorPanel::ApplyRgb()
{
    std::array<int, 3> channels{};
    for (size_t i = 0; i < channels.size(); ++i) {
        // The clamped value is written back, so "300" turns into "255" and "abc" into "0" in the
        // edit.
        channels[i] = std::clamp(ReadChannel(m_rgb[i]), 0, MaxChannel);
        m_rgb[i]->setText(QString::number(channels[i]));
    }
    // Red 255, green 128 and blue 0 give 255 + 32768 + 0 = 33023.
    Choose(static_cast<TColor>(channels[0] + 256 * channels[1] + 65536 * channels[2]));
}

void TColorPanel::ApplyHtml()
{
    QString code = m_html->text();
    if (code.startsWith('#'))
        code.remove(0, 1);
    // Only the length is checked; "#12ab" leaves four characters, so the edit goes back to the
    // ring's colour. With the length limit of 7, a "#" plus six characters fits.
    if (code.size() == 6)
        Choose(HtmlToColor(code.toStdString()));
    else
        m_html->setText(QString::fromStdString(ColorToHtml(m_ring->SelectedColor())));
}

bool TColorPanel::HasEditFocus() const
{
    return std::any_of(m_rgb.begin(), m_rgb.end(), [](const QLineEdit* edit) { return edit->hasFocus(); }) ||
           m_html->hasFocus();
}

void TColorPanel::LeaveEdit()
{
    // clearFocus sends a focus-out whose reason LeavesWithinWindow accepts, so the edit's text is
    // applied as on a click elsewhere.
    for (QLineEdit* edit : {m_html, m_rgb[0], m_rgb[1], m_rgb[2]})
        if (edit->hasFocus())
            edit->clearFocus();
}

bool TColorPanel::RgbKeyDown(QLineEdit* edit, int key)
{
    // Called only for the three number edits, so place is always found.
    const auto place = std::find(m_rgb.begin(), m_rgb.end(), edit);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        // Return, Enter and Tab step red to green to blue and then to the hex edit; moving the
        // focus makes the edit left behind apply its value.
        if (place + 1 == m_rgb.end())
            m_html->setFocus(Qt::TabFocusReason);
        else
            (*(place + 1))->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Up: {
        const int value = ReadChannel(edit);
        // Up and Down only change the text, kept within 0..255; the colour is chosen when the key
        // is released.
        edit->setText(QString::number(value >= MaxChannel ? MaxChannel : value + 1));
        return true;
    }
    case Qt::Key_Down: {
        const int value = ReadChannel(edit);
        edit->setText(QString::number(value <= 0 ? 0 : value - 1));
        return true;
    }
    default:
        return false;
    }
}

bool TColorPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only the four edits have this filter installed; anything else passes through.
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit)
        return false;
    const bool isRgb = edit != m_html;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (isRgb)
            return RgbKeyDown(edit, key);
        // From the hex edit these keys go back to red, closing the cycle; consuming them keeps the
        // widget's own focus chain from running.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            m_rgb[0]->setFocus(Qt::TabFocusReason);
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease: {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        // Auto-repeated releases are skipped, so holding Up steps the text many times and applies
        // the colour once, on the real release.
        if (isRgb && !keyEvent->isAutoRepeat() &&
            (keyEvent->key() == Qt::Key_Up || keyEvent->key() == Qt::Key_Down)) {
            ApplyRgb();
            return true;
        }
        return false;
    }
    case QEvent::FocusOut:
        if (LeavesWithinWindow(static_cast<QFocusEvent*>(event))) {
            if (isRgb)
                ApplyRgb();
            else
                ApplyHtml();
        }
        // Returning false lets the edit handle its own focus loss as well.
        return false;
    default:
        return false;
    }
}
