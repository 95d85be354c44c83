#include "frame_lines.h"
#include "main_window_fixture.h"

#include "Knob.h"
#include "app_pictures.h"
#include "ec_slider.h"
#include "label_lines.h"
#include "label_text_geometry.h"
#include "u_form_diagnostics.h"
#include "u_form_settings.h"
#include "u_form_tapandhold.h"
#include "u_form_timingdelays.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStyleOption>
#include <QToolTip>

namespace {

class MainWindowLook : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        startOnDrive();
    }

    // Keeps a picture for a person to look at.
    static void keep(const QImage& image, const QString& name)
    {
        const QString folder = QString(PLIXMODE_TEST_OUTPUT_DIR) + "/main_window";
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(image.save(folder + "/" + name + ".png"));
    }

    // What the control alone draws, on nothing.
    static QImage drawnAlone(QWidget* control)
    {
        QImage drawn(control->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        control->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        return drawn;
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
            const QRect place = component(picture)->geometry();
            EXPECT_FALSE(place.intersects(charRect(open)));
            EXPECT_FALSE(place.intersects(charRect(open + 7)));
            EXPECT_TRUE(place.intersects(charRect(open + 3)));
        }
        const QRect line = info->geometry().united(component("imgPlixmode1")->geometry());
        keep(form->grab(line.adjusted(540, 0, -200, 0)).toImage(),
             maximized ? "info_line_maximised" : "info_line");
    }
}

// The lighting editor's panels end above the accent line the background draws over the info
// line, so the line runs on under them.
TEST_F(MainWindowLook, TheLightingPanelsLeaveTheAccentLineAboveTheInfoLine)
{
    auto* background = component<QLabel>("imgBackground");
    const QImage picture = pictures::RenderPicture(pictures::Background, background->size());
    // The accent line: the bluest row of the background between the keyboard and the info line.
    const auto blueness = [](QColor c) { return c.blue() - c.red(); };
    const int column = picture.width() / 2;
    const int infoTop = component("lblBottomInfo")->y();
    int accent = infoTop;
    for (int y = infoTop - 40; y < infoTop; ++y)
        if (blueness(picture.pixelColor(column, y)) > blueness(picture.pixelColor(column, accent)))
            accent = y;
    ASSERT_GT(blueness(picture.pixelColor(column, accent)), 20);

    click("pnlLightingBtn");
    for (const char* effect : {"lblRebound", "lblQuorvalen"}) {
        SCOPED_TRACE(effect);
        click(effect);
        const QImage shown = form->grab().toImage();
        keep(shown.copy(0, infoTop - 260, shown.width(), 300), QString("lighting_panels_") + effect);
        for (const char* name : {"pnlEffectColor", "pnlBaseColor", "pnlZone", "pnlDirection", "pnlSpeed"}) {
            const QWidget* panel = component(name);
            if (!panel->isVisible())
                continue;
            SCOPED_TRACE(name);
            EXPECT_LT(panel->geometry().bottom(), accent);
            const int x = panel->geometry().center().x();
            EXPECT_EQ(shown.pixelColor(x, accent), picture.pixelColor(x - background->x(), accent));
        }
    }
}

// Light text on a dark ground, read off a picture: the ground is the colour of most of the area,
// the text what stands out brightest.
struct TTextLook
{
    QRgb Ground = 0;
    int Brightest = 0;
};

TTextLook TextLookOf(const QImage& picture, const QRect& area)
{
    std::map<QRgb, int> counts;
    TTextLook look;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[picture.pixel(x, y)];
            look.Brightest = std::max(look.Brightest, qGray(picture.pixel(x, y)));
        }
    look.Ground = std::max_element(counts.begin(), counts.end(), [](auto a, auto b) {
                      return a.second < b.second;
                  })->first;
    return look;
}

// The family the windows' text is drawn in.
std::string WindowsFontFamily(const QWidget& window)
{
    return QFontInfo(window.findChild<QLabel*>("lblMedia")->font()).family().toStdString();
}

// What a radio button or check box draws for its state, read off a grab of it.
struct TIndicatorLook
{
    QRect Drawn;    // where the indicator's drawing differs from what lies behind it
    int InsideGray; // the brightest pixel inside its line
    int LineGray;   // the brightest pixel of its line
    int MiddleGray; // its middle pixel
};

TIndicatorLook LookOf(QAbstractButton& control, const QString& keptAs)
{
    QStyleOptionButton option;
    option.initFrom(&control);
    const bool radio = qobject_cast<QRadioButton*>(&control);
    const QRect box = control.style()->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, &control);
    const QImage shown = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString folder = QString(PLIXMODE_TEST_OUTPUT_DIR) + "/indicators";
    EXPECT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(shown.save(folder + "/" + keptAs + ".png"));

    TIndicatorLook look{{}, 0, 0, qGray(shown.pixel(box.center()))};
    const QRgb behind = shown.pixel(box.topLeft());
    const QRect inside = box.adjusted(4, 4, -4, -4);
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            if (pixel != behind)
                look.Drawn |= QRect(x, y, 1, 1);
            int& gray = inside.contains(x, y) ? look.InsideGray : look.LineGray;
            gray = std::max(gray, qGray(pixel));
        }
    // The box or ring of the style's own look, a pixel inside the indicator's rectangle.
    EXPECT_EQ(look.Drawn, box.adjusted(1, 1, -1, -1)) << "the indicator's size and place";
    return look;
}

// On the dark panels an indicator not chosen is hollow and dark inside a lighter line, and a
// chosen one carries a white mark: a dot in the middle of a radio button, a tick in a check box.
void ExpectIndicatorShowsItsState(QAbstractButton& control, const QString& keptAs)
{
    SCOPED_TRACE(control.objectName().toStdString() + (control.isChecked() ? " chosen" : " not chosen"));
    const TIndicatorLook look = LookOf(control, keptAs);
    EXPECT_GT(look.LineGray, 0x80);
    if (control.isChecked()) {
        EXPECT_GT(look.InsideGray, 0xE0);
        if (qobject_cast<QRadioButton*>(&control)) {
            EXPECT_GT(look.MiddleGray, 0xE0);
        }
    } else {
        EXPECT_LT(look.InsideGray, 0x50);
        EXPECT_LT(look.MiddleGray, 0x50);
    }
}

// The radio buttons and check boxes of the macro editor and the timing delays window, each chosen
// and not chosen.
TEST_F(MainWindowLook, RadioButtonsAndCheckBoxesLookChosenOnlyWhenChosen)
{
    click(capOfCode('Q'));
    click("lblMacro");
    ASSERT_TRUE(form->IsMacroEditorOpen());
    for (const char* name : {"rgMacro1", "rgMacro2", "rgMacro3", "chkGlobalSpeed", "chkRepeatMultiplay"}) {
        auto* control = component<QAbstractButton>(name);
        for (int turn = 0; turn < 2; ++turn) {
            ExpectIndicatorShowsItsState(*control, QString(name) + (control->isChecked() ? "_on" : "_off"));
            click(control);
        }
    }
    EXPECT_TRUE(component<QRadioButton>("rgMacro3")->isChecked());
    EXPECT_FALSE(component<QRadioButton>("rgMacro1")->isChecked());

    TFormTimingDelays timing;
    timing.show();
    ExpectIndicatorShowsItsState(*timing.rbRandom, "rbRandom_off");
    click(timing.Label1);
    ASSERT_TRUE(timing.rbRandom->isChecked());
    ExpectIndicatorShowsItsState(*timing.rbRandom, "rbRandom_on");
}

// What a slider shows in a grab of its window, in the slider's own pixels: where its bar runs, where
// its thumb stands out above the bar, and how light the bar is on either side of the thumb.
struct TSliderLook
{
    int BarLeft = -1;
    int BarRight = -1;
    int ThumbLeft = -1;
    int ThumbRight = -1;
    double LeftGray = 0;  // the bar from its start to the thumb
    double RightGray = 0; // the bar from the thumb to its end
};

TSliderLook LookOfSlider(const QImage& shown, const QWidget& slider, const QWidget& window)
{
    const QRect place(slider.mapTo(&window, QPoint(0, 0)), slider.size());
    const QImage drawn = shown.copy(place).convertToFormat(QImage::Format_RGB32);
    const QRgb ground = slider.parentWidget()->palette().color(QPalette::Window).rgb();
    // What stands out of the ground, not a faint fringe of antialiasing.
    const auto marked = [&](int x, int y) { return std::abs(qGray(drawn.pixel(x, y)) - qGray(ground)) > 16; };
    // The bar's edges are the rows marked most; the thumb is all that shows above the bar.
    std::vector<int> counts;
    for (int y = 0; y < drawn.height(); ++y) {
        counts.push_back(0);
        for (int x = 0; x < drawn.width(); ++x)
            counts.back() += marked(x, y);
    }
    const int most = *std::max_element(counts.begin(), counts.end());
    const int barTop = static_cast<int>(std::find(counts.begin(), counts.end(), most) - counts.begin());
    const int barBottom =
        static_cast<int>(counts.rend() - std::find(counts.rbegin(), counts.rend(), most)) - 1;
    const int barRow = (barTop + barBottom) / 2;
    TSliderLook look;
    for (int x = 0; x < drawn.width(); ++x) {
        if (marked(x, barTop)) {
            look.BarLeft = look.BarLeft < 0 ? x : look.BarLeft;
            look.BarRight = x;
        }
        for (int y = 0; y < barTop; ++y)
            if (marked(x, y)) {
                look.ThumbLeft = look.ThumbLeft < 0 ? x : look.ThumbLeft;
                look.ThumbRight = x;
            }
    }
    const auto mean = [&](int from, int to) {
        double sum = 0;
        for (int x = from; x <= to; ++x)
            sum += qGray(drawn.pixel(x, barRow));
        return to >= from ? sum / (to - from + 1) : 0.0;
    };
    // The bar's ends are its outline.
    look.LeftGray = mean(look.BarLeft + 2, look.ThumbLeft - 1);
    look.RightGray = mean(look.ThumbRight + 1, look.BarRight - 2);
    return look;
}

// A slider whose value is off (the macro's own speed left to the global one, a keyboard setting
// disabled) keeps its thumb and its whole bar, in line with the slider beside it, and its bar does
// not read as filled beyond the thumb: the empty part is no lighter than the part before the thumb.
TEST_F(MainWindowLook, ASliderThatIsOffKeepsItsThumbAndWholeBar)
{
    click(capOfCode('Q'));
    click("lblMacro");
    ASSERT_TRUE(form->IsMacroEditorOpen());
    click("chkGlobalSpeed");
    ASSERT_EQ(component<QLabel>("lblPlaybackSpeed")->text(), "G");
    TFormSettings settings(form.get());
    settings.chkDisableSpeed->setChecked(false);
    settings.chkDisableSpeed->click();
    ASSERT_EQ(settings.lblMacroSpeed->text(), "");

    struct Case
    {
        const char* Name;
        QWidget* Window;
        TECSlider* Off;
        TECSlider* On;
    };
    const Case cases[] = {
        {"macro editor", form.get(), component<TECSlider>("sliderMacroSpeed"),
         component<TECSlider>("sliderMultiplay")},
        {"keyboard settings", &settings, settings.sliderGlobalSpeed, settings.sliderStatusReport},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(c.Off->size(), c.On->size());
        // Both thumbs in the middle of their bars.
        for (TECSlider* slider : {c.Off, c.On})
            slider->SetPosition((slider->Min() + slider->Max()) / 2);
        const QImage shown = c.Window->grab().toImage();
        keep(shown.copy(QRect(c.Off->mapTo(c.Window, QPoint(0, 0)), c.Off->size())),
             QString("slider_off_") + c.Off->objectName());
        const TSliderLook off = LookOfSlider(shown, *c.Off, *c.Window);
        const TSliderLook on = LookOfSlider(shown, *c.On, *c.Window);
        EXPECT_EQ(off.BarLeft, on.BarLeft);
        EXPECT_EQ(off.BarRight, on.BarRight);
        EXPECT_GE(off.ThumbLeft, 0) << "the thumb shows";
        EXPECT_EQ(off.ThumbLeft, on.ThumbLeft);
        EXPECT_EQ(off.ThumbRight, on.ThumbRight);
        EXPECT_LE(off.RightGray, off.LeftGray) << "the empty part reads as filled";
    }
}

// A tooltip shows light text on dark, with a thin line round it.
TEST_F(MainWindowLook, TooltipsAreDark)
{
    QWidget* tip = frames::ShowTooltipOf(*component("lblMedia"));
    ASSERT_NE(tip, nullptr);
    const QImage shown = tip->grab().toImage().convertToFormat(QImage::Format_RGB32);
    keep(shown, "tooltip");
    QToolTip::hideText();

    const TTextLook look = TextLookOf(shown, shown.rect().adjusted(1, 1, -1, -1));
    EXPECT_LT(qGray(look.Ground), 0x40);
    EXPECT_GT(look.Brightest, 0xB0);
    const QRgb line = shown.pixel(0, 0);
    for (const QPoint edge : {QPoint(shown.width() / 2, 0), QPoint(0, shown.height() / 2),
                              QPoint(shown.width() - 1, shown.height() - 1)})
        EXPECT_EQ(shown.pixel(edge), line);
    EXPECT_GT(qGray(line), qGray(look.Ground) + 0x20);
    EXPECT_LT(qGray(line), look.Brightest);
    EXPECT_EQ(QFontInfo(tip->font()).family().toStdString(), WindowsFontFamily(*form)) << "the windows' font";
}

// The colour previews' menu is dark, with light text in the windows' font; the item under the
// mouse stands out with white text.
TEST_F(MainWindowLook, TheColourPreviewsMenuIsDarkInTheWindowsFont)
{
    click("pnlLightingBtn");
    click("lblRebound");
    QTest::mouseClick(component("colorPreview"), Qt::RightButton);
    auto* menu = component<QMenu>("pmColorPreview");
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    const QImage shown = frames::Grab(*menu);
    QAction* item = menu->findChild<QAction*>("miAddCustColor");
    menu->setActiveAction(item);
    const QImage chosen = frames::Grab(*menu);
    const QRect itemPlace = menu->actionGeometry(item);
    menu->hide();
    keep(shown, "colour_preview_menu");
    keep(chosen, "colour_preview_menu_chosen");

    const TTextLook look = TextLookOf(shown, shown.rect().adjusted(1, 1, -1, -1));
    EXPECT_LT(qGray(look.Ground), 0x40);
    EXPECT_GT(look.Brightest, 0xB0);
    EXPECT_EQ(QFontInfo(menu->font()).family().toStdString(), WindowsFontFamily(*form))
        << "the windows' font";

    const TTextLook chosenLook = TextLookOf(chosen, itemPlace);
    EXPECT_GT(qGray(chosenLook.Ground), qGray(look.Ground));
    EXPECT_LT(qGray(chosenLook.Ground), 0x60);
    EXPECT_EQ(chosenLook.Brightest, 0xFF);
}

// The edits of the windows are dark with light text, as the colour panels' edits are.
TEST_F(MainWindowLook, TheEditsOfEveryWindowAreDark)
{
    click("pnlLightingBtn");
    click("lblRebound");
    TFormTimingDelays timing(form.get());
    TFormTapAndHold tapAndHold(form.get());
    TFormDiagnostics diagnostics(form.get());
    struct Case
    {
        QWidget* Window;
        QLineEdit* Edit;
    };
    const Case cases[] = {
        {&timing, timing.eCustomDelay},
        {&tapAndHold, tapAndHold.eTapAction},
        {&diagnostics, diagnostics.eSerial},
        {form.get(), component<QLineEdit>("eHTML")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Edit->objectName().toStdString());
        c.Edit->setText("888");
        const QImage shown = frames::Grab(*c.Window);
        const QRect place =
            frames::DeviceBox(*c.Edit, *c.Window, c.Edit->rect(), shown.devicePixelRatio()).toAlignedRect();
        keep(shown.copy(place.adjusted(-4, -4, 4, 4)), "edit_" + c.Edit->objectName());
        const TTextLook look = TextLookOf(shown, place.adjusted(2, 2, -2, -2));
        EXPECT_LT(qGray(look.Ground), 0x40);
        EXPECT_GT(look.Brightest, 0xB0);
    }
}

// The notice after a save keeps the key combination "(Plixmode + F8)" whole on one line.
TEST_F(MainWindowLook, TheSavedNoticeKeepsItsKeyCombinationOnOneLine)
{
    form->SetModified(1, 0);
    bool seen = false;
    modal::AnswerModal([this, &seen](QWidget& modal) {
        auto* box = qobject_cast<TFormUserDialog*>(&modal);
        if (!box) {
            ADD_FAILURE() << "no message box";
            modal.close();
            return;
        }
        seen = true;
        QLabel* message = box->lblMessage;
        const QImage shown = message->grab().toImage();
        keep(shown, "profile_saved_notice");
        EXPECT_TRUE(shown == ShownWithLineBrokenBefore(*message, message->text().indexOf("(Plixmode + F8)")));
        box->done(mrOK);
    });
    click("btnSave");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_TRUE(seen);
}

// The number in the speed knob's middle stays readable: the knob's pointer never runs under it,
// at the ends of the scale, straight up (5) or anywhere between.
TEST_F(MainWindowLook, TheSpeedKnobsPointerLeavesItsNumberClear)
{
    click("pnlLightingBtn");
    click("lblRGBWave");
    auto* knob = component<TKnob>("knobSpeed");
    auto* number = component<QLabel>("lblSpeedText");
    ASSERT_EQ(knob->geometry(), number->geometry());
    for (int speed = 1; speed <= 9; ++speed) {
        SCOPED_TRACE(speed);
        knob->SetPosition(speed);
        ASSERT_EQ(number->text(), QString::number(speed));
        const QImage ink = drawnAlone(number);
        QRect inked;
        for (int y = 0; y < ink.height(); ++y)
            for (int x = 0; x < ink.width(); ++x)
                if (qAlpha(ink.pixel(x, y)) > 0)
                    inked |= QRect(x, y, 1, 1);
        ASSERT_FALSE(inked.isEmpty());
        // The number with a little room around it, against the bright pointer.
        const QRect clear = inked.adjusted(-2, -2, 2, 2);
        const QImage dial = drawnAlone(knob);
        int crossed = 0;
        for (int y = clear.top(); y <= clear.bottom(); ++y)
            for (int x = clear.left(); x <= clear.right(); ++x)
                if (qGray(dial.pixel(x, y)) > 0x90)
                    ++crossed;
        EXPECT_EQ(crossed, 0);
        if (speed == 1 || speed == 5)
            keep(component("pnlSpeed")->grab().toImage(), QString("speed_%1").arg(speed));
    }
}

} // namespace
