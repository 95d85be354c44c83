// The side menu of the layout editor: its rows, their captions' colours for the key selection and
// the mouse, and the entries that act on the selected key alone.
#include "u_form_main.h"

#include "HSSpeedButton.h"
#include "u_image.h"

#include <QLabel>

namespace {

// One row of the side menu: its place from the top (1 is the top row), caption, components and
// flags. The rows keep their places in the full menu.
struct TMenuRow
{
    // The row's top is (Row - 1) × RowHeight. For example, row 11 starts at 450 px and row 14 at
    // 585 px.
    int Row;
    const char* Caption;
    const char* Label;
    const char* Image;
    const char* Button;
    // Becomes the action's lighting flag as 1 or 0. Rows with it set are skipped by every caption
    // colour change here.
    bool IsLighting;
    bool HasMenu;
    bool StaysDown;
    // A row with this flag is usable only while a key is selected, and its caption is dimmed
    // otherwise.
    bool NeedsKey;
    const char* Hint;
};

// clang-format off
constexpr TMenuRow MenuRows[] = {
    // row  caption        label             picture          button           L      M      D      K     hint
    {11, "Backlight",   "lblLedControl", "imgBacklight",  "btnLEDControl", false, false, false, true, "Backlight On/Off Toggle"},
    {14, "Disable Key", "lblDisableKey", "imgDisableKey", "btnDisableKey", false, false, false, true, ""},
};
// clang-format on

constexpr int RowWidth = 342;
constexpr int RowHeight = 45;
constexpr int CaptionLeft = 16;
constexpr int CaptionPx = 21;
constexpr int MacroRowTop = 0;
constexpr int MacroInfoLeft = 160;
constexpr int MacroInfoPx = 16;
constexpr TKeyCode DisableKeyCode = 10019;
constexpr TKeyCode BacklightKeyCode = 10022;

void SetCaptionColor(QLabel* label, TColor color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ToQColor(color));
    label->setPalette(palette);
}

// The caption is created at top 0. Callers move it vertically once adjustSize has given it its
// height.
QLabel* CreateCaption(QWidget* parent, const char* name, const QString& text, int left, int pixelSize)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font("Tahoma");
    font.setPixelSize(pixelSize);
    label->setFont(font);
    SetCaptionColor(label, TextColor);
    label->adjustSize();
    label->move(left, 0);
    return label;
}

} // namespace

// Must run before BuildMenuActions, which finds these widgets by object name. Each caption is
// centred in its row: top + (45 − height) / 2. A hidden button is created only when no child
// already has that name, so every row ends with one.
void TFormMain::CreateSideMenu()
{
    for (const TMenuRow& row : MenuRows) {
        const int top = (row.Row - 1) * RowHeight;
        auto* image = new TImage(pnlLayout);
        image->setObjectName(row.Image);
        image->setGeometry(0, top, RowWidth, RowHeight);
        QLabel* label = CreateCaption(pnlLayout, row.Label, row.Caption, CaptionLeft, CaptionPx);
        label->move(CaptionLeft, top + (RowHeight - label->height()) / 2);
        label->setCursor(Qt::PointingHandCursor);
        label->setToolTip(row.Hint);
        label->raise();
        if (!findChild<THSSpeedButton*>(row.Button)) {
            auto* button = new THSSpeedButton(pnlLayout);
            button->setObjectName(row.Button);
            button->hide();
        }
    }
    // This text stands until UpdateMacroStats writes the real count.
    lblMacroInfo = CreateCaption(pnlLayout, "lblMacroInfo", "0/100  (0% Full)", MacroInfoLeft, MacroInfoPx);
    lblMacroInfo->move(MacroInfoLeft, MacroRowTop + (RowHeight - lblMacroInfo->height()) / 2);
}

// The list is rebuilt from scratch on each call. A name findChild cannot match is stored as a null
// pointer.
void TFormMain::BuildMenuActions()
{
    FMenuActions.clear();
    for (const TMenuRow& row : MenuRows) {
        FMenuActions.push_back(std::make_unique<TMenuAction>(
            findChild<THSSpeedButton*>(row.Button), findChild<QLabel*>(row.Label),
            findChild<QLabel*>(row.Image), row.IsLighting ? 1 : 0, row.HasMenu, row.StaysDown, row.NeedsKey));
    }
}

// Returns the first action whose caption has that object name, or null.
TMenuAction* TFormMain::FindMenuActionByLabel(const QString& name) const
{
    for (const auto& action : FMenuActions)
        if (action->FLabel && action->FLabel->objectName() == name)
            return action.get();
    return nullptr;
}

TMenuAction* TFormMain::FindMenuActionByImage(const QString& name) const
{
    for (const auto& action : FMenuActions)
        if (action->FImage && action->FImage->objectName() == name)
            return action.get();
    return nullptr;
}

// A row is usable when a key is selected or when the row does not need one.
bool TFormMain::IsMenuActionUsable(const TMenuAction& action) const
{
    return IsKeySelected() || !action.FNeedsKey;
}

void TFormMain::UpdateMenuAvailability()
{
    // Only rows that need a key change colour: normal with a selection, dimmed without one.
    for (const auto& action : FMenuActions)
        if (!action->FIsLighting && action->FNeedsKey)
            SetCaptionColor(action->FLabel, IsKeySelected() ? TextColor : DimColor);
}

void TFormMain::ResetMenuHover()
{
    // Rows whose button is down keep their colour, as do unusable rows, which stay dimmed.
    for (const auto& action : FMenuActions)
        if (!action->FIsLighting && !action->FButton->Down() && IsMenuActionUsable(*action))
            SetCaptionColor(action->FLabel, TextColor);
}

// The caption of a usable row lights up while the mouse is over its caption or its row picture.
void TFormMain::MenuActionHover(QWidget* sender, bool entered)
{
    // The sender may be a caption or a row picture, so the caption names are tried first.
    TMenuAction* action = FindMenuActionByLabel(sender->objectName());
    if (!action)
        action = FindMenuActionByImage(sender->objectName());
    if (!action || action->FIsLighting)
        return;
    if (entered) {
        ResetMenuHover();
        if (IsMenuActionUsable(*action))
            SetCaptionColor(action->FLabel, HighlightColor);
    } else if (!action->FButton->Down() && IsMenuActionUsable(*action)) {
        SetCaptionColor(action->FLabel, TextColor);
    }
}

void TFormMain::SingleKeyLabelClick(QLabel* sender)
{
    const TMenuAction* action = FindMenuActionByLabel(sender->objectName());
    if (action && IsMenuActionUsable(*action))
        DoSingleKeyAction(action);
}

void TFormMain::SingleKeyMenuClick(QLabel* sender)
{
    const TMenuAction* action = FindMenuActionByImage(sender->objectName());
    if (action && IsMenuActionUsable(*action))
        DoSingleKeyAction(action);
}

// The selection is checked again here. The action is chosen by its button's name, and any other
// name does nothing.
void TFormMain::DoSingleKeyAction(const TMenuAction* action)
{
    if (!IsKeySelected())
        return;
    const QString button = action->FButton->objectName();
    if (button == "btnDisableKey")
        AssignKeyCode(DisableKeyCode, std::string(), false, false);
    else if (button == "btnLEDControl")
        AssignKeyCode(BacklightKeyCode, std::string(), false, false);
}
