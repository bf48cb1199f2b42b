// The token-reading half of CPgnReader.

#include <stdio_ext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pgn/PgnReader.h"

namespace {

constexpr std::size_t FirstFill = 4096;
constexpr std::size_t InputCapacity = 65536;

// Character classes, one table lookup per character.
constexpr std::uint8_t ClassBlank = 1;
constexpr std::uint8_t ClassDigit = 2;
constexpr std::uint8_t ClassSymbol = 4;
constexpr std::uint8_t ClassTokenStart = 8;

struct CCharClasses {
    constexpr CCharClasses() : of() {
        for (int c = 'A'; c <= 'Z'; ++c) of[c] = ClassSymbol | ClassTokenStart;
        for (int c = 'a'; c <= 'z'; ++c) of[c] = ClassSymbol | ClassTokenStart;
        for (int c = '0'; c <= '9'; ++c) of[c] = ClassDigit | ClassSymbol | ClassTokenStart;
        for (char c : {'_', '+', '#', '=', ':', '-', '!', '?', '/'})
            of[static_cast<unsigned char>(c)] = ClassSymbol | ClassTokenStart;
        for (char c : {'(', ')', '*', '.', '<', '>', '[', ']', '{', '}', '"', '$'})
            of[static_cast<unsigned char>(c)] = ClassTokenStart;
        for (char c : {' ', '\t', '\n', '\r'}) of[static_cast<unsigned char>(c)] = ClassBlank;
    }
    std::uint8_t of[256];
};
constexpr CCharClasses Classes;

inline bool IsBlank(int c) {
    return (Classes.of[c] & ClassBlank) != 0;
}

inline bool IsDigit(int c) {
    return c >= 0 && (Classes.of[c] & ClassDigit) != 0;
}

inline bool IsSymbolChar(int c) {
    return c >= 0 && (Classes.of[c] & ClassSymbol) != 0;
}

inline bool IsLineEnd(int c) {
    return c == '\n' || c == '\r';
}

// The characters that end a run of a string's plain characters.
inline bool EndsStringRun(char c) {
    return c == '"' || c == '\\' || c == '\n' || c == '\r';
}

inline bool StartsToken(int c) {
    return (Classes.of[c] & ClassTokenStart) != 0;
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

void CPgnReader::CTextBuffer::AddRun(const char* text, std::size_t n) {
    // Strings hold no NUL: like appending to a CByteString, a NUL adds nothing.
    if (std::memchr(text, '\0', n) != nullptr) {
        for (std::size_t i = 0; i < n; ++i) Add(static_cast<unsigned char>(text[i]));
        return;
    }
    if (!GrowFor(n)) return;
    std::memcpy(data + length, text, n);
    length += n;
}

bool CPgnReader::CTextBuffer::GrowFor(std::size_t n) {
    while (length + n + 1 > capacity) {
        if (!Grow()) return false;
    }
    return true;
}

bool CPgnReader::CTextBuffer::Grow() {
    const std::size_t wanted = capacity < 64 ? 64 : capacity * 2;
    char* block = static_cast<char*>(std::realloc(data, wanted));
    if (block == nullptr) return false;
    data = block;
    capacity = wanted;
    return true;
}

void CPgnReader::SetFile(std::FILE* stream) {
    const std::int64_t offset = stream == nullptr ? 0 : static_cast<std::int64_t>(ftello(stream));
    StartInput(stream, offset < 0 ? 0 : offset);
}

bool CPgnReader::StartInput(std::FILE* stream, std::int64_t start) {
    file = stream;
    if (input.size() != InputCapacity) input.resize(InputCapacity);
    inputOffset = start;
    inputLength = 0;
    cursor = 0;
    nextFill = FirstFill;
    if (file == nullptr) return false;
    // The input is read by offset, past the stream's own buffer, so text written to the
    // stream and not yet flushed must reach the file first.
    if (__fpending(file) > 0 && std::fflush(file) != 0) return false;
    // A stream without a file descriptor (one in memory) is read through the stream.
    descriptor = ::fileno(file);
    return descriptor >= 0 || fseeko(file, static_cast<off_t>(start), SEEK_SET) == 0;
}

bool CPgnReader::Refill() {
    if (file == nullptr) return false;
    inputOffset += static_cast<std::int64_t>(inputLength);
    cursor = 0;
    inputLength = 0;
    // Reads start small, since a game is short and the next read starts elsewhere, and grow.
    ssize_t got;
    if (descriptor < 0) {
        got = static_cast<ssize_t>(std::fread(input.data(), 1, nextFill, file));
    } else {
        do {
            got = ::pread(descriptor, input.data(), nextFill, static_cast<off_t>(inputOffset));
        } while (got < 0 && errno == EINTR);
    }
    if (nextFill < InputCapacity) nextFill *= 2;
    if (got <= 0) return false;
    inputLength = static_cast<std::size_t>(got);
    return true;
}

void CPgnReader::FinishInput() {
    // Leaves the stream where the lexer stopped, as if it had read the stream itself.
    if (file != nullptr) fseeko(file, static_cast<off_t>(Offset()), SEEK_SET);
}

int CPgnReader::PeekChar() {
    return Peek();
}

int CPgnReader::ReadCharSlowly(PgnTokenKind expected) {
    for (;;) {
        int c = Get();
        if (c < 0) {
            lastChar = -1;
            return -1;
        }
        // A ';' comments out the rest of the line (except where a brace comment's first
        // character is sought), and a '%' in the first column starts an escape line.
        if (((lastChar == '\n' || lastChar == '\r') && c == '%') ||
            (c == ';' && expected != TokenComment)) {
            do {
                c = Get();
                if (c < 0) {
                    lastChar = -1;
                    return -1;
                }
                lastChar = static_cast<std::int8_t>(c);
            } while (c != '\n');
            lineDropped = true;
            continue;
        }
        lastChar = static_cast<std::int8_t>(c);
        return c;
    }
}

bool CPgnReader::NextToken(PgnTokenKind expected, CPgnToken& out) {
    if (&out == &token) textPending = false;
    rawText.length = 0;
    contentText.length = 0;
    const bool gatherRaw =
        gatherText &&
        (rawMode == RawAll ||
         (rawMode == RawTagValues && (expected == TokenString || expected == TokenRightBracket)));
    stringCut = false;
    bracketMissing = false;
    // A tag pair stands on one line: once the skip to its ']' has passed the end of that
    // line, only blanks may come before the ']'. Anything else is the next token, and the
    // line's end closes the pair in the ']''s place.
    bool lineEnded = false;
    int c;
    for (;;) {
        const std::int8_t before = lastChar;
        lineDropped = false;
        c = ReadChar(expected);
        if (c < 0) return false;
        if (gatherRaw) rawText.Add(c);
        // A line comment or an escape line ends the line too.
        if (IsLineEnd(c) || lineDropped) lineEnded = true;
        if (IsBlank(c) || c == 0) continue;  // a NUL is nothing, in a comment too
        if (expected == TokenRightBracket && c != ']') {
            if (!lineEnded) continue;
            Unget();
            lastChar = before;
            if (gatherRaw) rawText.DropLast();
            bracketMissing = true;
            c = ']';
            break;
        }
        if (expected == TokenComment) break;
        if (StartsToken(c)) break;
        // A character that starts no token (a byte order mark, an at sign, a Latin-1 letter
        // outside a string) is skipped, and reading goes on with the next token.
    }

    if (&out == &token) tokenStart = Offset() - 1;
    out.number = 0;
    if (expected == TokenComment) {
        // The body runs up to the next '}', which stays in the file for the next token.
        out.kind = TokenComment;
        if (c == '}') {
            if (gatherRaw) rawText.DropLast();
            Unget();
        } else {
            if (gatherText) contentText.Add(c);
            for (;;) {
                if (cursor == inputLength && !Refill()) return false;
                const char* from = input.data() + cursor;
                const char* brace =
                    static_cast<const char*>(std::memchr(from, '}', inputLength - cursor));
                const std::size_t n = brace == nullptr ? inputLength - cursor
                                                       : static_cast<std::size_t>(brace - from);
                if (gatherText) contentText.AddRun(from, n);
                if (gatherRaw) rawText.AddRun(from, n);
                cursor += n;
                if (brace != nullptr) break;
            }
        }
    } else if (c == '"') {
        // A string holds no line break: one without its closing quote ends with its line
        // (or the file), which is left for the next token, and keeps what it read.
        out.kind = TokenString;
        for (;;) {
            // Plain characters up to the next quote, backslash or line end go in one piece.
            if (cursor == inputLength && !Refill()) {
                stringCut = true;
                break;
            }
            const char* from = input.data() + cursor;
            const char* end = input.data() + inputLength;
            const char* p = from;
            while (p < end && !EndsStringRun(*p)) ++p;
            const std::size_t n = static_cast<std::size_t>(p - from);
            if (gatherText) contentText.AddRun(from, n);
            if (gatherRaw) rawText.AddRun(from, n);
            cursor += n;
            if (p == end) continue;
            if (IsLineEnd(*p)) {
                stringCut = true;
                break;
            }
            int d = Get();
            if (gatherRaw) rawText.Add(d);
            if (d == '"') break;
            // The escaped character, whatever it is, but a line end.
            d = Peek();
            if (d < 0 || IsLineEnd(d)) {
                stringCut = true;
                break;
            }
            ++cursor;
            if (gatherRaw) rawText.Add(d);
            if (gatherText) contentText.Add(d);
        }
    } else if (c == '$') {
        out.kind = TokenNag;
        // Wraps like the 32-bit counter it is; only the low byte is ever used.
        std::uint32_t value = 0;
        while (IsDigit(Peek())) {
            const int d = Get();
            if (gatherRaw) rawText.Add(d);
            value = value * 10u + static_cast<std::uint32_t>(d - '0');
        }
        out.number = static_cast<std::int32_t>(value);
    } else if (PunctuationKind(c) != TokenUnknown) {
        out.kind = PunctuationKind(c);
    } else if (IsDigit(c) && expected != TokenSymbol) {
        out.kind = TokenInt;
        std::uint32_t value = static_cast<std::uint32_t>(c - '0');
        while (IsDigit(Peek())) {
            const int d = Get();
            if (gatherRaw) rawText.Add(d);
            value = value * 10u + static_cast<std::uint32_t>(d - '0');
        }
        out.number = static_cast<std::int32_t>(value);
    } else {
        out.kind = TokenSymbol;
        // A symbol's text is gathered even when the movetext is only skipped: the skip
        // must know a result when it meets one.
        contentText.Add(c);
        // Runs of symbol characters are taken from the buffer in one piece.
        for (;;) {
            const char* from = input.data() + cursor;
            const char* end = input.data() + inputLength;
            const char* p = from;
            while (p < end && IsSymbolChar(static_cast<unsigned char>(*p))) ++p;
            const std::size_t n = static_cast<std::size_t>(p - from);
            contentText.AddPlainRun(from, n);
            if (gatherRaw) rawText.AddPlainRun(from, n);
            cursor += n;
            if (p < end || !IsSymbolChar(Peek())) break;
        }
    }
    // A string's raw text is never read while reading a game (only an unquoted tag value's).
    if (gatherRaw && !(rawMode == RawTagValues && out.kind == TokenString))
        out.raw = rawText.Text();
    if (gatherText) {
        if (rawMode != RawAll && &out == &token) {
            textPending = true;
        } else if (contentText.length != 0 || out.text.length != 0) {
            // Punctuation leaves text empty; an empty text needs no new assignment.
            out.text = contentText.Text();
        }
    } else if (out.kind == TokenSymbol) {
        out.text = contentText.Text();
    }
    return true;
}

bool CPgnReader::IsResultText(const char* text, std::size_t length) {
    return (length == 3 &&
            (std::memcmp(text, "1-0", 3) == 0 || std::memcmp(text, "0-1", 3) == 0)) ||
           (length == 7 && std::memcmp(text, "1/2-1/2", 7) == 0);
}

bool CPgnReader::SkipTokens() {
    // Consumes exactly what NextToken(TokenSymbol, ...) would, token after token, without
    // making tokens, and stops after a '[', a '{' or a result, which becomes the lookahead.
    for (;;) {
        const int c = ReadChar(TokenSymbol);
        if (c < 0) return false;
        if (c == '[' || c == '{' || c == '*') {
            tokenStart = Offset() - 1;
            token.kind = c == '[' ? TokenLeftBracket : c == '{' ? TokenLeftBrace : TokenAsterisk;
            textPending = false;
            return true;
        }
        if (c == '"') {
            // As in NextToken: the string ends at its quote, or before its line's end.
            for (;;) {
                const int d = Peek();
                if (d < 0) return false;
                if (IsLineEnd(d)) break;
                ++cursor;
                if (d == '"') break;
                if (d == '\\') {
                    const int e = Peek();
                    if (e < 0) return false;
                    if (!IsLineEnd(e)) ++cursor;
                }
            }
        } else if (c == '$') {
            while (IsDigit(Peek())) ++cursor;
        } else if (c >= 0 && IsSymbolChar(c)) {
            // The first few characters tell a result.
            char run[8] = {static_cast<char>(c)};
            std::size_t length = 1;
            const std::int64_t at = Offset() - 1;
            for (;;) {
                const char* end = input.data() + inputLength;
                const char* p = input.data() + cursor;
                while (p < end && IsSymbolChar(static_cast<unsigned char>(*p))) ++p;
                for (const char* q = input.data() + cursor; q < p && length < sizeof run; ++q)
                    run[length++] = *q;
                cursor = static_cast<std::size_t>(p - input.data());
                if (p < end || !IsSymbolChar(Peek())) break;
            }
            if (IsResultText(run, length)) {
                run[length] = '\0';
                tokenStart = at;
                token.kind = TokenSymbol;
                token.text = run;
                textPending = false;
                return true;
            }
        }
        // Blanks, punctuation and characters that start no token need nothing more.
    }
}

bool CPgnReader::PeekToken(CPgnToken& out) {
    if (!tokenValid) return false;
    MaterializeText();
    out = token;
    return true;
}

bool CPgnReader::Advance(PgnTokenKind expected, CPgnToken& out) {
    if (!tokenValid) return false;
    MaterializeText();
    out = token;
    tokenValid = NextToken(expected, token);
    return true;
}
