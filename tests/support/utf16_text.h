#pragma once

#include <string>
#include <string_view>

// ASCII text as an editor saves it in UTF-16, little-endian: each character followed by a NUL
// byte, after the byte-order mark FF FE unless told to leave it out.
inline std::string Utf16Text(std::string_view text, bool withMark = true)
{
    std::string bytes = withMark ? "\xFF\xFE" : "";
    for (const char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}
