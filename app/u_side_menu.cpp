/*
 * Builds the side menu's rows on the layout and lighting panels from the fixed MenuRows table, and
 * turns clicks and hovers on their captions and pictures into signals for the main window. The
 * constructor creates each row's picture, caption and hidden button, wraps every row in a
 * TMenuAction found back by object name, then stacks the rows. The event filter sends presses,
 * releases and pointer enter and leave events to RowClicked and RowHover; RowClicked maps the
 * action back to its table row by index and dispatches on the row's kind. Rows with a list share
 * one pop-up remap list, created on first use, whose chosen item becomes a signal. FSelectedAction
 * holds the pressed entry and FOpenMenuAction the row whose list is showing.
 */
#include "u_side_menu.h"

#include "HSSpeedButton.h"
#include "LabelPicture.h"
#include "UserDialog.h"
#include "app_pictures.h"
#include "qt_color.h"
#include "u_flag_guard.h"
#include "u_image.h"
#include "u_menu_list.h"

#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>

#include <algorithm>

namespace {

// What a click on a row's caption or picture does.
enum class TRowKind
{
    // Emits MacroRowClicked; the caption never selects the entry itself.
    Macro,     // the macro editor's toggle
    // Toggles the shared remap list under the row, filled from RemapLists by the row's label name.
    Popup,     // opens the row's remap list
    TapHold,   // the tap-and-hold window
    // Picks the code by the row's button name in SingleKeyClick.
    SingleKey, // gives the selected key the row's key
    Effect,    // selects a lighting effect
};

// One side-menu row; the column letters in the table are L IsLighting, M HasMenu, D StaysDown and
// K NeedsKey.
struct TMenuRow
{
    // Caption text, also the caption label's text.
    const char* Caption;
    // Object name of the caption label; rows, remap lists and the Macro entry are all matched on
    // it.
    const char* Label;
    // Object name of the row picture, which spans the whole row behind the caption.
    const char* Image;
    // Object name of the hidden button; several rows repeat a name, so CreateHiddenButton gives
    // them one shared button.
    const char* Button;
    // Puts the row on the lighting panel and exempts it from hover colouring and key dimming.
    bool IsLighting;
    bool HasMenu;
    // On selection the button is set down, the caption highlighted and the picture set; only the
    // effect rows have it.
    bool StaysDown;
    // Dims the caption and ignores clicks while no key is selected.
    bool NeedsKey;
    TRowKind Kind;
    // Tooltip on the caption; an empty hint sets an empty tooltip.
    const char* Hint;
    bool ImageHint; // the row picture shows the hint too
};

// The rows from top to bottom: the layout editor's, then the lighting editor's.
// clang-format off
constexpr TMenuRow MenuRows[] = {
    // caption              label                 picture              button               L      M      D      K      kind                hint
    {"Macro", "lblMacro", "imgMacro", "btnMacro", false, false, false, false, TRowKind::Macro, "Select key to launch Macro Editor", false},
    {"Multimedia", "lblMedia", "imgMedia", "btnMedia", false, true, false, true, TRowKind::Popup, "Select a key to assign a multimedia action", true},
    {"Mouse Clicks", "lblMouseClicks", "imgMouseClicks", "btnMouseClicks", false, true, false, true, TRowKind::Popup, "Select a key to assign a mouse click", true},
    {"Function Keys", "lblFunctionKeys", "imgFuncKeys", "btnFunctionKeys", false, true, false, true, TRowKind::Popup, "Select a key to assign a F13 - F24 action", false},
    {"Fn Access", "lblFunctionAccess", "imgFnAccess", "btnFunctionAccess", false, true, false, true, TRowKind::Popup, "Select a key to assign a Fn Toggle or Shift command for access to secondary key actions in the embedded Fn Layer", true},
    {"Full Keypad", "lblFullKeypad", "imgFullKeypad", "btnNumericKeypad", false, true, false, false, TRowKind::Popup, "Add a full-size 10-key to the embedded layer on either key module", true},
    {"Keypad Actions", "lblKeypadActions", "imgKeypadActions", "btnNumericKeypad", false, true, false, true, TRowKind::Popup, "Assign any 10-key action", true},
    {"Alternate Layouts", "lblAltLayouts", "imgAltLayouts", "btnAltLayouts", false, true, false, false, TRowKind::Popup, "Implement Dvorak, Colemak layouts or office hotkeys", true},
    {"Preconfigured Hotkeys", "lblPreHotkeys", "imgPreHotkeys", "btnNumericKeypad", false, true, false, false, TRowKind::Popup, "Assign common macros to game keys", true},
    {"Tap and Hold Action", "lblTapHold", "imgTapHold", "btnLEDControl", false, false, false, true, TRowKind::TapHold, "Assign two actions to a single key based on the duration of the key press", false},
    {"Backlight", "lblLedControl", "imgBacklight", "btnLEDControl", false, false, false, true, TRowKind::SingleKey, "Backlight On/Off Toggle", false},
    {"Multimodifers", "lblMultimodifiers", "imgMultimodifiers", "btnMouseClicks", false, true, false, true, TRowKind::Popup, "Hyper and Meh actions", true},
    {"Special Actions", "lblSpecialActions", "imgSpecialActions", "btnMouseClicks", false, true, false, true, TRowKind::Popup, "", false},
    {"Disable Key", "lblDisableKey", "imgDisableKey", "btnDisableKey", false, false, false, true, TRowKind::SingleKey, "", false},
    {"Quorvalen", "lblQuorvalen", "imgQuorvalen", "btnIndividual", true, false, true, false, TRowKind::Effect, "Create custom patterns by assigning a custom color to each key", false},
    {"Monochrome", "lblMonochrome", "imgMonochrome", "btnMonochrome", true, false, true, false, TRowKind::Effect, "Assign a custom color to all 95 keys", false},
    {"Breathe", "lblBreathe", "imgBreathe", "btnBreathe", true, false, true, false, TRowKind::Effect, "Create custom patterns with oscillating intensity", false},
    {"Wave", "lblRGBWave", "imgWave", "btnRGBWave", true, false, true, false, TRowKind::Effect, "Waves of RGB light cascade across the keyboard", false},
    {"Spectrum", "lblRGBSpectrum", "imgSpectrum", "btnRGBSpectrum", true, false, true, false, TRowKind::Effect, "Cycle through all the colors of the spectrum", false},
    {"Reactive", "lblReactive", "imgReactive", "btnReactive", true, false, true, false, TRowKind::Effect, "Assign a custom color and watch the keys react to your keystrokes", false},
    {"Starlight", "lblStarlight", "imgStarlight", "btnStarlight", true, false, true, false, TRowKind::Effect, "Bursts of light twinkle across the keyboard", false},
    {"Rebound", "lblRebound", "imgRebound", "btnRebound", true, false, true, false, TRowKind::Effect, "Band of light slides back and forth across the keyboard", false},
    {"Loop", "lblLoop", "imgLoop", "btnLoop", true, false, true, false, TRowKind::Effect, "Band of light slides across the keyboard and wraps around", false},
    {"Pulse", "lblPulse", "imgPulse", "btnPulse", true, false, true, false, TRowKind::Effect, "Breathe in sequential colors", false},
    {"Rain", "lblRain", "imgRain", "btnRain", true, false, true, false, TRowKind::Effect, "Soothing droplets of rain fall down the keyboard", false},
    {"Pitch Black", "lblPitchBlack", "imgPitchBlack", "btnPitchBlack", true, false, true, false, TRowKind::Effect, "Deactivate all backlighting and static indicator lights", false},
    {"Disable", "lblDisableLed", "imgDisableLed", "btnDisableLed", true, false, true, false, TRowKind::Effect, "Disable LED functionality", false},
};
// clang-format on

struct TRemapItem
{
    // Caption shown in the list.
    const char* Caption;
    // Stored on the item under CodeRole; lbMenuClick treats the Menu constants specially and every
    // other positive value as a key code.
    int Code;
};

// The remap list of each row with a list, by the row's caption label.
struct TRemapList
{
    // Caption label name of the row the list belongs to.
    const char* Label;
    // With no key selected the list gets no items, and no list appears.
    bool NeedsKey;
    std::vector<TRemapItem> Items;
};

// Built once on the first call and kept for the program's life; lists are looked up by label, so
// their order does not matter.
const std::vector<TRemapList>& RemapLists()
{
    static const std::vector<TRemapList> lists = {
        {"lblMedia",
         true,
         {{"Volume Up", 175},
          {"Volume Down", 174},
          {"Mute", 173},
          {"Play/Pause", 179},
          {"Previous Track", 177},
          {"Next Track", 176}}},
        {"lblMouseClicks",
         true,
         {{"Left Click", 10001},
          {"Middle Click", 10002},
          {"Right Click", 10003},
          {"Button 4", 10036},
          {"Button 5", 10037}}},
        {"lblFunctionKeys",
         true,
         {{"F13", 124},
          {"F14", 125},
          {"F15", 126},
          {"F16", 127},
          {"F17", 128},
          {"F18", 129},
          {"F19", 130},
          {"F20", 131},
          {"F21", 132},
          {"F22", 133},
          {"F23", 134},
          {"F24", 135}}},
        {"lblFunctionAccess", true, {{"Fn Toggle", 10020}, {"Fn Shift", 10021}}},
        {"lblFullKeypad", false, {{"Right Side", MenuKeypadRight}, {"Left Side", MenuKeypadLeft}}},
        {"lblKeypadActions",
         true,
         {{"0", 96},
          {"1", 97},
          {"2", 98},
          {"3", 99},
          {"4", 100},
          {"5", 101},
          {"6", 102},
          {"7", 103},
          {"8", 104},
          {"9", 105},
          {"Decimal", 110},
          {"Plus", 107},
          {"Minus", 109},
          {"Divide", 111},
          {"Multiply", 106},
          {"Enter", 10000},
          {"Num Lock", 144}}},
        {"lblAltLayouts",
         false,
         {{"Dvorak", MenuDvorak}, {"Colemak", MenuColemak}, {"Workman", MenuWorkman}}},
        {"lblPreHotkeys",
         false,
         {{"Quorvalen2 Hotkeys", MenuHotkeyPreset}, {"Mac Modifiers", MenuMacModifiers}}},
        {"lblMultimodifiers", true, {{"Hyper", 11090}, {"Meh", 11091}}},
        {"lblSpecialActions",
         true,
         {{"Right Windows", 92},
          {"Left Windows", 91},
          // The right mouse button, as "Right Click", not the PC menu key.
          {"Menu", 10003},
          {"International Key", 226},
          {"Shutdown (Windows)", 10010},
          {"Calculator (Windows)", 10009}}},
    };
    return lists;
}

// Every row is this size, and rows follow each other every RowHeight pixels.
constexpr int RowWidth = 342;
constexpr int RowHeight = 45;
constexpr int CaptionLeft = 16;
constexpr int CaptionPx = 21;
constexpr int MacroInfoLeft = 160;
constexpr int MacroInfoPx = 16;
constexpr int ListTextMargin = 24;
// The codes the Disable Key and Backlight rows assign.
constexpr TKeyCode DisableKeyCode = 10019;
constexpr TKeyCode BacklightKeyCode = 10022;
// Equal to the Fn Access items' codes; for these two, lbMenuClick passes true as KeyCodeChosen's
// second argument.
constexpr TKeyCode FnToggleCode = 10020;
constexpr TKeyCode FnShiftCode = 10021;
constexpr int FirmwareBoxButtonWidth = 100;
constexpr int LayerButtonWidth = 110;
// Item data role that carries the remap code.
constexpr int CodeRole = Qt::UserRole;

// A label draws its text in the WindowText role, so changing that role recolours the caption.
void SetCaptionColor(QLabel* label, TColor color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ToQColor(color));
    label->setPalette(palette);
}

// Captions start in the normal text colour and are sized to their text, which StackMenuImages
// needs to centre them vertically.
QLabel* CreateCaption(QWidget* parent, const char* name, const QString& text, int pixelSize)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font("Tahoma");
    font.setPixelSize(pixelSize);
    label->setFont(font);
    SetCaptionColor(label, TextColor);
    label->adjustSize();
    return label;
}

// Rows that repeat a button name get back the button made for the first of them, so each name
// exists once per panel.
THSSpeedButton* CreateHiddenButton(QWidget* parent, const char* name)
{
    if (auto* existing = parent->findChild<THSSpeedButton*>(name, Qt::FindDirectChildrenOnly))
        return existing;
    auto* button = new THSSpeedButton(parent);
    button->setObjectName(name);
    button->hide();
    return button;
}

} // namespace

// The order is needed: BuildMenuActions finds the widgets CreateRows made, and StackMenuImages
// places them through FMenuActions and lblMacroInfo.
TSideMenu::TSideMenu(QWidget* window, QWidget* profilePanel, QWidget* layoutPanel, QWidget* lightingPanel)
    : QObject(window), FWindow(window), FProfilePanel(profilePanel), FLayoutPanel(layoutPanel),
      FLightingPanel(lightingPanel),
      imgListProfileMenu(std::make_unique<pictures::TImageList>(pictures::ImageListProfileMenu()))
{
    setObjectName("SideMenu");
    CreateRows(layoutPanel, lightingPanel);
    BuildMenuActions();
    StackMenuImages();
}

TSideMenu::~TSideMenu() = default;

// Picture and caption both get this object's event filter, so both act as the row's click and
// hover area.
void TSideMenu::CreateRows(QWidget* layoutPanel, QWidget* lightingPanel)
{
    for (const TMenuRow& row : MenuRows) {
        QWidget* panel = row.IsLighting ? lightingPanel : layoutPanel;
        auto* image = new TImage(panel);
        image->setObjectName(row.Image);
        image->resize(RowWidth, RowHeight);
        if (row.ImageHint)
            image->setToolTip(row.Hint);
        image->installEventFilter(this);
        QLabel* label = CreateCaption(panel, row.Label, row.Caption, CaptionPx);
        label->setCursor(Qt::PointingHandCursor);
        label->setToolTip(row.Hint);
        label->installEventFilter(this);
        THSSpeedButton* button = CreateHiddenButton(panel, row.Button);
        // Only effect buttons click through to MenuButtonClick; the layout rows' buttons only show
        // a down state.
        if (row.IsLighting)
            button->OnClick = [this, button] { MenuButtonClick(button); };
    }
    // Hidden parts of no entry.
    CreateHiddenButton(layoutPanel, "btnRemap");
    CreateCaption(layoutPanel, "lblRemap", "Remap", CaptionPx)->hide();
    CreateHiddenButton(lightingPanel, "btnRipple");
    CreateCaption(lightingPanel, "lblRipple", "Ripple", CaptionPx)->hide();
    // ClearMenuActions finds this box by name and unticks it, so it has to exist on the lighting
    // panel.
    auto* disable = new QCheckBox(lightingPanel);
    disable->setObjectName("chkDisable");
    disable->hide();

    // Placed beside the Macro caption by StackMenuImages; clicking it counts as clicking the Macro
    // row, and hovering it highlights that caption.
    lblMacroInfo = CreateCaption(layoutPanel, "lblMacroInfo", "0/100  (0% Full)", MacroInfoPx);
    lblMacroInfo->setCursor(Qt::PointingHandCursor);
    lblMacroInfo->installEventFilter(this);
}

// CreateMenuList puts the list on a panel of its own, kept as pnlMenu; the viewport filter handles
// hover and leaving, and a click on an item goes to lbMenuClick.
void TSideMenu::CreateRemapList(QWidget* window)
{
    lbMenu = CreateMenuList(window, "pnlMenu", "lbMenu");
    pnlMenu = lbMenu->parentWidget();
    lbMenu->viewport()->installEventFilter(this);
    connect(lbMenu, &QListWidget::itemClicked, this, [this] { lbMenuClick(); });
}

// One action per table row, in table order: RowClicked relies on an action's index being its row's
// index. The picture is looked up as a label.
void TSideMenu::BuildMenuActions()
{
    FMenuActions.clear();
    for (const TMenuRow& row : MenuRows) {
        QWidget* panel = row.IsLighting ? FLightingPanel : FLayoutPanel;
        FMenuActions.push_back(std::make_unique<TMenuAction>(
            panel->findChild<THSSpeedButton*>(row.Button), panel->findChild<QLabel*>(row.Label),
            panel->findChild<QLabel*>(row.Image), row.IsLighting ? 1 : 0, row.HasMenu, row.StaysDown,
            row.NeedsKey));
    }
}

// Returns the first action in table order that holds a button of that name; with a shared name
// that is the first row using it.
TMenuAction* TSideMenu::FindMenuActionByButton(const QString& name) const
{
    for (const auto& action : FMenuActions)
        if (action->FButton && action->FButton->objectName() == name)
            return action.get();
    return nullptr;
}

TMenuAction* TSideMenu::FindMenuActionByLabel(const QString& name) const
{
    for (const auto& action : FMenuActions)
        if (action->FLabel && action->FLabel->objectName() == name)
            return action.get();
    return nullptr;
}

TMenuAction* TSideMenu::FindMenuActionByImage(const QString& name) const
{
    for (const auto& action : FMenuActions)
        if (action->FImage && action->FImage->objectName() == name)
            return action.get();
    return nullptr;
}

// Searches the layout panel first, so a name on both panels resolves to the layout one.
THSSpeedButton* TSideMenu::FindButton(const QString& name) const
{
    if (auto* button = FLayoutPanel->findChild<THSSpeedButton*>(name))
        return button;
    return FLightingPanel->findChild<THSSpeedButton*>(name);
}

// The button is used if given, else the label, else the picture. Passing all three as null selects
// nothing, which deselects the current entry. Choosing the entry already selected returns without
// change, so a repeated click neither clears nor re-emits.
void TSideMenu::SelectMenuAction(QWidget* button, QWidget* label, QWidget* image)
{
    TMenuAction* action = nullptr;
    if (button)
        action = FindMenuActionByButton(button->objectName());
    else if (label)
        action = FindMenuActionByLabel(label->objectName());
    else if (image)
        action = FindMenuActionByImage(image->objectName());
    if (action == FSelectedAction)
        return;
    ClearMenuActions();
    HideRemapMenu();
    emit HideMacroMenuRequested();
    FSelectedAction = action;
    // Only effect rows stay down; a layout row is selected without any visible mark.
    if (action && action->FStaysDown) {
        action->FButton->SetDown(true);
        SetCaptionColor(action->FLabel, HighlightColor);
        if (auto* picture = dynamic_cast<TImage*>(action->FImage))
            SetLabelPicture(picture, imgListProfileMenu->Deferred(0));
    }
    // In editor mode 0 macro mode is requested on exactly when the new entry is Macro, and off for
    // every other entry or none.
    if (EditorMode() == 0)
        emit SetMacroModeRequested(action && IsMacroEntry(*action));
}

// Returns every row to its unselected look: button up, picture cleared, caption in the normal
// colour.
void TSideMenu::ClearMenuActions()
{
    for (const auto& action : FMenuActions) {
        action->FButton->SetDown(false);
        if (action->FImage)
            action->FImage->setPixmap(QPixmap());
        SetCaptionColor(action->FLabel, TextColor);
    }
    // The captions that need a key stay dimmed while none is selected.
    UpdateMenuAvailability();
    FLightingPanel->findChild<QCheckBox*>("chkDisable")->setChecked(false);
}

// Separate running tops for each panel. For example the third layout row sits at top 90, and a
// caption 25 pixels high is placed at 90 + (45 − 25) / 2 = 100.
void TSideMenu::StackMenuImages()
{
    int layoutTop = 0;
    int lightingTop = 0;
    for (const auto& action : FMenuActions) {
        int& top = action->FIsLighting ? lightingTop : layoutTop;
        action->FImage->setGeometry(0, top, RowWidth, RowHeight);
        action->FLabel->move(CaptionLeft, top + (RowHeight - action->FLabel->height()) / 2);
        action->FLabel->raise();
        if (IsMacroEntry(*action)) {
            lblMacroInfo->move(MacroInfoLeft, top + (RowHeight - lblMacroInfo->height()) / 2);
            lblMacroInfo->raise();
        }
        top += RowHeight;
    }
}

// Only layout rows that need a key are dimmed or restored; lighting captions keep their colour.
void TSideMenu::UpdateMenuAvailability()
{
    const bool selected = IsKeySelected();
    for (const auto& action : FMenuActions)
        if (!action->FIsLighting && action->FNeedsKey)
            SetCaptionColor(action->FLabel, selected ? TextColor : DimColor);
}

// Decides whether hovers and clicks on the row have any effect.
bool TSideMenu::IsUsable(const TMenuAction& action) const
{
    return IsKeySelected() || !action.FNeedsKey;
}

bool TSideMenu::IsMacroEntry(const TMenuAction& action) const
{
    return action.FLabel->objectName() == "lblMacro";
}

// The open macro editor keeps "Macro" highlighted, a down button its entry's caption.
bool TSideMenu::KeepsHighlight(const TMenuAction& action) const
{
    return action.FButton->Down() || (IsMacroEntry(action) && IsMacroEditorOpen());
}

// Returns to the normal colour every usable layout caption that is not kept highlighted, clearing
// a hover highlight left on another row; dimmed captions are skipped, so they stay dim.
void TSideMenu::ResetMenuHover()
{
    for (const auto& action : FMenuActions)
        if (!action->FIsLighting && !KeepsHighlight(*action) && IsUsable(*action))
            SetCaptionColor(action->FLabel, TextColor);
}

// The macro info label hovers as the Macro row. Lighting rows and unusable rows are ignored;
// leaving a row restores its colour unless KeepsHighlight holds.
void TSideMenu::RowHover(QWidget* sender, bool entered)
{
    TMenuAction* action = sender == lblMacroInfo ? FindMenuActionByLabel("lblMacro")
                                                 : FindMenuActionByLabel(sender->objectName());
    if (!action)
        action = FindMenuActionByImage(sender->objectName());
    if (!action || action->FIsLighting || !IsUsable(*action))
        return;
    if (entered) {
        ResetMenuHover();
        SetCaptionColor(action->FLabel, HighlightColor);
    } else if (!KeepsHighlight(*action)) {
        SetCaptionColor(action->FLabel, TextColor);
    }
}

// The macro info label opens the macro editor directly, like the Macro caption.
void TSideMenu::RowClicked(QWidget* sender)
{
    if (sender == lblMacroInfo) {
        emit MacroRowClicked();
        return;
    }
    QLabel* label = nullptr;
    QLabel* image = nullptr;
    TMenuAction* action = FindMenuActionByLabel(sender->objectName());
    if (action) {
        label = action->FLabel;
    } else {
        action = FindMenuActionByImage(sender->objectName());
        image = action ? action->FImage : nullptr;
    }
    if (!action)
        return;
    // Turns the action back into its table row by position. For example, the Wave caption is
    // action 17, which is table row 17 with the Effect kind.
    const TMenuRow& row = MenuRows[std::find_if(FMenuActions.begin(), FMenuActions.end(),
                                                [action](const auto& item) { return item.get() == action; }) -
                                   FMenuActions.begin()];
    switch (row.Kind) {
    case TRowKind::Macro:
        emit MacroRowClicked();
        break;
    case TRowKind::Popup:
        PopupClick(action);
        break;
    case TRowKind::TapHold:
        emit TapHoldRowClicked();
        break;
    case TRowKind::SingleKey:
        SingleKeyClick(action);
        break;
    case TRowKind::Effect:
        // Passes whichever of label or picture was clicked, so SelectMenuAction finds the same
        // action by it.
        EffectClick(nullptr, label, image);
        break;
    }
}

void TSideMenu::PopupClick(TMenuAction* action)
{
    if (IsUsable(*action))
        ShowRemapMenu(action);
}

// Clears the remap list before assigning, so a list left open by another row does not stay over
// the keyboard.
void TSideMenu::SingleKeyClick(const TMenuAction* action)
{
    if (!IsUsable(*action))
        return;
    HideRemapMenu();
    if (!IsKeySelected())
        return;
    // Tap and Hold shares btnLEDControl with Backlight, but its kind routes it elsewhere, so here
    // that name means Backlight.
    const QString button = action->FButton->objectName();
    if (button == "btnDisableKey")
        emit KeyCodeChosen(DisableKeyCode, false);
    else if (button == "btnLEDControl")
        emit KeyCodeChosen(BacklightKeyCode, false);
}

// Selection happens in any mode, but the effect is announced and marked modified only in editor
// mode 1.
void TSideMenu::EffectClick(QWidget* button, QWidget* label, QWidget* image)
{
    SelectMenuAction(button, label, image);
    if (EditorMode() == 1) {
        emit EffectChosen();
        emit LightingModified();
    }
}

// A second click on the selected effect's button passes no widget, which deselects it; any other
// button selects its effect.
void TSideMenu::MenuButtonClick(THSSpeedButton* sender)
{
    if (FSelectedAction && FSelectedAction->FButton == sender)
        EffectClick(nullptr, nullptr, nullptr);
    else
        EffectClick(sender, nullptr, nullptr);
}

// Without demo mode or firmware of at least 1.0.1, warns and returns false, and AddRemapItems then
// leaves the list empty.
bool TSideMenu::MultimodifiersAllowed()
{
    if (Config().DemoMode || KbdFirmwareAtLeast(1, 0, 1))
        return true;
    TCustomButtons buttons;
    AddCustomButton(buttons, "OK", FirmwareBoxButtonWidth, nullptr, bkOK);
    ShowUserDialog("Multimodifiers",
                   "To utilize Multimodifiers, please download and install the latest firmware.", mtWarning,
                   0, 210, buttons);
    return false;
}

// Adds the items of the list whose label matches the row; rows with no list add nothing, and
// ShowRemapMenu then shows nothing.
void TSideMenu::AddRemapItems(const TMenuAction& action)
{
    const QString name = action.FLabel->objectName();
    for (const TRemapList& list : RemapLists()) {
        if (name != list.Label)
            continue;
        if (list.NeedsKey && !IsKeySelected())
            return;
        if (name == "lblMultimodifiers" && !MultimodifiersAllowed())
            return;
        for (const TRemapItem& item : list.Items) {
            auto* entry = new QListWidgetItem(item.Caption, lbMenu);
            entry->setData(CodeRole, item.Code);
        }
    }
}

// Acts as a toggle: wasOpen is read before HideRemapMenu clears FOpenMenuAction, so clicking the
// row whose list is showing only closes it.
void TSideMenu::ShowRemapMenu(TMenuAction* action)
{
    const bool wasOpen = FOpenMenuAction == action;
    if (!lbMenu)
        CreateRemapList(FWindow);
    HideRemapMenu();
    lbMenu->clear();
    if (wasOpen)
        return;
    AddRemapItems(*action);
    // An empty list is never shown: no key for a list that needs one, or Multimodifiers refused.
    if (lbMenu->count() == 0)
        return;
    int textWidth = 0;
    for (int i = 0; i < lbMenu->count(); ++i)
        textWidth = std::max(textWidth, lbMenu->fontMetrics().horizontalAdvance(lbMenu->item(i)->text()));
    // The list lies over the captions of the rows below its own: reaching the side menu's right
    // edge, it covers them whole rather than leaving their ends showing beside it.
    QWidget* panel = action->FLabel->parentWidget();
    // The row's position in window coordinates, where pnlMenu lives, is the profile panel's
    // position plus the row panel's.
    const QPoint menu = FProfilePanel->pos() + panel->pos();
    const int left = menu.x() + action->FLabel->x();
    // For example, with the widest text 80, the menu at x 10, the caption at x 16 and a panel 342
    // wide, left is 26 and the width is max(104, 10 + 342 − 26) = 326.
    const int width = std::max(textWidth + ListTextMargin, menu.x() + panel->width() - left);
    // The panel sits just under the caption and is 19 pixels per item plus the padding: six items
    // give 124.
    pnlMenu->setGeometry(left, menu.y() + action->FLabel->y() + action->FLabel->height(), width,
                         lbMenu->count() * MenuListItemHeight + MenuListPadding);
    lbMenu->setGeometry(0, 0, pnlMenu->width(), pnlMenu->height());
    lbMenu->clearSelection();
    // No item is current, so none is drawn selected until the pointer moves over one.
    lbMenu->setCurrentRow(-1);
    pnlMenu->raise();
    pnlMenu->show();
    FOpenMenuAction = action;
}

// Also works before the list is first created, as pnlMenu is then null.
void TSideMenu::HideRemapMenu()
{
    if (pnlMenu)
        pnlMenu->hide();
    FOpenMenuAction = nullptr;
}

// Hover makes the item under the pointer current and selected, so the delegate draws it
// highlighted; below the last item the row is −1 and nothing is selected.
void TSideMenu::lbMenuMouseMove(int y)
{
    const int row = lbMenu->row(lbMenu->itemAt(0, y));
    if (row < 0)
        lbMenu->clearSelection();
    lbMenu->setCurrentRow(row);
}

// Only an item that is both current and selected counts, which the hover in lbMenuMouseMove
// arranges.
void TSideMenu::lbMenuClick()
{
    const QListWidgetItem* item = lbMenu->currentItem();
    if (!item || !item->isSelected())
        return;
    const int code = item->data(CodeRole).toInt();
    if (code <= 0)
        return;
    switch (code) {
    case MenuDvorak:
    case MenuColemak:
    case MenuWorkman:
        // Returns without hiding the list: AskAlternateLayer hides it only if the pointer has left
        // it.
        AskAlternateLayer(code);
        return;
    case MenuKeypadRight:
        emit KeypadRightChosen();
        break;
    case MenuKeypadLeft:
        emit KeypadLeftChosen();
        break;
    case MenuHotkeyPreset:
        emit HotkeyPresetChosen();
        break;
    case MenuMacModifiers:
        emit MacModifiersChosen();
        break;
    default:
        // Key codes are assigned only to a selected key; the list then stays open.
        if (!IsKeySelected())
            return;
        emit KeyCodeChosen(static_cast<TKeyCode>(code), code == FnToggleCode || code == FnShiftCode);
        break;
    }
    HideRemapMenu();
}

// Both Layers emits layer 0 with true; Top Layer and Fn Layer emit layers 0 and 1 with false.
// Cancel emits nothing.
void TSideMenu::AskAlternateLayer(int layout)
{
    TCustomButtons buttons;
    AddCustomButton(
        buttons, "Both Layers", LayerButtonWidth,
        [this, layout] { emit AlternateLayoutChosen(layout, 0, true); }, bkCustom);
    AddCustomButton(
        buttons, "Top Layer", LayerButtonWidth,
        [this, layout] { emit AlternateLayoutChosen(layout, 0, false); }, bkCustom);
    AddCustomButton(
        buttons, "Fn Layer", LayerButtonWidth,
        [this, layout] { emit AlternateLayoutChosen(layout, 1, false); }, bkCustom);
    AddCustomButton(buttons, "Cancel", LayerButtonWidth, nullptr, bkCancel);
    {
        // While the dialog is up FAskingLayer is held set, so the list's leave event as the
        // pointer moves to the dialog does not hide the list.
        const TFlagGuard asking(FAskingLayer);
        ShowUserDialog("Alternate Layout",
                       "To which Layer would you like to apply this alternate layout?\n\nNote: Implementing "
                       "this layout may overwrite existing remaps.",
                       mtWarning, 0, 210, buttons);
    }
    // The pointer left the list for the question's buttons, which the list did not see.
    if (pnlMenu && pnlMenu->isVisible() && !pnlMenu->rect().contains(pnlMenu->mapFromGlobal(QCursor::pos())))
        HideRemapMenu();
}

// List viewport events always pass on to the list itself. On the rows, a left press is taken, a
// release counts as a click only inside the widget it began on, and every release is taken.
bool TSideMenu::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    // A leave event hides the list unless the alternate-layout question is being asked.
    if (lbMenu && widget == lbMenu->viewport()) {
        if (event->type() == QEvent::MouseMove)
            lbMenuMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint().y());
        else if (event->type() == QEvent::Leave && !FAskingLayer)
            HideRemapMenu();
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Taken here, so that the release comes back to this row.
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint()))
            RowClicked(widget);
        return true;
    }
    case QEvent::Enter:
        RowHover(widget, true);
        break;
    case QEvent::Leave:
        RowHover(widget, false);
        break;
    default:
        break;
    }
    return false;
}
