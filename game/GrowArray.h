#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>

// The growable array shared by the game record: items, count and capacity. A new array
// reserves 8, which gives a capacity of 16; appending to a full array sets the capacity to
// twice the larger of the old capacity and 8. The first 16 items are allocated only when
// the first item comes, since most move nodes never get a child of their own. When memory
// cannot be had, Append reports false and the array keeps what it held.
template <typename T>
class CGrowArray {
  public:
    CGrowArray() = default;
    CGrowArray(const CGrowArray& other) : CGrowArray() {
        for (std::int32_t i = 0; i < other.count; ++i) Append(other.items[i]);
    }
    CGrowArray& operator=(const CGrowArray& other) {
        if (this != &other) {
            Clear();
            for (std::int32_t i = 0; i < other.count; ++i) Append(other.items[i]);
        }
        return *this;
    }
    ~CGrowArray() {
        Clear();
        std::free(items);
    }

    bool Append(const T& item) {
        if (count == capacity && !Grow()) return false;
        new (&items[count]) T(item);
        ++count;
        return true;
    }
    // Removes the item at index; later items move one place forward.
    void RemoveAt(std::int32_t index) {
        for (std::int32_t i = index; i + 1 < count; ++i) items[i] = items[i + 1];
        --count;
        items[count].~T();
    }
    void Clear() {
        while (count > 0) items[--count].~T();
    }

    T& operator[](std::int32_t i) { return items[i]; }
    const T& operator[](std::int32_t i) const { return items[i]; }
    std::int32_t Count() const { return count; }
    std::int32_t Capacity() const { return capacity == 0 ? FirstCapacity : capacity; }

  private:
    static constexpr std::int32_t FirstCapacity = 16;

    bool Grow() {
        const std::int64_t wanted = 2 * static_cast<std::int64_t>(capacity > 8 ? capacity : 8);
        if (wanted > INT32_MAX / static_cast<std::int64_t>(sizeof(T))) return false;
        T* block = static_cast<T*>(std::malloc(static_cast<std::size_t>(wanted) * sizeof(T)));
        if (block == nullptr) return false;
        for (std::int32_t i = 0; i < count; ++i) {
            new (&block[i]) T(items[i]);
            items[i].~T();
        }
        std::free(items);
        items = block;
        capacity = static_cast<std::int32_t>(wanted);
        return true;
    }

    T* items = nullptr;
    std::int32_t count = 0;
    std::int32_t capacity = 0;
};
