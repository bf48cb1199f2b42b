#pragma once

#include <cstdint>

#include "base/ByteString.h"

// Kinds of PGN tokens; the values are fixed.
enum PgnTokenKind : std::int32_t {
    TokenUnknown = 0,
    TokenString = 1,
    TokenInt = 2,
    TokenPeriod = 3,
    TokenAsterisk = 4,
    TokenLeftBracket = 5,
    TokenRightBracket = 6,
    TokenLeftBrace = 7,
    TokenRightBrace = 8,
    TokenComment = 9,
    TokenLeftParenthesis = 10,
    TokenRightParenthesis = 11,
    TokenLeftAngle = 12,
    TokenRightAngle = 13,
    TokenNag = 14,
    TokenSymbol = 15,
};

// One token of PGN text. raw holds every character consumed for it, the skipped blanks
// before it included; text holds the content of a STRING, COMMENT or SYMBOL; number the
// value of an INT or a NAG.
struct CPgnToken {
    PgnTokenKind kind = TokenUnknown;
    CByteString raw;
    CByteString text;
    std::int32_t number = 0;
};
