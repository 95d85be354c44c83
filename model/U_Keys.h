#pragma once

#include "object_list.h"
#include "u_const.h"
#include "u_key_text.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One key the keyboard knows. Every holder of a key (a layout position, a remap, a macro
// keystroke, a held modifier) owns its own copy of a catalogue key. The texts that describe the
// key are shared by all its copies: only the modifiers and the marker belong to one copy.
class TKey
{
public:
    // An empty caption or token becomes the name; an empty display name becomes the caption.
    TKey(TKeyCode code, std::string_view name, std::string_view caption, std::string_view token,
         std::string_view chr, std::string_view shiftChar, bool hasShiftChar, std::string modifiers,
         bool isKeystroke, bool spaceMarker, std::int32_t fontSize, std::string_view fontName,
         std::string_view displayName);

    // A new copy of the key, or nullptr for nullptr.
    static std::unique_ptr<TKey> Clone(const TKey* key);

    // The members are ordered for a small object: a macro holds thousands of keys.
    TKeyCode FCode;
    bool FHasShiftChar;
    bool FIsKeystroke; // false for the macro's speed and delay pseudo-keys
    bool FSpaceMarker;
    std::int32_t FFontSize; // 0: the default cap font size
    std::string FModifiers; // a macro keystroke's held modifiers, such as "LS,LW"
    TKeyText FToken;
    TKeyText FName;
    TKeyText FCaption; // may hold a line break
    TKeyText FShiftChar;
    TKeyText FChar;
    TKeyText FFontName; // empty: the default cap font
    TKeyText FDisplayName;
};

// An owning, ordered list of keys: the key catalogue, the held modifiers, or one macro with its
// co-trigger, playback speed and repeat count. Copies are deep.
class TKeyList final : public TObjectList<TKey>
{
public:
    TKeyList() = default;
    TKeyList(const TKeyList& source);
    TKeyList& operator=(const TKeyList& source);
    TKeyList(TKeyList&&) noexcept = default;
    TKeyList& operator=(TKeyList&&) noexcept = default;
    ~TKeyList() = default;

    // Becomes a deep copy of source (keys, co-trigger, speed, repeat); nothing for nullptr.
    void Assign(const TKeyList* source);
    bool ContainsCode(const TKey* key) const;

    std::unique_ptr<TKey> FCoTrigger;
    std::int32_t FSpeed = 5;
    std::int32_t FRepeat = 1;
};

// The random macro delay. Its code is the application's own choice; it is far from 0 and 0xFFFF
// so that no "no key" value narrowed to 16 bits can name it.
constexpr TKeyCode DranKeyCode = 10070;

// The key catalogue of this keyboard: 1,179 keys in a fixed order, which decides the first match
// of lookups where tokens repeat. The caller owns the list.
std::unique_ptr<TKeyList> BuildKeyCatalogue();

// Lookups in a list of keys that answer, without scanning the list, with the first key in list
// order that matches. Built once for a list that no longer changes; it refers to the list's keys.
class TKeyIndex
{
public:
    explicit TKeyIndex(const TKeyList& keys);

    const TKey* FindByCode(TKeyCode code) const;
    // Tokens are compared without regard to the case of A to Z.
    const TKey* FindByToken(std::string_view token) const
    {
        return token.size() == 1 ? FBySingleChar[static_cast<unsigned char>(token[0])]
                                 : FindByLongToken(token);
    }

private:
    struct TTokenEntry
    {
        std::string lowered;
        const TKey* key;
    };

    const TKey* FindByLongToken(std::string_view token) const;
    int TokenSlot(std::string_view token) const;

    std::vector<const TKey*> FKeys; // in list order
    // The keys of the one-character tokens, by their character in either case: most tokens of a
    // macro are letters and digits.
    std::array<const TKey*, 256> FBySingleChar{};
    // For each 16-bit code: 1 + the position in FKeys of its first key; 0 for none.
    std::vector<std::uint16_t> FByCode;
    // An open-addressing hash table of the distinct lower-cased tokens: indexes into FTokens, or -1.
    std::vector<std::int32_t> FTokenSlots;
    std::vector<TTokenEntry> FTokens;
};
