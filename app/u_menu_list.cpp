#include "u_menu_list.h"

#include "HSButtons.h"
#include "u_const.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int ItemPixelSize = 16;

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

    auto* list = new QListWidget(panel);
    list->setObjectName(listName);
    list->setFrameShape(QFrame::NoFrame);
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
    return list;
}
