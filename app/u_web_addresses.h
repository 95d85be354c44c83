#pragma once

// The maker's web pages that the windows open in the default browser.
inline constexpr const char* TroubleshootingTipsUrl =
    "https://www.quorvalen.com/support/troubleshooting-tips/";
inline constexpr const char* HomePageUrl = "https://www.quorvalen.com/";
inline constexpr const char* SupportPageUrl = "https://www.quorvalen.com/support/qv-nyxa-rgb/";
inline constexpr const char* SupportFirmwareUrl = "https://www.quorvalen.com/support/qv-nyxa-rgb/#firmware";
inline constexpr const char* SupportAppUrl = "https://www.quorvalen.com/support/qv-nyxa-rgb/#plixmode-app";
inline constexpr const char* TechSupportContactUrl = "https://www.quorvalen.com/support/contact/";
inline constexpr const char* TutorialPlaylistUrl =
    "https://www.youtube.com/playlist?list=PLquorvalen-nyxa-rgb-tutorials";

// The web service that tells the current versions of the firmware and of the application.
inline constexpr const char* VersionServiceUrl = "https://www.quorvalen.com/wp-json/qpv/v1/get_versions";
