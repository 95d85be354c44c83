/*
 * Checks THSSpeedButton as a widget driven by synthetic Qt events. It covers the button's starting
 * properties, the colours it derives from one face colour, glyph strips that may be drawn late,
 * clicking and grouped down states, the enter/leave fade timer, accelerators and how painting
 * leaves out the transparent colour. The helpers below build mouse, enter and leave events and
 * deliver them synchronously with QApplication::sendEvent, so a check made right after a send
 * already sees the button's new state without running the event loop. Tests that need real paints
 * or a running timer show the button inside a ShownParent window and wait with QTest.
 */
#include "HSSpeedButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QTest>

#include <array>
#include <memory>

namespace {

// Delivers one mouse event at a point in widget coordinates, by default (5, 5), which lies inside
// a button of default size; the global position is mapped from that point.
void SendMouse(QWidget& widget, QEvent::Type type, Qt::MouseButton button, QPoint at = {5, 5})
{
    // Qt reports the buttons still held after the event, so a release carries none while a press
    // or double click carries the button itself.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void Enter(QWidget& widget)
{
    // Local, scene and global positions all name the same point (5, 5) of the widget.
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), widget.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&widget, &event);
}

void Leave(QWidget& widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

// Away from the pointer, so that only the test's own events move the mouse in and out.
struct ShownParent
{
    ShownParent()
    {
        window.setGeometry(400, 400, 300, 100);
        window.show();
    }
    QWidget window;
};

TEST(HSSpeedButton, StartsWithTheValuesOfANewButton)
{
    THSSpeedButton button;
    // A default button is 100 by 23, so the helpers' (5, 5) lands on it and x = 500 lands outside
    // it.
    EXPECT_EQ(button.size(), QSize(100, 23));
    EXPECT_EQ(button.Alignment(), taCenter);
    EXPECT_EQ(button.Border(), 1);
    EXPECT_EQ(button.Color(), clBtnFace);
    EXPECT_EQ(button.TransparentColor(), clBlack);
    EXPECT_EQ(button.Index(), -1);
    EXPECT_EQ(button.SlowDecease(), sdNone);
    // No fade timer exists until a fade mode needs one.
    EXPECT_EQ(button.FadeTimer(), nullptr);
}

TEST(HSSpeedButton, ColorDerivesLightShadowHotTrackAndFontColours)
{
    struct Case
    {
        TColor color;
        TColor light;
        TColor hot;
        TColor shadow;
        TColor font;
    };
    // Each expected colour follows from the face colour channel by channel: light adds 0x80,
    // hot-track adds 0x20 and shadow takes away 0x80, each clamped to 0..0xFF, so 0xC0C0C0 gives
    // light 0xFFFFFF, hot 0xE0E0E0 and shadow 0x404040; the font turns from white to black between
    // 0x5F5F5F and 0x606060.
    const Case cases[] = {
        {0x3D382F, 0xBDB8AF, 0x5D584F, 0x000000, clWhite},
        {0xC0C0C0, 0xFFFFFF, 0xE0E0E0, 0x404040, clBlack},
        {0x5F5F5F, 0xDFDFDF, 0x7F7F7F, 0x000000, clWhite},
        {0x606060, 0xE0E0E0, 0x808080, 0x000000, clBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        THSSpeedButton button;
        // A down colour set beforehand is reset to clNone by SetColor, as the last check in the
        // loop shows.
        button.SetColorWhenDown(0x123456);
        button.SetColor(c.color);
        EXPECT_EQ(button.LightColor(), c.light);
        EXPECT_EQ(button.HotTrackColor(), c.hot);
        EXPECT_EQ(button.ShadowColor(), c.shadow);
        EXPECT_EQ(button.FontColor(), c.font);
        EXPECT_EQ(button.ColorWhenDown(), clNone);
    }
}

TEST(HSSpeedButton, GlyphStripGivesTheNumberOfSquareSubImages)
{
    THSSpeedButton button;
    // The strip count is width over height, 128 / 32 = 4; an empty image gives 0.
    button.SetGlyph(QImage(128, 32, QImage::Format_ARGB32));
    EXPECT_EQ(button.NumGlyphs(), 4);
    button.SetGlyph(QImage());
    EXPECT_EQ(button.NumGlyphs(), 0);
}

// A glyph given as a render is drawn only once the button needs it: a hidden button never, a
// shown one at its first paint, any one when its glyph or strip count is asked for.
TEST(HSSpeedButton, ADeferredGlyphIsDrawnWhenFirstNeeded)
{
    int renders = 0;
    // Builds a render that counts its calls and returns a red strip 16 pixels high of the given
    // width, so a 48-wide strip holds 3 square glyphs; the qreal argument is ignored.
    const auto strip = [&renders](int width) {
        return [&renders, width](qreal) {
            ++renders;
            QImage image(width, 16, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::red);
            return image;
        };
    };
    ShownParent parent;
    THSSpeedButton hidden(&parent.window);
    hidden.SetGlyph(strip(32));
    THSSpeedButton shown(&parent.window);
    shown.resize(40, 20);
    shown.SetGlyph(strip(48));
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent.window));
    // Only the shown button's first paint calls its render; the hidden button's render still
    // waits.
    EXPECT_TRUE(QTest::qWaitFor([&renders] { return renders == 1; }));
    EXPECT_EQ(shown.NumGlyphs(), 3);
    EXPECT_EQ(renders, 1);
    // Asking the hidden button for its glyph draws it, the second render call.
    EXPECT_EQ(hidden.Glyph().width(), 32);
    EXPECT_EQ(hidden.NumGlyphs(), 2);
    EXPECT_EQ(renders, 2);

    // What is set later wins over a glyph still waiting to be drawn.
    hidden.SetGlyph(strip(64));
    // This image replaces the waiting 64-wide render, which is never called: the count of renders
    // reaches only three at the end, the third coming from the render set afterwards.
    hidden.SetGlyph(QImage(16, 16, QImage::Format_ARGB32));
    EXPECT_EQ(hidden.NumGlyphs(), 1);
    // A strip count set after the glyph holds once it is drawn, and does not draw it.
    hidden.SetGlyph(strip(64));
    hidden.SetNumGlyphs(1);
    EXPECT_EQ(renders, 2);
    EXPECT_EQ(hidden.NumGlyphs(), 1);
    // Reading the glyph draws the waiting 64-wide strip, yet the count set before stays 1 instead
    // of 64 / 16 = 4.
    EXPECT_EQ(hidden.Glyph().width(), 64);
    EXPECT_EQ(renders, 3);
}

TEST(HSSpeedButton, UngroupedButtonIsDownWhileTheLeftButtonIsHeldAndClicksOnRelease)
{
    ShownParent parent;
    THSSpeedButton button(&parent.window);
    button.show();
    int clicks = 0;
    button.OnClick = [&clicks] { ++clicks; };

    // The right button neither pushes the button down nor clicks it.
    SendMouse(button, QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_FALSE(button.Down());
    SendMouse(button, QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_EQ(clicks, 0);

    SendMouse(button, QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_TRUE(button.Down());
    SendMouse(button, QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_FALSE(button.Down());
    EXPECT_EQ(clicks, 1);

    SendMouse(button, QEvent::MouseButtonPress, Qt::LeftButton);
    // Released at x = 500, beyond the 100-pixel width, so the button comes up without a click.
    SendMouse(button, QEvent::MouseButtonRelease, Qt::LeftButton, {500, 5});
    EXPECT_FALSE(button.Down());
    EXPECT_EQ(clicks, 1); // released outside

    // A double click is one more press: press, release, double click, release clicks twice.
    SendMouse(button, QEvent::MouseButtonPress, Qt::LeftButton);
    SendMouse(button, QEvent::MouseButtonRelease, Qt::LeftButton);
    SendMouse(button, QEvent::MouseButtonDblClick, Qt::LeftButton);
    // The double click pushes the button down just as a press does, so its release adds the third
    // click.
    EXPECT_TRUE(button.Down());
    SendMouse(button, QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(clicks, 3);
}

TEST(HSSpeedButton, GroupKeepsOneButtonDownPerParent)
{
    ShownParent parent;
    ShownParent other;
    // Three buttons share group index 1 under one parent; being declared after the windows, they
    // are destroyed before them.
    std::array<std::unique_ptr<THSSpeedButton>, 3> group;
    for (auto& button : group) {
        button = std::make_unique<THSSpeedButton>(&parent.window);
        button->SetGroupIndex(1);
        button->show();
    }
    // Same group index under another window: grouping goes by parent, so this button stays down
    // through everything below.
    THSSpeedButton elsewhere(&other.window);
    elsewhere.show();
    elsewhere.SetGroupIndex(1);
    elsewhere.SetDown(true);
    group[0]->SetDown(true);

    const auto downs = [&group] {
        return std::array<bool, 3>{group[0]->Down(), group[1]->Down(), group[2]->Down()};
    };
    const auto click = [](THSSpeedButton& button) {
        SendMouse(button, QEvent::MouseButtonPress, Qt::LeftButton);
        SendMouse(button, QEvent::MouseButtonRelease, Qt::LeftButton);
    };
    click(*group[1]);
    EXPECT_EQ(downs(), (std::array<bool, 3>{false, true, false}));
    EXPECT_TRUE(elsewhere.Down());

    // Clicking the down button again leaves it down, since without AllowAllUp the group keeps one
    // button down.
    click(*group[1]);
    EXPECT_EQ(downs(), (std::array<bool, 3>{false, true, false}));

    // Set on one button only, yet clicking that button lets the whole group end up with none down.
    group[1]->SetAllowAllUp(true);
    click(*group[1]);
    EXPECT_EQ(downs(), (std::array<bool, 3>{false, false, false}));

    group[2]->SetDown(true);
    group[0]->SetDown(false); // already up: the group is left alone
    EXPECT_EQ(downs(), (std::array<bool, 3>{false, false, true}));
}

TEST(HSSpeedButton, EnterLeaveFadeStepsOnTheTimerAndStopsIt)
{
    ShownParent parent;
    THSSpeedButton button(&parent.window);
    button.show();
    // Choosing sdEnterLeave creates the fade timer, 30 ms per step, idle until the mouse comes in.
    button.SetSlowDecease(sdEnterLeave);
    ASSERT_NE(button.FadeTimer(), nullptr);
    EXPECT_EQ(button.FadeTimer()->interval(), 30);
    EXPECT_FALSE(button.FadeTimer()->isActive());

    Enter(button);
    EXPECT_EQ(button.FadeStep(), 0);
    EXPECT_TRUE(button.FadeTimer()->isActive());
    // FadeTimerTick is called directly so each step is checked without waiting; steps run from 0
    // to 8 and the tick that reaches 8 stops the timer.
    for (int step = 1; step <= 7; ++step) {
        button.FadeTimerTick();
        EXPECT_EQ(button.FadeStep(), step);
        EXPECT_TRUE(button.FadeTimer()->isActive());
    }
    button.FadeTimerTick();
    EXPECT_EQ(button.FadeStep(), 8);
    EXPECT_FALSE(button.FadeTimer()->isActive());

    Leave(button);
    // Leaving turns the fade around: three ticks take the step from 8 to 5.
    for (int i = 0; i < 3; ++i)
        button.FadeTimerTick();
    EXPECT_EQ(button.FadeStep(), 5);
    Enter(button); // turning back continues from the current step
    button.FadeTimerTick();
    EXPECT_EQ(button.FadeStep(), 6);

    // And on the real timer: the fade runs to the end and the timer stops.
    EXPECT_TRUE(QTest::qWaitFor([&] { return button.FadeStep() == 8; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button.FadeTimer()->isActive(); }));
    Leave(button);
    // After leaving, the real timer steps back down to 0 and stops.
    EXPECT_TRUE(QTest::qWaitFor([&] { return button.FadeStep() == 0; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button.FadeTimer()->isActive(); }));

    // Going back to sdNone deletes the timer.
    button.SetSlowDecease(sdNone);
    EXPECT_EQ(button.FadeTimer(), nullptr);
}

TEST(HSSpeedButton, NoneAndLeaveModesLightUpAtOnce)
{
    struct Case
    {
        THSSlowDecease mode;
        bool fadesOut;
    };
    // sdNone jumps straight to full light on entering and back to 0 on leaving; sdLeave also
    // lights at once but keeps step 8 on leaving and lets the timer fade it down. With sdNone
    // there may be no timer at all, hence the null check.
    for (const Case c : {Case{sdNone, false}, Case{sdLeave, true}}) {
        SCOPED_TRACE(c.mode);
        ShownParent parent;
        THSSpeedButton button(&parent.window);
        button.show();
        button.SetSlowDecease(c.mode);
        Enter(button);
        EXPECT_EQ(button.FadeStep(), 8);
        EXPECT_TRUE(button.FadeTimer() == nullptr || !button.FadeTimer()->isActive());
        Leave(button);
        if (c.fadesOut) {
            EXPECT_EQ(button.FadeStep(), 8);
            EXPECT_TRUE(button.FadeTimer()->isActive());
            EXPECT_TRUE(QTest::qWaitFor([&] { return button.FadeStep() == 0; }));
        } else {
            EXPECT_EQ(button.FadeStep(), 0);
        }
    }
}

TEST(HSSpeedButton, DisabledButtonIgnoresEnteringButForgetsTheMouseOnLeaving)
{
    ShownParent parent;
    THSSpeedButton button(&parent.window);
    button.show();
    int enters = 0;
    int exits = 0;
    button.OnMouseEnter = [&enters] { ++enters; };
    button.OnMouseExit = [&exits] { ++exits; };

    Enter(button);
    EXPECT_TRUE(button.MouseInside());
    button.setEnabled(false);
    // The mouse leaves while the button is disabled: MouseInside is cleared, but OnMouseExit is
    // not called, so exits stays 0.
    Leave(button);
    EXPECT_FALSE(button.MouseInside());
    EXPECT_EQ(button.FadeStep(), 0);
    // Entering while disabled is ignored: no flag, no fade and no second OnMouseEnter.
    Enter(button);
    EXPECT_FALSE(button.MouseInside());
    EXPECT_EQ(button.FadeStep(), 0);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
}

TEST(HSSpeedButton, AcceleratorClicksOnceAndKeepsTheDownState)
{
    ShownParent parent;
    THSSpeedButton button(&parent.window);
    button.show();
    // The ampersand marks A as the accelerator and is dropped from the accessible name.
    button.SetCaption("&Apply");
    EXPECT_EQ(button.accessibleName(), "Apply");
    // With a group index the button could hold a down state; the accelerator has it down only
    // while OnClick runs and up again afterwards.
    button.SetGroupIndex(2);
    int clicks = 0;
    bool downDuringClick = false;
    button.OnClick = [&] {
        ++clicks;
        downDuringClick = button.Down();
    };
    // Alt+A is a window shortcut, so it reaches the button only once its window is active.
    parent.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent.window));
    QTest::keyClick(&parent.window, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(downDuringClick);
    EXPECT_FALSE(button.Down());

    // A disabled button ignores its accelerator.
    button.setEnabled(false);
    QTest::keyClick(&parent.window, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
}

TEST(HSSpeedButton, PaintsItsFaceWithTheTransparentColourLeftOut)
{
    ShownParent parent;
    THSSpeedButton button(&parent.window);
    button.show();
    button.resize(40, 20);
    button.SetColor(0x3D382F);
    // Light and shadow in black match the default transparent colour clBlack, so the frame is left
    // out and reads back with alpha 0.
    button.SetLightColor(clBlack);
    button.SetShadowColor(clBlack);
    QImage shown(button.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    button.render(&shown, {}, {}, QWidget::DrawChildren);
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0); // the black frame
    // The TColor 0x3D382F reads back as red 0x2F, green 0x38, blue 0x3D: a TColor keeps red in its
    // low byte.
    EXPECT_EQ(shown.pixelColor(20, 10), QColor(0x2F, 0x38, 0x3D));

    // A new transparent colour asks for no repaint, but the next paint honours it.
    button.SetTransparentColor(0x3D382F);
    // With the face colour now transparent, the black frame is drawn and the face is left out.
    shown.fill(Qt::transparent);
    button.render(&shown, {}, {}, QWidget::DrawChildren);
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(qAlpha(shown.pixel(20, 10)), 0);
}

} // namespace
