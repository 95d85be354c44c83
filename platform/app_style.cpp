#include "app_style.h"

#include "label_text_geometry.h"
#include "pixel_lines.h"
#include "qt_color.h"
#include "u_const.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleOption>
#include <QToolTip>

namespace platform {

namespace {

// The dark look of check boxes, radio buttons, tooltips, menus and edits.
constexpr QRgb FrameColor = 0x969696;
constexpr QRgb HollowColor = 0x262626;
constexpr QRgb ChosenColor = 0x2F383D;
constexpr QRgb MarkColor = 0xFFFFFF;
constexpr QRgb TextColor = 0xD2D2D2;
constexpr QRgb DisabledTextColor = 0x808080;
// The thin line round tooltips, menus and edits that sets them apart from the window.
constexpr QRgb ThinLineColor = 0x5A5A5A;
constexpr QRgb TipColor = 0x262626;
constexpr QRgb MenuColor = 0x191919;
constexpr QRgb MenuItemColor = 0x323232;
constexpr QRgb EditColor = 0x0D0D0D;
// The font of the windows' small text, for tooltips and menus.
constexpr const char* FontFamily = "Tahoma";
constexpr int FontPixelSize = 13;
constexpr qreal DisabledOpacity = 0.4;
constexpr qreal BoxRadius = 2;
// The style's indicator rectangle has a pixel to spare on each side of what it draws (a line on the
// device's pixels).
constexpr int IndicatorInset = 1;
// The box of the dialogs' larger check boxes.
constexpr int DialogBoxSide = 16;
// The tick of a check box, drawn on a square of this many units.
constexpr qreal TickUnits = 14;
constexpr QPointF TickPoints[] = {{2.8, 7.4}, {5.8, 10.3}, {11.3, 3.8}};
constexpr qreal TickWidth = 2;
// The dot of a chosen radio button, as a share of its ring.
constexpr qreal DotShare = 0.5;

QColor Color(QRgb rgb)
{
    return QColor::fromRgb(rgb);
}

// The mark round a control the keyboard has reached: the accent of the windows' highlighted captions.
QColor FocusMarkColor()
{
    return ToQColor(HighlightColor);
}

class TAppStyle final : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (InToolkitDialog(widget)) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        switch (element) {
        case PE_IndicatorCheckBox:
            DrawIndicator(*option, *painter, false);
            return;
        case PE_IndicatorRadioButton:
            DrawIndicator(*option, *painter, true);
            return;
        case PE_PanelTipLabel:
            painter->fillRect(option->rect, option->palette.toolTipBase());
            DrawPixelFrame(*painter, option->rect, Color(ThinLineColor));
            return;
        case PE_PanelMenu:
            painter->fillRect(option->rect, option->palette.window());
            [[fallthrough]];
        case PE_FrameMenu:
            DrawPixelFrame(*painter, option->rect, Color(ThinLineColor));
            return;
        case PE_FrameFocusRect:
            // A click shows where it went; only a move by the keyboard needs the mark.
            if (option->state & State_KeyboardFocusChange)
                DrawPixelFrame(*painter, FocusMarkRect(*painter, *option, widget), FocusMarkColor());
            return;
        case PE_PanelLineEdit:
            if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
                painter->fillRect(option->rect, option->palette.base());
                if (frame->lineWidth > 0)
                    DrawPixelFrame(*painter, option->rect,
                                   Color(option->state & State_HasFocus ? FrameColor : ThinLineColor));
                return;
            }
            break;
        default:
            break;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuItem && !InToolkitDialog(widget)) {
            const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            if (item && (item->state & State_Selected) && (item->state & State_Enabled)) {
                // The chosen item is filled without the base style's outline round it.
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing, false);
                painter->fillRect(HighlightRect(*painter, *item, widget), item->palette.highlight());
                painter->restore();
                QStyleOptionMenuItem plain = *item;
                plain.state &= ~State_Selected;
                for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
                    plain.palette.setColor(role, item->palette.highlightedText().color());
                QProxyStyle::drawControl(element, &plain, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void polish(QWidget* widget) override
    {
        QProxyStyle::polish(widget);
        // The edits of a toolkit dialog and what its pop-ups show take the dialog's colours, where the
        // edits' and the menus' colours of the application would reach them (a combo box gives its
        // list a menu's colours). Every colour is set, so none is taken from a menu's later.
        if (InToolkitDialog(widget) &&
            (qobject_cast<QLineEdit*>(widget) || widget->window() != OwningWindow(widget))) {
            QPalette dialog = OwningWindow(widget)->palette();
            dialog.setResolveMask(~QPalette::ResolveMask(0));
            widget->setPalette(dialog);
        }
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (InToolkitDialog(widget))
            return QProxyStyle::pixelMetric(metric, option, widget);
        // The menu's items reach its edges, over the thin line the menu's panel draws: the repaint
        // of an item whose highlight comes or goes then takes in the line and every device pixel
        // up to it. The highlight stops at the line.
        if (metric == PM_MenuPanelWidth)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        // An etched light copy under disabled text would make it brighter than enabled text on the
        // dark ground; its own dimmer colour is enough.
        if ((hint == SH_EtchDisabledText || hint == SH_DitherDisabledText) && !InToolkitDialog(widget))
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override
    {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled,
                                  flags & Qt::TextWordWrap ? TextForWrapping(text, painter->font()) : text,
                                  role);
    }

private:
    // The window a widget is part of: a pop-up belongs to the window it opens from.
    static const QWidget* OwningWindow(const QWidget* widget)
    {
        const QWidget* window = widget->window();
        while (window->windowType() == Qt::Popup && window->parentWidget())
            window = window->parentWidget()->window();
        return window;
    }

    // A window the toolkit makes and lays out itself, with its pop-ups: drawn in the toolkit's light
    // look all through, one look per window.
    static bool InToolkitDialog(const QWidget* widget)
    {
        return widget && OwningWindow(widget)->inherits("QFileDialog");
    }

    // The toolkit puts the focus of a box without a caption on the box's own line, a pixel inside
    // its indicator; the mark goes round the box instead, in the line the indicator keeps spare,
    // placed as the box is. Round another control the mark is one of its shapes.
    static QRectF FocusMarkRect(const QPainter& painter, const QStyleOption& option, const QWidget* widget)
    {
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        const bool box = qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget);
        if (box && button->text().isEmpty() && button->icon().isNull())
            return DevicePixelSquare(painter, option.rect.adjusted(-IndicatorInset, -IndicatorInset,
                                                                   IndicatorInset, IndicatorInset));
        return DevicePixelShape(painter, option.rect);
    }

    // The device pixels of a menu item, inside the menu's line (a combo box's list draws its items
    // as a menu's, with no line round them).
    static QRectF HighlightRect(const QPainter& painter, const QStyleOptionMenuItem& item,
                                const QWidget* widget)
    {
        const QRectF fill = DevicePixelRect(painter, item.rect);
        const auto* menu = qobject_cast<const QMenu*>(widget);
        if (!menu)
            return fill;
        const qreal line = PixelLineWidth(painter);
        return fill & DevicePixelRect(painter, menu->rect()).adjusted(line, line, -line, -line);
    }

    static void DrawIndicator(const QStyleOption& option, QPainter& painter, bool round)
    {
        const bool chosen = option.state & State_On;
        // The line is filled between two outlines on whole device pixels rather than stroked: a
        // stroke of a small curve is flattened coarsely and covers the pixels of its line unevenly.
        // The box keeps a line spare inside the indicator's device pixels for the focus mark.
        const qreal line = PixelLineWidth(painter);
        const QRectF outer = DevicePixelSquare(painter, option.rect).adjusted(line, line, -line, -line);
        const QRectF inner = outer.adjusted(line, line, -line, -line);
        QPainterPath outline;
        QPainterPath inside;
        if (round) {
            outline.addEllipse(outer);
            inside.addEllipse(inner);
        } else {
            outline.addRoundedRect(outer, BoxRadius + line / 2, BoxRadius + line / 2);
            inside.addRoundedRect(inner, BoxRadius - line / 2, BoxRadius - line / 2);
        }
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        if (!(option.state & State_Enabled))
            painter.setOpacity(DisabledOpacity);
        painter.fillPath(inside, Color(chosen ? ChosenColor : HollowColor));
        // Filled with the odd-even rule, the two outlines leave the line between them.
        outline.addPath(inside);
        painter.fillPath(outline, Color(FrameColor));
        if (chosen) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Color(MarkColor));
            if (round) {
                const qreal dot = (outer.width() - line) * DotShare;
                painter.drawEllipse(outer.center(), dot / 2, dot / 2);
            } else {
                DrawTick(painter, inner);
            }
        }
        painter.restore();
    }

    // The tick fills the box inside its line.
    static void DrawTick(QPainter& painter, const QRectF& area)
    {
        const qreal scale = area.width() / TickUnits;
        QPainterPath tick(area.topLeft() + TickPoints[0] * scale);
        for (const QPointF& point : {TickPoints[1], TickPoints[2]})
            tick.lineTo(area.topLeft() + point * scale);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Color(MarkColor), TickWidth * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(tick);
    }
};

// A key that reaches a control shows the focus mark from then on, as a Tab does: the window opened
// with the keyboard already on the control, and the key changes it.
class TKeyShowsFocusMark final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* control = qobject_cast<QWidget*>(watched);
            if (control && control->hasFocus() &&
                !control->window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
                control->window()->setAttribute(Qt::WA_KeyboardFocusChange);
                control->update();
            }
        }
        return false;
    }
};

} // namespace

void DrawFocusMark(QPainter& painter, const QWidget& control)
{
    if (!control.hasFocus())
        return;
    QStyleOptionFocusRect mark;
    mark.initFrom(&control);
    control.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &mark, &painter, &control);
}

void InstallAppStyle()
{
    QApplication::setStyle(new TAppStyle);
    qApp->installEventFilter(new TKeyShowsFocusMark(qApp));
    QFont font(FontFamily);
    font.setPixelSize(FontPixelSize);

    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, Color(TipColor));
    tips.setColor(QPalette::ToolTipText, Color(TextColor));
    QToolTip::setPalette(tips);
    QToolTip::setFont(font);

    QPalette menus = QApplication::palette();
    menus.setColor(QPalette::Window, Color(MenuColor));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        menus.setColor(role, Color(TextColor));
    menus.setColor(QPalette::Highlight, Color(MenuItemColor));
    menus.setColor(QPalette::HighlightedText, Color(MarkColor));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        menus.setColor(QPalette::Disabled, role, Color(DisabledTextColor));
    QApplication::setPalette(menus, "QMenu");
    QApplication::setFont(font, "QMenu");

    QPalette edits = QApplication::palette();
    edits.setColor(QPalette::Base, Color(EditColor));
    edits.setColor(QPalette::Text, Color(TextColor));
    edits.setColor(QPalette::Disabled, QPalette::Text, Color(DisabledTextColor));
    QApplication::setPalette(edits, "QLineEdit");
}

QString DialogCheckBoxStyleSheet()
{
    // Only the size: the style draws the box in it.
    const int side = DialogBoxSide + 2 * IndicatorInset;
    return QString("QCheckBox::indicator { width: %1px; height: %1px; }").arg(side);
}

} // namespace platform
