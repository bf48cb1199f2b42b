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
    MANY(MaterialMg, 6, 94, 343, 366, 484, 1026, 0) \
    MANY(MaterialEg, 6, 105, 281, 299, 512, 934, 0) \
    MANY(PawnTableMg, 64, \
        0, 0, 0, 0, 0, 0, 0, 0, \
        97, 134, 61, 95, 68, 126, 33, -11, \
        -9, 7, 26, 32, 65, 56, 25, -20, \
        -17, 11, 5, 20, 22, 11, 15, -24, \
        -24, -6, -1, 14, 18, 10, 7, -20, \
        -20, -5, -4, -8, 6, 4, 32, -14, \
        -31, 1, -21, -20, -14, 19, 36, -20, \
        0, 0, 0, 0, 0, 0, 0, 0) \
    MANY(KnightTableMg, 64, \
        -167, -89, -34, -49, 61, -97, -15, -107, \
        -73, -41, 71, 36, 23, 62, 7, -17, \
        -47, 59, 36, 65, 83, 128, 72, 44, \
        -9, 20, 19, 51, 38, 68, 18, 23, \
        -12, 4, 17, 16, 31, 21, 21, -6, \
        -21, -8, 7, 10, 16, 18, 25, -16, \
        -29, -53, -11, 1, -1, 17, -14, -19, \
        -105, -20, -58, -32, -17, -27, -23, -23) \
    MANY(BishopTableMg, 64, \
        -29, 4, -82, -37, -25, -42, 7, -8, \
        -26, 15, -18, -13, 30, 59, 18, -47, \
        -16, 37, 43, 40, 35, 51, 37, -1, \
        -5, 10, 20, 48, 36, 37, 8, -2, \
        -5, 13, 13, 26, 34, 11, 10, 5, \
        2, 17, 14, 13, 10, 25, 20, 10, \
        5, 13, 16, 2, 5, 21, 28, 1, \
        -33, -3, -10, -21, -13, -13, -39, -21) \
    MANY(RookTableMg, 64, \
        32, 42, 32, 51, 63, 9, 31, 43, \
        27, 31, 58, 62, 81, 67, 26, 44, \
        -6, 19, 26, 37, 17, 45, 61, 15, \
        -23, -10, 7, 26, 24, 35, -8, -20, \
        -35, -26, -11, -1, 9, -7, 6, -23, \
        -44, -25, -15, -17, 1, -1, -5, -33, \
        -42, -17, -20, -10, -2, 10, -8, -73, \
        -16, -12, 0, 14, 18, 6, -39, -18) \
    MANY(QueenTableMg, 64, \
        -28, 0, 29, 12, 59, 44, 43, 44, \
        -24, -39, -5, 2, -16, 57, 28, 53, \
        -13, -17, 8, 8, 29, 56, 47, 57, \
        -26, -26, -16, -16, -1, 17, -1, 1, \
        -8, -26, -8, -9, -2, -3, 3, -3, \
        -14, 2, -11, -2, -5, 0, 15, 5, \
        -34, -7, 10, 0, 4, 15, -2, 0, \
        0, -17, -9, 6, -16, -26, -31, -50) \
    MANY(KingTableMg, 64, \
        -65, 23, 16, -15, -56, -34, 2, 13, \
        29, -1, -20, -7, -8, -5, -38, -29, \
        -9, 24, 2, -16, -20, 5, 21, -22, \
        -17, -20, -12, -27, -30, -25, -14, -36, \
        -49, -1, -27, -39, -46, -43, -33, -51, \
        -14, -13, -22, -46, -44, -30, -14, -27, \
        2, 7, -9, -63, -42, -17, 11, 9, \
        -15, 36, 14, -54, -1, -29, 30, 13) \
    MANY(PawnTableEg, 64, \
        0, 0, 0, 0, 0, 0, 0, 0, \
        174, 171, 157, 134, 147, 132, 163, 185, \
        90, 97, 83, 67, 54, 52, 80, 82, \
        30, 22, 10, 4, -2, 3, 15, 15, \
        18, 10, -2, -4, -6, -8, 4, 3, \
        9, 8, -3, 3, 3, -3, -3, -4, \
        18, 11, 9, 10, 13, 4, 2, -7, \
        0, 0, 0, 0, 0, 0, 0, 0) \
    MANY(KnightTableEg, 64, \
        -58, -38, -13, -28, -31, -27, -63, -99, \
        -25, -8, -25, -2, -9, -25, -24, -52, \
        -24, -20, 10, 9, -2, -9, -19, -41, \
        -17, 5, 23, 21, 23, 10, 9, -18, \
        -17, -7, 16, 26, 18, 16, 4, -18, \
        -24, -3, -2, 13, 8, -2, -20, -23, \
        -42, -20, -10, -3, -1, -21, -23, -44, \
        -29, -52, -23, -15, -22, -17, -51, -64) \
    MANY(BishopTableEg, 64, \
        -14, -20, -11, -8, -7, -8, -17, -24, \
        -8, -4, 7, -11, -3, -13, -4, -14, \
        2, -8, 1, -1, -2, 7, 0, 4, \
        -3, 10, 12, 7, 12, 9, 3, 2, \
        -5, 3, 12, 19, 6, 11, -3, -8, \
        -11, -3, 9, 8, 15, 1, -7, -15, \
        -14, -17, -6, 1, 2, -9, -16, -26, \
        -23, -9, -23, -4, -9, -16, -5, -17) \
    MANY(RookTableEg, 64, \
        13, 10, 18, 14, 12, 13, 9, 6, \
        10, 13, 13, 9, -3, 2, 9, 3, \
        7, 6, 7, 5, 4, -3, -5, -3, \
        5, 4, 13, 1, 2, 1, 0, 3, \
        3, 6, 8, 4, -5, -5, -7, -10, \
        -4, -1, -5, -2, -7, -12, -8, -16, \
        -6, -7, -1, 0, -10, -9, -11, -3, \
        -7, 2, 1, -2, -5, -12, 6, -19) \
    MANY(QueenTableEg, 64, \
        -9, 22, 22, 27, 27, 19, 10, 20, \
        -16, 20, 32, 41, 58, 25, 30, 0, \
        -20, 6, 10, 49, 47, 35, 19, 9, \
        3, 22, 25, 45, 57, 40, 57, 37, \
        -18, 28, 20, 47, 31, 34, 39, 23, \
        -16, -27, 15, 6, 9, 17, 10, 5, \
        -22, -22, -30, -18, -16, -23, -36, -32, \
        -33, -28, -23, -43, -6, -32, -20, -41) \
    MANY(KingTableEg, 64, \
        -75, -35, -18, -18, -11, 15, 3, -18, \
        -12, 17, 15, 17, 17, 36, 23, 10, \
        10, 18, 24, 16, 21, 39, 36, 12, \
        -7, 23, 26, 28, 27, 32, 25, 2, \
        -17, -4, 22, 26, 27, 23, 9, -11, \
        -18, -2, 11, 21, 23, 16, 8, -9, \
        -26, -10, 4, 13, 14, 3, -2, -15, \
        -52, -32, -19, -11, -30, -14, -24, -42) \
    ONE(Tempo, 15) \
    ONE(BishopPairMg, 28) \
    ONE(BishopPairEg, 48) \
    ONE(RookOpenFileMg, 30) \
    ONE(RookOpenFileEg, 5) \
    ONE(RookHalfOpenFileMg, 12) \
    ONE(RookHalfOpenFileEg, 6) \
    ONE(DoubledPawnMg, 7) \
    ONE(DoubledPawnEg, 18) \
    ONE(IsolatedPawnMg, 7) \
    ONE(IsolatedPawnEg, 12) \
    MANY(PassedPawnMg, 8, 0, 3, 4, 11, 18, 35, 52, 0) \
    MANY(PassedPawnEg, 8, 0, 11, 14, 28, 40, 57, 81, 0) \
    ONE(PassedKingDistanceEg, 5) \
    ONE(ShieldPawnNear, 15) \
    ONE(ShieldPawnFar, 9) \
    MANY(MobilityCentre, 4, 4, 6, 7, 13) \
    MANY(MobilityMg, 4, 5, 5, 5, 4) \
    MANY(MobilityEg, 4, 3, 6, 0, -5) \
    MANY(KingAttackWeight, 4, 2, 3, 3, 2) \
    ONE(KingDangerDivisor, 4) \
    ONE(KingDangerMax, 500) \
    MANY(SafeCheckUnits, 4, 5, 3, 9, 5) \
    ONE(WeakKingRingUnits, 2) \
    ONE(ThreatBySafePawnMg, 96) \
    ONE(ThreatBySafePawnEg, 42) \
    MANY(ThreatByMinorMg, 5, 4, 30, 46, 57, 53) \
    MANY(ThreatByMinorEg, 5, 17, 19, 24, 52, 75) \
    MANY(ThreatByRookMg, 5, 4, 24, 27, 1, 40) \
    MANY(ThreatByRookEg, 5, 25, 30, 27, 18, 20) \
    ONE(ThreatByKingMg, 14) \
    ONE(ThreatByKingEg, 38) \
    ONE(HangingMg, 27) \
    ONE(HangingEg, 16) \
    ONE(ThreatByPawnPushMg, 23) \
    ONE(ThreatByPawnPushEg, 14) \
    ONE(PassedFreeMg, 15) \
    ONE(PassedFreeEg, 8) \
    ONE(PassedSafePathMg, 7) \
    ONE(PassedSafePathEg, 4) \
    ONE(PassedSafeStopMg, 2) \
    ONE(PassedSafeStopEg, 5) \
    ONE(PassedGuardedStopMg, 3) \
    ONE(PassedGuardedStopEg, 1) \
    ONE(RookBehindPasserEg, 16) \
    ONE(UnstoppablePasserEg, 399) \
    ONE(KnightOutpostMg, 30) \
    ONE(KnightOutpostEg, 15) \
    ONE(BishopOutpostMg, 18) \
    ONE(BishopOutpostEg, 8)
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
