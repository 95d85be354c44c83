/*
 * Runs the start-up steps in order: fonts and style, the error dialog, the preview animations, the
 * "App Start" box, the leak report in dev mode, then the application name, keyboard model and
 * title.
 */
#include "u_startup.h"

#include "app_style.h"
#include "font_names.h"
#include "leak_report.h"
#include "u_const.h"
#include "u_exception_log.h"
#include "u_preview_animations.h"

#include <QApplication>
#include <QMessageBox>

void ShowDebugMessage(const std::string& text)
{
    if (Config().DebugOn)
        QMessageBox::information(nullptr, QString::fromStdString(Config().AppTitle),
                                 QString::fromStdString(text));
}

void InitializeApplication()
{
    platform::InstallFontSubstitutions();
    platform::InstallAppStyle();
    // The dialog reads AppTitle each time it opens, so it shows the title assigned below.
    SetErrorDialog([](const std::string& message) {
        QMessageBox::critical(nullptr, QString::fromStdString(Config().AppTitle),
                              QString::fromStdString(message));
    });
    RegisterPreviewAnimations();
    ShowDebugMessage("App Start");
    if (Config().DevModeOn)
        platform::StartLeakReport("trace.log");
    QApplication::setApplicationName("Plixmode App-Quorvalen");
    Config().KeyboardModel = 4;
    Config().AppTitle = "Plixmode App";
}
