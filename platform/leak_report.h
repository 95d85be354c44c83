#pragma once

#include <string>

namespace platform {

// Whether this build carries a leak checker (LeakSanitizer).
bool LeakCheckerAvailable();

// At exit, appends the leak checker's report to the file when something leaked; nothing when
// nothing leaked or the build has no leak checker. A relative path is taken from the working
// folder of the moment of this call.
void StartLeakReport(const std::string& path);

} // namespace platform
