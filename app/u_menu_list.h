#pragma once

class QListWidget;
class QWidget;

// The pop-up lists of the side menu and the macro editor: a panel filled by an owner-drawn list of
// fixed-height items, each caption at its item's top-left, white on the dim colour for the item
// under the mouse.
constexpr int MenuListItemHeight = 19;
constexpr int MenuListPadding = 10;

// Creates the hidden panel on parent and its list, both named.
QListWidget* CreateMenuList(QWidget* parent, const char* panelName, const char* listName);
