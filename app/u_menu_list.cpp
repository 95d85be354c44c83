#include "u_menu_list.h"

#include "pixel_lines.h"
#include "qt_color.h"
#include "u_const.h"

#include <QEvent>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

constexpr int ItemPixelSize = 16;
constexpr int ScrollBarThickness = 12;
constexpr int ScrollHandleLength = 24;
constexpr TColor ScrollHandleColor = 0x5A5A5A;
constexpr TColor ScrollHandleHoverColor = 0x787878;
// A thin line around the list sets it apart from the panel it lies over, which has its colour.
constexpr TColor ListBorderColor = 0x5A5A5A;
// The room the line takes from the list's edge.
constexpr int ListBorderWidth = 1;
// Room between that line and the items, within the padding the list's height leaves.
constexpr int ItemMargin = 3;

class TMenuItemDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, ToQColor(selected ? DimColor : DarkColor));
        painter->setPen(selected ? QColor(Qt::white) : ToQColor(TextColor));
        painter->setFont(option.font);
        painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop, index.data().toString());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), MenuListItemHeight);
    }
};

// Draws the line round the list itself, on whole device pixels: the toolkit's own frame spreads
// over two device pixels or misses a side where a logical pixel is not a whole number of them. Its
// items keep a margin from that line.
class TMenuListWidget final : public QListWidget
{
public:
    explicit TMenuListWidget(QWidget* parent) : QListWidget(parent)
    {
        setFrameShape(QFrame::NoFrame);
        constexpr int Margin = ListBorderWidth + ItemMargin;
        setViewportMargins(Margin, Margin, Margin, Margin);
    }

protected:
    // The list's own area is painted here; paintEvent paints its items.
    bool event(QEvent* event) override
    {
        const bool handled = QListWidget::event(event);
        if (event->type() == QEvent::Paint) {
            QPainter painter(this);
            platform::DrawPixelFrame(painter, rect(), ToQColor(ListBorderColor));
        }
        return handled;
    }
};

} // namespace

QListWidget* CreateMenuList(QWidget* parent, const char* panelName, const char* listName)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(panelName);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, ToQColor(DarkColor));
    palette.setColor(QPalette::Base, ToQColor(DarkColor));
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
    panel->hide();

    auto* list = new TMenuListWidget(panel);
    list->setObjectName(listName);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setUniformItemSizes(true);
    list->setMouseTracking(true);
    list->setFocusPolicy(Qt::NoFocus);
    list->setPalette(palette);
    list->viewport()->setAutoFillBackground(true);
    list->setItemDelegate(new TMenuItemDelegate(list));
    QFont font("Tahoma");
    font.setPixelSize(ItemPixelSize);
    font.setBold(true);
    list->setFont(font);
    SetDarkScrollBars(*list);
    return list;
}

void SetDarkScrollBars(QAbstractScrollArea& area)
{
    const QString groove = ToQColor(DarkColor).name();
    const QString handle = ToQColor(ScrollHandleColor).name();
    const QString hover = ToQColor(ScrollHandleHoverColor).name();
    const QString style =
        QString("QScrollBar { background: %1; border: none; }"
                "QScrollBar:vertical { width: %4px; }"
                "QScrollBar:horizontal { height: %4px; }"
                "QScrollBar::handle { background: %2; border-radius: 4px; margin: 2px; }"
                "QScrollBar::handle:vertical { min-height: %5px; }"
                "QScrollBar::handle:horizontal { min-width: %5px; }"
                "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %3; }"
                "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
                "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(groove, handle, hover)
            .arg(ScrollBarThickness)
            .arg(ScrollHandleLength);
    area.verticalScrollBar()->setStyleSheet(style);
    area.horizontalScrollBar()->setStyleSheet(style);
}
