// Runs on two screens, "Near" at 1x and "Far" at 2x: a window moved between them shows its
// pictures at the density of the screen it is on.
#include "HSSpeedButton.h"
#include "LabelPicture.h"
#include "app_pictures.h"
#include "pixel_blocks.h"
#include "u_image.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace {

// Set before the QApplication of the tests' main reads them.
[[maybe_unused]] const bool kScreens =
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" PLIXMODE_FIXTURES_DIR "/two_screens.json") &&
    qputenv("QT_SCREEN_SCALE_FACTORS", "Far=2");

QScreen* Screen(const char* name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == QLatin1String(name))
            return screen;
    }
    return nullptr;
}

// A window with one of each kind of picture control.
struct PictureWindow
{
    QWidget window;
    THSSpeedButton* button = new THSSpeedButton(&window);
    QLabel* label = new QLabel(&window);
    TImage* image = new TImage(&window);
    const pictures::TImageList glyphs = pictures::ImageListSettings();

    PictureWindow()
    {
        window.resize(300, 100);
        button->setGeometry(0, 0, 46, 46);
        button->SetGlyph(glyphs.Deferred(0));
        label->setGeometry(50, 0, 32, 32);
        SetLabelPicture(label, glyphs.Deferred(2));
        image->setGeometry(100, 0, 50, 50);
        image->SetPictureResource(pictures::LogoMark);
    }

    void MoveTo(QScreen* screen)
    {
        window.windowHandle()->setScreen(screen);
        window.move(screen->geometry().topLeft() + QPoint(10, 10));
        ASSERT_TRUE(QTest::qWaitFor([this, screen] { return window.screen() == screen; }));
    }

    // What the window shows after a paint: at 2x every control is sharper than its 1x look enlarged.
    void ExpectRatio(qreal ratio)
    {
        window.repaint();
        EXPECT_EQ(button->Glyph().devicePixelRatio(), ratio);
        EXPECT_EQ(button->Glyph().size(), QSize(32, 32) * ratio);
        EXPECT_EQ(label->pixmap().devicePixelRatio(), ratio);
        EXPECT_EQ(label->pixmap().size(), QSize(32, 32) * ratio);
        for (QWidget* control : {static_cast<QWidget*>(button), static_cast<QWidget*>(image)}) {
            const QImage shown = control->grab().toImage();
            EXPECT_EQ(shown.size(), control->size() * ratio);
            if (ratio > 1) {
                EXPECT_FALSE(IsEnlargedFrom1x(shown));
            }
        }
    }
};

} // namespace

TEST(PicturesOnScreenChange, PicturesFollowTheDensityOfTheWindowsScreen)
{
    QScreen* near = Screen("Near");
    QScreen* far = Screen("Far");
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    ASSERT_EQ(far->devicePixelRatio(), 2);

    PictureWindow picture;
    picture.window.setScreen(near);
    picture.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picture.window));
    ASSERT_EQ(picture.window.devicePixelRatioF(), 1);
    picture.ExpectRatio(1);

    picture.MoveTo(far);
    ASSERT_EQ(picture.window.devicePixelRatioF(), 2);
    picture.ExpectRatio(2);

    picture.MoveTo(near);
    picture.ExpectRatio(1);
}
