#pragma once

// Rated levels: the engine plays at a rating instead of a depth or a clock. The ratings on
// offer come from the engine's measured table (the calibration writes it), in steps of 200
// from the weakest measured level to the full engine, each end rounded to the nearest step:
// the table's error bars are 50 to 100 points, so finer steps would promise differences the
// measurement cannot vouch for. The engine gets a fixed time per move of the same pace as
// the games of the table, so that its rating holds whatever clock the user keeps.

#include <cstdint>

#include "engine/EntryPoints.h"

// The parameters of an engine plug-in that a rated level needs: the rating to play at (0 for
// full strength), and the time of the next search in milliseconds.
inline constexpr char StrengthEloParameter[] = "StrengthElo";
inline constexpr char TimeLeftParameter[] = "TimeLeftMs";
inline constexpr std::int32_t RatedLevelStep = 200;
// How a rated level is named in the level lists, with its rating.
inline constexpr char RatedLevelNameFormat[] = "Rated %d";
inline constexpr int MaxRatedLevels = 32;

// The ratings offered for a measured table (weakest first): multiples of the step from the
// weakest rating to the strongest, each rounded to the nearest multiple. Returns the count.
int OfferedRatings(const std::int32_t* measured, int count, std::int32_t* offered);
// The engine's time per move at a time control, in milliseconds: the clock of a game of 40
// moves (base plus 40 increments) spread evenly over its moves.
std::int32_t RatedMoveMilliseconds(double baseSeconds, double incrementSeconds);

// The rated levels of the engine built with the program.
int RatedLevelCount();
std::int32_t RatedLevelElo(int index);
// The index of the offered rating elo, or -1.
int FindRatedLevel(std::int32_t elo);
// The offered rating nearest 1200, the rating of a level not chosen yet.
std::int32_t DefaultRatedElo();
// The engine's time per move at every rated level.
std::int32_t RatedLevelMoveMilliseconds();

// Whether rated levels can be offered with the engine: its parameter list names both
// parameters (and the table has a rating). An engine that does not is never offered one.
bool EngineOffersRatedLevels(const CEngineEntryPoints& engine);
