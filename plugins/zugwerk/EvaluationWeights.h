#pragma once

// The evaluation's weights, in centipawns; pairs are (middlegame, endgame). One list gives
// both the weights and their names, so that the tuner (tools/tune) can change them while it
// runs and write them back here. Lines between the markers are the tuner's to rewrite.

namespace zugwerk {

// clang-format off
// tuned weights begin
#define ZUGWERK_EVALUATION_WEIGHTS(ONE, MANY) \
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
    ONE(ThreatByPawnPushEg, 18)
// tuned weights end
// clang-format on

// PassedKingDistanceEg: per square of king distance, times the pawn's rank. Mobility:
// (squares - centre) * weight, for knight, bishop, rook, queen. King safety: attack units per
// attacked king-zone square, squared and divided by KingDangerDivisor, at most KingDangerMax.
// Threats: per attacked piece; ThreatByMinor and ThreatByRook by the victim's kind (pawn to
// queen), counted against pieces not well defended (and any piece, for the minors).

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
