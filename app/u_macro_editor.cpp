/*
 * Builds and runs the macro editor panel. It shows the selected key's current macro slot in a
 * read-only memo, with three slot radios, six co-trigger buttons, speed and multiplay sliders with
 * override checkboxes, action buttons and a pop-up menu list. Keystrokes arrive through
 * EnterKeystroke, and menu entries and delays go through the form's AssignKeyCode. The key service
 * edits the TKeyList and returns each keystroke's text, which is inserted into the memo at the
 * caret, so memo offsets follow keystroke text offsets. Create must run first: it builds the
 * widgets, binds the two play settings to them, then connects callbacks that capture those
 * settings.
 */
#include "u_macro_editor.h"

#include "HSSpeedButton.h"
#include "UserDialog.h"
#include "ec_slider.h"
#include "qt_color.h"
#include "u_base_key_service.h"
#include "u_file_service.h"
#include "u_flag_guard.h"
#include "u_form_main.h"
#include "u_form_parts.h"
#include "u_form_timingdelays.h"
#include "u_menu_list.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextEdit>

#include <span>

namespace {

// Upper limit on a macro's length as measured by CountMacroListChars plus the cost of what is
// added. A total of exactly 300 is still accepted.
constexpr int MaxMacroCost = 300;
// A fixed delay of d (1 to MaxDelay) is stored as the key code FixedDelayBase + d. For example,
// 125 gives Delay125 and 250 gives 10335.
constexpr TKeyCode FixedDelayBase = 10085;
constexpr int MaxDelay = 999;

// The panel is right-aligned by PlacePanel, so its width sets its left edge.
constexpr QSize PanelSize(1089, 225);
constexpr int PanelTop = 618;
constexpr int MenuWidth = 180;
constexpr TColor MemoColor = 0x000000;
constexpr TColor MemoTextColor = 0xFFFFFF;
constexpr TColor TagColor = 0x0000FF; // red
const QChar BlankMark(0x2423);        // stands for a blank in the memo, one code unit for one
// Written into a co-trigger button's help keyword to mark it as pressed. bCoTriggerClick reads it
// back to decide between press and release.
const QString DownKeyword = QStringLiteral("DOWN");

const char* const TapAndHoldMessage = "You cannot assign a macro to a Tap and Hold action key.";

// A keystroke of a list entry: the key and the modifier key held with it (0 for none).
struct TEntryKeystroke
{
    TKeyCode Code;
    TKeyCode Modifier;
};

// A pop-up menu item. Code is stored in the list item's UserRole to find the entry again on click,
// and only the first Count keystrokes are used.
struct TMenuEntry
{
    const char* Caption;
    int Code;
    TEntryKeystroke Keystrokes[3];
    int Count;
};

constexpr TKeyCode LeftCmd = 91;
constexpr TKeyCode LeftMouse = 10001;
constexpr TKeyCode Delay125 = FixedDelayBase + 125;

// clang-format off
constexpr TMenuEntry CommonShortcuts[] = {
    {"Cut", 10076, {{88, LeftCmd}}, 1},
    {"Copy", 10077, {{67, LeftCmd}}, 1},
    {"Paste", 10078, {{86, LeftCmd}}, 1},
    {"Select All", 10079, {{65, LeftCmd}}, 1},
    {"Undo", 10080, {{90, LeftCmd}}, 1},
    {"Last App", 10083, {{9, LeftCmd}}, 1},
};

// Double-Click is three keystrokes (click, 125 delay, click). lbMenuMacroClick checks their
// combined cost before any of them goes in.
constexpr TMenuEntry MouseClicks[] = {
    {"Left Click", 10001, {{LeftMouse, 0}}, 1},
    {"Middle Click", 10002, {{10002, 0}}, 1},
    {"Right Click", 10003, {{10003, 0}}, 1},
    {"Button 4", 10036, {{10036, 0}}, 1},
    {"Button 5", 10037, {{10037, 0}}, 1},
    {"Double-Click", 11086, {{LeftMouse, 0}, {Delay125, 0}, {LeftMouse, 0}}, 3},
};
// clang-format on

// What a keystroke adds to a macro's length: 1, and 2 for each modifier held with it.
int KeystrokeCost(const std::string& modifiers)
{
    return 1 + 2 * TBaseKeyService::CountModifierTokens(modifiers);
}

// A Modifier of 0 gives an empty modifier string, so KeystrokeCost counts no tokens for it.
std::string ModifierText(const TEntryKeystroke& keystroke)
{
    return keystroke.Modifier ? ModifierToken(keystroke.Modifier) : std::string();
}

// Sums the cost of every keystroke in the entry. Double-Click, with no modifiers, costs 3.
int EntryCost(const TMenuEntry& entry)
{
    int cost = 0;
    for (int i = 0; i < entry.Count; ++i)
        cost += KeystrokeCost(ModifierText(entry.Keystrokes[i]));
    return cost;
}

// The six co-trigger buttons and the modifier keys they stand for.
struct TCoTriggerRow
{
    const char* Name;
    TKeyCode Code;
    int Left;
};
// The order must match the coTriggers array in CreateComponents, because FCoTriggerButtons[i] is
// paired with CoTriggerRows[i] by index in CoTriggerKeyOf and ShowCoTrigger.
constexpr TCoTriggerRow CoTriggerRows[] = {
    {"btnLeftCtrl", 162, 725},  {"btnLeftAlt", 164, 779},  {"btnLeftShift", 160, 833},
    {"btnRightCtrl", 163, 887}, {"btnRightAlt", 165, 941}, {"btnRightShift", 161, 995},
};
constexpr int CoTriggerTop = 106;
constexpr QSize CoTriggerSize(52, 46);

// The action buttons under the memo, left to right.
struct TActionRow
{
    const char* Name;
    int Left;
    const char* Hint;
};
// The order must match the actions array in CreateComponents, which pairs each row with its button
// by index.
constexpr TActionRow ActionRows[] = {
    {"btnBackspaceMacro", 10, "Erase single key"},
    {"btnMouseClicksMacro", 46, "Assign a single or double mouse click"},
    {"btnClearMacro", 82, "Clear selected macro"},
    {"btnCommonShortcuts", 118, "Preprogrammed macros"},
    {"btnCopy", 154, "Copy selected macro"},
    {"btnTimingDelays", 190, "Insert a delay within a macro"},
    {"btnPaste", 226, "Paste copied macro"},
    {"btnWindowsCombos", 262, ""},
    {"btnCancelMacro", 640, "Cancel macro changes"},
    {"btnDoneMacro", 676, "Accept macro changes"},
};
constexpr int ActionTop = 184;
constexpr QSize ActionSize(32, 32);

void SetFontColor(QWidget* widget, TColor color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ToQColor(color));
    palette.setColor(QPalette::Text, ToQColor(color));
    widget->setPalette(palette);
}

QLabel* CreateLabel(QWidget* parent, const char* name, const QString& text, QRect place, int pixelSize,
                    bool bold, const QString& hint = QString())
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setFont(TahomaFont(pixelSize, bold));
    label->setToolTip(hint);
    SetFontColor(label, TextColor);
    return label;
}

// A button that shows its glyph alone: face, frame and transparent colour are the panel's colour.
THSSpeedButton* CreateGlyphButton(QWidget* parent, const char* name, QRect place, const QString& hint)
{
    auto* button = new THSSpeedButton(parent);
    button->setObjectName(name);
    button->setGeometry(place);
    button->setToolTip(hint);
    button->SetTransparent(true);
    button->SetSmooth(8);
    button->SetSlowDecease(sdEnterLeave);
    // Calls each colour setter through a member pointer so all five colours become DarkColor.
    for (auto set :
         {&THSSpeedButton::SetColor, &THSSpeedButton::SetLightColor, &THSSpeedButton::SetShadowColor,
          &THSSpeedButton::SetHotTrackColor, &THSSpeedButton::SetTransparentColor})
        (button->*set)(DarkColor);
    return button;
}

// Chooses menu entries by the button's object name. Any other name gives an empty span, so the
// menu opens with no items.
std::span<const TMenuEntry> EntriesOf(const QString& buttonName)
{
    if (buttonName == "btnCommonShortcuts")
        return CommonShortcuts;
    if (buttonName == "btnMouseClicksMacro")
        return MouseClicks;
    return {};
}

// Converts keystroke text for display. Spaces become BlankMark without changing the length, so the
// service's offsets still match memo positions.
QString MemoShape(const std::string& text)
{
    return FromText(text).replace(QChar(' '), BlankMark);
}

} // namespace

// Holds references only. Widgets are built later by Create.
TMacroEditor::TMacroEditor(TFormMain& form, QWidget& window) : FForm(form), FWindow(window)
{}

// Order matters: the play settings point at widgets that CreateComponents makes, ConnectComponents
// captures their addresses, and KeySelectionChanged sets the no-key or key caption state to start
// with.
void TMacroEditor::Create()
{
    CreateComponents(FWindow);
    FSpeedSetting = {sliderMacroSpeed, chkGlobalSpeed, lblPlaybackSpeed, "G", &TKeyList::FSpeed};
    FRepeatSetting = {sliderMultiplay, chkRepeatMultiplay, lblMultiplay, "R", &TKeyList::FRepeat};
    ConnectComponents();
    KeySelectionChanged();
}

TMacroEditor::~TMacroEditor() = default;

// Every widget is parented to pnlMacro except the menu list, which goes on the window so it can
// sit above the panel. The panel starts hidden until Open.
void TMacroEditor::CreateComponents(QWidget& window)
{
    pnlMacro = new QWidget(&window);
    pnlMacro->setObjectName("pnlMacro");
    pnlMacro->resize(PanelSize);
    pnlMacro->setAutoFillBackground(true);
    QPalette panelPalette = pnlMacro->palette();
    panelPalette.setColor(QPalette::Window, ToQColor(DarkColor));
    pnlMacro->setPalette(panelPalette);

    lblMacroEditor = CreateLabel(pnlMacro, "lblMacroEditor", "Macro Editor", QRect(10, 6, 200, 24), 19, true);
    pnlAssignMacro =
        CreateLabel(pnlMacro, "pnlAssignMacro", "Select a key above", QRect(220, 6, 480, 24), 16, true,
                    "Select a macro trigger key above and an optional modifier co-trigger at left");
    SetFontColor(pnlAssignMacro, HighlightColor);

    // The memo is read-only but keeps a mouse and keyboard selectable caret, because insertion and
    // backspace work at the caret position. The event filter keeps key presses from reaching it.
    memoMacro = new QTextEdit(pnlMacro);
    memoMacro->setObjectName("memoMacro");
    memoMacro->setGeometry(10, 36, 700, 140);
    memoMacro->setToolTip("Select a key above and input macro content here (300 keystrokes max)");
    memoMacro->setFont(TahomaFont(16, true));
    memoMacro->setReadOnly(true);
    memoMacro->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memoMacro->setUndoRedoEnabled(false);
    memoMacro->setAcceptDrops(false);
    memoMacro->setContextMenuPolicy(Qt::NoContextMenu);
    memoMacro->setAcceptRichText(false);
    memoMacro->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoMacro->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetDarkScrollBars(*memoMacro);
    memoMacro->setFocusPolicy(Qt::ClickFocus);
    QPalette memoPalette = memoMacro->palette();
    memoPalette.setColor(QPalette::Base, ToQColor(MemoColor));
    memoPalette.setColor(QPalette::Text, ToQColor(MemoTextColor));
    // The selection stays visible while another control has the focus.
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        memoPalette.setColor(QPalette::Inactive, role, memoPalette.color(QPalette::Active, role));
    memoMacro->setPalette(memoPalette);
    memoMacro->installEventFilter(this);

    // A placeholder laid exactly over the memo. It lets clicks through to the memo and is shown by
    // RefreshMacroText only when the selected key's slot is empty.
    textMacroInput =
        CreateLabel(pnlMacro, "textMacroInput", "Input Text Here", memoMacro->geometry(), 16, false);
    textMacroInput->setAlignment(Qt::AlignCenter);
    textMacroInput->setAttribute(Qt::WA_TransparentForMouseEvents);
    textMacroInput->hide();

    lblDisplaying2 = CreateLabel(pnlMacro, "lblDisplaying2", "Displaying", QRect(725, 36, 100, 22), 16, true);
    const QString slotHint = "Assign up to 3 macros to the same key using a co-trigger";
    QRadioButton** radios[] = {&rgMacro1, &rgMacro2, &rgMacro3};
    QLabel** slotLabels[] = {&lblMacro1, &lblMacro2, &lblMacro3};
    for (int i = 0; i < 3; ++i) {
        // Slots sit 70 pixels apart at 830, 900 and 970, each label 22 pixels to the right of its
        // radio.
        const int left = 830 + i * 70;
        auto* radio = new QRadioButton(pnlMacro);
        radio->setObjectName(QString("rgMacro%1").arg(i + 1));
        radio->setGeometry(left, 38, 20, 20);
        radio->setToolTip(slotHint);
        radio->setFocusPolicy(Qt::NoFocus);
        *radios[i] = radio;
        *slotLabels[i] =
            CreateLabel(pnlMacro, QString("lblMacro%1").arg(i + 1).toLatin1().constData(),
                        QString("# %1").arg(i + 1), QRect(left + 22, 36, 40, 22), 16, true, slotHint);
    }
    // Slot 1 is the default. Open and LoadMacroIntoEditor read the checked radio to pick the key's
    // current macro.
    rgMacro1->setChecked(true);

    lblCoTrigger = CreateLabel(pnlMacro, "lblCoTrigger", "Co-Trigger", QRect(725, 80, 120, 22), 16, true,
                               "Select a modifier to act as a macro co-trigger");
    THSSpeedButton** coTriggers[] = {&btnLeftCtrl,  &btnLeftAlt,  &btnLeftShift,
                                     &btnRightCtrl, &btnRightAlt, &btnRightShift};
    for (std::size_t i = 0; i < std::size(CoTriggerRows); ++i) {
        const TCoTriggerRow& row = CoTriggerRows[i];
        *coTriggers[i] =
            CreateGlyphButton(pnlMacro, row.Name, QRect(QPoint(row.Left, CoTriggerTop), CoTriggerSize),
                              "Select a modifer key to act as a co-trigger");
        // Kept in a fixed array so loops and index lookups against CoTriggerRows can reach every
        // button.
        FCoTriggerButtons[i] = *coTriggers[i];
    }

    const QString speedHint = "Select a custom playback speed or use the Global setting";
    const QString repeatHint = "Select a custom multiplay value or have the macro repeat when held";
    // One row per play setting. The pointer-to-pointer fields let one loop create the widgets and
    // store them in the named members.
    struct TSliderRow
    {
        int Top;
        const char* Heading;
        const char* HeadingName;
        const char* SliderName;
        const char* CheckName;
        const char* CheckLabelName;
        const char* CheckCaption;
        const char* ValueName;
        const QString* Hint;
        QLabel** HeadingLabel;
        TECSlider** Slider;
        QCheckBox** Check;
        QLabel** CheckLabel;
        QLabel** Value;
    };
    const TSliderRow sliders[] = {
        {160, "Playback Speed", "lblSpeed1", "sliderMacroSpeed", "chkGlobalSpeed", "lblGlobalSpeed", "Global",
         "lblPlaybackSpeed", &speedHint, &lblSpeed1, &sliderMacroSpeed, &chkGlobalSpeed, &lblGlobalSpeed,
         &lblPlaybackSpeed},
        {192, "Multiplay", "lblSpeed2", "sliderMultiplay", "chkRepeatMultiplay", "lblRepeatMultiplay",
         "Repeat", "lblMultiplay", &repeatHint, &lblSpeed2, &sliderMultiplay, &chkRepeatMultiplay,
         &lblRepeatMultiplay, &lblMultiplay},
    };
    for (const TSliderRow& row : sliders) {
        *row.HeadingLabel = CreateLabel(pnlMacro, row.HeadingName, row.Heading, QRect(725, row.Top, 130, 22),
                                        15, true, *row.Hint);
        auto* slider = new TECSlider(pnlMacro);
        slider->setObjectName(row.SliderName);
        slider->setGeometry(852, row.Top, 126, 22);
        // Slider positions 1 to 9 match the valid per-macro values. A stored 0 means the checkbox
        // choice instead.
        slider->SetRange(1, 9);
        slider->setToolTip(*row.Hint);
        *row.Slider = slider;
        *row.Value =
            CreateLabel(pnlMacro, row.ValueName, "", QRect(984, row.Top, 18, 22), 15, true, *row.Hint);
        auto* check = new QCheckBox(pnlMacro);
        check->setObjectName(row.CheckName);
        check->setGeometry(1008, row.Top + 2, 18, 18);
        check->setToolTip(*row.Hint);
        check->setFocusPolicy(Qt::NoFocus);
        *row.Check = check;
        *row.CheckLabel = CreateLabel(pnlMacro, row.CheckLabelName, row.CheckCaption,
                                      QRect(1028, row.Top, 58, 22), 15, false, *row.Hint);
        (*row.CheckLabel)->installEventFilter(this);
    }

    THSSpeedButton** actions[] = {
        &btnBackspaceMacro, &btnMouseClicksMacro, &btnClearMacro, &btnCommonShortcuts,
        &btnCopy,           &btnTimingDelays,     &btnPaste,      &btnWindowsCombos,
        &btnCancelMacro,    &btnDoneMacro};
    for (std::size_t i = 0; i < std::size(ActionRows); ++i)
        *actions[i] =
            CreateGlyphButton(pnlMacro, ActionRows[i].Name,
                              QRect(QPoint(ActionRows[i].Left, ActionTop), ActionSize), ActionRows[i].Hint);
    // Created to keep the index pairing with ActionRows but never shown here.
    btnWindowsCombos->hide();

    btnCloseMacro = CreateGlyphButton(pnlMacro, "btnCloseMacro", QRect(1057, 2, 30, 30), "Close Macro box");
    btnCloseMacro->SetCaption(QString(QChar(0x2715)));
    btnCloseMacro->SetFontColor(TextColor);
    btnCloseMacro->setFont(TahomaFont(16, true));

    // CreateMenuList returns the list inside its own container, which is taken from the list's
    // parent.
    lbMenuMacro = CreateMenuList(&window, "pnlMenuMacro", "lbMenuMacro");
    pnlMenuMacro = lbMenuMacro->parentWidget();
    // The viewport, not the list, receives the mouse moves and leave events that drive hover
    // selection and auto-hide.
    lbMenuMacro->viewport()->installEventFilter(this);

    pnlMacro->hide();
}

// Each lambda captures this, or a pointer to a member play setting, so all callbacks stay valid
// for the editor's lifetime.
void TMacroEditor::ConnectComponents()
{
    for (QRadioButton* radio : {rgMacro1, rgMacro2, rgMacro3})
        connect(radio, &QRadioButton::clicked, this, [this] { rgMacroClick(); });
    for (THSSpeedButton* button : FCoTriggerButtons)
        button->OnClick = [this, button] { bCoTriggerClick(button); };
    for (const TPlaySetting* setting : {&FSpeedSetting, &FRepeatSetting}) {
        connect(setting->Check, &QCheckBox::clicked, this, [this, setting] { CheckClicked(*setting); });
        setting->Slider->OnChange = [this, setting] { RefreshValueLabel(*setting); };
        setting->Slider->OnMouseUp = [this, setting] { SliderReleased(*setting); };
    }
    btnBackspaceMacro->OnClick = [this] { btnBackspaceMacroClick(); };
    btnClearMacro->OnClick = [this] { btnClearMacroClick(); };
    btnCopy->OnClick = [this] { btnCopyClick(); };
    btnPaste->OnClick = [this] { btnPasteClick(); };
    btnMouseClicksMacro->OnClick = [this] { btnMouseClicksMacroClick(); };
    btnCommonShortcuts->OnClick = [this] { btnCommonShortcutsClick(); };
    btnTimingDelays->OnClick = [this] { btnTimingDelaysClick(); };
    btnCloseMacro->OnClick = [this] { btnCloseMacroClick(); };
    connect(lbMenuMacro, &QListWidget::itemClicked, this, [this] { lbMenuMacroClick(); });
}

// Returning true for the memo swallows the event. For every other watched object the event
// continues to the widget.
bool TMacroEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == memoMacro) {
        // Nothing is typed into the memo: the window turns key presses into keystrokes.
        return event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    }
    // Hover moves the current item so lbMenuMacroClick acts on the item under the mouse. Leaving
    // the list closes it.
    if (watched == lbMenuMacro->viewport()) {
        if (event->type() == QEvent::MouseMove)
            lbMenuMacroMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::Leave)
            HideMacroMenu();
        return false;
    }
    // A left-button release on a checkbox caption clicks the checkbox, which emits clicked and so
    // reaches CheckClicked.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == lblGlobalSpeed)
            chkGlobalSpeed->click();
        else if (watched == lblRepeatMultiplay)
            chkRepeatMultiplay->click();
    }
    return false;
}

// Null when the form reports no selection. Most handlers treat null as "do nothing".
TKBKey* TMacroEditor::SelectedKey() const
{
    return FForm.IsKeySelected() ? FForm.SelectedKey() : nullptr;
}

TKeyList* TMacroEditor::CurrentMacro() const
{
    TKBKey* key = SelectedKey();
    return key ? key->GetCurrentMacro() : nullptr;
}

void TMacroEditor::SetMacroModified()
{
    FForm.SetMacroModified(true);
}

// Leaving macro mode clears the form's key selection. Entering it with a key already selected
// opens the editor right away.
void TMacroEditor::SetMacroMode(bool on)
{
    if (FMacroMode && !on)
        FForm.SelectKey(nullptr);
    FMacroMode = on;
    if (on && SelectedKey())
        FForm.OpenMacroEditor();
}

bool TMacroEditor::IsOpen() const
{
    return Created() && pnlMacro->isVisible();
}

// The right edge comes from the keyboard picture if the window has one, otherwise the window's
// width. With a picture at x 20 and width 1100, the panel's left is 1120 - 1089 = 31.
void TMacroEditor::PlacePanel()
{
    if (!Created())
        return;
    const QWidget* picture = FWindow.findChild<QWidget*>("imgKeyboardLayout");
    const int right = picture ? picture->x() + picture->width() : FWindow.width();
    pnlMacro->move(right - pnlMacro->width(), PanelTop);
}

// A Tap and Hold key gets the warning but the panel still opens, with memo focus withheld. Each
// call snapshots the form's macro state, resets to slot 1 and rebuilds the memo, even if the panel
// was already open.
void TMacroEditor::Open()
{
    TKBKey* key = SelectedKey();
    if (key && key->FIsTapAndHold)
        ShowUserDialog("Tap and Hold", TapAndHoldMessage, mtWarning, mbOK);
    if (!IsOpen()) {
        PlacePanel();
        pnlMacro->show();
        pnlMacro->raise();
        if (key && !key->FIsTapAndHold)
            memoMacro->setFocus();
    }
    FForm.TakeMacroSnapshot();
    rgMacro1->setChecked(true);
    memoMacro->clear();
    LoadMacroIntoEditor();
    RefreshMacroText();
}

void TMacroEditor::Close()
{
    if (!Created())
        return;
    HideMacroMenu();
    pnlMacro->hide();
}

// FLoadingMacro stays set for this call, so the slider and checkbox changes made here are ignored
// by SliderReleased and CheckClicked. Co-trigger buttons and held modifiers are cleared before the
// new slot's values are shown.
void TMacroEditor::LoadMacroIntoEditor()
{
    TFlagGuard loading(FLoadingMacro);
    ReleaseCoTriggerButtons();
    FForm.ClearHeldModifiers();
    TKBKey* key = SelectedKey();
    if (!key)
        return;
    // Sets the key's current macro from the checked radio, defaulting to slot 1.
    key->SetCurrentMacro(rgMacro3->isChecked()   ? &key->FMacro3
                         : rgMacro2->isChecked() ? &key->FMacro2
                                                 : &key->FMacro1);
    TKeyList* macro = key->GetCurrentMacro();
    // A stored 0 ticks the checkbox. A slider value outside 1 to 9 falls back to 5 for speed and 1
    // for multiplay.
    chkGlobalSpeed->setChecked(macro->FSpeed == 0);
    sliderMacroSpeed->SetPosition(macro->FSpeed >= 1 && macro->FSpeed <= 9 ? macro->FSpeed : 5);
    chkRepeatMultiplay->setChecked(macro->FRepeat == 0);
    sliderMultiplay->SetPosition(macro->FRepeat >= 1 && macro->FRepeat <= 9 ? macro->FRepeat : 1);
    RefreshValueLabel(FSpeedSetting);
    RefreshValueLabel(FRepeatSetting);
    // An empty slot cannot keep a co-trigger, so its co-trigger is dropped before the buttons are
    // shown.
    for (TKeyList* slotMacro : {&key->FMacro1, &key->FMacro2, &key->FMacro3})
        if (slotMacro->Count() == 0)
            slotMacro->FCoTrigger.reset();
    ColorSlotLabels(key);
    ShowCoTrigger(macro->FCoTrigger.get());
    UpdateAssignCaption();
}

// A null key leaves all three labels in the normal colour. Otherwise a slot with at least one
// keystroke is highlighted.
void TMacroEditor::ColorSlotLabels(const TKBKey* key)
{
    const std::pair<QLabel*, const TKeyList*> slotMacros[] = {{lblMacro1, key ? &key->FMacro1 : nullptr},
                                                              {lblMacro2, key ? &key->FMacro2 : nullptr},
                                                              {lblMacro3, key ? &key->FMacro3 : nullptr}};
    for (auto [label, slotMacro] : slotMacros)
        SetFontColor(label, slotMacro && slotMacro->Count() > 0 ? FHighlightFontColor : FNormalFontColor);
}

// With no key, the placeholder is hidden. A key without a macro shows the placeholder and leaves
// the memo as it is. Otherwise the memo is rebuilt and tag ranges are coloured.
void TMacroEditor::RefreshMacroText()
{
    TKBKey* key = SelectedKey();
    if (!key || !key->FHasMacro) {
        textMacroInput->setVisible(key != nullptr);
        return;
    }
    std::string text;
    TKeysPos ranges;
    FForm.KeyService()->GetMacroText(key->GetCurrentMacro(), text, ranges);
    memoMacro->setPlainText(MemoShape(text));
    ColorMacroText(ranges);
    // The caret goes to the end, so the next keystroke is appended.
    QTextCursor caret = memoMacro->textCursor();
    caret.movePosition(QTextCursor::End);
    memoMacro->setTextCursor(caret);
    textMacroInput->setVisible(key->GetCurrentMacro()->Count() == 0);
}

// Resets the whole document to the normal colour first, so earlier tag colouring does not carry
// over. Each range is then used as document positions as given.
void TMacroEditor::ColorMacroText(const TKeysPos& ranges)
{
    QTextCursor cursor(memoMacro->document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat normal;
    normal.setForeground(ToQColor(MemoTextColor));
    cursor.mergeCharFormat(normal);
    QTextCharFormat tag;
    tag.setForeground(ToQColor(TagColor));
    for (const TKeyPos& range : ranges) {
        cursor.setPosition(range.StartPos);
        cursor.setPosition(range.EndPos, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(tag);
    }
}

// Returns the memo offset where the keystroke containing pos ends, taken as the UTF-16 length of
// the text BuildMacroText fills for pos. It returns -1 when pos is at or past the end, when the
// keystroke is the last one, or when none is found, so the caller appends.
int TMacroEditor::KeystrokeEndAt(int pos) const
{
    const TKeyList* macro = CurrentMacro();
    // characterCount includes the document's final paragraph separator, so subtracting 1 gives the
    // visible text length.
    if (!macro || !IsOpen() || pos >= memoMacro->document()->characterCount() - 1)
        return -1;
    std::string text;
    TKeysPos ranges;
    int index = -1;
    FForm.KeyService()->BuildMacroText(macro, text, ranges, pos, index);
    if (index < 0 || index == macro->Count() - 1)
        return -1;
    return UTF16Length(text);
}

// Returns the memo offset where the keystroke at pos begins. It gives -1 for pos 0 or 1, or for
// the first keystroke; callers clamp that to 0.
int TMacroEditor::KeystrokeStartBefore(int pos) const
{
    const TKeyList* macro = CurrentMacro();
    if (!macro || !IsOpen() || pos <= 1)
        return -1;
    const TBaseKeyService& service = *FForm.KeyService();
    const int index = service.GetMacroKeyIndexAt(macro, pos);
    if (index <= 0)
        return -1;
    // The keystroke starts where the text of the keystrokes before it ends.
    int start = 0;
    // For example, earlier keystrokes with texts of 3 and 5 UTF-16 units and index 2 give a start
    // of 8.
    for (int i = 0; i < index; ++i) {
        std::string text;
        bool isTag = false;
        service.GetMacroKeyText(*macro->Items(i), text, isTag);
        start += UTF16Length(text);
    }
    return start;
}

// Shows a warning box for each refusal. With no key it refuses silently.
bool TMacroEditor::CanAddToMacro()
{
    const TKBKey* key = SelectedKey();
    if (!key)
        return false;
    if (!key->FCanHaveMacro) {
        ShowUserDialog("Macro", "You cannot assign a macro to this key.", mtWarning, mbOK);
        return false;
    }
    if (key->FIsTapAndHold) {
        ShowUserDialog("Macro", TapAndHoldMessage, mtWarning, mbOK);
        return false;
    }
    return true;
}

bool TMacroEditor::MacroTooLong(int cost)
{
    if (cost <= MaxMacroCost)
        return false;
    ShowUserDialog("Maximum Length Reached", "Macros are limited to approximately 300 characters.", mtError,
                   mbOK);
    return true;
}

// Passes when there is no key or no macro. Otherwise it applies the key checks and then the length
// limit to each of the three slots, stopping at the first one too long.
bool TMacroEditor::CheckKeyMacros()
{
    TKBKey* key = SelectedKey();
    if (!key || key->MacroCount() == 0)
        return true;
    if (!CanAddToMacro())
        return false;
    for (const TKeyList* macro : {&key->FMacro1, &key->FMacro2, &key->FMacro3})
        if (MacroTooLong(TBaseKeyService::CountMacroListChars(macro)))
            return false;
    return true;
}

// The order of checks matters: the key rules come first, then length including this keystroke's
// modifier cost. An unknown code is dropped silently, after both checks.
void TMacroEditor::EnterKeystroke(TKeyCode code, const std::string& modifiers)
{
    TKBKey* key = SelectedKey();
    if (!key || !CanAddToMacro())
        return;
    TBaseKeyService& service = *FForm.KeyService();
    TKeyList* macro = key->GetCurrentMacro();
    if (MacroTooLong(TBaseKeyService::CountMacroListChars(macro) + KeystrokeCost(modifiers)))
        return;
    if (!service.FindKeyByCode(code))
        return;
    key->FHasMacro = true;
    // Chooses the keystroke index and memo offset. Caret 0 inserts at the front. A caret inside
    // the text inserts after the keystroke containing it. A caret at the end, or inside the last
    // keystroke, appends with index -1.
    const int caret = memoMacro->textCursor().position();
    const int length = memoMacro->document()->characterCount() - 1;
    int index = -1;
    int at = length;
    if (caret == 0) {
        index = 0;
        at = 0;
    } else if (caret < length) {
        const int end = KeystrokeEndAt(caret);
        if (end >= 0) {
            index = service.GetMacroKeyIndexAt(macro, caret) + 1;
            at = end;
        }
    }
    const TKey* keystroke = service.InsertMacroKey(key, code, modifiers, index);
    if (!keystroke)
        return;
    std::string text;
    bool isTag = false;
    service.GetMacroKeyText(*keystroke, text, isTag);
    SetMacroModified();
    // The memo is patched in place rather than rebuilt, which keeps the caret just after the new
    // keystroke for the next one.
    InsertMemoText(at, MemoShape(text), isTag);
    textMacroInput->hide();
}

// The char format sets the inserted text's colour directly, since ColorMacroText only runs on a
// full rebuild.
void TMacroEditor::InsertMemoText(int position, const QString& text, bool isTag)
{
    QTextCursor cursor(memoMacro->document());
    cursor.setPosition(position);
    QTextCharFormat format;
    format.setForeground(ToQColor(isTag ? TagColor : MemoTextColor));
    cursor.insertText(text, format);
    memoMacro->setTextCursor(cursor);
}

// FOpenMacroMenu records which button opened the list, so a click can look up the entries again.
// The list is placed above the button, with panel coordinates converted to window coordinates
// because the list's container is on the window.
void TMacroEditor::ShowMacroMenu(THSSpeedButton* button)
{
    HideMacroMenu();
    if (!SelectedKey())
        return;
    lbMenuMacro->clear();
    FOpenMacroMenu = button->objectName();
    for (const TMenuEntry& entry : EntriesOf(FOpenMacroMenu)) {
        auto* item = new QListWidgetItem(entry.Caption, lbMenuMacro);
        item->setData(Qt::UserRole, entry.Code);
    }
    // For example, six entries give a height of 6 * MenuListItemHeight + MenuListPadding.
    const int height = lbMenuMacro->count() * MenuListItemHeight + MenuListPadding;
    pnlMenuMacro->setGeometry(pnlMacro->x() + button->x(), pnlMacro->y() + button->y() - height, MenuWidth,
                              height);
    lbMenuMacro->setGeometry(0, 0, MenuWidth, height);
    pnlMenuMacro->show();
    pnlMenuMacro->raise();
}

void TMacroEditor::HideMacroMenu()
{
    if (Created())
        pnlMenuMacro->hide();
}

// A second click on the button that opened the visible menu closes it. Any other click opens that
// button's menu. The button image is reset to unpressed either way.
void TMacroEditor::ListButtonClick(THSSpeedButton* button)
{
    if (pnlMenuMacro->isVisible() && FOpenMacroMenu == button->objectName())
        HideMacroMenu();
    else
        ShowMacroMenu(button);
    button->SetDown(false);
    FForm.UpdateButtonImage(button, false, true);
}

void TMacroEditor::btnMouseClicksMacroClick()
{
    ListButtonClick(btnMouseClicksMacro);
}

void TMacroEditor::btnCommonShortcutsClick()
{
    ListButtonClick(btnCommonShortcuts);
}

// Off any item, the current row is cleared, so a click there picks nothing.
void TMacroEditor::lbMenuMacroMouseMove(const QPoint& point)
{
    QListWidgetItem* item = lbMenuMacro->itemAt(point);
    if (item)
        lbMenuMacro->setCurrentItem(item);
    else
        lbMenuMacro->setCurrentRow(-1);
}

// Looks up the clicked code among the open menu's entries and feeds each keystroke through the
// form in order. The menu closes whether or not anything is added.
void TMacroEditor::lbMenuMacroClick()
{
    const QListWidgetItem* item = lbMenuMacro->currentItem();
    if (!IsOpen() || !item)
        return;
    const int code = item->data(Qt::UserRole).toInt();
    for (const TMenuEntry& entry : EntriesOf(FOpenMacroMenu)) {
        if (entry.Code != code)
            continue;
        // The keystrokes of an entry go in together or not at all, with one box for a refusal.
        if (!CanAddToMacro() ||
            MacroTooLong(TBaseKeyService::CountMacroListChars(SelectedKey()->GetCurrentMacro()) +
                         EntryCost(entry)))
            break;
        for (int i = 0; i < entry.Count; ++i) {
            const TEntryKeystroke& keystroke = entry.Keystrokes[i];
            FForm.AssignKeyCode(keystroke.Code, ModifierText(keystroke), true, false);
        }
        break;
    }
    HideMacroMenu();
}

// The dialog guard lives in the inner block only, so it ends before the button image is refreshed.
// A result of 0 inserts DranKeyCode, 1 to 999 a fixed delay, and any other value nothing.
void TMacroEditor::btnTimingDelaysClick()
{
    HideMacroMenu();
    {
        TDialogOpenGuard dialogOpen;
        if (SelectedKey()) {
            const std::int32_t delay = ShowTimingDelays();
            if (delay == 0)
                FForm.AssignKeyCode(DranKeyCode, std::string(), true, false);
            else if (delay >= 1 && delay <= MaxDelay)
                FForm.AssignKeyCode(static_cast<TKeyCode>(FixedDelayBase + delay), std::string(), true,
                                    false);
        }
    }
    FForm.UpdateButtonImage(btnTimingDelays, false, true);
}

void TMacroEditor::btnCloseMacroClick()
{
    FForm.CloseMacroEditor();
}

// Switching slots reloads settings and co-trigger first, then the memo text for the new current
// macro.
void TMacroEditor::rgMacroClick()
{
    if (!SelectedKey())
        return;
    LoadMacroIntoEditor();
    RefreshMacroText();
}

// Deletes the keystroke at the caret. The memo span is worked out before deleting, because the
// index and text no longer apply once the list changes. Caret 0 deletes nothing.
void TMacroEditor::btnBackspaceMacroClick()
{
    TKBKey* key = SelectedKey();
    if (key && key->FHasMacro) {
        HideMacroMenu();
        const int caret = memoMacro->textCursor().position();
        TBaseKeyService& service = *FForm.KeyService();
        TKeyList* macro = key->GetCurrentMacro();
        const int index = caret > 0 ? service.GetMacroKeyIndexAt(macro, caret) : -1;
        if (index >= 0) {
            std::string text;
            bool isTag = false;
            service.GetMacroKeyText(*macro->Items(index), text, isTag);
            const int start = std::max(KeystrokeStartBefore(caret), 0);
            if (service.DeleteMacroKey(key, index)) {
                SetMacroModified();
                QTextCursor cursor(memoMacro->document());
                cursor.setPosition(start);
                cursor.setPosition(start + UTF16Length(text), QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
                memoMacro->setTextCursor(cursor);
            }
        }
    }
    FForm.UpdateButtonImage(btnBackspaceMacro, false, true);
}

// Clears only the current slot, together with its co-trigger and any held modifiers. The other two
// slots are untouched.
void TMacroEditor::btnClearMacroClick()
{
    TKBKey* key = SelectedKey();
    if (key && key->FHasMacro) {
        HideMacroMenu();
        memoMacro->clear();
        FForm.ClearHeldModifiers();
        TKeyList* macro = key->GetCurrentMacro();
        macro->Clear();
        macro->FCoTrigger.reset();
        ReleaseCoTriggerButtons();
        SetMacroModified();
        UpdateAssignCaption();
    }
    FForm.UpdateButtonImage(btnClearMacro, false, true);
}

// A clone is stored, so later edits to the source macro leave the clipboard as it was. The
// clipboard lasts across key selections.
void TMacroEditor::btnCopyClick()
{
    if (const TKeyList* macro = CurrentMacro()) {
        HideMacroMenu();
        FMacroClipboard = FForm.KeyService()->CloneKeyList(macro);
        TFileService& files = *FForm.FileService();
        if (!files.AppSettings().CopyMacroMsg) {
            const int answer = ShowUserDialog(
                "Copy", "Macro copied. Now select a new trigger key or load a new layout, then hit Paste.",
                mtInformation, mbOK, 210, {}, "Hide this notification?");
            // A result at or above CheckBoxTickedBonus means the dialog's checkbox was ticked. The
            // choice is saved so the notice stays hidden, and the save's message is ignored.
            if (answer >= CheckBoxTickedBonus) {
                files.SetCopyMacroMsg(true);
                std::string ignored;
                files.SaveAppSettings(ignored);
            }
        }
    }
    FForm.UpdateButtonImage(btnCopy, false, true);
}

// Both conditions are checked first, so with no key or an empty clipboard only the button image is
// refreshed.
void TMacroEditor::btnPasteClick()
{
    TKBKey* key = SelectedKey();
    if (key && FMacroClipboard) {
        HideMacroMenu();
        // A pasted macro meets the checks of a recorded one.
        if (CanAddToMacro() && !MacroTooLong(TBaseKeyService::CountMacroListChars(FMacroClipboard.get()))) {
            key->FHasMacro = true;
            // Replaces the current slot with the clipboard contents, then LoadMacroIntoEditor
            // shows the pasted speed, multiplay and co-trigger.
            key->GetCurrentMacro()->Assign(FMacroClipboard.get());
            RefreshMacroText();
            LoadMacroIntoEditor();
            SetMacroModified();
        }
    }
    FForm.UpdateButtonImage(btnPaste, false, true);
}

// Returns null for a widget that is not a co-trigger button, or when the service has no key for
// that row's code.
const TKey* TMacroEditor::CoTriggerKeyOf(const QWidget* button) const
{
    for (std::size_t i = 0; i < FCoTriggerButtons.size(); ++i)
        if (FCoTriggerButtons[i] == button)
            return FForm.KeyService()->FindKeyByCode(CoTriggerRows[i].Code);
    return nullptr;
}

// Presses the button whose row code matches the key. A null key, or a code with no row, presses
// nothing.
void TMacroEditor::ShowCoTrigger(const TKey* key)
{
    if (!key)
        return;
    for (std::size_t i = 0; i < FCoTriggerButtons.size(); ++i)
        if (CoTriggerRows[i].Code == key->FCode)
            PressCoTriggerButton(FCoTriggerButtons[i]);
}

void TMacroEditor::PressCoTriggerButton(THSSpeedButton* button)
{
    button->SetHelpKeyword(DownKeyword);
    FForm.UpdateButtonImage(button, true, false);
    UpdateAssignCaption();
}

// Clears the pressed marker and redraws the button as up. The caption is left for the caller to
// update.
void TMacroEditor::ReleaseCoTriggerButton(THSSpeedButton* button)
{
    button->SetHelpKeyword(QString());
    FForm.UpdateButtonImage(button, false, true);
}

void TMacroEditor::ReleaseCoTriggerButtons()
{
    for (THSSpeedButton* button : FCoTriggerButtons)
        ReleaseCoTriggerButton(button);
}

// The buttons act like a radio group: pressing one releases the others and stores a clone of its
// key as the co-trigger. Clicking the pressed one releases it and removes the co-trigger.
void TMacroEditor::bCoTriggerClick(THSSpeedButton* button)
{
    TKeyList* macro = CurrentMacro();
    if (!macro)
        return;
    if (button->HelpKeyword() != DownKeyword) {
        ReleaseCoTriggerButtons();
        macro->FCoTrigger = TKey::Clone(CoTriggerKeyOf(button));
        SetMacroModified();
        PressCoTriggerButton(button);
    } else {
        ReleaseCoTriggerButton(button);
        if (const TKey* key = CoTriggerKeyOf(button))
            ClearCoTrigger(key->FCode);
    }
}

// Marks the macro modified even when the stored co-trigger has a different code and is kept.
void TMacroEditor::ClearCoTrigger(TKeyCode code)
{
    TKeyList* macro = CurrentMacro();
    if (!macro)
        return;
    SetMacroModified();
    if (macro->FCoTrigger && macro->FCoTrigger->FCode == code)
        macro->FCoTrigger.reset();
    UpdateAssignCaption();
}

// Builds the caption as co-trigger, then key name, with a layer prefix on layer index 1. For
// example, key "Y" with co-trigger "X" on that layer gives "Assign to Fn Layer X + Y". An empty
// name clears the text.
void TMacroEditor::UpdateAssignCaption()
{
    const TKBKey* key = SelectedKey();
    if (!key)
        return;
    std::string name = key->FKey ? key->FKey->FDisplayName : std::string();
    if (const TKey* coTrigger = key->GetCurrentMacro()->FCoTrigger.get())
        name = coTrigger->FDisplayName + " + " + name;
    const TKBLayer* layer = FForm.KeyService()->FCurrentLayer;
    if (layer && layer->FLayerIndex == 1)
        name = "Fn Layer " + name;
    pnlAssignMacro->setText(name.empty() ? QString() : "Assign to " + FromText(name));
}

// With a key, the caption is cleared and waits for UpdateAssignCaption. Without one, the prompt
// returns and the menu and placeholder are hidden. The memo is disabled for Tap and Hold keys.
void TMacroEditor::KeySelectionChanged()
{
    if (!Created())
        return;
    const TKBKey* key = SelectedKey();
    if (key) {
        SetFontColor(pnlAssignMacro, TextColor);
        pnlAssignMacro->clear();
    } else {
        HideMacroMenu();
        textMacroInput->hide();
        SetFontColor(pnlAssignMacro, HighlightColor);
        pnlAssignMacro->setText("Select a key above");
    }
    ColorSlotLabels(key);
    memoMacro->setEnabled(key && !key->FIsTapAndHold);
}

// Shows the number only when the rounded slider value is non-zero and the checkbox is clear.
// Otherwise it shows the setting's letter, and the slider accent switches between highlight and
// dark to match.
void TMacroEditor::RefreshValueLabel(const TPlaySetting& setting)
{
    const int value = TECSlider::RoundPosition(setting.Slider->Position());
    const bool ownValue = value != 0 && !setting.Check->isChecked();
    setting.Value->setText(ownValue ? QString::number(value) : setting.Letter);
    setting.Slider->SetAccentColor(ToQColor(ownValue ? HighlightColor : DarkColor));
}

// Moving the slider means choosing the macro's own value, so the checkbox is cleared and the
// slider snaps to the rounded position. That value is stored through the setting's member pointer,
// e.g. FSpeed.
void TMacroEditor::SliderReleased(const TPlaySetting& setting)
{
    TKeyList* macro = CurrentMacro();
    if (FLoadingMacro || !macro)
        return;
    setting.Check->setChecked(false);
    const int value = TECSlider::RoundPosition(setting.Slider->Position());
    setting.Slider->SetPosition(value);
    macro->*setting.Field = value;
    SetMacroModified();
    RefreshValueLabel(setting);
}

// Ticked stores 0, meaning the global speed or repeat-while-held. Cleared stores the slider's
// rounded value.
void TMacroEditor::CheckClicked(const TPlaySetting& setting)
{
    TKeyList* macro = CurrentMacro();
    if (FLoadingMacro || !macro)
        return;
    macro->*setting.Field =
        setting.Check->isChecked() ? 0 : TECSlider::RoundPosition(setting.Slider->Position());
    SetMacroModified();
    RefreshValueLabel(setting);
}
