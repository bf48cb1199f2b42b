// The fast pass of CPgnReader over the tag sections of a whole file, for the index. It
// reads exactly what ReadHeaders reads, game after game, but straight from large blocks
// of the file and without building games: a tag section of the usual shape
// ([Name "Value"] pairs, one after the other) is taken here, and the movetext is skipped
// by looking only at the characters that can end it or hide a '[' (results, brace
// comments, strings, line comments and escape lines). Anything else goes to ReadHeaders
// itself.

#include <stdio_ext.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "pgn/PgnReader.h"

namespace {

constexpr std::uint8_t Blank = 1;       // blanks, and the NUL that reads as nothing
constexpr std::uint8_t Symbol = 2;      // the characters of a symbol
constexpr std::uint8_t TokenStart = 4;  // characters that start a token
constexpr std::uint8_t Special = 8;     // characters that matter while movetext is skipped
constexpr std::uint8_t Digit = 16;

struct CScanClasses {
    constexpr CScanClasses() : of() {
        for (int c = 'A'; c <= 'Z'; ++c) of[c] = Symbol | TokenStart;
        for (int c = 'a'; c <= 'z'; ++c) of[c] = Symbol | TokenStart;
        for (int c = '0'; c <= '9'; ++c) of[c] = Symbol | TokenStart | Digit;
        for (char c : {'_', '+', '#', '=', ':', '-', '!', '?', '/'})
            of[static_cast<unsigned char>(c)] = Symbol | TokenStart;
        for (char c : {'(', ')', '*', '.', '<', '>', '[', ']', '{', '}', '"', '$'})
            of[static_cast<unsigned char>(c)] |= TokenStart;
        for (char c : {' ', '\t', '\n', '\r', '\0'}) of[static_cast<unsigned char>(c)] = Blank;
        // A '-' may stand in a result ("1-0"), and a '*' is one.
        for (char c : {'[', '{', '"', ';', '%', '-', '*'})
            of[static_cast<unsigned char>(c)] |= Special;
    }
    std::uint8_t of[256];
};
constexpr CScanClasses Classes;

inline bool Is(std::uint8_t what, unsigned char c) {
    return (Classes.of[c] & what) != 0;
}

// The offset of the first character of the special class at or after i, or n.
std::size_t NextSpecial(const unsigned char* b, std::size_t i, std::size_t n) {
#ifdef __SSE2__
    // Sixteen characters at a time: most of the movetext holds none of the seven.
    const __m128i open = _mm_set1_epi8('[');
    const __m128i brace = _mm_set1_epi8('{');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i semicolon = _mm_set1_epi8(';');
    const __m128i percent = _mm_set1_epi8('%');
    const __m128i dash = _mm_set1_epi8('-');
    const __m128i star = _mm_set1_epi8('*');
    while (i + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i hit = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, brace)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, dash), _mm_cmpeq_epi8(v, star))),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, semicolon)),
                         _mm_cmpeq_epi8(v, percent)));
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        i += 16;
    }
#endif
    while (i < n && !Is(Special, b[i])) ++i;
    return i;
}

inline bool IsLineEnd(int c) {
    return c == '\n' || c == '\r';
}

}  // namespace

CPgnReader::ScanResult CPgnReader::ScanGame(const char* text, std::size_t length, bool atEnd,
                                            std::size_t* end, CHeaderFields* fields) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text);
    const std::size_t n = length;
    std::size_t i = 0;
    // The last character that the lexer's ReadChar would have delivered: a '%' after a
    // line break starts an escape line.
    int prev = lastChar;
    // What running out of text means at this point: the end of the game when the file
    // ends there, else more text is needed first.
    const auto finish = [&](std::size_t at) {
        if (!atEnd) return ScanResult::NeedMore;
        *end = at;
        lastChar = -1;
        return ScanResult::Game;
    };
    // Drops the rest of a line comment or escape line; false when the text runs out.
    const auto dropLine = [&]() {
        const void* lineEnd = i < n ? std::memchr(b + i, '\n', n - i) : nullptr;
        if (lineEnd == nullptr) return false;
        i = static_cast<std::size_t>(static_cast<const unsigned char*>(lineEnd) - b) + 1;
        prev = '\n';
        return true;
    };
    // Reads up to the next character that starts a token, as the lexer does between
    // tokens; -1 when the text runs out first.
    const auto nextTokenStart = [&]() -> int {
        for (;;) {
            if (i >= n) return -1;
            const unsigned char c = b[i++];
            if (c == ';' || (c == '%' && IsLineEnd(prev))) {
                if (!dropLine()) return -1;
                continue;
            }
            prev = c;
            if (Is(TokenStart, c)) return c;
        }
    };

    for (int f = 0; f < HeaderFieldCount; ++f) {
        fields->text[f] = f == FieldResult ? "*" : "";
        fields->length[f] = f == FieldResult ? 1 : 0;
    }

    int c = nextTokenStart();
    if (c < 0) {
        if (!atEnd) return ScanResult::NeedMore;
        lastChar = -1;
        return ScanResult::NoGame;
    }
    if (c != '[') return ScanResult::Unusual;

    // The tag section: pairs of the plain form, blanks only between them.
    for (;;) {
        const auto spaces = [&]() {
            while (i < n && (b[i] == ' ' || b[i] == '\t')) ++i;
            return i < n;
        };
        const ScanResult outOfText = atEnd ? ScanResult::Unusual : ScanResult::NeedMore;
        if (!spaces()) return outOfText;
        if (!Is(Symbol, b[i])) return ScanResult::Unusual;
        const std::size_t nameStart = i;
        while (i < n && Is(Symbol, b[i])) ++i;
        const std::size_t nameLength = i - nameStart;
        if (!spaces()) return outOfText;
        if (b[i] != '"') return ScanResult::Unusual;
        const std::size_t valueStart = ++i;
        while (i < n && b[i] != '"') {
            if (b[i] == '\\' || b[i] == '\0' || IsLineEnd(b[i])) return ScanResult::Unusual;
            ++i;
        }
        if (i >= n) return outOfText;
        const std::size_t valueLength = i - valueStart;
        ++i;
        if (!spaces()) return outOfText;
        if (b[i] != ']') return ScanResult::Unusual;
        ++i;
        prev = ']';
        for (int f = 0; f < HeaderFieldCount; ++f) {
            const char* tag = HeaderFieldTags[f];
            if (std::strlen(tag) == nameLength &&
                std::memcmp(tag, b + nameStart, nameLength) == 0) {
                fields->text[f] = text + valueStart;
                fields->length[f] = static_cast<std::uint32_t>(valueLength);
            }
        }
        c = nextTokenStart();
        if (c < 0) return finish(n);
        if (c != '[') break;
    }

    // A brace comment, its '{' read: leading blanks and escape lines as the lexer reads
    // them, then the body up to the '}'; false when the text runs out first.
    const auto skipComment = [&]() {
        prev = '{';
        int first = -1;
        while (i < n) {
            const unsigned char d = b[i++];
            if (d == '%' && IsLineEnd(prev)) {
                if (!dropLine()) return false;
                continue;
            }
            prev = d;
            if (!Is(Blank, d)) {
                first = d;
                break;
            }
        }
        if (first < 0) return false;
        if (first != '}') {
            const void* brace = i < n ? std::memchr(b + i, '}', n - i) : nullptr;
            if (brace == nullptr) return false;
            i = static_cast<std::size_t>(static_cast<const unsigned char*>(brace) - b) + 1;
        }
        prev = '}';
        return true;
    };
    // After the result, the comments that follow it stay with the game, and the next
    // token starts the next game, whether or not it is a tag section.
    const auto afterResult = [&]() {
        prev = b[i - 1];
        for (;;) {
            const int d = nextTokenStart();
            if (d < 0) return finish(n);
            if (d != '{') {
                *end = i - 1;
                lastChar = static_cast<std::int8_t>(d);
                return ScanResult::Game;
            }
            if (!skipComment()) return finish(n);
        }
    };

    // The movetext, up to the '[' of the next game or the end of its result. Only the
    // characters of the special class change anything; the rest is passed over in bulk.
    --i;
    for (;;) {
        i = NextSpecial(b, i, n);
        if (i >= n) return finish(n);
        const unsigned char s = b[i];
        if (s == '[') {
            *end = i;
            lastChar = '[';
            return ScanResult::Game;
        }
        if (s == '%' && !(i > 0 && IsLineEnd(b[i - 1]))) {
            ++i;
            continue;
        }
        if (s == '-') {
            // The symbol that holds it, as the lexer cuts it: the digits right after a
            // '$' are the NAG's.
            std::size_t from = i;
            while (from > 0 && Is(Symbol, b[from - 1])) --from;
            if (from > 0 && b[from - 1] == '$') {
                while (from < i && Is(Digit, b[from])) ++from;
            }
            std::size_t to = i + 1;
            while (to < n && Is(Symbol, b[to])) ++to;
            if (to >= n && !atEnd) return ScanResult::NeedMore;
            i = to;
            if (IsResultText(text + from, to - from)) return afterResult();
            continue;
        }
        ++i;
        if (s == '*') return afterResult();
        if (s == ';' || s == '%') {
            if (!dropLine()) return finish(n);
        } else if (s == '"') {
            // As the lexer reads it: up to the quote, or up to the end of its line.
            for (;;) {
                while (i < n && b[i] != '"' && b[i] != '\\' && !IsLineEnd(b[i])) ++i;
                if (i >= n) return finish(n);
                if (IsLineEnd(b[i])) break;
                if (b[i] == '"') {
                    ++i;
                    break;
                }
                // A backslash escapes the character after it, but a line end.
                if (i + 1 >= n) return finish(n);
                if (IsLineEnd(b[i + 1])) {
                    ++i;
                    break;
                }
                i += 2;
            }
        } else if (!skipComment()) {
            return finish(n);
        }
    }
}

bool CPgnReader::ReadHeadersSlowly(std::FILE* stream, std::int64_t start, std::int64_t* end,
                                   CHeaderSink& sink, bool* more) {
    CGame* read = nullptr;
    if (!ReadHeaders(stream, start, end, &read) || *end <= start) {
        delete read;
        return false;
    }
    std::unique_ptr<CGame> owned(read);
    CHeaderFields fields;
    for (int f = 0; f < HeaderFieldCount; ++f) {
        const CByteString& value = owned->TagValue(HeaderFieldTags[f]);
        fields.text[f] = value.c_str();
        fields.length[f] = value.length;
    }
    *more = sink.TakeGame(start, *end, fields);
    return true;
}

void CPgnReader::ScanHeaders(std::FILE* stream, std::int64_t start, CHeaderSink& sink) {
    // Text written to the stream and not yet flushed must reach the file first.
    const int fd = stream == nullptr ? -1 : ::fileno(stream);
    if (fd < 0 || start < 0 || (__fpending(stream) > 0 && std::fflush(stream) != 0)) {
        CGameSource::ScanHeaders(stream, start, sink);
        return;
    }
    std::unique_ptr<char[]> block(new (std::nothrow) char[scanBlock]);
    if (block == nullptr) {
        CGameSource::ScanHeaders(stream, start, sink);
        return;
    }
    // block holds the file's bytes from blockOffset; length of them are read.
    std::int64_t blockOffset = start;
    std::size_t length = 0;
    bool atEnd = false;
    for (;;) {
        const std::size_t at = static_cast<std::size_t>(start - blockOffset);
        std::size_t end = 0;
        CHeaderFields fields;
        const ScanResult result = ScanGame(block.get() + at, length - at, atEnd, &end, &fields);
        if (result == ScanResult::NoGame) return;
        if (result == ScanResult::NeedMore) {
            if (at == 0 && length == scanBlock) {
                // A game longer than a block is read the ordinary way.
                std::int64_t gameEnd = 0;
                bool more = true;
                if (!ReadHeadersSlowly(stream, start, &gameEnd, sink, &more) || !more) return;
                start = gameEnd;
                blockOffset = start;
                length = 0;
                atEnd = false;
                continue;
            }
            // The game's text goes to the front, and the rest of the block is filled.
            std::memmove(block.get(), block.get() + at, length - at);
            length -= at;
            blockOffset = start;
            while (length < scanBlock) {
                const ssize_t got = ::pread(fd, block.get() + length, scanBlock - length,
                                            static_cast<off_t>(blockOffset + length));
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) {
                    atEnd = true;
                    break;
                }
                length += static_cast<std::size_t>(got);
            }
            continue;
        }
        if (result == ScanResult::Unusual) {
            std::int64_t gameEnd = 0;
            bool more = true;
            if (!ReadHeadersSlowly(stream, start, &gameEnd, sink, &more) || !more) return;
            start = gameEnd;
            // The slow read may have gone past the block; it is read again from there.
            if (start > blockOffset + static_cast<std::int64_t>(length)) {
                blockOffset = start;
                length = 0;
                atEnd = false;
            }
            continue;
        }
        const std::int64_t gameEnd = start + static_cast<std::int64_t>(end);
        if (gameEnd <= start) return;
        if (!sink.TakeGame(start, gameEnd, fields)) return;
        start = gameEnd;
    }
}
