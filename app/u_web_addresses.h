#pragma once

// The maker's web pages that the windows open in the default browser.
inline constexpr const char* TroubleshootingTipsUrl =
    "https://www.quorvalen.com/support/troubleshooting-tips/";
