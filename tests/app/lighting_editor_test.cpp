// The lighting editor driven through the main window: effects, colours, speed and direction as
// they land in the lighting file, per-key painting, typed colours, custom swatches and previews.
#include "ColorSwatch.h"
#include "Knob.h"
#include "app_pictures.h"
#include "ec_switch.h"
#include "gif_viewer.h"
#include "main_window_fixture.h"
#include "u_gif.h"
#include "u_lighting_editor.h"
#include "zone_pictures.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace {

class LightingEditorTest : public MainWindowTest
{
protected:
    // Starts on a v-drive whose lighting file holds the given text, in the lighting editor.
    void startLighting(const std::string& ledText = "", const std::string& appSettings = "app_intro_msg=on\n")
    {
        writeDrive();
        tmp.write("media/QV NYXA RGB/lighting/led3.txt", ledText);
        tmp.write("media/QV NYXA RGB/settings/app_settings.txt", appSettings);
        start();
        click("pnlLightingBtn");
        ASSERT_EQ(form->EditorMode(), 1);
    }

    // Starts in demo mode, nothing read or written, in the lighting editor.
    void startLightingInDemoMode()
    {
        InitializeModule(appDir(), {mounts()});
        Config().DemoMode = true;
        RegisterPreviewAnimations();
        form = std::make_unique<TFormMain>();
        form->show();
        click("pnlLightingBtn");
    }

    TLightingEditor& editor() const { return *form->LightingEditor(); }
    TBaseKeyService& service() const { return *form->KeyService(); }

    void showFnLayer()
    {
        click("swLayerSwitch");
        ASSERT_EQ(service().FCurrentLayer->FLayerIndex, 1);
    }

    // Types into an edit the way a user does, then leaves it with Tab.
    void type(const char* editName, const QString& text)
    {
        typeWithoutLeaving(editName, text);
        QTest::keyClick(component(editName), Qt::Key_Tab);
    }

    void typeWithoutLeaving(const char* editName, const QString& text)
    {
        auto* edit = component<QLineEdit>(editName);
        click(edit);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Turns the speed knob with the mouse to a whole speed and lets it go.
    void turnKnobTo(int speed)
    {
        auto* knob = component<TKnob>("knobSpeed");
        const double angle = knob->AngleOf(speed) * M_PI / 180.0;
        const QPoint at(static_cast<int>(std::lround(knob->width() / 2.0 + std::sin(angle) * 35)),
                        static_cast<int>(std::lround(knob->height() / 2.0 - std::cos(angle) * 35)));
        QTest::mouseClick(knob, Qt::LeftButton, Qt::NoModifier, at);
    }

    // A press on the keyboard picture over a key's cap.
    void pressKeyboardAt(int index, Qt::MouseButton button = Qt::LeftButton)
    {
        TLabelBox* cap = form->FindCapByIndex(index);
        ASSERT_NE(cap, nullptr);
        QWidget* picture = component("imgKeyboardLighting");
        const QPoint at = picture->mapFrom(form.get(), cap->geometry().center());
        QTest::mousePress(picture, button, Qt::NoModifier, at);
        QTest::mouseRelease(picture, button, Qt::NoModifier, at);
    }

    void save()
    {
        answer("OK");
        click("btnSave");
        EXPECT_TRUE(QTest::qWaitFor([this] { return noAnswersLeft(); }));
    }

    // "Add to custom colors" from the menu of the preview.
    void addToCustomColors(const char* preview)
    {
        QTest::mouseClick(component(preview), Qt::RightButton);
        auto* menu = component<QMenu>("pmColorPreview");
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        menu->findChild<QAction*>("miAddCustColor")->trigger();
        menu->hide();
    }

    // Drags a colour onto the swatch and drops it there.
    void dropColor(TColorSwatch* swatch, TColor color)
    {
        std::unique_ptr<QMimeData> dragged(TColorSwatch::ColorMimeData(color));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(swatch, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(swatch, &drop);
    }

    std::string tokenAt(int layerIndex, int position) const
    {
        const TKBKey* key = service().FindLayerKeyByIndex(service().GetLayerByIndex(layerIndex), position);
        if (!key)
            return {};
        if (auto alias = service().LedKeyFromFnKey(key->FKey->FCode, layerIndex))
            return alias->FToken;
        return key->FKey->FToken;
    }

    TColor capColor(int index) const { return form->FindCapByIndex(index)->BackColor; }

    // One step of a preview timer, run here and now; the timer, which the step starts again, is
    // stopped so that no step runs on its own between the checks.
    void step(const char* timerName)
    {
        auto* timer = form->findChild<QTimer*>(timerName);
        ASSERT_NE(timer, nullptr);
        QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
        timer->stop();
    }
};

// Every effect on each layer, chosen in the side menu with a colour, a base colour, a speed and a
// direction where it has them: the saved file holds exactly the effect's lines.
TEST_F(LightingEditorTest, EachEffectOnEachLayerSavesItsExactLines)
{
    struct TCase
    {
        const char* Row;
        const char* Direction; // button, or nullptr
        std::vector<std::string> Lines;
    };
    const TCase cases[] = {
        {"lblQuorvalen", nullptr, {}},
        {"lblMonochrome", nullptr, {"[mono]>[0][255][128]"}},
        {"lblBreathe", nullptr, {"[breathe]>[spd7]", "[mono]>[0][0][0]"}},
        {"lblRGBWave", "btnDirUp", {"[wave]>[spd7][dirup]"}},
        {"lblRGBSpectrum", nullptr, {"[spectrum]>[spd7]"}},
        {"lblReactive", nullptr, {"[reactive]>[0][255][128][spd7]", "[mono]>[16][32][48]"}},
        {"lblStarlight", nullptr, {"[star]>[0][255][128][spd7]", "[mono]>[16][32][48]"}},
        {"lblRebound", "btnDirVertical", {"[rebound]>[0][255][128][spd7][dirup]", "[mono]>[16][32][48]"}},
        {"lblLoop", "btnDirRight", {"[loop]>[0][255][128][spd7][dirright]", "[mono]>[16][32][48]"}},
        {"lblPulse", nullptr, {"[pulse]>[spd7]"}},
        {"lblRain", "btnDirDown", {"[rain]>[0][255][128][spd7]", "[mono]>[16][32][48]"}},
        {"lblPitchBlack", nullptr, {"[black]"}},
        {"lblDisableLed", nullptr, {}},
    };
    for (int layer : {0, 1}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Row) + " on layer " + std::to_string(layer));
            startLighting();
            if (layer == 1)
                showFnLayer();
            click(c.Row);
            if (component("pnlEffectColor")->isVisible())
                type("eHTML", "#00ff80");
            if (component("pnlBaseColor")->isVisible())
                type("eHTMLBase", "102030");
            if (component("pnlSpeed")->isVisible())
                turnKnobTo(7);
            if (c.Direction && component(c.Direction)->isVisible())
                click(c.Direction);
            EXPECT_EQ(form->LedModified(), 1);
            save();
            std::string expected;
            for (const std::string& line : c.Lines)
                expected += (layer == 1 ? "fn " : "") + line + "\n";
            EXPECT_EQ(readFile(ledFile(3)), expected);
            EXPECT_EQ(form->LedModified(), 0);
            TearDown();
            SetUp();
        }
    }
}

TEST_F(LightingEditorTest, PanelsFollowTheEffect)
{
    startLighting();
    struct TCase
    {
        const char* Row;
        bool Effect, Base, Speed, Direction, Zone, Reset, Caps, Rebound;
    };
    const TCase cases[] = {
        {"lblQuorvalen", true, false, false, false, true, true, true, false},
        {"lblMonochrome", true, false, false, false, false, false, true, false},
        {"lblRGBSpectrum", false, false, true, false, false, false, false, false},
        {"lblRGBWave", false, false, true, true, false, false, false, false},
        {"lblRebound", true, true, true, true, false, false, true, true},
        {"lblPulse", false, false, true, false, false, false, true, false},
        {"lblPitchBlack", false, false, false, false, false, false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Row);
        click(c.Row);
        EXPECT_EQ(component("pnlEffectColor")->isVisible(), c.Effect);
        EXPECT_EQ(component("pnlBaseColor")->isVisible(), c.Base);
        EXPECT_EQ(component("pnlSpeed")->isVisible(), c.Speed);
        EXPECT_EQ(component("pnlDirection")->isVisible(), c.Direction);
        EXPECT_EQ(component("pnlZone")->isVisible(), c.Zone);
        EXPECT_EQ(component("btnResetAll")->isVisible(), c.Reset);
        EXPECT_EQ(form->FindCapByIndex(40)->isVisible(), c.Caps);
        if (c.Direction) {
            EXPECT_EQ(component("btnDirHorizontal")->isVisible(), c.Rebound);
            EXPECT_EQ(component("btnDirUp")->isVisible(), !c.Rebound);
        }
    }
    // Leaving the lighting editor hides every panel.
    click("lblReactive");
    click("pnlLayoutBtn");
    for (const char* panel : {"pnlEffectColor", "pnlBaseColor", "pnlSpeed", "pnlDirection", "pnlZone"})
        EXPECT_FALSE(component(panel)->isVisible()) << panel;
}

TEST_F(LightingEditorTest, BelowLightingFirmware1044TheBaseColourStaysHidden)
{
    writeDrive();
    tmp.write("media/QV NYXA RGB/firmware/version.txt",
              "Model Name: QV Nyxa RGB\nKBD Firmware: 1.0.1\nLED Firmware: 1.0.43\n");
    tmp.write("media/QV NYXA RGB/lighting/led3.txt", "[reactive]>[1][2][3][spd4]\n[mono]>[4][5][6]\n");
    start();
    click("pnlLightingBtn");
    EXPECT_TRUE(component("pnlEffectColor")->isVisible());
    EXPECT_FALSE(component("pnlBaseColor")->isVisible());
    EXPECT_FALSE(component("swLayerSwitch")->isVisible());
    // The base colour is still shown in its panel and kept in the model.
    EXPECT_EQ(component<QLineEdit>("eHTMLBase")->text(), "#040506");
}

// Painting keys one by one and by zone, on both layers, lands in the file under each key's token.
TEST_F(LightingEditorTest, KeysPaintedByClickAndByZoneOnBothLayersAreSaved)
{
    startLighting();
    click("lblQuorvalen");
    click("preMixedColor3"); // red
    EXPECT_EQ(form->LedModified(), 1) << "choosing the effect";
    pressKeyboardAt(1);
    EXPECT_EQ(capColor(1), 0x0000FFu);
    click("preMixedColor4"); // green
    click("btnWASDZone");
    EXPECT_EQ(capColor(38), 0x00FF00u);
    pressKeyboardAt(55, Qt::RightButton); // any button paints
    // Black removes a key's colour.
    click("preMixedColor10");
    pressKeyboardAt(56);
    EXPECT_EQ(capColor(56), clNone);

    showFnLayer();
    click("lblBreathe");
    click("preMixedColor5"); // blue
    click("btnArrowZone");
    click("preMixedColor9"); // cyan
    pressKeyboardAt(4);
    // A layer's paint stays on that layer.
    EXPECT_EQ(service().FindLayerKeyByIndex(service().GetLayerByIndex(0), 81)->FColor, clNone);

    save();
    const std::string expected =
        "[" + tokenAt(0, 1) + "]>[255][0][0]\n" + "[" + tokenAt(0, 38) + "]>[0][255][0]\n" + "[" +
        tokenAt(0, 54) + "]>[0][255][0]\n" + "[" + tokenAt(0, 55) + "]>[0][255][0]\n" +
        "fn [breathe]>[spd5]\n" + "fn [" + tokenAt(1, 4) + "]>[0][255][255]\n" + "fn [" + tokenAt(1, 81) +
        "]>[0][0][255]\n" + "fn [" + tokenAt(1, 92) + "]>[0][0][255]\n" + "fn [" + tokenAt(1, 93) +
        "]>[0][0][255]\n" + "fn [" + tokenAt(1, 94) + "]>[0][0][255]\n";
    EXPECT_EQ(readFile(ledFile(3)), expected);
    EXPECT_EQ(tokenAt(0, 38), "w");
}

TEST_F(LightingEditorTest, TheWholeLayerZoneAndTheResetActOnTheCurrentLayerOnly)
{
    startLighting("[mono]>[255][255][255]\n[esc]>[255][0][0]\nfn [mono]>[0][0][255]\nfn [esc]>[0][255][0]\n");
    EXPECT_EQ(editor().GetSelectedEffect(), lmIndividual);
    click("preMixedColor10"); // black
    click("btnAllZone");
    for (int index : {0, 40, 94})
        EXPECT_EQ(capColor(index), clNone);
    EXPECT_EQ(service().FindLayerKeyByIndex(service().FCurrentLayer, 40)->FColor, clNone);

    showFnLayer();
    answer("No");
    click("btnResetAll");
    EXPECT_TRUE(QTest::qWaitFor([this] { return noAnswersLeft(); }));
    EXPECT_EQ(shown.back(), "Reset Lighting: Do you want to erase color assignments for each key");
    EXPECT_EQ(service().FindLayerKeyByIndex(service().FCurrentLayer, 40)->FColor, 0xFF0000u);
    answer("Yes");
    click("btnResetAll");
    EXPECT_TRUE(QTest::qWaitFor([this] { return noAnswersLeft(); }));
    EXPECT_EQ(service().FindLayerKeyByIndex(service().FCurrentLayer, 40)->FColor, clNone);
    EXPECT_EQ(capColor(40), clNone);
    save();
    EXPECT_EQ(readFile(ledFile(3)), "");

    click("lblBreathe");
    answer("No");
    click("btnResetAll");
    EXPECT_TRUE(QTest::qWaitFor([this] { return noAnswersLeft(); }));
    EXPECT_EQ(shown.back(), "Reset Lighting: Do you want to reset the current Lighting profile?\nAll "
                            "assigned colors will be lost.");
}

TEST_F(LightingEditorTest, PaintingAndZonesDoNothingOutsideTheKeyEffects)
{
    startLighting("[mono]>[1][2][3]\n");
    EXPECT_EQ(form->LedModified(), 0);
    click("preMixedColor3");
    pressKeyboardAt(40);
    editor().ApplyZoneColor(ztAll);
    editor().ApplyZoneColor(ztWASD);
    EXPECT_EQ(service().FindLayerKeyByIndex(service().FCurrentLayer, 40)->FColor, clNone);
    EXPECT_EQ(service().GetMonochromeColor(), 0x0000FFu) << "the swatch set the monochrome colour";
}

// Numbers out of range are clamped, letters count as 0, a code of the wrong length is refused and
// six characters that are no hexadecimal pairs give white; valid ones land.
TEST_F(LightingEditorTest, TypedColoursAreCheckedAsTheyLand)
{
    startLighting("[reactive]>[1][2][3][spd4]\n[mono]>[4][5][6]\n");
    type("eHTML", "#00ff00");
    EXPECT_EQ(service().GetReactiveColor(), 0x00FF00u);
    EXPECT_EQ(component<QLineEdit>("eRed")->text(), "0");
    EXPECT_EQ(component<QLineEdit>("eGreen")->text(), "255");
    EXPECT_EQ(component<QLineEdit>("eBlue")->text(), "0");
    EXPECT_EQ(component<QLineEdit>("eHTML")->text(), "#00FF00");
    EXPECT_EQ(form->LedModified(), 1);

    type("eRed", "300");
    type("eGreen", "ab");
    type("eBlue", "-4");
    EXPECT_EQ(component<QLineEdit>("eRed")->text(), "255");
    EXPECT_EQ(component<QLineEdit>("eGreen")->text(), "0");
    EXPECT_EQ(component<QLineEdit>("eBlue")->text(), "0");
    EXPECT_EQ(service().GetReactiveColor(), 0x0000FFu);

    type("eHTMLBase", "12345");
    EXPECT_EQ(component<QLineEdit>("eHTMLBase")->text(), "#040506");
    EXPECT_EQ(service().GetReactiveBaseColor(), 0x060504u);
    type("eHTMLBase", "#zz0000");
    EXPECT_EQ(service().GetReactiveBaseColor(), 0xFFFFFFu);
    type("eHTMLBase", "#a0b0c0");
    EXPECT_EQ(service().GetReactiveBaseColor(), 0xC0B0A0u);
    EXPECT_EQ(component<QLineEdit>("eRedBase")->text(), "160");

    // Up and Down step the number within 0..255 and apply it when released.
    auto* red = component<QLineEdit>("eRed");
    click(red);
    QTest::keyClick(red, Qt::Key_Up);
    EXPECT_EQ(red->text(), "255");
    auto* blue = component<QLineEdit>("eBlue");
    click(blue);
    QTest::keyClick(blue, Qt::Key_Down);
    EXPECT_EQ(blue->text(), "0");
    QTest::keyClick(blue, Qt::Key_Up);
    QTest::keyClick(blue, Qt::Key_Up);
    EXPECT_EQ(blue->text(), "2");
    EXPECT_EQ(service().GetReactiveColor(), 0x0200FFu);
    // Enter moves on to the next edit; typing in an edit never remaps a key.
    QTest::keyClick(blue, Qt::Key_Return);
    EXPECT_TRUE(component("eHTML")->hasFocus());
    EXPECT_EQ(form->LayoutModified(), 0);
}

TEST_F(LightingEditorTest, ThePaintColourOfTheKeyEffectsIsNotStored)
{
    startLighting("[esc]>[1][2][3]\n");
    click("preMixedColor6");
    type("eHTML", "#123456");
    EXPECT_EQ(form->LedModified(), 0);
    EXPECT_EQ(readFile(ledFile(3)), "[esc]>[1][2][3]\n");
}

// The flat buttons and the keyboard picture take no focus, so a click on them does not leave the
// colour edit typed into: the typed value is taken first all the same, checked as leaving takes it.
TEST_F(LightingEditorTest, ATypedColourIsTakenBeforeSaveCloseAPaintedKeyAndAnotherEffect)
{
    struct Case
    {
        const char* Edit;
        const char* Text;
        std::string File;
        const char* Shown; // what the edit holds once the value is taken
    };
    const Case cases[] = {
        {"eHTML", "#FF00FF", "[mono]>[255][0][255]\n", "#FF00FF"},
        {"eRed", "128", "[mono]>[128][2][3]\n", "128"},
        {"eRed", "300", "[mono]>[255][2][3]\n", "255"},
        {"eHTML", "12345", "[mono]>[1][2][3]\n", "#010203"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Edit) + " " + c.Text);
        startLighting("[mono]>[1][2][3]\n");
        typeWithoutLeaving(c.Edit, c.Text);
        save();
        EXPECT_EQ(readFile(ledFile(3)), c.File);
        EXPECT_EQ(component<QLineEdit>(c.Edit)->text().toStdString(), c.Shown);
        EXPECT_EQ(form->LedModified(), 0);
        TearDown();
        SetUp();
    }

    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "Close" : "closed by the window system");
        shown.clear();
        startLighting("[mono]>[1][2][3]\n");
        typeWithoutLeaving("eRed", "128");
        answer("Escape");
        if (byButton)
            click("btnClose");
        else
            form->close();
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_EQ(shown, std::vector<std::string>{"Save: Do you want to save changes to Profile 3?"});
        ASSERT_FALSE(form->Closing());
        EXPECT_EQ(service().GetMonochromeColor(), 0x030280u);
        TearDown();
        SetUp();
    }

    startLighting("[mono]>[1][2][3]\n");
    typeWithoutLeaving("eHTML", "#00FF00");
    click("lblReactive");
    click("lblMonochrome");
    EXPECT_EQ(component<QLineEdit>("eHTML")->text().toStdString(), "#00FF00") << "another effect chosen";
    click("lblQuorvalen");
    typeWithoutLeaving("eHTML", "#FF00FF");
    pressKeyboardAt(1);
    EXPECT_EQ(capColor(1), 0xFF00FFu) << "a key painted";
}

// The headings of the panels are captions: a click on one changes nothing.
TEST_F(LightingEditorTest, AClickOnAPanelHeadingChangesNothing)
{
    startLighting("[rain]>[1][2][3][spd2]\n[mono]>[4][5][6]\n");
    for (const char* panel : {"pnlEffectColor", "pnlBaseColor", "pnlSpeed"}) {
        QWidget* widget = component(panel);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(30, 12));
    }
    EXPECT_EQ(form->LedModified(), 0);
    EXPECT_EQ(service().GetLedMode(), lmRain);
    EXPECT_EQ(editor().GetSelectedEffect(), lmRain);
    save();
    EXPECT_EQ(readFile(ledFile(3)), "[rain]>[1][2][3][spd2]\n[mono]>[4][5][6]\n");
}

// The custom swatches: filled from the menu of either preview and by dropping a preview, saved at
// once and back after a restart.
TEST_F(LightingEditorTest, CustomSwatchesAreSavedAndComeBackAfterARestart)
{
    startLighting("[loop]>[255][0][0][spd5][dirleft]\n[mono]>[0][0][255]\n",
                  "app_intro_msg=on\ncust_color_1=[1][2][3]\n");
    EXPECT_EQ(component<TColorSwatch>("custColor1")->Color(), 0x030201u);

    // "Add to custom colors" on the base preview stores the base colour.
    addToCustomColors("colorPreviewBase");
    EXPECT_EQ(component<TColorSwatch>("custColor2")->Color(), 0xFF0000u);

    // Dropping the effect preview on a base swatch stores the effect colour there.
    auto* target = component<TColorSwatch>("custColor9");
    dropColor(target, component<TColorSwatch>("colorPreview")->Color());
    EXPECT_EQ(target->Color(), 0x0000FFu);

    // A swatch click chooses its colour; an empty one does nothing.
    click("custColor2");
    EXPECT_EQ(service().GetLoopColor(), 0xFF0000u);
    click("custColor5");
    EXPECT_EQ(service().GetLoopColor(), 0xFF0000u);

    const std::string settings = readFile(drive() + "settings/app_settings.txt");
    EXPECT_NE(settings.find("cust_color_1=[1][2][3]\n"), std::string::npos);
    EXPECT_NE(settings.find("cust_color_2=[0][0][255]\n"), std::string::npos);
    EXPECT_NE(settings.find("cust_color_9=[255][0][0]\n"), std::string::npos);

    form.reset();
    start();
    click("pnlLightingBtn");
    EXPECT_EQ(component<TColorSwatch>("custColor2")->Color(), 0xFF0000u);
    EXPECT_EQ(component<TColorSwatch>("custColor9")->Color(), 0x0000FFu);
    EXPECT_EQ(component<TColorSwatch>("custColor3")->Color(), clNone);
    EXPECT_EQ(component<QLineEdit>("eHTML")->text(), "#FF0000") << "both panels start at red";
}

// Colours read at start fill the swatches when the panels are first made and are not saved again:
// with the v-drive gone by then, no error is reported.
TEST_F(LightingEditorTest, LoadedCustomColoursAreNotSavedAgainWhenThePanelsAreMade)
{
    std::string settings = "app_intro_msg=on\n";
    for (int i = 1; i <= 12; ++i)
        settings += "cust_color_" + std::to_string(i) + "=[" + std::to_string(i) + "][0][0]\n";
    writeDrive();
    tmp.write("media/QV NYXA RGB/settings/app_settings.txt", settings);
    start();
    std::filesystem::remove_all(drive());
    click("pnlLightingBtn");
    EXPECT_EQ(errorDialogs, std::vector<std::string>{});
    EXPECT_EQ(component<TColorSwatch>("custColor1")->Color(), 0x000001u);
    EXPECT_EQ(component<TColorSwatch>("custColor12")->Color(), 0x00000Cu);
}

// In demo mode the swatches keep what is added or dropped on them, and nothing is written.
TEST_F(LightingEditorTest, DemoModeKeepsCustomSwatchesWithoutWritingThem)
{
    startLightingInDemoMode();
    addToCustomColors("colorPreview");
    auto* target = component<TColorSwatch>("custColor9");
    dropColor(target, 0x00FF00);
    Config().DemoMode = false;
    EXPECT_EQ(errorDialogs, std::vector<std::string>{});
    EXPECT_EQ(shown, std::vector<std::string>{});
    EXPECT_EQ(component<TColorSwatch>("custColor1")->Color(), 0x0000FFu);
    EXPECT_EQ(target->Color(), 0x00FF00u);
    EXPECT_TRUE(std::filesystem::is_empty(mounts()));
    EXPECT_FALSE(std::filesystem::exists(appDir() + "settings"));
}

// A custom colour whose write fails is not shown as added, on a free swatch or over a stored one:
// the file layer reports the failure, and neither a save, a save as nor the close then leaves a
// swatch that the next start has lost. Back on the v-drive the colour is added for good, every
// other line of the file kept as it was.
TEST_F(LightingEditorTest, ACustomColourThatCannotBeStoredIsNotShownAsAdded)
{
    const std::string settings = "app_intro_msg=on\n; mine\ncust_color_1=[1][2][3]\n";
    const std::string settingsFile = drive() + "settings/app_settings.txt";
    startLighting("[mono]>[10][20][30]\n", settings);
    auto* first = component<TColorSwatch>("custColor1");
    auto* second = component<TColorSwatch>("custColor2");

    std::filesystem::rename(drive(), mounts() + "away");
    addToCustomColors("colorPreview");
    dropColor(first, 0x00FF00);
    ASSERT_EQ(errorDialogs.size(), 2u);
    for (const std::string& error : errorDialogs)
        EXPECT_NE(error.find("app_settings.txt"), std::string::npos) << error;
    EXPECT_EQ(second->Color(), clNone);
    EXPECT_EQ(first->Color(), 0x030201u);

    std::filesystem::rename(mounts() + "away", drive());
    type("eHTML", "#00FF00");
    save();
    answer("OK");
    form->SaveProfileAs("5");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_TRUE(form->close());
    EXPECT_EQ(readFile(ledFile(5)), "[mono]>[0][255][0]\n");
    EXPECT_EQ(readFile(settingsFile), settings);
    EXPECT_EQ(errorDialogs.size(), 2u);

    form.reset();
    start();
    click("pnlLightingBtn");
    first = component<TColorSwatch>("custColor1");
    second = component<TColorSwatch>("custColor2");
    EXPECT_EQ(first->Color(), 0x030201u);
    EXPECT_EQ(second->Color(), clNone);
    addToCustomColors("colorPreview");
    EXPECT_EQ(second->Color(), 0x00FF00u);
    EXPECT_EQ(readFile(settingsFile),
              settings + "saveas_msg=off\nsave_msg=off\nsavelighting_msg=off\nsavesettings_msg=off\n"
                         "multiplay_msg=off\nspeed_msg=off\ncopy_macro_msg=off\nreset_key_msg=off\n"
                         "windowscombo_msg=off\ncust_color_2=[0][255][0]\n");
}

TEST_F(LightingEditorTest, AddToCustomColorsFillsTheFirstEmptySwatchAndStopsWhenAllAreFull)
{
    std::string settings = "app_intro_msg=on\n";
    for (int i = 1; i <= 12; ++i)
        if (i != 7)
            settings += "cust_color_" + std::to_string(i) + "=[9][9][9]\n";
    startLighting("[mono]>[10][20][30]\n", settings);
    addToCustomColors("colorPreview");
    EXPECT_EQ(component<TColorSwatch>("custColor7")->Color(), 0x1E140Au);
    const std::string full = readFile(drive() + "settings/app_settings.txt");
    addToCustomColors("colorPreview");
    EXPECT_EQ(readFile(drive() + "settings/app_settings.txt"), full) << "nothing is written";
}

// A lighting file read and saved with the editor open, its layers switched and its previews
// running, comes back byte for byte.
TEST_F(LightingEditorTest, AFileSavedWithoutAnEditComesBackByteForByte)
{
    const std::string text = "[rebound]>[1][2][3][spd9][dirleft]\n[mono]>[4][5][6]\n"
                             "fn [breathe]>[spd9]\nfn [esc]>[255][0][0]\nfn [pause]>[0][0][255]\n";
    startLighting(text);
    EXPECT_TRUE(QTest::qWaitFor([this] { return editor().FrameIndex() >= 2; }));
    showFnLayer();
    EXPECT_TRUE(QTest::qWaitFor([this] { return editor().BreatheLevel() >= 40; }));
    click("swLayerSwitch");
    click("pnlLayoutBtn");
    click("pnlLightingBtn");
    EXPECT_EQ(form->LedModified(), 0);
    save();
    EXPECT_EQ(readFile(ledFile(3)), text);
}

TEST_F(LightingEditorTest, FramePreviewStepsThroughTheListOfTheDirection)
{
    startLighting("[loop]>[255][0][0][spd5][dirleft]\n[mono]>[0][0][255]\n");
    auto* timer = form->findChild<QTimer*>("NewGifTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 500) << "the designed interval comes first";
    timer->stop();
    EXPECT_EQ(capColor(16), 0xFF0000u) << "before the first step every cap shows the base colour";
    step("NewGifTimer");
    EXPECT_EQ(editor().FrameIndex(), 1);
    EXPECT_EQ(timer->interval(), 233);
    EXPECT_EQ(service().FCurrentGif, service().FLoopLeftGif.get());
    // Frame 1 of the left-moving loop lights the rightmost column.
    for (int index : {16, 33, 50, 66, 82, 94})
        EXPECT_EQ(capColor(index), 0x0000FFu) << index;
    EXPECT_EQ(capColor(0), 0xFF0000u);
    for (int i = 2; i <= 17; ++i)
        step("NewGifTimer");
    EXPECT_EQ(editor().FrameIndex(), 17);
    EXPECT_EQ(capColor(0), 0x0000FFu) << "the last frame lights the leftmost column";
    step("NewGifTimer");
    EXPECT_EQ(editor().FrameIndex(), 1) << "after the last frame the first comes again";

    // A new direction restarts the preview with the list of that direction.
    click("btnDirUp");
    EXPECT_EQ(editor().FrameIndex(), 0);
    EXPECT_TRUE(timer->isActive());
    step("NewGifTimer");
    EXPECT_EQ(editor().FrameIndex(), 1);
    EXPECT_EQ(service().FCurrentGif, service().FLoopUpGif.get());
    EXPECT_EQ(service().GetLedDirection(), 2);

    // Choosing another effect stops the old preview before the new one starts.
    timer->start();
    click("lblMonochrome");
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(service().FCurrentGif, nullptr);
}

TEST_F(LightingEditorTest, PulseBreathesThroughItsColours)
{
    startLighting("[pulse]>[spd9]\n");
    auto* timer = form->findChild<QTimer*>("BreatheTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    timer->stop();
    EXPECT_EQ(editor().BreatheColor(), clNone);
    step("BreatheTimer");
    EXPECT_EQ(editor().BreatheLevel(), 20);
    EXPECT_EQ(editor().BreatheColor(), 0xFF00FFu);
    EXPECT_EQ(capColor(30), 0xFF00FFu);
    EXPECT_FALSE(form->FindCapByIndex(30)->Opaque);
    EXPECT_EQ(form->FindCapByIndex(30)->Transparency, 20);
    EXPECT_EQ(timer->interval(), 76);
    // Up to 255 in 13 steps, down to 0 in 13 more; the next colour comes with the 0.
    std::vector<int> levels;
    for (int i = 2; i <= 26; ++i) {
        step("BreatheTimer");
        levels.push_back(editor().BreatheLevel());
    }
    EXPECT_EQ(levels[10], 240);
    EXPECT_EQ(levels[11], 255);
    EXPECT_EQ(levels[12], 235);
    EXPECT_EQ(levels.back(), 0);
    EXPECT_EQ(editor().BreatheColor(), 0x8000FFu);
    EXPECT_EQ(form->FindCapByIndex(30)->Transparency, 0);
}

TEST_F(LightingEditorTest, SpectrumAndWavePlayTheirAnimationOverTheKeyboard)
{
    startLighting("[wave]>[spd3][dirup]\n");
    EXPECT_TRUE(QTest::qWaitFor([this] { return editor().GifViewer()->IsPlaying(); }));
    EXPECT_EQ(editor().CurrentGifName(), "WAVEUP-SPD3");
    EXPECT_TRUE(editor().GifViewer()->isVisible());
    EXPECT_FALSE(form->FindCapByIndex(30)->isVisible());

    click("lblRGBSpectrum");
    turnKnobTo(9);
    EXPECT_TRUE(QTest::qWaitFor([this] { return editor().CurrentGifName() == "SPECTRUM-SPD9"; }));
    EXPECT_EQ(service().GetLedSpeed(), 9);
    EXPECT_EQ(component<QLabel>("lblSpeedText")->text(), "9");

    // Ripple shows neither caps nor animation.
    editor().ApplyLightingEffect(lmRipple);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !editor().GifViewer()->isVisible(); }));
    EXPECT_FALSE(form->FindCapByIndex(30)->isVisible());
    EXPECT_EQ(editor().GetSelectedEffect(), lmNone);
    click("pnlLayoutBtn");
    EXPECT_FALSE(editor().GifViewer()->IsPlaying());
}

// Leaving Wave or Spectrum for an effect that steps frames, breathes or shows still caps stops the
// animation along with hiding it.
TEST_F(LightingEditorTest, TheAnimationStopsWhenAnotherEffectHidesIt)
{
    struct Case
    {
        const char* Led;
        const char* Next;
    };
    const Case cases[] = {
        {"[wave]>[spd3][dirup]\n", "lblBreathe"}, {"[wave]>[spd3][dirup]\n", "lblLoop"},
        {"[spectrum]>[spd5]\n", "lblPulse"},      {"[spectrum]>[spd5]\n", "lblRebound"},
        {"[spectrum]>[spd5]\n", "lblMonochrome"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Led) + " then " + c.Next);
        startLighting(c.Led);
        EXPECT_TRUE(QTest::qWaitFor([this] { return editor().GifViewer()->IsPlaying(); }));
        click(c.Next);
        EXPECT_FALSE(editor().GifViewer()->isVisible());
        EXPECT_FALSE(editor().GifViewer()->IsPlaying());
        QCoreApplication::processEvents();
        EXPECT_FALSE(editor().GifViewer()->IsPlaying());
        form.reset();
    }
}

// Every kind of preview the lighting editor plays, as a lighting file sets it up at speed 9.
struct TPreviewKind
{
    const char* Name;
    const char* Led;
    const char* Entry; // the side menu's entry of the effect
    // The longest step the preview can take, from the intervals the editor and the pictures use:
    // the step timers of the caps (frames, breathing) take 500 ms for their first step and less at
    // every speed after it (at most 400 ms a frame, 461 ms a breath); an animation holds each frame
    // for its picture's delay at the speed played (at speed 9, 0.30 s for Spectrum and 0.10 s for
    // Wave to the left).
    int SlowestStepMs;
    bool Animation; // played over the keyboard, not on the caps
};

void PrintTo(const TPreviewKind& kind, std::ostream* out)
{
    *out << kind.Name;
}

class PreviewsUnderTheSaveQuestion : public LightingEditorTest,
                                     public ::testing::WithParamInterface<TPreviewKind>
{};

// Each preview holds still while the save question is open and plays again after it; one the
// editor does not show is not started by the question, nor is one whose effect was chosen just
// before, its first step (the animation's load, 50 ms on) not yet taken. What is compared is what
// the user sees of the keyboard: the caps and the animation over them. "Still" needs a wait longer
// than the longest step the preview can take, or a preview that went on would pass unseen: each
// hold is twice it.
TEST_P(PreviewsUnderTheSaveQuestion, HoldStillWhileItIsOpen)
{
    const TPreviewKind& preview = GetParam();
    struct TWay
    {
        const char* Name;
        bool LightingShown;
        bool ChosenJustBefore; // the effect is chosen again right before the question
        std::function<void()> Ask;
    };
    const auto closeWindow = [this] { form->close(); };
    const auto switchProfile = [this] {
        click("imgProfile");
        auto* list = component<QListWidget>("lbProfile");
        ASSERT_TRUE(list->isVisible());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(3)).center());
    };
    const TWay ways[] = {
        {"closing", true, false, closeWindow},
        {"switching the profile", true, false, switchProfile},
        {"closing from the layout editor", false, false, closeWindow},
        {"closing as the effect is chosen", true, true, closeWindow},
    };
    const auto keyboard = [this] { return form->grab(component("imgKeyboardBack")->geometry()).toImage(); };
    const int hold = 2 * preview.SlowestStepMs;
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.Name);
        startLighting(preview.Led);
        // The same speed again marks the lighting modified and starts the preview afresh.
        turnKnobTo(9);
        ASSERT_EQ(form->LedModified(), 1);
        const QImage started = keyboard();
        ASSERT_TRUE(QTest::qWaitFor([&] { return keyboard() != started; })) << "the preview plays";
        if (!way.LightingShown)
            click("pnlLayoutBtn");
        if (way.ChosenJustBefore)
            click(preview.Entry);
        std::string asked;
        bool stillWhileAsked = false;
        bool playingWhileAsked = true;
        QImage seen;
        modal::AnswerModal([&](QWidget& box) {
            if (auto* dialog = qobject_cast<TFormUserDialog*>(&box))
                asked = dialog->lblTitle->text().toStdString();
            seen = keyboard();
            stillWhileAsked = !QTest::qWaitFor([&] { return keyboard() != seen; }, hold);
            seen = keyboard();
            playingWhileAsked = editor().GifViewer()->IsPlaying();
            QTest::keyClick(&box, Qt::Key_Escape);
        });
        way.Ask();
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_EQ(asked, "Save");
        EXPECT_TRUE(stillWhileAsked);
        EXPECT_FALSE(playingWhileAsked);
        if (way.LightingShown)
            EXPECT_TRUE(QTest::qWaitFor([&] { return keyboard() != seen; })) << "it plays again after";
        else
            EXPECT_FALSE(QTest::qWaitFor([&] { return keyboard() != seen; }, hold))
                << "the question started it";
        if (preview.Animation) {
            EXPECT_EQ(editor().GifViewer()->IsPlaying(), way.LightingShown);
            EXPECT_EQ(editor().GifViewer()->isVisible(), way.LightingShown);
        }
        EXPECT_EQ(form->Profile(), 3);
        EXPECT_FALSE(form->Closing());
        form.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, PreviewsUnderTheSaveQuestion,
    ::testing::Values(TPreviewKind{"Reactive", "[reactive]>[255][0][0][spd9]\n[mono]>[0][0][255]\n",
                                   "lblReactive", 500, false},
                      TPreviewKind{"Starlight", "[star]>[255][0][0][spd9]\n[mono]>[0][0][255]\n",
                                   "lblStarlight", 500, false},
                      TPreviewKind{"Rebound", "[rebound]>[255][0][0][spd9][dirleft]\n[mono]>[0][0][255]\n",
                                   "lblRebound", 500, false},
                      TPreviewKind{"Loop", "[loop]>[255][0][0][spd9][dirleft]\n[mono]>[0][0][255]\n",
                                   "lblLoop", 500, false},
                      TPreviewKind{"Rain", "[rain]>[255][0][0][spd9]\n[mono]>[0][0][255]\n", "lblRain", 500,
                                   false},
                      TPreviewKind{"Breathe", "[breathe]>[spd9]\n[esc]>[255][0][0]\n[q]>[0][255][0]\n",
                                   "lblBreathe", 500, false},
                      TPreviewKind{"Pulse", "[pulse]>[spd9]\n", "lblPulse", 500, false},
                      TPreviewKind{"Spectrum", "[spectrum]>[spd9]\n", "lblRGBSpectrum", 300, true},
                      TPreviewKind{"Wave", "[wave]>[spd9][dirleft]\n", "lblRGBWave", 100, true}),
    [](const ::testing::TestParamInfo<TPreviewKind>& info) { return std::string(info.param.Name); });

TEST_F(LightingEditorTest, TheKnobStoresItsPositionRoundedHalvesToEven)
{
    startLighting("[spectrum]>[spd2]\n");
    auto* knob = component<TKnob>("knobSpeed");
    EXPECT_DOUBLE_EQ(knob->Position(), 2);
    const std::pair<double, int> cases[] = {{4.5, 4}, {5.5, 6}, {7.0, 7}, {8.4, 8}};
    for (const auto& [position, stored] : cases) {
        knob->SetPosition(position);
        knob->OnMouseUp();
        EXPECT_EQ(service().GetLedSpeed(), stored) << position;
        EXPECT_DOUBLE_EQ(knob->Position(), stored);
        EXPECT_EQ(component<QLabel>("lblSpeedText")->text(), QString::number(stored));
    }
    EXPECT_EQ(form->LedModified(), 1);
}

TEST_F(LightingEditorTest, ReboundShowsAndStoresASidewaysDirectionAsHorizontal)
{
    startLighting("[wave]>[spd3][dirdown]\n");
    click("lblRebound");
    auto* horizontal = component<THSSpeedButton>("btnDirHorizontal");
    EXPECT_TRUE(horizontal->Down());
    EXPECT_EQ(service().GetLedDirection(), 1);
    click("lblRGBWave");
    EXPECT_TRUE(component<THSSpeedButton>("btnDirLeft")->Down());
    EXPECT_TRUE(QTest::qWaitFor([this] { return editor().CurrentGifName() == "WAVELEFT-SPD3"; }));
}

// The panels are made when the lighting is first shown, in a normal or a maximised window. What
// was loaded before (custom colours, the profile's effect with its colours and speed) shows then,
// the panels lie where the window's size puts them and their buttons have their pictures.
TEST_F(LightingEditorTest, PanelsMadeWhenFirstShownShowWhatWasLoadedBefore)
{
    const char* panels[] = {"pnlEffectColor", "pnlBaseColor", "pnlZone", "pnlDirection", "pnlSpeed"};
    std::map<std::string, int> normalOffsets;
    for (const bool maximized : {false, true}) {
        SCOPED_TRACE(maximized ? "maximised" : "normal");
        form.reset();
        writeDrive();
        tmp.write("media/QV NYXA RGB/lighting/led3.txt", "[reactive]>[1][2][3][spd4]\n[mono]>[4][5][6]\n");
        tmp.write("media/QV NYXA RGB/settings/app_settings.txt",
                  "app_intro_msg=on\ncust_color_1=[10][20][30]\ncust_color_12=[40][50][60]\n");
        start();
        for (const char* name : {"pnlEffectColor", "custColor1", "knobSpeed", "btnDirUp", "btnWASDZone"})
            EXPECT_EQ(form->findChild<QWidget*>(name), nullptr) << name << " made at start";
        if (maximized)
            click("btnMaximize");
        click("pnlLightingBtn");

        EXPECT_EQ(component<TColorSwatch>("custColor1")->Color(), 0x1E140Au);
        EXPECT_EQ(component<TColorSwatch>("custColor12")->Color(), 0x3C3228u);
        EXPECT_EQ(component<TColorSwatch>("custColor2")->Color(), clNone);
        EXPECT_EQ(component<QLineEdit>("eHTML")->text(), "#010203");
        EXPECT_EQ(component<QLineEdit>("eHTMLBase")->text(), "#040506");
        EXPECT_EQ(component<TKnob>("knobSpeed")->Position(), 4);
        EXPECT_TRUE(component("pnlEffectColor")->isVisible());
        EXPECT_TRUE(component("pnlSpeed")->isVisible());
        EXPECT_EQ(component<THSSpeedButton>("btnWASDZone")->Glyph(), pictures::ImageListZone().Image(12));

        // Each panel keeps its distance to a control anchored right since start.
        const int anchor = component("swLayerSwitch")->x();
        for (const char* name : panels) {
            const int offset = component(name)->x() - anchor;
            if (maximized)
                EXPECT_EQ(offset, normalOffsets[name]) << name;
            else
                normalOffsets[name] = offset;
        }
        click("pnlLayoutBtn");
        click("pnlLightingBtn");
        for (const char* name : panels)
            EXPECT_EQ(form->findChildren<QWidget*>(name).size(), 1) << name << " made once";
    }
}

// The zone and direction buttons show their highlighted picture under the mouse, and a direction
// button also while it is down.
TEST_F(LightingEditorTest, ZoneAndDirectionButtonsShowTheirHighlightedPictures)
{
    startLighting("[wave]>[spd3][dirup]\n");
    const pictures::TImageList directions = pictures::ImageListDirection();
    EXPECT_EQ(component<THSSpeedButton>("btnDirUp")->Glyph(), directions.Image(1));
    EXPECT_EQ(component<THSSpeedButton>("btnDirDown")->Glyph(), directions.Image(2));
    click("btnDirDown");
    EXPECT_EQ(component<THSSpeedButton>("btnDirDown")->Glyph(), directions.Image(3));
    EXPECT_EQ(component<THSSpeedButton>("btnDirUp")->Glyph(), directions.Image(0));
    EXPECT_EQ(service().GetLedDirection(), 0);

    click("lblQuorvalen");
    const pictures::TImageList zones = pictures::ImageListZone();
    auto* wasd = component<THSSpeedButton>("btnWASDZone");
    EXPECT_EQ(wasd->Glyph(), zones.Image(12));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), wasd->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(wasd, &enter);
    EXPECT_EQ(wasd->Glyph(), zones.Image(13));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(wasd, &leave);
    EXPECT_EQ(wasd->Glyph(), zones.Image(12));
}

// Each zone button tells its zone apart: the keyboard in miniature, both modules, its zone lit.
TEST_F(LightingEditorTest, ZoneButtonsShowTheWholeKeyboardWithTheirZoneLit)
{
    startLighting();
    click("lblQuorvalen");
    ASSERT_TRUE(component("pnlZone")->isVisible());
    zones::ExpectZoneButtonsShowTheirZones(*form, QString(PLIXMODE_TEST_OUTPUT_DIR) + "/zone_buttons");
}

TEST_F(LightingEditorTest, DemoModeShowsTheBaseColourAndStartsBothPanelsAtRed)
{
    startLightingInDemoMode();
    EXPECT_EQ(component<QLineEdit>("eHTML")->text(), "#FF0000");
    EXPECT_EQ(component<QLineEdit>("eHTMLBase")->text(), "#FF0000");
    EXPECT_EQ(component<TColorSwatch>("colorPreview")->Color(), 0x0000FFu);
    click("lblReactive");
    EXPECT_TRUE(component("pnlBaseColor")->isVisible());
    EXPECT_EQ(component<QLineEdit>("eHTMLBase")->text(), "#000000") << "the reactive base colour";
    Config().DemoMode = false;
}

// Renders the window for a person to look at: Rebound with its panels, and Wave playing.
TEST_F(LightingEditorTest, RendersTheEditorAsPng)
{
    startLighting("[rebound]>[0][255][0][spd6][dirup]\n[mono]>[40][0][90]\nfn [wave]>[spd9][dirright]\n");
    step("NewGifTimer");
    step("NewGifTimer");
    const QString folder = QString(PLIXMODE_TEST_OUTPUT_DIR) + "/app";
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(form->grab().save(folder + "/lighting_editor_rebound.png"));
    showFnLayer();
    EXPECT_TRUE(QTest::qWaitFor([this] { return editor().GifViewer()->CurrentFrame() >= 3; }));
    EXPECT_TRUE(form->grab().save(folder + "/lighting_editor_wave.png"));
}

} // namespace
