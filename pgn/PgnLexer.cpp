// The token-reading half of CPgnReader.

#include <cstdio>

#include "pgn/PgnReader.h"

namespace {

inline bool IsBlank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

inline bool IsSymbolChar(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '_' || c == '+' ||
           c == '#' || c == '=' || c == ':' || c == '-' || c == '!' || c == '?' || c == '/';
}

// The kind of a one-character punctuation token, or TokenUnknown.
inline PgnTokenKind PunctuationKind(int c) {
    switch (c) {
        case '(':
            return TokenLeftParenthesis;
        case ')':
            return TokenRightParenthesis;
        case '*':
            return TokenAsterisk;
        case '.':
            return TokenPeriod;
        case '<':
            return TokenLeftAngle;
        case '>':
            return TokenRightAngle;
        case '[':
            return TokenLeftBracket;
        case ']':
            return TokenRightBracket;
        case '{':
            return TokenLeftBrace;
        case '}':
            return TokenRightBrace;
        default:
            return TokenUnknown;
    }
}

}  // namespace

int CPgnReader::PeekChar() {
    const int c = getc_unlocked(file);
    if (c == EOF) return -1;
    std::ungetc(c, file);
    return c;
}

int CPgnReader::ReadChar(PgnTokenKind expected) {
    for (;;) {
        int c = getc_unlocked(file);
        if (c == EOF) {
            lastChar = -1;
            return -1;
        }
        // A ';' comments out the rest of the line (except where a brace comment's first
        // character is sought), and a '%' in the first column starts an escape line.
        if (((lastChar == '\n' || lastChar == '\r') && c == '%') ||
            (c == ';' && expected != TokenComment)) {
            do {
                c = getc_unlocked(file);
                if (c == EOF) {
                    lastChar = -1;
                    return -1;
                }
                lastChar = static_cast<std::int8_t>(c);
            } while (c != '\n');
            continue;
        }
        lastChar = static_cast<std::int8_t>(c);
        return c;
    }
}

bool CPgnReader::NextToken(PgnTokenKind expected, CPgnToken& out) {
    out.raw = "";
    for (;;) {
        const int c = ReadChar(expected);
        if (c < 0) return false;
        out.raw.Append(static_cast<char>(c));
        if (IsBlank(c)) continue;
        if (expected == TokenRightBracket && c != ']') continue;

        out.number = 0;
        if (expected == TokenComment) {
            // The body runs up to the next '}', which stays in the file for the next token.
            out.kind = TokenComment;
            out.text = "";
            if (c == '}') {
                out.raw.length = out.raw.length - 1;
                out.raw.data[out.raw.length] = '\0';
                std::ungetc(c, file);
                return true;
            }
            out.text.Append(static_cast<char>(c));
            for (;;) {
                const int d = getc_unlocked(file);
                if (d == EOF) return false;
                if (d == '}') {
                    std::ungetc(d, file);
                    return true;
                }
                out.text.Append(static_cast<char>(d));
                out.raw.Append(static_cast<char>(d));
            }
        }

        if (c == '"') {
            out.kind = TokenString;
            out.text = "";
            for (;;) {
                int d = getc_unlocked(file);
                if (d == EOF) return false;
                out.raw.Append(static_cast<char>(d));
                if (d == '"') return true;
                if (d == '\\') {
                    d = getc_unlocked(file);
                    if (d == EOF) return false;
                    out.raw.Append(static_cast<char>(d));
                }
                out.text.Append(static_cast<char>(d));
            }
        }
        if (c == '$') {
            out.kind = TokenNag;
            out.text = "";
            std::int32_t value = 0;
            // Wraps like the 32-bit counter it is; only the low byte is ever used.
            while (IsDigit(PeekChar())) {
                const int d = getc_unlocked(file);
                out.raw.Append(static_cast<char>(d));
                value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) * 10u +
                                                  static_cast<std::uint32_t>(d - '0'));
            }
            out.number = value;
            return true;
        }
        const PgnTokenKind punctuation = PunctuationKind(c);
        if (punctuation != TokenUnknown) {
            out.kind = punctuation;
            out.text = "";
            return true;
        }
        if (IsDigit(c) && expected != TokenSymbol) {
            out.kind = TokenInt;
            out.text = "";
            std::uint32_t value = static_cast<std::uint32_t>(c - '0');
            while (IsDigit(PeekChar())) {
                const int d = getc_unlocked(file);
                out.raw.Append(static_cast<char>(d));
                value = value * 10u + static_cast<std::uint32_t>(d - '0');
            }
            out.number = static_cast<std::int32_t>(value);
            return true;
        }
        if (IsSymbolChar(c)) {
            out.kind = TokenSymbol;
            out.text = "";
            out.text.Append(static_cast<char>(c));
            while (IsSymbolChar(PeekChar())) {
                const int d = getc_unlocked(file);
                out.text.Append(static_cast<char>(d));
                out.raw.Append(static_cast<char>(d));
            }
            return true;
        }
        // A character that starts no token (a byte order mark, an at sign, a Latin-1 letter
        // outside a string) is skipped, and reading goes on with the next token.
    }
}

bool CPgnReader::PeekToken(CPgnToken& out) const {
    if (!tokenValid) return false;
    out = token;
    return true;
}

bool CPgnReader::Advance(PgnTokenKind expected, CPgnToken& out) {
    if (!tokenValid) return false;
    out = token;
    tokenValid = NextToken(expected, token);
    return true;
}

bool CPgnReader::Skip(PgnTokenKind expected) {
    if (!tokenValid) return false;
    tokenValid = NextToken(expected, token);
    return true;
}
