#pragma once

#include <QString>

class QWidget;

namespace platform {

// The windows name fonts this system does not ship; maps each once to an installed
// metric-compatible family. Call after the application object exists, before any window.
void InstallFontSubstitutions();

} // namespace platform

// Sets the font family of the window and of every widget on it.
void SetFormFontName(QWidget& window, const QString& name);
