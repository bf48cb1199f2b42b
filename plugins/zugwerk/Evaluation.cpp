#include "plugins/zugwerk/Evaluation.h"

#include "plugins/zugwerk/PieceSquareTables.h"
#include "plugins/zugwerk/Tuning.h"

namespace zugwerk {

namespace {

using namespace tuning;

Bitboard ForwardFiles(Color c, int sq) {
    // Squares ahead of sq on its own and the neighbouring files, from c's view.
    Bitboard files = FileBits(FileOf(sq));
    if (FileOf(sq) > 0) files |= FileBits(FileOf(sq) - 1);
    if (FileOf(sq) < 7) files |= FileBits(FileOf(sq) + 1);
    Bitboard ahead = c == White ? ~((SquareBit(sq) << 1) - 1) & ~RankBits(RankOf(sq))
                                : ((SquareBit(sq)) - 1) & ~RankBits(RankOf(sq));
    return files & ahead;
}

Bitboard AdjacentFiles(int file) {
    return (file > 0 ? FileBits(file - 1) : 0) | (file < 7 ? FileBits(file + 1) : 0);
}

struct Terms {
    int mg = 0;
    int eg = 0;
};

void EvaluateSide(const Board& b, Color us, Terms& t) {
    Color them = ~us;
    Bitboard ownPawns = b.Pieces(us, Pawn);
    Bitboard enemyPawns = b.Pieces(them, Pawn);
    Bitboard occ = b.occupied;
    Bitboard mobilityArea = ~(ownPawns | b.Pieces(us, King)) & ~PawnAttacksOf(them, enemyPawns);
    int enemyKing = b.KingSquare(them);
    Bitboard kingZone = KingAttackTable[enemyKing] | SquareBit(enemyKing);
    kingZone |= them == White ? ShiftNorth(kingZone) : ShiftSouth(kingZone);
    int attackUnits = 0;
    int attackers = 0;

    for (int type = Knight; type <= Queen; ++type) {
        Bitboard pieces = b.Pieces(us, PieceType(type));
        int index = type - Knight;
        while (pieces) {
            int sq = PopLowest(pieces);
            Bitboard attacks = PieceAttacks(PieceType(type), sq, occ);
            int mobility = PopCount(attacks & mobilityArea) - MobilityCentre[index];
            t.mg += mobility * MobilityMg[index];
            t.eg += mobility * MobilityEg[index];
            Bitboard zoneHits = attacks & kingZone;
            if (zoneHits) {
                ++attackers;
                attackUnits += KingAttackWeight[index] * PopCount(zoneHits);
            }
            if (type == Rook) {
                Bitboard file = FileBits(FileOf(sq));
                if (!(file & ownPawns)) {
                    if (!(file & enemyPawns)) {
                        t.mg += RookOpenFileMg;
                        t.eg += RookOpenFileEg;
                    } else {
                        t.mg += RookHalfOpenFileMg;
                        t.eg += RookHalfOpenFileEg;
                    }
                }
            }
        }
    }
    if (PopCount(b.Pieces(us, Bishop)) >= 2) {
        t.mg += BishopPairMg;
        t.eg += BishopPairEg;
    }
    // King attack: counts only with several attackers and a queen to finish the job.
    if (attackers >= 2 && b.Pieces(us, Queen)) {
        int danger = attackUnits * attackUnits / KingDangerDivisor;
        t.mg += danger > KingDangerMax ? KingDangerMax : danger;
    }

    // Pawn structure.
    int ownKing = b.KingSquare(us);
    Bitboard pawns = ownPawns;
    while (pawns) {
        int sq = PopLowest(pawns);
        int file = FileOf(sq);
        int rank = RelativeRank(us, sq);
        if (!(AdjacentFiles(file) & ownPawns)) {
            t.mg -= IsolatedPawnMg;
            t.eg -= IsolatedPawnEg;
        }
        Bitboard front = ForwardFiles(us, sq) & FileBits(file);
        if (front & ownPawns) {
            t.mg -= DoubledPawnMg;
            t.eg -= DoubledPawnEg;
        }
        if (!(ForwardFiles(us, sq) & enemyPawns) && !(front & ownPawns)) {
            t.mg += PassedPawnMg[rank];
            t.eg += PassedPawnEg[rank];
            int stop = us == White ? sq + 8 : sq - 8;
            if (stop >= 0 && stop < 64) {
                int weight = rank - 1;
                t.eg += (DistanceTable[enemyKing][stop] - DistanceTable[ownKing][stop]) * weight *
                        PassedKingDistanceEg;
            }
        }
    }

    // Pawn shield in front of a king still at home.
    if (RelativeRank(us, ownKing) <= 1) {
        int kingFile = FileOf(ownKing);
        Bitboard shieldFiles = FileBits(kingFile) | AdjacentFiles(kingFile);
        Bitboard near =
            us == White ? ShiftNorth(SquareBit(ownKing)) : ShiftSouth(SquareBit(ownKing));
        Bitboard nearRank = RankBits(RankOf(LowestSquare(near)));
        Bitboard farRank = us == White ? ShiftNorth(nearRank) : ShiftSouth(nearRank);
        t.mg += ShieldPawnNear * PopCount(ownPawns & shieldFiles & nearRank);
        t.mg += ShieldPawnFar * PopCount(ownPawns & shieldFiles & farRank);
    }
}

}  // namespace

int Evaluate(const Board& b) {
    Terms white;
    Terms black;
    EvaluateSide(b, White, white);
    EvaluateSide(b, Black, black);
    int mg = b.psqMg + white.mg - black.mg;
    int eg = b.psqEg + white.eg - black.eg;
    int phase = b.phase > 24 ? 24 : b.phase;
    int score = (mg * phase + eg * (24 - phase)) / 24;

    // Without pawns, a side ahead by no more than a minor piece can rarely win.
    Color strong = score > 0 ? White : Black;
    if (!b.Pieces(strong, Pawn)) {
        int material[2] = {0, 0};
        for (int c = 0; c < 2; ++c)
            for (int type = Knight; type <= Queen; ++type)
                material[c] += PopCount(b.Pieces(Color(c), PieceType(type))) * PieceValueMg[type];
        if (material[strong] - material[~strong] <= PieceValueMg[Bishop]) score /= 8;
    }
    return (b.side == White ? score : -score) + Tempo;
}

}  // namespace zugwerk
