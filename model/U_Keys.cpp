/*
 * Builds the keyboard's key catalogue and the lookups over it. Fixed tables and generated ranges
 * (function keys, digits, letters, delays) are appended in one order by MakeKeyCatalogue.
 * BuildKeyCatalogue runs that only once and hands each caller a deep copy made through TKeyList's
 * Assign and TKey::Clone. TKeyIndex is built over a finished list and keeps no copies, only
 * pointers into it, so the list must outlive the index and stay unchanged. Every lookup answers
 * with the first key in list order, so the order of the tables decides which of two keys sharing a
 * token is found.
 */
#include "U_Keys.h"

#include <algorithm>

// FDisplayName may read FCaption here because FCaption is declared, and so initialised, earlier.
// Example: the row {27, "esc", "Esc"} gives token "esc", caption "Esc" and display name "Esc".
// FHasShiftChar is taken as passed and is not derived from shiftChar.
TKey::TKey(TKeyCode code, std::string_view name, std::string_view caption, std::string_view token,
           std::string_view chr, std::string_view shiftChar, bool hasShiftChar, std::string modifiers,
           bool isKeystroke, bool spaceMarker, std::int32_t fontSize, std::string_view fontName,
           std::string_view displayName)
    : FCode(code), FHasShiftChar(hasShiftChar), FIsKeystroke(isKeystroke), FSpaceMarker(spaceMarker),
      FFontSize(fontSize), FModifiers(std::move(modifiers)), FToken(token.empty() ? name : token),
      FName(name), FCaption(caption.empty() ? name : caption), FShiftChar(shiftChar), FChar(chr),
      FFontName(fontName), FDisplayName(displayName.empty() ? FCaption : TKeyText(displayName))
{}

std::unique_ptr<TKey> TKey::Clone(const TKey* key)
{
    // The copy includes the modifiers and space marker, so a clone starts with the source's
    // per-copy state.
    return key ? std::make_unique<TKey>(*key) : nullptr;
}

TKeyList::TKeyList(const TKeyList& source) : TObjectList<TKey>()
{
    // The base is built empty first, so Assign's Clear has nothing to drop.
    Assign(&source);
}

TKeyList& TKeyList::operator=(const TKeyList& source)
{
    // Self-assignment leaves the list as it is, because Assign returns early when source is this.
    Assign(&source);
    return *this;
}

void TKeyList::Assign(const TKeyList* source)
{
    if (!source || source == this)
        return;
    // Clear comes first, so the old keys go and the copy's keys are appended alone rather than
    // after them.
    Clear();
    // A source without a co-trigger leaves this list without one too.
    FCoTrigger = TKey::Clone(source->FCoTrigger.get());
    FSpeed = source->FSpeed;
    FRepeat = source->FRepeat;
    for (const auto& key : *source)
        Add(TKey::Clone(key.get()));
}

bool TKeyList::ContainsCode(const TKey* key) const
{
    if (!key)
        return false;
    // Only codes are compared, so a copy with other modifiers still counts as contained.
    return std::any_of(begin(), end(), [key](const auto& item) { return item->FCode == key->FCode; });
}

namespace {

// One catalogue entry; empty texts take the constructor's defaults.
struct CatalogueRow
{
    // Rows are written positionally in this field order, which differs from AddKey's parameter
    // order. Example: {19, "pause", "Pause\nBreak", "", "Pause Break", SmallFont} sets caption
    // "Pause\nBreak", an empty token (so "pause"), display name "Pause Break" and font size 10.
    TKeyCode code;
    const char* name;
    const char* caption = "";
    const char* token = "";
    const char* displayName = "";
    std::int32_t fontSize = 0;
    const char* chr = "";
    const char* shiftChar = "";
    const char* fontName = "";
    // Only the speed and "dran" rows set this to false.
    bool isKeystroke = true;
};

constexpr int SmallFont = 10;
constexpr const char* ArrowFont = "Cambria Math";

// clang-format off
const CatalogueRow SystemKeys[] = {
    {27, "esc", "Esc"},
    {19, "pause", "Pause\nBreak", "", "Pause Break", SmallFont},
    {42, "prtscr", "Print\nScrn", "", "Print Scrn", SmallFont},
    {44, "prnt", "Print\nScrn", "", "Print Scrn", SmallFont},
    {145, "scrlk", "Scroll\nLock", "", "Scroll Lock", SmallFont},
    {9, "tab", "Tab"},
    {20, "caps", "Caps\nLock", "", "Caps Lock", SmallFont},
    {32, "spc", "Space", "", "", 0, " "},
    {10034, "lspc", "Space", "", "Left Space", 0, " "},
    {10035, "rspc", "Space", "", "Right Space", 0, " "},
    {45, "insert", "Insert", "ins"},
    {36, "home", "Home"},
    {35, "end", "End"},
    {34, "pdn", "Page\nDown", "", "Page Down"},
    {33, "pup", "Page\nUp", "", "Page Up"},
    {39, "rght", "\u2192", "", "", SmallFont, "", "", ArrowFont},
    {37, "lft", "\u2190", "", "", SmallFont, "", "", ArrowFont},
    {38, "up", "\u2191", "", "", SmallFont, "", "", ArrowFont},
    {40, "dwn", "\u2193", "", "", SmallFont, "", "", ArrowFont},
    {16, "Shift", "Shift", "shift"},
    {160, "lshift", "Left\nShift", "lshft", "Left Shift"},
    {161, "rshift", "Right\nShift", "rshft", "Right Shift"},
    {17, "Ctrl", "Ctrl", "ctrl"},
    {162, "lctrl", "Left\nCtrl", "", "Left Ctrl"},
    {163, "rctrl", "Right\nCtrl", "", "Right Ctrl"},
    {144, "numlk", "Num\nLock"},
    {10052, "numlk", "Num\nLock"},
    {93, "menu", "PC\nMenu"},
    {10043, "menu", "PC\nMenu"},
    {13, "ent", "Return"},
    {8, "bspc", "Delete"},
    {46, "del", "Fwd \nDelete", "", "Fwd Delete"},
    {18, "Opt", "Opt", "alt"},
    {164, "lopt", "Left\nOpt", "lalt", "Left Option"},
    {165, "ropt", "Right\nOpt", "ralt", "Right Option"},
    {91, "Cmd", "Cmd", "lwin"},
    {10038, "lwin", "Left\nCmd"},
    {92, "rwin", "Right\nCmd"},
};

// Where a token is given, lookups by the name alone find nothing: "-" is found as "hyph". The
// "intl-\\" row has an empty caption, which becomes its name.
const CatalogueRow PunctuationKeys[] = {
    {187, "=", "= +", "", "", 0, "=", "+"},
    {189, "-", "- _", "hyph", "", 0, "-", "_"},
    {191, "/", "/ ?", "", "", 0, "/", "?"},
    {220, "\\", "\\ |", "", "", 0, "\\", "|"},
    {222, "'", "' \"", "apos", "", 0, "'", "\""},
    {192, "`", "` ~", "tilde", "", 0, "`", "~"},
    {186, ";", "; :", "colon", "", 0, ";", ":"},
    {188, ",", ", <", "com", "", 0, ",", "<"},
    {190, ".", ". >", "per", "", 0, ".", ">"},
    {219, "[", "[ {", "obrk", "", 0, "[", "{"},
    {221, "]", "] }", "cbrk", "", 0, "]", "}"},
    {226, "intl-\\", "", "intl\\", "", 0, "intl-\\", "intl-\\"},
};

const CatalogueRow KeypadKeys[] = {
    {111, "kp/", "/"},
    {106, "kp*", "*"},
    {109, "kp-", "-"},
    {107, "kp+", "+"},
    {110, "kp.", "."},
    {10000, "kpenter", "Kp\nEnter", "kpent"},
};

// The speed and "dran" rows are not keystrokes; their empty captions become their names.
const CatalogueRow MouseAndMacroKeys[] = {
    {10001, "lmous", "Left\nMouse"},
    {10002, "mmous", "Middle\nMouse"},
    {10003, "rmous", "Right\nMouse"},
    {10036, "mous4", "Mouse\nBtn 4"},
    {10037, "mous5", "Mouse\nBtn 5"},
    {10005, "speed1", "", "", "", 0, "", "", "", false},
    {10006, "speed3", "", "", "", 0, "", "", "", false},
    {10012, "speed5", "", "", "", 0, "", "", "", false},
    {DranKeyCode, "dran", "", "", "", 0, "", "", "", false},
};

// Several names repeat with other codes ("play" as 179 and 10044). The token index keeps the
// first, so "play" finds code 179. The rows 10014 and 10013 have empty names, hence empty tokens.
const CatalogueRow MediaAndLayerKeys[] = {
    {173, "mute", "Mute"},
    {174, "vol-", "Vol-"},
    {175, "vol+", "Vol+"},
    {179, "play", "Play"},
    {177, "prev", "Prev"},
    {176, "next", "Next"},
    {10044, "play", "Play"},
    {10045, "prev", "Prev"},
    {10046, "next", "Next"},
    {10049, "mute", "Mute"},
    {10050, "vol-", "Vol-"},
    {10051, "vol+", "Vol+"},
    {10009, "calc", "Calc"},
    {10047, "calc", "Calc"},
    {10010, "shutdn", "Shut\ndown", "shtdn"},
    {10011, "{ }", "{ }", " "},
    {10014, "", "Key-\npad", "", "", SmallFont},
    {10013, "", "Pro-\ngram", "", "", SmallFont},
    {10016, "kpshft", "Kp\nShift", "", "", SmallFont},
    {10042, "kptoggle", "Key-\npad", "", "", SmallFont},
    {10071, "hk0", " ", "", "hotkey 0"},
    {10024, "hk1", " ", "", "hotkey 1"},
    {10025, "hk2", " ", "", "hotkey 2"},
    {10026, "hk3", " ", "", "hotkey 3"},
    {10027, "hk4", " ", "", "hotkey 4"},
    {10028, "hk5", " ", "", "hotkey 5"},
    {10029, "hk6", " ", "", "hotkey 6"},
    {10030, "hk7", " ", "", "hotkey 7"},
    {10031, "hk8", " ", "", "hotkey 8"},
    {10032, "hk9", "Fn\nShift", "", "hotkey 9", SmallFont},
    {10033, "hk10", "LED", "", "hotkey 10"},
    {10017, "Fn", "Fn"},
    {10019, "null", " "},
    {10020, "fntog", "Fn\nToggle", "", "", SmallFont},
    {10021, "fnshf", "Fn\nShift", "", "", SmallFont},
    {10022, "LED", "LED"},
    {10023, "micmute", "Mic\nMute", "", "", SmallFont},
    {10039, "lp-tab", "Tab"},
    {10040, "mp-kpshf", "Kp\nShift"},
    {10041, "rp-kpent", "Kp\nEnter"},
    {11090, "hyper", "Hyper"},
    {11091, "meh", "Meh"},
    {10048, "kpshft", "Kp\nShift", "", "", SmallFont},
    {10068, "kpenter1", "Kp\nEnter"},
    {10069, "kpenter2", "Kp\nEnter"},
};
// clang-format on

constexpr TKeyCode FirstFunctionKeyCode = 112; // F1
constexpr int FunctionKeyCount = 24;
constexpr TKeyCode FirstKeypadDigitCode = 96;
constexpr TKeyCode FirstDigitCode = 48;
constexpr TKeyCode FirstLetterCode = 65;
constexpr TKeyCode FirstDelayCode = 10086; // d001
constexpr int DelayCount = 999;
// The sum checked below: 38 + 24 + 12 + 10 + 6 + 10 + 26 + 9 + 999 + 45 = 1179.
constexpr int CatalogueSize = 1179;

void AddKey(TKeyList& list, TKeyCode code, std::string_view name, std::string_view caption,
            std::string_view token, std::string_view displayName, std::string_view chr = "",
            std::string_view shiftChar = "", bool isKeystroke = true, std::int32_t fontSize = 0,
            std::string_view fontName = "")
{
    // A shift character is claimed only when one is given, so digits, letters and punctuation rows
    // get one and other keys do not.
    const bool hasShiftChar = !shiftChar.empty();
    list.Add(std::make_unique<TKey>(code, name, caption, token, chr, shiftChar, hasShiftChar, "", isKeystroke,
                                    false, fontSize, fontName, displayName));
}

template <size_t N>
void AddRows(TKeyList& list, const CatalogueRow (&rows)[N])
{
    // Rows are appended in table order, which fixes their positions in the catalogue.
    for (const CatalogueRow& row : rows)
        AddKey(list, row.code, row.name, row.caption, row.token, row.displayName, row.chr, row.shiftChar,
               row.isKeystroke, row.fontSize, row.fontName);
}

std::string ThreeDigits(int n)
{
    std::string text = std::to_string(n);
    // Callers here pass 1 to 999, so the padding is 0 to 2 zeros: 7 gives "007", 999 gives "999".
    return std::string(3 - text.size(), '0') + text;
}

char LowerAscii(char c)
{
    // ASCII only; other bytes, such as those of the arrow captions, pass through unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether a text of any case equals an already lower-cased text when lower-cased.
bool EqualsLowered(std::string_view lowered, std::string_view text)
{
    // Texts of different lengths can never match, so the byte loop is skipped for them.
    if (lowered.size() != text.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (lowered[i] != LowerAscii(text[i]))
            return false;
    return true;
}

std::unique_ptr<const TKeyList> MakeKeyCatalogue()
{
    auto list = std::make_unique<TKeyList>();
    AddRows(*list, SystemKeys);
    // n = 1 gives code 112 and name "F1"; n = 24 gives code 135. Caption, token and display name
    // all fall back to the name.
    for (int n = 1; n <= FunctionKeyCount; ++n)
        AddKey(*list, static_cast<TKeyCode>(FirstFunctionKeyCode + n - 1), "F" + std::to_string(n), "", "",
               "");
    AddRows(*list, PunctuationKeys);
    // Digit d gets code 96 + d, name "kp" + d and caption just the digit.
    for (int d = 0; d <= 9; ++d)
        AddKey(*list, static_cast<TKeyCode>(FirstKeypadDigitCode + d), "kp" + std::to_string(d),
               std::to_string(d), "", "");
    AddRows(*list, KeypadKeys);
    static const char ShiftedDigits[] = ")!@#$%^&*(";
    for (int d = 0; d <= 9; ++d) {
        const std::string digit = std::to_string(d);
        // The table is indexed by digit: d = 2 gives code 50, name "2", caption "2 @", character
        // "2", shift character "@".
        const std::string shifted(1, ShiftedDigits[d]);
        AddKey(*list, static_cast<TKeyCode>(FirstDigitCode + d), digit, digit + " " + shifted, "", "", digit,
               shifted);
    }
    for (int i = 0; i < 26; ++i) {
        const std::string lower(1, static_cast<char>('a' + i));
        const std::string upper(1, static_cast<char>('A' + i));
        // i = 0 gives code 65, name and token "a", caption "A", character "a", shift character
        // "A".
        AddKey(*list, static_cast<TKeyCode>(FirstLetterCode + i), lower, upper, "", "", lower, upper);
    }
    AddRows(*list, MouseAndMacroKeys);
    // n = 1 gives code 10086 and name "d001"; n = 999 gives code 11084 and name "d999". None is a
    // keystroke.
    for (int n = 1; n <= DelayCount; ++n)
        AddKey(*list, static_cast<TKeyCode>(FirstDelayCode + n - 1), "d" + ThreeDigits(n), "", "", "", "", "",
               false);
    AddRows(*list, MediaAndLayerKeys);
    // Adding or removing a row fails compilation until CatalogueSize is updated.
    static_assert(std::size(SystemKeys) + FunctionKeyCount + std::size(PunctuationKeys) + 10 +
                      std::size(KeypadKeys) + 10 + 26 + std::size(MouseAndMacroKeys) + DelayCount +
                      std::size(MediaAndLayerKeys) ==
                  CatalogueSize);
    return list;
}

} // namespace

std::unique_ptr<TKeyList> BuildKeyCatalogue()
{
    // The keys are made once; each catalogue after that is a copy, which shares their texts.
    static const std::unique_ptr<const TKeyList> keys = MakeKeyCatalogue();
    // The copy goes through TKeyList's copy constructor and so clones each key; the caller may
    // change its keys without touching the shared list.
    return std::make_unique<TKeyList>(*keys);
}

// One entry for every 16-bit code. Each holds 1 + the key's position, so the zero fill means no
// key.
TKeyIndex::TKeyIndex(const TKeyList& keys) : FByCode(0x10000, 0)
{
    // Twice the key count or more, rounded up to a power of two, keeps probe runs short.
    size_t slotCount = 16;
    // The table size must stay a power of two for TokenSlot's mask. For the catalogue's 1,179
    // keys, 16 doubles until it reaches 4096, the first power not below 2,358.
    while (slotCount < static_cast<size_t>(keys.Count()) * 2)
        slotCount *= 2;
    FTokenSlots.assign(slotCount, -1);
    FKeys.reserve(static_cast<size_t>(keys.Count()));
    for (const auto& key : keys) {
        FKeys.push_back(key.get());
        // The first key with a code or token wins: later ones are never entered.
        std::uint16_t& codeEntry = FByCode[key->FCode];
        if (codeEntry == 0)
            codeEntry = static_cast<std::uint16_t>(FKeys.size());
        if (key->FToken.size() == 1) {
            const char lower = LowerAscii(key->FToken[0]);
            // A token of one character is stored under both its cases: "a" under 'a' and 'A'; a
            // digit or sign under itself once.
            for (const char c : {lower, UpperAscii(lower)}) {
                const TKey*& single = FBySingleChar[static_cast<unsigned char>(c)];
                if (!single)
                    single = key.get();
            }
        }
        // Single-character tokens are entered here as well, though FindByToken answers them from
        // FBySingleChar alone. A repeated token finds its slot already taken and is skipped.
        const int slot = TokenSlot(key->FToken);
        if (FTokenSlots[static_cast<size_t>(slot)] < 0) {
            FTokenSlots[static_cast<size_t>(slot)] = static_cast<std::int32_t>(FTokens.size());
            FTokens.push_back({LowerCase(key->FToken), key.get()});
        }
    }
}

int TKeyIndex::TokenSlot(std::string_view token) const
{
    // FNV-1a over the lower-cased bytes, then linear probing to the token's slot or a free one.
    std::uint32_t hash = 2166136261u;
    for (char c : token)
        hash = (hash ^ static_cast<unsigned char>(LowerAscii(c))) * 16777619u;
    const size_t mask = FTokenSlots.size() - 1;
    // The probe always stops: the table has at least twice as many slots as keys, so a free slot
    // remains.
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::int32_t entry = FTokenSlots[slot];
        // A free slot ends the probe too, which makes the constructor insert there and a lookup
        // report no key.
        if (entry < 0 || EqualsLowered(FTokens[static_cast<size_t>(entry)].lowered, token))
            return static_cast<int>(slot);
    }
}

const TKey* TKeyIndex::FindByCode(TKeyCode code) const
{
    const std::uint16_t entry = FByCode[code];
    // The stored value is one above the position, so 1 maps back to FKeys[0].
    return entry == 0 ? nullptr : FKeys[entry - 1u];
}

const TKey* TKeyIndex::FindByLongToken(std::string_view token) const
{
    // Any length but one comes here, including the empty token, which finds the first key with an
    // empty token, code 10014.
    const std::int32_t entry = FTokenSlots[static_cast<size_t>(TokenSlot(token))];
    return entry < 0 ? nullptr : FTokens[static_cast<size_t>(entry)].key;
}
