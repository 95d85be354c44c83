#pragma once

#include "HSSpeedButton.h"
#include "LabelBox.h"
#include "UserDialog.h"
#include "app_pictures.h"
#include "modal_answer.h"
#include "temp_dir.h"
#include "u_base_key_service.h"
#include "u_const.h"
#include "u_exception_log.h"
#include "u_form_main.h"
#include "u_preview_animations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// X11 key symbols of the keys the tests press.
constexpr quint32 XK_w = 0x0077;
constexpr quint32 XK_z = 0x007a;
constexpr quint32 XK_Shift_L = 0xffe1;

// A v-drive in a temporary folder, found through the mount folders the application searches,
// and the main window started on it. Every box the window shows is answered by a queued answer
// and recorded as "title: message".
class MainWindowTest : public ::testing::Test
{
protected:
    TempDir tmp;
    std::vector<std::string> shown;
    std::vector<std::string> errorDialogs;
    std::unique_ptr<TFormMain> form;

    std::string mounts() const { return tmp.dir() + "media/"; }
    std::string appDir() const { return tmp.dir() + "Applications/"; }
    std::string drive(const std::string& name = "QV NYXA RGB") const { return mounts() + name + "/"; }
    std::string layoutFile(int profile) const
    {
        return drive() + "layouts/layout" + std::to_string(profile) + ".txt";
    }
    std::string ledFile(int profile) const
    {
        return drive() + "lighting/led" + std::to_string(profile) + ".txt";
    }

    void SetUp() override
    {
        std::filesystem::create_directories(appDir());
        std::filesystem::create_directories(mounts());
        SetErrorDialog([this](const std::string& message) { errorDialogs.push_back(message); });
    }

    void TearDown() override
    {
        modal::DiscardModalAnswers();
        form.reset();
        SetErrorDialog(nullptr);
        DialogOpen = false;
    }

    void writeDrive(const std::string& name = "QV NYXA RGB", int profile = 3)
    {
        const std::string root = "media/" + name + "/";
        tmp.write(root + "firmware/version.txt",
                  "Model Name: QV Nyxa RGB\nKBD Firmware: 1.0.1\nLED Firmware: 1.0.44\n");
        tmp.write(root + "settings/kbd_settings.txt",
                  "startup_file=layout" + std::to_string(profile) + ".txt\nmacro_speed=5\ngame_mode=off\n");
        tmp.write(root + "settings/app_settings.txt", "app_intro_msg=on\n");
        tmp.write(root + "layouts/layout" + std::to_string(profile) + ".txt", "[a]>[b]\n");
        tmp.write(root + "lighting/led" + std::to_string(profile) + ".txt", "");
    }

    // Creates the main window the way the start-up does, then shows and activates it.
    void start()
    {
        InitializeModule(appDir(), {mounts()});
        Config().KeyboardModel = 4;
        Config().AppTitle = "Plixmode App";
        RegisterPreviewAnimations();
        form = std::make_unique<TFormMain>();
        if (form->LoadFailed())
            return;
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Starts the main window on the drive writeDrive() writes, as most tests begin.
    void startOnDrive()
    {
        writeDrive();
        start();
        ASSERT_FALSE(form->LoadFailed());
    }

    // Queues the answer to the next box: records it, then clicks the named button, or presses
    // Escape when the name is "Escape".
    void answer(const QString& button) { answerBox(button, false); }
    // The same, ticking the box's "Hide this notification?" first.
    void answerTicked(const QString& button) { answerBox(button, true); }

    void answerBox(const QString& button, bool tickHide)
    {
        modal::AnswerModal([this, button, tickHide](QWidget& modal) {
            if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
                shown.push_back(box->text().toStdString());
                box->accept();
                return;
            }
            std::string title;
            std::string message;
            if (auto* dialog = qobject_cast<TFormUserDialog*>(&modal)) {
                title = dialog->lblTitle->text().toStdString();
                message = dialog->lblMessage->text().toStdString();
                if (tickHide)
                    dialog->chkCheckBox->setChecked(true);
            } else if (auto* frame = qobject_cast<TBaseForm*>(&modal)) {
                title = frame->lblTitle->text().toStdString();
            }
            shown.push_back(title + ": " + message);
            if (button == "Escape") {
                QTest::keyClick(&modal, Qt::Key_Escape);
                return;
            }
            for (QWidget* child : modal.findChildren<QWidget*>()) {
                if (child->objectName() == button || child->accessibleName() == button) {
                    QTest::mouseClick(child, Qt::LeftButton, Qt::NoModifier, child->rect().center());
                    return;
                }
            }
            ADD_FAILURE() << "no button " << button.toStdString() << " on " << title;
            modal.close();
        });
    }

    template <class T = QWidget>
    T* component(const char* name) const
    {
        T* widget = form->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void click(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    }
    void click(const char* name) { click(component(name)); }

    // The cap of the position whose top-layer key has the code.
    TLabelBox* capOfCode(TKeyCode code) const
    {
        const TKBKey* key = form->KeyService()->FindLayerKeyByCode(code, 0);
        EXPECT_NE(key, nullptr);
        return key ? form->FindCapByIndex(key->FIndex) : nullptr;
    }

    // A key press and release as the window system delivers it: with an X11 key symbol when
    // nativeSymbol is not 0, with the Qt key alone otherwise.
    void pressKey(Qt::Key key, quint32 nativeSymbol, const QString& text = QString())
    {
        // A box that closed leaves no window active on the offscreen platform; the user's click on
        // the cap would have activated the main window again.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, 0, nativeSymbol, 0, text);
        QApplication::sendEvent(form.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, 0, nativeSymbol, 0, text);
        QApplication::sendEvent(form.get(), &release);
    }

    // A picture button shows its normal picture, the hover one under the pointer and the normal one
    // again when the pointer leaves, unless the button is held down.
    static void expectHoverPictures(THSSpeedButton* button, const pictures::TImageList& list, int normal,
                                    int hover)
    {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_EQ(button->Glyph(), list.Image(normal));
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(button, &enter);
        EXPECT_EQ(button->Glyph(), list.Image(hover));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        EXPECT_EQ(button->Glyph(), list.Image(normal));
        QApplication::sendEvent(button, &enter);
        button->SetDown(true);
        QApplication::sendEvent(button, &leave);
        EXPECT_EQ(button->Glyph(), list.Image(hover)) << "held down";
        button->SetDown(false);
    }

    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool noAnswersLeft() const { return modal::NoModalAnswersPending(); }
};
