#include "main_window_fixture.h"

#include "app_pictures.h"
#include "label_text_geometry.h"

namespace {

class MainWindowLook : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        startOnDrive();
    }
};

// Around its glyph a picture button shows exactly what lies behind it: no face, frame or shadow.
TEST_F(MainWindowLook, PictureButtonsShowTheWindowAroundTheirGlyph)
{
    for (const char* name : {"btnSave", "btnSaveAs", "btnSettings", "btnImport", "btnExport", "btnFirmware",
                             "btnDiagnostic", "btnHelp", "btnCancel", "btnDone", "btnResetKey", "btnResetAll",
                             "btnMinimize", "btnMaximize", "btnClose"}) {
        SCOPED_TRACE(name);
        auto* button = component<THSSpeedButton>(name);
        const QRect place(button->mapTo(form.get(), QPoint(0, 0)), button->size());
        const QImage shown = form->grab(place).toImage();
        button->hide();
        const QImage behind = form->grab(place).toImage();
        button->show();
        const QRect glyph(QPoint((button->width() - button->Glyph().width()) / 2,
                                 (button->height() - button->Glyph().height()) / 2),
                          button->Glyph().size());
        int differing = 0;
        for (int y = 0; y < place.height(); ++y)
            for (int x = 0; x < place.width(); ++x)
                if (!glyph.contains(x, y) && shown.pixel(x, y) != behind.pixel(x, y))
                    ++differing;
        EXPECT_EQ(differing, 0);
    }
}

// The large pictures are drawn at the size their control has, also once the maximised window has
// resized them: never a stretched copy of an earlier size.
TEST_F(MainWindowLook, LargePicturesAreDrawnAtTheirControlsSize)
{
    const auto drawn = [](QWidget* image) {
        QImage shown(image->size(), QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::transparent);
        image->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
        return shown;
    };
    struct Case
    {
        const char* Name;
        const char* Picture;
    };
    const Case cases[] = {{"imgBackground", pictures::Background},
                          {"imgKeyboardLayout", pictures::KeyboardLayout},
                          {"imgKeyboardBack", pictures::KeyboardBack}};
    for (const bool maximized : {false, true}) {
        if (maximized)
            click("btnMaximize");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (maximized ? " maximised" : ""));
            auto* image = component<QLabel>(c.Name);
            EXPECT_TRUE(image->pixmap().isNull());
            EXPECT_TRUE(drawn(image) == pictures::RenderPicture(c.Picture, image->size()));
        }
    }
}

// The two pictures of the programming key cover neither the "(" before their blank nor the text
// after it, also when the window is maximised.
TEST_F(MainWindowLook, KeyPicturesLieInTheirBlanks)
{
    auto* info = component<QLabel>("lblBottomInfo");
    const QString text = info->text();
    for (bool maximized : {false, true}) {
        SCOPED_TRACE(maximized ? "maximised" : "normal");
        if (maximized)
            click("btnMaximize");
        const QPoint origin = info->pos();
        const auto charRect = [&](int index) {
            return platform::LabelTextRangeRect(*info, index, 1).translated(origin).toAlignedRect();
        };
        const int first = static_cast<int>(text.indexOf("(      + Profile)"));
        const int second = static_cast<int>(text.indexOf("(      + F8)"));
        for (auto [picture, open] : {std::pair{"imgPlixmode1", first}, std::pair{"imgPlixmode2", second}}) {
            SCOPED_TRACE(picture);
            const QRect place = component(picture)->geometry().adjusted(1, 1, -1, -1);
            EXPECT_FALSE(place.intersects(charRect(open)));
            EXPECT_FALSE(place.intersects(charRect(open + 7)));
            EXPECT_TRUE(place.intersects(charRect(open + 3)));
        }
    }
}

} // namespace
