/*
 * Holds the time control of a game and turns it into engine calls, clock displays and stored
 * settings. The setters check a whole group of values before storing it and then switch the mode;
 * loading goes through them too, so it has to settle the mode last. Before a search, the move
 * number and the time used by the side to move give the moves to go and the seconds left. The
 * clock display shares the tournament arithmetic but also counts the time still running.
 */
#include "engine/Level.h"

#include <climits>
#include <string>

namespace {

// Loading and saving share these names; changing one makes values stored under the old name
// unreachable.
constexpr char Moves1Value[] = "LEVEL_TOURNAMENT_MOVES1";
constexpr char Moves2Value[] = "LEVEL_TOURNAMENT_MOVES2";
constexpr char Moves3Value[] = "LEVEL_TOURNAMENT_MOVES3";
constexpr char Seconds1Value[] = "LEVEL_TOURNAMENT_SECONDS1";
constexpr char Seconds2Value[] = "LEVEL_TOURNAMENT_SECONDS2";
constexpr char Seconds3Value[] = "LEVEL_TOURNAMENT_SECONDS3";
constexpr char BlitzSecondsValue[] = "LEVEL_BLITZ_SECONDS";
constexpr char BlitzIncrementValue[] = "LEVEL_BLITZ_INCREMENT";
constexpr char FixedPliesValue[] = "LEVEL_FIXED_PLIES";
constexpr char FixedSecondsValue[] = "LEVEL_FIXED_SECONDS";
constexpr char ModeValue[] = "LEVEL_MODE";
constexpr char RatedEloValue[] = "LEVEL_RATED_ELO";

constexpr std::int32_t StoredTournamentMoves = 40;
constexpr std::int32_t StoredTournamentSeconds = 600;
// The depth limit passed with levels that are bounded by time, and also the highest stored ply
// count that loading accepts.
constexpr std::int32_t AnyDepth = 99;

// These limits apply to loading only; the setters themselves check no upper bound.
constexpr std::int32_t MaxPeriodMoves = 999;
constexpr std::int32_t MaxClockSeconds = 24 * 3600;
constexpr std::int32_t MaxIncrementSeconds = 3600;

bool InRange(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

// The result of GetInt is ignored: the fallback stands as long as GetInt leaves value untouched.
std::int32_t ReadInt(const CSettings& settings, const char* name, std::int32_t fallback) {
    std::int32_t value = fallback;
    settings.GetInt(name, value);
    return value;
}

// The engine takes 32-bit seconds; a sum past that range is held at its edge.
std::int32_t ToSeconds(std::int64_t seconds) {
    if (seconds > INT32_MAX) return INT32_MAX;
    if (seconds < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(seconds);
}

// Takes whole seconds. For example, 3725 is 62 minutes and 5 seconds, so it shows 1 and 2, with
// the separator hidden because 5 is odd. An overdrawn clock shows zeros.
CClockValue ShowClock(std::int64_t t) {
    CClockValue value;
    if (t < 0) {
        value.first = value.second = 0;
        return value;
    }
    const std::int64_t minutes = t / 60;
    const std::int64_t seconds = t % 60;
    if (minutes <= 59) {
        value.first = static_cast<std::int32_t>(minutes);
        value.second = static_cast<std::int32_t>(seconds);
        return value;
    }
    // Past an hour the clock shows hours and minutes; the blinking separator keeps the
    // seconds visible.
    value.separator = seconds % 2 == 0;
    // From 60 hours on, the display is held at 59 and 59.
    if (minutes / 60 > 59) {
        value.first = value.second = 59;
    } else {
        value.first = static_cast<std::int32_t>(minutes / 60);
        value.second = static_cast<std::int32_t>(minutes % 60);
    }
    return value;
}

}  // namespace

bool CLevel::SetTournament(std::int32_t m1, std::int32_t s1, std::int32_t m2, std::int32_t s2,
                           std::int32_t m3, std::int32_t s3) {
    // Everything is checked before the first assignment, so a rejected call leaves the old level
    // and mode whole. Zero is allowed because a move count of 0 in the second or third period
    // means the rest of the game.
    if (m1 < 0 || s1 < 0 || m2 < 0 || s2 < 0 || m3 < 0 || s3 < 0) return false;
    moves1 = m1;
    seconds1 = s1;
    moves2 = m2;
    seconds2 = s2;
    moves3 = m3;
    seconds3 = s3;
    mode = Tournament;
    return true;
}

bool CLevel::SetBlitz(std::int32_t seconds, std::int32_t increment) {
    if (seconds < 0 || increment < 0) return false;
    blitzSeconds = seconds;
    blitzIncrement = increment;
    mode = Blitz;
    return true;
}

bool CLevel::SetFixed(std::int32_t plies, std::int32_t seconds) {
    if (plies <= 0 || seconds <= 0) return false;
    fixedPlies = plies;
    fixedSeconds = seconds;
    mode = Fixed;
    return true;
}

bool CLevel::SetRated(std::int32_t elo) {
    if (FindRatedLevel(elo) < 0) return false;
    ratedElo = elo;
    mode = Rated;
    return true;
}

// Gives the full length of the period, not what is left of it. With three periods of 40 moves,
// move 41 falls in the second and every move from 81 on in the third. A result of 0 moves means
// the rest of the game.
void CLevel::Period(std::int32_t n, std::int32_t& moves, std::int32_t& seconds) const {
    // Added in 64 bits because the setter accepts counts whose sum would overflow 32.
    const std::int64_t firstTwo = std::int64_t{moves1} + moves2;
    if (n <= moves1) {
        moves = moves1;
        seconds = seconds1;
    } else if (moves2 == 0) {
        moves = 0;
        seconds = seconds2;
    } else if (n <= firstTwo) {
        moves = moves2;
        seconds = seconds2;
    } else {
        moves = moves3;
        seconds = seconds3;
    }
}

// Time adds up over the periods, so seconds saved early carry over, and secondsLeft turns negative
// once the time is overdrawn. The move n itself still counts as one to go.
void CLevel::Remaining(std::int32_t n, std::int64_t used, std::int32_t& movesToGo,
                       std::int64_t& secondsLeft) const {
    const std::int64_t m1 = moves1, m2 = moves2, m3 = moves3;
    const std::int64_t s1 = seconds1, s2 = seconds2, s3 = seconds3;
    std::int64_t moves;
    if (n <= m1) {
        moves = m1 - n + 1;
        secondsLeft = s1 - used;
    } else if (m2 == 0) {
        moves = 0;
        secondsLeft = s1 + s2 - used;
    } else if (n <= m1 + m2) {
        moves = m1 + m2 - n + 1;
        secondsLeft = s1 + s2 - used;
    } else if (m3 == 0) {
        // Has to be tested before the last branch, which divides by m3.
        moves = 0;
        secondsLeft = s1 + s2 + s3 - used;
    } else {
        // k counts the completed repeats of the third period. With 40 moves in 300 seconds
        // throughout, move 121 gives k = 40 / 40 = 1, so 80 + 80 - 121 + 1 = 40 moves to go and
        // 600 + 600 - used seconds left.
        const std::int64_t k = (n - m1 - m2 - 1) / m3;
        moves = m1 + m2 + m3 * (k + 1) - n + 1;
        secondsLeft = s1 + s2 + s3 * (k + 1) - used;
    }
    movesToGo = static_cast<std::int32_t>(moves);
}

void CLevel::LoadLevel(const CSettings& settings) {
    // A stored group is taken only within the ranges that the level dialog accepts, so that
    // an edited or damaged file cannot give a first period of no moves or a clock of years.
    const std::int32_t m1 = ReadInt(settings, Moves1Value, StoredTournamentMoves);
    const std::int32_t s1 = ReadInt(settings, Seconds1Value, StoredTournamentSeconds);
    const std::int32_t m2 = ReadInt(settings, Moves2Value, StoredTournamentMoves);
    const std::int32_t s2 = ReadInt(settings, Seconds2Value, StoredTournamentSeconds);
    const std::int32_t m3 = ReadInt(settings, Moves3Value, StoredTournamentMoves);
    const std::int32_t s3 = ReadInt(settings, Seconds3Value, StoredTournamentSeconds);
    // One bad value rejects all six, since mixing stored and current values could give a control
    // nobody chose. The level then keeps the tournament values it had.
    if (InRange(m1, 1, MaxPeriodMoves) && InRange(m2, 0, MaxPeriodMoves) &&
        InRange(m3, 0, MaxPeriodMoves) && InRange(s1, 1, MaxClockSeconds) &&
        InRange(s2, 1, MaxClockSeconds) && InRange(s3, 1, MaxClockSeconds))
        SetTournament(m1, s1, m2, s2, m3, s3);
    const std::int32_t blitz = ReadInt(settings, BlitzSecondsValue, 300);
    const std::int32_t increment = ReadInt(settings, BlitzIncrementValue, 0);
    if (InRange(blitz, 1, MaxClockSeconds) && InRange(increment, 0, MaxIncrementSeconds))
        SetBlitz(blitz, increment);
    const std::int32_t plies = ReadInt(settings, FixedPliesValue, 1);
    const std::int32_t seconds = ReadInt(settings, FixedSecondsValue, NoTimeLimit);
    // NoTimeLimit lies above MaxClockSeconds, so it needs its own test to get through.
    if (InRange(plies, 1, AnyDepth) &&
        (seconds == NoTimeLimit || InRange(seconds, 1, MaxClockSeconds)))
        SetFixed(plies, seconds);
    // A rating that is not on offer (a damaged file, or a table measured anew since) cannot
    // be played: a rated level then falls back to the fixed level like an unknown mode.
    std::int32_t elo = 0;
    // SetRated runs whatever the stored mode is, so the rating is restored even when another kind
    // of level is in use.
    const bool rated = settings.GetInt(RatedEloValue, elo) && SetRated(elo);
    const std::int32_t stored = ReadInt(settings, ModeValue, Fixed);
    // Every successful setter above has changed mode, so the stored one is put in place only now.
    mode = stored == Blitz || stored == Tournament || (stored == Rated && rated) ? stored : Fixed;
}

// All groups are written, not just the one in use, so the values of the other modes survive a
// restart.
void CLevel::SaveLevel(CSettings& settings) const {
    settings.SetInt(Moves1Value, moves1);
    settings.SetInt(Moves2Value, moves2);
    settings.SetInt(Moves3Value, moves3);
    settings.SetInt(Seconds1Value, seconds1);
    settings.SetInt(Seconds2Value, seconds2);
    settings.SetInt(Seconds3Value, seconds3);
    settings.SetInt(BlitzSecondsValue, blitzSeconds);
    settings.SetInt(BlitzIncrementValue, blitzIncrement);
    settings.SetInt(FixedPliesValue, fixedPlies);
    settings.SetInt(FixedSecondsValue, fixedSeconds);
    settings.SetInt(ModeValue, mode);
    settings.SetInt(RatedEloValue, ratedElo);
}

void CLevel::ApplyLevel(CLevelTarget& engine, const CLevelGameState& game) const {
    // Both plies of a move give the same number: counters 1 and 2 give move 1, 3 and 4 give move
    // 2.
    const std::int32_t n = (game.plyCounter + 1) / 2;
    const auto used = static_cast<std::int64_t>(
        (game.whiteToMove ? game.whiteTimeUsed : game.blackTimeUsed) / 1000);
    switch (mode) {
        case Fixed:
            // A depth level has no time limit and a timed level no depth limit.
            if (fixedSeconds == NoTimeLimit) {
                // Here the ply count is the real limit: the Novice preset sends 1 move, 999999
                // seconds and depth 1.
                engine.SetLevel(1, NoTimeLimit, 0, fixedPlies);
            } else {
                engine.SetTimeControl(1, fixedSeconds);
                engine.SetLevel(1, fixedSeconds, 0, AnyDepth);
            }
            break;
        case Blitz: {
            engine.SetTimeControl(0, 0);
            // The increment is credited for the moves already made, hence n - 1. With 300 seconds
            // plus 5, move 10 after 120 seconds used leaves 5 * 9 + 300 - 120 = 225.
            const std::int64_t left = std::int64_t{blitzIncrement} * (n - 1) + blitzSeconds - used;
            engine.SetLevel(0, ToSeconds(left), blitzIncrement, AnyDepth);
            break;
        }
        case Tournament: {
            std::int32_t moves, seconds;
            Period(n, moves, seconds);
            // The engine gets the whole period first, then what remains of it at this move.
            engine.SetTimeControl(moves, seconds);
            std::int32_t toGo;
            std::int64_t left;
            Remaining(n, used, toGo, left);
            engine.SetLevel(toGo, ToSeconds(left), 0, AnyDepth);
            break;
        }
        case Rated: {
            // The pace of the games the ratings were measured at; the whole seconds of the
            // level are only the fallback of an engine without the finer time.
            const std::int32_t milliseconds = RatedLevelMoveMilliseconds();
            // Rounds up, so a time below one second does not become 0: 100 ms gives 1 and 1500 ms
            // gives 2.
            const std::int32_t seconds = (milliseconds + 999) / 1000;
            engine.SetTimeControl(1, seconds);
            engine.SetLevel(1, seconds, 0, AnyDepth);
            engine.SetParameter(TimeLeftParameter, std::to_string(milliseconds).c_str());
            break;
        }
        default:
            // mode is a public field and can hold a value outside the four; such a level plays 5
            // seconds a move.
            engine.SetLevel(1, 5, 0, AnyDepth);
            break;
    }
    // Sent for every mode, with 0 standing for full strength, which lifts the limit a rated search
    // may have left behind.
    const std::int32_t strength = mode == Rated ? ratedElo : 0;
    engine.SetParameter(StrengthEloParameter, std::to_string(strength).c_str());
}

CClockValues CLevel::ClockValues(const CLevelGameState& game, const CRunningClock& clock) const {
    std::int64_t w = static_cast<std::int64_t>(game.whiteTimeUsed / 1000);
    std::int64_t b = static_cast<std::int64_t>(game.blackTimeUsed / 1000);
    // Per-move levels show the time spent on the move in hand.
    if (mode == Fixed || mode == Rated) w = b = 0;
    std::int64_t running = 0;
    // For example, a start at 4294967000 and a now of 4294968296, which is 1000 in 32 bits, differ
    // by 1296 ms, so 1 second is added.
    if (clock.thinking) {
        // Tick counts wrap; the difference in 32 bits stays right across the wrap.
        running = (static_cast<std::uint32_t>(clock.now) - clock.searchStartTick) / 1000;
    } else if (clock.userClockStart != 0 && clock.now >= clock.userClockStart) {
        running = static_cast<std::int64_t>((clock.now - clock.userClockStart) / 1000);
    }
    (game.whiteToMove ? w : b) += running;

    const std::int32_t p = game.plyCounter;
    if (mode == Blitz) {
        // Each side is credited for its own finished moves: at counter 2 White has made one and
        // Black none, so p / 2 is 1 and (p - 1) / 2 is 0.
        w = std::int64_t{blitzIncrement} * (p / 2) + blitzSeconds - w;
        b = std::int64_t{blitzIncrement} * ((p - 1) / 2) + blitzSeconds - b;
    } else if (mode == Tournament) {
        const std::int32_t n = (p + 1) / 2;
        std::int32_t toGo;
        // w can be both input and output because Remaining takes used by value.
        Remaining(n, w, toGo, w);
        Remaining(n, b, toGo, b);
    }
    return CClockValues{ShowClock(w), ShowClock(b)};
}

// Looks only at the fixed values, not at mode: a blitz level whose fixed fields hold 99 plies and
// 5 seconds still gives index 5. Callers that care have to check the mode themselves.
int FindLevelPreset(const CLevel& level) {
    for (int i = 0; i < LevelPresetCount; ++i) {
        if (LevelPresets[i].plies == level.fixedPlies &&
            LevelPresets[i].seconds == level.fixedSeconds) {
            return i;
        }
    }
    return -1;
}
