#pragma once

#include "main_window_fixture.h"

#include <QCheckBox>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>

// The main window started on a temporary v-drive, with what the tests of its secondary windows
// share: opening a window from the toolbar and answering the boxes it shows.
class SecondaryWindowTest : public MainWindowTest
{
protected:
    // Queues the window's own turn: action runs on it while it is open (it must end it or queue
    // answers that do); the window's class is checked first.
    template <class TWindow>
    void whileOpen(std::function<void(TWindow&)> action)
    {
        modal::AnswerModal([this, action](QWidget& modal) {
            auto* window = qobject_cast<TWindow*>(&modal);
            if (!window) {
                ADD_FAILURE() << "expected another window than " << modal.objectName().toStdString();
                modal.close();
                return;
            }
            dialogOpenSeen = DialogOpen;
            action(*window);
        });
    }

    // Answers the next box like answer(), ticking its "Hide this notification?" first.
    void answerTicked(const QString& button)
    {
        modal::AnswerModal([this, button](QWidget& modal) {
            auto* dialog = qobject_cast<TFormUserDialog*>(&modal);
            ASSERT_NE(dialog, nullptr);
            shown.push_back(dialog->lblTitle->text().toStdString() + ": " +
                            dialog->lblMessage->text().toStdString());
            dialog->chkCheckBox->setChecked(true);
            for (QWidget* child : modal.findChildren<QWidget*>())
                if (child->accessibleName() == button)
                    return QTest::mouseClick(child, Qt::LeftButton, Qt::NoModifier, child->rect().center());
            ADD_FAILURE() << "no button " << button.toStdString();
            modal.close();
        });
    }

    static void clickChild(QWidget& window, const char* name)
    {
        auto* child = window.findChild<QWidget*>(name);
        ASSERT_NE(child, nullptr) << name;
        QTest::mouseClick(child, Qt::LeftButton, Qt::NoModifier, child->rect().center());
    }

    // Answers the boxes as each appears, recording it and clicking the next button (after inspect
    // has seen it). For boxes that follow a gap in which the window itself is the active modal one
    // (a finished request, a closed folder dialog), which a queued modal answer would reach.
    void answerBoxes(std::vector<QString> buttons, std::function<void(TFormUserDialog&)> inspect = nullptr)
    {
        boxButtons = std::move(buttons);
        boxInspect = std::move(inspect);
        QObject::disconnect(&boxWatcher, nullptr, nullptr, nullptr);
        boxWatcher.setInterval(5);
        QObject::connect(&boxWatcher, &QTimer::timeout, [this] {
            auto* box = qobject_cast<TFormUserDialog*>(QApplication::activeModalWidget());
            if (!box || boxButtons.empty() || !box->isVisible())
                return;
            shown.push_back(box->lblTitle->text().toStdString() + ": " +
                            box->lblMessage->text().toStdString());
            if (boxInspect)
                boxInspect(*box);
            const QString button = boxButtons.front();
            boxButtons.erase(boxButtons.begin());
            for (QWidget* child : box->findChildren<QWidget*>())
                if (child->accessibleName() == button)
                    return QTest::mouseClick(child, Qt::LeftButton, Qt::NoModifier, child->rect().center());
            ADD_FAILURE() << "no button " << button.toStdString();
            box->close();
        });
        boxWatcher.start();
    }

    // The names in the folder, sorted.
    static std::vector<std::string> entries(const std::string& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    bool boxesAnswered()
    {
        const bool done = boxButtons.empty();
        boxWatcher.stop();
        boxButtons.clear();
        return done;
    }

    bool dialogOpenSeen = false;
    QTimer boxWatcher;
    std::vector<QString> boxButtons;
    std::function<void(TFormUserDialog&)> boxInspect;
};
