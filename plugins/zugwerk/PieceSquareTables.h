#pragma once

// Material plus piece-square values for the middlegame and the endgame, per piece and square,
// signed from White's view (Black's pieces count negative). The board keeps their sums up to
// date move by move, so the evaluation starts from a ready total.

#include "plugins/zugwerk/Types.h"

namespace zugwerk {

extern int PsqMg[12][64];
extern int PsqEg[12][64];
extern const int PieceValueMg[6];
extern const int PieceValueEg[6];
extern const int PhaseWeight[6];  // game phase: 24 with all pieces, 0 with pawns and kings only

void InitPieceSquareTables();
// Builds the tables again from the weights in force, for the tuner, which changes them; no
// search may run meanwhile (boards made before keep their old sums).
void RefillPieceSquareTables();

}  // namespace zugwerk
