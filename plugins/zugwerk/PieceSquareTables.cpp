#include "plugins/zugwerk/PieceSquareTables.h"

#include <mutex>

#include "plugins/zugwerk/EvaluationWeights.h"

namespace zugwerk {

int PsqMg[12][64];
int PsqEg[12][64];
// Nominal values, by which the evaluation recognises material balances (a lone minor piece,
// two knights); the evaluation's own material is Weights.MaterialMg/Eg, which the tuner moves.
const int PieceValueMg[6] = {82, 337, 365, 477, 1025, 0};
const int PieceValueEg[6] = {94, 281, 297, 512, 936, 0};
const int PhaseWeight[6] = {0, 1, 1, 2, 4, 0};

namespace {

void Fill() {
    const int* tableMg[6] = {Weights.PawnTableMg, Weights.KnightTableMg, Weights.BishopTableMg,
                             Weights.RookTableMg, Weights.QueenTableMg,  Weights.KingTableMg};
    const int* tableEg[6] = {Weights.PawnTableEg, Weights.KnightTableEg, Weights.BishopTableEg,
                             Weights.RookTableEg, Weights.QueenTableEg,  Weights.KingTableEg};
    for (int t = Pawn; t <= King; ++t) {
        for (int sq = 0; sq < 64; ++sq) {
            // White's piece on sq reads the drawn table at the mirrored index; Black's directly.
            int white = MakePiece(White, PieceType(t));
            int black = MakePiece(Black, PieceType(t));
            PsqMg[white][sq] = Weights.MaterialMg[t] + tableMg[t][sq ^ 56];
            PsqEg[white][sq] = Weights.MaterialEg[t] + tableEg[t][sq ^ 56];
            PsqMg[black][sq] = -(Weights.MaterialMg[t] + tableMg[t][sq]);
            PsqEg[black][sq] = -(Weights.MaterialEg[t] + tableEg[t][sq]);
        }
    }
}

}  // namespace

void InitPieceSquareTables() {
    static std::once_flag once;
    std::call_once(once, Fill);
}

void RefillPieceSquareTables() {
    Fill();
}

}  // namespace zugwerk
