/*
 * Keeps a text either in the object's own 16-byte buffer or in one malloc block, with data
 * pointing at the one in use. Assign and AppendBytes work out the new length first, get a larger
 * block from Reserve where they need one, and only then write the bytes and the terminator.
 * capacity measures the heap block alone, so it is 0 while the text is inline. Once on the heap, a
 * text does not go back to the inline buffer, however short it becomes.
 */
#include "base/ByteString.h"

#include <cstdlib>
#include <cstring>

CByteString::CByteString() : data(inlineBuffer), length(0), capacity(InlineSize), owner(this) {
    inlineBuffer[0] = '\0';
}

CByteString::CByteString(char c) : CByteString() {
    Append(c);
}

CByteString::CByteString(const char* text) : CByteString() {
    Assign(text);
}

CByteString::CByteString(const CByteString& other) : CByteString() {
    Assign(other.data);
}

CByteString& CByteString::operator=(const CByteString& other) {
    if (this != &other) Assign(other.data);
    return *this;
}

CByteString& CByteString::operator=(const char* text) {
    Assign(text);
    return *this;
}

// The default constructor, to which the others delegate, sets owner to this. A bytewise copy of
// the object therefore holds a foreign address there and does not free the block a second time.
CByteString::~CByteString() {
    if (owner == this && data != inlineBuffer) std::free(data);
}

// The caller must ask for more than length + 1 bytes. On failure data and capacity are still
// unchanged, and realloc has left the old block valid.
bool CByteString::Reserve(std::uint32_t newCapacity) {
    char* block;
    if (data == inlineBuffer) {
        block = static_cast<char*>(std::malloc(newCapacity));
        if (block == nullptr) return false;
        std::memcpy(block, inlineBuffer, length + 1);
    } else {
        block = static_cast<char*>(std::realloc(data, newCapacity));
        if (block == nullptr) return false;
    }
    data = block;
    capacity = newCapacity;
    return true;
}

void CByteString::Assign(const char* text) {
    if (text == nullptr) text = "";
    // Most texts are a few bytes long and fit any buffer: they are measured and copied
    // without a library call. Copying forward is safe when the text lies in our own buffer.
    std::size_t count = 0;
    while (count + 1 < InlineSize && text[count] != '\0') ++count;
    if (text[count] == '\0') {
        for (std::size_t i = 0; i < count; ++i) data[i] = text[i];
        data[count] = '\0';
        length = static_cast<std::uint32_t>(count);
        return;
    }
    count += std::strlen(text + count);
    // Keeps the doubling below within 32 bits: the largest n is 2147483644, for which (n + 1) * 2
    // is 4294967290.
    if (count >= UINT32_MAX / 2 - 2) return;
    const auto n = static_cast<std::uint32_t>(count);
    if (n + 1 > capacity && n + 1 > InlineSize) {
        // The source may live inside our own block; copy it before the block moves.
        if (text >= data && text < data + capacity) {
            CByteString copy(text);
            Assign(copy.data);
            return;
        }
        if (!Reserve((n + 1) * 2)) return;
    }
    std::memmove(data, text, n);
    data[n] = '\0';
    length = n;
}

void CByteString::AppendBytes(const char* text, std::uint32_t count, bool asString) {
    if (count == 0) return;
    if (count >= UINT32_MAX / 2 - 2 - length) return;
    const std::uint32_t n = length + count;
    if (n + 1 > capacity) {
        const bool grow = asString ? n + 2 > InlineSize : n + 1 > InlineSize;
        if (!grow) return;
        // A text in the inline buffer needs no copy: capacity is 0 then, so this test fails, and
        // Reserve leaves the inline bytes where they are.
        if (text >= data && text < data + capacity) {
            CByteString copy(text);
            AppendBytes(copy.data, count, asString);
            return;
        }
        if (!Reserve((asString ? n + 2 : n + 1) * 2)) return;
    }
    std::memmove(data + length, text, count);
    length = n;
    data[length] = '\0';
}

void CByteString::Append(const CByteString& other) {
    AppendBytes(other.data, static_cast<std::uint32_t>(std::strlen(other.data)), true);
}

void CByteString::Append(const char* text) {
    if (text == nullptr) return;
    const std::size_t count = std::strlen(text);
    // Checked before the cast, which would otherwise cut a huge count down to a small one.
    if (count >= UINT32_MAX / 2) return;
    AppendBytes(text, static_cast<std::uint32_t>(count), true);
}

void CByteString::Append(char c) {
    if (c == '\0') return;
    AppendBytes(&c, 1, false);
}

namespace {
char FoldAsciiUpper(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}
}  // namespace

// Tries the needle at one start after another. A null or empty needle is found even in an empty
// text.
bool CByteString::ContainsNoCase(const char* needle) const {
    if (needle == nullptr) return true;
    const std::size_t needleLength = std::strlen(needle);
    if (needleLength > length) return false;
    for (std::size_t start = 0; start + needleLength <= length; ++start) {
        std::size_t i = 0;
        while (i < needleLength && FoldAsciiUpper(data[start + i]) == FoldAsciiUpper(needle[i])) {
            ++i;
        }
        if (i == needleLength) return true;
    }
    return false;
}

bool operator==(const CByteString& a, const CByteString& b) {
    return std::strcmp(a.data, b.data) == 0;
}

bool operator==(const CByteString& a, const char* b) {
    return std::strcmp(a.data, b == nullptr ? "" : b) == 0;
}
