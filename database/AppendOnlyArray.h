#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

// An array that one thread appends to while others read the items it has published. Items
// live in chunks of 2^ChunkBits that never move; the directory of chunks is replaced, not
// grown in place, and the old directories are kept until Clear, so a reader that loaded
// the published count and then the directory always finds its items. Only the appending
// thread calls Append, Publish and Clear; Count and operator[] may be called from any
// thread, for items below Count. Items are plain data, copied bytewise.
template <typename T, int ChunkBits>
class CAppendOnlyArray {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    static constexpr std::int64_t ChunkSize = std::int64_t{1} << ChunkBits;

    CAppendOnlyArray() = default;
    CAppendOnlyArray(const CAppendOnlyArray&) = delete;
    CAppendOnlyArray& operator=(const CAppendOnlyArray&) = delete;
    ~CAppendOnlyArray() { Clear(); }

    // False when memory cannot be had; the array then keeps what it held.
    bool Append(const T& item) {
        if (count == chunks * ChunkSize && !AddChunk()) return false;
        T** dir = directory.load(std::memory_order_relaxed);
        dir[count >> ChunkBits][count & (ChunkSize - 1)] = item;
        ++count;
        return true;
    }
    // Makes every item appended so far visible to readers.
    void Publish() { published.store(count, std::memory_order_release); }
    // Appended, published or not: for the appending thread.
    std::int64_t Appended() const { return count; }
    std::int64_t Count() const { return published.load(std::memory_order_acquire); }
    const T& operator[](std::int64_t i) const {
        T** dir = directory.load(std::memory_order_acquire);
        return dir[i >> ChunkBits][i & (ChunkSize - 1)];
    }
    // For the appending thread: an item it appended, published or not.
    T& Last() {
        T** dir = directory.load(std::memory_order_relaxed);
        return dir[(count - 1) >> ChunkBits][(count - 1) & (ChunkSize - 1)];
    }
    void Clear() {
        published.store(0, std::memory_order_release);
        T** dir = directory.load(std::memory_order_relaxed);
        for (std::int64_t c = 0; c < chunks; ++c) std::free(dir[c]);
        std::free(dir);
        for (T** old : retired) std::free(old);
        retired.clear();
        directory.store(nullptr, std::memory_order_release);
        chunks = 0;
        room = 0;
        count = 0;
    }
    // Heap bytes held, for the figures of the benchmark.
    std::int64_t Bytes() const {
        return chunks * ChunkSize * static_cast<std::int64_t>(sizeof(T)) +
               room * static_cast<std::int64_t>(sizeof(T*));
    }

  private:
    bool AddChunk() {
        T** dir = directory.load(std::memory_order_relaxed);
        if (chunks == room) {
            const std::int64_t wanted = room == 0 ? 16 : room * 2;
            T** bigger =
                static_cast<T**>(std::malloc(static_cast<std::size_t>(wanted) * sizeof(T*)));
            if (bigger == nullptr) return false;
            if (chunks > 0) std::memcpy(bigger, dir, static_cast<std::size_t>(chunks) * sizeof(T*));
            // Readers may still hold the old directory: it stays until Clear.
            if (dir != nullptr) retired.push_back(dir);
            directory.store(bigger, std::memory_order_release);
            dir = bigger;
            room = wanted;
        }
        T* chunk = static_cast<T*>(std::malloc(static_cast<std::size_t>(ChunkSize) * sizeof(T)));
        if (chunk == nullptr) return false;
        dir[chunks++] = chunk;
        return true;
    }

    std::atomic<T**> directory{nullptr};
    std::atomic<std::int64_t> published{0};
    std::int64_t chunks = 0;
    std::int64_t room = 0;
    std::int64_t count = 0;
    std::vector<T**> retired;
};
