#pragma once

#include <cstdint>

#include "base/ByteString.h"

// A square is one byte: file * 16 + rank (a1 = 0x00, a8 = 0x07, h1 = 0x70). A value is off
// the board exactly when value & 0x88 is non-zero.
using Square = std::uint8_t;

inline constexpr bool IsOnBoard(int square) {
    return (square & 0x88) == 0;
}

// File (0 for a) and rank (0 for rank 1) of a square byte, and the square of a file and rank.
inline constexpr int FileOf(int square) {
    return square >> 4;
}
inline constexpr int RankOf(int square) {
    return square & 15;
}
inline constexpr Square SquareAt(int file, int rank) {
    return static_cast<Square>(file * 16 + rank);
}

// A square byte that names no square: nothing marked, nothing under the stylus.
inline constexpr Square NoSquare = 0xFF;
// Where the dragged piece came from while none is dragged; off the board.
inline constexpr Square NoDragOrigin = 0x78;

// The squares by name, file by file.
// clang-format off
enum SquareName : Square {
    SquareA1 = 0x00, SquareA2, SquareA3, SquareA4, SquareA5, SquareA6, SquareA7, SquareA8,
    SquareB1 = 0x10, SquareB2, SquareB3, SquareB4, SquareB5, SquareB6, SquareB7, SquareB8,
    SquareC1 = 0x20, SquareC2, SquareC3, SquareC4, SquareC5, SquareC6, SquareC7, SquareC8,
    SquareD1 = 0x30, SquareD2, SquareD3, SquareD4, SquareD5, SquareD6, SquareD7, SquareD8,
    SquareE1 = 0x40, SquareE2, SquareE3, SquareE4, SquareE5, SquareE6, SquareE7, SquareE8,
    SquareF1 = 0x50, SquareF2, SquareF3, SquareF4, SquareF5, SquareF6, SquareF7, SquareF8,
    SquareG1 = 0x60, SquareG2, SquareG3, SquareG4, SquareG5, SquareG6, SquareG7, SquareG8,
    SquareH1 = 0x70, SquareH2, SquareH3, SquareH4, SquareH5, SquareH6, SquareH7, SquareH8,
};
// clang-format on

// Piece codes: colour in bit 3, type in bits 0..2 (K, B, N, R, P, Q).
enum PieceCode : std::uint8_t {
    WhiteKing = 0,
    WhiteBishop = 1,
    WhiteKnight = 2,
    WhiteRook = 3,
    WhitePawn = 4,
    WhiteQueen = 5,
    OffBoard = 6,
    Empty = 7,
    BlackKing = 8,
    BlackBishop = 9,
    BlackKnight = 10,
    BlackRook = 11,
    BlackPawn = 12,
    BlackQueen = 13,
};

// The colour bit of a piece code: set for Black's pieces, clear for White's, Empty and
// OffBoard.
inline constexpr std::uint8_t BlackBit = 8;
inline constexpr bool IsBlackPiece(std::uint8_t code) {
    return (code & BlackBit) != 0;
}
// White's piece code of a type in the colour asked for.
inline constexpr std::uint8_t ColouredPiece(std::uint8_t whiteCode, bool black) {
    return black ? static_cast<std::uint8_t>(whiteCode | BlackBit) : whiteCode;
}

inline constexpr std::uint8_t FlagPromotion = 0x10;
inline constexpr std::uint8_t FlagCastling = 0x20;
inline constexpr std::uint8_t FlagEnPassant = 0x40;
inline constexpr std::uint8_t FlagCapture = 0x80;
// The flags of a move that captures nothing: the captured code is Empty.
inline constexpr std::uint8_t NoCapture = Empty;
// The flags of an en-passant capture, with the pawn it takes.
inline constexpr std::uint8_t FlagsEnPassantByWhite = FlagCapture | FlagEnPassant | BlackPawn;
inline constexpr std::uint8_t FlagsEnPassantByBlack = FlagCapture | FlagEnPassant | WhitePawn;

inline constexpr std::uint8_t CastleWhiteShort = 1;
inline constexpr std::uint8_t CastleWhiteLong = 2;
inline constexpr std::uint8_t CastleBlackShort = 4;
inline constexpr std::uint8_t CastleBlackLong = 8;

// The program's own 4-byte move. Equality compares all four bytes as one word.
struct EngineMove {
    std::uint8_t from = 0x78;
    std::uint8_t piece = 0x0E;
    std::uint8_t to = 0x78;
    std::uint8_t flags = 0x0E;

    constexpr EngineMove() = default;
    constexpr EngineMove(std::uint8_t f, std::uint8_t p, std::uint8_t t, std::uint8_t fl)
        : from(f), piece(p), to(t), flags(fl) {}

    constexpr std::uint32_t Word() const {
        return std::uint32_t(from) | std::uint32_t(piece) << 8 | std::uint32_t(to) << 16 |
               std::uint32_t(flags) << 24;
    }
    constexpr bool operator==(const EngineMove& other) const { return Word() == other.Word(); }

    // No capture, promotion, castling or en passant, and not a pawn move.
    constexpr bool IsReversible() const { return flags < 16 && (piece & 7) != 4; }
};

// The code of the piece a move takes (bits 0..3 of its flags), NoCapture when it takes none.
inline constexpr std::uint8_t CapturedPiece(EngineMove m) {
    return m.flags & 0x0F;
}

inline constexpr EngineMove NullMove{0x00, 0x00, 0x00, 0x00};
inline constexpr EngineMove NoMove{0x88, 0x06, 0x88, 0x06};
inline constexpr EngineMove AmbiguousMove{0x00, 0x06, 0x00, 0x06};

// The four castling moves in the order of the rights (K, Q, k, q in FEN), and for each the
// right it needs and the rook's way.
struct CastlingRule {
    std::uint8_t right;
    EngineMove move;  // the king's move
    std::uint8_t rook;
    Square rookFrom;
    Square rookTo;
};

inline constexpr CastlingRule CastlingRules[4] = {
    {CastleWhiteShort, EngineMove(SquareE1, WhiteKing, SquareG1, FlagCastling | NoCapture),
     WhiteRook, SquareH1, SquareF1},
    {CastleWhiteLong, EngineMove(SquareE1, WhiteKing, SquareC1, FlagCastling | NoCapture),
     WhiteRook, SquareA1, SquareD1},
    {CastleBlackShort, EngineMove(SquareE8, BlackKing, SquareG8, FlagCastling | NoCapture),
     BlackRook, SquareH8, SquareF8},
    {CastleBlackLong, EngineMove(SquareE8, BlackKing, SquareC8, FlagCastling | NoCapture),
     BlackRook, SquareA8, SquareD8},
};

// Game-state codes of GetGameState.
enum GameState : std::int32_t {
    StateRunning = 0,
    StateCheckmate = 1,
    StateStalemate = 2,
    StateRepetition = 3,
    StateFiftyMoves = 4,
    StateInsufficientMaterial = 5,
};

// One snapshot per move played: the position before the move and the move itself.
struct HistoryEntry {
    std::uint8_t board[128];
    std::uint8_t sideToMove;
    std::uint8_t castling;
    std::uint8_t enPassant;
    EngineMove move;
    std::uint8_t compareHint = 0;
};

// The FEN of the standard start position.
inline constexpr char StartPositionFen[] =
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

inline constexpr int MaxPieceMoves = 32;
inline constexpr int MaxMoves = 256;
// The two counters read from a FEN are kept up to this value; a larger number is read as
// this one, so that any number of moves can still be made on the position without overflow
// and a FEN written back says how far the position goes rather than a wrapped number.
inline constexpr std::int32_t MaxFenCounter = 1000000000;
// 71 board characters, 10 for side, castling and en passant, two counters of up to ten digits.
inline constexpr int FenBufferSize = 128;

// The one chess position of the program: board, side to move, castling rights, en-passant
// square, the two counters and the history of the moves played since it was last set.
// Taking back restores a snapshot, so it needs no reverse move logic. Positions are never
// copied whole: a copy goes through FEN.
class CPosition {
  public:
    CPosition();
    ~CPosition();
    CPosition(const CPosition&) = delete;
    CPosition& operator=(const CPosition&) = delete;

    // FEN, board set-up.
    void SetStartPosition();
    void SetFromFen(const char* fen);
    void GetFen(char* buffer) const;  // at least FenBufferSize bytes
    void Clear();

    // Making and taking back moves.
    void MakeMove(EngineMove m);
    void MakeTextMove(const char* text);
    void TakeBack();
    EngineMove LastMove() const;
    void PushHistory(EngineMove m);

    // Attacks, move generation and legality.
    bool IsAttackedByWhite(Square s) const;
    bool IsAttackedByBlack(Square s) const;
    Square KingSquare(std::uint8_t kingCode);
    void GeneratePieceMoves(Square s, EngineMove* moves, std::uint16_t* count) const;
    bool IsLegalMove(EngineMove m, Square king);
    void GenerateLegalPieceMoves(Square s, EngineMove* moves, std::uint16_t* count);
    void GenerateLegalMoves(EngineMove* moves, std::uint16_t* count);
    EngineMove FindMove(Square from, Square to, std::uint8_t promotion);
    EngineMove FindMoveTo(Square to);
    EngineMove FindMoveFrom(Square from);
    bool IsLegalPosition();

    // Notation.
    CByteString MoveToSan(EngineMove m, bool withCheck, const EngineMove* list = nullptr,
                          std::uint16_t listCount = 0, int forceRank = 0, int forceFile = 0);
    EngineMove SanToMove(const char* text);
    // SanToMove with quicker answers for the texts that SanToMove itself answers slowly
    // (double pawn steps, castling, piece moves with their file or rank); the same move as
    // SanToMove for every text.
    EngineMove LookUpMove(const char* text);

    // The loose comparison of SanToMove: m against a text already normalised, with the legal
    // moves of the side to move.
    bool MatchMoveText(EngineMove m, const char* normalized, const EngineMove* list,
                       std::uint16_t listCount);

    // Game end: true when the game is over, with the state code in *state.
    bool GetGameState(std::int32_t* state);

    std::uint8_t board[128];
    std::uint8_t sideToMove;
    std::uint8_t castling;
    std::uint8_t enPassant;
    std::int32_t halfmoveClock;
    std::int32_t fullmoveNumber;
    std::uint8_t kingSquare[14];
    HistoryEntry* history;
    std::uint32_t historyCount;
    std::uint32_t historyCapacity;

  private:
    // Appends the snapshot; false (and nothing changed) when the history cannot hold it.
    bool PushSnapshot(EngineMove m);
    bool GrowHistory();
    // Takes back the newest move and puts the counters back exactly as they were, for the
    // callers that make a move only to look at the result.
    void TakeBackExactly(std::int32_t halfmove, std::int32_t fullmove);
};

// Whether a history entry holds the probe's position; the probe remembers in compareHint the
// square where the last comparison failed, so that most comparisons stop at one byte.
bool SamePosition(HistoryEntry& probe, const HistoryEntry& entry);

// Whether a double step of the side that just moved can have passed the square: its pawn
// stands beyond it, and the square and the one the pawn came from are empty.
bool IsEnPassantSquare(const std::uint8_t* board, std::uint8_t sideToMove, Square square);

std::uint8_t PieceFromLetter(char letter);
char LetterFromPiece(std::uint8_t code);
// Two characters, file letter and rank digit; the caller tests the result with IsOnBoard.
Square SquareFromText(const char* text);

// Notation helpers.
inline constexpr int NormalizedTextSize = 20;
void NormalizeMoveText(const char* text, char* out);  // out: NormalizedTextSize bytes
void MoveToCoordinates(EngineMove m, char* out);      // out: 6 bytes
