#pragma once

#include <cstdint>

// Whether a byte continues a UTF-8 sequence (10xxxxxx) rather than starting a character.
inline constexpr bool IsUtf8Continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The program's one string type: a NUL-terminated 8-bit text with a 16-byte inline
// buffer. Only the text up to the first NUL counts. A growth that cannot get memory
// leaves the string unchanged, so text built from it simply comes out shorter.
class CByteString {
  public:
    CByteString();
    explicit CByteString(char c);
    CByteString(const char* text);  // NOLINT: implicit, like a literal
    CByteString(const CByteString& other);
    CByteString& operator=(const CByteString& other);
    CByteString& operator=(const char* text);
    ~CByteString();

    void Assign(const char* text);
    void Append(const CByteString& other);
    void Append(const char* text);
    void Append(char c);
    CByteString& operator+=(const CByteString& other) {
        Append(other);
        return *this;
    }
    CByteString& operator+=(const char* text) {
        Append(text);
        return *this;
    }
    CByteString& operator+=(char c) {
        Append(c);
        return *this;
    }

    // True when the needle occurs in the text, comparing A to Z without regard to case.
    bool ContainsNoCase(const char* needle) const;

    const char* c_str() const { return data; }
    bool IsEmpty() const { return length == 0; }

    friend bool operator==(const CByteString& a, const CByteString& b);
    friend bool operator==(const CByteString& a, const char* b);

    static constexpr std::uint32_t InlineSize = 16;

    // Read directly by users, as plain fields.
    char* data;
    std::uint32_t length;
    std::uint32_t capacity;

  private:
    bool Reserve(std::uint32_t newCapacity);
    void AppendBytes(const char* text, std::uint32_t count, bool asString);

    const CByteString* owner;
    char inlineBuffer[InlineSize];
};

// 8-bit file names; they widen nothing on this platform but keep the handheld's contracts.
bool DeleteFileByName(const char* path);
// Fails when the new name already exists, as the handheld's rename did.
bool RenameFileByName(const char* oldPath, const char* newPath);
