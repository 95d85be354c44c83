#include "u_base_key_service.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr TKeyCode SpaceMarkerCode = 10011; // the key whose token is a single blank: "{ }"

// The modifier tokens of TBaseKeyService::ModifierMask, one bit each; its 16-bit mask has room
// for no more than 16.
constexpr int ModifierBits = 11;
constexpr size_t MaskBits = 16;

char LowerChar(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A lower-case pattern with a character that is no letter: its anchor. A text is searched for
// the anchor, which letters of either case cannot be, and the pattern is compared around it.
struct TAnchoredPattern
{
    consteval TAnchoredPattern(const char* text)
        : Text(text), Anchor(Text.find_first_not_of("abcdefghijklmnopqrstuvwxyz"))
    {}

    std::string_view Text;
    size_t Anchor;
};

// Whether text holds the pattern, with the letters A to Z in either case.
bool ContainsIgnoringCase(std::string_view text, TAnchoredPattern pattern)
{
    const size_t anchor = pattern.Anchor;
    const std::string_view wanted = pattern.Text;
    for (size_t at = text.find(wanted[anchor], anchor); at != std::string_view::npos;
         at = text.find(wanted[anchor], at + 1)) {
        const std::string_view candidate = text.substr(at - anchor, wanted.size());
        if (candidate.size() == wanted.size() &&
            std::equal(candidate.begin(), candidate.end(), wanted.begin(),
                       [](char c, char p) { return LowerChar(c) == p; }))
            return true;
    }
    return false;
}

// The line trimmed at its end and without its fn-layer prefix; gives the layer index of the line.
// Letters keep their case: every test of the reader ignores it.
std::string_view PrepareLine(std::string_view line, int& layerIndex)
{
    line = TrimRightView(line);
    layerIndex = ContainsIgnoringCase(line, "fn ") ? 1 : 0;
    if (layerIndex == 1)
        line.remove_prefix(3);
    return line;
}

// Short texts compare faster by hand than through the library's call.
bool SameBytes(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

bool IsUsableLine(std::string_view line)
{
    return !line.empty() && (line[0] == '[' || line[0] == '{') && line.find('>') != std::string_view::npos;
}

// The bracketed tokens of one part, read from its start; reading ends where no closing bracket
// follows. Text that does not begin with the opening bracket (stray characters, a closing
// bracket first) is consumed up to the next closing bracket and yields no token.
class TokenReader
{
public:
    TokenReader(std::string_view part, char open, char close) : FPart(part), FOpen(open), FClose(close) {}

    bool Next(std::string_view& token)
    {
        while (!FPart.empty()) {
            // Tokens are short: a plain loop beats a call to the library's search.
            size_t end = 0;
            while (end < FPart.size() && FPart[end] != FClose)
                ++end;
            if (end == FPart.size())
                break;
            const bool valid = FPart[0] == FOpen;
            token = FPart.substr(1, end - 1);
            FPart.remove_prefix(end + 1);
            if (valid)
                return true;
        }
        FPart = {};
        return false;
    }

private:
    std::string_view FPart;
    char FOpen;
    char FClose;
};

// The first token of a part, or nothing.
bool FirstToken(std::string_view part, char open, char close, std::string_view& token)
{
    return TokenReader(part, open, close).Next(token);
}

// Copies a text of a few characters without a call to the library: two overlapping moves of a
// fixed size cover every length from 4 to 8, three single characters every length below.
void CopyBytes(char* to, std::string_view text)
{
    const char* from = text.data();
    const size_t n = text.size();
    if (n >= 4 && n <= 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0 && n < 4) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    } else if (n > 8) {
        std::memcpy(to, from, n);
    }
}

// A line built in a buffer that only grows, so that appending allocates nothing; the finished
// line is copied out once, at its size.
class TLineBuffer
{
public:
    void Clear() { FSize = 0; }
    // Each appends through a pointer of its own: a character written through a member could be
    // the member itself, so the compiler would read the size again after every character.
    void Append(char c)
    {
        Reserve(1);
        FData[FSize++] = c;
    }
    void Append(std::string_view text)
    {
        CopyBytes(Reserve(text.size()), text);
        FSize += text.size();
    }
    // "{" or "[", the text, then "}" or "]".
    void AppendToken(char open, std::string_view token, char close)
    {
        char* to = Reserve(token.size() + 2);
        to[0] = open;
        CopyBytes(to + 1, token);
        to[token.size() + 1] = close;
        FSize += token.size() + 2;
    }
    std::string Text() const { return std::string(FData.data(), FSize); }

private:
    // Where the next characters go, with room for more of them.
    char* Reserve(size_t more)
    {
        if (FSize + more > FData.size())
            FData.resize(std::max(FData.size() * 2, FSize + more + 256));
        return FData.data() + FSize;
    }

    std::vector<char> FData;
    size_t FSize = 0;
};

// The modifiers held while a macro line is read, in pressing order and each once, with the
// text the keystrokes pressed meanwhile carry: their tokens joined by ",", such as "LC,LS".
class THeldModifiers
{
public:
    void Hold(TKeyCode code)
    {
        if (std::find(FCodes.begin(), FCodes.begin() + FCount, code) != FCodes.begin() + FCount)
            return;
        FCodes[FCount++] = code;
        AppendToken(code);
    }

    void Release(TKeyCode code)
    {
        const auto found = std::find(FCodes.begin(), FCodes.begin() + FCount, code);
        if (found == FCodes.begin() + FCount)
            return;
        std::copy(found + 1, FCodes.begin() + FCount, found);
        --FCount;
        FTextSize = 0;
        for (size_t i = 0; i < FCount; ++i)
            AppendToken(FCodes[i]);
    }

    void Clear()
    {
        FCount = 0;
        FTextSize = 0;
    }

    std::string_view Text() const { return {FText.data(), FTextSize}; }

private:
    void AppendToken(TKeyCode code)
    {
        if (FTextSize > 0)
            FText[FTextSize++] = ',';
        for (const char c : ModifierToken(code))
            FText[FTextSize++] = c;
    }

    // Only the modifier keys are held, and each has a token of two characters.
    static constexpr size_t HeldMost = ModifierBits;
    std::array<TKeyCode, HeldMost> FCodes{};
    size_t FCount = 0;
    std::array<char, HeldMost * 3> FText{};
    size_t FTextSize = 0;
};

} // namespace

// Reads layout text into the service's layers, which it empties first. The keys of the layout
// read before (keystrokes, remap, tap and hold keys) are kept and filled anew: a large layout
// holds thousands of them, and allocating and freeing each one would cost more than all the
// reading.
class TLayoutTextReader
{
public:
    explicit TLayoutTextReader(TBaseKeyService& service) : FService(service), FIndex(service.FKeyIndex.get())
    {
        // The keystrokes, and the remap, tap and hold keys.
        size_t keys = 0;
        for (const auto& layer : FService.FLayers)
            for (const auto& position : layer->FKeys)
                keys += static_cast<size_t>(position->FMacro1.Count() + position->FMacro2.Count() +
                                            position->FMacro3.Count() + 3);
        FSpareKeys.reserve(keys);
        for (const auto& layer : FService.FLayers) {
            for (const auto& position : layer->FKeys) {
                for (TKeyList* macro : {&position->FMacro1, &position->FMacro2, &position->FMacro3})
                    macro->MoveItemsTo(FSpareKeys);
                for (std::unique_ptr<TKey>* key :
                     {&position->FRemap, &position->FTapKey, &position->FHoldKey})
                    if (*key)
                        FSpareKeys.push_back(std::move(*key));
            }
        }
        FService.ResetAllLayers();
        FService.ClearHeldModifiers();
    }

    void ReadLine(const std::string& source)
    {
        FHeld.Clear();
        int layerIndex = 0;
        const std::string_view text = PrepareLine(source, layerIndex);
        if (!IsUsableLine(text))
            return;
        const size_t arrow = text.find('>');
        const std::string_view left = text.substr(0, arrow);
        const std::string_view right = text.substr(arrow + 1);
        if (text[0] == '{')
            ReadMacroLine(left, right, layerIndex);
        else if (ContainsIgnoringCase(text, "[t&h"))
            ReadTapAndHoldLine(left, right, layerIndex);
        else
            ReadRemapLine(left, right, layerIndex);
    }

private:
    TKBKey* FindTriggerPosition(std::string_view token, std::int32_t layerIndex)
    {
        const TKey* key = FindKey(token);
        return key ? FService.FindLayerKeyByCode(key->FCode, layerIndex) : nullptr;
    }

    void ReadRemapLine(std::string_view left, std::string_view right, std::int32_t layerIndex)
    {
        std::string_view trigger;
        std::string_view target;
        if (!FirstToken(left, '[', ']', trigger) || !FirstToken(right, '[', ']', target))
            return;
        TKBKey* position = FindTriggerPosition(trigger, layerIndex);
        const TKey* targetKey = FindKey(target);
        if (position && targetKey)
            TBaseKeyService::SetKeyRemapCopy(*position, CopyKey(*targetKey));
    }

    // The position gets the action only when both its tap key and its hold key name keys, so
    // that no half-set action is kept that the writer would drop.
    void ReadTapAndHoldLine(std::string_view left, std::string_view right, std::int32_t layerIndex)
    {
        std::string_view trigger;
        std::string_view tapToken;
        std::string_view delayToken;
        std::string_view holdToken;
        TokenReader tokens(right, '[', ']');
        if (!FirstToken(left, '[', ']', trigger) || !tokens.Next(tapToken) || !tokens.Next(delayToken) ||
            !tokens.Next(holdToken))
            return;
        TKBKey* position = FindTriggerPosition(trigger, layerIndex);
        const TKey* tap = FindKey(tapToken);
        const TKey* hold = FindKey(holdToken);
        if (!position || !tap || !hold)
            return;
        const std::string delay(delayToken.substr(std::min<size_t>(3, delayToken.size())));
        FService.SetTapAndHold(*position, tap->FCode, hold->FCode, StrToIntDefault(delay, 250));
    }

    void ReadMacroLine(std::string_view left, std::string_view right, std::int32_t layerIndex)
    {
        // A modifier is a co-trigger unless it is the last token: the trigger comes last.
        const TKey* coTrigger = nullptr;
        TKBKey* position = nullptr;
        TokenReader tokens(left, '{', '}');
        std::string_view token;
        bool more = tokens.Next(token);
        while (more) {
            const TKey* key = FindKey(token);
            more = tokens.Next(token);
            if (key && IsModifierKey(key->FCode) && more) {
                if (!coTrigger)
                    coTrigger = key;
            } else if (key) {
                position = FService.FindLayerKeyByCode(key->FCode, layerIndex);
            }
        }
        if (!position || !position->FCanHaveMacro)
            return;
        TKeyList* macro = nullptr;
        for (TKeyList* slot : {&position->FMacro1, &position->FMacro2, &position->FMacro3}) {
            if (slot->Count() == 0) {
                macro = slot;
                break;
            }
        }
        if (!macro)
            return;
        position->FHasMacro = true;
        macro->FCoTrigger = coTrigger ? CopyKey(*coTrigger) : nullptr;
        macro->FSpeed = 0;
        macro->FRepeat = 0;
        TokenReader events(right, '{', '}');
        while (events.Next(token))
            ReadMacroEvent(*macro, token);
    }

    void ReadMacroEvent(TKeyList& macro, std::string_view token)
    {
        const char sign = token.empty() ? '\0' : token[0];
        const bool press = sign == '-';
        const bool release = sign == '+';
        if (press || release)
            token.remove_prefix(1);
        if (macro.Count() == 0 && ReadSetting(macro, token)) [[unlikely]]
            return;
        const TKey* key = FindKey(token);
        if (!key)
            return;
        if (IsModifierKey(key->FCode)) [[unlikely]] {
            if (press) {
                FHeld.Hold(key->FCode);
            } else if (release) {
                // A press right before its release is a tap of the modifier alone.
                if (key->FCode == FPreviousCode)
                    macro.Add(CopyKey(*key));
                FHeld.Release(key->FCode);
            } else {
                macro.Add(CopyKey(*key));
            }
        } else if (!release) {
            if (key->FCode == SpaceMarkerCode && MarksLastKeystroke(macro)) [[unlikely]] {
                macro.Items(macro.Count() - 1)->FSpaceMarker = true;
            } else {
                std::unique_ptr<TKey> keystroke = CopyKey(*key);
                // Most keystrokes are pressed alone: their copy's empty text stays as it is.
                const std::string_view held = FHeld.Text();
                if (!held.empty() || !keystroke->FModifiers.empty())
                    keystroke->FModifiers = held;
                macro.Add(std::move(keystroke));
            }
        }
        FPreviousCode = key->FCode;
    }

    // The blank key is the marker of the keystroke before only in the form the writer gives it:
    // a real keystroke without a marker yet, pressed with just the modifiers held now. Anywhere
    // else it is a keystroke of its own, so that writing it back loses neither it nor its
    // modifiers.
    bool MarksLastKeystroke(const TKeyList& macro) const
    {
        const TKey* last = macro.Items(macro.Count() - 1);
        const std::string_view held = FHeld.Text();
        return !held.empty() && last && last->FIsKeystroke && !last->FSpaceMarker &&
               !IsModifierKey(last->FCode) &&
               TBaseKeyService::ModifierMask(last->FModifiers) == TBaseKeyService::ModifierMask(held);
    }

    // "s" for the speed or "x" for the repeat count, then a digit: read before the first keystroke.
    static bool ReadSetting(TKeyList& macro, std::string_view token)
    {
        const char setting = token.empty() ? '\0' : LowerChar(token[0]);
        if (token.size() < 2 || (setting != 's' && setting != 'x') || token[1] < '0' || token[1] > '9')
            return false;
        const int n = StrToIntDefault(std::string(token.substr(1, 3)), -1);
        if (setting == 's')
            macro.FSpeed = n >= 0 && n <= 9 ? n : 5;
        else
            macro.FRepeat = n >= 0 && n <= 9 ? n : 1;
        return true;
    }

    // The catalogue key of a token. The tokens read last are remembered: a layout names the same
    // few keys again and again, and one-character tokens have a quick lookup of their own.
    const TKey* FindKey(std::string_view token)
    {
        if (!FIndex)
            return nullptr;
        if (token.size() <= 1)
            return FIndex->FindByToken(token);
        const size_t slot = (token.size() * 31 + static_cast<unsigned char>(token[0]) +
                             static_cast<unsigned char>(token.back())) %
                            FTokenCache.size();
        TCachedToken& entry = FTokenCache[slot];
        if (!SameBytes(entry.token, token))
            entry = {token, FIndex->FindByToken(token)};
        return entry.key;
    }

    std::unique_ptr<TKey> CopyKey(const TKey& key)
    {
        if (FSpareKeys.empty())
            return std::make_unique<TKey>(key);
        std::unique_ptr<TKey> copy = std::move(FSpareKeys.back());
        FSpareKeys.pop_back();
        *copy = key;
        return copy;
    }

    struct TCachedToken
    {
        std::string_view token; // in the lines being read
        const TKey* key = nullptr;
    };

    TBaseKeyService& FService;
    const TKeyIndex* FIndex; // nullptr without a key catalogue
    std::array<TCachedToken, 64> FTokenCache{};
    TKeyCode FPreviousCode = 0;
    THeldModifiers FHeld;
    std::vector<std::unique_ptr<TKey>> FSpareKeys;
};

// Writes the layout text of the service's layers.
class TLayoutTextWriter
{
public:
    explicit TLayoutTextWriter(const TBaseKeyService& service) : FService(service)
    {
        for (int bit = 0; bit < ModifierBits; ++bit)
            FModifierKeys[static_cast<size_t>(bit)] =
                FService.FindKeyByCode(TBaseKeyService::ModifierMaskCode(bit));
    }

    TStringList Build()
    {
        TStringList lines;
        for (const auto& layer : FService.FLayers) {
            const std::string_view prefix = layer->FLayerIndex == 1 ? "fn " : "";
            for (const auto& position : layer->FKeys) {
                const std::string& trigger = position->FKey->FToken;
                if (position->FIsTapAndHold && position->FTapKey && position->FHoldKey) {
                    FLine.Clear();
                    FLine.Append(prefix);
                    FLine.AppendToken('[', trigger, ']');
                    FLine.Append('>');
                    FLine.AppendToken('[', position->FTapKey->FToken, ']');
                    FLine.Append("[t&h");
                    FLine.Append(std::to_string(position->FTapHoldDelay));
                    FLine.Append(']');
                    FLine.AppendToken('[', position->FHoldKey->FToken, ']');
                    lines.push_back(FLine.Text());
                } else if (position->FIsRemapped && position->FRemap) {
                    FLine.Clear();
                    FLine.Append(prefix);
                    FLine.AppendToken('[', trigger, ']');
                    FLine.Append('>');
                    FLine.AppendToken('[', position->FRemap->FToken, ']');
                    lines.push_back(FLine.Text());
                }
                if (!position->FHasMacro)
                    continue;
                for (const TKeyList* macro : {&position->FMacro1, &position->FMacro2, &position->FMacro3}) {
                    if (macro->Count() > 0) {
                        BuildMacroLine(prefix, trigger, *macro);
                        lines.push_back(FLine.Text());
                    }
                }
            }
        }
        return lines;
    }

private:
    // Modifiers held with a keystroke are written as presses before it and releases after it,
    // with only the changes between consecutive keystrokes in between.
    void BuildMacroLine(std::string_view prefix, std::string_view trigger, const TKeyList& macro)
    {
        FLine.Clear();
        FLine.Append(prefix);
        if (macro.FCoTrigger)
            FLine.AppendToken('{', macro.FCoTrigger->FToken, '}');
        FLine.AppendToken('{', trigger, '}');
        FLine.Append('>');
        AppendDigitSetting('s', macro.FSpeed);
        AppendDigitSetting('x', macro.FRepeat);
        std::string_view previousText;
        std::uint16_t previous = 0;
        std::uint16_t current = 0;
        for (const auto& keystroke : macro) {
            // A modifier keystroke is written with nothing held, whatever its own modifier text
            // says: comparing that text would skip the releases when it equals the keystroke's
            // before.
            const bool isModifier = IsModifierKey(keystroke->FCode);
            const std::string_view currentText = isModifier ? std::string_view() : keystroke->FModifiers;
            if (!SameBytes(previousText, currentText)) {
                current = ModifierMask(currentText);
                AppendModifierEvents('+', previous & ~current);
                AppendModifierEvents('-', current & ~previous);
            }
            const std::string& token = keystroke->FToken;
            if (keystroke->FSpaceMarker && keystroke->FIsKeystroke) {
                FLine.Append("{-");
                FLine.Append(token);
                FLine.Append("}{ }{+");
                FLine.Append(token);
                FLine.Append('}');
            } else {
                FLine.AppendToken('{', token, '}');
            }
            previousText = currentText;
            previous = current;
        }
        AppendModifierEvents('+', current);
    }

    std::uint16_t ModifierMask(std::string_view text)
    {
        for (const TMaskEntry& entry : FMasks)
            if (SameBytes(entry.text, text))
                return entry.mask;
        TMaskEntry& entry = FMasks[FNextMask++ % FMasks.size()];
        entry = {text, TBaseKeyService::ModifierMask(text)};
        return entry.mask;
    }

    // "{s5}" or "{x3}" for a setting of 1 to 9; nothing otherwise.
    void AppendDigitSetting(char name, std::int32_t value)
    {
        if (value < 1 || value > 9)
            return;
        const char setting[] = {name, static_cast<char>('0' + value)};
        FLine.AppendToken('{', std::string_view(setting, sizeof setting), '}');
    }

    // "{+token}" or "{-token}" for each modifier of the mask, in the fixed token order.
    void AppendModifierEvents(char event, unsigned mask)
    {
        for (; mask != 0; mask &= mask - 1) {
            if (const TKey* key = FModifierKeys[static_cast<size_t>(std::countr_zero(mask))]) {
                FLine.Append('{');
                FLine.AppendToken(event, key->FToken, '}');
            }
        }
    }

    // The masks of the last few modifier texts: a macro's keystrokes take turns with a handful.
    struct TMaskEntry
    {
        std::string_view text;
        std::uint16_t mask = 0;
    };

    const TBaseKeyService& FService;
    std::array<TMaskEntry, 4> FMasks{};
    size_t FNextMask = 0;
    std::array<const TKey*, MaskBits> FModifierKeys{};
    TLineBuffer FLine;
};

bool TBaseKeyService::IsLayoutText(const TStringList& lines)
{
    for (const std::string& line : lines) {
        int layerIndex = 0;
        if (IsUsableLine(PrepareLine(line, layerIndex)))
            return true;
    }
    return false;
}

void TBaseKeyService::ParseLayoutText(const TStringList& lines)
{
    TLayoutTextReader reader(*this);
    for (const std::string& line : lines)
        reader.ReadLine(line);
}

TStringList TBaseKeyService::BuildLayoutText() const
{
    return TLayoutTextWriter(*this).Build();
}
