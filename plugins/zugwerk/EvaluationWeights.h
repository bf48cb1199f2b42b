#pragma once

// The evaluation's weights, in centipawns; pairs are (middlegame, endgame). One list gives
// both the weights and their names, so that the tuner (tools/tune) can change them while it
// runs and write them back here. Lines between the markers are the tuner's to rewrite.
//
// Material and the piece-square tables come first: MaterialMg/Eg per piece type (pawn to
// king), and a table per piece type and phase written rank 8 first as a board is drawn (index
// 0 is a8 from White's view). They started as the PeSTO evaluation's public values.

namespace zugwerk {

// clang-format off
// tuned weights begin
#define ZUGWERK_EVALUATION_WEIGHTS(ONE, MANY) \
    MANY(MaterialMg, 6, 82, 337, 365, 477, 1025, 0) \
    MANY(MaterialEg, 6, 94, 281, 297, 512, 936, 0) \
    MANY(PawnTableMg, 64, \
        0, 0, 0, 0, 0, 0, 0, 0, \
        98, 134, 61, 95, 68, 126, 34, -11, \
        -6, 7, 26, 31, 65, 56, 25, -20, \
        -14, 13, 6, 21, 23, 12, 17, -23, \
        -27, -2, -5, 12, 17, 6, 10, -25, \
        -26, -4, -4, -10, 3, 3, 33, -12, \
        -35, -1, -20, -23, -15, 24, 38, -22, \
        0, 0, 0, 0, 0, 0, 0, 0) \
    MANY(KnightTableMg, 64, \
        -167, -89, -34, -49, 61, -97, -15, -107, \
        -73, -41, 72, 36, 23, 62, 7, -17, \
        -47, 60, 37, 65, 84, 129, 73, 44, \
        -9, 17, 19, 53, 37, 69, 18, 22, \
        -13, 4, 16, 13, 28, 19, 21, -8, \
        -23, -9, 12, 10, 19, 17, 25, -16, \
        -29, -53, -12, -3, -1, 18, -14, -19, \
        -105, -21, -58, -33, -17, -28, -19, -23) \
    MANY(BishopTableMg, 64, \
        -29, 4, -82, -37, -25, -42, 7, -8, \
        -26, 16, -18, -13, 30, 59, 18, -47, \
        -16, 37, 43, 40, 35, 50, 37, -2, \
        -4, 5, 19, 50, 37, 37, 7, -2, \
        -6, 13, 13, 26, 34, 12, 10, 4, \
        0, 15, 15, 15, 14, 27, 18, 10, \
        4, 15, 16, 0, 7, 21, 33, 1, \
        -33, -3, -14, -21, -13, -12, -39, -21) \
    MANY(RookTableMg, 64, \
        32, 42, 32, 51, 63, 9, 31, 43, \
        27, 32, 58, 62, 80, 67, 26, 44, \
        -5, 19, 26, 36, 17, 45, 61, 16, \
        -24, -11, 7, 26, 24, 35, -8, -20, \
        -36, -26, -12, -1, 9, -7, 6, -23, \
        -45, -25, -16, -17, 3, 0, -5, -33, \
        -44, -16, -20, -9, -1, 11, -6, -71, \
        -19, -13, 1, 17, 16, 7, -37, -26) \
    MANY(QueenTableMg, 64, \
        -28, 0, 29, 12, 59, 44, 43, 45, \
        -24, -39, -5, 1, -16, 57, 28, 54, \
        -13, -17, 7, 8, 29, 56, 47, 57, \
        -27, -27, -16, -16, -1, 17, -2, 1, \
        -9, -26, -9, -10, -2, -4, 3, -3, \
        -14, 2, -11, -2, -5, 2, 14, 5, \
        -35, -8, 11, 2, 8, 15, -3, 1, \
        -1, -18, -9, 10, -15, -25, -31, -50) \
    MANY(KingTableMg, 64, \
        -65, 23, 16, -15, -56, -34, 2, 13, \
        29, -1, -20, -7, -8, -4, -38, -29, \
        -9, 24, 2, -16, -20, 6, 22, -22, \
        -17, -20, -12, -27, -30, -25, -14, -36, \
        -49, -1, -27, -39, -46, -44, -33, -51, \
        -14, -14, -22, -46, -44, -30, -15, -27, \
        1, 7, -8, -64, -43, -16, 9, 8, \
        -15, 36, 12, -54, 8, -28, 24, 14) \
    MANY(PawnTableEg, 64, \
        0, 0, 0, 0, 0, 0, 0, 0, \
        178, 173, 158, 134, 147, 132, 165, 187, \
        94, 100, 85, 67, 56, 53, 82, 84, \
        32, 24, 13, 5, -2, 4, 17, 17, \
        13, 9, -3, -7, -7, -8, 3, -1, \
        4, 7, -6, 1, 0, -5, -1, -8, \
        13, 8, 8, 10, 13, 0, 2, -7, \
        0, 0, 0, 0, 0, 0, 0, 0) \
    MANY(KnightTableEg, 64, \
        -58, -38, -13, -28, -31, -27, -63, -99, \
        -25, -8, -25, -2, -9, -25, -24, -52, \
        -24, -20, 10, 9, -1, -9, -19, -41, \
        -17, 3, 22, 22, 22, 11, 8, -18, \
        -18, -6, 16, 25, 16, 17, 4, -18, \
        -23, -3, -1, 15, 10, -3, -20, -22, \
        -42, -20, -10, -5, -2, -20, -23, -44, \
        -29, -51, -23, -15, -22, -18, -50, -64) \
    MANY(BishopTableEg, 64, \
        -14, -21, -11, -8, -7, -9, -17, -24, \
        -8, -4, 7, -12, -3, -13, -4, -14, \
        2, -8, 0, -1, -2, 6, 0, 4, \
        -3, 9, 12, 9, 14, 10, 3, 2, \
        -6, 3, 13, 19, 7, 10, -3, -9, \
        -12, -3, 8, 10, 13, 3, -7, -15, \
        -14, -18, -7, -1, 4, -9, -15, -27, \
        -23, -9, -23, -5, -9, -16, -5, -17) \
    MANY(RookTableEg, 64, \
        13, 10, 18, 15, 12, 12, 8, 5, \
        11, 13, 13, 11, -3, 3, 8, 3, \
        7, 7, 7, 5, 4, -3, -5, -3, \
        4, 3, 13, 1, 2, 1, -1, 2, \
        3, 5, 8, 4, -5, -6, -8, -11, \
        -4, 0, -5, -1, -7, -12, -8, -16, \
        -6, -6, 0, 2, -9, -9, -11, -3, \
        -9, 2, 3, -1, -5, -13, 4, -20) \
    MANY(QueenTableEg, 64, \
        -9, 22, 22, 27, 27, 19, 10, 20, \
        -17, 20, 32, 41, 58, 25, 30, 0, \
        -20, 6, 9, 49, 47, 35, 19, 9, \
        3, 22, 24, 45, 57, 40, 57, 36, \
        -18, 28, 19, 47, 31, 34, 39, 23, \
        -16, -27, 15, 6, 9, 17, 10, 5, \
        -22, -23, -30, -16, -16, -23, -36, -32, \
        -33, -28, -22, -43, -5, -32, -20, -41) \
    MANY(KingTableEg, 64, \
        -74, -35, -18, -18, -11, 15, 4, -17, \
        -12, 17, 14, 17, 17, 38, 23, 11, \
        10, 17, 23, 15, 20, 45, 44, 13, \
        -8, 22, 24, 27, 26, 33, 26, 3, \
        -18, -4, 21, 24, 27, 23, 9, -11, \
        -19, -3, 11, 21, 23, 16, 7, -9, \
        -27, -11, 4, 13, 14, 4, -5, -17, \
        -53, -34, -21, -11, -28, -14, -24, -43) \
    ONE(Tempo, 12) \
    ONE(BishopPairMg, 25) \
    ONE(BishopPairEg, 50) \
    ONE(RookOpenFileMg, 25) \
    ONE(RookOpenFileEg, 8) \
    ONE(RookHalfOpenFileMg, 12) \
    ONE(RookHalfOpenFileEg, 5) \
    ONE(DoubledPawnMg, 8) \
    ONE(DoubledPawnEg, 18) \
    ONE(IsolatedPawnMg, 10) \
    ONE(IsolatedPawnEg, 12) \
    MANY(PassedPawnMg, 8, 0, 2, 5, 10, 20, 35, 55, 0) \
    MANY(PassedPawnEg, 8, 0, 5, 10, 20, 35, 60, 90, 0) \
    ONE(PassedKingDistanceEg, 4) \
    ONE(ShieldPawnNear, 12) \
    ONE(ShieldPawnFar, 6) \
    MANY(MobilityCentre, 4, 4, 6, 7, 13) \
    MANY(MobilityMg, 4, 4, 5, 2, 1) \
    MANY(MobilityEg, 4, 4, 5, 4, 2) \
    MANY(KingAttackWeight, 4, 2, 2, 3, 5) \
    ONE(KingDangerDivisor, 4) \
    ONE(KingDangerMax, 500) \
    MANY(SafeCheckUnits, 4, 8, 5, 8, 6) \
    ONE(WeakKingRingUnits, 1) \
    ONE(ThreatBySafePawnMg, 110) \
    ONE(ThreatBySafePawnEg, 45) \
    MANY(ThreatByMinorMg, 5, 3, 35, 50, 60, 55) \
    MANY(ThreatByMinorEg, 5, 15, 20, 25, 55, 75) \
    MANY(ThreatByRookMg, 5, 2, 25, 28, 0, 40) \
    MANY(ThreatByRookEg, 5, 20, 30, 28, 18, 20) \
    ONE(ThreatByKingMg, 15) \
    ONE(ThreatByKingEg, 40) \
    ONE(HangingMg, 45) \
    ONE(HangingEg, 18) \
    ONE(ThreatByPawnPushMg, 30) \
    ONE(ThreatByPawnPushEg, 18) \
    ONE(PassedFreeMg, 20) \
    ONE(PassedFreeEg, 15) \
    ONE(PassedSafePathMg, 11) \
    ONE(PassedSafePathEg, 8) \
    ONE(PassedSafeStopMg, 5) \
    ONE(PassedSafeStopEg, 4) \
    ONE(PassedGuardedStopMg, 3) \
    ONE(PassedGuardedStopEg, 2) \
    ONE(RookBehindPasserEg, 15) \
    ONE(UnstoppablePasserEg, 400)
// tuned weights end
// clang-format on

// PassedKingDistanceEg: per square of king distance, times the pawn's rank. Mobility:
// (squares - centre) * weight, for knight, bishop, rook, queen. King safety: attack units per
// attacked king-zone square, plus SafeCheckUnits (knight, bishop, rook, queen) for each kind
// that can check from a safe square and WeakKingRingUnits per square next to the king that
// only the king or queen defends, squared and divided by KingDangerDivisor, at most KingDangerMax.
// Threats: per attacked piece; ThreatByMinor and ThreatByRook by the victim's kind (pawn to
// queen), counted against pieces not well defended (and any piece, for the minors).
// Passed pawns from the fourth rank on, by the enemy's hold on their path (free: no square
// ahead on the three files attacked or occupied; safe path: none on the own file; safe stop:
// the square ahead), times 5 * rank - 13 (rank counted from 0).

#define ZUGWERK_WEIGHT_ONE(name, value) int name = value;
#define ZUGWERK_WEIGHT_MANY(name, count, ...) int name[count] = {__VA_ARGS__};
struct EvaluationWeights {
    ZUGWERK_EVALUATION_WEIGHTS(ZUGWERK_WEIGHT_ONE, ZUGWERK_WEIGHT_MANY)
};
#undef ZUGWERK_WEIGHT_ONE
#undef ZUGWERK_WEIGHT_MANY

// The weights in force; only the tuner changes them.
extern EvaluationWeights Weights;

}  // namespace zugwerk
