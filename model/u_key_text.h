#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

// A text that never changes once made, such as a key's name or caption. Equal texts share one
// copy kept for the life of the process: copying a TKeyText copies a pointer, and two of them
// are equal when they point to the same copy. Only texts of a bounded set belong here, such as
// those of the key catalogue.
class TKeyText
{
public:
    TKeyText() noexcept;
    explicit TKeyText(std::string_view text);
    explicit TKeyText(const char* text) : TKeyText(std::string_view(text)) {}
    explicit TKeyText(const std::string& text) : TKeyText(std::string_view(text)) {}

    operator const std::string&() const noexcept { return *FText; }
    operator std::string_view() const noexcept { return *FText; }
    bool empty() const noexcept { return FText->empty(); }
    std::size_t size() const noexcept { return FText->size(); }
    char operator[](std::size_t index) const noexcept { return (*FText)[index]; }

    friend bool operator==(const TKeyText& a, const TKeyText& b) noexcept { return a.FText == b.FText; }
    friend bool operator==(const TKeyText& a, std::string_view b) noexcept { return *a.FText == b; }
    // Joins texts where one of them is a TKeyText, as a std::string would.
    friend std::string operator+(std::string_view a, std::string_view b)
    {
        std::string joined;
        joined.reserve(a.size() + b.size());
        joined.append(a).append(b);
        return joined;
    }
    friend std::ostream& operator<<(std::ostream& out, const TKeyText& text) { return out << *text.FText; }

private:
    const std::string* FText;
};
