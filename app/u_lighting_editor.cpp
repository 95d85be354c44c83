/*
 * Runs the lighting page of the main window. On first use it builds the effect-colour,
 * base-colour, zone, direction and speed panels; for each LED mode it shows the panels that mode
 * uses and keeps the caps, the preview and the key service in step. ApplyLightingEffect handles a
 * mode change: it stops the previews, reads the mode's settings back into the controls under
 * FApplyingEffect, and starts one of three single-shot timers — a breathe cycle, a walk through
 * the service's key frames, or an animation in gifViewer. Edits go to the key service and mark the
 * window modified; custom colours go to the app settings.
 */
#include "u_lighting_editor.h"

#include "ColorSwatch.h"
#include "HSSpeedButton.h"
#include "Knob.h"
#include "LabelBox.h"
#include "LedRing.h"
#include "UserDialog.h"
#include "gif_viewer.h"
#include "qt_color.h"
#include "u_base_key_service.h"
#include "u_color_panel.h"
#include "u_file_service.h"
#include "u_flag_guard.h"
#include "u_form_main.h"
#include "u_gif.h"
#include "u_preview_animations.h"
#include "u_side_menu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

constexpr QRect GifViewerPlace(400, 225, 1095, 357);
constexpr int PanelTop = 598;
constexpr int PanelHeight = 214; // ends above the background's accent line over the info line
constexpr int EffectPanelLeft = 397;
constexpr int ZonePanelLeft = 662; // the base-colour panel shares the place
constexpr QRect DirectionPanelPlace(927, PanelTop, 170, PanelHeight);
constexpr QRect SpeedPanelPlace(1107, PanelTop, 170, PanelHeight);
constexpr int PanelWidth = 255;
constexpr int HeadingLeft = 8;
constexpr int HeadingTop = 6;
constexpr int HeadingPx = 19;
constexpr int SpeedTextPx = 21;
constexpr QRect LedRingPlace(20, 42, 130, 130);
constexpr QRect KnobPlace(30, 52, 110, 110);
constexpr QSize ZoneButtonSize(110, 38);
constexpr int ZoneButtonLeft = 12;
constexpr int ZoneColumnStep = 122;
constexpr int ZoneButtonTop = 42;
constexpr int ZoneRowStep = 44;
constexpr QSize DirectionButtonSize(44, 44);

// Starting intervals. BreatheTimerTimer and NewGifTimerTimer replace theirs with the speed's entry
// from the tables below. LoadGifInterval is the short wait before an animation plays, and
// MonochromeInterval the wait before caps are redrawn after a colour choice.
constexpr int DesignedStepInterval = 500;
constexpr int LoadGifInterval = 50;
constexpr int MonochromeInterval = 10;
// The breathe level climbs by 20 from 0, clamps at 255, then falls: 0, 20 … 240, 255 (260
// clamped), 235 … 15, 0 (-5 clamped).
constexpr int BreatheStep = 20;
constexpr int BreatheTop = 255;
constexpr int PulseColorCount = 12;
constexpr int MinSpeed = 1;
constexpr int MaxSpeed = 9;
constexpr int DefaultSpeed = 5;

// Milliseconds of one preview step for the speeds 1 to 9.
constexpr std::array<int, 9> BreatheIntervals = {461, 384, 346, 307, 269, 230, 192, 153, 76};
// Both tables are indexed by speed minus 1: at speed 5 frames step every 233 ms and the breathe
// every 269 ms. A speed outside 1 to 9 leaves a timer's last interval in place.
constexpr std::array<int, 9> FrameIntervals = {400, 333, 300, 266, 233, 200, 166, 133, 66};

// The pulse colours in the order they cycle (red in the lowest byte).
constexpr std::array<TColor, PulseColorCount> PulseColors = {0xFF00FF, 0x8000FF, 0x0000FF, 0x0080FF,
                                                             0x00FFFF, 0x00FF80, 0x00FF00, 0x80FF00,
                                                             0xFFFF00, 0xFF8000, 0xFF0000, 0xFF0080};

// The side menu's hidden effect buttons in the order the selected effect is looked for.
struct TEffectButton
{
    const char* Button;
    TLedMode Mode;
};
// GetSelectedEffect returns the first entry whose button is down, so an earlier entry wins over a
// later one.
constexpr TEffectButton EffectButtons[] = {
    {"btnIndividual", lmIndividual}, {"btnMonochrome", lmMonochrome},
    {"btnBreathe", lmBreathe},       {"btnRGBSpectrum", lmSpectrum},
    {"btnRGBWave", lmWave},          {"btnReactive", lmReactive},
    {"btnStarlight", lmStarlight},   {"btnRebound", lmRebound},
    {"btnRipple", lmRipple},         {"btnLoop", lmLoop},
    {"btnPulse", lmPulse},           {"btnRain", lmRain},
    {"btnPitchBlack", lmPitchBlack}, {"btnDisableLed", lmDisabled},
};

// Returns nullptr for a mode without an entry, such as lmNone; ApplyLightingEffect then selects no
// entry.
const char* EffectButtonOf(TLedMode mode)
{
    for (const TEffectButton& entry : EffectButtons)
        if (entry.Mode == mode)
            return entry.Button;
    return nullptr;
}

// The zone buttons in the order of their pictures, with the key positions each stands for.
struct TZoneButton
{
    const char* Name;
    TZoneType Zone;
};
// Order matters twice: CreatePanels puts the i-th button in column i % 2 and row i / 2, and
// ConnectControls gives that button the i-th zone.
constexpr TZoneButton ZoneButtons[] = {
    {"btnAllZone", ztAll},           {"btnGameZone", ztGame},
    {"btnLeftModule", ztLeftModule}, {"btnRightModule", ztRightModule},
    {"btnNumberZone", ztNumber},     {"btnFunctionZone", ztFunction},
    {"btnWASDZone", ztWASD},         {"btnArrowZone", ztArrow},
};

// Expands inclusive ranges: {{0, 2}, {5, 5}} gives 0, 1, 2, 5. A pair whose first exceeds its last
// adds nothing.
std::vector<int> Positions(std::initializer_list<std::pair<int, int>> ranges)
{
    std::vector<int> positions;
    for (const auto& [first, last] : ranges)
        for (int i = first; i <= last; ++i)
            positions.push_back(i);
    return positions;
}

// Positions are cap indexes as FindCapByIndex takes them. ztAll gives an empty list because
// ApplyZoneColor colours every key of the layer itself.
std::vector<int> ZonePositions(TZoneType zone)
{
    switch (zone) {
    case ztNumber:
        return Positions({{19, 31}});
    case ztWASD:
        return {38, 54, 55, 56};
    case ztFunction:
        return Positions({{1, 13}});
    case ztGame:
        return {0, 17, 18, 34, 35, 51, 52, 67, 68, 83, 84};
    case ztArrow:
        return {81, 92, 93, 94};
    case ztLeftModule:
        return Positions({{0, 7}, {17, 25}, {34, 41}, {51, 58}, {67, 74}, {83, 88}});
    case ztRightModule:
        return Positions({{8, 16}, {26, 33}, {42, 50}, {59, 66}, {75, 82}, {89, 94}});
    case ztAll:
        break;
    }
    return {};
}

// The two panels differ only in these names and number lists, so one TColorPanel class builds
// both.
const TColorPanelNames EffectPanelNames = {
    "pnlEffectColor",
    "Effect Color",
    "ringPicker",
    "colorPreview",
    "eHTML",
    {"eRed", "eGreen", "eBlue"},
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
    {1, 2, 3, 4, 5, 6},
};
const TColorPanelNames BasePanelNames = {
    "pnlBaseColor",
    "Base Color",
    "ringPickerBase",
    "colorPreviewBase",
    "eHTMLBase",
    {"eRedBase", "eGreenBase", "eBlueBase"},
    {11, 13, 19, 17, 20, 12, 14, 16, 15, 18},
    {7, 8, 9, 10, 11, 12},
};

bool IsOneOf(TLedMode mode, std::initializer_list<TLedMode> modes)
{
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// Only these two modes keep a colour per key; for the others, CapColor derives cap colours from
// the mode's settings.
bool PaintsKeys(TLedMode mode)
{
    return mode == lmIndividual || mode == lmBreathe;
}

// Modes previewed by BreatheTimer. FramePreview's modes go to NewGifTimer, and the rest to an
// animation started through LoadGifTimer.
bool BreathePreview(TLedMode mode)
{
    return mode == lmBreathe || mode == lmPulse;
}

bool FramePreview(TLedMode mode)
{
    return IsOneOf(mode, {lmReactive, lmStarlight, lmRebound, lmLoop, lmRain});
}

// A filled label serves as the panel, with its heading as a child label sized to its text at the
// top left. The tooltip covers the panel's whole area.
QLabel* Panel(QWidget* parent, const char* name, QRect place, const char* heading, const char* hint)
{
    auto* panel = new QLabel(parent);
    panel->setObjectName(name);
    panel->setGeometry(place);
    panel->setAutoFillBackground(true);
    panel->setToolTip(hint);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, ToQColor(DarkColor));
    palette.setColor(QPalette::WindowText, ToQColor(TextColor));
    panel->setPalette(palette);
    auto* caption = new QLabel(heading, panel);
    QFont font("Tahoma");
    font.setPixelSize(HeadingPx);
    font.setBold(true);
    caption->setFont(font);
    caption->adjustSize();
    caption->move(HeadingLeft, HeadingTop);
    return panel;
}

// Every colour role takes DarkColor; the button's pictures come from the window's
// UpdateButtonImage in SetDirection and ResetDirectionButtons.
THSSpeedButton* GlyphButton(QWidget* parent, const char* name, QRect place, const QString& hint)
{
    auto* button = new THSSpeedButton(parent);
    button->setObjectName(name);
    button->setGeometry(place);
    button->SetTransparent(true);
    button->SetBorder(1);
    for (auto setter :
         {&THSSpeedButton::SetColor, &THSSpeedButton::SetLightColor, &THSSpeedButton::SetShadowColor,
          &THSSpeedButton::SetHotTrackColor, &THSSpeedButton::SetTransparentColor})
        (button->*setter)(DarkColor);
    button->setToolTip(hint);
    return button;
}

} // namespace

// Only the player and the timers are made here; the panels wait for Create. For this reason
// several methods below check Created() before touching them.
TLightingEditor::TLightingEditor(TFormMain& form) : QObject(&form), FForm(form)
{
    imgBackground = form.findChild<QWidget*>("imgBackground");
    imgKeyboardBack = form.findChild<QWidget*>("imgKeyboardBack");
    imgKeyboardLighting = form.findChild<QWidget*>("imgKeyboardLighting");
    // clNone marks an empty custom slot, the kind of swatch miAddCustColorClick looks for.
    FCustomColors.fill(clNone);
    CreatePlayerAndTimers();
    ConnectTimers();
    // The preview state starts out as it is after a mode change, so a step that runs before
    // ApplyLightingEffect still finds valid values.
    ResetBreathePreview();
    ResetFramePreview();
}

TLightingEditor::~TLightingEditor() = default;

// A later call returns early once Created() holds, so ApplyLightingEffect can call it on every
// mode change.
void TLightingEditor::Create()
{
    if (Created())
        return;
    CreatePanels();
    ConnectControls();
    // Colours set before the panels existed were kept in FEffectColor, FBaseColor and
    // FCustomColors; they are shown now.
    ShowKeptColors();
    if (OnCreated)
        OnCreated();
}

void TLightingEditor::CreatePlayerAndTimers()
{
    gifViewer = new TGIFViewer(&FForm);
    gifViewer->setObjectName("gifViewer");
    gifViewer->setGeometry(GifViewerPlace);
    gifViewer->hide();
    FForm.AnchorRight(gifViewer);

    // All four timers are single-shot. The breathe and frame handlers restart their own timer, so
    // stopping one between steps ends its cycle.
    auto timer = [this](const char* name, int interval) {
        auto* created = new QTimer(this);
        created->setObjectName(name);
        created->setSingleShot(true);
        created->setInterval(interval);
        return created;
    };
    BreatheTimer = timer("BreatheTimer", DesignedStepInterval);
    NewGifTimer = timer("NewGifTimer", DesignedStepInterval);
    LoadGifTimer = timer("LoadGifTimer", LoadGifInterval);
    MonochromeTimer = timer("MonochromeTimer", MonochromeInterval);
}

void TLightingEditor::CreatePanels()
{
    pnlEffectColor = new TColorPanel(&FForm, EffectPanelNames);
    pnlEffectColor->move(EffectPanelLeft, PanelTop);
    pnlBaseColor = new TColorPanel(&FForm, BasePanelNames);
    pnlBaseColor->move(ZonePanelLeft, PanelTop);
    pnlZone = Panel(&FForm, "pnlZone", QRect(ZonePanelLeft, PanelTop, PanelWidth, PanelHeight), "Zone",
                    "Apply selected color to a group of keys");
    // Two columns 122 pixels apart and rows 44 apart: button 5 lands in column 1, row 2, at (134,
    // 130).
    for (size_t i = 0; i < FZoneButtons.size(); ++i) {
        const QRect place(QPoint(ZoneButtonLeft + static_cast<int>(i % 2) * ZoneColumnStep,
                                 ZoneButtonTop + static_cast<int>(i / 2) * ZoneRowStep),
                          ZoneButtonSize);
        FZoneButtons[i] =
            GlyphButton(pnlZone, ZoneButtons[i].Name, place, "Apply selected color to a group of keys");
    }
    pnlDirection = Panel(&FForm, "pnlDirection", DirectionPanelPlace, "Direction",
                         "Customize the direction of the selected lighting effect");
    const QString directionHint = "Customize the direction of the selected lighting effect";
    btnDirUp =
        GlyphButton(pnlDirection, "btnDirUp", QRect(QPoint(63, 62), DirectionButtonSize), directionHint);
    btnDirDown =
        GlyphButton(pnlDirection, "btnDirDown", QRect(QPoint(63, 150), DirectionButtonSize), directionHint);
    btnDirLeft =
        GlyphButton(pnlDirection, "btnDirLeft", QRect(QPoint(17, 106), DirectionButtonSize), directionHint);
    btnDirRight =
        GlyphButton(pnlDirection, "btnDirRight", QRect(QPoint(109, 106), DirectionButtonSize), directionHint);
    btnDirHorizontal = GlyphButton(pnlDirection, "btnDirHorizontal",
                                   QRect(QPoint(30, 106), DirectionButtonSize), directionHint);
    btnDirVertical = GlyphButton(pnlDirection, "btnDirVertical", QRect(QPoint(96, 106), DirectionButtonSize),
                                 directionHint);
    for (THSSpeedButton* button :
         {btnDirUp, btnDirDown, btnDirLeft, btnDirRight, btnDirHorizontal, btnDirVertical}) {
        button->SetGroupIndex(1);
        button->SetAllowAllUp(true);
    }

    pnlSpeed = Panel(&FForm, "pnlSpeed", SpeedPanelPlace, "Speed",
                     "Customize the speed of the selected lighting effect");
    ledSpeed = new TLedRing(pnlSpeed);
    ledSpeed->setObjectName("ledSpeed");
    ledSpeed->setGeometry(LedRingPlace);
    ledSpeed->SetRange(MinSpeed, MaxSpeed);
    knobSpeed = new TKnob(pnlSpeed);
    knobSpeed->setObjectName("knobSpeed");
    knobSpeed->setGeometry(KnobPlace);
    knobSpeed->SetRange(MinSpeed, MaxSpeed);
    lblSpeedText = new QLabel(pnlSpeed);
    lblSpeedText->setObjectName("lblSpeedText");
    lblSpeedText->setGeometry(KnobPlace);
    lblSpeedText->setAlignment(Qt::AlignCenter);
    lblSpeedText->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont speedFont("Tahoma");
    speedFont.setPixelSize(SpeedTextPx);
    speedFont.setBold(true);
    lblSpeedText->setFont(speedFont);

    pmColorPreview = new QMenu(&FForm);
    pmColorPreview->setObjectName("pmColorPreview");
    miAddCustColor = pmColorPreview->addAction("Add to custom colors");
    miAddCustColor->setObjectName("miAddCustColor");

    for (QWidget* widget :
         std::initializer_list<QWidget*>{pnlEffectColor, pnlBaseColor, pnlZone, pnlDirection, pnlSpeed}) {
        widget->hide();
        FForm.AnchorRight(widget);
    }
    // The display is brought up to date by hand, since OnChange is only connected later in
    // ConnectControls.
    knobSpeed->SetPosition(DefaultSpeed);
    knobSpeedChange();
}

void TLightingEditor::ShowKeptColors()
{
    pnlEffectColor->ShowColor(FEffectColor);
    pnlBaseColor->ShowColor(FBaseColor);
    ShowCustomColors();
}

void TLightingEditor::ShowCustomColors()
{
    // The swatches take colours that are stored already: nothing here is the user's change.
    TFlagGuard showing(FShowingCustomColors);
    // Slots 0 to 5 go to the effect panel and 6 to 11 to the base panel, the same split
    // custColorChange reads back.
    for (size_t i = 0; i < 6; ++i) {
        pnlEffectColor->CustomSwatches()[i]->SetColor(FCustomColors[i]);
        pnlBaseColor->CustomSwatches()[i]->SetColor(FCustomColors[i + 6]);
    }
}

void TLightingEditor::ConnectTimers()
{
    connect(BreatheTimer, &QTimer::timeout, this, [this] { BreatheTimerTimer(); });
    connect(NewGifTimer, &QTimer::timeout, this, [this] { NewGifTimerTimer(); });
    connect(LoadGifTimer, &QTimer::timeout, this, [this] { LoadGifTimerTimer(); });
    connect(MonochromeTimer, &QTimer::timeout, this, [this] { MonochromeTimerTimer(); });
}

void TLightingEditor::ConnectControls()
{
    for (size_t i = 0; i < FZoneButtons.size(); ++i) {
        const TZoneType zone = ZoneButtons[i].Zone;
        // The zone is captured by value, so each button keeps its own zone after the loop.
        FZoneButtons[i]->OnClick = [this, zone] { ApplyZoneColor(zone); };
    }
    for (THSSpeedButton* button :
         {btnDirUp, btnDirDown, btnDirLeft, btnDirRight, btnDirHorizontal, btnDirVertical})
        button->OnClick = [this, button] { btnDirectionClick(button); };
    // While the knob moves only the shown number changes; the speed is stored and the preview
    // restarted on release.
    knobSpeed->OnChange = [this] { knobSpeedChange(); };
    knobSpeed->OnMouseUp = [this] { knobSpeedMouseUp(); };
    pnlEffectColor->OnColorChosen = [this](TColor color) {
        SetEffectColor(color);
        ApplyEffectColor();
    };
    // Every effect with a base colour runs the frame preview, whose next step shows a new base
    // colour: the base panel has no preview to bring up to date.
    pnlBaseColor->OnColorChosen = [this](TColor color) { SetBaseColor(color); };
    for (TColorPanel* panel : {pnlEffectColor, pnlBaseColor}) {
        panel->OnCustomChange = [this] { custColorChange(); };
        panel->OnPreviewMenu = [this](TColorSwatch* preview, QPoint at) { ShowPreviewMenu(preview, at); };
    }
    connect(miAddCustColor, &QAction::triggered, this, [this] { miAddCustColorClick(); });
    // Installed after the window's own filter, so this one runs first: the window ends some presses
    // itself (the keyboard picture paints keys on its press).
    qApp->installEventFilter(this);
}

bool TLightingEditor::eventFilter(QObject* watched, QEvent* event)
{
    // The flat buttons, the keyboard picture and the menu entries take no focus, so a click on one
    // never leaves the colour edit typed into; the value is taken before what the click starts, as
    // it is before the window closes.
    if (event->type() == QEvent::MouseButtonPress && event->spontaneous()) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        // A press on the widget that already has focus, such as the colour edit itself, is left
        // alone so typing in it is not cut short.
        if (widget && widget->window() == &FForm && !widget->hasFocus())
            TakeTypedColor();
    } else if (event->type() == QEvent::Close && watched == &FForm) {
        TakeTypedColor();
    }
    // The filter only watches events and never consumes them.
    return false;
}

void TLightingEditor::TakeTypedColor()
{
    pnlEffectColor->LeaveEdit();
    pnlBaseColor->LeaveEdit();
}

// The mode is held only by the key service; the editor keeps no copy.
TLedMode TLightingEditor::CurrentMode() const
{
    return static_cast<TLedMode>(FForm.KeyService()->GetLedMode());
}

void TLightingEditor::MarkModified()
{
    // The layout's own modified flag is passed through unchanged; only the second argument comes
    // from this editor.
    FForm.SetModified(FForm.LayoutModified(), 1);
}

bool TLightingEditor::Loading() const
{
    return FForm.Loading();
}

// Each lower() puts its widget at the bottom of its siblings, so the last one lowered ends lowest.
// A leaves, bottom up: background, keyboard back, player, caps, lighting picture. B swaps the
// player and the caps, putting the animation over them.
void TLightingEditor::LayeringA()
{
    imgKeyboardLighting->lower();
    FForm.SendCapsToBack();
    gifViewer->lower();
    imgKeyboardBack->lower();
    imgBackground->lower();
}

void TLightingEditor::LayeringB()
{
    imgKeyboardLighting->lower();
    gifViewer->lower();
    FForm.SendCapsToBack();
    imgKeyboardBack->lower();
    imgBackground->lower();
}

// The hand pointer marks the keyboard picture as clickable; ApplyLightingEffect sets it for
// Individual, Breathe and Pulse.
void TLightingEditor::SetHandPointer(bool hand)
{
    imgKeyboardLighting->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TLightingEditor::SetKnobPosition(int speed)
{
    knobSpeed->SetPosition(speed);
}

void TLightingEditor::ApplyLightingEffect(TLedMode mode)
{
    Create();
    TBaseKeyService& service = *FForm.KeyService();
    // The frame list is dropped first, so a repaint during the change finds no old frames to light
    // caps with.
    service.FCurrentGif = nullptr;
    // While the guard lives, SetEffectColor and SetBaseColor only show colours without storing
    // them, and btnDirectionClick ignores clicks. Reading the mode back therefore marks nothing
    // modified.
    TFlagGuard applying(FApplyingEffect);
    StopPreviewTimers();
    service.SetLedMode(mode);
    // A hidden player would go on decoding frames no one sees; an effect that plays it starts it again.
    gifViewer->Stop();
    gifViewer->hide();
    FForm.ShowCaps(false);
    // Every direction button is released here; modes with a direction press one again below
    // through SetDirection.
    ResetDirectionButtons();
    ResetBreathePreview();
    ResetFramePreview();

    // Panel kinds: 1 effect colour, 6 base colour, 2 direction, 3 speed, 5 zone.
    ShowLightingPanel(1, mode,
                      IsOneOf(mode, {lmIndividual, lmMonochrome, lmBreathe, lmReactive, lmStarlight,
                                     lmRebound, lmRipple, lmLoop, lmRain}));
    ShowLightingPanel(6, mode, IsOneOf(mode, {lmReactive, lmStarlight, lmRebound, lmLoop, lmRain}));
    ShowLightingPanel(2, mode, IsOneOf(mode, {lmWave, lmRebound, lmLoop}));
    ShowLightingPanel(3, mode,
                      IsOneOf(mode, {lmBreathe, lmSpectrum, lmWave, lmReactive, lmStarlight, lmRebound,
                                     lmRipple, lmLoop, lmPulse, lmRain}));
    ShowLightingPanel(5, mode, PaintsKeys(mode));
    // The reset button shows only for the two painting modes, the only ones ResetLightingClick
    // acts on.
    FForm.findChild<QWidget*>("btnResetAll")->setVisible(PaintsKeys(mode));
    SetHandPointer(false);

    // Ripple is skipped here and handled in its own case below.
    if (const char* button = EffectButtonOf(mode); button && mode != lmRipple)
        SelectEffectEntry(button);
    switch (mode) {
    case lmIndividual:
        LayeringA();
        FForm.ShowCaps(true);
        SetHandPointer(true);
        break;
    case lmMonochrome:
        LayeringA();
        // Each mode shows its own stored effect colour, which the guard keeps from being written
        // back.
        SetEffectColor(service.GetMonochromeColor());
        FForm.ShowCaps(true);
        break;
    case lmBreathe:
    case lmPulse:
        LayeringA();
        SetKnobPosition(service.GetLedSpeed());
        FForm.ShowCaps(true);
        SetHandPointer(true);
        break;
    case lmSpectrum:
        LayeringB();
        SetKnobPosition(service.GetLedSpeed());
        break;
    case lmWave:
        LayeringB();
        SetKnobPosition(service.GetLedSpeed());
        SetDirection(service.GetLedDirection(), mode);
        break;
    case lmRipple:
        // Ripple has no entry of its own: asking for its button leaves every entry unselected.
        SelectEffectEntry("btnRipple");
        LayeringB();
        SetKnobPosition(service.GetLedSpeed());
        SetEffectColor(service.GetRippleColor());
        SetDirection(service.GetLedDirection(), mode);
        break;
    case lmReactive:
    case lmStarlight:
    case lmRebound:
    case lmLoop:
    case lmRain: {
        LayeringA();
        SetKnobPosition(service.GetLedSpeed());
        FForm.ShowCaps(true);
        const std::pair<TColor, TColor> colors =
            mode == lmReactive    ? std::pair{service.GetReactiveColor(), service.GetReactiveBaseColor()}
            : mode == lmStarlight ? std::pair{service.GetStarlightColor(), service.GetStarlightBaseColor()}
            : mode == lmRebound   ? std::pair{service.GetReboundColor(), service.GetReboundBaseColor()}
            : mode == lmLoop      ? std::pair{service.GetLoopColor(), service.GetLoopBaseColor()}
                                  : std::pair{service.GetRainColor(), service.GetRainBaseColor()};
        SetEffectColor(colors.first);
        SetBaseColor(colors.second);
        const int direction = service.GetLedDirection();
        // Rebound has only horizontal and vertical. A stored 0 or 3 is shown as 1, horizontal, and
        // SetDirection writes that 1 back to the service.
        SetDirection(mode == lmRebound && (direction == 0 || direction == 3) ? 1 : direction, mode);
        break;
    }
    default:
        break;
    }
    // In debug runs the player is lifted above everything, whatever the layering just chose.
    if (Config().DebugOn)
        gifViewer->raise();
    RefreshLightingView(false, true);
    // Exactly one preview starts: the breathe timer, the frame timer, or the load timer that plays
    // an animation.
    if (BreathePreview(mode))
        BreatheTimer->start();
    else if (FramePreview(mode))
        NewGifTimer->start();
    else
        LoadGifTimer->start();
}

TColor TLightingEditor::CapColor(TLedMode mode, int index) const
{
    const TBaseKeyService& service = *FForm.KeyService();
    auto lit = [&] {
        const TGif* gif = service.FCurrentGif;
        // FFrameIndex counts from 1, so frame FFrameIndex - 1 is the one shown. 0 means no frame
        // yet, and every cap then takes the base colour.
        if (!gif || FFrameIndex < 1)
            return false;
        const TGifFrame* frame = gif->GetItem(FFrameIndex - 1);
        return frame && std::find(frame->FKeys.begin(), frame->FKeys.end(), index) != frame->FKeys.end();
    };
    switch (mode) {
    case lmPulse:
        return FBreatheColor;
    case lmMonochrome:
        return service.GetMonochromeColor();
    case lmReactive:
        return lit() ? service.GetReactiveColor() : service.GetReactiveBaseColor();
    case lmStarlight:
        return lit() ? service.GetStarlightColor() : service.GetStarlightBaseColor();
    case lmRebound:
        return lit() ? service.GetReboundColor() : service.GetReboundBaseColor();
    case lmLoop:
        return lit() ? service.GetLoopColor() : service.GetLoopBaseColor();
    case lmRain:
        return lit() ? service.GetRainColor() : service.GetRainBaseColor();
    case lmRipple:
        return service.GetRippleColor();
    default:
        return clNone;
    }
}

void TLightingEditor::RefreshLightingView(bool blank, bool repaint)
{
    TBaseKeyService& service = *FForm.KeyService();
    TKBLayer* layer = service.FCurrentLayer;
    // With no current layer, nothing changes.
    if (!layer)
        return;
    const TLedMode mode = CurrentMode();
    for (const auto& key : layer->FKeys) {
        TLabelBox* cap = FForm.FindCapByIndex(key->FIndex);
        // Keys without a cap in the window are skipped.
        if (!cap)
            continue;
        const TColor oldBack = cap->BackColor;
        const bool oldOpaque = cap->Opaque;
        const int oldTransparency = cap->Transparency;
        const bool oldBorder = cap->BorderStyle != bsNone;
        const bool hadText = !cap->text().isEmpty();
        cap->setText(QString());
        cap->BorderStyle = bsNone;
        // Blank clears every cap to clNone whatever the mode; ResetLightingClick uses it after
        // erasing the colours.
        if (blank) {
            cap->BackColor = clNone;
        } else {
            cap->Opaque = !BreathePreview(mode);
            // Breathe and Pulse draw caps non-opaque at FBreatheLevel. Other modes are opaque, and
            // the change test below then ignores the level.
            cap->Transparency = FBreatheLevel;
            TColor color = PaintsKeys(mode) ? key->FColor : CapColor(mode, key->FIndex);
            // A stored 0 counts as no colour. For the painting modes the key's own value is
            // rewritten to clNone as well.
            if (color == 0) {
                color = clNone;
                if (PaintsKeys(mode))
                    key->FColor = clNone;
            }
            cap->BackColor = color;
        }
        // Only caps whose look changed are drawn again, each at once on its own: many small
        // rectangles collected into one update would be painted as the whole keyboard area.
        const bool changed =
            hadText || oldBorder || cap->BackColor != oldBack ||
            (cap->BackColor != clNone &&
             (cap->Opaque != oldOpaque || (!cap->Opaque && cap->Transparency != oldTransparency)));
        if (repaint && changed)
            cap->repaint();
    }
}

void TLightingEditor::ShowLightingPanel(int kind, TLedMode mode, bool visible)
{
    if (!Created())
        return;
    switch (kind) {
    case 1:
        pnlEffectColor->setVisible(visible);
        break;
    // Kind 2 also chooses the buttons: four arrows for modes other than Rebound, horizontal and
    // vertical for Rebound.
    case 2: {
        pnlDirection->setVisible(visible);
        const bool rebound = mode == lmRebound;
        for (THSSpeedButton* button : {btnDirUp, btnDirDown, btnDirLeft, btnDirRight})
            button->setVisible(!rebound);
        btnDirHorizontal->setVisible(rebound);
        btnDirVertical->setVisible(rebound);
        break;
    }
    case 3:
        pnlSpeed->setVisible(visible);
        break;
    case 5:
        pnlZone->setVisible(visible);
        break;
    case 6:
        // Besides the mode's need, the base panel requires demo mode or LedFirmwareAtLeast(1, 0,
        // 44).
        pnlBaseColor->setVisible(visible &&
                                 (Config().DemoMode || FForm.FileService()->LedFirmwareAtLeast(1, 0, 44)));
        break;
    default:
        break;
    }
}

void TLightingEditor::SelectEffectEntry(const char* button)
{
    TSideMenu& menu = *FForm.SideMenu();
    menu.SelectMenuAction(menu.FindButton(button), nullptr, nullptr);
}

// Searches in EffectButtons order and returns lmNone when no button is down.
TLedMode TLightingEditor::GetSelectedEffect() const
{
    const TSideMenu& menu = *FForm.SideMenu();
    for (const TEffectButton& entry : EffectButtons)
        if (const THSSpeedButton* button = menu.FindButton(entry.Button); button && button->Down())
            return entry.Mode;
    return lmNone;
}

// A missing cap does nothing, and a 0 colour is stored as clNone. Each call marks the window
// modified, once per key in a zone.
void TLightingEditor::SetKeyColor(TLabelBox* cap, TColor color)
{
    if (!cap)
        return;
    if (color == 0)
        color = clNone;
    TBaseKeyService& service = *FForm.KeyService();
    // The key record is looked up in the current layer by the cap's index. A cap without a record
    // still shows the colour.
    if (TKBKey* key = service.FindLayerKeyByIndex(service.FCurrentLayer, cap->Index))
        key->FColor = color;
    cap->BackColor = color;
    cap->update();
    MarkModified();
}

// Works only in the painting modes and uses the effect ring's colour. ztAll writes every key of
// the layer and repaints once; other zones go key by key through SetKeyColor, which skips
// positions without a cap.
void TLightingEditor::ApplyZoneColor(TZoneType zone)
{
    if (!PaintsKeys(CurrentMode()))
        return;
    const TColor color = pnlEffectColor->RingColor();
    TBaseKeyService& service = *FForm.KeyService();
    if (zone == ztAll) {
        if (TKBLayer* layer = service.FCurrentLayer)
            for (const auto& key : layer->FKeys)
                key->FColor = color;
        RefreshLightingView(false, true);
    } else {
        for (int index : ZonePositions(zone))
            SetKeyColor(FForm.FindCapByIndex(index), color);
    }
    MarkModified();
}

// Codes: 0 down, 1 left or horizontal, 2 up or vertical, 3 right. Example: 2 in Rebound puts only
// btnDirVertical down. The service gets the code after the buttons are updated.
void TLightingEditor::SetDirection(int direction, TLedMode mode)
{
    const bool rebound = mode == lmRebound;
    const std::pair<THSSpeedButton*, bool> states[] = {
        {btnDirVertical, direction == 2 && rebound},
        {btnDirUp, direction == 2 && !rebound},
        {btnDirDown, direction == 0},
        {btnDirHorizontal, direction == 1 && rebound},
        {btnDirLeft, direction == 1 && !rebound},
        {btnDirRight, direction == 3},
    };
    for (const auto& [button, down] : states) {
        button->SetDown(down);
        FForm.UpdateButtonImage(button, false, false);
    }
    FForm.KeyService()->SetLedDirection(direction);
}

void TLightingEditor::ResetDirectionButtons()
{
    for (THSSpeedButton* button :
         {btnDirUp, btnDirDown, btnDirLeft, btnDirRight, btnDirHorizontal, btnDirVertical}) {
        button->SetDown(false);
        FForm.UpdateButtonImage(button, false, true);
    }
}

void TLightingEditor::btnDirectionClick(THSSpeedButton* sender)
{
    if (FApplyingEffect)
        return;
    // A button matched by none of the tests below, btnDirRight, gives 3.
    int direction = 3;
    if (sender == btnDirUp || sender == btnDirVertical)
        direction = 2;
    else if (sender == btnDirLeft || sender == btnDirHorizontal)
        direction = 1;
    else if (sender == btnDirDown)
        direction = 0;
    const TLedMode mode = CurrentMode();
    SetDirection(direction, mode);
    MarkModified();
    // Frame previews restart from frame 1 in the new direction. Other modes reload, since
    // PlayEffectGif chooses its animation by direction.
    if (FramePreview(mode)) {
        ResetFramePreview();
        NewGifTimer->start();
    } else {
        LoadGifTimer->start();
    }
}

void TLightingEditor::ResetBreathePreview()
{
    FBreatheLevel = 0;
    // The colour index runs 1 to 12 into PulseColors.
    FBreatheColorIndex = 1;
    FBreatheFalling = 0;
    FBreatheColor = clNone;
}

void TLightingEditor::ResetFramePreview()
{
    FFrameIndex = 0;
}

void TLightingEditor::BreatheTimerTimer()
{
    // The speed is read on every step, so a change takes effect from the next interval.
    BreatheTimer->stop();
    const int speed = FForm.KeyService()->GetLedSpeed();
    if (speed >= MinSpeed && speed <= MaxSpeed)
        BreatheTimer->setInterval(BreatheIntervals[static_cast<size_t>(speed - 1)]);
    FBreatheLevel += FBreatheFalling == 0 ? BreatheStep : -BreatheStep;
    if (FBreatheLevel >= BreatheTop) {
        FBreatheLevel = BreatheTop;
        FBreatheFalling = 1;
    } else if (FBreatheLevel <= 0) {
        FBreatheLevel = 0;
        FBreatheFalling = 0;
        // The colour moves on each time the level reaches 0: at 12, 12 % 12 + 1 gives 1 again.
        FBreatheColorIndex = FBreatheColorIndex % PulseColorCount + 1;
    }
    // Pulse caps take this colour through CapColor; Breathe caps keep their own key colours and
    // only fade.
    FBreatheColor = PulseColors[static_cast<size_t>(FBreatheColorIndex - 1)];
    RefreshLightingView(false, true);
    BreatheTimer->start();
}

void TLightingEditor::NewGifTimerTimer()
{
    NewGifTimer->stop();
    TBaseKeyService& service = *FForm.KeyService();
    const int direction = service.GetLedDirection();
    switch (CurrentMode()) {
    case lmRain:
        // Each mode takes its frame list from the service. Loop has one list per direction 0 to 3;
        // Rebound uses the vertical list for 2 and the horizontal one otherwise. A Loop direction
        // outside 0 to 3 keeps the list already set.
        service.FCurrentGif = service.FRainGif.get();
        break;
    case lmReactive:
        service.FCurrentGif = service.FReactiveGif.get();
        break;
    case lmStarlight:
        service.FCurrentGif = service.FStarlightGif.get();
        break;
    case lmLoop: {
        const std::array<TGif*, 4> loops = {service.FLoopDownGif.get(), service.FLoopLeftGif.get(),
                                            service.FLoopUpGif.get(), service.FLoopRightGif.get()};
        if (direction >= 0 && direction < 4)
            service.FCurrentGif = loops[static_cast<size_t>(direction)];
        break;
    }
    case lmRebound:
        service.FCurrentGif =
            direction == 2 ? service.FReboundVerticalGif.get() : service.FReboundHorizontalGif.get();
        break;
    default:
        service.FCurrentGif = nullptr;
        break;
    }
    // Without a frame list the timer is not restarted, and the frame preview ends.
    if (!service.FCurrentGif)
        return;
    const int speed = service.GetLedSpeed();
    if (speed >= MinSpeed && speed <= MaxSpeed)
        NewGifTimer->setInterval(FrameIntervals[static_cast<size_t>(speed - 1)]);
    // Wraps after the last frame: with 8 frames the index runs 1 to 8 and then 1 again; 0 after a
    // reset steps to 1.
    FFrameIndex = FFrameIndex == service.FCurrentGif->Count() ? 1 : FFrameIndex + 1;
    RefreshLightingView(false, true);
    NewGifTimer->start();
}

void TLightingEditor::LoadGifTimerTimer()
{
    LoadGifTimer->stop();
    // The speed comes from the knob rounded with RoundHalfEven, not from the service.
    PlayEffectGif(RoundHalfEven(knobSpeed->Position()), FForm.KeyService()->GetLedDirection());
}

void TLightingEditor::MonochromeTimerTimer()
{
    // Runs once, MonochromeInterval after a colour choice, to redraw the caps in the new colour.
    MonochromeTimer->stop();
    RefreshLightingView(false, true);
}

void TLightingEditor::PlayEffectGif(int speed, int direction)
{
    const std::string name = PreviewName(CurrentMode(), speed, direction);
    // An empty name means the mode has no animation; the player stops and hides.
    if (name.empty()) {
        if (gifViewer->IsPlaying())
            gifViewer->Stop();
        gifViewer->hide();
        return;
    }
    // The same name as last time skips loading and only starts the player again.
    if (name != FCurrentGifName) {
        gifViewer->Stop();
        // A preview that is not there shows nothing and says nothing.
        if (!gifViewer->LoadFromResource(name))
            return;
    }
    gifViewer->show();
    gifViewer->Start();
    // Recorded only after a successful load, so a name that failed is tried again next time.
    FCurrentGifName = name;
}

void TLightingEditor::knobSpeedChange()
{
    const int shown = RoundHalfEven(knobSpeed->Position());
    lblSpeedText->setText(QString::number(shown));
    ledSpeed->SetValue(shown);
}

void TLightingEditor::knobSpeedMouseUp()
{
    // Does nothing while Loading() is true.
    if (Loading())
        return;
    const int speed = RoundHalfEven(knobSpeed->Position());
    // Snaps the knob to the whole speed that is about to be stored.
    if (knobSpeed->Position() != speed)
        knobSpeed->SetPosition(speed);
    FForm.KeyService()->SetLedSpeed(speed);
    MarkModified();
    knobSpeed->setEnabled(false);
    StopPreviewTimers();
    const TLedMode mode = CurrentMode();
    if (BreathePreview(mode)) {
        ResetBreathePreview();
        BreatheTimer->start();
    } else if (FramePreview(mode)) {
        ResetFramePreview();
        NewGifTimer->start();
    } else {
        LoadGifTimer->start();
    }
    knobSpeed->setEnabled(true);
}

void TLightingEditor::imgKeyboardLightingMouseDown(QPoint windowPoint)
{
    // Ignored before the panels exist and outside the painting modes. A point off every cap does
    // nothing.
    if (!Created() || !PaintsKeys(CurrentMode()))
        return;
    if (TLabelBox* cap = FForm.FindCapAt(windowPoint.x(), windowPoint.y()))
        SetKeyColor(cap, pnlEffectColor->RingColor());
}

void TLightingEditor::ResetLightingClick()
{
    const TLedMode mode = CurrentMode();
    if (!PaintsKeys(mode))
        return;
    // The question differs for Individual; any answer but Yes leaves the colours as they are.
    const std::string question = mode == lmIndividual ? "Do you want to erase color assignments for each key"
                                                      : "Do you want to reset the current Lighting profile?\n"
                                                        "All assigned colors will be lost.";
    if (ShowUserDialog("Reset Lighting", question, mtConfirmation, mbYes | mbNo, 210) != mrYes)
        return;
    if (TKBLayer* layer = FForm.KeyService()->FCurrentLayer)
        for (const auto& key : layer->FKeys)
            key->FColor = clNone;
    RefreshLightingView(true, true);
    MarkModified();
}

// MonochromeTimer is left out, so PausePreview never pauses it; StopPreviews stops it separately.
std::array<QTimer*, 3> TLightingEditor::PreviewTimers() const
{
    return {BreatheTimer, NewGifTimer, LoadGifTimer};
}

void TLightingEditor::StopPreviewTimers()
{
    for (QTimer* timer : PreviewTimers())
        timer->stop();
}

// Unlike PausePreview, this also stops the colour redraw and hides the player, and keeps nothing
// to resume.
void TLightingEditor::StopPreviews()
{
    StopPreviewTimers();
    MonochromeTimer->stop();
    gifViewer->Stop();
    gifViewer->hide();
}

void TLightingEditor::Leave()
{
    StopPreviews();
    // lmNone matters only to kind 2's choice of buttons, which a hidden panel does not show.
    for (int kind : {1, 2, 3, 5, 6})
        ShowLightingPanel(kind, lmNone, false);
}

// Writes the colour to the current mode's setting and marks the window modified; modes without one
// return before the mark.
void TLightingEditor::StoreEffectColor(TColor color)
{
    TBaseKeyService& service = *FForm.KeyService();
    switch (CurrentMode()) {
    case lmMonochrome:
        service.SetMonochromeColor(color);
        break;
    case lmReactive:
        service.SetReactiveColor(color);
        break;
    case lmStarlight:
        service.SetStarlightColor(color);
        break;
    case lmRebound:
        service.SetReboundColor(color);
        break;
    case lmRipple:
        service.SetRippleColor(color);
        break;
    case lmLoop:
        service.SetLoopColor(color);
        break;
    case lmRain:
        service.SetRainColor(color);
        break;
    default:
        // Elsewhere the colour only paints keys.
        return;
    }
    MarkModified();
}

// Only the five frame-preview modes have a base colour; for the others nothing is stored or
// marked.
void TLightingEditor::StoreBaseColor(TColor color)
{
    TBaseKeyService& service = *FForm.KeyService();
    switch (CurrentMode()) {
    case lmReactive:
        service.SetReactiveBaseColor(color);
        break;
    case lmStarlight:
        service.SetStarlightBaseColor(color);
        break;
    case lmRebound:
        service.SetReboundBaseColor(color);
        break;
    case lmLoop:
        service.SetLoopBaseColor(color);
        break;
    case lmRain:
        service.SetRainBaseColor(color);
        break;
    default:
        return;
    }
    MarkModified();
}

// The colour is always kept and shown once the panel exists. It is stored only for a user's
// change, not during loading or ApplyLightingEffect.
void TLightingEditor::SetEffectColor(TColor color)
{
    FEffectColor = color;
    if (Created())
        pnlEffectColor->ShowColor(color);
    if (!Loading() && !FApplyingEffect)
        StoreEffectColor(color);
}

// The same rules as SetEffectColor, applied to the base colour.
void TLightingEditor::SetBaseColor(TColor color)
{
    FBaseColor = color;
    if (Created())
        pnlBaseColor->ShowColor(color);
    if (!Loading() && !FApplyingEffect)
        StoreBaseColor(color);
}

// A short timer rather than a direct refresh: start() restarts a running timer, so changes within
// 10 ms redraw the caps once.
void TLightingEditor::ApplyEffectColor()
{
    if (IsOneOf(CurrentMode(), {lmMonochrome, lmReactive, lmStarlight, lmRebound, lmRipple, lmLoop, lmRain}))
        MonochromeTimer->start();
}

void TLightingEditor::LoadCustomColors(const TAppSettings& settings)
{
    // Slots 1 to 6 belong to the effect panel's swatches and 7 to 12 to the base panel's.
    FCustomColors = {
        settings.CustColor1, settings.CustColor2,  settings.CustColor3,  settings.CustColor4,
        settings.CustColor5, settings.CustColor6,  settings.CustColor7,  settings.CustColor8,
        settings.CustColor9, settings.CustColor10, settings.CustColor11, settings.CustColor12,
    };
    if (Created())
        ShowCustomColors();
}

// False before the panels exist.
bool TLightingEditor::ColorEditHasFocus() const
{
    return Created() && (pnlEffectColor->HasEditFocus() || pnlBaseColor->HasEditFocus());
}

void TLightingEditor::custColorChange()
{
    // Ignored during loading and for swatch updates this class makes itself through
    // ShowCustomColors.
    if (Loading() || FShowingCustomColors)
        return;
    std::array<TColor, 12> colors;
    for (size_t i = 0; i < 6; ++i) {
        colors[i] = pnlEffectColor->CustomSwatches()[i]->Color();
        colors[i + 6] = pnlBaseColor->CustomSwatches()[i]->Color();
    }
    StoreCustomColors(colors);
    std::string error;
    // Success is judged by SaveAppSettings leaving error empty. FCustomColors then holds the last
    // set that was written.
    FForm.FileService()->SaveAppSettings(error);
    if (error.empty()) {
        FCustomColors = colors;
        return;
    }
    // The file layer has reported the failed write. A swatch left showing the colour would be lost
    // at the next start without a word: the swatches and the settings go back to what is stored.
    StoreCustomColors(FCustomColors);
    ShowCustomColors();
}

void TLightingEditor::StoreCustomColors(const std::array<TColor, 12>& colors)
{
    // SetCustColor numbers its slots 1 to 12.
    for (size_t i = 0; i < colors.size(); ++i)
        FForm.FileService()->SetCustColor(colors[i], static_cast<int>(i) + 1);
}

void TLightingEditor::ShowPreviewMenu(TColorSwatch* preview, QPoint globalPos)
{
    // The swatch is kept for miAddCustColorClick, which runs later, when the menu entry is chosen.
    FPopupPreview = preview;
    pmColorPreview->popup(globalPos);
}

void TLightingEditor::miAddCustColorClick()
{
    // Looks for the first swatch still at clNone, effect panel first and then base. With none
    // free, nothing happens.
    if (!FPopupPreview)
        return;
    const TColor color = FPopupPreview->Color();
    for (TColorPanel* panel : {pnlEffectColor, pnlBaseColor}) {
        for (TColorSwatch* swatch : panel->CustomSwatches()) {
            if (swatch->Color() == clNone) {
                swatch->SetColor(color);
                return;
            }
        }
    }
}

// Only timers running at that moment are recorded, so ResumePreview restarts exactly those. The
// player counts only when it is visible and playing.
TLightingEditor::TPausedPreview TLightingEditor::PausePreview()
{
    TPausedPreview paused;
    for (QTimer* timer : PreviewTimers()) {
        if (timer->isActive()) {
            timer->stop();
            paused.Timers.push_back(timer);
        }
    }
    if (gifViewer->isVisible() && gifViewer->IsPlaying()) {
        gifViewer->Stop();
        paused.Player = true;
    }
    return paused;
}

void TLightingEditor::ResumePreview(const TPausedPreview& paused)
{
    // A step's own state (frame, level) was kept: the preview goes on from where it stood.
    for (QTimer* timer : paused.Timers)
        timer->start();
    if (paused.Player)
        gifViewer->Start();
}

// With a null editor nothing is paused, and the destructor then resumes nothing.
TPreviewPause::TPreviewPause(TLightingEditor* editor)
    : FEditor(editor), FPaused(editor ? editor->PausePreview() : TLightingEditor::TPausedPreview{})
{}

// Resumes when the scope ends, also when it is left by an exception.
TPreviewPause::~TPreviewPause()
{
    if (FEditor)
        FEditor->ResumePreview(FPaused);
}
