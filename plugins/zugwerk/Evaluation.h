#pragma once

// Static evaluation in centipawns from the side to move's view: material and piece-square
// values (kept by the board), mobility, pawn structure, passed pawns, rooks on open files,
// the bishop pair and king safety, blended between middlegame and endgame by the game phase.

#include "plugins/zugwerk/Board.h"

namespace zugwerk {

int Evaluate(const Board& board);

}  // namespace zugwerk
