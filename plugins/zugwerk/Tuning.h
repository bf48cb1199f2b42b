#pragma once

// Every tunable margin of the search and the clock, in one place. Values are centipawns
// unless the name says otherwise.

namespace zugwerk::tuning {

// The evaluation's weights are in EvaluationWeights.h.

// Time: sudden death plans as if this many moves were to come, a move on at most 1/divisor of
// the clock, and the ceiling is this many optimums, at most 1/divisor of the clock.
constexpr int SuddenDeathHorizon = 16;
constexpr int OptimumClockDivisor = 5;
constexpr int MaximumFactor = 5;
constexpr int SuddenDeathMaximumDivisor = 4;
// The planned time scales by how settled the best move is,
constexpr double SettledMoveScale = 0.6;  // best move unchanged for 4 iterations
constexpr double SteadyMoveScale = 0.8;   // unchanged for 2
constexpr double UnsettledMoveScale = 1.3;
// by how far the score fell against the mean of the last three iterations (this much doubles
// the time), between these bounds,
constexpr double FallingScoreScale = 120.0;
constexpr double FallingMinFactor = 0.8;
constexpr double FallingMaxFactor = 1.6;
// and by EffortBase - EffortSlope * (share of the nodes spent on the best move).
constexpr double EffortBase = 1.9;
constexpr double EffortSlope = 1.3;
constexpr double EffortMinFactor = 0.6;
// An iteration takes its predecessor's time times the growth between the two before, within
// these bounds, or the typical growth while they are too short to time; it starts only when
// this share of it ends within the scaled optimum.
constexpr double IterationGrowth = 2.0;
constexpr double IterationMinGrowth = 1.2;
constexpr double IterationMaxGrowth = 4.0;
constexpr int IterationTimingMinMs = 4;
constexpr double IterationFinishShare = 0.5;
// The clock keeps this much back for the way to the opponent.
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
constexpr int SingularMinDepth = 8;
constexpr int SingularTableDepthMargin = 3;  // the table entry may be this much shallower
constexpr int SingularMarginPerPly = 2;      // times depth: how far below the table score
constexpr int DeltaMargin = 200;
constexpr int HistoryMax = 16384;
constexpr int CorrectionGrain = 256;
constexpr int CorrectionMax = 64 * CorrectionGrain;  // centipawns times the grain
constexpr int CorrectionWeightMax = 128;             // out of 1024: the share a result moves it

}  // namespace zugwerk::tuning
