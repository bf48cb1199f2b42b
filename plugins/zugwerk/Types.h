#pragma once

// The engine's basic vocabulary: squares 0..63 (a1 = 0, h8 = 63), colours, piece types, pieces
// and the packed 16-bit move. Nothing here is shared with the program's own rules code.

#include <cstdint>

namespace zugwerk {

using Bitboard = std::uint64_t;
using Key = std::uint64_t;

enum Color : int { White = 0, Black = 1 };
constexpr Color operator~(Color c) {
    return Color(c ^ 1);
}

enum PieceType : int { Pawn = 0, Knight, Bishop, Rook, Queen, King, NoPieceType };

// A piece is colour * 6 + type; NoPiece marks an empty square.
enum Piece : int { NoPiece = 12 };
constexpr int MakePiece(Color c, PieceType t) {
    return c * 6 + t;
}
constexpr PieceType TypeOf(int piece) {
    return PieceType(piece % 6);
}
constexpr Color ColorOf(int piece) {
    return Color(piece / 6);
}

constexpr int NoSquare = 64;
constexpr int FileOf(int sq) {
    return sq & 7;
}
constexpr int RankOf(int sq) {
    return sq >> 3;
}
constexpr int MakeSquare(int file, int rank) {
    return rank * 8 + file;
}
// The same square seen from White's side of the board.
constexpr int RelativeSquare(Color c, int sq) {
    return c == White ? sq : sq ^ 56;
}
constexpr int RelativeRank(Color c, int sq) {
    return c == White ? RankOf(sq) : 7 - RankOf(sq);
}

// Castling rights, one bit each.
enum : int { WhiteShort = 1, WhiteLong = 2, BlackShort = 4, BlackLong = 8 };

// A move: from (bits 0-5), to (6-11), promotion piece minus Knight (12-13), kind (14-15).
// Castling is stored as the king's own step (e1g1), as the coordinate text writes it.
using Move = std::uint16_t;
constexpr Move NoMove = 0;
constexpr Move NullMove = 65;  // a1 to b1 never occurs as a real move of the king's own side

enum MoveKind : int { Normal = 0, Promotion = 1, EnPassant = 2, Castling = 3 };

constexpr Move EncodeMove(int from, int to, MoveKind kind = Normal, PieceType promo = Knight) {
    return Move(from | (to << 6) | ((promo - Knight) << 12) | (kind << 14));
}
constexpr int FromOf(Move m) {
    return m & 63;
}
constexpr int ToOf(Move m) {
    return (m >> 6) & 63;
}
constexpr MoveKind KindOf(Move m) {
    return MoveKind(m >> 14);
}
constexpr PieceType PromotionOf(Move m) {
    return PieceType(((m >> 12) & 3) + Knight);
}

// Scores: centipawns; a mate in n plies is MateScore - n.
constexpr int MateScore = 30000;
constexpr int MateBound = MateScore - 1000;
constexpr int Infinity = 32000;
constexpr int MaxPly = 128;

}  // namespace zugwerk
