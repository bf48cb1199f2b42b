#pragma once

#include <cstdint>

#include "engine/RatedLevels.h"
#include "settings/Settings.h"

// The engine calls that a level turns into before each search; the engine binding
// implements them with the plug-in's SetLevel and SetTimeControl.
class CLevelTarget {
  public:
    virtual ~CLevelTarget() = default;
    virtual void SetLevel(std::int32_t movesToGo, std::int32_t seconds,
                          std::int32_t incrementSeconds, std::int32_t depthLimit) = 0;
    virtual void SetTimeControl(std::int32_t moves, std::int32_t seconds) = 0;
    // A named parameter of the engine; one it does not know is ignored.
    virtual void SetParameter(const char* name, const char* value) = 0;
};

// Where the game stands, for the time control: plyCounter is 1 at the start and one more
// per move made, so (plyCounter + 1) / 2 is the number of the move about to be made.
struct CLevelGameState {
    std::int32_t plyCounter = 1;
    bool whiteToMove = true;
    std::uint64_t whiteTimeUsed = 0;  // milliseconds
    std::uint64_t blackTimeUsed = 0;
};

// The clocks as the panel shows them: first and second number (minutes and seconds, or
// hours and minutes past an hour) and whether the separator is drawn.
struct CClockValue {
    std::int32_t first = 0;
    std::int32_t second = 0;
    bool separator = true;
};

struct CClockValues {
    CClockValue white;
    CClockValue black;
};

// What runs while the clocks are read: the engine's search or the user's clock.
struct CRunningClock {
    bool thinking = false;
    std::uint32_t searchStartTick = 0;  // ms; valid while thinking
    std::uint64_t userClockStart = 0;   // ms; 0 when the user's clock is not running
    std::uint64_t now = 0;              // ms, the same tick count
};

// How long the engine may think: fixed depth or time per move, a game clock with increment
// (blitz), or a tournament control of up to three periods whose seconds add up. A rated
// level plays at one of the offered ratings (RatedLevels.h) with a fixed time per move;
// every other level plays at full strength.
struct CLevel {
    static constexpr std::int32_t Blitz = 1;
    static constexpr std::int32_t Tournament = 2;
    static constexpr std::int32_t Fixed = 3;
    static constexpr std::int32_t Rated = 4;
    static constexpr std::int32_t NoTimeLimit = 999999;

    std::int32_t mode = Fixed;
    std::int32_t moves1 = 40;
    std::int32_t seconds1 = 300;
    std::int32_t moves2 = 40;  // 0: the rest of the game in seconds2
    std::int32_t seconds2 = 300;
    std::int32_t moves3 = 40;  // repeated; 0: the rest of the game in seconds3
    std::int32_t seconds3 = 300;
    std::int32_t blitzSeconds = 300;
    std::int32_t blitzIncrement = 0;
    std::int32_t fixedPlies = 1;
    std::int32_t fixedSeconds = NoTimeLimit;
    std::int32_t ratedElo = DefaultRatedElo();  // rated: one of the offered ratings

    // Each stores its values and sets the mode only when they are valid (tournament and
    // blitz values >= 0, fixed values > 0, a rating on offer); otherwise nothing changes.
    bool SetTournament(std::int32_t m1, std::int32_t s1, std::int32_t m2, std::int32_t s2,
                       std::int32_t m3, std::int32_t s3);
    bool SetBlitz(std::int32_t seconds, std::int32_t increment);
    bool SetFixed(std::int32_t plies, std::int32_t seconds);
    bool SetRated(std::int32_t elo);

    // The tournament period in force for move number n.
    void Period(std::int32_t n, std::int32_t& moves, std::int32_t& seconds) const;
    // Moves to go and seconds left in the tournament control at move n after used seconds.
    void Remaining(std::int32_t n, std::int64_t used, std::int32_t& movesToGo,
                   std::int64_t& secondsLeft) const;

    void LoadLevel(const CSettings& settings);
    void SaveLevel(CSettings& settings) const;

    // The engine's level calls for the side to move, ending with the strength to play at:
    // the rating of a rated level, full strength for every other, so that the engine never
    // stays weak from an earlier search.
    void ApplyLevel(CLevelTarget& engine, const CLevelGameState& game) const;

    CClockValues ClockValues(const CLevelGameState& game, const CRunningClock& clock) const;
};

// The presets of the Options dialog, in the order it lists them; choosing one calls SetFixed.
struct CLevelPreset {
    const char* name;
    std::int32_t plies;
    std::int32_t seconds;
};
inline constexpr CLevelPreset LevelPresets[] = {
    {"Novice", 1, CLevel::NoTimeLimit},
    {"Beginner", 2, CLevel::NoTimeLimit},
    {"Advanced", 3, CLevel::NoTimeLimit},
    {"1sec/move", 99, 1},
    {"2sec/move", 99, 2},
    {"5sec/move", 99, 5},
    {"10sec/move", 99, 10},
    {"15sec/move", 99, 15},
    {"30sec/move", 99, 30},
    {"1min/move", 99, 60},
    {"Infinite", 99, CLevel::NoTimeLimit},
};
inline constexpr int LevelPresetCount = sizeof LevelPresets / sizeof LevelPresets[0];

// The index of the preset that matches the level's fixed plies and seconds, or -1.
int FindLevelPreset(const CLevel& level);
