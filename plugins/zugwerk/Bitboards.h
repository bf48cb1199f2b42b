#pragma once

// Bitboard helpers and the attack tables: leapers by lookup, sliders by magic multiplication
// over the relevant occupancy ("fancy" magics with one shift per square). InitBitboards fills
// everything once; the magics are found at start-up from a fixed seed, so every run agrees.

#include <bit>

#include "plugins/zugwerk/Types.h"

namespace zugwerk {

constexpr Bitboard FileABits = 0x0101010101010101ULL;
constexpr Bitboard Rank1Bits = 0xFFULL;
constexpr Bitboard SquareBit(int sq) {
    return Bitboard(1) << sq;
}
constexpr Bitboard FileBits(int file) {
    return FileABits << file;
}
constexpr Bitboard RankBits(int rank) {
    return Rank1Bits << (8 * rank);
}

inline int PopCount(Bitboard b) {
    return std::popcount(b);
}
inline int LowestSquare(Bitboard b) {
    return std::countr_zero(b);
}
inline int PopLowest(Bitboard& b) {
    int sq = std::countr_zero(b);
    b &= b - 1;
    return sq;
}

constexpr Bitboard ShiftNorth(Bitboard b) {
    return b << 8;
}
constexpr Bitboard ShiftSouth(Bitboard b) {
    return b >> 8;
}
constexpr Bitboard ShiftEast(Bitboard b) {
    return (b & ~FileBits(7)) << 1;
}
constexpr Bitboard ShiftWest(Bitboard b) {
    return (b & ~FileBits(0)) >> 1;
}
// One rank towards the side's promotion rank.
constexpr Bitboard ShiftForward(Color c, Bitboard b) {
    return c == White ? ShiftNorth(b) : ShiftSouth(b);
}
constexpr Bitboard PawnAttacksOf(Color c, Bitboard pawns) {
    return c == White ? ShiftEast(ShiftNorth(pawns)) | ShiftWest(ShiftNorth(pawns))
                      : ShiftEast(ShiftSouth(pawns)) | ShiftWest(ShiftSouth(pawns));
}

struct Magic {
    Bitboard mask;
    Bitboard magic;
    const Bitboard* attacks;
    int shift;
    unsigned Index(Bitboard occupied) const {
        return unsigned(((occupied & mask) * magic) >> shift);
    }
};

extern Bitboard PawnAttackTable[2][64];
extern Bitboard KnightAttackTable[64];
extern Bitboard KingAttackTable[64];
extern Magic RookMagics[64];
extern Magic BishopMagics[64];
extern Bitboard BetweenTable[64][64];  // squares strictly between two aligned squares
extern int DistanceTable[64][64];      // king steps
extern Bitboard QueenRayTable[64];     // every square a queen on an empty board reaches

void InitBitboards();

inline Bitboard RookAttacks(int sq, Bitboard occupied) {
    const Magic& m = RookMagics[sq];
    return m.attacks[m.Index(occupied)];
}
inline Bitboard BishopAttacks(int sq, Bitboard occupied) {
    const Magic& m = BishopMagics[sq];
    return m.attacks[m.Index(occupied)];
}
inline Bitboard QueenAttacks(int sq, Bitboard occupied) {
    return RookAttacks(sq, occupied) | BishopAttacks(sq, occupied);
}
inline Bitboard PieceAttacks(PieceType t, int sq, Bitboard occupied) {
    switch (t) {
        case Knight:
            return KnightAttackTable[sq];
        case Bishop:
            return BishopAttacks(sq, occupied);
        case Rook:
            return RookAttacks(sq, occupied);
        case Queen:
            return QueenAttacks(sq, occupied);
        case King:
            return KingAttackTable[sq];
        default:
            return 0;
    }
}

}  // namespace zugwerk
