#pragma once

#include <string>

// The start-up steps between the module initialisation and the main window: the "App Start"
// debug box, the leak report, the titles and the keyboard model, the exception log's dialog.
void InitializeApplication();

// With "debug.on" at the configuration root: shows one step of start-up in a plain message box.
void ShowDebugMessage(const std::string& text);
