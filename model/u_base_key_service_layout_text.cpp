#include "u_base_key_service.h"

#include <algorithm>

namespace {

constexpr TKeyCode SpaceMarkerCode = 10011; // the key whose token is a single blank: "{ }"

// Splits off the fn-layer prefix; returns the layer index of the line.
int TakeLayerPrefix(std::string& line)
{
    if (line.find("fn ") == std::string::npos)
        return 0;
    line.erase(0, 3);
    return 1;
}

bool IsUsableLine(const std::string& line)
{
    return !line.empty() && (line[0] == '[' || line[0] == '{') && line.find('>') != std::string::npos;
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
            const size_t end = FPart.find(FClose);
            if (end == std::string_view::npos)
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

} // namespace

bool TBaseKeyService::IsLayoutText(const TStringList& lines)
{
    for (const std::string& line : lines) {
        std::string prepared = TrimRight(LowerCase(line));
        TakeLayerPrefix(prepared);
        if (IsUsableLine(prepared))
            return true;
    }
    return false;
}

void TBaseKeyService::ParseLayoutText(const TStringList& lines)
{
    ResetAllLayers();
    TKeyCode previousCode = 0;
    for (const std::string& source : lines) {
        ClearHeldModifiers();
        std::string line = TrimRight(LowerCase(source));
        const int layerIndex = TakeLayerPrefix(line);
        if (!IsUsableLine(line))
            continue;
        const std::string_view text = line;
        const size_t arrow = text.find('>');
        const std::string_view left = text.substr(0, arrow);
        const std::string_view right = text.substr(arrow + 1);
        if (text[0] == '{')
            ReadMacroLine(left, right, layerIndex, previousCode);
        else if (text.find("[t&h") != std::string_view::npos)
            ReadTapAndHoldLine(left, right, layerIndex);
        else
            ReadRemapLine(left, right, layerIndex);
    }
    ClearHeldModifiers();
}

TKBKey* TBaseKeyService::FindTriggerPosition(std::string_view token, std::int32_t layerIndex) const
{
    const TKey* key = FindKeyByName(token);
    return key ? FindLayerKeyByCode(key->FCode, layerIndex) : nullptr;
}

void TBaseKeyService::ReadRemapLine(std::string_view left, std::string_view right, std::int32_t layerIndex)
{
    std::string_view trigger;
    std::string_view target;
    if (!FirstToken(left, '[', ']', trigger) || !FirstToken(right, '[', ']', target))
        return;
    TKBKey* position = FindTriggerPosition(trigger, layerIndex);
    const TKey* targetKey = FindKeyByName(target);
    if (position && targetKey)
        SetKeyRemap(*position, targetKey->FCode);
}

// The position gets the action only when both its tap key and its hold key name keys, so that
// no half-set action is kept that the writer would drop.
void TBaseKeyService::ReadTapAndHoldLine(std::string_view left, std::string_view right,
                                         std::int32_t layerIndex)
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
    const TKey* tap = FindKeyByName(tapToken);
    const TKey* hold = FindKeyByName(holdToken);
    if (!position || !tap || !hold)
        return;
    const std::string delay(delayToken.substr(std::min<size_t>(3, delayToken.size())));
    SetTapAndHold(*position, tap->FCode, hold->FCode, StrToIntDefault(delay, 250));
}

void TBaseKeyService::ReadMacroLine(std::string_view left, std::string_view right, std::int32_t layerIndex,
                                    TKeyCode& previousCode)
{
    // A modifier is a co-trigger unless it is the last token: the trigger comes last.
    const TKey* coTrigger = nullptr;
    TKBKey* position = nullptr;
    TokenReader tokens(left, '{', '}');
    std::string_view token;
    bool more = tokens.Next(token);
    while (more) {
        const TKey* key = FindKeyByName(token);
        more = tokens.Next(token);
        if (key && IsModifierKey(key->FCode) && more) {
            if (!coTrigger)
                coTrigger = key;
        } else if (key) {
            position = FindLayerKeyByCode(key->FCode, layerIndex);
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
    macro->FCoTrigger = TKey::Clone(coTrigger);
    macro->FSpeed = 0;
    macro->FRepeat = 0;
    TokenReader events(right, '{', '}');
    while (events.Next(token))
        ReadMacroEvent(*macro, token, previousCode);
}

void TBaseKeyService::ReadMacroEvent(TKeyList& macro, std::string_view token, TKeyCode& previousCode)
{
    const bool press = !token.empty() && token[0] == '-';
    const bool release = !token.empty() && token[0] == '+';
    if (press || release)
        token.remove_prefix(1);
    if (macro.Count() == 0 && token.size() >= 2 && (token[0] == 's' || token[0] == 'x') && token[1] >= '0' &&
        token[1] <= '9') {
        const int n = StrToIntDefault(std::string(token.substr(1, 3)), -1);
        if (token[0] == 's')
            macro.FSpeed = n >= 0 && n <= 9 ? n : 5;
        else
            macro.FRepeat = n >= 0 && n <= 9 ? n : 1;
        return;
    }
    const TKey* key = FindKeyByName(token);
    if (!key)
        return;
    if (IsModifierKey(key->FCode)) {
        if (press) {
            AddHeldModifier(key->FCode);
        } else if (release) {
            // A press right before its release is a tap of the modifier alone.
            if (key->FCode == previousCode)
                macro.Add(TKey::Clone(key));
            RemoveHeldModifier(key->FCode);
        } else {
            macro.Add(TKey::Clone(key));
        }
    } else if (!release) {
        // The blank key is the marker of the keystroke before only in the form the writer gives
        // it: a real keystroke without a marker yet, pressed with just the modifiers held now.
        // Anywhere else it is a keystroke of its own, so that writing it back loses neither it nor
        // its modifiers.
        const std::string held = GetHeldModifiersText();
        TKey* last = macro.Items(macro.Count() - 1);
        if (key->FCode == SpaceMarkerCode && !held.empty() && last && last->FIsKeystroke &&
            !last->FSpaceMarker && !IsModifierKey(last->FCode) &&
            ModifierMask(last->FModifiers) == ModifierMask(held)) {
            last->FSpaceMarker = true;
        } else {
            std::unique_ptr<TKey> keystroke = TKey::Clone(key);
            keystroke->FModifiers = held;
            macro.Add(std::move(keystroke));
        }
    }
    previousCode = key->FCode;
}

TStringList TBaseKeyService::BuildLayoutText() const
{
    TStringList lines;
    for (const auto& layer : FLayers) {
        const std::string_view prefix = layer->FLayerIndex == 1 ? "fn " : "";
        for (const auto& position : layer->FKeys) {
            const std::string& trigger = position->FKey->FToken;
            if (position->FIsTapAndHold && position->FTapKey && position->FHoldKey) {
                std::string line(prefix);
                line.append("[").append(trigger).append("]>[").append(position->FTapKey->FToken);
                line.append("][t&h").append(std::to_string(position->FTapHoldDelay)).append("][");
                line.append(position->FHoldKey->FToken).append("]");
                lines.push_back(std::move(line));
            } else if (position->FIsRemapped && position->FRemap) {
                std::string line(prefix);
                line.append("[").append(trigger).append("]>[").append(position->FRemap->FToken).append("]");
                lines.push_back(std::move(line));
            }
            if (!position->FHasMacro)
                continue;
            for (const TKeyList* macro : {&position->FMacro1, &position->FMacro2, &position->FMacro3})
                if (macro->Count() > 0)
                    lines.push_back(BuildMacroLine(prefix, trigger, *macro));
        }
    }
    return lines;
}

void TBaseKeyService::AppendModifierEvents(std::string& line, std::string_view event,
                                           std::uint16_t mask) const
{
    for (int bit = 0; mask >> bit; ++bit)
        if (mask & (1u << bit))
            if (const TKey* key = FindKeyByCode(ModifierMaskCode(bit)))
                line.append(event).append(key->FToken).append("}");
}

// Modifiers held with a keystroke are written as presses before it and releases after it, with
// only the changes between consecutive keystrokes in between.
std::string TBaseKeyService::BuildMacroLine(std::string_view prefix, const std::string& trigger,
                                            const TKeyList& macro) const
{
    std::string line(prefix);
    line.reserve(64 + static_cast<size_t>(macro.Count()) * 12);
    if (macro.FCoTrigger)
        line.append("{").append(macro.FCoTrigger->FToken).append("}");
    line.append("{").append(trigger).append("}>");
    if (macro.FSpeed >= 1 && macro.FSpeed <= 9)
        line.append("{s").append(std::to_string(macro.FSpeed)).append("}");
    if (macro.FRepeat >= 1 && macro.FRepeat <= 9)
        line.append("{x").append(std::to_string(macro.FRepeat)).append("}");
    std::string_view previousText;
    std::uint16_t previous = 0;
    std::uint16_t current = 0;
    for (const auto& keystroke : macro) {
        // A modifier keystroke is written with nothing held, whatever its own modifier text says:
        // comparing that text would skip the releases when it equals the keystroke's before.
        const bool isModifier = IsModifierKey(keystroke->FCode);
        const std::string_view currentText = isModifier ? std::string_view() : keystroke->FModifiers;
        current = ModifierMask(currentText);
        if (previousText != currentText) {
            AppendModifierEvents(line, "{+", previous & ~current);
            AppendModifierEvents(line, "{-", current & ~previous);
        }
        const std::string& token = keystroke->FToken;
        if (keystroke->FSpaceMarker && keystroke->FIsKeystroke)
            line.append("{-").append(token).append("}{ }{+").append(token).append("}");
        else
            line.append("{").append(token).append("}");
        previousText = currentText;
        previous = current;
    }
    AppendModifierEvents(line, "{+", current);
    return line;
}
