/*
 * Turns the text of a key file into a list of lines and back, and looks up or replaces values in
 * that list. Parse cuts the text at newlines and hands each piece to ParseValue, while Set builds
 * its new line with FormatLine; the two must stay inverses, or a stored value would not read back
 * the same. Format writes out the text field alone, so the name, type and bytes of a line serve
 * lookups and must agree with its text.
 */
#include "platform/RegistryFile.h"

#include <cstdio>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Folds ASCII letters only and ignores the locale; bytes of multi-byte UTF-8 characters pass
// through, so accented letters still compare by exact case.
char Fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Takes an unsigned char because a plain char may be signed, and a UTF-8 byte such as 0xC3 would
// then be negative and count as below 0x20.
bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// A bare name is a run of anything but blanks, '=', '"' and control characters, and does
// not begin like a comment.
bool IsBareNameCharacter(char c) {
    return !IsBlank(c) && c != '=' && c != '"' && !IsControl(static_cast<unsigned char>(c));
}

// Decides whether FormatLine may leave out the quotes. It is stricter than the character scan in
// ParseValue: a leading '#' or ';' would turn the written line into a comment, and an empty name
// would leave nothing before the '='.
bool IsBareName(std::string_view name) {
    if (name.empty() || name.front() == '#' || name.front() == ';') return false;
    if (name.substr(0, 3) == ByteOrderMark) return false;  // it would vanish at the file's start
    for (char c : name) {
        if (!IsBareNameCharacter(c)) return false;
    }
    return true;
}

// Collects each character's code from its lead byte and 6 bits per following byte. E2 82 AC starts
// with code 2, becomes 0x82, then 0x20AC, and is accepted.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t follow;
        std::uint32_t code;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // Leads C0 and C1 are refused because they could only spell codes below 0x80, so
            // two-byte forms need no overlong check further down.
            follow = 1;
            code = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            follow = 2;
            code = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            follow = 3;
            code = c & 0x07u;
        } else {
            return false;
        }
        // i + follow is the index of the character's last byte, so this stops a cut-off sequence
        // before the loop reads past the end.
        if (i + follow >= text.size()) return false;
        for (std::size_t k = 1; k <= follow; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0u) != 0x80u) return false;
            code = (code << 6) | (d & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        if ((follow == 2 && code < 0x800) || (follow == 3 && code < 0x10000) ||
            (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return false;
        }
        i += follow + 1;
    }
    return true;
}

// A double quote inside the bytes is fine, since ParseValue takes the last quote of the line as
// the closing one: a"b is written as "a"b" and reads back whole.
bool CanQuote(std::string_view bytes) {
    for (char c : bytes) {
        if (IsControl(static_cast<unsigned char>(c))) return false;
    }
    return IsValidUtf8(bytes);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Fold(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Leaves value alone on failure. The limits of 8 hex and 10 decimal digits count leading zeros and
// keep number far from overflowing 64 bits, so the range can be checked after the loop. A bare
// "0x" falls to the decimal branch and fails at the 'x'.
bool ParseDword(std::string_view text, std::uint32_t& value) {
    if (text.empty()) return false;
    bool negative = false;
    std::uint64_t number = 0;
    if (text.size() > 2 && text[0] == '0' && Fold(text[1]) == 'x') {
        text.remove_prefix(2);
        if (text.size() > 8) return false;
        for (char c : text) {
            const int digit = HexDigit(c);
            if (digit < 0) return false;
            number = number * 16 + static_cast<std::uint64_t>(digit);
        }
    } else {
        if (text.front() == '-') {
            negative = true;
            text.remove_prefix(1);
        }
        if (text.empty() || text.size() > 10) return false;
        for (char c : text) {
            if (c < '0' || c > '9') return false;
            number = number * 10 + static_cast<std::uint64_t>(c - '0');
        }
        if (negative ? number > 0x80000000u : number > 0xFFFFFFFFu) return false;
    }
    // Negation wraps in 64 bits and the cast keeps the low 32: -1 becomes 0xFFFFFFFF.
    value = static_cast<std::uint32_t>(negative ? (0 - number) : number);
    return true;
}

// high holds the first digit of an unfinished byte, or -1 between bytes. "f03f", "f0 3f" and
// "f0,3f" all give two bytes, "f 0" fails, and empty text gives an empty value.
bool ParseHexBytes(std::string_view text, std::string& bytes) {
    std::string out;
    int high = -1;
    for (char c : text) {
        if (IsBlank(c) || c == ',') {
            if (high >= 0) return false;  // a byte is two digits side by side
            continue;
        }
        const int digit = HexDigit(c);
        if (digit < 0) return false;
        if (high < 0) {
            high = digit;
        } else {
            out.push_back(static_cast<char>(high * 16 + digit));
            high = -1;
        }
    }
    if (high >= 0) return false;
    bytes = std::move(out);
    return true;
}

std::string DwordBytes(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
    return bytes;
}

// Reads four bytes unchecked; Set verifies the size before FormatLine gets here.
std::uint32_t DwordValue(std::string_view bytes) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// name = type value, into line; false when the line is not a value.
bool ParseValue(std::string_view text, CRegistryFileLine& line) {
    std::string_view rest = Trim(text);
    if (rest.empty() || rest.front() == '#' || rest.front() == ';') return false;
    std::string_view name;
    if (rest.front() == '"') {
        // There is no escape for a quote within a name, so the next one ends it; IsWritableName
        // refuses such names for this reason.
        const std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) return false;
        name = rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
    } else {
        std::size_t end = 0;
        while (end < rest.size() && IsBareNameCharacter(rest[end])) ++end;
        if (end == 0) return false;
        name = rest.substr(0, end);
        rest.remove_prefix(end);
    }
    for (char c : name) {
        if (IsControl(static_cast<unsigned char>(c))) return false;
    }
    rest = Trim(rest);
    if (rest.empty() || rest.front() != '=') return false;
    // Stored before the value is examined, so a line with a broken value still carries its name
    // and Set can replace it in place.
    line.name = std::string(name);
    line.hasName = true;
    rest = Trim(rest.substr(1));

    // The word also ends at a quote, so binary"abc" parses without a blank between.
    std::size_t wordEnd = 0;
    while (wordEnd < rest.size() && !IsBlank(rest[wordEnd]) && rest[wordEnd] != '"') ++wordEnd;
    std::string word;
    for (char c : rest.substr(0, wordEnd)) word.push_back(Fold(c));
    rest = Trim(rest.substr(wordEnd));

    if (word == "dword") {
        std::uint32_t value;
        if (!ParseDword(rest, value)) return false;
        line.type = RegistryTypeDword;
        line.bytes = DwordBytes(value);
        return true;
    }
    if (word != "binary") return false;
    if (!rest.empty() && rest.front() == '"') {
        // The closing quote must end the line and differ from the opening one; a remark after the
        // value makes the line malformed.
        const std::size_t close = rest.rfind('"');
        if (close == 0 || close != rest.size() - 1) return false;
        line.type = RegistryTypeBinary;
        line.bytes = std::string(rest.substr(1, close - 1));
        return true;
    }
    std::size_t hexEnd = 0;
    while (hexEnd < rest.size() && !IsBlank(rest[hexEnd])) ++hexEnd;
    std::string hexWord;
    for (char c : rest.substr(0, hexEnd)) hexWord.push_back(Fold(c));
    if (hexWord != "hex") return false;
    std::string bytes;
    if (!ParseHexBytes(rest.substr(hexEnd), bytes)) return false;
    line.type = RegistryTypeBinary;
    line.bytes = std::move(bytes);
    return true;
}

std::string FormatLine(std::string_view name, std::uint32_t type, std::string_view bytes) {
    std::string text;
    if (IsBareName(name)) {
        text = std::string(name);
    } else {
        text = "\"" + std::string(name) + "\"";
    }
    if (type == RegistryTypeDword) {
        char number[16];
        // Printed as signed, so 0xFFFFFFFF is written as -1, which ParseDword turns back into the
        // same 32 bits.
        std::snprintf(number, sizeof number, "%d", static_cast<std::int32_t>(DwordValue(bytes)));
        return text + " = dword " + number;
    }
    // Text is preferred for readability. Bytes with a terminating zero fail CanQuote and go out as
    // hex: "ab" plus the zero becomes 61 62 00.
    if (CanQuote(bytes)) return text + " = binary \"" + std::string(bytes) + "\"";
    text += " = binary hex";
    static constexpr char digits[] = "0123456789abcdef";
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text += ' ';
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

}  // namespace

bool CRegistryFile::NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i])) return false;
    }
    return true;
}

bool CRegistryFile::IsWritableName(std::string_view name) {
    for (char c : name) {
        if (c == '"' || IsControl(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

CRegistryFile CRegistryFile::Parse(std::string_view text) {
    CRegistryFile file;
    while (text.substr(0, 3) == ByteOrderMark) text.remove_prefix(3);
    while (!text.empty()) {
        // A last line without a newline takes all that remains, and a final newline adds no empty
        // line, so Format does not grow the file on each round trip.
        std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        while (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        CRegistryFileLine line;
        line.text = std::string(raw);
        line.isValue = ParseValue(raw, line);
        if (!line.isValue) {
            line.type = 0;
            line.bytes.clear();
        }
        file.lines.push_back(std::move(line));
    }
    return file;
}

std::string CRegistryFile::Format() const {
    std::string text;
    for (const CRegistryFileLine& line : lines) {
        text += line.text;
        text += '\n';
    }
    return text;
}

// The pointer leads into lines and dangles once Set replaces that vector. Malformed lines are
// passed over, so a broken X followed by a good X yields the good one.
const CRegistryFileLine* CRegistryFile::Find(std::string_view name) const {
    for (const CRegistryFileLine& line : lines) {
        if (line.isValue && NamesEqual(line.name, name)) return &line;
    }
    return nullptr;
}

// All checks come before any change, so a false return leaves lines as they were.
bool CRegistryFile::Set(std::string_view name, std::uint32_t type, std::string_view bytes) {
    if (!IsWritableName(name)) return false;
    if (type != RegistryTypeDword && type != RegistryTypeBinary) return false;
    if (type == RegistryTypeDword && bytes.size() != 4) return false;
    CRegistryFileLine value;
    value.text = FormatLine(name, type, bytes);
    value.name = std::string(name);
    value.hasName = true;
    value.isValue = true;
    value.type = type;
    value.bytes = std::string(bytes);

    bool placed = false;
    std::vector<CRegistryFileLine> kept;
    kept.reserve(lines.size() + 1);
    for (CRegistryFileLine& line : lines) {
        // Tests hasName rather than isValue so that broken lines match too: broken X, Y, X becomes
        // new X, Y.
        if (line.hasName && NamesEqual(line.name, name)) {
            if (!placed) kept.push_back(value);
            placed = true;
            continue;
        }
        kept.push_back(std::move(line));
    }
    if (!placed) kept.push_back(std::move(value));
    lines = std::move(kept);
    return true;
}
