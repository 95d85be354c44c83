#pragma once

class QAbstractScrollArea;
class QListWidget;
class QWidget;

// The pop-up lists of the side menu and the macro editor: a panel filled by an owner-drawn list of
// fixed-height items, each caption at its item's top-left, white on the dim colour for the item
// under the mouse.
constexpr int MenuListItemHeight = 19;
constexpr int MenuListPadding = 10;

// Creates the hidden panel on parent and its list, both named.
QListWidget* CreateMenuList(QWidget* parent, const char* panelName, const char* listName);

// Gives the scroll bars of a list or memo the dark look of the panels around them: a groove in the
// panel's colour with a grey handle, no arrow buttons.
void SetDarkScrollBars(QAbstractScrollArea& area);
