/*
 * Converts between the program's NUL-terminated 8-bit texts and Qt's UTF-16 strings and keeps a
 * table from bytes to UTF-16 positions. Widening fills the table with one entry per byte and one
 * for the end; the multi-line form then lowers the entries by the carriage returns it dropped. The
 * two lookups at the end read that table in either direction, so it must stem from the same text
 * as the string shown.
 */
#include "platform/qt/Text.h"

#include <algorithm>
#include <cstring>

namespace {

// The length of the valid UTF-8 sequence at p (1 to 4) and its code point, or 0 when the byte
// does not start one.
int DecodeUtf8(const unsigned char* p, char32_t& code) {
    unsigned char c = p[0];
    int length = 0;
    if (c < 0x80) {
        code = c;
        return 1;
    }
    // The lead bytes 0xC0 and 0xC1 could only start overlong forms, so they are refused here.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        code = c & 0x07;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;  // also stops at the terminating NUL
        code = (code << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not valid UTF-8.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

}  // namespace

// Each byte of a character gets the position where the character starts: "a", 0xC3 0xA9, "b" gives
// the offsets 0, 1, 1, 2, 3.
QString Widen(const char* text, std::vector<int>* offsets) {
    QString result;
    if (offsets != nullptr) offsets->clear();
    if (text == nullptr) {
        if (offsets != nullptr) offsets->push_back(0);
        return result;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    std::size_t length = std::strlen(text);
    result.reserve(static_cast<qsizetype>(length));
    if (offsets != nullptr) offsets->reserve(length + 1);
    std::size_t i = 0;
    while (i < length) {
        char32_t code = 0;
        int n = DecodeUtf8(p + i, code);
        if (n == 0) {
            n = 1;
            code = p[i];  // Latin-1
        }
        for (int k = 0; k < n; ++k)
            if (offsets != nullptr) offsets->push_back(static_cast<int>(result.size()));
        // A surrogate pair: 0x1F600 becomes 0xD83D 0xDE00, and the next offset is two further on.
        if (code >= 0x10000) {
            result.append(QChar(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10))));
            result.append(QChar(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF))));
        } else {
            result.append(QChar(static_cast<char16_t>(code)));
        }
        i += static_cast<std::size_t>(n);
    }
    if (offsets != nullptr) offsets->push_back(static_cast<int>(result.size()));
    return result;
}

CByteString Narrow(const QString& text) {
    QByteArray bytes = text.toUtf8();
    return CByteString(bytes.constData());
}

QString WidenMultiLineText(const char* text, std::vector<int>& offsets) {
    QString wide = Widen(text, &offsets);
    QString compact;
    compact.reserve(wide.size());
    std::vector<int> shift(static_cast<std::size_t>(wide.size()) + 1, 0);
    int removed = 0;
    for (qsizetype i = 0; i < wide.size(); ++i) {
        shift[static_cast<std::size_t>(i)] = removed;
        if (wide[i] == QChar('\r') && i + 1 < wide.size() && wide[i + 1] == QChar('\n')) {
            ++removed;
            continue;
        }
        compact.append(wide[i]);
    }
    shift[static_cast<std::size_t>(wide.size())] = removed;
    // Both bytes of a CR LF land on the one line break: "a", CR, LF, "b" turns the offsets 0, 1,
    // 2, 3, 4 into 0, 1, 1, 2, 3.
    for (int& offset : offsets) offset -= shift[static_cast<std::size_t>(offset)];
    return compact;
}

// The offsets never fall, so a binary search works. It finds the first byte of a character, and a
// position past the end gives the text's length.
int ByteOffsetOfPosition(const std::vector<int>& offsets, int position) {
    auto found = std::lower_bound(offsets.begin(), offsets.end(), position);
    if (found == offsets.end()) return offsets.empty() ? 0 : static_cast<int>(offsets.size()) - 1;
    return static_cast<int>(found - offsets.begin());
}

int PositionOfByte(const std::vector<int>& offsets, int byteOffset) {
    if (offsets.empty()) return 0;
    byteOffset = std::clamp(byteOffset, 0, static_cast<int>(offsets.size()) - 1);
    return offsets[static_cast<std::size_t>(byteOffset)];
}
