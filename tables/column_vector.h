#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace tables {

// Leaves new elements unwritten, so that growing a column for a million
// records costs no memory until each is filled.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <typename U>
    void construct(U* place) noexcept
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

// The values of one field, one per record.
template <typename T>
using ColumnVector = std::vector<T, UninitializedAllocator<T>>;

// Appending is by far the common case, and far cheaper than an insert.
template <typename T>
void insertAt(ColumnVector<T>& values, std::size_t row, T value)
{
    if (row == values.size())
        values.push_back(value);
    else
        values.insert(values.begin() + static_cast<std::ptrdiff_t>(row), value);
}

template <typename T>
void eraseAt(ColumnVector<T>& values, std::size_t row)
{
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(row));
}

// Moves rows first to end down to start at row (row <= first).
template <typename T>
void moveDown(ColumnVector<T>& values, std::size_t first, std::size_t end, std::size_t row)
{
    std::copy(values.begin() + static_cast<std::ptrdiff_t>(first), values.begin() + static_cast<std::ptrdiff_t>(end),
              values.begin() + static_cast<std::ptrdiff_t>(row));
}

}  // namespace tables
