#pragma once

// The 781 public random numbers of the Polyglot book format. The engine's own position keys
// use them too, so that a position's key is directly its book key: 768 for the pieces
// (64 per piece kind, kinds ordered black pawn, white pawn, black knight, ... white king),
// 4 for the castling rights, 8 for the en-passant file and 1 for White to move.

#include <cstdint>

namespace zugwerk {

extern const std::uint64_t PolyglotRandom[781];

constexpr int PolyglotCastlingOffset = 768;
constexpr int PolyglotEnPassantOffset = 772;
constexpr int PolyglotTurnOffset = 780;

}  // namespace zugwerk
