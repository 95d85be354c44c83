#include "u_key_text.h"

#include <functional>
#include <mutex>
#include <unordered_set>

namespace {

// The one empty text, made on first use so that keys made before any other start-up code still
// find it.
const std::string& EmptyText()
{
    static const std::string empty;
    return empty;
}

struct TTextHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept
    {
        return std::hash<std::string_view>{}(text);
    }
};

// The one copy of a text. The set's elements never move, so their addresses stay valid.
const std::string& SharedCopy(std::string_view text)
{
    static std::mutex mutex;
    static std::unordered_set<std::string, TTextHash, std::equal_to<>> texts;
    const std::lock_guard lock(mutex);
    auto found = texts.find(text);
    if (found == texts.end())
        found = texts.emplace(text).first;
    return *found;
}

} // namespace

TKeyText::TKeyText() noexcept : FText(&EmptyText())
{}

TKeyText::TKeyText(std::string_view text) : FText(text.empty() ? &EmptyText() : &SharedCopy(text))
{}
