// The main window's life cycle, frame, hover pictures, editor switch and toolbar.
#include "u_form_main.h"

#include "HSSpeedButton.h"
#include "LabelBox.h"
#include "LabelPicture.h"
#include "UserDialog.h"
#include "app_pictures.h"
#include "ec_switch.h"
#include "modal_runner.h"
#include "u_base_key_service.h"
#include "u_file_service.h"
#include "u_flag_guard.h"
#include "u_form_about.h"
#include "u_form_diagnostics.h"
#include "u_form_export.h"
#include "u_form_firmware.h"
#include "u_form_intro.h"
#include "u_form_settings.h"
#include "u_image.h"
#include "u_lighting_editor.h"
#include "u_macro_editor.h"
#include "u_side_menu.h"
#include "u_startup.h"
#include "u_web_addresses.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>

TFormMain* FormMain = nullptr;

namespace {

// The size the window opens at and returns to when restored from this program's own maximise.
constexpr int DesignWidth = 1550;
constexpr int DesignHeight = 850;

// Wayland lets no window place itself: moving and maximising go through the window system there.
bool WindowSystemPlacesWindows()
{
    return QGuiApplication::platformName() == "wayland";
}

} // namespace

// Centres size in area but never starts left of or above it: a 1920x1080 area at the origin and a
// 1550x850 window give 185,115, while a 1366-wide area gives x 0 because (1366 - 1550) / 2 is
// negative.
QPoint WindowPlace(const QRect& area, const QSize& size)
{
    return {area.x() + std::max(0, (area.width() - size.width()) / 2),
            area.y() + std::max(0, (area.height() - size.height()) / 2)};
}

// Frameless, so the title buttons and the drag areas handled in eventFilter stand in for the
// system frame.
TFormMain::TFormMain(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    // Set before FormCreate, so both already point here while the loading runs.
    FormMain = this;
    platform::SetMainForm(this);
    FormCreate();
}

TFormMain::~TFormMain()
{
    qApp->removeEventFilter(this);
    // Clears the global only when it still points at this window.
    if (FormMain == this)
        FormMain = nullptr;
}

void TFormMain::FormCreate()
{
    CreateComponents();
    if (Config().DebugOn) {
        lblDebugMode->show();
        ShowDebugMessage("Main form loading");
    }
    setWindowTitle("Quorvalen Nyxa RGB");
    resize(DesignWidth, DesignHeight);
    // Skipped where the window system places windows, and while the window has no screen yet.
    if (const QScreen* holder = screen(); holder && !WindowSystemPlacesWindows())
        move(WindowPlace(holder->availableGeometry(), size()));
    imgBackground->setGeometry(0, 0, width(), height());
    FWindowState = cwNormal;
    FClosing = false;
    FAppSettingsLoaded = false;
    FActivated = false;
    FLoading = false;
    FLayerSwitching = false;
    FSelectedCap = nullptr;
    FSelectedKey = nullptr;
    AdjustForMac();
    // Both services exist before LoadAll, which uses them.
    FKeyService = std::make_unique<TBaseKeyService>();
    FFileService = std::make_unique<TFileService>();
    SetModified(0, 0);
    DialogOpen = false;
    FLoadFailed = false;
    HookKeyCaps(this);
    // The key preview sees keys before the focused control; losing the focus drops held modifiers.
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            ClearHeldModifiers();
    });
    CloseMacroEditor();
    FProfileMode = pmNone;
    FMaxMacros = 100;
    FMaxMacroChars = 7200;
    FHighlightFontColor = HighlightColor;
    for (THSSpeedButton* button : {btnMinimize, btnMaximize, btnClose})
        button->SetTransparentColor(BackColor);
    // Each lower() puts its widget at the very bottom, so the last one lowered ends lowest:
    // background, then keyboard back, then lighting, then layout picture.
    imgKeyboardLayout->lower();
    imgKeyboardLighting->lower();
    imgKeyboardBack->lower();
    imgBackground->lower();
    BuildHoverList();
    ConnectControls();
    // Runs last, once every control exists and is connected.
    LoadAll();
}

void TFormMain::AdjustForMac()
{
    FKeyFontName = "Arial Narrow";
    FKeyFontSize = 10;
}

void TFormMain::LoadAll()
{
    ShowDebugMessage("CheckVDrive-start");
    // Demo mode counts as found without looking at the drive.
    bool found = Config().DemoMode || CheckVDrive();
    ShowDebugMessage("CheckVDrive-end");
    if (found) {
        FKeyService->LoadKeyCatalogue();
        ShowDebugMessage("Drives: ");
        UpdateMacroStats();
        swLayerSwitch->setChecked(true);
        FKeyService->LoadDefaultLayout(0);
        // The selection pointed into the layers just replaced.
        FSelectedCap = nullptr;
        FSelectedKey = nullptr;
        FMacroSnapshotKey = nullptr;
        FKeyEditPending = false;
        FMacroModified = false;
        if (Config().DemoMode) {
            // Demo mode disables the profile, file, settings, update and diagnostics controls,
            // since it saves nothing.
            for (QWidget* control :
                 std::initializer_list<QWidget*>{imgProfile, btnSave, btnSaveAs, btnSettings, btnImport,
                                                 btnExport, btnFirmware, btnDiagnostic})
                control->setEnabled(false);
            SetLayer(0);
            SelectKey(nullptr);
            SwitchEditor(0);
        } else {
            FFileService->RemoveStaleTempFiles();
            ShowDebugMessage("LoadStateSettings-start");
            // A failed state load joins the not-found path below.
            if (!LoadStateSettings()) {
                found = false;
            } else {
                ShowDebugMessage("LoadStateSettings-end");
                ShowDebugMessage("LoadAppSettingsAndLayout-start");
                ApplyAppSettings();
                LoadLayoutFile(FLayoutPath, nullptr);
                LoadLedFile(FLedPath, nullptr);
                SwitchEditor(0);
                // The drive is polled only after a real load succeeded; closeEvent stops the
                // timer.
                CheckVDriveTmr->start();
                ShowDebugMessage("LoadAppSettingsAndLayout-end");
            }
        }
    }
    // Every failure here closes the window and sets FLoadFailed, which makes showEvent hide it if
    // it is shown anyway.
    if (!found) {
        if (Config().NotOnVDrive) {
            // Only when ShowConnectionDialog returns false does the load count as failed here.
            if (!ShowConnectionDialog(true)) {
                FLoadFailed = true;
                close();
            }
        } else {
            // The file error box appears only when ShowMountUnknown returns false; either way the
            // load has failed.
            if (!ShowMountUnknown()) {
                TCustomButtons buttons;
                AddCustomButton(
                    buttons, "Troubleshooting Tips", 200, [this] { TroubleshootingTipsClick(); }, bkCustom);
                ShowUserDialog(
                    "Plixmode App File Error",
                    "The Plixmode App cannot find the necessary layout and settings files on the v-drive. "
                    "Replug the keyboard to regenerate these files and try launching the App again.",
                    mtQVNyxa, 0, 210, buttons);
            }
            FLoadFailed = true;
            close();
        }
    }
    ShowDebugMessage("App Loaded");
}

void TFormMain::ApplyAppSettings()
{
    // Nothing shown here is stored in the model or saved again.
    TFlagGuard loading(FLoading);
    // Start colours are set before the settings load, so the editor has colours even when loading
    // fails.
    FLightingEditor->SetEffectColor(TLightingEditor::StartColor);
    FLightingEditor->SetBaseColor(TLightingEditor::StartColor);
    std::string error;
    FFileService->LoadAppSettings(error);
    // Any error text counts as not loaded, which also keeps FirstActivate from showing the intro.
    FAppSettingsLoaded = error.empty();
    if (FAppSettingsLoaded)
        FLightingEditor->LoadCustomColors(FFileService->AppSettings());
}

void TFormMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (FLoadFailed)
        QTimer::singleShot(0, this, &QWidget::hide);
}

void TFormMain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    else if (event->type() == QEvent::WindowStateChange)
        UpdateMaximizeButton();
}

void TFormMain::FormActivate()
{
    FirstActivate();
}

void TFormMain::FirstActivate()
{
    // Set before the checks below, so the intro is considered on the first activation only, even
    // when that one shows nothing.
    if (FActivated)
        return;
    FActivated = true;
    // AppIntroMsg is what the intro's ticked box sets, so it stays hidden after that.
    if (FClosing || !FAppSettingsLoaded || FFileService->AppSettings().AppIntroMsg)
        return;
    // Shown once the activation has been delivered, not from inside its notification.
    QTimer::singleShot(0, this, [this] {
        if (!FClosing)
            ShowIntro();
    });
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    // A typed macro is applied or dropped first: applying it is what the save question then asks about.
    // Demo mode saves nothing, so there is nothing to ask.
    if (!FClosing && !Config().DemoMode && (!ConfirmMacroChanges() || !AskSaveChanges(false))) {
        event->ignore();
        return;
    }
    // From here on SwitchEditor, the intro's timer and any further close skip their work.
    FClosing = true;
    CheckVDriveTmr->stop();
    FLightingEditor->StopPreviews();
    qApp->removeEventFilter(this);
    disconnect(qApp, &QGuiApplication::applicationStateChanged, this, nullptr);
    // The selection points into the key service's layers, so it is cleared before that service is
    // freed.
    FSelectedCap = nullptr;
    FSelectedKey = nullptr;
    FKeyService.reset();
    FFileService.reset();
    event->accept();
    QCoreApplication::quit();
}

void TFormMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ApplyAnchors();
}

// The press point is kept in the pressed widget's coordinates.
void TFormMain::TopMouseDown(QPoint point)
{
    DragOrigin = point;
}

void TFormMain::TopMouseMove(QPoint point)
{
    // Shifts the window by how far the cursor moved from the press point: pressed at 10,5 and now
    // at 30,5 moves the window 20 pixels right.
    move(x() - (DragOrigin.x() - point.x()), y() - (DragOrigin.y() - point.y()));
}

void TFormMain::btnCloseClick()
{
    close();
}

void TFormMain::btnMinimizeClick()
{
    showMinimized();
}

// FWindowState is tracked here because, off the window-system path, maximising is only a
// setGeometry to the screen's available area; with no screen, the design size stands as that area.
void TFormMain::btnMaximizeClick()
{
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, DesignWidth, DesignHeight);
    const bool maximize = FWindowState != cwMaximized;
    if (WindowSystemPlacesWindows()) {
        if (maximize)
            showMaximized();
        else
            showNormal();
    } else if (maximize) {
        setGeometry(area);
    } else {
        const QSize design(DesignWidth, DesignHeight);
        setGeometry(QRect(WindowPlace(area, design), design));
    }
    FWindowState = maximize ? cwMaximized : cwNormal;
    UpdateMaximizeButton();
}

void TFormMain::UpdateMaximizeButton()
{
    const bool maximized = FWindowState == cwMaximized;
    // Picture 1 of the menu list shows restore, picture 0 shows maximise.
    SetControlImage(btnMaximize, imgListMenu.get(), maximized ? 1 : 0);
    btnMaximize->setToolTip(maximized ? "Restore window" : "Maximize");
}

void TFormMain::InvalidateKeyboard(bool whole)
{
    // A partial update repaints only the keyboard back image's area.
    if (whole)
        update();
    else
        update(imgKeyboardBack->geometry());
}

void TFormMain::SetControlImage(QWidget* control, const pictures::TImageList* imageList, int index)
{
    if (auto* button = qobject_cast<THSSpeedButton*>(control)) {
        // Drawn when the button is first painted: most glyphs belong to editors not yet shown.
        // A list's picture is one picture however wide it is, not a strip of square ones.
        if (imageList) {
            button->SetGlyph(imageList->Deferred(index));
            button->SetNumGlyphs(1);
        } else {
            button->SetGlyph(QImage());
        }
        button->update();
    } else if (auto* image = dynamic_cast<TImage*>(control)) {
        // With no list an empty render is set, which clears the picture.
        SetLabelPicture(image, imageList ? imageList->Deferred(index) : pictures::TRender());
        image->update();
    }
}

// Acts only on a control listed in FHoveredObjs. A button that is down, or whose help keyword is
// "DOWN", keeps its hover picture after the mouse leaves, unless ignoreDown is set.
void TFormMain::UpdateButtonImage(QWidget* control, bool hover, bool ignoreDown)
{
    for (const auto& hovered : FHoveredObjs) {
        if (hovered->FControl != control)
            continue;
        auto* button = qobject_cast<THSSpeedButton*>(control);
        const bool showHover =
            hover || (button && !ignoreDown && (button->Down() || button->HelpKeyword() == "DOWN"));
        SetControlImage(control, hovered->FImageList,
                        showHover ? hovered->FHoverIndex : hovered->FNormalIndex);
        return;
    }
}

void TFormMain::HoveredMouseEnter(QWidget* sender)
{
    UpdateButtonImage(sender, true, false);
}

void TFormMain::HoveredMouseLeave(QWidget* sender)
{
    UpdateButtonImage(sender, false, false);
}

void TFormMain::MoveMouseTo(int x, int y)
{
    QCursor::setPos(mapToGlobal(QPoint(x, y)));
}

void TFormMain::TroubleshootingTipsClick()
{
    QDesktopServices::openUrl(QUrl(TroubleshootingTipsUrl));
}

void TFormMain::TopMenuClick(QWidget* sender)
{
    // A click on the tab of the editor already shown does nothing.
    if (sender == pnlLayoutBtn && FEditorMode == 1)
        SwitchEditor(0);
    else if (sender == pnlLightingBtn && FEditorMode == 0)
        SwitchEditor(1);
}

void TFormMain::SwitchEditor(int mode)
{
    // Pending events are processed in the middle of a switch: a close or another switch arriving
    // there must not run into a half-done switch or freed services.
    if (FSwitchingEditor || FClosing || !FKeyService)
        return;
    FSwitchingEditor = true;
    // The view is emptied first: previews stopped, caps hidden and blanked.
    FLightingEditor->StopPreviews();
    ShowCaps(false);
    FLightingEditor->RefreshLightingView(true, false);
    for (TLabelBox* cap : FKeyCaps)
        cap->setText(QString());
    FSideMenu->UpdateMenuAvailability();
    // Lets the emptied view paint before ConfirmMacroChanges may ask; events handled here can
    // close the window, hence the checks that follow.
    QCoreApplication::processEvents();
    if (FClosing || !FKeyService || !ConfirmMacroChanges()) {
        // The key whose edit the user chose to keep stays selected: deselecting it here would only
        // ask the same question again.
        if (!FClosing && FKeyService && FEditorMode == 0) {
            ShowCaps(true);
            DrawLayerCaps();
        }
        FSwitchingEditor = false;
        return;
    }
    FSideMenu->SelectMenuAction(nullptr, nullptr, nullptr);
    FEditorMode = mode;
    const bool lighting = mode == 1;
    if (lighting)
        CloseMacroEditor();
    SetPanelColor(pnlLayoutBtn, lighting ? DimColor : DarkColor);
    SetPanelColor(pnlLightingBtn, lighting ? DarkColor : DimColor);
    pnlLayout->setVisible(!lighting);
    pnlLighting->setVisible(lighting);
    FSideMenu->StackMenuImages();
    imgKeyboardLayout->setVisible(!lighting);
    imgKeyboardLighting->setVisible(lighting);
    btnResetAll->setToolTip(lighting ? "Erase color assignments for all keys" : "Reset layout to default");
    if (!lighting) {
        BringCapsToFront();
        ShowCaps(true);
        FSideMenu->SelectMenuAction(FSideMenu->FindButton("btnRemap"), nullptr, nullptr);
    }
    // On the lighting side the layer switch shows only in demo mode or with lighting firmware
    // 1.0.44 or later.
    swLayerSwitch->setVisible(!lighting || Config().DemoMode || FFileService->LedFirmwareAtLeast(1, 0, 44));
    btnCancel->setVisible(!lighting);
    btnDone->setVisible(!lighting);
    btnResetKey->setVisible(!lighting);
    btnResetAll->setVisible(true);
    if (!lighting)
        FLightingEditor->Leave();
    // Events handled here can again close the window, so the services are checked once more before
    // the editor is filled.
    QCoreApplication::processEvents();
    if (!FClosing && FKeyService) {
        if (lighting)
            FLightingEditor->ApplyLightingEffect(static_cast<TLedMode>(FKeyService->GetLedMode()));
        else
            RefreshLayoutView();
    }
    FSwitchingEditor = false;
}

void TFormMain::btnSettingsClick()
{
    ShowSettings();
    // Redrawn with its normal picture after the modal window ends, ignoring a down state, as the
    // mouse may have left the button meanwhile.
    UpdateButtonImage(btnSettings, false, true);
}

void TFormMain::btnHelpClick()
{
    ShowAbout();
    UpdateButtonImage(btnHelp, false, true);
}

void TFormMain::btnExportClick()
{
    ShowExport();
    UpdateButtonImage(btnExport, false, true);
}

void TFormMain::btnDiagnosticClick()
{
    ShowDiagnostics();
    UpdateButtonImage(btnDiagnostic, false, true);
}

void TFormMain::btnFirmwareClick()
{
    ShowFirmware();
    UpdateButtonImage(btnFirmware, false, true);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Key events of every object in the application go to HandleKeyEvent, whichever window
        // they are for; only the mouse handling below is limited to this window.
        return HandleKeyEvent(watched, static_cast<QKeyEvent*>(event));
    default:
        break;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && IsDragArea(widget))
            TopMouseDown(mouse->position().toPoint());
        if (widget == imgKeyboardLighting && FEditorMode == 1)
            FLightingEditor->imgKeyboardLightingMouseDown(widget->mapTo(this, mouse->position().toPoint()));
        // Presses on drag areas and click targets are taken from the widget; the click itself is
        // delivered on release.
        return IsDragArea(widget) || IsClickTarget(widget);
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & Qt::LeftButton) || !IsDragArea(widget))
            return false;
        // Where the window system places windows, it also moves them, so the drag is handed to it.
        if (WindowSystemPlacesWindows() && windowHandle())
            windowHandle()->startSystemMove();
        else
            TopMouseMove(mouse->position().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!IsDragArea(widget) && !IsClickTarget(widget))
            return false;
        // A click counts only when the left button is released still inside the widget.
        if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint()))
            ComponentClicked(widget);
        return true;
    }
    case QEvent::Enter:
        if (widget == imgProfile && imgProfile->isEnabled())
            imgProfileMouseEnter();
        break;
    case QEvent::Leave:
        if (widget == imgProfile && imgProfile->isEnabled())
            imgProfileMouseLeave();
        else if (lbProfile && widget == lbProfile->viewport())
            lbProfileMouseLeave();
        break;
    default:
        break;
    }
    return false;
}
