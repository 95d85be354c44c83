/*
 * Tests the settings window that the main window's btnSettings button opens, through the
 * SecondaryWindowTest fixture. Each test writes kbd_settings.txt and app_settings.txt onto the
 * drive and starts the main form. It hands whileOpen the steps to take inside the window, then
 * clicks btnSettings, which opens the window so the steps run. Afterwards it checks that every
 * queued answer was used, which notices appeared in shown, and what the settings files hold.
 * Answers for message boxes must be queued before the click that opens each box.
 */
#include "not_text.h"
#include "secondary_window_fixture.h"

#include "ec_slider.h"
#include "ec_switch.h"
#include "qt_color.h"
#include "u_form_settings.h"

#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

namespace {

// Seven keys in a fixed order. The Save test expects this same order back, with only the changed
// values rewritten, so reordering these lines changes that test's expected file.
const std::string AllKeys =
    "startup_file=layout3.txt\nled_mode=led3.txt\nstatus_play_speed=2\nmacro_speed=5\n"
    "v_drive=auto\ngame_mode=off\nprogram_key_lock=off\n";

class SettingsWindow : public SecondaryWindowTest
{
protected:
    std::string kbdSettings() const { return drive() + "settings/kbd_settings.txt"; }
    std::string appSettings() const { return drive() + "settings/app_settings.txt"; }

    // The two tmp paths name the same files that kbdSettings and appSettings return; the
    // unreadable-file test relies on this when it overwrites one and reads it back. The ASSERT
    // stops the test if the main form could not load what was written.
    void startWith(const std::string& settings, const std::string& app = "app_intro_msg=on\n")
    {
        writeDrive();
        tmp.write("media/QV NYXA RGB/settings/kbd_settings.txt", settings);
        tmp.write("media/QV NYXA RGB/settings/app_settings.txt", app);
        start();
        ASSERT_FALSE(form->LoadFailed());
    }

    // Clicks along the groove until the knob stands at value, as a user clicks it into place.
    static void clickSliderTo(TECSlider* slider, int value)
    {
        // Starts at column 1 and stops one short of the right edge, so every click lands inside
        // the slider. It stops at the first column that yields value, because further clicks would
        // move the knob past it.
        for (int x = 1; x < slider->width() - 1; ++x) {
            QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, slider->height() / 2));
            if (slider->Position() == value)
                return;
        }
        ADD_FAILURE() << "the slider never reached " << value;
    }
};

// The file gives macro_speed=0, which shows as a ticked Disable box, an empty value label and a
// dim accent on a slider resting at 1. Its status_play_speed=7 is expected to show as position 4.
TEST_F(SettingsWindow, ShowsTheFileAndClosesWithoutWritingWhenNothingChanged)
{
    startWith("startup_file=layout3.txt\nmacro_speed=0\nstatus_play_speed=7\ngame_mode=on\n");
    whileOpen<TFormSettings>([](TFormSettings& window) {
        EXPECT_FALSE(window.lblTitle->isVisible());
        EXPECT_EQ(window.lblActions1->text(), "Global Keyboard Settings");
        EXPECT_EQ(window.size(), QSize(1105, 162));
        EXPECT_EQ(window.sliderActiveProfile->Position(), 3);
        EXPECT_EQ(window.lblActiveProfile->text(), "3");
        EXPECT_TRUE(window.chkDisableSpeed->isChecked());
        EXPECT_EQ(window.sliderGlobalSpeed->Position(), 1);
        EXPECT_EQ(window.lblMacroSpeed->text(), "");
        EXPECT_EQ(window.sliderGlobalSpeed->AccentColor(), ToQColor(DimColor));
        EXPECT_FALSE(window.chkDisableStatus->isChecked());
        EXPECT_EQ(window.sliderStatusReport->Position(), 4);
        EXPECT_EQ(window.lblStatusReport->text(), "4");
        EXPECT_EQ(window.sliderStatusReport->AccentColor(), ToQColor(HighlightColor));
        EXPECT_TRUE(window.swGameMode->isChecked());
        EXPECT_TRUE(window.btnSave->isEnabled());
        EXPECT_EQ(window.btnSave->toolTip(), "Save Global Keyboard Settings");
        // Save without a change writes nothing and keeps the window.
        clickChild(window, "btnSave");
        EXPECT_TRUE(window.isVisible());
        clickChild(window, "btnClose");
    });
    // The steps queued by whileOpen run only once this click has opened the window.
    click("btnSettings");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_TRUE(dialogOpenSeen);
    // dialogOpenSeen shows the flag was raised while the window was open; DialogOpen is false
    // again once it has closed.
    EXPECT_FALSE(DialogOpen);
    EXPECT_EQ(shown, std::vector<std::string>{});
    // The file must come back byte for byte, with no keys added for those it lacked.
    EXPECT_EQ(readFile(kbdSettings()),
              "startup_file=layout3.txt\nmacro_speed=0\nstatus_play_speed=7\ngame_mode=on\n");
}

// A row's hint shows wherever the mouse rests on the row: its caption, slider or switch, value
// label and Disable box with its label.
TEST_F(SettingsWindow, EachRowsHintShowsOverEveryControlOfTheRow)
{
    // Hint is the text every control named in Controls must show as its tooltip.
    struct Row
    {
        const char* Hint;
        std::vector<const char*> Controls;
    };
    const Row rows[] = {
        {"Profile currently loaded to the keyboard",
         {"lblSliderText", "sliderActiveProfile", "lblActiveProfile"}},
        {"Set the macro playback speed for all macros which have not been assigned a custom speed",
         {"lblSliderText1", "sliderGlobalSpeed", "chkDisableSpeed", "lblDisableSpeed", "lblMacroSpeed"}},
        {"Slow down the playback speed of the Status Report if the output is garbled by your PC",
         {"lblSliderText2", "sliderStatusReport", "chkDisableStatus", "lblDisableStatus", "lblStatusReport"}},
        {"Activate Game Mode to disable the Windows key", {"lblSliderText3", "swGameMode"}},
    };
    startWith(AllKeys);
    whileOpen<TFormSettings>([&rows](TFormSettings& window) {
        for (const Row& row : rows) {
            for (const char* name : row.Controls) {
                auto* control = window.findChild<QWidget*>(name);
                EXPECT_NE(control, nullptr) << name;
                if (!control)
                    continue;
                // A tip already on show, so that a control without a hint of its own cannot pass
                // by showing nothing, nor by leaving the tip of the control before.
                const QPoint at = control->rect().center();
                QToolTip::showText(control->mapToGlobal(at), "no hint");
                EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }));
                // The help event is sent straight to the control, so the check does not depend on
                // the pointer or on a hover delay.
                QHelpEvent rest(QEvent::ToolTip, at, control->mapToGlobal(at));
                QApplication::sendEvent(control, &rest);
                EXPECT_EQ(QToolTip::text().toStdString(), row.Hint) << name;
            }
        }
        // Hides the last tip so it does not stay on screen after the window closes.
        QToolTip::hideText();
        clickChild(window, "btnClose");
    });
    click("btnSettings");
    EXPECT_TRUE(noAnswersLeft());
}

TEST_F(SettingsWindow, TheSaveButtonShowsItsHoverPictureUnderThePointer)
{
    startWith(AllKeys);
    whileOpen<TFormSettings>([](TFormSettings& window) {
        // Checks that btnSave swaps between pictures 0 and 1 of the mini icon list as the pointer
        // enters and leaves.
        expectHoverPictures(window.btnSave, pictures::ImageListMiniIcons(), 0, 1);
        clickChild(window, "btnClose");
    });
    click("btnSettings");
    EXPECT_TRUE(noAnswersLeft());
}

// Profile 5 rewrites both startup_file and led_mode to their number-5 names, and clicking the
// Disable label ticks its box, so macro_speed becomes 0. Game mode is written as ON in capitals.
// Every other line keeps its place and value.
TEST_F(SettingsWindow, SaveWritesEveryControlIntoItsLineAndHidingTheNoticeIsRemembered)
{
    startWith(AllKeys);
    whileOpen<TFormSettings>([this](TFormSettings& window) {
        clickSliderTo(window.sliderActiveProfile, 5);
        EXPECT_EQ(window.lblActiveProfile->text(), "5");
        clickChild(window, "lblDisableSpeed");
        EXPECT_TRUE(window.chkDisableSpeed->isChecked());
        EXPECT_EQ(window.lblMacroSpeed->text(), "");
        clickSliderTo(window.sliderStatusReport, 3);
        clickChild(window, "swGameMode");
        // The Save notice is answered with its box ticked, which is what puts save_msg=on into
        // app_settings.txt.
        answerTicked("OK");
        clickChild(window, "btnSave");
    });
    click("btnSettings");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown, std::vector<std::string>{
                         "Settings Saved: Changes will be implemented when v-Drive is closed."});
    EXPECT_EQ(readFile(kbdSettings()), "startup_file=layout5.txt\nled_mode=led5.txt\nstatus_play_speed=3\n"
                                       "macro_speed=0\nv_drive=auto\ngame_mode=ON\nprogram_key_lock=off\n");
    EXPECT_NE(readFile(appSettings()).find("\nsave_msg=on\n"), std::string::npos);
    // The profile open in the main window stays.
    EXPECT_EQ(form->Profile(), 3);
    // Saving changes the file only; the main form still holds profile 3 and its layout.
    EXPECT_EQ(form->LayoutPath(), layoutFile(3));
}

TEST_F(SettingsWindow, MovingASpeedSliderUnticksItsDisableBoxAndAHiddenNoticeIsNotShown)
{
    // Both speeds start disabled at 0, and save_msg=on is already set, so no notice may appear on
    // Save.
    startWith("startup_file=layout3.txt\nmacro_speed=0\nstatus_play_speed=0\ngame_mode=off\n",
              "app_intro_msg=on\nsave_msg=on\n");
    whileOpen<TFormSettings>([](TFormSettings& window) {
        ASSERT_TRUE(window.chkDisableSpeed->isChecked());
        clickSliderTo(window.sliderGlobalSpeed, 7);
        EXPECT_FALSE(window.chkDisableSpeed->isChecked());
        EXPECT_EQ(window.lblMacroSpeed->text(), "7");
        EXPECT_EQ(window.sliderGlobalSpeed->AccentColor(), ToQColor(HighlightColor));
        EXPECT_TRUE(window.chkDisableStatus->isChecked());
        clickChild(window, "btnSave");
    });
    click("btnSettings");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown, std::vector<std::string>{});
    // Keys the file lacked are still written: led_mode ahead of the rest and v_drive=manual at the
    // end, with the others in the order the file had them.
    EXPECT_EQ(readFile(kbdSettings()), "led_mode=led3.txt\nstartup_file=layout3.txt\nmacro_speed=7\n"
                                       "status_play_speed=0\ngame_mode=OFF\nv_drive=manual\n");
}

TEST_F(SettingsWindow, ClosingWithChangesAsks)
{
    startWith(AllKeys, "app_intro_msg=on\nsave_msg=on\n");
    struct TCase
    {
        QString Answer;
        bool StaysOpen;
        bool Written;
    };
    // The order matters, because the file persists across the loop. Cancel and No write nothing,
    // so each toggles game mode from off again, and Yes comes last because its write would put
    // game_mode=ON in front of any later case.
    for (const TCase& c :
         {TCase{"Cancel", true, false}, TCase{"No", false, false}, TCase{"Yes", false, true}}) {
        SCOPED_TRACE(c.Answer.toStdString());
        // shown builds up across the loop, so it is emptied before each case.
        shown.clear();
        bool stayedOpen = false;
        whileOpen<TFormSettings>([&](TFormSettings& window) {
            clickChild(window, "swGameMode");
            answer(c.Answer);
            clickChild(window, "btnClose");
            stayedOpen = window.isVisible();
            // On Cancel the window must still hold the toggled switch and report Changed; a No
            // then closes it without writing.
            if (stayedOpen) {
                EXPECT_TRUE(window.Changed());
                EXPECT_TRUE(window.swGameMode->isChecked());
                answer("No");
                clickChild(window, "btnClose");
            }
        });
        click("btnSettings");
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_EQ(stayedOpen, c.StaysOpen);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), "Save Settings?: Do you want to save changes?");
        EXPECT_EQ(readFile(kbdSettings()).find("game_mode=ON") != std::string::npos, c.Written);
    }
}

// A missing file, and one that is not text (refused like an unreadable file, with the load error
// naming it), leave the designed values shown and nothing to save: no lines are written around the
// file's bytes.
TEST_F(SettingsWindow, UnreadableSettingsShowDefaultsAndCannotBeSaved)
{
    // The null encoder marks the missing-file case. The other forms come from NotTextForms, and
    // each encodes AllKeys into bytes that are not text.
    std::vector<TNotText> forms = {{"missing", nullptr}};
    forms.insert(forms.end(), NotTextForms().begin(), NotTextForms().end());
    for (const TNotText& notText : forms) {
        SCOPED_TRACE(notText.Name);
        // Drops the previous main form so startWith builds a new one for each form.
        form.reset();
        errorDialogs.clear();
        startWith(AllKeys);
        const std::string bytes = notText.Encode ? notText.Encode(AllKeys) : std::string();
        // The file is replaced only after the main form has loaded, so only the settings window
        // meets the bad file.
        if (notText.Encode)
            tmp.write("media/QV NYXA RGB/settings/kbd_settings.txt", bytes);
        else
            std::filesystem::remove(kbdSettings());
        whileOpen<TFormSettings>([this](TFormSettings& window) {
            // These are the designed values: profile 1, speed 1 and game mode on, with Save
            // disabled.
            EXPECT_EQ(window.sliderActiveProfile->Position(), 1);
            EXPECT_EQ(window.lblMacroSpeed->text(), "1");
            EXPECT_TRUE(window.swGameMode->isChecked());
            EXPECT_FALSE(window.btnSave->isEnabled());
            clickChild(window, "swGameMode");
            // Toggling the switch does not count as a change while nothing was loaded.
            EXPECT_FALSE(window.Changed());
            // A Save taken would show its notice: answered, so that the file compared below tells.
            if (window.btnSave->isEnabled())
                answer("OK");
            clickChild(window, "btnSave");
            // A window that took the change asks to save it on closing: No, and the box is seen.
            if (window.Changed())
                answer("No");
            clickChild(window, "btnClose");
        });
        click("btnSettings");
        EXPECT_TRUE(noAnswersLeft());
        EXPECT_EQ(shown, std::vector<std::string>{});
        if (notText.Encode) {
            // The bad bytes stay untouched, and the one error dialog names the file's path.
            EXPECT_EQ(readFile(kbdSettings()), bytes);
            EXPECT_EQ(errorDialogs,
                      std::vector<std::string>{"Error loading file: " + kbdSettings() + ", Not a text file"});
        } else {
            // A missing file is neither created nor reported as an error.
            EXPECT_FALSE(std::filesystem::exists(kbdSettings()));
            EXPECT_TRUE(errorDialogs.empty());
        }
    }
}

// Removing the file makes every write fail. Neither Save nor the Yes answer on closing creates the
// file. Save shows no notice, and only the two closing prompts appear in shown.
TEST_F(SettingsWindow, AFailedWriteKeepsTheWindowOpenWithTheUsersValues)
{
    startWith(AllKeys);
    whileOpen<TFormSettings>([this](TFormSettings& window) {
        clickSliderTo(window.sliderActiveProfile, 8);
        std::filesystem::remove(kbdSettings());
        clickChild(window, "btnSave");
        EXPECT_TRUE(window.isVisible());
        answer("Yes");
        clickChild(window, "btnClose");
        // The Yes answer tries the save, which fails, so the window stays with the user's profile
        // 8 and remains Changed until No closes it.
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.Changed());
        EXPECT_EQ(window.sliderActiveProfile->Position(), 8);
        answer("No");
        clickChild(window, "btnClose");
    });
    click("btnSettings");
    EXPECT_TRUE(noAnswersLeft());
    EXPECT_EQ(shown, (std::vector<std::string>{"Save Settings?: Do you want to save changes?",
                                               "Save Settings?: Do you want to save changes?"}));
    EXPECT_FALSE(std::filesystem::exists(kbdSettings()));
}

} // namespace
