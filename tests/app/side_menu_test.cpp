/*
 * Tests the main window's side menu: which rows open their drop-down list and when, where the list
 * is placed and how it is drawn, what an item writes to the layout file, how captions are
 * coloured, and which signals rows and items emit. Each test calls startWith() first, which puts a
 * firmware file and an empty layout file on a temporary drive and starts the window. The other
 * helpers then read the list's state through the pnlMenu panel and the lbMenu list, and drive it
 * with clicks, hover events and pointer moves. Boxes a step shows are answered by queuing answer()
 * before that step, and noAnswersLeft() then confirms each was used.
 */
#include "main_window_fixture.h"

#include "ec_switch.h"
#include "qt_color.h"
#include "u_side_menu.h"

#include <QDir>
#include <QListWidget>
#include <QSignalSpy>

#include <vector>

namespace {

// The main window on a v-drive whose layout file is empty, with the keyboard firmware given.
class SideMenu : public MainWindowTest
{
protected:
    // The firmware file carries the KBD version under test, so the Multimodifiers gate can be
    // checked with "1.0.0" and "1.0.1". Both files are written before start() so they are on the
    // drive when the window starts.
    void startWith(const std::string& kbdFirmware)
    {
        writeDrive();
        tmp.write("media/QV NYXA RGB/firmware/version.txt",
                  "Model Name: QV Nyxa RGB\nKBD Firmware: " + kbdFirmware + "\nLED Firmware: 1.0.44\n");
        // The layout file starts empty, so after a save it holds only the lines the test produced
        // and can be compared as a whole string.
        tmp.write("media/QV NYXA RGB/layouts/layout3.txt", "");
        start();
        ASSERT_FALSE(form->LoadFailed());
    }

    TSideMenu* menu() const { return form->SideMenu(); }
    QListWidget* list() const { return component<QListWidget>("lbMenu"); }
    // The list is made when a row first opens it.
    bool listOpen() const
    {
        // The panel can be missing before any list was opened, so a null panel counts as closed,
        // just as a hidden one does.
        const QWidget* panel = form->findChild<QWidget*>("pnlMenu");
        return panel && panel->isVisible();
    }

    // A closed list yields an empty list of captions, so comparing the result with the expected
    // captions checks both that the list is open and what it holds.
    QStringList items() const
    {
        QStringList captions;
        if (listOpen())
            for (int i = 0; i < list()->count(); ++i)
                captions << list()->item(i)->text();
        return captions;
    }

    void chooseItem(const QString& caption)
    {
        // Exactly one item must match, so a missing or duplicated caption fails here with the
        // caption in the message.
        const QList<QListWidgetItem*> found = list()->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        // A list widget takes mouse input on its viewport, so the click goes there, at the centre
        // of the item's rectangle in viewport coordinates.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list()->visualItemRect(found[0]).center());
    }

    void showFnLayer()
    {
        // The switch toggles between the layers; index 1 is the Fn layer. A second click, as the
        // first test does at the end of a case, returns to the top layer.
        click("swLayerSwitch");
        ASSERT_EQ(form->KeyService()->FCurrentLayer->FLayerIndex, 1);
    }

    void save()
    {
        // Saving shows a box that is answered OK. The answer is queued before SaveProfile, and
        // noAnswersLeft() then confirms the box actually appeared and took it.
        answer("OK");
        EXPECT_TRUE(form->SaveProfile(true));
        EXPECT_TRUE(noAnswersLeft());
    }

    QColor captionColor(const char* name) const
    {
        // The caption's colour is read from its WindowText palette entry, and tests compare it
        // with DimColor, TextColor or HighlightColor.
        return component<QLabel>(name)->palette().color(QPalette::WindowText);
    }

    static void mouseMoveTo(QWidget* widget, QPoint pos)
    {
        // The move event is sent straight to the widget with no button held. The window system
        // takes no part, so no Enter or Leave events follow, unlike with pointAt().
        QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    // Moves the pointer there as a user does: the window system reports the move and whatever
    // the pointer enters or leaves.
    static void pointAt(QWidget* widget, QPoint pos)
    {
        QCursor::setPos(widget->mapToGlobal(pos));
        QCoreApplication::processEvents();
    }

    static void hover(QWidget* widget, QEvent::Type type)
    {
        // A bare Enter or Leave event reaches the widget's handlers without the real pointer
        // moving.
        QEvent event(type);
        QApplication::sendEvent(widget, &event);
    }
};

// Select Q on a layer, open a row's list from its caption or picture, choose an item, Done, Save:
// the file holds exactly the item's line, in both layers for the Fn access keys.
TEST_F(SideMenu, ListItemsLandInTheirLinesOfTheLayoutFile)
{
    // Row names either the row's caption or its picture. FnLayer switches to the Fn layer before
    // the key is edited, and File is the whole expected text of the layout file after saving.
    struct Case
    {
        const char* Row;
        const char* Item;
        bool FnLayer;
        const char* File;
    };
    // The Fn Access items write the key's line for both layers whichever layer is shown; every
    // other item writes one line, prefixed "fn " on the Fn layer.
    const Case cases[] = {
        {"lblMedia", "Volume Up", false, "[q]>[vol+]\n"},
        {"imgMedia", "Next Track", true, "fn [q]>[next]\n"},
        {"lblMouseClicks", "Middle Click", false, "[q]>[mmous]\n"},
        {"imgMouseClicks", "Button 5", true, "fn [q]>[mous5]\n"},
        {"lblFunctionKeys", "F13", false, "[q]>[F13]\n"},
        {"lblFunctionKeys", "F24", true, "fn [q]>[F24]\n"},
        {"lblFunctionAccess", "Fn Toggle", false, "[q]>[fntog]\nfn [q]>[fntog]\n"},
        {"imgFnAccess", "Fn Shift", true, "[q]>[fnshf]\nfn [q]>[fnshf]\n"},
        {"lblKeypadActions", "Enter", false, "[q]>[kpent]\n"},
        {"lblKeypadActions", "Decimal", true, "fn [q]>[kp.]\n"},
        {"lblKeypadActions", "Num Lock", false, "[q]>[numlk]\n"},
        {"lblMultimodifiers", "Hyper", false, "[q]>[hyper]\n"},
        {"imgMultimodifiers", "Meh", true, "fn [q]>[meh]\n"},
        {"lblSpecialActions", "Right Windows", false, "[q]>[rwin]\n"},
        {"lblSpecialActions", "Left Windows", true, "fn [q]>[lwin]\n"},
        // "Menu" is the right mouse button, not the PC menu key.
        {"lblSpecialActions", "Menu", false, "[q]>[rmous]\n"},
        {"lblSpecialActions", "International Key", false, "[q]>[intl\\]\n"},
        {"lblSpecialActions", "Shutdown (Windows)", true, "fn [q]>[shtdn]\n"},
        {"imgSpecialActions", "Calculator (Windows)", false, "[q]>[calc]\n"},
    };
    // With KBD firmware 1.0.1, the Multimodifiers row lists Hyper and Meh instead of asking for a
    // firmware update.
    startWith("1.0.1");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Row) + " " + c.Item);
        if (c.FnLayer)
            showFnLayer();
        // A key must be selected first, because these rows open no list without one.
        click(capOfCode('Q'));
        click(c.Row);
        ASSERT_TRUE(listOpen());
        chooseItem(c.Item);
        // Choosing an item closes the list but leaves the key edit pending until Done.
        EXPECT_FALSE(listOpen());
        EXPECT_TRUE(form->KeyEditPending());
        click("btnDone");
        save();
        EXPECT_EQ(readFile(layoutFile(3)), c.File);

        // Back to the plain layout for the next case, in both layers.
        answer("Yes");
        // The "Yes" queued just before answers the reset question. The following save must then
        // leave the file empty again.
        click("btnResetAll");
        save();
        ASSERT_EQ(readFile(layoutFile(3)), "");
        // The layer switch toggles, so a second click brings an Fn case back to the top layer for
        // the next case.
        if (c.FnLayer)
            click("swLayerSwitch");
    }
}

TEST_F(SideMenu, ListsThatNeedAKeyOpenOnlyWithOneAndASecondClickCloses)
{
    startWith("1.0.1");
    // With no key selected, neither a caption nor a picture of a key-needing row opens its list,
    // and no row is recorded as open.
    click("lblMedia");
    EXPECT_FALSE(listOpen());
    click("imgSpecialActions");
    EXPECT_FALSE(listOpen());
    EXPECT_EQ(menu()->OpenMenuAction(), nullptr);

    // The rows that change whole layers open without a key.
    click("lblFullKeypad");
    EXPECT_EQ(items(), QStringList({"Right Side", "Left Side"}));
    // A click on another row while a list is open replaces the list with the new row's items.
    click("lblAltLayouts");
    EXPECT_EQ(items(), QStringList({"Dvorak", "Colemak", "Workman"}));
    click("imgPreHotkeys");
    EXPECT_EQ(items(), QStringList({"Quorvalen2 Hotkeys", "Mac Modifiers"}));
    // The picture and caption belong to the same row, so clicking the caption after the picture
    // closes that row's list.
    click("lblPreHotkeys");
    EXPECT_FALSE(listOpen());

    TLabelBox* q = capOfCode('Q');
    click(q);
    click("lblMedia");
    EXPECT_EQ(items(), QStringList({"Volume Up", "Volume Down", "Mute", "Play/Pause", "Previous Track",
                                    "Next Track"}));
    auto* label = component<QLabel>("lblMedia");
    const QRect panel = component("pnlMenu")->geometry();
    // The list hangs from the caption's bottom-left corner, translated into window coordinates
    // through the pnlProfile and pnlLayout offsets.
    EXPECT_EQ(panel.topLeft(), component("pnlProfile")->pos() + component("pnlLayout")->pos() +
                                   QPoint(label->x(), label->y() + label->height()));
    // Each item is 19 pixels high plus 10 for the frame, so the six Multimedia items give 6 * 19 +
    // 10 = 124.
    EXPECT_EQ(panel.height(), 6 * 19 + 10);
    click("lblMedia");
    EXPECT_FALSE(listOpen());

    // Deselecting the key and clicks beside the keys close the list.
    click("lblMouseClicks");
    EXPECT_TRUE(listOpen());
    click(q);
    EXPECT_FALSE(listOpen());
    click(q);
    click("lblFunctionKeys");
    // A click at (5, 5) on the keyboard picture hits no key, and it still closes the list.
    QTest::mouseClick(component("imgKeyboardLayout"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(listOpen());
    // Opening and closing lists alone leaves the layout unmodified.
    EXPECT_EQ(form->LayoutModified(), 0);
}

// A list reaches the side menu's right edge, so the captions of the rows it lies over show no end
// beside it, and a line round it sets it apart from the menu of its colour; its text keeps a margin
// from that line. Its left, top and height stay those its row gives it. The list of the lowest row
// runs on past the window's bottom edge: there the part that shows is checked.
TEST_F(SideMenu, AListCoversTheCaptionsOfTheRowsItLiesOverWhole)
{
    startWith("1.0.1");
    click(capOfCode('Q'));
    QWidget* layout = component("pnlLayout");
    // The rectangle of the menu panel in window coordinates; screenshots and pixel checks are
    // measured against it.
    const QRect menu(layout->mapTo(form.get(), QPoint(0, 0)), layout->size());
    const QString folder = QString(PLIXMODE_TEST_OUTPUT_DIR) + "/side_menu";
    // Each row's screenshot of the menu is saved under the test output folder so it can be looked
    // at.
    ASSERT_TRUE(QDir().mkpath(folder));
    struct TRow
    {
        const char* Name;
        // Only the last row's list runs past the window's bottom edge, so only that row sets this
        // to false.
        bool BottomShows = true;
    };
    const TRow rows[] = {
        {"lblMedia"},          {"lblMouseClicks"},          {"lblFunctionKeys"}, {"lblFunctionAccess"},
        {"lblFullKeypad"},     {"lblKeypadActions"},        {"lblAltLayouts"},   {"lblPreHotkeys"},
        {"lblMultimodifiers"}, {"lblSpecialActions", false}};
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        click(row.Name);
        ASSERT_TRUE(listOpen());
        auto* caption = component<QLabel>(row.Name);
        const QRect place = component("pnlMenu")->geometry();
        EXPECT_EQ(place.topLeft(), caption->mapTo(form.get(), QPoint(0, caption->height())));
        EXPECT_EQ(place.height(), list()->count() * 19 + 10);
        EXPECT_GE(place.right(), menu.right());

        // A grab at a device pixel ratio of 1 is needed so that image pixels line up one to one
        // with widget coordinates.
        const QImage shown = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.devicePixelRatio(), 1);
        shown.copy(menu).save(folder + "/" + row.Name + ".png");
        // Clipping to the image gives the part of the list that is actually drawn, so the pixel
        // checks stay inside the window.
        const QRect shows = place & shown.rect();
        EXPECT_EQ(shows.bottom() == place.bottom(), row.BottomShows);
        // Reports any coordinate outside the grab as a failure naming it, then still reads the
        // pixel.
        const auto pixel = [&shown](int x, int y) {
            if (!shown.rect().contains(x, y))
                ADD_FAILURE() << "the pixel " << x << ", " << y << " lies outside the window";
            return shown.pixel(x, y);
        };
        // Counts bright pixels (grey above 0x60) between the list's right edge and the menu's
        // right edge; a caption end would show up there.
        int captionInkBeside = 0;
        for (int y = shows.top(); y <= shows.bottom(); ++y)
            for (int x = shows.right() + 1; x <= menu.right(); ++x)
                if (qGray(pixel(x, y)) > 0x60)
                    ++captionInkBeside;
        EXPECT_EQ(captionInkBeside, 0);
        // The line on every side that shows, at each corner of the part that shows.
        std::vector<QPoint> onTheLine = {shows.topLeft(), shows.topRight(), shows.bottomLeft(),
                                         shows.bottomRight()};
        // The midpoint of the bottom edge is checked only when that edge is in the window.
        if (row.BottomShows)
            onTheLine.emplace_back(shows.center().x(), shows.bottom());
        // Each corner pixel must differ from DarkColor, which shows the line is drawn there.
        for (const QPoint edge : onTheLine)
            EXPECT_NE(QColor(pixel(edge.x(), edge.y())).name(), ToQColor(DarkColor).name())
                << edge.x() << ", " << edge.y();
        // Inside the line, the first two columns and rows hold no text.
        const QRect inside = place.adjusted(1, 1, -1, -1) & shows;
        int inkAtTheLine = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if ((x < inside.left() + 2 || y < inside.top() + 2) && qGray(pixel(x, y)) > 0x60)
                    ++inkAtTheLine;
        EXPECT_EQ(inkAtTheLine, 0);
        // A second click on the same row closes its list before the next row is tried.
        click(row.Name);
        EXPECT_FALSE(listOpen());
    }
}

TEST_F(SideMenu, TheMouseOverTheListSelectsAnItemAndLeavingItCloses)
{
    startWith("1.0.1");
    click(capOfCode('Q'));
    click("lblMouseClicks");
    // The second item, row index 1, is the one the mouse moves over.
    const QRect second = list()->visualItemRect(list()->item(1));
    mouseMoveTo(list()->viewport(), second.center());
    EXPECT_EQ(list()->currentRow(), 1);
    const QImage drawn = list()->viewport()->grab().toImage();
    // Two pixels left of an item's right edge, the hovered row is painted DimColor and the others
    // stay DarkColor.
    EXPECT_EQ(drawn.pixelColor(second.right() - 2, second.center().y()), ToQColor(DimColor));
    const QRect first = list()->visualItemRect(list()->item(0));
    EXPECT_EQ(drawn.pixelColor(first.right() - 2, first.center().y()), ToQColor(DarkColor));
    // Near the viewport's bottom-left corner no item lies under the mouse, so the current row
    // clears to -1.
    mouseMoveTo(list()->viewport(), QPoint(2, list()->viewport()->height() - 2));
    EXPECT_EQ(list()->currentRow(), -1);
    // Leaving the list closes it without choosing anything, and Q keeps its own caption.
    hover(list()->viewport(), QEvent::Leave);
    EXPECT_FALSE(listOpen());
    EXPECT_EQ(capOfCode('Q')->text(), "Q");
}

// "Hyper" and "Meh" need keyboard firmware 1.0.1, unless in demo mode.
TEST_F(SideMenu, MultimodifiersFollowTheFirmwareGate)
{
    struct Case
    {
        const char* Firmware;
        bool Demo;
        bool Listed;
    };
    // Firmware 1.0.0 outside demo mode shows the update message; 1.0.1, or demo mode on any
    // firmware, lists the items.
    const Case cases[] = {{"1.0.0", false, false}, {"1.0.1", false, true}, {"1.0.0", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Firmware) + (c.Demo ? " demo" : ""));
        // The record of boxes shown is kept across starts, so it is cleared for each case.
        shown.clear();
        startWith(c.Firmware);
        // Demo mode is set after the start but before the row is clicked, which is when the gate
        // is checked.
        Config().DemoMode = c.Demo;
        click(capOfCode('Q'));
        // OK is queued only where the message is expected; noAnswersLeft() then proves the message
        // appeared exactly in those cases.
        if (!c.Listed)
            answer("OK");
        click("lblMultimodifiers");
        EXPECT_TRUE(noAnswersLeft());
        if (c.Listed) {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(items(), QStringList({"Hyper", "Meh"}));
        } else {
            EXPECT_EQ(shown,
                      std::vector<std::string>{"Multimodifiers: To utilize Multimodifiers, please download "
                                               "and install the latest firmware."});
            EXPECT_FALSE(listOpen());
        }
        // Demo mode is restored and the window destroyed, so the next case starts fresh and no
        // later test sees demo mode.
        Config().DemoMode = false;
        form.reset();
    }
}

TEST_F(SideMenu, RowsStackInTheirOrderWithTheirCaptionsAndHints)
{
    startWith("1.0.1");
    // Row i is expected at y = i * 45, 342 wide and 45 high, in this order.
    const std::vector<std::pair<const char*, const char*>> layoutRows = {
        {"imgMacro", "Macro"},
        {"imgMedia", "Multimedia"},
        {"imgMouseClicks", "Mouse Clicks"},
        {"imgFuncKeys", "Function Keys"},
        {"imgFnAccess", "Fn Access"},
        {"imgFullKeypad", "Full Keypad"},
        {"imgKeypadActions", "Keypad Actions"},
        {"imgAltLayouts", "Alternate Layouts"},
        {"imgPreHotkeys", "Preconfigured Hotkeys"},
        {"imgTapHold", "Tap and Hold Action"},
        {"imgBacklight", "Backlight"},
        {"imgMultimodifiers", "Multimodifers"},
        {"imgSpecialActions", "Special Actions"},
        {"imgDisableKey", "Disable Key"},
    };
    for (size_t i = 0; i < layoutRows.size(); ++i) {
        SCOPED_TRACE(layoutRows[i].first);
        TMenuAction* action = menu()->FindMenuActionByImage(layoutRows[i].first);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->FImage->geometry(), QRect(0, static_cast<int>(i) * 45, 342, 45));
        EXPECT_EQ(action->FLabel->text(), layoutRows[i].second);
        EXPECT_TRUE(action->FImage->geometry().contains(action->FLabel->geometry()));
        EXPECT_EQ(action->FImage->parentWidget(), component("pnlLayout"));
        EXPECT_FALSE(action->FButton->isVisible());
    }
    // The 27 entries cover these 14 layout rows together with the lighting rows, such as
    // lblQuorvalen and lblDisableLed.
    EXPECT_EQ(menu()->MenuActions().size(), 27u);
    // Only the caption carries the hint; the picture has none, whereas Fn Access gives both the
    // same hint.
    EXPECT_EQ(component("imgMacro")->toolTip(), "");
    EXPECT_EQ(component("lblMacro")->toolTip(), "Select key to launch Macro Editor");
    EXPECT_EQ(component("imgFnAccess")->toolTip(), component("lblFunctionAccess")->toolTip());
    EXPECT_EQ(component("lblRGBWave")->toolTip(), "Waves of RGB light cascade across the keyboard");
    EXPECT_EQ(component("lblMultimodifiers")->toolTip(), "Hyper and Meh actions");
    // Shared hidden buttons: a lookup by button finds the first entry that has it.
    EXPECT_EQ(menu()->FindMenuActionByButton("btnNumericKeypad")->FLabel->objectName(), "lblFullKeypad");
    EXPECT_EQ(menu()->FindMenuActionByButton("btnMouseClicks")->FLabel->objectName(), "lblMouseClicks");
    // btnRipple exists as a button, but no entry holds it, so the lookup by button finds nothing.
    EXPECT_EQ(menu()->FindMenuActionByButton("btnRipple"), nullptr);
    EXPECT_NE(menu()->FindButton("btnRipple"), nullptr);
    // The lighting rows start again at y = 0, so they occupy the same places as the layout rows.
    EXPECT_EQ(menu()->FindMenuActionByLabel("lblQuorvalen")->FImage->geometry(), QRect(0, 0, 342, 45));
    EXPECT_EQ(menu()->FindMenuActionByLabel("lblDisableLed")->FImage->geometry(), QRect(0, 12 * 45, 342, 45));
    EXPECT_EQ(component<QLabel>("lblMacroInfo")->text(), "0/100  (0% Full)");
    EXPECT_EQ(component("lblMacroInfo")->x(), 160);
}

// The captions of the rows that need a key are dimmed without one and light up under the mouse
// only while usable; the macro counter lights the Macro caption.
TEST_F(SideMenu, CaptionsFollowTheSelectionAndTheMouse)
{
    startWith("1.0.1");
    const char* needKey[] = {"lblMedia",         "lblMouseClicks", "lblFunctionKeys",   "lblFunctionAccess",
                             "lblKeypadActions", "lblTapHold",     "lblMultimodifiers", "lblSpecialActions",
                             "lblDisableKey",    "lblLedControl"};
    for (const char* name : needKey)
        EXPECT_EQ(captionColor(name), ToQColor(DimColor)) << name;
    // Alternate Layouts needs no key, so its caption is not dimmed.
    EXPECT_EQ(captionColor("lblAltLayouts"), ToQColor(TextColor));
    hover(component("lblMedia"), QEvent::Enter);
    // A dimmed caption does not light up under the mouse.
    EXPECT_EQ(captionColor("lblMedia"), ToQColor(DimColor));
    hover(component("imgAltLayouts"), QEvent::Enter);
    EXPECT_EQ(captionColor("lblAltLayouts"), ToQColor(HighlightColor));
    hover(component("lblMacroInfo"), QEvent::Enter);
    // No Leave reached the Alternate Layouts picture, yet its caption returns to TextColor once
    // the macro counter is entered, so entering another row clears the earlier highlight.
    EXPECT_EQ(captionColor("lblAltLayouts"), ToQColor(TextColor));
    EXPECT_EQ(captionColor("lblMacro"), ToQColor(HighlightColor));
    hover(component("lblMacroInfo"), QEvent::Leave);
    EXPECT_EQ(captionColor("lblMacro"), ToQColor(TextColor));

    // With Q selected, every key-needing caption is drawn in TextColor.
    click(capOfCode('Q'));
    for (const char* name : needKey)
        EXPECT_EQ(captionColor(name), ToQColor(TextColor)) << name;
    hover(component("lblMedia"), QEvent::Enter);
    EXPECT_EQ(captionColor("lblMedia"), ToQColor(HighlightColor));
    hover(component("lblMedia"), QEvent::Leave);
    EXPECT_EQ(captionColor("lblMedia"), ToQColor(TextColor));

    // Leaving the lighting editor keeps the rows dimmed that need a key.
    click(capOfCode('Q'));
    click("pnlLightingBtn");
    click("lblMonochrome");
    click("pnlLayoutBtn");
    EXPECT_EQ(captionColor("lblMedia"), ToQColor(DimColor));
}

TEST_F(SideMenu, EffectRowsSelectTheirEntryAndMarkTheLightingModified)
{
    startWith("1.0.1");
    // Counts EffectChosen, which every effect click emits, including a click on the effect already
    // selected.
    QSignalSpy chosen(menu(), &TSideMenu::EffectChosen);
    click("pnlLightingBtn");
    TMenuAction* breathe = menu()->FindMenuActionByLabel("lblBreathe");
    click("lblBreathe");
    EXPECT_EQ(menu()->SelectedAction(), breathe);
    EXPECT_TRUE(breathe->FButton->Down());
    EXPECT_EQ(captionColor("lblBreathe"), ToQColor(HighlightColor));
    // The selected entry shows a picture, which is cleared when another entry is selected.
    EXPECT_FALSE(breathe->FImage->pixmap().isNull());
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(form->LedModified(), 1);
    EXPECT_EQ(form->LayoutModified(), 0);

    click("imgRain");
    TMenuAction* rain = menu()->FindMenuActionByImage("imgRain");
    EXPECT_EQ(menu()->SelectedAction(), rain);
    EXPECT_FALSE(breathe->FButton->Down());
    EXPECT_TRUE(breathe->FImage->pixmap().isNull());
    EXPECT_EQ(captionColor("lblBreathe"), ToQColor(TextColor));
    // The selected effect again: applied and marked again.
    click("lblRain");
    // The count of three comes from the Breathe caption, the Rain picture and the Rain caption.
    EXPECT_EQ(chosen.count(), 3);

    // No entry holds btnRipple, so selecting by it leaves nothing selected and releases the
    // earlier button.
    menu()->SelectMenuAction(menu()->FindButton("btnRipple"), nullptr, nullptr);
    EXPECT_EQ(menu()->SelectedAction(), nullptr);
    EXPECT_FALSE(rain->FButton->Down());
    menu()->SelectMenuAction(menu()->FindButton("btnIndividual"), nullptr, nullptr);
    // btnIndividual belongs to the lblQuorvalen entry.
    EXPECT_EQ(menu()->SelectedAction()->FLabel->objectName(), "lblQuorvalen");

    click("pnlLayoutBtn");
    // Switching to the layout menu clears the selection without emitting another effect.
    EXPECT_EQ(menu()->SelectedAction(), nullptr);
    EXPECT_EQ(chosen.count(), 3);
}

// The macro editor hears of the Macro row through signals, also while no editor listens.
TEST_F(SideMenu, MacroRowAndMacroModeAreSignalled)
{
    startWith("1.0.1");
    QSignalSpy macroClicks(menu(), &TSideMenu::MacroRowClicked);
    QSignalSpy macroMode(menu(), &TSideMenu::SetMacroModeRequested);
    QSignalSpy hideMacroMenu(menu(), &TSideMenu::HideMacroMenuRequested);
    click("lblMacro");
    click("imgMacro");
    click("lblMacroInfo");
    // The caption, the picture and the macro counter each emit one click.
    EXPECT_EQ(macroClicks.count(), 3);

    // Selecting by the Macro caption requests macro mode on; selecting nothing requests it off.
    // Counting the clicks above as well, two hide requests have been emitted by this point.
    menu()->SelectMenuAction(nullptr, component("lblMacro"), nullptr);
    ASSERT_EQ(macroMode.count(), 1);
    EXPECT_TRUE(macroMode.at(0).at(0).toBool());
    menu()->SelectMenuAction(nullptr, nullptr, nullptr);
    ASSERT_EQ(macroMode.count(), 2);
    EXPECT_FALSE(macroMode.at(1).at(0).toBool());
    EXPECT_EQ(hideMacroMenu.count(), 2);
}

TEST_F(SideMenu, PresetItemsAreSignalledAndCloseTheList)
{
    startWith("1.0.1");
    QSignalSpy right(menu(), &TSideMenu::KeypadRightChosen);
    QSignalSpy left(menu(), &TSideMenu::KeypadLeftChosen);
    QSignalSpy hotkeys(menu(), &TSideMenu::HotkeyPresetChosen);
    QSignalSpy mac(menu(), &TSideMenu::MacModifiersChosen);
    const std::vector<std::pair<const char*, const char*>> picks = {{"lblFullKeypad", "Right Side"},
                                                                    {"lblFullKeypad", "Left Side"},
                                                                    {"lblPreHotkeys", "Quorvalen2 Hotkeys"},
                                                                    {"lblPreHotkeys", "Mac Modifiers"}};
    // The preset's question appears when the item is chosen, so its answer is queued before
    // chooseItem().
    for (const auto& [row, item] : picks) {
        click(row);
        answer("No"); // the preset's own question
        chooseItem(item);
        EXPECT_TRUE(noAnswersLeft()) << item;
        EXPECT_FALSE(listOpen()) << item;
    }
    // Each preset signal fires exactly once, one for each pick, even though every question was
    // answered No.
    EXPECT_EQ(std::vector<qsizetype>({right.count(), left.count(), hotkeys.count(), mac.count()}),
              std::vector<qsizetype>({1, 1, 1, 1}));
}

// An alternate layout first asks for the layer; a layer button hands the choice on and its
// receiver closes the question; Cancel closes it with nothing chosen.
TEST_F(SideMenu, AlternateLayoutsAskForTheLayer)
{
    startWith("1.0.1");
    std::vector<std::tuple<int, int, bool>> chosen;
    // The receiver records the choice and closes the question with mrOK, as the menu leaves
    // closing it to whoever receives the choice.
    QObject::connect(menu(), &TSideMenu::AlternateLayoutChosen, menu(),
                     [&chosen](int layout, int layerIndex, bool bothLayers) {
                         chosen.emplace_back(layout, layerIndex, bothLayers);
                         CloseUserDialog(mrOK);
                     });
    struct Case
    {
        const char* Item;
        const char* Button;
        std::vector<std::tuple<int, int, bool>> Chosen;
    };
    // Both Layers gives layer 0 with bothLayers set, Top Layer gives layer 0 alone, Fn Layer gives
    // layer 1, and Cancel emits nothing.
    const Case cases[] = {
        {"Dvorak", "Both Layers", {{MenuDvorak, 0, true}}},
        {"Colemak", "Top Layer", {{MenuColemak, 0, false}}},
        {"Workman", "Fn Layer", {{MenuWorkman, 1, false}}},
        {"Dvorak", "Cancel", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Item) + " " + c.Button);
        chosen.clear();
        shown.clear();
        click("lblAltLayouts");
        // The handler checks that the four buttons are 110 wide and in order, records the message,
        // and clicks the button for the case.
        modal::AnswerModal([this, &c](QWidget& box) {
            std::vector<QString> captions;
            for (const THSSpeedButton* button : static_cast<TFormUserDialog&>(box).Buttons()) {
                captions.push_back(button->Caption());
                EXPECT_EQ(button->width(), 110);
            }
            EXPECT_EQ(captions, std::vector<QString>({"Both Layers", "Top Layer", "Fn Layer", "Cancel"}));
            shown.push_back(static_cast<TFormUserDialog&>(box).lblMessage->text().toStdString());
            for (THSSpeedButton* button : static_cast<TFormUserDialog&>(box).Buttons())
                if (button->Caption() == c.Button)
                    QTest::mouseClick(button, Qt::LeftButton);
        });
        chooseItem(c.Item);
        EXPECT_TRUE(noAnswersLeft());
        // After either a layer choice or Cancel, no modal window remains.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(shown, std::vector<std::string>{"To which Layer would you like to apply this alternate "
                                                  "layout?\n\nNote: Implementing this layout may overwrite "
                                                  "existing remaps."});
        EXPECT_EQ(chosen, c.Chosen);
        menu()->HideRemapMenu();
    }
}

// The list stays open under the pointer while the question is shown; once answered elsewhere, the
// list closes and no row it covered is left in its hover colour.
TEST_F(SideMenu, TheListStaysOpenWhileTheAlternateLayoutQuestionIsShown)
{
    startWith("1.0.1");
    // Covers both a layer button and Cancel, because each leaves the list differently under the
    // pointer.
    for (const char* button : {"Top Layer", "Cancel"}) {
        SCOPED_TRACE(button);
        click("lblAltLayouts");
        const QRect workman = list()->visualItemRect(list()->item(2));
        // The real pointer is moved onto Workman, the third item, so the list hovers it the way a
        // user would.
        pointAt(list()->viewport(), workman.center());
        ASSERT_EQ(list()->currentRow(), 2);
        bool openDuringQuestion = false;
        modal::AnswerModal([this, button, &openDuringQuestion](QWidget& box) {
            // Events pending when the box appears are processed before the list's state is read.
            QCoreApplication::processEvents();
            openDuringQuestion = listOpen();
            for (THSSpeedButton* layer : static_cast<TFormUserDialog&>(box).Buttons())
                if (layer->Caption() == button) {
                    // The pointer moves onto the button before clicking, so the list sees the
                    // pointer leave it.
                    pointAt(layer, layer->rect().center());
                    QTest::mouseClick(layer, Qt::LeftButton);
                }
            // This test connects no receiver to close the question, so the box is closed here if
            // the click left it open.
            if (box.isVisible())
                CloseUserDialog(mrOK);
        });
        // Clicking Workman is what brings up the question answered above.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, workman.center());
        QCoreApplication::processEvents();
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_TRUE(openDuringQuestion);
        EXPECT_FALSE(listOpen());
        // No caption that the list lay over may stay in its hover colour.
        for (const char* caption : {"lblAltLayouts", "lblPreHotkeys", "lblFullKeypad"})
            EXPECT_EQ(captionColor(caption), ToQColor(TextColor)) << caption;
    }
}

} // namespace
