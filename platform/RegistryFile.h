#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The text form of one registry key: one value per line, for a person to read and edit.
//
//   # comment
//   IDC_CBSOUND = dword 1
//   Bookfilename = binary "\My documents\tbxbook.gbk"
//   "a name with blanks" = binary hex 00 00 00 00 00 00 f0 3f
//
// A dword is a decimal number (-2147483648 to 4294967295, or 0x followed by hex digits) and
// stands for its 32 bits. Binary bytes are either the text between the first and the last
// double quote of the line (UTF-8 without control characters) or "hex" and two hex digits
// per byte. Names compare without regard to ASCII case. A line that is not a comment and does
// not parse is kept as it stands but holds no value, so a hand-mangled line reads as missing
// and survives the next write.

inline constexpr std::uint32_t RegistryTypeBinary = 3;
inline constexpr std::uint32_t RegistryTypeDword = 4;

struct CRegistryFileLine {
    std::string text;      // the line as read or as last formatted, without its newline
    std::string name;      // the name it defines, empty when none could be made out
    bool hasName = false;  // a name was found (the value may still be broken)
    bool isValue = false;  // the line holds a well-formed value
    std::uint32_t type = 0;
    std::string bytes;  // the value's exact bytes (a dword as 4 little-endian bytes)
};

class CRegistryFile {
  public:
    // Reads text; nothing in it can fail the parse. A UTF-8 byte-order mark, carriage
    // returns before newlines and a missing last newline are accepted.
    static CRegistryFile Parse(std::string_view text);
    std::string Format() const;

    // The first well-formed value of that name, or null.
    const CRegistryFileLine* Find(std::string_view name) const;
    // Replaces the first line of that name (well-formed or not) and drops every other line
    // of that name; appends the value when none exists. False when the name or type cannot
    // be written (a name with a control character or a double quote; a type other than
    // dword or binary; a dword that is not 4 bytes).
    bool Set(std::string_view name, std::uint32_t type, std::string_view bytes);

    // Whether a name can stand in the file.
    static bool IsWritableName(std::string_view name);
    static bool NamesEqual(std::string_view a, std::string_view b);

    std::vector<CRegistryFileLine> lines;
};
