#pragma once

#include "U_Keys.h"
#include "u_const.h"
#include "u_gif.h"
#include "u_key_layer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The keyboard model: the key catalogue, the two layers of the loaded layout, the lighting of
// both layers and the editing state the windows share. One instance lives as long as the main
// window.
class TBaseKeyService
{
public:
    // A lighting value of each layer, indexed by the layer index: the top layer first.
    using TLayerInts = std::array<std::int32_t, 2>;
    using TLayerColors = std::array<TColor, 2>;

    TBaseKeyService();
    virtual ~TBaseKeyService();
    TBaseKeyService(const TBaseKeyService&) = delete;
    TBaseKeyService& operator=(const TBaseKeyService&) = delete;

    // Builds a fresh key catalogue, replacing the one loaded before.
    void LoadKeyCatalogue();
    // Replaces the layers by the built-in ones of the layout type (0, Qwerty; any other type
    // leaves no layers). FCurrentLayer is cleared with the old layers.
    void LoadDefaultLayout(std::int32_t layoutType);

    // Layers and key positions
    TKBLayer* GetLayerByIndex(std::int32_t layerIndex) const;
    TKBKey* FindLayerKeyByCode(TKeyCode code, std::int32_t layerIndex) const;
    TKBKey* FindLayerKeyByIndex(const TKBLayer* layer, std::int32_t index) const;
    void ResetLayer(TKBLayer* layer);
    void ResetAllLayers();

    // Catalogue lookups: the first catalogue key that matches, or nullptr. The results of the
    // Find functions are the catalogue's own keys: read or copy them, never keep them.
    const TKey* FindKeyByCode(TKeyCode code) const;
    // Compares file tokens without regard to the case of A to Z.
    const TKey* FindKeyByName(std::string_view name) const;
    std::unique_ptr<TKey> CopyKeyByCode(TKeyCode code) const;

    // Changes to one key position
    void SetKeyRemap(TKBKey& key, TKeyCode code);
    void SetKeyRemapAt(const TKBLayer* layer, std::int32_t index, TKeyCode code);
    void SetTapAndHold(TKBKey& key, std::int32_t tapCode, std::int32_t holdCode, std::int32_t delay);
    void SetKeyMacroAt(const TKBLayer* layer, std::int32_t index, const TKeyList* macro, bool clearFirst);
    std::unique_ptr<TKeyList> CloneKeyList(const TKeyList* list) const;

    // Snapshots for Cancel. A snapshot goes back only into a position with its key and number.
    bool SaveKeySnapshot(const TKBKey* key);
    bool RestoreKeySnapshot(TKBKey* key);
    bool SaveMacroSnapshot(const TKBKey* key);
    bool RestoreMacroSnapshot(TKBKey* key);

    // Held modifiers and macro keystrokes
    void AddHeldModifier(TKeyCode code);
    void RemoveHeldModifier(TKeyCode code);
    void ClearHeldModifiers();
    // The held modifiers' tokens in pressing order, joined by ",": "LC,LS".
    std::string GetHeldModifiersText() const;
    // Appends a copy of the key of every modifier token the text holds, in the fixed token order.
    void AddModifierKeys(TKeyList& list, const std::string& text) const;
    std::unique_ptr<TKey> CreateMacroKey(TKeyCode code, const std::string& modifiers) const;
    // Puts a new keystroke into the key's current macro before position (appends for a negative
    // position or one at the end); returns it, owned by the macro.
    TKey* InsertMacroKey(TKBKey* key, TKeyCode code, const std::string& modifiers, std::int32_t position);
    bool DeleteMacroKey(TKBKey* key, std::int32_t index);

    // The macro editor's text
    static bool IsShiftOnly(const TKey& keystroke);
    static std::string GetKeyDisplayName(const TKey& keystroke, const std::string& text);
    std::string GetModifierPrefixText(const TKey* keystroke) const;
    void GetMacroKeyText(const TKey& keystroke, std::string& text, bool& isTag) const;
    // The text of the keystrokes up to the one at the caret (all of them for a negative caret),
    // the ranges of its tags in UTF-16 units, and the index of the keystroke at the caret or -1.
    void BuildMacroText(const TKeyList* macro, std::string& text, TKeysPos& ranges, std::int32_t caret,
                        std::int32_t& index) const;
    void GetMacroText(const TKeyList* macro, std::string& text, TKeysPos& ranges) const;
    std::int32_t GetMacroKeyIndexAt(const TKeyList* macro, std::int32_t caret) const;
    static bool IsDigitKey(const TKey& keystroke);
    static bool IsLetterKey(const TKey& keystroke);

    // Macro checks and sizes
    static bool CheckDuplicateMacroTrigger(const TKBKey* key, std::string& message, std::string& caption);
    static std::int32_t CountModifierTokens(const std::string& text);
    static std::int32_t CountMacroListChars(const TKeyList* macro);
    std::int32_t CountMacroChars() const;

    // Layout text: the remaps, tap-and-hold actions and macros of both layers.
    static bool IsLayoutText(const TStringList& lines);
    void ParseLayoutText(const TStringList& lines);
    TStringList BuildLayoutText() const;

    // Lighting of the current layer's half (the top layer's when no fn layer is current)
    std::int32_t GetLedMode() const { return FLedMode[LedHalf()]; }
    void SetLedMode(std::int32_t value) { FLedMode[LedHalf()] = value; }
    std::int32_t GetLedSpeed() const { return FLedSpeed[LedHalf()]; }
    void SetLedSpeed(std::int32_t value) { FLedSpeed[LedHalf()] = value; }
    std::int32_t GetLedDirection() const { return FLedDirection[LedHalf()]; }
    void SetLedDirection(std::int32_t value) { FLedDirection[LedHalf()] = value; }
    TColor GetMonochromeColor() const { return FMonochromeColor[LedHalf()]; }
    void SetMonochromeColor(TColor value) { FMonochromeColor[LedHalf()] = value; }
    TColor GetReactiveColor() const { return FReactiveColor[LedHalf()]; }
    void SetReactiveColor(TColor value) { FReactiveColor[LedHalf()] = value; }
    TColor GetReactiveBaseColor() const { return FReactiveBaseColor[LedHalf()]; }
    void SetReactiveBaseColor(TColor value) { FReactiveBaseColor[LedHalf()] = value; }
    TColor GetStarlightColor() const { return FStarlightColor[LedHalf()]; }
    void SetStarlightColor(TColor value) { FStarlightColor[LedHalf()] = value; }
    TColor GetStarlightBaseColor() const { return FStarlightBaseColor[LedHalf()]; }
    void SetStarlightBaseColor(TColor value) { FStarlightBaseColor[LedHalf()] = value; }
    TColor GetReboundColor() const { return FReboundColor[LedHalf()]; }
    void SetReboundColor(TColor value) { FReboundColor[LedHalf()] = value; }
    TColor GetReboundBaseColor() const { return FReboundBaseColor[LedHalf()]; }
    void SetReboundBaseColor(TColor value) { FReboundBaseColor[LedHalf()] = value; }
    TColor GetRippleColor() const { return FRippleColor[LedHalf()]; }
    void SetRippleColor(TColor value) { FRippleColor[LedHalf()] = value; }
    TColor GetLoopColor() const { return FLoopColor[LedHalf()]; }
    void SetLoopColor(TColor value) { FLoopColor[LedHalf()] = value; }
    TColor GetLoopBaseColor() const { return FLoopBaseColor[LedHalf()]; }
    void SetLoopBaseColor(TColor value) { FLoopBaseColor[LedHalf()] = value; }
    TColor GetRainColor() const { return FRainColor[LedHalf()]; }
    void SetRainColor(TColor value) { FRainColor[LedHalf()] = value; }
    TColor GetRainBaseColor() const { return FRainBaseColor[LedHalf()]; }
    void SetRainBaseColor(TColor value) { FRainBaseColor[LedHalf()] = value; }

    // Lighting model and text
    void ResetLighting();
    void SetLayerColor(TColor color, std::int32_t layerIndex);
    // The key by which the lighting file names a fn-layer position, and back; nullptr when the
    // code has no such name or the layer is not the fn layer.
    std::unique_ptr<TKey> LedKeyFromFnKey(TKeyCode code, std::int32_t layerIndex) const;
    std::unique_ptr<TKey> FnKeyFromLedKey(TKeyCode code, std::int32_t layerIndex) const;
    TStringList BuildLightingText() const;
    void ParseLightingText(const TStringList& lines);
    static bool IsLightingText(const TStringList& lines);

    TKBLayerList FLayers;
    TKBLayer* FCurrentLayer = nullptr; // one of FLayers, or nullptr
    TGif* FCurrentGif = nullptr;       // one of the nine previews below, or nullptr
    // The lighting previews, built with the service and never changed.
    std::unique_ptr<TGif> FRainGif;
    std::unique_ptr<TGif> FReactiveGif;
    std::unique_ptr<TGif> FLoopDownGif;
    std::unique_ptr<TGif> FLoopUpGif;
    std::unique_ptr<TGif> FLoopLeftGif;
    std::unique_ptr<TGif> FLoopRightGif;
    std::unique_ptr<TGif> FReboundHorizontalGif;
    std::unique_ptr<TGif> FReboundVerticalGif;
    std::unique_ptr<TGif> FStarlightGif;

private:
    friend class TLayoutTextReader;
    friend class TLayoutTextWriter;

    static bool IsSnapshotOf(const TKBKey& snapshot, const TKBKey& key);
    // SetKeyRemap with the copy of the catalogue key already made.
    static void SetKeyRemapCopy(TKBKey& key, std::unique_ptr<TKey> copy);
    // The modifier tokens a modifier text holds: bit n stands for the n-th token of the fixed
    // token order S, LS, RS, C, LC, RC, A, LA, RA, LW, RW.
    static std::uint16_t ModifierMask(std::string_view text);
    static TKeyCode ModifierMaskCode(int bit);

    int LedHalf() const;
    bool AppendPerKeyLines(TStringList& lines, const TKBLayer& layer, const std::string& prefix) const;
    void ReadLightingGroup(const TStringList& group, int half);
    void ReadLightingLine(TLedMode mode, bool firstLine, const std::string& line, int half);
    void ReadPerKeyLine(const std::string& line, int half);

    void BuildPreviewAnimations();

    TLayerInts FLedMode{lmDisabled, lmDisabled};
    TLayerColors FMonochromeColor{0x00FF00, 0x00FF00};
    TLayerColors FReactiveColor{0x00FF00, 0x00FF00};
    TLayerColors FReactiveBaseColor{0, 0};
    TLayerColors FStarlightColor{0x00FF00, 0x00FF00};
    TLayerColors FStarlightBaseColor{0, 0};
    TLayerColors FReboundColor{0x00FF00, 0x00FF00};
    TLayerColors FReboundBaseColor{0, 0};
    TLayerColors FRippleColor{0x00FF00, 0x00FF00};
    TLayerColors FLoopColor{0x00FF00, 0x00FF00};
    TLayerColors FLoopBaseColor{0, 0};
    TLayerColors FRainColor{0x00FF00, 0x00FF00};
    TLayerColors FRainBaseColor{0, 0};
    TLayerInts FLedSpeed{5, 5};
    TLayerInts FLedDirection{1, 1};

    std::unique_ptr<TKeyList> FKeyCatalogue;
    std::unique_ptr<TKeyIndex> FKeyIndex; // refers to FKeyCatalogue's keys
    TKeyList FHeldModifiers;
    std::unique_ptr<TKBKey> FKeySnapshot = std::make_unique<TKBKey>();
    std::unique_ptr<TKBKey> FMacroSnapshot = std::make_unique<TKBKey>();
};
