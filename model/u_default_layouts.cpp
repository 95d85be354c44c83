#include "u_base_key_service.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int PositionCount = 95;

// The key of each position of the top layer, numbered row by row from the top, each row from
// the left half's outer hotkeys to the right half's last key.
// clang-format off
constexpr TKeyCode TopLayerCodes[PositionCount] = {
    10071, 27, 112, 113, 114, 115, 116, 117,                        // hk0 esc F1..F6
    118, 119, 120, 121, 122, 123, 44, 19, 46,                       // F7..F12 prnt pause del
    10024, 10025, 192, 49, 50, 51, 52, 53, 54,                      // hk1 hk2 tilde 1..6
    55, 56, 57, 48, 189, 187, 8, 36,                                // 7..0 hyph = bspc home
    10026, 10027, 9, 81, 87, 69, 82, 84,                            // hk3 hk4 tab q w e r t
    89, 85, 73, 79, 80, 219, 221, 220, 35,                          // y u i o p obrk cbrk \ end
    10028, 10029, 20, 65, 83, 68, 70, 71,                           // hk5 hk6 caps a s d f g
    72, 74, 75, 76, 186, 222, 13, 33,                               // h j k l colon apos ent pup
    10030, 10031, 160, 90, 88, 67, 86, 66,                          // hk7 hk8 lshft z x c v b
    78, 77, 188, 190, 191, 161, 38, 34,                             // n m com per / rshft up pdn
    10032, 10033, 162, 91, 164, 10034,                              // hk9 hk10 lctrl lwin lalt lspc
    10035, 165, 163, 37, 40, 39,                                    // rspc ralt rctrl lft dwn rght
};
// clang-format on

// Where the fn layer differs: media keys instead of F1..F6, Insert for Pause, Scroll Lock for
// the forward delete.
struct FnLayerKey
{
    int position;
    TKeyCode code;
};
constexpr FnLayerKey FnLayerKeys[] = {{2, 173}, {3, 174}, {4, 175}, {5, 179},
                                      {6, 177}, {7, 176}, {15, 45}, {16, 145}};

// The modifier positions, which may not carry a macro on either layer.
constexpr int NoMacroPositions[] = {69, 80, 85, 86, 87, 90, 91};

struct LayerSpec
{
    std::int32_t layerIndex;
    const char* name;
};
constexpr LayerSpec DefaultLayers[] = {{0, "Qwerty-top"}, {1, "Qwerty-keypad"}};

constexpr std::int32_t QwertyLayoutType = 0;

TKeyCode PositionCode(std::int32_t layerIndex, int position)
{
    if (layerIndex == 1)
        for (const FnLayerKey& fnKey : FnLayerKeys)
            if (fnKey.position == position)
                return fnKey.code;
    return TopLayerCodes[position];
}

bool MayCarryMacro(int position)
{
    return std::find(std::begin(NoMacroPositions), std::end(NoMacroPositions), position) ==
           std::end(NoMacroPositions);
}

} // namespace

void TBaseKeyService::LoadDefaultLayout(std::int32_t layoutType)
{
    FCurrentLayer = nullptr;
    FLayers.Clear();
    if (layoutType != QwertyLayoutType)
        return;
    // Every position copies its key from the catalogue.
    if (!FKeyCatalogue)
        LoadKeyCatalogue();
    for (const LayerSpec& spec : DefaultLayers) {
        auto layer = std::make_unique<TKBLayer>();
        layer->FLayerIndex = spec.layerIndex;
        layer->FName = spec.name;
        layer->FLayoutType = QwertyLayoutType;
        for (int position = 0; position < PositionCount; ++position)
            layer->FKeys.Add(std::make_unique<TKBKey>(CopyKeyByCode(PositionCode(spec.layerIndex, position)),
                                                      position, true, MayCarryMacro(position)));
        FLayers.Add(std::move(layer));
    }
}
