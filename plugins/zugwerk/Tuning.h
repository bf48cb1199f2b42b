#pragma once

// Every tunable margin of the search and the evaluation, in one place. Values are centipawns
// unless the name says otherwise.

namespace zugwerk::tuning {

// Evaluation: pairs are (middlegame, endgame).
constexpr int Tempo = 12;
constexpr int BishopPairMg = 25, BishopPairEg = 50;
constexpr int RookOpenFileMg = 25, RookOpenFileEg = 8;
constexpr int RookHalfOpenFileMg = 12, RookHalfOpenFileEg = 5;
constexpr int DoubledPawnMg = 8, DoubledPawnEg = 18;
constexpr int IsolatedPawnMg = 10, IsolatedPawnEg = 12;
constexpr int PassedPawnMg[8] = {0, 2, 5, 10, 20, 35, 55, 0};
constexpr int PassedPawnEg[8] = {0, 5, 10, 20, 35, 60, 90, 0};
constexpr int PassedKingDistanceEg = 4;  // per square of king distance, times the pawn's rank
constexpr int ShieldPawnNear = 12, ShieldPawnFar = 6;
// Mobility: (squares - centre) * weight, for knight, bishop, rook, queen.
constexpr int MobilityCentre[4] = {4, 6, 7, 13};
constexpr int MobilityMg[4] = {4, 5, 2, 1};
constexpr int MobilityEg[4] = {4, 5, 4, 2};
// King safety: attack units per attacked king-zone square, and the quadratic scale.
constexpr int KingAttackWeight[4] = {2, 2, 3, 5};
constexpr int KingDangerDivisor = 4;
constexpr int KingDangerMax = 500;

// Time: sudden death plans as if this many moves were to come; a new iteration starts only
// before this share of the planned time (scaled by how settled the best move is); the clock
// keeps this much back for the way to the opponent.
constexpr int SuddenDeathHorizon = 20;
constexpr double IterationStartShare = 0.6;
constexpr double SettledMoveScale = 0.6;  // best move unchanged for 4 iterations
constexpr double SteadyMoveScale = 0.8;   // unchanged for 2
constexpr double UnsettledMoveScale = 1.3;
constexpr int MoveOverheadMs = 30;

// Search.
constexpr int AspirationDelta = 20;
constexpr int AspirationMinDepth = 5;
constexpr int ReverseFutilityDepth = 8;
constexpr int ReverseFutilityMargin = 75;  // per ply
constexpr int NullMoveMinDepth = 3;
constexpr int NullMoveBaseReduction = 3;
constexpr int NullMoveDepthDivisor = 4;
constexpr int NullMoveEvalDivisor = 200;
constexpr int RazorDepth = 2;
constexpr int RazorMargin = 300;  // per ply
constexpr int FutilityDepth = 7;
constexpr int FutilityBase = 90;
constexpr int FutilityPerPly = 90;
constexpr int LateMovePruningDepth = 7;
constexpr int LateMovePruningBase = 3;
constexpr int SeeQuietMargin = -60;     // times depth: a quiet move may lose this much
constexpr int SeeCaptureMargin = -100;  // times depth: a capture may lose this much
constexpr int SeePruningDepth = 6;
constexpr int LmrMinDepth = 3;
constexpr double LmrBase = 0.75;
constexpr double LmrDivisor = 2.25;
constexpr int LmrHistoryDivisor = 8000;
constexpr int InternalReductionDepth = 5;
constexpr int DeltaMargin = 200;
constexpr int HistoryMax = 16384;

}  // namespace zugwerk::tuning
