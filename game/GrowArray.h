#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>

// The growable array shared by the game record: items, count and capacity. A new array
// reserves 8, which gives a capacity of 16; appending to a full array sets the capacity to
// twice the larger of the old capacity and 8. The 16 items are allocated only when needed:
// up to InlineCount items live inside the array object itself, since most move nodes have
// one child or none. When memory cannot be had, Append reports false and the array keeps
// what it held.
template <typename T, std::int32_t InlineCount = 0>
class CGrowArray {
  public:
    CGrowArray() = default;
    CGrowArray(const CGrowArray& other) : CGrowArray() {
        for (std::int32_t i = 0; i < other.count; ++i) Append(other[i]);
    }
    CGrowArray& operator=(const CGrowArray& other) {
        if (this != &other) {
            Clear();
            for (std::int32_t i = 0; i < other.count; ++i) Append(other[i]);
        }
        return *this;
    }
    ~CGrowArray() {
        Clear();
        std::free(heap);
    }

    bool Append(const T& item) {
        if (count == Room() && !Grow()) return false;
        new (&Items()[count]) T(item);
        ++count;
        return true;
    }
    // Removes the item at index; later items move one place forward.
    void RemoveAt(std::int32_t index) {
        T* items = Items();
        for (std::int32_t i = index; i + 1 < count; ++i) items[i] = items[i + 1];
        --count;
        items[count].~T();
    }
    void Clear() {
        T* items = Items();
        while (count > 0) items[--count].~T();
    }

    T& operator[](std::int32_t i) { return Items()[i]; }
    const T& operator[](std::int32_t i) const { return Items()[i]; }
    std::int32_t Count() const { return count; }
    std::int32_t Capacity() const { return capacity == 0 ? FirstCapacity : capacity; }

  private:
    static constexpr std::int32_t FirstCapacity = 16;

    T* Items() { return heap != nullptr ? heap : std::launder(reinterpret_cast<T*>(local)); }
    const T* Items() const {
        return heap != nullptr ? heap : std::launder(reinterpret_cast<const T*>(local));
    }
    std::int32_t Room() const { return heap != nullptr ? capacity : InlineCount; }

    bool Grow() {
        const std::int64_t wanted = 2 * static_cast<std::int64_t>(capacity > 8 ? capacity : 8);
        if (wanted > INT32_MAX / static_cast<std::int64_t>(sizeof(T))) return false;
        T* block = static_cast<T*>(std::malloc(static_cast<std::size_t>(wanted) * sizeof(T)));
        if (block == nullptr) return false;
        T* items = Items();
        for (std::int32_t i = 0; i < count; ++i) {
            new (&block[i]) T(items[i]);
            items[i].~T();
        }
        std::free(heap);
        heap = block;
        capacity = static_cast<std::int32_t>(wanted);
        return true;
    }

    T* heap = nullptr;
    std::int32_t count = 0;
    std::int32_t capacity = 0;
    alignas(T) unsigned char local[InlineCount > 0 ? InlineCount * sizeof(T) : 1];
};
