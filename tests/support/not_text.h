#pragma once

#include <string>
#include <string_view>
#include <vector>

// ASCII text as an editor saves it in UTF-16 or UTF-32, after its byte-order mark unless told to
// leave it out.
inline std::string WideText(std::string_view text, int width, bool bigEndian, bool withMark = true)
{
    std::string bytes;
    const auto put = [&](char32_t c) {
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (bigEndian ? width - 1 - i : i);
            bytes += static_cast<char>((c >> shift) & 0xFF);
        }
    };
    if (withMark)
        put(0xFEFF);
    for (const char c : text)
        put(static_cast<unsigned char>(c));
    return bytes;
}

inline std::string Utf16Text(std::string_view text, bool withMark = true)
{
    return WideText(text, 2, false, withMark);
}

// One way a text of the keyboard's reaches its v-drive as something that is no text: it holds a
// NUL byte, whether few or many, wherever they stand.
struct TNotText
{
    const char* Name;
    std::string (*Encode)(std::string_view text);
};

// Every such way seen, each of an ASCII text of two lines or more.
inline const std::vector<TNotText>& NotTextForms()
{
    static const std::vector<TNotText> forms = {
        {"UTF-16 LE with its mark", [](std::string_view t) { return WideText(t, 2, false); }},
        {"UTF-16 BE without a mark", [](std::string_view t) { return WideText(t, 2, true, false); }},
        {"UTF-32 LE with its mark", [](std::string_view t) { return WideText(t, 4, false); }},
        {"UTF-32 LE without a mark", [](std::string_view t) { return WideText(t, 4, false, false); }},
        {"UTF-32 BE with its mark", [](std::string_view t) { return WideText(t, 4, true); }},
        {"UTF-32 BE without a mark", [](std::string_view t) { return WideText(t, 4, true, false); }},
        {"UTF-16 after a plain first line",
         [](std::string_view t) {
             const size_t rest = t.find('\n') + 1;
             return std::string(t.substr(0, rest)) + WideText(t.substr(rest), 2, false, false);
         }},
        {"UTF-16 after a CR LF", [](std::string_view t) { return "\r\n" + WideText(t, 2, false, false); }},
        {"UTF-16 from a character outside Latin-1",
         [](std::string_view t) { return "\x92\x21" + WideText(t, 2, false, false); }},
        {"the NUL bytes a power cut leaves", [](std::string_view t) { return std::string(t.size(), '\0'); }},
    };
    return forms;
}
