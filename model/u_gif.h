#pragma once

#include "object_list.h"

#include <cstdint>
#include <vector>

// One frame of a lighting preview: the position indexes of the keys lit in it. Only membership
// counts; the order of the indexes does not.
class TGifFrame final
{
public:
    std::vector<std::int32_t> FKeys;
};

// A lighting preview: an ordered list of frames that it owns.
class TGif final : public TObjectList<TGifFrame>
{
public:
    // The frame at a zero-based index, or nullptr when the index is outside the list.
    TGifFrame* GetItem(int index) const { return Items(index); }
};
