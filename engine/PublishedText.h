#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>

#include "base/ByteString.h"

// A text of fixed size that one thread writes while others read it, without a lock.
//
// The writer (one thread at a time: the engine thread during a search, the main thread
// only while no search runs) never waits. A reader always gets a whole text that was
// published, never a mix of two and never without its terminating zero: the words are
// guarded by a version number that is odd while a write is under way, and a reader that
// sees the number change retries. (Release stores and acquire loads of the words instead
// of fences keep it exact under ThreadSanitizer.) Longer texts are cut to Size - 1 characters.
template <std::uint32_t Size>
class CPublishedText {
    static_assert(Size % 8 == 0, "the text is kept in whole 64-bit words");

  public:
    static constexpr std::uint32_t Capacity = Size;

    void Publish(const char* text) {
        char buffer[Size] = {};
        if (text != nullptr) {
            std::uint32_t length = 0;
            while (length < Size - 1 && text[length] != '\0') ++length;
            std::memcpy(buffer, text, length);
        }
        const std::uint32_t before = version.load(std::memory_order_relaxed);
        version.store(before + 1, std::memory_order_relaxed);
        // Release: a reader that sees any new word also sees the odd version before it.
        for (std::uint32_t i = 0; i < WordCount; ++i) {
            std::uint64_t word;
            std::memcpy(&word, buffer + 8 * i, 8);
            words[i].store(word, std::memory_order_release);
        }
        version.store(before + 2, std::memory_order_release);
    }

    // Copies the newest whole text into out, which holds Size bytes.
    void Read(char* out) const {
        std::uint64_t copy[WordCount];
        for (;;) {
            const std::uint32_t before = version.load(std::memory_order_acquire);
            if ((before & 1) == 0) {
                for (std::uint32_t i = 0; i < WordCount; ++i) {
                    copy[i] = words[i].load(std::memory_order_acquire);
                }
                if (version.load(std::memory_order_relaxed) == before) break;
            }
            std::this_thread::yield();
        }
        std::memcpy(out, copy, Size);
        out[Size - 1] = '\0';
    }

    CByteString Text() const {
        char out[Size];
        Read(out);
        return CByteString(out);
    }

  private:
    static constexpr std::uint32_t WordCount = Size / 8;

    std::atomic<std::uint32_t> version{0};
    std::atomic<std::uint64_t> words[WordCount] = {};
};
