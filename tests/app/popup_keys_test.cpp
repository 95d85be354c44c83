// An open pop-up over the main window takes its keys: the key capture neither remaps with them nor
// counts their releases.
#include "ColorSwatch.h"
#include "main_window_fixture.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>

#include <functional>
#include <memory>

namespace {

class PopupKeys : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        startOnDrive();
    }

    // A key press and release where the toolkit delivers them while a pop-up is open.
    static void pressInPopup(Qt::Key key)
    {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, key);
    }

    static bool popupOpen() { return QApplication::activePopupWidget() != nullptr; }

    // A menu of the window, opened at a point of it.
    static std::unique_ptr<QMenu> openMenu(QWidget& window, QPoint at)
    {
        auto menu = std::make_unique<QMenu>(&window);
        menu->addAction("Entry");
        menu->popup(window.mapToGlobal(at));
        return menu;
    }

    QMenu* openPreviewMenu()
    {
        QTest::mouseClick(component("colorPreview"), Qt::RightButton);
        auto* menu = component<QMenu>("pmColorPreview");
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        return menu;
    }

    // The colour a user sees in the middle of the swatch.
    QColor shownColor(const char* swatch) const
    {
        QWidget* widget = component(swatch);
        return widget->grab().toImage().pixelColor(widget->rect().center());
    }
};

// With the capture taking keys, the colour preview's menu is worked with the keyboard: Down picks
// its entry, Return runs it, Escape closes the menu.
TEST_F(PopupKeys, ThePreviewMenuTakesItsArrowsReturnAndEscape)
{
    click(capOfCode('Q'));
    click("pnlLightingBtn");
    ASSERT_EQ(form->EditorMode(), 1);

    QMenu* menu = openPreviewMenu();
    auto* entry = menu->findChild<QAction*>("miAddCustColor");
    ASSERT_EQ(menu->activeAction(), nullptr);
    pressInPopup(Qt::Key_Down);
    EXPECT_EQ(menu->activeAction(), entry);
    pressInPopup(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
    // The effect colour, red at start.
    EXPECT_EQ(shownColor("custColor1"), QColor(Qt::red));

    openPreviewMenu();
    pressInPopup(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
    EXPECT_EQ(component<TColorSwatch>("custColor2")->Color(), clNone);
    menu->hide();
}

// Whatever the pop-up over the layout editor, a key pressed while it is open leaves the selected
// key as it was; once the pop-up is closed, the next key remaps it.
TEST_F(PopupKeys, AKeyPressedInAnOpenPopupIsNotCaptured)
{
    struct Case
    {
        const char* Name;
        // Opens the pop-up over the window; the result owns what opened it.
        std::function<std::unique_ptr<QWidget>(QWidget& window, QPoint at)> Open;
        Qt::Key CloseKey;
    };
    const auto openComboBox = [](QWidget& window, QPoint at) {
        auto combo = std::make_unique<QComboBox>(&window);
        combo->addItems({"One", "Two"});
        combo->move(at);
        combo->show();
        combo->showPopup();
        return std::unique_ptr<QWidget>(std::move(combo));
    };
    const auto openEditMenu = [](QWidget& window, QPoint at) {
        auto edit = std::make_unique<QLineEdit>("text", &window);
        edit->move(at);
        edit->show();
        // What the window system sends after a right-click on the edit.
        const QPoint inside = edit->rect().center();
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, inside, edit->mapToGlobal(inside));
        QApplication::sendEvent(edit.get(), &menuEvent);
        return std::unique_ptr<QWidget>(std::move(edit));
    };
    // A drop-down list closes before the press of Escape or Return reaches it.
    const Case cases[] = {
        {"a menu", openMenu, Qt::Key_Escape},
        {"a combo box's drop-down, left with Escape", openComboBox, Qt::Key_Escape},
        {"a combo box's drop-down, left with Return", openComboBox, Qt::Key_Return},
        {"an edit's context menu", openEditMenu, Qt::Key_Escape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TLabelBox* q = capOfCode('Q');
        click(q);
        ASSERT_EQ(form->SelectedCap(), q);
        const int modified = form->LayoutModified();
        const std::unique_ptr<QWidget> opener = c.Open(*form, q->geometry().bottomLeft());
        ASSERT_TRUE(QTest::qWaitFor(popupOpen));

        pressInPopup(Qt::Key_W);
        pressInPopup(c.CloseKey);
        EXPECT_TRUE(QTest::qWaitFor([] { return !popupOpen(); }));
        EXPECT_EQ(q->text(), "Q");
        EXPECT_FALSE(form->SelectedKey()->FIsRemapped);
        EXPECT_FALSE(form->KeyEditPending());
        EXPECT_EQ(form->LayoutModified(), modified);

        pressKey(Qt::Key_Z, XK_z, "z");
        EXPECT_EQ(q->text(), "Z");
        click("btnCancel");
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
}

// Shift held down before a menu opens and let go after the user worked the menu with keys was not
// pressed alone: its release is no key of its own.
TEST_F(PopupKeys, AModifierHeldAcrossKeysTheMenuTookIsNoKeyOfItsOwn)
{
    TLabelBox* q = capOfCode('Q');
    click(q);
    QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, 0, XK_Shift_L, 0);
    QApplication::sendEvent(form.get(), &shiftDown);

    const std::unique_ptr<QMenu> menu = openMenu(*form, q->geometry().bottomLeft());
    ASSERT_TRUE(QTest::qWaitFor(popupOpen));
    pressInPopup(Qt::Key_Down);
    pressInPopup(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return !popupOpen(); }));

    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, 0, XK_Shift_L, 0);
    QApplication::sendEvent(form.get(), &shiftUp);
    EXPECT_EQ(q->text(), "Q");
    EXPECT_FALSE(form->SelectedKey()->FIsRemapped);
    EXPECT_EQ(form->LayoutModified(), 0);
    menu->hide();

    // Pressed and let go alone afterwards, it is one again.
    pressKey(Qt::Key_Shift, XK_Shift_L);
    ASSERT_TRUE(form->SelectedKey()->FIsRemapped);
    EXPECT_EQ(form->SelectedKey()->FRemap->FCode, 160);
}

} // namespace
