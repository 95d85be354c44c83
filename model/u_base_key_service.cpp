/*
 * Holds the key catalogue with its index, the layers of layout keys, and one saved key and one
 * saved macro for undo. Lookups by code or name go through the index and give nullptr until
 * LoadKeyCatalogue has run. Remaps and tap-and-hold keys are set from fresh catalogue copies, so
 * each layout key owns its own. A snapshot is restored only onto the layout key it was taken from,
 * judged by code and index, and stays held afterwards.
 */
#include "u_base_key_service.h"

TBaseKeyService::TBaseKeyService()
{
    ResetLighting();
    BuildPreviewAnimations();
}

TBaseKeyService::~TBaseKeyService() = default;

void TBaseKeyService::LoadKeyCatalogue()
{
    // The index refers to the catalogue's keys. The old ones go after the new ones are made:
    // freed first, their memory would lie at the top of the heap, go back to the system and be
    // asked for again at once.
    std::unique_ptr<TKeyList> catalogue = BuildKeyCatalogue();
    std::unique_ptr<TKeyIndex> index = std::make_unique<TKeyIndex>(*catalogue);
    // The old index is destroyed before the old catalogue, so it never outlives the keys it points
    // to.
    FKeyIndex = std::move(index);
    FKeyCatalogue = std::move(catalogue);
}

TKBLayer* TBaseKeyService::GetLayerByIndex(std::int32_t layerIndex) const
{
    // Layers are matched by their FLayerIndex, not by their position in FLayers; the first match
    // is returned.
    for (const auto& layer : FLayers)
        if (layer->FLayerIndex == layerIndex)
            return layer.get();
    return nullptr;
}

TKBKey* TBaseKeyService::FindLayerKeyByCode(TKeyCode code, std::int32_t layerIndex) const
{
    const TKBLayer* layer = GetLayerByIndex(layerIndex);
    return layer ? layer->FKeys.FindByCode(code) : nullptr;
}

TKBKey* TBaseKeyService::FindLayerKeyByIndex(const TKBLayer* layer, std::int32_t index) const
{
    return layer ? layer->FKeys.FindByIndex(index) : nullptr;
}

void TBaseKeyService::ResetLayer(TKBLayer* layer)
{
    if (!layer)
        return;
    // Each key resets itself; a null layer is ignored.
    for (const auto& key : layer->FKeys)
        key->Reset();
}

void TBaseKeyService::ResetAllLayers()
{
    for (const auto& layer : FLayers)
        ResetLayer(layer.get());
}

const TKey* TBaseKeyService::FindKeyByCode(TKeyCode code) const
{
    return FKeyIndex ? FKeyIndex->FindByCode(code) : nullptr;
}

const TKey* TBaseKeyService::FindKeyByName(std::string_view name) const
{
    // Matching goes by token and ignores the case of A to Z: "PLAY" finds code 179.
    return FKeyIndex ? FKeyIndex->FindByToken(name) : nullptr;
}

std::unique_ptr<TKey> TBaseKeyService::CopyKeyByCode(TKeyCode code) const
{
    return TKey::Clone(FindKeyByCode(code));
}

void TBaseKeyService::SetKeyRemap(TKBKey& key, TKeyCode code)
{
    // An unknown code leaves the key's remap as it was.
    if (std::unique_ptr<TKey> copy = CopyKeyByCode(code))
        SetKeyRemapCopy(key, std::move(copy));
}

void TBaseKeyService::SetKeyRemapCopy(TKBKey& key, std::unique_ptr<TKey> copy)
{
    // copy must not be null, since its code is read. Remapping a key to its own code, or a key
    // that cannot be remapped, clears the remap instead.
    const bool isOwnKey = key.FKey && key.FKey->FCode == copy->FCode;
    if (!isOwnKey && key.FCanRemap) {
        key.FRemap = std::move(copy);
        key.FIsRemapped = true;
    } else {
        key.FRemap.reset();
        key.FIsRemapped = false;
    }
}

void TBaseKeyService::SetKeyRemapAt(const TKBLayer* layer, std::int32_t index, TKeyCode code)
{
    if (TKBKey* key = FindLayerKeyByIndex(layer, index))
        SetKeyRemap(*key, code);
}

void TBaseKeyService::SetTapAndHold(TKBKey& key, std::int32_t tapCode, std::int32_t holdCode,
                                    std::int32_t delay)
{
    std::unique_ptr<TKey> tap = CopyKeyByCode(static_cast<TKeyCode>(tapCode));
    std::unique_ptr<TKey> hold = CopyKeyByCode(static_cast<TKeyCode>(holdCode));
    // Both codes must be catalogue keys; otherwise the key loses any tap-and-hold it had, delay
    // included.
    if (tap && hold) {
        key.FTapKey = std::move(tap);
        key.FHoldKey = std::move(hold);
        key.FTapHoldDelay = delay;
        key.FIsTapAndHold = true;
    } else {
        key.FTapKey.reset();
        key.FHoldKey.reset();
        key.FTapHoldDelay = 0;
        key.FIsTapAndHold = false;
    }
}

void TBaseKeyService::SetKeyMacroAt(const TKBLayer* layer, std::int32_t index, const TKeyList* macro,
                                    bool clearFirst)
{
    TKBKey* key = FindLayerKeyByIndex(layer, index);
    // A missing key or macro leaves everything unchanged.
    if (!key || !macro)
        return;
    if (clearFirst)
        key->ClearMacros();
    // The macro is copied deep, co-trigger, speed and repeat included, so the caller keeps its
    // own.
    key->FMacro1.Assign(macro);
    key->FHasMacro = true;
    key->SetCurrentMacro(&key->FMacro1);
}

std::unique_ptr<TKeyList> TBaseKeyService::CloneKeyList(const TKeyList* list) const
{
    return list ? std::make_unique<TKeyList>(*list) : nullptr;
}

bool TBaseKeyService::IsSnapshotOf(const TKBKey& snapshot, const TKBKey& key)
{
    // A key without an FKey never matches.
    return snapshot.FKey && key.FKey && snapshot.FKey->FCode == key.FKey->FCode &&
           snapshot.FIndex == key.FIndex;
}

bool TBaseKeyService::SaveKeySnapshot(const TKBKey* key)
{
    if (!key)
        return false;
    auto snapshot = std::make_unique<TKBKey>();
    snapshot->Assign(key, rtAll);
    // Only one key snapshot is held; a new save replaces the old one.
    FKeySnapshot = std::move(snapshot);
    return true;
}

bool TBaseKeyService::RestoreKeySnapshot(TKBKey* key)
{
    if (!key || !FKeySnapshot || !IsSnapshotOf(*FKeySnapshot, *key))
        return false;
    // Only the rtKey part is copied back, and the snapshot remains for another restore.
    key->Assign(FKeySnapshot.get(), rtKey);
    return true;
}

bool TBaseKeyService::SaveMacroSnapshot(const TKBKey* key)
{
    if (!key)
        return false;
    auto snapshot = std::make_unique<TKBKey>();
    snapshot->Assign(key, rtAll);
    FMacroSnapshot = std::move(snapshot);
    return true;
}

bool TBaseKeyService::RestoreMacroSnapshot(TKBKey* key)
{
    if (!key || !FMacroSnapshot || !IsSnapshotOf(*FMacroSnapshot, *key))
        return false;
    // Only the rtMacro part is copied back.
    key->Assign(FMacroSnapshot.get(), rtMacro);
    return true;
}
