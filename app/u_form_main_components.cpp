// The main window's components as designed: one table row per component, then the key caps,
// the image lists, the hover pictures and the event bindings.
#include "u_form_main.h"

#include "HSSpeedButton.h"
#include "LabelBox.h"
#include "LineObj.h"
#include "app_pictures.h"
#include "ec_switch.h"
#include "label_text_geometry.h"
#include "qt_color.h"
#include "u_file_service.h"
#include "u_form_parts.h"
#include "u_image.h"
#include "u_key_caps.h"
#include "u_lighting_editor.h"
#include "u_macro_editor.h"
#include "u_menu_list.h"
#include "u_side_menu.h"

#include <QFontMetricsF>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Picks the widget CreateComponents makes for a row: a QLabel with centred text and filled
// background for Panel, a scaled TImage for Image, a QLabel that lets the mouse through for Label,
// a THSSpeedButton for Button, a TLineObj for Line.
enum class TKind
{
    Panel,
    Image,
    Label,
    Button,
    Line
};

// What a component follows when the window changes size: nothing (Left), the right edge, the
// bottom and right edges, or it stretches along a side or over the whole window.
enum class TAnchor
{
    // Left leaves the component where CreateComponents put it, because ApplyAnchors skips it
    // without calling setGeometry.
    Left,
    Right,
    BottomRight,
    // Stretch ignores the designed place and takes the window's whole rect.
    Stretch,
    // Width keeps the left and top and widens by the window's change in width.
    Width,
    // BottomWide moves down by the change in height and widens by the change in width, as the
    // bottom border line does.
    BottomWide,
    // LeftSide keeps its place and grows by the change in height; RightSide also moves with the
    // right edge.
    LeftSide,
    RightSide
};

// One designed component, read once by CreateComponents; its place is in the coordinates of a
// window of DesignWidth by DesignHeight.
struct TComponentRow
{
    const char* Name;
    TKind Kind;
    // The parent is found by name among children already made, so a parent's row must come before
    // its children's rows in FrameComponents.
    const char* Parent; // nullptr: the window
    int Left, Top, Width, Height;
    // The caption, used only by Panel and Label rows.
    const char* Text;
    // Empty for none; for a button the hint goes on as its tooltip even when it is empty.
    const char* Hint;
    TColor Color; // panel background, button face; clNone: none
    TColor FontColor;
    // Pixel size of the Tahoma font set by SetTextStyle; button rows skip the text style, so for
    // them this and the font colour go unused.
    int FontPx;
    bool Bold;
    bool Visible;
    TAnchor Anchor;
    // Read only by Image rows; an Image row with nullptr gets whatever SetPictureResource makes of
    // it, and imgProfile has its picture set later through SetControlImage.
    const char* Picture; // resource of a stretched picture, or nullptr
};

// Text colours of the connection, demo and debug labels, and the font colour given to the button
// rows.
constexpr TColor Lime = 0x00FF00;
constexpr TColor Red = 0x0000FF;
constexpr TColor White = 0xFFFFFF;
// Picture buttons show their glyph alone: their face, frame and transparent colour are this one
// colour, so the softened face is keyed out whole and the window shows through around the glyph.
constexpr TColor PictureButtonColor = 0x262626;
// Colour of the six lines that draw the window's frame.
constexpr TColor BorderLineColor = 0x969696;

// clang-format off
constexpr TComponentRow FrameComponents[] = {
    // name                 kind          parent      left  top  width height text  hint  colour  font colour  px  bold  visible  anchor  picture
    {"imgBackground", TKind::Image, nullptr, -3, 0, 1551, 850, "", "", clNone, TextColor, 19, false, true, TAnchor::Stretch, pictures::Background},
    {"pnlTop", TKind::Panel, nullptr, 0, 2, 1551, 47, "", "", DarkColor, TextColor, 19, false, true, TAnchor::Width, nullptr},
    {"imgLogo", TKind::Image, "pnlTop", 24, 8, 253, 36, "", "", clNone, TextColor, 19, false, true, TAnchor::Left, pictures::LogoApp},
    {"imgLogoQVNyxa3", TKind::Image, "pnlTop", 647, 2, 256, 41, "", "", clNone, TextColor, 19, false, true, TAnchor::Left, pictures::LogoModel},
    {"imgLogoQVNyxa", TKind::Image, "pnlTop", 680, -6, 50, 50, "", "", clNone, TextColor, 19, false, false, TAnchor::Left, pictures::LogoMark},
    {"imgLogoQVNyxa2", TKind::Image, "pnlTop", 728, 11, 175, 35, "", "", clNone, TextColor, 19, false, false, TAnchor::Left, nullptr},
    {"lblVDriveOk", TKind::Label, "pnlTop", 925, 16, 200, 17, "v-Drive Connected", "", clNone, Lime, 13, false, false, TAnchor::Left, nullptr},
    {"lblVDriveError", TKind::Label, "pnlTop", 925, 16, 200, 17, "v-Drive Not Connected", "", clNone, Red, 13, false, false, TAnchor::Left, nullptr},
    {"lblDemoMode", TKind::Label, "pnlTop", 925, 16, 200, 17, "Demo Mode", "", clNone, Lime, 13, false, false, TAnchor::Left, nullptr},
    {"lblDebugMode", TKind::Label, "pnlTop", 1134, 4, 170, 34, "DEBUG MODE", "", clNone, Red, 24, true, false, TAnchor::Left, nullptr},
    {"btnMinimize", TKind::Button, "pnlTop", 1465, 6, 32, 32, "", "Minimize", PictureButtonColor, White, 13, true, true, TAnchor::Right, nullptr},
    {"btnMaximize", TKind::Button, "pnlTop", 1494, 6, 32, 32, "", "Maximize", PictureButtonColor, White, 13, true, true, TAnchor::Right, nullptr},
    {"btnClose", TKind::Button, "pnlTop", 1519, 6, 32, 32, "", "Close", PictureButtonColor, White, 13, true, true, TAnchor::Right, nullptr},
    {"btnSave", TKind::Button, nullptr, 267, 56, 46, 46, "", "Save changes to Profile", PictureButtonColor, White, 13, true, true, TAnchor::Left, nullptr},
    {"btnSaveAs", TKind::Button, nullptr, 320, 56, 46, 46, "", "Save this Profile to a new position", PictureButtonColor, White, 13, true, true, TAnchor::Left, nullptr},
    {"imgProfile", TKind::Image, nullptr, 24, 56, 196, 46, "", "", clNone, TextColor, 19, false, true, TAnchor::Left, nullptr},
    {"btnSettings", TKind::Button, nullptr, 1184, 56, 46, 46, "", "Customize Global Keyboard Settings", PictureButtonColor, White, 13, true, true, TAnchor::Right, nullptr},
    {"btnImport", TKind::Button, nullptr, 1237, 56, 46, 46, "", "Import a Layout or Lighting Effect", PictureButtonColor, White, 13, true, true, TAnchor::Right, nullptr},
    {"btnExport", TKind::Button, nullptr, 1290, 56, 46, 46, "", "Export a Layout or Lighting Effect", PictureButtonColor, White, 13, true, true, TAnchor::Right, nullptr},
    {"btnFirmware", TKind::Button, nullptr, 1343, 56, 46, 46, "", "Check for firmware updates", PictureButtonColor, White, 13, true, true, TAnchor::Right, nullptr},
    {"btnDiagnostic", TKind::Button, nullptr, 1396, 56, 46, 46, "", "Export diagnostic files for tech support", PictureButtonColor, White, 13, true, true, TAnchor::Right, nullptr},
    {"btnHelp", TKind::Button, nullptr, 1449, 56, 46, 46, "", "Get help", PictureButtonColor, White, 13, true, true, TAnchor::Right, nullptr},
    {"pnlProfile", TKind::Panel, nullptr, 24, 112, 342, 725, "", "", DarkColor, TextColor, 19, false, true, TAnchor::Left, nullptr},
    {"pnlLayoutBtn", TKind::Panel, "pnlProfile", 0, 0, 171, 42, "Layout", "", DarkColor, TextColor, 21, true, true, TAnchor::Left, nullptr},
    {"pnlLightingBtn", TKind::Panel, "pnlProfile", 171, 0, 171, 42, "Lighting", "", DimColor, TextColor, 21, true, true, TAnchor::Left, nullptr},
    {"pnlLayout", TKind::Panel, "pnlProfile", 0, 42, 342, 683, "", "", DarkColor, TextColor, 19, false, true, TAnchor::Left, nullptr},
    {"pnlLighting", TKind::Panel, "pnlProfile", 0, 42, 342, 683, "", "", DarkColor, TextColor, 19, false, false, TAnchor::Left, nullptr},
    {"imgKeyboardLayout", TKind::Image, nullptr, 397, 116, 1095, 695, "", "Select a key to begin Programming", clNone, TextColor, 19, false, true, TAnchor::Right, pictures::KeyboardLayout},
    {"imgKeyboardLighting", TKind::Image, nullptr, 397, 116, 1095, 695, "", "Select a Lighting Effect to begin", clNone, TextColor, 19, false, false, TAnchor::Right, pictures::KeyboardLighting},
    {"imgKeyboardBack", TKind::Image, nullptr, 400, 222, 1080, 350, "", "", clNone, TextColor, 19, false, true, TAnchor::Right, pictures::KeyboardBack},
    {"lblBottomInfo", TKind::Label, nullptr, 397, 823, 1095, 33, "Keyboard does not update dynamically. Save changes then Refresh (      + Profile) or disconnect v-Drive (      + F8) to implement.", "", clNone, TextColor, 13, false, true, TAnchor::BottomRight, nullptr},
    {"imgPlixmode1", TKind::Image, nullptr, 967, 820, 23, 23, "", "", clNone, TextColor, 19, false, true, TAnchor::BottomRight, pictures::PlixmodeKey},
    {"imgPlixmode2", TKind::Image, nullptr, 1176, 820, 23, 23, "", "", clNone, TextColor, 19, false, true, TAnchor::BottomRight, pictures::PlixmodeKey},
    // The layer switch and the four buttons beside it stand right under the keyboard's right module.
    {"btnCancel", TKind::Button, nullptr, 1380, 590, 25, 25, "", "Cancel current changes", PictureButtonColor, White, 13, true, true, TAnchor::Right, nullptr},
    {"btnDone", TKind::Button, nullptr, 1408, 590, 25, 25, "", "Accept current changes", PictureButtonColor, White, 13, true, true, TAnchor::Right, nullptr},
    {"btnResetKey", TKind::Button, nullptr, 1436, 590, 25, 25, "", "Reset current key to default value", PictureButtonColor, White, 13, true, true, TAnchor::Right, nullptr},
    {"btnResetAll", TKind::Button, nullptr, 1464, 590, 25, 25, "", "Reset layout to default", PictureButtonColor, White, 13, true, true, TAnchor::Right, nullptr},
    {"pnlSelectProfile", TKind::Panel, nullptr, 24, 102, 180, 220, "", "", DarkColor, TextColor, 19, false, false, TAnchor::Left, nullptr},
    {"lineBorderTop", TKind::Line, nullptr, 0, 0, 1550, 2, "", "", BorderLineColor, TextColor, 19, false, true, TAnchor::Width, nullptr},
    {"lineBorderBottom", TKind::Line, nullptr, 0, 848, 1550, 2, "", "", BorderLineColor, TextColor, 19, false, true, TAnchor::BottomWide, nullptr},
    {"lineBorderLeft", TKind::Line, nullptr, 0, 49, 2, 799, "", "", BorderLineColor, TextColor, 19, false, true, TAnchor::LeftSide, nullptr},
    {"lineBorderRight", TKind::Line, nullptr, 1548, 49, 2, 799, "", "", BorderLineColor, TextColor, 19, false, true, TAnchor::RightSide, nullptr},
    {"lineBorderLeftTop", TKind::Line, nullptr, 0, 2, 2, 47, "", "", BorderLineColor, TextColor, 19, false, true, TAnchor::Left, nullptr},
    {"lineBorderRightTop", TKind::Line, nullptr, 1548, 2, 2, 47, "", "", BorderLineColor, TextColor, 19, false, true, TAnchor::Right, nullptr},
};
// clang-format on

constexpr int DesignWidth = 1550;
// ApplyAnchors shifts components by the window's size less this design size: in a 1600 by 900
// window dx and dy are both 50, so btnClose moves from 1519 to 1569 and lblBottomInfo from top 823
// to 873.
constexpr int DesignHeight = 850;
// In milliseconds; the timer is single-shot, so each start gives one timeout thirty seconds later.
constexpr int CheckVDriveInterval = 30000;
// The blank the bottom line leaves for each picture of the programming key.
const QString KeyGap = QStringLiteral("      ");
// The pictures' designed size.
constexpr int KeyPictureSize = 23;

// The hover pictures: control, image list (by its member), normal and hover picture.
struct THoverRow
{
    // Object name of the control, looked up with Component; a control that does not exist yet is
    // skipped until BuildHoverList runs again.
    const char* Control;
    // Key into the name-to-list map in BuildHoverList; a name not in that map makes lists.at throw
    // std::out_of_range.
    const char* ImageList;
    // Picture indices within that list, shown when the mouse is away and over the control.
    int Normal;
    int Hover;
};

// clang-format off
constexpr THoverRow HoverRows[] = {
    {"btnSettings", "imgListSettings", 0, 1}, {"btnImport", "imgListSettings", 2, 3},
    {"btnFirmware", "imgListSettings", 4, 5}, {"btnExport", "imgListSettings", 6, 7},
    {"btnDiagnostic", "imgListSettings", 8, 9}, {"btnHelp", "imgListSettings", 10, 11},
    {"btnSave", "imgListSave", 0, 1}, {"btnSaveAs", "imgListSave", 2, 3},
    {"btnDone", "imgListMiniIcons", 0, 1}, {"btnCancel", "imgListMiniIcons", 2, 3},
    {"btnResetKey", "imgListMiniIcons", 4, 5}, {"btnResetAll", "imgListMiniIcons", 6, 7},
    {"btnBackspaceMacro", "imgListMacroActions", 0, 1}, {"btnMouseClicksMacro", "imgListMacroActions", 2, 3},
    {"btnClearMacro", "imgListMacroActions", 4, 5}, {"btnCommonShortcuts", "imgListMacroActions", 6, 7},
    {"btnCopy", "imgListMacroActions", 8, 9}, {"btnTimingDelays", "imgListMacroActions", 10, 11},
    {"btnPaste", "imgListMacroActions", 12, 13}, {"btnWindowsCombos", "imgListMacroActions", 14, 15},
    {"btnCancelMacro", "imgListMacro", 0, 1}, {"btnDoneMacro", "imgListMacro", 2, 3},
    {"btnLeftCtrl", "imgListTriggers", 12, 13}, {"btnLeftAlt", "imgListTriggers", 14, 15},
    {"btnLeftShift", "imgListTriggers", 4, 5}, {"btnRightCtrl", "imgListTriggers", 16, 17},
    {"btnRightAlt", "imgListTriggers", 18, 19}, {"btnRightShift", "imgListTriggers", 10, 11},
    {"btnAllZone", "imgListZone", 0, 1}, {"btnGameZone", "imgListZone", 2, 3},
    {"btnLeftModule", "imgListZone", 4, 5}, {"btnRightModule", "imgListZone", 6, 7},
    {"btnNumberZone", "imgListZone", 8, 9}, {"btnFunctionZone", "imgListZone", 10, 11},
    {"btnWASDZone", "imgListZone", 12, 13}, {"btnArrowZone", "imgListZone", 14, 15},
    {"btnDirUp", "imgListDirection", 0, 1}, {"btnDirDown", "imgListDirection", 2, 3},
    {"btnDirLeft", "imgListDirection", 4, 5}, {"btnDirRight", "imgListDirection", 6, 7},
    {"btnDirHorizontal", "imgListDirection", 8, 9}, {"btnDirVertical", "imgListDirection", 10, 11},
};
// clang-format on

void SetBackground(QWidget* widget, TColor color)
{
    // Changes only the Window role of a copy of the palette, so the widget's other colours stay.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    widget->setPalette(palette);
    // Without auto fill the widget would not paint the Window colour and the parent would show
    // through.
    widget->setAutoFillBackground(true);
}

// Sets both WindowText and ButtonText, so the same call colours labels and button captions alike.
void SetTextStyle(QWidget* widget, TColor color, int pixelSize, bool bold)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ToQColor(color));
    palette.setColor(QPalette::ButtonText, ToQColor(color));
    widget->setPalette(palette);
    QFont font = widget->font();
    font.setFamily("Tahoma");
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    widget->setFont(font);
}

// Draws the items of the profile list in the window's colours.
class TProfileItemDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The selected row is filled with DimColor and written in white, every other row black with
    // TextColor; the text is drawn top-left, without the style's default focus frame or item
    // decoration.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? ToQColor(DimColor) : QColor(Qt::black));
        painter->setPen(selected ? QColor(Qt::white) : ToQColor(TextColor));
        painter->setFont(option.font);
        painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop, index.data().toString());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Every row is 23 pixels high, so the nine profiles take 207 pixels and fit the 220-pixel
        // list, whose scroll bars are turned off.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 23);
    }
};

} // namespace

// findChild searches all descendants, not just direct children, and gives nullptr when no object
// has the name.
QWidget* TFormMain::Component(const char* name) const
{
    return findChild<QWidget*>(name);
}

// Builds the table's widgets, then the key caps and layer switch, fills the component members by
// name, and makes the timer, image lists and editors; ConnectControls and BuildHoverList depend on
// all of these existing.
void TFormMain::CreateComponents()
{
    setObjectName("FormMain");
    SetBackground(this, BackColor);
    SetTextStyle(this, TextColor, 19, false);
    for (const TComponentRow& row : FrameComponents) {
        // A parent name that matches nothing gives nullptr here, and the widget is then made with
        // no parent.
        QWidget* parent = row.Parent ? Component(row.Parent) : this;
        QWidget* widget = nullptr;
        switch (row.Kind) {
        case TKind::Panel: {
            auto* panel = new QLabel(parent);
            panel->setText(row.Text);
            panel->setAlignment(Qt::AlignCenter);
            SetBackground(panel, row.Color);
            widget = panel;
            break;
        }
        case TKind::Image: {
            auto* image = new TImage(parent);
            image->setScaledContents(true);
            image->SetPictureResource(row.Picture);
            widget = image;
            break;
        }
        case TKind::Label: {
            auto* label = new QLabel(row.Text, parent);
            // Only lblBottomInfo, 1095 wide, passes 600: its long hint line is centred at the top,
            // while the 200-wide connection labels and the debug label sit left and centred
            // vertically.
            label->setAlignment(row.Width > 600 ? Qt::AlignHCenter | Qt::AlignTop
                                                : Qt::AlignLeft | Qt::AlignVCenter);
            // Labels let the mouse through to the title bar or picture below them.
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            widget = label;
            break;
        }
        case TKind::Button: {
            auto* button = new THSSpeedButton(parent);
            // A button's colour and tooltip are set here, so the generic text style and tooltip
            // steps below leave buttons alone.
            StylePictureButton(button, row.Color);
            button->setToolTip(row.Hint);
            widget = button;
            break;
        }
        case TKind::Line: {
            auto* line = new TLineObj(parent);
            line->SetColor(row.Color);
            // The longer side gives the direction: a 1550 by 2 line runs left to right, a 2 by 799
            // line up and down.
            line->SetDirection(row.Width > row.Height ? drLeftRight : drUpDown);
            widget = line;
            break;
        }
        }
        // The object name is what Component, findChild, IsDragArea and the hover table later find
        // the widget by.
        widget->setObjectName(row.Name);
        widget->setGeometry(row.Left, row.Top, row.Width, row.Height);
        if (row.Kind != TKind::Button)
            SetTextStyle(widget, row.FontColor, row.FontPx, row.Bold);
        // An empty hint adds no tooltip.
        if (*row.Hint && row.Kind != TKind::Button)
            widget->setToolTip(row.Hint);
        widget->setVisible(row.Visible);
        // The designed place is stored, not the current geometry, so ApplyAnchors always works
        // from the design and repeated resizes cannot make a component drift.
        FAnchored.push_back({widget, row.Left, row.Top, row.Width, row.Height, static_cast<int>(row.Anchor)});
    }
    // One TLabelBox per row of keycaps::KeyCaps, all the same height, with Index kept for
    // FindCapByIndex and the key model.
    for (const keycaps::TKeyCapRow& row : keycaps::KeyCaps) {
        auto* cap = new TLabelBox(this);
        cap->setObjectName(row.Name);
        cap->setGeometry(row.Left, row.Top, row.Width, keycaps::KeyCapHeight);
        cap->Index = row.Index;
        cap->BorderStyle = bsSingle;
        cap->BorderColor = 0xFFFFFF;
        cap->BackColor = 0x000000;
        cap->BorderWidth = 0;
        cap->Opaque = false;
        cap->setAlignment(Qt::AlignCenter);
        cap->setWordWrap(true);
        cap->setText(row.Name);
        // The white palette of SetTextStyle stays; the next line replaces the font whole with
        // Arial Narrow bold.
        SetTextStyle(cap, 0xFFFFFF, 11, true);
        cap->setFont(QFont("Arial Narrow", -1, QFont::Bold));
        // Caps follow the right edge as the keyboard picture does, so they stay over their keys
        // when the window is resized.
        FAnchored.push_back(
            {cap, row.Left, row.Top, row.Width, keycaps::KeyCapHeight, static_cast<int>(TAnchor::Right)});
    }

    // The layer switch is made in code and not from the table, at the same top as the four small
    // buttons to its right.
    swLayerSwitch = new TECSwitch(this);
    swLayerSwitch->setObjectName("swLayerSwitch");
    swLayerSwitch->setGeometry(1290, 590, 80, 25);
    swLayerSwitch->setToolTip("Toggle Keyboard Layers");
    swLayerSwitch->SetCaptions("Top", "Fn");
    SetTextStyle(swLayerSwitch, 0xFFFFFF, 13, true);
    // Set before ConnectControls connects toggled, which needs the switch to exist, so this first
    // state runs no swLayerSwitchClick.
    swLayerSwitch->setChecked(true);
    FAnchored.push_back({swLayerSwitch, 1290, 590, 80, 25, static_cast<int>(TAnchor::Right)});

    // The members are taken from the table's widgets by name; a name that matches no row, or a
    // widget of another type, leaves the member null.
    imgBackground = findChild<QLabel*>("imgBackground");
    pnlTop = Component("pnlTop");
    lblVDriveOk = findChild<QLabel*>("lblVDriveOk");
    lblVDriveError = findChild<QLabel*>("lblVDriveError");
    lblDemoMode = findChild<QLabel*>("lblDemoMode");
    lblDebugMode = findChild<QLabel*>("lblDebugMode");
    btnMinimize = findChild<THSSpeedButton*>("btnMinimize");
    btnMaximize = findChild<THSSpeedButton*>("btnMaximize");
    btnClose = findChild<THSSpeedButton*>("btnClose");
    btnSave = findChild<THSSpeedButton*>("btnSave");
    btnSaveAs = findChild<THSSpeedButton*>("btnSaveAs");
    imgProfile = findChild<QLabel*>("imgProfile");
    btnSettings = findChild<THSSpeedButton*>("btnSettings");
    btnImport = findChild<THSSpeedButton*>("btnImport");
    btnExport = findChild<THSSpeedButton*>("btnExport");
    btnFirmware = findChild<THSSpeedButton*>("btnFirmware");
    btnDiagnostic = findChild<THSSpeedButton*>("btnDiagnostic");
    btnHelp = findChild<THSSpeedButton*>("btnHelp");
    pnlProfile = Component("pnlProfile");
    pnlLayoutBtn = findChild<QLabel*>("pnlLayoutBtn");
    pnlLightingBtn = findChild<QLabel*>("pnlLightingBtn");
    pnlLayout = Component("pnlLayout");
    pnlLighting = Component("pnlLighting");
    imgKeyboardLayout = findChild<QLabel*>("imgKeyboardLayout");
    imgKeyboardLighting = findChild<QLabel*>("imgKeyboardLighting");
    imgKeyboardBack = findChild<QLabel*>("imgKeyboardBack");
    lblBottomInfo = findChild<QLabel*>("lblBottomInfo");
    imgPlixmode1 = findChild<QLabel*>("imgPlixmode1");
    imgPlixmode2 = findChild<QLabel*>("imgPlixmode2");
    btnCancel = findChild<THSSpeedButton*>("btnCancel");
    btnDone = findChild<THSSpeedButton*>("btnDone");
    btnResetKey = findChild<THSSpeedButton*>("btnResetKey");
    btnResetAll = findChild<THSSpeedButton*>("btnResetAll");
    pnlSelectProfile = Component("pnlSelectProfile");

    // The timer exists here but is only connected to CheckVDriveTmrTimer in ConnectControls.
    CheckVDriveTmr = new QTimer(this);
    CheckVDriveTmr->setObjectName("CheckVDriveTmr");
    CheckVDriveTmr->setInterval(CheckVDriveInterval);
    CheckVDriveTmr->setSingleShot(true);

    // Each list is built from the pictures module; BuildHoverList and SetControlImage read them
    // through the pointers these members own.
    imgListMenu = std::make_unique<pictures::TImageList>(pictures::ImageListMenu());
    imgListSettings = std::make_unique<pictures::TImageList>(pictures::ImageListSettings());
    imgListSave = std::make_unique<pictures::TImageList>(pictures::ImageListSave());
    imgListMiniIcons = std::make_unique<pictures::TImageList>(pictures::ImageListMiniIcons());
    imgListProfileDefault = std::make_unique<pictures::TImageList>(pictures::ImageListProfileDefault());
    imgListMacroActions = std::make_unique<pictures::TImageList>(pictures::ImageListMacroActions());
    imgListMacro = std::make_unique<pictures::TImageList>(pictures::ImageListMacro());
    imgListTriggers = std::make_unique<pictures::TImageList>(pictures::ImageListTriggers());
    imgListZone = std::make_unique<pictures::TImageList>(pictures::ImageListZone());
    imgListDirection = std::make_unique<pictures::TImageList>(pictures::ImageListDirection());

    // The glyph is made by a function of the device pixel ratio, so the button can render it again
    // at each screen's ratio.
    btnMinimize->SetGlyph([](qreal ratio) {
        return pictures::RenderPicture(pictures::GlyphMinimize, pictures::TInk::Normal, ratio);
    });
    btnClose->SetGlyph([](qreal ratio) {
        return pictures::RenderPicture(pictures::GlyphClose, pictures::TInk::Normal, ratio);
    });
    // The maximize button shows the first picture of imgListMenu.
    SetControlImage(btnMaximize, imgListMenu.get(), 0);
    // The side menu is handed the profile panel and both of its editor panels to fill.
    FSideMenu = new TSideMenu(this, pnlProfile, pnlLayout, pnlLighting);
    // The macro editor is owned by this window through FMacroEditor; ApplyAnchors calls its
    // PlacePanel, so it must exist before the first resize.
    FMacroEditor = std::make_unique<TMacroEditor>(*this, *this);
    FLightingEditor = new TLightingEditor(*this);
    // Its panels are made when the lighting is first shown, maybe in a resized window.
    FLightingEditor->OnCreated = [this] {
        ApplyAnchors();
        BuildHoverList();
    };
}

// The widget's current geometry becomes its designed place, and from then on ApplyAnchors shifts
// it by the window's width less DesignWidth.
void TFormMain::AnchorRight(QWidget* widget)
{
    const QRect place = widget->geometry();
    FAnchored.push_back(
        {widget, place.left(), place.top(), place.width(), place.height(), static_cast<int>(TAnchor::Right)});
}

void TFormMain::BuildHoverList()
{
    // Maps the names used in HoverRows to this window's lists.
    const std::map<std::string, const pictures::TImageList*> lists = {
        {"imgListSettings", imgListSettings.get()},   {"imgListSave", imgListSave.get()},
        {"imgListMiniIcons", imgListMiniIcons.get()}, {"imgListMacroActions", imgListMacroActions.get()},
        {"imgListMacro", imgListMacro.get()},         {"imgListTriggers", imgListTriggers.get()},
        {"imgListMiniIcons", imgListMiniIcons.get()}, {"imgListZone", imgListZone.get()},
        {"imgListDirection", imgListDirection.get()},
    };
    // Controls made later (the macro editor's) join when they exist; none is entered twice.
    for (const THoverRow& row : HoverRows) {
        // Controls not made yet, or already in FHoveredObjs, are skipped, so BuildHoverList can
        // run again after each editor builds its panels.
        QWidget* control = Component(row.Control);
        if (!control || std::any_of(FHoveredObjs.begin(), FHoveredObjs.end(),
                                    [control](const auto& hovered) { return hovered->FControl == control; }))
            continue;
        const pictures::TImageList* list = lists.at(row.ImageList);
        FHoveredObjs.push_back(std::make_unique<THoveredObj>(control, list, row.Normal, row.Hover));
        // Only THSSpeedButton controls get the enter and exit hooks that swap pictures; any other
        // control just keeps the normal picture.
        if (auto* button = qobject_cast<THSSpeedButton*>(control)) {
            button->OnMouseEnter = [this, control] { HoveredMouseEnter(control); };
            button->OnMouseExit = [this, control] { HoveredMouseLeave(control); };
        }
        // Shows the normal picture at once, before any hover.
        SetControlImage(control, list, row.Normal);
    }
}

void TFormMain::ConnectControls()
{
    // Each button calls its handler through its OnClick callback; the layer switch and the timer
    // use Qt signals instead.
    btnMinimize->OnClick = [this] { btnMinimizeClick(); };
    btnMaximize->OnClick = [this] { btnMaximizeClick(); };
    btnClose->OnClick = [this] { btnCloseClick(); };
    btnSave->OnClick = [this] { btnSaveClick(); };
    btnSaveAs->OnClick = [this] { btnSaveAsClick(); };
    btnImport->OnClick = [this] { btnImportClick(); };
    btnSettings->OnClick = [this] { btnSettingsClick(); };
    btnExport->OnClick = [this] { btnExportClick(); };
    btnFirmware->OnClick = [this] { btnFirmwareClick(); };
    btnDiagnostic->OnClick = [this] { btnDiagnosticClick(); };
    btnHelp->OnClick = [this] { btnHelpClick(); };
    btnDone->OnClick = [this] { btnDoneClick(); };
    btnCancel->OnClick = [this] { btnCancelClick(); };
    btnResetKey->OnClick = [this] { btnResetKeyClick(); };
    btnResetAll->OnClick = [this] { btnResetAllClick(); };
    // toggled fires for every change of the checked state made after this connect.
    connect(swLayerSwitch, &TECSwitch::toggled, this, [this] { swLayerSwitchClick(); });
    connect(CheckVDriveTmr, &QTimer::timeout, this, [this] { CheckVDriveTmrTimer(); });
    // The side menu and macro editor are wired last, after the window's own controls.
    ConnectSideMenu();
    ConnectMacroEditor();
}

void TFormMain::CreateProfileList()
{
    // Made the first time the list is shown; it fills pnlSelectProfile's 180 by 220 exactly.
    lbProfile = new QListWidget(pnlSelectProfile);
    lbProfile->setObjectName("lbProfile");
    lbProfile->setGeometry(0, 0, 180, 220);
    lbProfile->setFrameShape(QFrame::NoFrame);
    // QListWidget emits itemEntered only while mouse tracking is on, and lbProfileMouseMove
    // depends on it.
    lbProfile->setMouseTracking(true);
    lbProfile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbProfile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetDarkScrollBars(*lbProfile);
    lbProfile->setItemDelegate(new TProfileItemDelegate(lbProfile));
    // The viewport and the Base colour are both black, so the space below the nine rows matches
    // the rows.
    SetBackground(lbProfile->viewport(), 0x000000);
    QPalette listPalette = lbProfile->palette();
    listPalette.setColor(QPalette::Base, Qt::black);
    lbProfile->setPalette(listPalette);
    SetTextStyle(lbProfile, TextColor, 15, true);
    // Row i-1 holds profile i, from PROFILE 1 to PROFILE 9.
    for (int i = 1; i <= 9; ++i)
        lbProfile->addItem(QString("PROFILE %1").arg(i));
    connect(lbProfile, &QListWidget::itemClicked, this, [this] { lbProfileClick(); });
    connect(lbProfile, &QListWidget::itemEntered, this,
            [this](QListWidgetItem* item) { lbProfileMouseMove(item); });
}

void TFormMain::ConnectSideMenu()
{
    // The side menu asks for the window's state through these callbacks when it needs it, instead
    // of holding copies.
    FSideMenu->IsKeySelected = [this] { return IsKeySelected(); };
    FSideMenu->IsMacroEditorOpen = [this] { return IsMacroEditorOpen(); };
    FSideMenu->EditorMode = [this] { return FEditorMode; };
    // False when there is no file service, so features that need a firmware version stay off then.
    FSideMenu->KbdFirmwareAtLeast = [this](int major, int minor, int patch) {
        return FFileService && FFileService->KbdFirmwareAtLeast(major, minor, patch);
    };
    connect(FSideMenu, &TSideMenu::KeyCodeChosen, this, [this](TKeyCode code, bool bothLayers) {
        AssignKeyCode(code, std::string(), false, bothLayers);
    });
    connect(FSideMenu, &TSideMenu::TapHoldRowClicked, this, [this] { AssignTapAndHold(); });
    connect(FSideMenu, &TSideMenu::EffectChosen, this,
            [this] { FLightingEditor->ApplyLightingEffect(FLightingEditor->GetSelectedEffect()); });
    // A lighting change sets the lighting flag to 1 and keeps the layout flag as it was.
    connect(FSideMenu, &TSideMenu::LightingModified, this, [this] { SetModified(FLayoutModified, 1); });
}

// Pressing on the background, the title panel or a logo drags the window, as its title bar would.
bool TFormMain::IsDragArea(const QWidget* widget) const
{
    static const QStringList names = {"imgBackground",  "pnlTop",        "imgLogo",
                                      "imgLogoQVNyxa3", "imgLogoQVNyxa", "imgLogoQVNyxa2"};
    return names.contains(widget->objectName());
}

// A TLabelBox counts only when it is one of this window's key caps in FKeyCaps; otherwise only the
// keyboard pictures, the profile picture and the two editor tab panels take clicks.
bool TFormMain::IsClickTarget(const QWidget* widget) const
{
    if (auto* cap = qobject_cast<const TLabelBox*>(widget))
        return std::find(FKeyCaps.begin(), FKeyCaps.end(), cap) != FKeyCaps.end();
    return widget == imgKeyboardLayout || widget == imgKeyboardLighting || widget == imgKeyboardBack ||
           widget == imgProfile || widget == pnlLayoutBtn || widget == pnlLightingBtn;
}

// Key caps are checked first; a click on any other widget not listed here does nothing.
void TFormMain::ComponentClicked(QWidget* widget)
{
    if (auto* cap = qobject_cast<TLabelBox*>(widget)) {
        KeyCapClick(cap);
    } else if (widget == imgBackground) {
        imgBackgroundClick();
    } else if (widget == imgKeyboardLayout || widget == imgKeyboardLighting || widget == imgKeyboardBack) {
        imgKeyboardLayoutClick();
    } else if (widget == imgProfile) {
        // While the profile picture is disabled its clicks are ignored.
        if (imgProfile->isEnabled())
            imgProfileClick();
    } else if (widget == pnlLayoutBtn || widget == pnlLightingBtn) {
        TopMenuClick(widget);
    }
}

// Each component is placed from its designed rectangle plus the window's growth: with width 1650,
// dx is 100, so a Right component designed at left 1184 goes to 1284.
void TFormMain::ApplyAnchors()
{
    const int dx = width() - DesignWidth;
    const int dy = height() - DesignHeight;
    for (const TAnchoredComponent& item : FAnchored) {
        QRect place(item.Left, item.Top, item.Width, item.Height);
        switch (static_cast<TAnchor>(item.Anchor)) {
        case TAnchor::Left:
            continue;
        case TAnchor::Right:
            place.translate(dx, 0);
            break;
        case TAnchor::BottomRight:
            place.translate(dx, dy);
            break;
        // Stretch ignores the designed rectangle and fills the window from its origin.
        case TAnchor::Stretch:
            place = rect();
            break;
        case TAnchor::Width:
            place.setWidth(item.Width + dx);
            break;
        case TAnchor::BottomWide:
            place.translate(0, dy);
            place.setWidth(item.Width + dx);
            break;
        case TAnchor::LeftSide:
            place.setHeight(item.Height + dy);
            break;
        case TAnchor::RightSide:
            place.translate(dx, 0);
            place.setHeight(item.Height + dy);
            break;
        }
        item.Widget->setGeometry(place);
    }
    // The key pictures are placed after the anchors, because they are measured from
    // lblBottomInfo's new place.
    PlaceKeyPictures();
    FMacroEditor->PlacePanel();
}

// The pictures of the programming key lie over the blanks the bottom line leaves for them, where
// the font that stands in for the designed one puts those blanks, and shrink to fit a narrower
// blank than the designed font's. Like a word, each keeps a space of the line's font from the text
// on either side.
void TFormMain::PlaceKeyPictures()
{
    // The blanks are found in the label's text and measured in its real font, so the pictures
    // follow the font actually used.
    const QString text = lblBottomInfo->text();
    const qreal space = QFontMetricsF(lblBottomInfo->font()).horizontalAdvance(QLatin1Char(' '));
    // Starting at -1 makes the first search begin at the first character.
    qsizetype gap = -1;
    for (QLabel* picture : {imgPlixmode1, imgPlixmode2}) {
        // The second picture searches from just past the first blank, so each picture takes its
        // own blank, in order.
        gap = text.indexOf(KeyGap, gap + 1);
        const QRectF blank = platform::LabelTextRangeRect(*lblBottomInfo, static_cast<int>(gap),
                                                          static_cast<int>(KeyGap.size()));
        const QPointF centre = lblBottomInfo->pos() + blank.center();
        // A blank 30 wide with a 4-pixel space gives floor(30 - 8) = 22, so the picture is 22
        // square; a wide blank stays capped at 23.
        const int side = std::min(KeyPictureSize, static_cast<int>(std::floor(blank.width() - 2 * space)));
        // The square is centred on the blank, in window coordinates from the label's position.
        picture->setGeometry(qRound(centre.x() - side / 2.0), qRound(centre.y() - side / 2.0), side, side);
        // Skips the rest of this blank so the next search cannot find the same one again.
        gap += KeyGap.size();
    }
}

// Sets the panel's background through the same palette change the components use when they are
// made.
void TFormMain::SetPanelColor(QWidget* panel, TColor color)
{
    SetBackground(panel, color);
}
