#include "main_window_fixture.h"

#include "u_form_tapandhold.h"

#include <QLineEdit>

namespace {

// The main window on a v-drive with the given layout file and keyboard firmware.
class TapAndHold : public MainWindowTest
{
protected:
    void startWith(const std::string& layout, const std::string& kbdFirmware = "1.0.1")
    {
        writeDrive();
        tmp.write("media/QV NYXA RGB/firmware/version.txt",
                  "Model Name: QV Nyxa RGB\nKBD Firmware: " + kbdFirmware + "\nLED Firmware: 1.0.44\n");
        tmp.write("media/QV NYXA RGB/layouts/layout3.txt", layout);
        start();
        ASSERT_FALSE(form->LoadFailed());
    }

    void save()
    {
        answer("OK");
        EXPECT_TRUE(form->SaveProfile(true));
        EXPECT_TRUE(noAnswersLeft());
    }

    // Queues what the user does in the tap-and-hold window once it opens.
    void inWindow(std::function<void(TFormTapAndHold&)> action)
    {
        modal::AnswerModal([action](QWidget& modal) {
            auto* window = qobject_cast<TFormTapAndHold*>(&modal);
            if (!window) {
                ADD_FAILURE() << "the tap-and-hold window did not open";
                modal.close();
                return;
            }
            action(*window);
        });
    }

    static void type(QWidget* edit, Qt::Key key)
    {
        edit->setFocus();
        QTest::keyClick(edit, key);
    }

    // Ten tap-and-hold actions on letters of the fn layer, with the given delay.
    static std::string tenFnActions(const std::string& delay)
    {
        std::string layout;
        for (char letter : std::string("abcdefghij"))
            layout += std::string("fn [") + letter + "]>[x][t&h" + delay + "][y]\n";
        return layout;
    }

    static void accept(TFormTapAndHold& window) { QTest::mouseClick(window.btnAccept, Qt::LeftButton); }
};

// Each rule refuses with its message before the window opens, and changes nothing.
TEST_F(TapAndHold, RulesRefuseBeforeTheWindowOpens)
{
    const std::string tenActions = tenFnActions("250");
    struct Case
    {
        const char* Name;
        std::string Layout;
        std::string Firmware;
        bool Demo;
        bool FnLayer;
        TKeyCode Key;
        const char* Message;
    };
    const Case cases[] = {
        {"old firmware", "", "1.0.0", false, false, 9,
         "To utilize Tap and Hold Actions, please download and install the latest firmware."},
        {"other layer", "fn [tab]>[a][t&h250][b]\n", "1.0.1", false, false, 9,
         "You cannot assign a Tap and Hold Action to the same key in both layers."},
        {"other layer, from the fn layer", "[tab]>[a][t&h250][b]\n", "1.0.1", false, true, 9,
         "You cannot assign a Tap and Hold Action to the same key in both layers."},
        {"eleventh", tenActions, "1.0.1", false, false, 9,
         "You have reached the maximum number of Tap and Hold actions for this Profile."},
        {"macro trigger", "{tab}>{a}\n", "1.0.1", false, false, 9,
         "You cannot assign a Tap and Hold Action to a macro trigger key."},
        {"letter", "", "1.0.1", false, false, 'A',
         "You cannot assign a Tap and Hold Action to these keys (A-Z, 0-9) on the Top Layer."},
        {"remapped digit", "[1]>[f1]\n", "1.0.1", false, false, '1',
         "You cannot assign a Tap and Hold Action to these keys (A-Z, 0-9) on the Top Layer."},
        {"demo mode keeps the rules", "{tab}>{a}\n", "1.0.0", true, false, 9,
         "You cannot assign a Tap and Hold Action to a macro trigger key."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        shown.clear();
        startWith(c.Layout, c.Firmware);
        Config().DemoMode = c.Demo;
        if (c.FnLayer)
            click("swLayerSwitch");
        click(capOfCode(c.Key));
        answer("OK");
        click("lblTapHold");
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_EQ(shown, std::vector<std::string>{std::string("Tap and Hold: ") + c.Message});
        EXPECT_FALSE(form->KeyEditPending());
        EXPECT_EQ(form->LayoutModified(), 0);
        Config().DemoMode = false;
        form.reset();
    }
}

// Where the rules allow it, the window opens with the key's action and its delay, 250 for none.
TEST_F(TapAndHold, AllowedKeysOpenTheWindowWithTheirAction)
{
    const std::string tenActions = tenFnActions("300");
    struct Case
    {
        const char* Name;
        std::string Layout;
        bool FnLayer;
        TKeyCode Key;
        QString Tap, Hold, Delay;
    };
    const Case cases[] = {
        {"one of ten", tenActions, true, 'A', "X", "Y", "300"},
        {"letter on the fn layer", "", true, 'A', "", "", "250"},
        {"remapped to a letter", "[tab]>[a]\n", false, 9, "", "", "250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        startWith(c.Layout);
        if (c.FnLayer)
            click("swLayerSwitch");
        click(capOfCode(c.Key));
        inWindow([&c](TFormTapAndHold& window) {
            EXPECT_EQ(window.lblTitle->text(), "Assign Tap and Hold Action");
            EXPECT_EQ(window.eTapAction->text(), c.Tap);
            EXPECT_EQ(window.eHoldAction->text(), c.Hold);
            EXPECT_EQ(window.eTimingDelay->text(), c.Delay);
            QTest::mouseClick(window.btnCancel, Qt::LeftButton);
        });
        click("imgTapHold");
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_FALSE(form->KeyEditPending());
        form.reset();
    }
}

TEST_F(TapAndHold, AcceptedActionIsWrittenAfterDoneAndSave)
{
    startWith("");
    TLabelBox* tab = capOfCode(9);
    click(tab);
    inWindow([](TFormTapAndHold& window) {
        EXPECT_EQ(window.focusWidget(), window.eTapAction);
        type(window.eTapAction, Qt::Key_F);
        type(window.eHoldAction, Qt::Key_Escape);
        window.eTimingDelay->setText("120");
        accept(window);
    });
    click("lblTapHold");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(tab->text(), "F\nEsc");
    EXPECT_TRUE(form->KeyEditPending());
    EXPECT_EQ(form->LayoutModified(), 1);
    click("btnDone");
    save();
    EXPECT_EQ(readFile(layoutFile(3)), "[tab]>[f][t&h120][esc]\n");

    // Cancel of the layout editor takes the action back; the window's own Cancel changes nothing.
    click(tab);
    inWindow([](TFormTapAndHold& window) {
        EXPECT_EQ(window.eTimingDelay->text(), "120");
        type(window.eTapAction, Qt::Key_G);
        accept(window);
    });
    click("lblTapHold");
    EXPECT_EQ(tab->text(), "G\nEsc");
    click("btnCancel");
    EXPECT_EQ(tab->text(), "F\nEsc");
    click(tab);
    inWindow([](TFormTapAndHold& window) {
        type(window.eTapAction, Qt::Key_H);
        QTest::mouseClick(window.btnCancel, Qt::LeftButton);
    });
    click("lblTapHold");
    inWindow([](TFormTapAndHold& window) {
        type(window.eTapAction, Qt::Key_H);
        QTest::mouseClick(window.btnClose, Qt::LeftButton);
    });
    click("lblTapHold");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(tab->text(), "F\nEsc");
    EXPECT_FALSE(form->KeyEditPending());
}

TEST_F(TapAndHold, PictureButtonsShowTheirHoverPictureUnderThePointer)
{
    startWith("");
    click(capOfCode(9));
    inWindow([](TFormTapAndHold& window) {
        const pictures::TImageList timing = pictures::ImageListTiming();
        expectHoverPictures(window.btnCancel, timing, 0, 1);
        expectHoverPictures(window.btnAccept, timing, 2, 3);
        QTest::mouseClick(window.btnCancel, Qt::LeftButton);
    });
    click("lblTapHold");
    EXPECT_TRUE(noAnswersLeft());
}

// Tab, Return and modifiers become actions; nothing is typed into the edits.
TEST_F(TapAndHold, EveryKeyBecomesTheActionOfTheFocusedEdit)
{
    startWith("");
    click(capOfCode(9));
    inWindow([](TFormTapAndHold& window) {
        type(window.eTapAction, Qt::Key_Tab);
        EXPECT_EQ(window.focusWidget(), window.eTapAction);
        EXPECT_EQ(window.eTapAction->text(), "Tab");
        EXPECT_EQ(window.TapCode(), 9);
        type(window.eHoldAction, Qt::Key_Shift);
        EXPECT_EQ(window.eHoldAction->text(), "Left Shift");
        type(window.eHoldAction, Qt::Key_Return);
        EXPECT_EQ(window.eHoldAction->text(), "Return");
        EXPECT_EQ(window.HoldCode(), 13);
        QTest::mouseClick(window.btnCancel, Qt::LeftButton);
    });
    click("lblTapHold");
    EXPECT_TRUE(noAnswersLeft());
}

// Reaching a filled action edit with Tab or Shift+Tab leaves its text unselected and its caret in
// place; the delay edit selects its digits, ready to be typed over.
TEST_F(TapAndHold, TabReachesTheActionEditsWithoutSelectingTheirText)
{
    startWith("");
    click(capOfCode(9));
    inWindow([](TFormTapAndHold& window) {
        type(window.eTapAction, Qt::Key_F);
        type(window.eHoldAction, Qt::Key_Escape);
        struct Case
        {
            QLineEdit* Edit;
            Qt::FocusReason Reason;
            bool Selects;
        };
        const Case cases[] = {{window.eTapAction, Qt::TabFocusReason, false},
                              {window.eHoldAction, Qt::BacktabFocusReason, false},
                              {window.eHoldAction, Qt::TabFocusReason, false},
                              {window.eTimingDelay, Qt::TabFocusReason, true}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Edit->objectName().toStdString());
            c.Edit->setCursorPosition(0);
            // What the window system sends to the edit that Tab moves the focus to.
            QFocusEvent focusIn(QEvent::FocusIn, c.Reason);
            QApplication::sendEvent(c.Edit, &focusIn);
            EXPECT_EQ(c.Edit->hasSelectedText(), c.Selects);
            if (!c.Selects) {
                EXPECT_EQ(c.Edit->cursorPosition(), 0);
            }
        }
        QTest::mouseClick(window.btnCancel, Qt::LeftButton);
    });
    click("lblTapHold");
    EXPECT_TRUE(noAnswersLeft());
}

TEST_F(TapAndHold, DelayArrowsStayWithinTheirRange)
{
    struct Case
    {
        QString Start;
        Qt::Key Key;
        QString After;
    };
    const Case cases[] = {
        {"999", Qt::Key_Up, "999"}, {"1", Qt::Key_Down, "1"},   {"", Qt::Key_Up, "1"},
        {"41", Qt::Key_Up, "42"},   {"41", Qt::Key_Down, "40"},
    };
    startWith("");
    click(capOfCode(9));
    inWindow([&cases](TFormTapAndHold& window) {
        for (const Case& c : cases) {
            window.eTimingDelay->setText(c.Start);
            type(window.eTimingDelay, c.Key);
            EXPECT_EQ(window.eTimingDelay->text(), c.After) << c.Start.toStdString();
            EXPECT_EQ(window.Delay(), c.After.toInt());
        }
        // Only digits, at most three.
        window.eTimingDelay->clear();
        QTest::keyClicks(window.eTimingDelay, "1a2345");
        EXPECT_EQ(window.eTimingDelay->text(), "123");
        QTest::mouseClick(window.btnCancel, Qt::LeftButton);
    });
    click("lblTapHold");
    EXPECT_TRUE(noAnswersLeft());
    // The closed window's delay edit no longer takes the keys of the main window. The offscreen
    // platform leaves the hidden window active; a window system activates the main window again.
    form->windowHandle()->requestActivate();
    EXPECT_TRUE(QTest::qWaitFor([this] { return QGuiApplication::focusWindow() == form->windowHandle(); }));
    pressKey(Qt::Key_W, XK_w, "w");
    EXPECT_EQ(capOfCode(9)->text(), "W");
}

// Accept refuses a half-set action or a delay out of range and keeps the window open with its
// contents; the key never gets half an action.
TEST_F(TapAndHold, AcceptRefusesAnIncompleteAction)
{
    struct Case
    {
        const char* Name;
        Qt::Key Tap;
        Qt::Key Hold;
        QString Delay;
        const char* Message;
    };
    const Case cases[] = {
        {"no tap", Qt::Key_unknown, Qt::Key_G, "250", "Plese select a Tap Action"},
        {"no hold", Qt::Key_F, Qt::Key_unknown, "250", "Plese select a Hold Action"},
        {"empty delay", Qt::Key_F, Qt::Key_G, "",
         "Please select a timing delay between 1ms and 999ms. To achieve a longer delay, insert multiple "
         "delays "
         "back-to-back."},
        {"zero delay", Qt::Key_F, Qt::Key_G, "0",
         "Please select a timing delay between 1ms and 999ms. To achieve a longer delay, insert multiple "
         "delays "
         "back-to-back."},
    };
    startWith("");
    TLabelBox* tab = capOfCode(9);
    click(tab);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        shown.clear();
        inWindow([this, &c](TFormTapAndHold& window) {
            if (c.Tap != Qt::Key_unknown)
                type(window.eTapAction, c.Tap);
            if (c.Hold != Qt::Key_unknown)
                type(window.eHoldAction, c.Hold);
            window.eTimingDelay->setText(c.Delay);
            answer("OK");
            accept(window);
            EXPECT_TRUE(window.isVisible());
            EXPECT_EQ(window.eTimingDelay->text(), c.Delay);
            QTest::mouseClick(window.btnCancel, Qt::LeftButton);
        });
        click("lblTapHold");
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_EQ(shown, std::vector<std::string>{std::string("Tap and Hold Action: ") + c.Message});
        EXPECT_FALSE(form->SelectedKey()->FIsTapAndHold);
        EXPECT_EQ(tab->text(), "Tab");
    }
}

// A delay in the file longer than the edit lets anyone type is shown whole, so that Accept refuses
// it until a valid one is typed; Cancel leaves the key's delay as it was.
TEST_F(TapAndHold, AStoredDelayTooLongToTypeIsShownWholeAndRefused)
{
    const std::string layout = "fn [tab]>[x][t&h1500][y]\n";
    const std::string delayMessage =
        "Tap and Hold Action: Please select a timing delay between 1ms and 999ms. To "
        "achieve a longer delay, insert multiple delays back-to-back.";
    startWith(layout);
    click("swLayerSwitch");
    click(capOfCode(9));
    inWindow([this](TFormTapAndHold& window) {
        EXPECT_EQ(window.eTimingDelay->text(), "1500");
        answer("OK");
        accept(window);
        EXPECT_TRUE(window.isVisible());
        QTest::mouseClick(window.btnCancel, Qt::LeftButton);
    });
    click("lblTapHold");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown, std::vector<std::string>{delayMessage});
    EXPECT_FALSE(form->KeyEditPending());
    EXPECT_EQ(form->SelectedKey()->FTapHoldDelay, 1500);
    save();
    EXPECT_EQ(readFile(layoutFile(3)), layout);

    ASSERT_EQ(form->SelectedCap(), capOfCode(9));
    inWindow([](TFormTapAndHold& window) {
        window.eTimingDelay->selectAll();
        QTest::keyClicks(window.eTimingDelay, "300");
        accept(window);
    });
    click("lblTapHold");
    EXPECT_TRUE(noAnswersLeft());
    click("btnDone");
    save();
    EXPECT_EQ(readFile(layoutFile(3)), "fn [tab]>[x][t&h300][y]\n");
}

// Keys meant for the tap-and-hold window, or pressed after a box opened from it has closed, never
// remap the key selected in the main window.
TEST_F(TapAndHold, KeysWhileTheWindowIsOpenNeverRemapTheSelectedKey)
{
    startWith("");
    TLabelBox* tab = capOfCode(9);
    click(tab);
    inWindow([this](TFormTapAndHold& window) {
        type(window.eTapAction, Qt::Key_W);
        type(window.eTimingDelay, Qt::Key_5);
        answer("OK");
        accept(window);
        EXPECT_FALSE(DialogOpen);
        // The window system may hand the activation back to the main window while this one is
        // still open.
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, 0, XK_z, 0, "z");
        QApplication::sendEvent(form.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, 0, XK_z, 0, "z");
        QApplication::sendEvent(form.get(), &release);
        EXPECT_EQ(window.eTapAction->text(), "W");
        QTest::mouseClick(window.btnCancel, Qt::LeftButton);
    });
    click("lblTapHold");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(tab->text(), "Tab");
    EXPECT_FALSE(form->KeyEditPending());
    EXPECT_EQ(form->LayoutModified(), 0);
}

// A modal window that does not set DialogOpen (or whose own message box cleared it) keeps the
// capture off, even when the window system hands the activation back to the main window.
TEST_F(TapAndHold, NoKeyIsCapturedWhileAModalWindowIsOpen)
{
    startWith("");
    TLabelBox* q = capOfCode('Q');
    click(q);
    TBaseForm other(form.get());
    modal::AnswerModal([this](QWidget& modal) {
        EXPECT_FALSE(DialogOpen);
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, 0, XK_z, 0, "z");
        QApplication::sendEvent(form.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, 0, XK_z, 0, "z");
        QApplication::sendEvent(form.get(), &release);
        static_cast<QDialog&>(modal).reject();
    });
    other.exec();
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(q->text(), "Q");
    EXPECT_EQ(form->LayoutModified(), 0);

    pressKey(Qt::Key_Z, XK_z, "z");
    EXPECT_EQ(q->text(), "Z");
}

} // namespace
