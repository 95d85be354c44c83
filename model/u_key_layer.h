#pragma once

#include "U_Keys.h"
#include "object_list.h"
#include "u_const.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TKBKeyList;

// One key position of one layer: its key, remap, tap-and-hold action, three macros and lighting
// colour. Every key it holds is its own copy. Copies are made with Assign.
class TKBKey
{
public:
    TKBKey() = default;
    // Takes over key, a fresh copy of a catalogue key.
    TKBKey(std::unique_ptr<TKey> key, std::int32_t index, bool canRemap, bool canHaveMacro);
    TKBKey(const TKBKey&) = delete;
    TKBKey& operator=(const TKBKey&) = delete;

    TKeyList* GetCurrentMacro() { return &(this->*FCurrentMacro); }
    const TKeyList* GetCurrentMacro() const { return &(this->*FCurrentMacro); }
    // Makes one of the three macro lists current; any other list is ignored.
    void SetCurrentMacro(const TKeyList* macro);

    // Back to plain: no remap, no tap-and-hold action, no macros, the first macro current.
    void Reset();
    // Empties the three macros; each keeps its co-trigger, speed and repeat count.
    void ClearMacros();
    int MacroCount() const;
    // Copies the key part (rtKey), the macro part (rtMacro) or both (rtAll) of source; the
    // current macro stays as it is. Nothing for nullptr.
    void Assign(const TKBKey* source, TRestoreType mode);

    std::unique_ptr<TKey> FKey;
    std::unique_ptr<TKey> FRemap;
    std::unique_ptr<TKey> FTapKey;
    std::unique_ptr<TKey> FHoldKey;
    std::int32_t FTapHoldDelay = 0; // milliseconds
    std::int32_t FIndex = 0;        // the position's key cap on the keyboard picture
    TColor FColor = clNone;
    bool FIsRemapped = false;
    bool FHasMacro = false;
    bool FCanRemap = false;
    bool FCanHaveMacro = true;
    TKeyList FMacro1;
    TKeyList FMacro2;
    TKeyList FMacro3;
    bool FIsTapAndHold = false;

private:
    friend class TKBKeyList;

    // A member pointer names one of this object's own macro lists, never another object's.
    TKeyList TKBKey::*FCurrentMacro = &TKBKey::FMacro1;
    // The list holding this position, told when its key or number changes.
    TKBKeyList* FOwner = nullptr;
};

// The positions of one layer in the order the layer was built. Lookups by key code and by
// position number give the first match in list order without scanning the list. A position's
// key and number change only through TKBKey::Assign while it is in a list.
class TKBKeyList
{
public:
    TKBKeyList() = default;
    TKBKeyList(const TKBKeyList&) = delete;
    TKBKeyList& operator=(const TKBKeyList&) = delete;
    ~TKBKeyList() = default;

    int Add(std::unique_ptr<TKBKey> key);
    int Remove(const TKBKey* key);
    TKBKey* Items(int index) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear();

    TKBKey* FindByCode(TKeyCode code) const;
    TKBKey* FindByIndex(std::int32_t index) const;

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    friend class TKBKey;

    void InvalidateIndex() { FIndexValid = false; }
    void BuildIndex() const;

    std::vector<std::unique_ptr<TKBKey>> FItems;
    mutable bool FIndexValid = false;
    mutable std::vector<std::pair<TKeyCode, int>> FByCode;
    mutable std::vector<std::pair<std::int32_t, int>> FByIndex;
};

// One layer of a layout.
class TKBLayer
{
public:
    TKBKeyList FKeys;
    std::int32_t FLayerIndex = 0; // 0 the top layer, 1 the fn layer
    std::string FName;
    std::int32_t FLayoutType = -1; // the built-in layout it came from: 0 Qwerty, 1 Dvorak
};

// The layers of a layout.
class TKBLayerList final : public TObjectList<TKBLayer>
{};
