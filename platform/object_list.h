#pragma once

#include <iterator>
#include <memory>
#include <vector>

// An ordered list that owns its objects: removing, clearing or destroying the list frees them.
// Out-of-range indexes never throw: Items gives nullptr, Delete does nothing.
template <class T>
class TObjectList
{
public:
    using const_iterator = typename std::vector<std::unique_ptr<T>>::const_iterator;

    TObjectList() = default;
    TObjectList(TObjectList&&) noexcept = default;
    TObjectList& operator=(TObjectList&&) noexcept = default;

    // Appends the item and returns its index.
    int Add(std::unique_ptr<T> item)
    {
        FItems.push_back(std::move(item));
        return Count() - 1;
    }

    // Inserts the item before the one at index; an index at or past the end appends.
    void Insert(int index, std::unique_ptr<T> item)
    {
        if (index < 0 || index >= Count())
            FItems.push_back(std::move(item));
        else
            FItems.insert(FItems.begin() + index, std::move(item));
    }

    // Frees the item and returns the index it had, or -1 when it is not in the list.
    int Remove(const T* item)
    {
        const int index = IndexOf(item);
        Delete(index);
        return index;
    }

    void Delete(int index)
    {
        if (index >= 0 && index < Count())
            FItems.erase(FItems.begin() + index);
    }

    int IndexOf(const T* item) const
    {
        for (int i = 0; i < Count(); ++i)
            if (FItems[static_cast<size_t>(i)].get() == item)
                return i;
        return -1;
    }

    T* Items(int index) const
    {
        if (index < 0 || index >= Count())
            return nullptr;
        return FItems[static_cast<size_t>(index)].get();
    }

    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear() { FItems.clear(); }
    // Moves every item to the end of target, leaving the list empty; target owns them from then on.
    void MoveItemsTo(std::vector<std::unique_ptr<T>>& target)
    {
        target.insert(target.end(), std::make_move_iterator(FItems.begin()),
                      std::make_move_iterator(FItems.end()));
        FItems.clear();
    }

    const_iterator begin() const { return FItems.begin(); }
    const_iterator end() const { return FItems.end(); }

protected:
    ~TObjectList() = default;

private:
    std::vector<std::unique_ptr<T>> FItems;
};
