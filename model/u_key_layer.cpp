/*
 * Holds one layer's key positions and finds them by key code or by position number. Each TKBKey is
 * one position; a TKBKeyList owns the positions and keeps two sorted indexes of (value, list
 * position) pairs. Add, Remove and Clear mark the indexes stale, and so does an Assign that
 * changes a listed key's code or number, through its FOwner back-pointer. FindByCode and
 * FindByIndex rebuild the indexes when they are stale and then search them by bisection.
 */
#include "u_key_layer.h"

#include <algorithm>

TKBKey::TKBKey(std::unique_ptr<TKey> key, std::int32_t index, bool canRemap, bool canHaveMacro)
    : FKey(std::move(key)), FIndex(index), FCanRemap(canRemap), FCanHaveMacro(canHaveMacro)
{}

void TKBKey::SetCurrentMacro(const TKeyList* macro)
{
    // Only this key's own lists match by address. A list of another TKBKey matches none, so the
    // current macro stays as it was.
    if (macro == &FMacro1)
        FCurrentMacro = &TKBKey::FMacro1;
    else if (macro == &FMacro2)
        FCurrentMacro = &TKBKey::FMacro2;
    else if (macro == &FMacro3)
        FCurrentMacro = &TKBKey::FMacro3;
}

void TKBKey::Reset()
{
    FRemap.reset();
    FTapKey.reset();
    FHoldKey.reset();
    FIsRemapped = false;
    FIsTapAndHold = false;
    ClearMacros();
    FCurrentMacro = &TKBKey::FMacro1;
}

void TKBKey::ClearMacros()
{
    FHasMacro = false;
    FMacro1.Clear();
    FMacro2.Clear();
    FMacro3.Clear();
}

int TKBKey::MacroCount() const
{
    // Counts the non-empty macros, not their keys. With two keys in FMacro1 and one in FMacro3,
    // the result is 2.
    return (FMacro1.Count() > 0 ? 1 : 0) + (FMacro2.Count() > 0 ? 1 : 0) + (FMacro3.Count() > 0 ? 1 : 0);
}

void TKBKey::Assign(const TKBKey* source, TRestoreType mode)
{
    if (!source || source == this)
        return;
    if (mode == rtAll || mode == rtKey) {
        // This is worked out before the copy, because the copy overwrites the old number and code.
        // A key that is present on one side and absent on the other also counts as a change.
        const bool placeChanges = FIndex != source->FIndex || !FKey != !source->FKey ||
                                  (FKey && source->FKey && FKey->FCode != source->FKey->FCode);
        FKey = TKey::Clone(source->FKey.get());
        FRemap = TKey::Clone(source->FRemap.get());
        FTapKey = TKey::Clone(source->FTapKey.get());
        FHoldKey = TKey::Clone(source->FHoldKey.get());
        FTapHoldDelay = source->FTapHoldDelay;
        FIndex = source->FIndex;
        FIsRemapped = source->FIsRemapped;
        FIsTapAndHold = source->FIsTapAndHold;
        FCanRemap = source->FCanRemap;
        FCanHaveMacro = source->FCanHaveMacro;
        FColor = source->FColor;
        // Copying the remap, macros or colour alone leaves the owner's indexes valid.
        if (placeChanges && FOwner)
            FOwner->InvalidateIndex();
    }
    if (mode == rtAll || mode == rtMacro) {
        FHasMacro = source->FHasMacro;
        FMacro1.Assign(&source->FMacro1);
        FMacro2.Assign(&source->FMacro2);
        FMacro3.Assign(&source->FMacro3);
    }
}

int TKBKeyList::Add(std::unique_ptr<TKBKey> key)
{
    // Without the owner, a later Assign could not mark this list's indexes stale.
    key->FOwner = this;
    FItems.push_back(std::move(key));
    InvalidateIndex();
    return Count() - 1;
}

int TKBKeyList::Remove(const TKBKey* key)
{
    const auto it =
        std::find_if(FItems.begin(), FItems.end(), [key](const auto& item) { return item.get() == key; });
    if (it == FItems.end())
        return -1;
    // The position is taken before erase, which invalidates the iterator.
    const int index = static_cast<int>(it - FItems.begin());
    FItems.erase(it);
    InvalidateIndex();
    return index;
}

TKBKey* TKBKeyList::Items(int index) const
{
    // The -1 that FindFirst returns for no match lands here and gives nullptr.
    if (index < 0 || index >= Count())
        return nullptr;
    return FItems[static_cast<size_t>(index)].get();
}

void TKBKeyList::Clear()
{
    FItems.clear();
    InvalidateIndex();
}

void TKBKeyList::BuildIndex() const
{
    FByCode.clear();
    FByIndex.clear();
    for (int i = 0; i < Count(); ++i) {
        const TKBKey& key = *FItems[static_cast<size_t>(i)];
        // A position with no key is absent from the code index but still in the number index.
        if (key.FKey)
            FByCode.emplace_back(key.FKey->FCode, i);
        FByIndex.emplace_back(key.FIndex, i);
    }
    // Stable sorting keeps equal entries in list order, so the first of them is the first match.
    const auto byValue = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(FByCode.begin(), FByCode.end(), byValue);
    std::stable_sort(FByIndex.begin(), FByIndex.end(), byValue);
    // The indexes are mutable, so const lookups may rebuild them.
    FIndexValid = true;
}

namespace {

template <class Entries, class Value>
int FindFirst(const Entries& entries, Value value)
{
    // Rows at list positions 0, 1 and 2 with numbers 5, 3 and 5 sort to (3,1), (5,0), (5,2).
    // Looking up 5 gives list position 0.
    const auto it = std::lower_bound(entries.begin(), entries.end(), value,
                                     [](const auto& entry, Value v) { return entry.first < v; });
    return it != entries.end() && it->first == value ? it->second : -1;
}

} // namespace

TKBKey* TKBKeyList::FindByCode(TKeyCode code) const
{
    // The index is rebuilt only after a change, so a run of lookups sorts once.
    if (!FIndexValid)
        BuildIndex();
    return Items(FindFirst(FByCode, code));
}

TKBKey* TKBKeyList::FindByIndex(std::int32_t index) const
{
    if (!FIndexValid)
        BuildIndex();
    return Items(FindFirst(FByIndex, index));
}
