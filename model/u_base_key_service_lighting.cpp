/*
 * Reads and writes the lighting text, in which each of two halves, the top layer and the fn layer
 * whose lines carry "fn ", holds either per-key colours or one effect with its colours, speed and
 * direction. BuildLightingText writes each layer's half. ParseLightingText first resets everything
 * through ResetLighting, then splits the lines by half and passes each group to ReadLightingGroup.
 * That method picks the mode from the group's first line and sends the lines it reads through
 * ReadLightingLine and ReadPerKeyLine. Eight fn-layer keys are named in the text by a top-layer
 * key, mapped both ways through FnLedAliases, and IsLightingText judges a text by its first line
 * alone.
 */
#include "u_base_key_service.h"

#include <algorithm>
#include <utility>

namespace {

constexpr TColor DefaultEffectColor = 65280; // pure green
constexpr TColor DefaultBaseColor = 0;       // black

// The fn-layer keys whose positions the lighting file names by the top-layer key there.
constexpr std::pair<TKeyCode, TKeyCode> FnLedAliases[] = {
    {45, 19}, {145, 46}, {173, 112}, {174, 113}, {175, 114}, {179, 115}, {177, 116}, {176, 117},
};

bool Contains(const std::string& text, const char* token)
{
    return text.find(token) != std::string::npos;
}

// Takes the next bracketed token from the front of value. Text before its "[" is not provided
// for: such a token is consumed and reads as no token.
std::string TakeToken(std::string& value)
{
    // Without a "]" the value is left as it is and an empty token comes back, so the caller falls
    // to its default.
    const size_t close = value.find(']');
    if (close == std::string::npos)
        return {};
    std::string token = value[0] == '[' ? value.substr(1, close - 1) : std::string();
    value.erase(0, close + 1);
    return token;
}

// Anything but a "[spdN]" token with N from 1 to 9 gives 5; "[spd12]" reads 12 and also gives 5.
int TakeSpeed(std::string& value)
{
    const std::string token = TakeToken(value);
    if (token.compare(0, 3, "spd") != 0)
        return 5;
    const int speed = StrToIntDefault(token.substr(3), 0);
    return speed >= 1 && speed <= 9 ? speed : 5;
}

// Codes follow DirectionToken (0 down, 1 left, 2 up, 3 right); "[dirdown]", no token and unknown
// words all give 0.
int TakeDirection(std::string& value)
{
    const std::string token = TakeToken(value);
    if (token == "dirleft")
        return 1;
    if (token == "dirup")
        return 2;
    if (token == "dirright")
        return 3;
    return 0;
}

// Maps an effect token found in a group's first line to its mode and to the number of the group's
// lines that are read.
struct EffectRule
{
    const char* token;
    TLedMode mode;
    int linesRead; // 0: every line of the group
};

// Tested in this order against the group's first line.
constexpr EffectRule EffectRules[] = {
    {"[breathe]", lmBreathe, 0},   {"[spectrum]", lmSpectrum, 1}, {"[wave]", lmWave, 1},
    {"[reactive]", lmReactive, 2}, {"[star]", lmStarlight, 2},    {"[rebound]", lmRebound, 2},
    {"[ripple]", lmRipple, 1},     {"[loop]", lmLoop, 2},         {"[pulse]", lmPulse, 1},
    {"[rain]", lmRain, 2},         {"[black]", lmPitchBlack, 1},
};

constexpr const char* EffectTokens[] = {"[mono]",     "[breathe]", "[spectrum]", "[wave]",
                                        "[reactive]", "[star]",    "[rebound]",  "[ripple]",
                                        "[loop]",     "[pulse]",   "[rain]"};

} // namespace

// Index into every two-slot lighting setting: 1 while the current layer has index 1, else 0, also
// when no layer is current.
int TBaseKeyService::LedHalf() const
{
    return FCurrentLayer && FCurrentLayer->FLayerIndex == 1 ? 1 : 0;
}

// Per-key colours become clNone and both halves disabled with default colours, speed 5 and
// direction 1 (left); whatever a parsed file leaves out keeps these values.
void TBaseKeyService::ResetLighting()
{
    for (const auto& layer : FLayers)
        for (const auto& key : layer->FKeys)
            key->FColor = clNone;
    FLedMode = {lmDisabled, lmDisabled};
    FMonochromeColor = {DefaultEffectColor, DefaultEffectColor};
    FReactiveColor = {DefaultEffectColor, DefaultEffectColor};
    FReactiveBaseColor = {DefaultBaseColor, DefaultBaseColor};
    FStarlightColor = {DefaultEffectColor, DefaultEffectColor};
    FStarlightBaseColor = {DefaultBaseColor, DefaultBaseColor};
    FReboundColor = {DefaultEffectColor, DefaultEffectColor};
    FReboundBaseColor = {DefaultBaseColor, DefaultBaseColor};
    FRippleColor = {DefaultEffectColor, DefaultEffectColor};
    FLoopColor = {DefaultEffectColor, DefaultEffectColor};
    FLoopBaseColor = {DefaultBaseColor, DefaultBaseColor};
    FRainColor = {DefaultEffectColor, DefaultEffectColor};
    FRainBaseColor = {DefaultBaseColor, DefaultBaseColor};
    FLedSpeed = {5, 5};
    FLedDirection = {1, 1};
}

void TBaseKeyService::SetLayerColor(TColor color, int layerIndex)
{
    if (TKBLayer* layer = GetLayerByIndex(layerIndex))
        for (const auto& key : layer->FKeys)
            key->FColor = color;
}

// Only on layer 1: for a key listed in FnLedAliases returns a copy of the top-layer key that names
// it in the text, e.g. code 45 gives the key with code 19; otherwise null.
std::unique_ptr<TKey> TBaseKeyService::LedKeyFromFnKey(TKeyCode code, int layerIndex) const
{
    if (layerIndex != 1)
        return nullptr;
    for (const auto& [fnCode, ledCode] : FnLedAliases)
        if (fnCode == code)
            return CopyKeyByCode(ledCode);
    return nullptr;
}

std::unique_ptr<TKey> TBaseKeyService::FnKeyFromLedKey(TKeyCode code, int layerIndex) const
{
    if (layerIndex != 1)
        return nullptr;
    for (const auto& [fnCode, ledCode] : FnLedAliases)
        if (ledCode == code)
            return CopyKeyByCode(fnCode);
    return nullptr;
}

TStringList TBaseKeyService::BuildLightingText() const
{
    TStringList lines;
    for (const auto& layer : FLayers) {
        // Layer index 1 writes the fn half with "fn " prefixed; any other layer writes half 0.
        const int half = layer->FLayerIndex == 1 ? 1 : 0;
        const std::string prefix = half == 1 ? "fn " : "";
        const auto color = [half](const TLayerColors& pair) { return ColorToToken(pair[half], true); };
        const std::string speed = SpeedToken(FLedSpeed[half]);
        const std::string direction = DirectionToken(FLedDirection[half]);
        // The effect line always comes first; reactive, star, rebound, loop and rain add a
        // "[mono]" base line, which ReadLightingGroup reads as the group's second line.
        switch (FLedMode[half]) {
        case lmIndividual:
            AppendPerKeyLines(lines, *layer, prefix);
            break;
        case lmMonochrome:
            lines.push_back(prefix + "[mono]>" + color(FMonochromeColor));
            break;
        case lmBreathe:
            lines.push_back(prefix + "[breathe]>" + speed);
            // With no coloured key a black "[mono]" line follows; read back, it sets every key of
            // the half to colour 0.
            if (!AppendPerKeyLines(lines, *layer, prefix))
                lines.push_back(prefix + "[mono]>[0][0][0]");
            break;
        case lmSpectrum:
            lines.push_back(prefix + "[spectrum]>" + speed);
            break;
        case lmWave:
            lines.push_back(prefix + "[wave]>" + speed + direction);
            break;
        case lmReactive:
            lines.push_back(prefix + "[reactive]>" + color(FReactiveColor) + speed);
            lines.push_back(prefix + "[mono]>" + color(FReactiveBaseColor));
            break;
        case lmStarlight:
            lines.push_back(prefix + "[star]>" + color(FStarlightColor) + speed);
            lines.push_back(prefix + "[mono]>" + color(FStarlightBaseColor));
            break;
        case lmRebound:
            lines.push_back(prefix + "[rebound]>" + color(FReboundColor) + speed + direction);
            lines.push_back(prefix + "[mono]>" + color(FReboundBaseColor));
            break;
        case lmRipple:
            lines.push_back(prefix + "[ripple]>" + color(FRippleColor) + speed);
            break;
        case lmLoop:
            lines.push_back(prefix + "[loop]>" + color(FLoopColor) + speed + direction);
            lines.push_back(prefix + "[mono]>" + color(FLoopBaseColor));
            break;
        case lmPulse:
            lines.push_back(prefix + "[pulse]>" + speed);
            break;
        case lmRain:
            lines.push_back(prefix + "[rain]>" + color(FRainColor) + speed);
            lines.push_back(prefix + "[mono]>" + color(FRainBaseColor));
            break;
        case lmPitchBlack:
            lines.push_back(prefix + "[black]");
            break;
        default: // lmNone, lmDisabled and values outside the effects write nothing
            break;
        }
    }
    return lines;
}

// Writes one "[name]>[r][g][b]" line per key that has a colour and a key assigned; aliased
// fn-layer keys take the top-layer name. Returns whether any line was written.
bool TBaseKeyService::AppendPerKeyLines(TStringList& lines, const TKBLayer& layer,
                                        const std::string& prefix) const
{
    bool written = false;
    for (const auto& key : layer.FKeys) {
        if (key->FColor == clNone || !key->FKey)
            continue;
        const std::unique_ptr<TKey> alias = LedKeyFromFnKey(key->FKey->FCode, layer.FLayerIndex);
        const std::string& token = alias ? alias->FToken : key->FKey->FToken;
        lines.push_back(prefix + "[" + token + "]>" + ColorToToken(key->FColor));
        written = true;
    }
    return written;
}

// Lines are lowercased and right-trimmed; one containing "fn " anywhere joins the fn group with
// its first three characters cut, all others the top group. A half with no lines stays disabled.
void TBaseKeyService::ParseLightingText(const TStringList& lines)
{
    ResetLighting();
    TStringList groups[2];
    for (const std::string& line : lines) {
        std::string prepared = TrimRight(LowerCase(line));
        if (Contains(prepared, "fn ")) {
            prepared.erase(0, 3);
            groups[1].push_back(std::move(prepared));
        } else {
            groups[0].push_back(std::move(prepared));
        }
    }
    for (int half = 0; half < 2; ++half)
        if (!groups[half].empty())
            ReadLightingGroup(groups[half], half);
}

// A lone "[mono]" line is monochrome and an empty first line is disabled with nothing read;
// otherwise the first EffectRules match sets the mode and, unless its count is 0, caps the lines
// read, e.g. a three-line reactive group reads two. No match means per-key colours over every
// line.
void TBaseKeyService::ReadLightingGroup(const TStringList& group, int half)
{
    const std::string& first = group.front();
    TLedMode mode = lmIndividual;
    size_t linesRead = group.size();
    if (Contains(first, "[mono]") && group.size() == 1) {
        mode = lmMonochrome;
        linesRead = 1;
    } else if (first.empty()) {
        mode = lmDisabled;
        linesRead = 0;
    }
    if (mode == lmIndividual) {
        for (const EffectRule& rule : EffectRules) {
            if (Contains(first, rule.token)) {
                mode = rule.mode;
                if (rule.linesRead > 0)
                    linesRead = std::min(group.size(), static_cast<size_t>(rule.linesRead));
                break;
            }
        }
    }
    FLedMode[half] = mode;
    for (size_t i = 0; i < linesRead; ++i) {
        const std::string& line = group[i];
        // Lines not starting with "[" or without ">" are skipped; the first-line flag still goes
        // by position in the group.
        if (!line.empty() && line[0] == '[' && Contains(line, ">"))
            ReadLightingLine(mode, i == 0, line, half);
    }
}

void TBaseKeyService::ReadLightingLine(TLedMode mode, bool firstLine, const std::string& line, int half)
{
    // TokenToColor, TakeSpeed and TakeDirection each cut what they read from the front of value,
    // so they must run in the written order: colour, speed, direction.
    std::string value = line.substr(line.find('>') + 1);
    const auto effect = [&](TLayerColors& color, bool withDirection) {
        color[half] = TokenToColor(value, DefaultEffectColor);
        FLedSpeed[half] = TakeSpeed(value);
        if (withDirection)
            FLedDirection[half] = TakeDirection(value);
    };
    const auto base = [&](TLayerColors& color) {
        if (Contains(line, "[mono]"))
            color[half] = TokenToColor(value, DefaultBaseColor);
    };
    switch (mode) {
    case lmIndividual:
        ReadPerKeyLine(line, half);
        break;
    case lmBreathe:
        if (firstLine)
            FLedSpeed[half] = TakeSpeed(value);
        else
            ReadPerKeyLine(line, half);
        break;
    case lmMonochrome:
        FMonochromeColor[half] = TokenToColor(value, DefaultEffectColor);
        break;
    case lmSpectrum:
    case lmPulse:
        FLedSpeed[half] = TakeSpeed(value);
        break;
    case lmWave:
        FLedSpeed[half] = TakeSpeed(value);
        FLedDirection[half] = TakeDirection(value);
        break;
    case lmReactive:
        firstLine ? effect(FReactiveColor, false) : base(FReactiveBaseColor);
        break;
    case lmStarlight:
        firstLine ? effect(FStarlightColor, false) : base(FStarlightBaseColor);
        break;
    case lmRipple:
        effect(FRippleColor, false);
        break;
    case lmRain:
        firstLine ? effect(FRainColor, false) : base(FRainBaseColor);
        break;
    case lmRebound:
        if (firstLine) {
            effect(FReboundColor, true);
            // Only left (1) and up (2) are kept: "[dirright]" reads 3 and "[dirdown]" reads 0, and
            // both become 1.
            if (FLedDirection[half] != 1 && FLedDirection[half] != 2)
                FLedDirection[half] = 1;
        } else {
            base(FReboundBaseColor);
        }
        break;
    case lmLoop:
        firstLine ? effect(FLoopColor, true) : base(FLoopBaseColor);
        break;
    default: // pitch black reads nothing
        break;
    }
}

// A "[mono]" line colours the whole layer of that half, or clears it to clNone when its colour is
// unreadable; any other line colours one named key, with the default effect colour when
// unreadable.
void TBaseKeyService::ReadPerKeyLine(const std::string& line, int half)
{
    const size_t arrow = line.find('>');
    std::string value = line.substr(arrow + 1);
    if (Contains(line, "[mono]")) {
        SetLayerColor(TokenToColor(value, clNone), half);
        return;
    }
    // The key part is what comes before the ">"; a part without "]" names the empty token.
    const size_t close = line.find(']');
    // The caller ensures the line starts with "[", so the name runs from index 1 to the first "]";
    // an unknown name changes nothing.
    const TKey* key = FindKeyByName(close < arrow ? line.substr(1, close - 1) : std::string());
    if (!key)
        return;
    TKeyCode code = key->FCode;
    // On the fn half an aliased top-layer name is turned back into the fn key's code before the
    // layer is searched.
    if (std::unique_ptr<TKey> fnKey = FnKeyFromLedKey(code, half))
        code = fnKey->FCode;
    if (TKBKey* position = FindLayerKeyByCode(code, half))
        position->FColor = TokenToColor(value, DefaultEffectColor);
}

// Judged by the first line alone: it must start with "[" and be a "[black]" line, contain an
// effect token, or have another "[" after its ">".
bool TBaseKeyService::IsLightingText(const TStringList& lines)
{
    if (lines.empty())
        return false;
    std::string line = LowerCase(lines.front());
    // A file whose top layer writes nothing starts with an fn line.
    if (line.compare(0, 3, "fn ") == 0)
        line.erase(0, 3);
    // The tap-and-hold line of a layout file has a bracket after its ">" like a colour line.
    if (Contains(line, "[t&h") || line.empty() || line[0] != '[')
        return false;
    if (Contains(line, "[black]"))
        return true;
    const size_t arrow = line.find('>');
    if (arrow == std::string::npos)
        return false;
    for (const char* token : EffectTokens)
        if (Contains(line, token))
            return true;
    // The search starts two past ">", so a single "[" right after it is not enough:
    // "[a]>[255][0][0]" passes, "[a]>[b]" does not.
    return line.find('[', arrow + 2) != std::string::npos;
}
