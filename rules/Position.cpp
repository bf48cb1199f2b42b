#include "rules/Position.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

constexpr std::uint32_t InitialHistoryCapacity = 16;
constexpr char PieceLetters[] = "KBNRPQ# kbnrpq%";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Leading blanks, an optional sign and digits, like atoi, but without overflow: a number
// beyond MaxFenCounter either way reads as that bound.
std::int32_t ReadNumber(const char* p) {
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    std::int32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const int digit = *p - '0';
        value = value > (MaxFenCounter - digit) / 10 ? MaxFenCounter : value * 10 + digit;
    }
    return negative ? -value : value;
}

bool HasPawnBeside(const std::uint8_t* board, int square, std::uint8_t pawn) {
    return (IsOnBoard(square - 16) && board[square - 16] == pawn) ||
           (IsOnBoard(square + 16) && board[square + 16] == pawn);
}

}  // namespace

bool IsEnPassantSquare(const std::uint8_t* board, std::uint8_t sideToMove, Square square) {
    // The pawn that moved stands one rank nearer its own side than the square; the square
    // it passed and the one it came from are empty.
    if (!IsOnBoard(square)) return false;
    const int rank = square & 7;
    if (sideToMove == 0) {
        return rank == 5 && board[square - 1] == BlackPawn && board[square] == Empty &&
               board[square + 1] == Empty;
    }
    return rank == 2 && board[square + 1] == WhitePawn && board[square] == Empty &&
           board[square - 1] == Empty;
}

std::uint8_t PieceFromLetter(char letter) {
    switch (letter) {
        case 'K':
            return WhiteKing;
        case 'B':
            return WhiteBishop;
        case 'N':
            return WhiteKnight;
        case 'R':
            return WhiteRook;
        case 'P':
            return WhitePawn;
        case 'Q':
            return WhiteQueen;
        case 'k':
            return BlackKing;
        case 'b':
            return BlackBishop;
        case 'n':
            return BlackKnight;
        case 'r':
            return BlackRook;
        case 'p':
            return BlackPawn;
        case 'q':
            return BlackQueen;
        default:
            return Empty;
    }
}

char LetterFromPiece(std::uint8_t code) {
    return code < 14 ? PieceLetters[code] : '?';
}

Square SquareFromText(const char* text) {
    // Anything but a file letter (either case) and a rank digit gives an off-board value, and
    // a text that ends early is never read past its end.
    constexpr Square Off = 0x88;
    if (text == nullptr || text[0] == '\0' || text[1] == '\0') return Off;
    const char file = static_cast<char>(text[0] | 0x20);
    const char rank = text[1];
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return Off;
    return static_cast<Square>((file - 'a') * 16 + (rank - '1'));
}

CPosition::CPosition()
    : history(new (std::nothrow) HistoryEntry[InitialHistoryCapacity]),
      historyCount(0),
      historyCapacity(InitialHistoryCapacity) {
    // Without the first few kilobytes of history the program cannot run at all.
    if (history == nullptr) std::abort();
    SetStartPosition();
}

CPosition::~CPosition() {
    delete[] history;
}

void CPosition::SetStartPosition() {
    SetFromFen(StartPositionFen);
}

void CPosition::Clear() {
    for (int i = 0; i < 128; ++i) board[i] = IsOnBoard(i) ? Empty : OffBoard;
    sideToMove = 0;
    castling = 0;
    enPassant = 0;
    halfmoveClock = 0;
    fullmoveNumber = 1;
}

void CPosition::SetFromFen(const char* fen) {
    if (fen == nullptr) fen = "";
    const char* p = fen;
    historyCount = 0;
    for (int i = 0; i < 128; ++i) board[i] = IsOnBoard(i) ? Empty : OffBoard;

    // Board, rank 8 down to rank 1. A rank ends after eight files or at a "/"; one more
    // character (the "/" or the blank after rank 1) is then skipped.
    for (int rank = 7; rank >= 0; --rank) {
        int file = 1;
        while (file <= 8 && *p != '\0' && *p != '/') {
            const char c = *p++;
            if (c >= '1' && c <= '8') {
                file += c - '0';
            } else {
                board[(file - 1) * 16 + rank] = PieceFromLetter(c);
                ++file;
            }
        }
        if (*p != '\0') ++p;
    }

    // Side to move; any other character leaves it as it was.
    if (*p == 'w' || *p == 'W') sideToMove = 0;
    if (*p == 'b' || *p == 'B') sideToMove = 1;
    if (*p != '\0') p += p[1] != '\0' ? 2 : 1;

    // Castling rights, each only with its king and rook at home.
    castling = 0;
    for (; *p != '\0' && *p != ' '; ++p) {
        for (int i = 0; i < 4; ++i) {
            const CastlingRule& rule = CastlingRules[i];
            if (*p == "KQkq"[i] && board[rule.move.from] == rule.move.piece &&
                board[rule.rookFrom] == rule.rook)
                castling |= rule.right;
        }
    }
    if (*p == ' ') ++p;

    // En-passant square, kept only when the side that just moved can have made the double
    // step past it and a pawn of the side to move can capture onto it.
    enPassant = 0;
    if (*p == '-') {
        ++p;
    } else if (*p != '\0') {
        const Square square = SquareFromText(p);
        p += p[1] != '\0' ? 2 : 1;
        if (IsOnBoard(square) && IsEnPassantSquare(board, sideToMove, square) &&
            HasPawnBeside(board, sideToMove == 0 ? square - 1 : square + 1,
                          sideToMove == 0 ? WhitePawn : BlackPawn))
            enPassant = square;
    }

    // The two counters.
    while (IsBlank(*p)) ++p;
    const std::int32_t halfmove = ReadNumber(p);
    halfmoveClock = halfmove < 0 ? 0 : halfmove;
    while (*p != '\0' && *p != ' ') ++p;
    const std::int32_t fullmove = *p == '\0' ? 1 : ReadNumber(p);
    fullmoveNumber = fullmove < 1 ? 1 : fullmove;

    for (std::uint8_t& square : kingSquare) square = 0;
}

void CPosition::GetFen(char* buffer) const {
    char* out = buffer;
    for (int rank = 7; rank >= 0; --rank) {
        int run = 0;
        for (int file = 0; file < 8; ++file) {
            const std::uint8_t code = board[file * 16 + rank];
            if (code == Empty) {
                ++run;
                continue;
            }
            if (run > 0) *out++ = static_cast<char>('0' + run);
            run = 0;
            *out++ = LetterFromPiece(code);
        }
        if (run > 0) *out++ = static_cast<char>('0' + run);
        if (rank > 0) *out++ = '/';
    }
    *out++ = ' ';
    *out++ = sideToMove ? 'b' : 'w';
    *out++ = ' ';
    if (castling & CastleWhiteShort) *out++ = 'K';
    if (castling & CastleWhiteLong) *out++ = 'Q';
    if (castling & CastleBlackShort) *out++ = 'k';
    if (castling & CastleBlackLong) *out++ = 'q';
    if ((castling & 15) == 0) *out++ = '-';
    *out++ = ' ';
    if (enPassant != 0) {
        *out++ = static_cast<char>('a' + enPassant / 16);
        *out++ = static_cast<char>('1' + (enPassant & 7));
    } else {
        *out++ = '-';
    }
    std::snprintf(out, std::size_t(FenBufferSize - (out - buffer)), " %d %d", int(halfmoveClock),
                  int(fullmoveNumber));
}
