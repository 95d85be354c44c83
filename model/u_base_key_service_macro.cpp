/*
 * Handles macro keystrokes and their modifiers. A keystroke's modifier text is read as
 * two-character tokens, which ModifierMask turns into a bit mask in ModifierTable order; modifier
 * keys, display prefixes and character counts all follow from that mask. A list of held modifier
 * keys, one per code, gives its tokens as comma-joined text. BuildMacroText renders a macro as
 * display text with its tag spans in UTF-16 units and locates the keystroke under a caret, while
 * CheckDuplicateMacroTrigger and CountMacroChars check a key's three macros and size all macros.
 */
#include "u_base_key_service.h"

#include <bit>
#include <iterator>

namespace {

// The modifier tokens of macro keystrokes with their key codes, in the order in which every
// operation that turns a modifier text into keys tests them.
struct ModifierEntry
{
    std::string_view token;
    TKeyCode code;
};

// An entry's position is its token's bit in ModifierMask; single-letter tokens end in a space to
// make two characters.
constexpr ModifierEntry ModifierTable[] = {
    {"S ", 16}, {"LS", 160}, {"RS", 161}, {"C ", 17}, {"LC", 162}, {"RC", 163},
    {"A ", 18}, {"LA", 164}, {"RA", 165}, {"LW", 91}, {"RW", 92},
};

const char* const DuplicateTriggerMessage =
    "You cannot assign two different macros to the same trigger key combination. Choose a co-trigger that is "
    "not already in use.";
const char* const DuplicateTriggerCaption = "Duplicate Macro Trigger";

// Two macros clash only when both have keystrokes and either share a co-trigger code or both have
// none; one with and one without never clash.
bool MacrosClash(const TKeyList& first, const TKeyList& second)
{
    if (first.Count() == 0 || second.Count() == 0)
        return false;
    if (first.FCoTrigger && second.FCoTrigger)
        return first.FCoTrigger->FCode == second.FCoTrigger->FCode;
    return !first.FCoTrigger && !second.FCoTrigger;
}

} // namespace

std::uint16_t TBaseKeyService::ModifierMask(std::string_view text)
{
    // One pass over the character pairs finds every token the text contains anywhere.
    std::uint16_t mask = 0;
    // Example: "LSC " gives the pairs "LS", "SC", "C ", so bits 1 and 3 and mask 10; pairs
    // overlap, so "LS " sets both "LS" and "S ".
    for (size_t i = 0; i + 1 < text.size(); ++i)
        for (size_t bit = 0; bit < std::size(ModifierTable); ++bit)
            if (text[i] == ModifierTable[bit].token[0] && text[i + 1] == ModifierTable[bit].token[1])
                mask |= static_cast<std::uint16_t>(1u << bit);
    return mask;
}

TKeyCode TBaseKeyService::ModifierMaskCode(int bit)
{
    return ModifierTable[bit].code;
}

void TBaseKeyService::AddHeldModifier(TKeyCode code)
{
    const TKey* key = FindKeyByCode(code);
    // Only codes with a known key are held, each code once.
    if (key && !FHeldModifiers.ContainsCode(key))
        FHeldModifiers.Add(TKey::Clone(key));
}

void TBaseKeyService::RemoveHeldModifier(TKeyCode code)
{
    if (!FindKeyByCode(code))
        return;
    // Walking backwards keeps deletions from shifting entries not yet visited; every entry with
    // the code is removed.
    for (int i = FHeldModifiers.Count() - 1; i >= 0; --i)
        if (FHeldModifiers.Items(i)->FCode == code)
            FHeldModifiers.Delete(i);
}

void TBaseKeyService::ClearHeldModifiers()
{
    FHeldModifiers.Clear();
}

std::string TBaseKeyService::GetHeldModifiersText() const
{
    std::string text;
    for (const auto& key : FHeldModifiers) {
        if (!text.empty())
            text += ',';
        text += ModifierToken(key->FCode);
    }
    return text;
}

void TBaseKeyService::AddModifierKeys(TKeyList& list, const std::string& text) const
{
    const std::uint16_t mask = ModifierMask(text);
    // The loop ends once no higher bit is set; keys are added in table order, whatever order the
    // text has.
    for (int bit = 0; mask >> bit; ++bit)
        if (mask & (1u << bit))
            if (const TKey* key = FindKeyByCode(ModifierMaskCode(bit)))
                list.Add(TKey::Clone(key));
}

std::unique_ptr<TKey> TBaseKeyService::CreateMacroKey(TKeyCode code, const std::string& modifiers) const
{
    std::unique_ptr<TKey> key = CopyKeyByCode(code);
    if (key)
        key->FModifiers = modifiers;
    return key;
}

// Returns a pointer to the keystroke now owned by the key's current macro, or null with no key or
// when the code gives no key.
TKey* TBaseKeyService::InsertMacroKey(TKBKey* key, TKeyCode code, const std::string& modifiers, int position)
{
    if (!key)
        return nullptr;
    std::unique_ptr<TKey> keystroke = CreateMacroKey(code, modifiers);
    if (!keystroke)
        return nullptr;
    TKey* inserted = keystroke.get();
    key->GetCurrentMacro()->Insert(position, std::move(keystroke));
    return inserted;
}

bool TBaseKeyService::DeleteMacroKey(TKBKey* key, int index)
{
    if (!key || !key->FHasMacro)
        return false;
    TKeyList* macro = key->GetCurrentMacro();
    if (index < 0 || index >= macro->Count())
        return false;
    macro->Delete(index);
    return true;
}

bool TBaseKeyService::IsShiftOnly(const TKey& keystroke)
{
    // True only when the modifier text is exactly one shift token, so a shifted character can
    // stand in for the keystroke.
    return keystroke.FModifiers == "S " || keystroke.FModifiers == "LS" || keystroke.FModifiers == "RS";
}

std::string TBaseKeyService::GetKeyDisplayName(const TKey& keystroke, const std::string& text)
{
    if (IsShiftOnly(keystroke) && keystroke.FHasShiftChar)
        return keystroke.FShiftChar;
    return text.empty() ? keystroke.FName : text;
}

std::string TBaseKeyService::GetModifierPrefixText(const TKey* keystroke) const
{
    std::string prefix;
    if (!keystroke)
        return prefix;
    const std::uint16_t mask = ModifierMask(keystroke->FModifiers);
    for (int bit = 0; mask >> bit; ++bit)
        if (mask & (1u << bit))
            if (const TKey* modifier = FindKeyByCode(ModifierMaskCode(bit)))
                prefix += modifier->FName + "+";
    return prefix;
}

// A lone shift with a shift character shows that character; no modifiers, or a modifier key
// itself, shows its character or "{name}", a tag unless a letter or digit; anything else shows
// "{modifiers+name}" as a tag.
void TBaseKeyService::GetMacroKeyText(const TKey& keystroke, std::string& text, bool& isTag) const
{
    isTag = false;
    if (IsShiftOnly(keystroke) && keystroke.FHasShiftChar) {
        text = keystroke.FShiftChar;
    } else if (keystroke.FModifiers.empty() || IsModifierKey(keystroke.FCode)) {
        if (!keystroke.FChar.empty()) {
            text = keystroke.FChar;
        } else {
            text = "{" + keystroke.FName + "}";
            isTag = !IsLetterKey(keystroke) && !IsDigitKey(keystroke);
        }
    } else {
        text = "{" + GetModifierPrefixText(&keystroke) + keystroke.FName + "}";
        isTag = true;
    }
}

// Builds the text keystroke by keystroke, counting UTF-16 units; each tag span is [start, end) in
// those units. With a caret of 0 or more it stops at the first keystroke ending at or past it: for
// "a", "b", "{Enter}" caret 2 gives index 1, and a caret past the end leaves -1.
void TBaseKeyService::BuildMacroText(const TKeyList* macro, std::string& text, TKeysPos& ranges, int caret,
                                     int& index) const
{
    text.clear();
    ranges.clear();
    index = -1;
    if (!macro)
        return;
    int length = 0;
    for (int i = 0; i < macro->Count(); ++i) {
        std::string keyText;
        bool isTag = false;
        GetMacroKeyText(*macro->Items(i), keyText, isTag);
        const int start = length;
        text += keyText;
        length += UTF16Length(keyText);
        if (isTag)
            ranges.push_back({start, length});
        if (caret >= 0 && length >= caret) {
            index = i;
            return;
        }
    }
}

void TBaseKeyService::GetMacroText(const TKeyList* macro, std::string& text, TKeysPos& ranges) const
{
    int index = -1;
    BuildMacroText(macro, text, ranges, -1, index);
}

int TBaseKeyService::GetMacroKeyIndexAt(const TKeyList* macro, int caret) const
{
    std::string text;
    TKeysPos ranges;
    int index = -1;
    BuildMacroText(macro, text, ranges, caret, index);
    return index;
}

bool TBaseKeyService::IsDigitKey(const TKey& keystroke)
{
    return keystroke.FCode >= 48 && keystroke.FCode <= 57;
}

bool TBaseKeyService::IsLetterKey(const TKey& keystroke)
{
    return keystroke.FCode >= 65 && keystroke.FCode <= 90;
}

// A null key passes; a clash in any pair of its three macros fills message and caption and returns
// false.
bool TBaseKeyService::CheckDuplicateMacroTrigger(const TKBKey* key, std::string& message,
                                                 std::string& caption)
{
    message.clear();
    caption.clear();
    if (!key)
        return true;
    if (MacrosClash(key->FMacro1, key->FMacro2) || MacrosClash(key->FMacro1, key->FMacro3) ||
        MacrosClash(key->FMacro2, key->FMacro3)) {
        message = DuplicateTriggerMessage;
        caption = DuplicateTriggerCaption;
        return false;
    }
    return true;
}

int TBaseKeyService::CountModifierTokens(const std::string& text)
{
    // Counts distinct tokens, so a token written twice counts once.
    return std::popcount(ModifierMask(text));
}

int TBaseKeyService::CountMacroListChars(const TKeyList* macro)
{
    int count = 0;
    if (!macro)
        return count;
    for (const auto& keystroke : *macro)
        count += 1 + 2 * CountModifierTokens(keystroke->FModifiers);
    return count;
}

int TBaseKeyService::CountMacroChars() const
{
    int count = 0;
    for (const auto& layer : FLayers)
        for (const auto& key : layer->FKeys)
            if (key->FHasMacro)
                count += CountMacroListChars(&key->FMacro1) + CountMacroListChars(&key->FMacro2) +
                         CountMacroListChars(&key->FMacro3);
    return count;
}
