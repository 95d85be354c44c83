// The application on a screen of PLIXMODE_TEST_SCALE_PERCENT device pixels per hundred logical pixels: lines
// of one pixel stay whole, the marks the style draws stay crisp and pictures show whole, including where a
// logical pixel is not a whole number of device pixels. The build makes one executable per density.
#include "frame_lines.h"
#include "main_window_fixture.h"
#include "pixel_blocks.h"
#include "style_marks.h"
#include "u_form_about.h"
#include "u_form_export.h"
#include "u_form_parts.h"
#include "u_form_tapandhold.h"
#include "u_form_timingdelays.h"
#include "u_form_troubleshoot.h"
#include "zone_pictures.h"

#include <QDir>
#include <QPixmap>

namespace {

constexpr qreal kRatio = PLIXMODE_TEST_SCALE_PERCENT / 100.0;

// Set before the QApplication of the tests' main reads it.
[[maybe_unused]] const bool kScaled = qputenv("QT_SCALE_FACTOR", QByteArray::number(kRatio));

QString OutputFolder()
{
    const QString folder = QString(PLIXMODE_TEST_OUTPUT_DIR) + QString("/pictures_at_%1x").arg(kRatio);
    EXPECT_TRUE(QDir().mkpath(folder));
    return folder;
}

} // namespace

class Pictures : public MainWindowTest
{};

TEST_F(Pictures, TheScreenHasTheDensityOfTheExecutable)
{
    startOnDrive();
    ASSERT_EQ(form->devicePixelRatioF(), kRatio);
}

TEST_F(Pictures, ZoneButtonsShowTheWholeKeyboardWithTheirZoneLit)
{
    startOnDrive();
    click("pnlLightingBtn");
    click("lblQuorvalen");
    zones::ExpectZoneButtonsShowTheirZones(*form, OutputFolder() + "/zone_buttons");
}

#if PLIXMODE_TEST_SCALE_PERCENT == 200
// Twice the pixels: a picture enlarged from 1x would show as blocks of 2 x 2 device pixels.
namespace {

void ExpectSharp(const QImage& image, QSize logicalSize)
{
    EXPECT_EQ(image.devicePixelRatio(), kRatio);
    EXPECT_EQ(image.size(), logicalSize * kRatio);
    EXPECT_FALSE(IsEnlargedFrom1x(image));
}

struct GlyphCase
{
    const char* Button;
    QSize Glyph;
};

// One button of each kind of picture the main window's buttons show, by the editor that holds it.
const GlyphCase kStartGlyphs[] = {
    {"btnSettings", {32, 32}}, {"btnSave", {32, 32}},     {"btnDone", {20, 20}},
    {"btnMinimize", {16, 16}}, {"btnMaximize", {16, 16}}, {"btnClose", {16, 16}},
};
const GlyphCase kMacroGlyphs[] = {
    {"btnBackspaceMacro", {24, 24}},
    {"btnCancelMacro", {24, 24}},
    {"btnLeftCtrl", {52, 46}},
};
const GlyphCase kLightingGlyphs[] = {
    {"btnAllZone", {64, 22}},
    {"btnDirUp", {24, 24}},
};

} // namespace

class PicturesAt2x : public MainWindowTest
{};

class PicturesAt2xButtons : public PicturesAt2x
{
protected:
    void expectSharpButtons(const GlyphCase* begin, const GlyphCase* end)
    {
        for (const GlyphCase* glyph = begin; glyph != end; ++glyph) {
            SCOPED_TRACE(glyph->Button);
            auto* button = form->findChild<THSSpeedButton*>(glyph->Button);
            ASSERT_NE(button, nullptr);
            ExpectSharp(button->Glyph(), glyph->Glyph);
            const QImage face = button->RenderFace();
            EXPECT_EQ(face.devicePixelRatio(), kRatio);
            EXPECT_EQ(face.size(), button->size() * kRatio);
        }
        // Whatever else shows a glyph shows it at the screen's density too.
        for (THSSpeedButton* button : form->findChildren<THSSpeedButton*>()) {
            if (!button->Glyph().isNull()) {
                EXPECT_EQ(button->Glyph().devicePixelRatio(), kRatio) << button->objectName().toStdString();
            }
        }
    }
};

TEST_F(PicturesAt2xButtons, GlyphsAndFacesHaveTwiceThePixelsInEveryEditor)
{
    startOnDrive();
    expectSharpButtons(std::begin(kStartGlyphs), std::end(kStartGlyphs));

    click(capOfCode('Q'));
    click("lblMacro");
    ASSERT_TRUE(form->IsMacroEditorOpen());
    expectSharpButtons(std::begin(kMacroGlyphs), std::end(kMacroGlyphs));

    // The lighting editor is made when first opened.
    click("pnlLightingBtn");
    ASSERT_EQ(form->EditorMode(), 1);
    expectSharpButtons(std::begin(kLightingGlyphs), std::end(kLightingGlyphs));
}

TEST_F(PicturesAt2x, TheToolbarIsNotTheOneXToolbarEnlarged)
{
    startOnDrive();
    const QString folder = OutputFolder();
    // The first paint is behind us: what shows now comes from the controls' kept images.
    const QRect toolbar(1184, 56, 311, 46);
    form->grab(toolbar).toImage().save(folder + "/toolbar.png");
    for (const char* name :
         {"btnSettings", "btnImport", "btnExport", "btnFirmware", "btnDiagnostic", "btnHelp"}) {
        SCOPED_TRACE(name);
        auto* button = form->findChild<THSSpeedButton*>(name);
        ASSERT_NE(button, nullptr);
        const QImage shown = button->grab().toImage();
        EXPECT_EQ(shown.size(), button->size() * kRatio);
        EXPECT_FALSE(IsEnlargedFrom1x(shown));
    }
    const QImage twice = form->grab(toolbar).toImage();
    EXPECT_FALSE(IsEnlargedFrom1x(twice));
}

// Every picture a window's labels and buttons show, checked window by window.
void ExpectEveryPictureAt2x(const QWidget& window)
{
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) {
            EXPECT_EQ(label->pixmap().devicePixelRatio(), kRatio) << label->objectName().toStdString();
        }
    }
    for (const THSSpeedButton* button : window.findChildren<THSSpeedButton*>()) {
        if (!button->Glyph().isNull()) {
            EXPECT_EQ(button->Glyph().devicePixelRatio(), kRatio) << button->objectName().toStdString();
        }
    }
}

TEST_F(PicturesAt2x, PicturesOnLabelsHaveTwiceThePixels)
{
    startOnDrive();
    auto* profile = form->findChild<QLabel*>("imgProfile");
    ASSERT_NE(profile, nullptr);
    ExpectSharp(profile->pixmap().toImage(), {196, 46});
    ExpectEveryPictureAt2x(*form);
}

TEST_F(PicturesAt2x, DialogsShowTheirPicturesAtTwiceThePixels)
{
    // The windows read the main window's state.
    startOnDrive();
    TFormAbout about;
    ExpectSharp(about.imgVelmora->pixmap().toImage(), {175, 175});
    ExpectSharp(about.findChild<THSSpeedButton*>("btnClose")->Glyph(), {16, 16});
    ExpectEveryPictureAt2x(about);
    about.grab().save(OutputFolder() + "/about.png");

    TFormUserDialog box;
    for (TMsgDlgTypeApp type : {mtWarning, mtError, mtInformation, mtConfirmation}) {
        SCOPED_TRACE(static_cast<int>(type));
        box.SetIcon(type);
        ExpectSharp(box.imgDialog->pixmap().toImage(), {32, 32});
    }

    TFormTimingDelays timing;
    ExpectSharp(timing.findChild<THSSpeedButton*>("btnAccept")->Glyph(), {46, 46});
    ExpectEveryPictureAt2x(timing);
    timing.grab().save(OutputFolder() + "/timing_delays.png");
    TFormTapAndHold tapAndHold;
    ExpectEveryPictureAt2x(tapAndHold);
    TFormExport exportWindow;
    ExpectEveryPictureAt2x(exportWindow);
    TFormTroubleshoot troubleshoot;
    ExpectEveryPictureAt2x(troubleshoot);
}

// The large pictures draw from a kept image once the first frame is shown; it is kept at the
// screen's density.
TEST_F(PicturesAt2x, LargePicturesKeepTheirImageAtTwiceThePixels)
{
    startOnDrive();
    const QString folder = OutputFolder();
    for (const char* name : {"imgLogo", "imgKeyboardLayout", "imgPlixmode1"}) {
        SCOPED_TRACE(name);
        auto* image = form->findChild<QLabel*>(name);
        ASSERT_NE(image, nullptr);
        image->grab();
        const QImage kept = image->grab().toImage();
        kept.save(folder + "/" + name + ".png");
        EXPECT_EQ(kept.size(), image->size() * kRatio);
        EXPECT_FALSE(IsEnlargedFrom1x(kept));
    }
}

#endif

class Frames : public frames::FrameLinesTest
{};

// Windows whose size in logical pixels is odd end in the middle of a device pixel.
TEST_F(Frames, EveryWindowsBorderIsWhole)
{
    ASSERT_EQ(form->devicePixelRatioF(), kRatio);
    expectEveryWindowsBorderWhole();
}

TEST_F(Frames, EverySwatchsFrameIsWhole)
{
    expectEverySwatchsFrameWhole();
}

TEST_F(Frames, EveryIndicatorsFrameIsWholeAndCrisp)
{
    expectEveryIndicatorsFrameWhole();
}

TEST_F(Frames, TheFramesOfEditsAndMenusAreWhole)
{
    expectEditsAndMenusFrameWhole();
}

TEST_F(Frames, EveryListsFrameIsWhole)
{
    expectEveryListsFrameWhole();
}

TEST_F(Frames, TheUpdatePanelsFrameIsWhole)
{
    expectUpdatePanelsFrameWhole();
}

TEST_F(Frames, CaptionButtonsAreCutAtBothTopCorners)
{
    expectCaptionButtonsCornersCut();
}

TEST_F(Frames, EveryButtonsFaceCoversItsDevicePixels)
{
    expectButtonFacesCoverTheirPixels();
}

TEST_F(Frames, TheKeyPicturesOfTheInfoLineKeepASpaceFromTheTextBesideThem)
{
    expectKeyPicturesKeepTheirGap();
}

TEST_F(Frames, TheTooltipsFrameIsWhole)
{
    expectTooltipsFrameWhole();
}

class StyleMarks : public marks::StyleMarksTest
{};

TEST_F(StyleMarks, EverySlidersTicksAreOneLineWideInTheAccent)
{
    expectEveryTickCrisp();
}

TEST_F(StyleMarks, TheHighlightedMenuItemKeepsTheMenusLine)
{
    expectHighlightedMenuItemInsideTheLine();
}

TEST_F(StyleMarks, TheItemThePointerMovesOntoReachesTheMenusLineOnTheScreen)
{
    expectHighlightUnderThePointerReachesTheLine();
}

TEST_F(StyleMarks, DisabledMenuTextIsDimmerWithoutAnEtchedShadow)
{
    expectDisabledMenuTextDim();
}

TEST_F(StyleMarks, KeyboardFocusShowsTheStylesMark)
{
    expectFocusMarks();
}

TEST_F(StyleMarks, EqualControlsGetEqualPixelsWhereverTheyLie)
{
    expectEqualControlsDrawnAlike();
}

TEST_F(StyleMarks, TheSwitchsMarkKeepsItsGapsWhereverTheSwitchLies)
{
    expectSwitchMarkCentredWhereverItLies();
}

TEST_F(StyleMarks, AKeyOnTheControlAWindowOpensOnShowsTheMark)
{
    expectMarksAfterAKeyOnTheFirstFocus();
}
