#pragma once

// Static evaluation in centipawns from the side to move's view: material and piece-square
// values (kept by the board), mobility, pawn structure, passed pawns, rooks on open files,
// the bishop pair and king safety, blended between middlegame and endgame by the game phase.

#include "plugins/zugwerk/Board.h"

namespace zugwerk {

// The pawn-structure terms depend on the pawns alone and repeat all through a search, so
// they are kept by pawn key.
class PawnCache {
  public:
    struct Entry {
        Key key = 0;
        int mg = 0;  // White minus Black
        int eg = 0;
        Bitboard passed[2] = {0, 0};
        bool valid = false;
    };
    Entry& Slot(Key key) { return entries[key & (Size - 1)]; }
    void Clear() {
        for (Entry& e : entries) e = Entry{};
    }

  private:
    static constexpr int Size = 8192;
    Entry entries[Size];
};

int Evaluate(const Board& board, PawnCache* cache = nullptr);

// How much of the score the side ahead (strong) keeps in the ending on the board, out of
// ScaleNormal: 0 in endings it cannot win (a lone minor piece, two knights against a bare king,
// rook pawns with the defending king in the corner and no bishop for it), less in the drawish
// ones (pawnless with no more than a minor piece ahead, bishops of opposite colours alone).
constexpr int ScaleNormal = 64;
int EndgameScale(const Board& board, Color strong);

}  // namespace zugwerk
