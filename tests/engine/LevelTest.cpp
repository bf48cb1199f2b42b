/*
 * Checks a level object along its whole path: set or loaded from settings, saved again, turned
 * into engine calls before a move, and turned into the clock values shown for both sides. An
 * in-memory settings store and an engine that writes down its calls stand in for the real ones, so
 * a test compares stored numbers and call texts exactly. Most tests are tables of cases run in a
 * loop, with the case named in the failure output. The last tests cover the ratings on offer and
 * the parameter names an engine must list before rated levels are offered to it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Level.h"

namespace {

// A store in memory.
class CMemorySettings final : public CSettings {
  public:
    // A missing name returns false and leaves value untouched, so a caller can tell "not stored"
    // from a stored 0.
    bool GetInt(const CByteString& name, std::int32_t& value) const override {
        const auto found = ints.find(name.c_str());
        if (found == ints.end()) return false;
        value = found->second;
        return true;
    }
    // These tests seed and check integers only: the other getters report nothing stored, and the
    // other setters drop the value and return the same 0 as SetInt.
    bool GetDouble(const CByteString&, double&) const override { return false; }
    bool GetString(const CByteString&, CByteString&) const override { return false; }
    bool GetBinary(const CByteString&, void*, std::uint32_t&) const override { return false; }
    // The map keeps the last value for a name while order gets an entry for every write, repeats
    // included. Tests that seed ints directly leave order empty, so it then shows just what
    // SaveLevel wrote.
    int SetInt(const CByteString& name, std::int32_t value) override {
        ints[name.c_str()] = value;
        order.push_back(name.c_str());
        return 0;
    }
    int SetDouble(const CByteString&, double) override { return 0; }
    int SetString(const CByteString&, const CByteString&) override { return 0; }
    int SetBinary(const CByteString&, const void*, std::uint32_t) override { return 0; }

    std::map<std::string, std::int32_t> ints;
    std::vector<std::string> order;
};

// Turns each call into one line of text in a single list, so comparing that list with the expected
// one checks the arguments, the order of the calls and that there were no extra ones.
class CRecordingEngine final : public CLevelTarget {
  public:
    void SetLevel(std::int32_t movesToGo, std::int32_t seconds, std::int32_t increment,
                  std::int32_t depth) override {
        calls.push_back("SetLevel(" + std::to_string(movesToGo) + "," + std::to_string(seconds) +
                        "," + std::to_string(increment) + "," + std::to_string(depth) + ")");
    }
    void SetTimeControl(std::int32_t moves, std::int32_t seconds) override {
        calls.push_back("SetTimeControl(" + std::to_string(moves) + "," + std::to_string(seconds) +
                        ")");
    }
    // Both pointers must be non-null, because they are joined into a std::string.
    void SetParameter(const char* name, const char* value) override {
        calls.push_back(std::string(name) + "=" + value);
    }
    std::vector<std::string> calls;
};

// The game state before move n of the given side, with that side's used seconds.
CLevelGameState Before(int n, bool white, std::uint64_t usedSeconds) {
    // The extra 999 ms checks that used time is cut down to whole seconds: 200 s is stored as
    // 200999 ms and must still count as 200. The other side gets 77 s, a figure that would spoil
    // the expected result if the wrong clock were read.
    CLevelGameState game;
    // Plies count from 1 with White first, so move 10 is ply 19 for White and ply 20 for Black.
    game.plyCounter = white ? 2 * n - 1 : 2 * n;
    game.whiteToMove = white;
    (white ? game.whiteTimeUsed : game.blackTimeUsed) = usedSeconds * 1000 + 999;
    (white ? game.blackTimeUsed : game.whiteTimeUsed) = 77000;  // the other side's time
    return game;
}

// Arguments alternate moves and seconds for the three periods. The result of SetTournament is not
// looked at, so pass only values it accepts; otherwise the returned level would still be the
// constructed one.
CLevel Tournament(int m1, int s1, int m2, int s2, int m3, int s3) {
    CLevel level;
    level.SetTournament(m1, s1, m2, s2, m3, s3);
    return level;
}

}  // namespace

// Two sets of defaults are in play: the constructor gives 300 seconds per tournament period, while
// loading from a store without any entries gives 600. Later tests rely on the difference to see
// which of the two a level ended up with.
TEST(Level, FirstStartIsNoviceWithTheStoredTournamentDefaults) {
    CLevel constructed;
    EXPECT_EQ(constructed.seconds1, 300);
    CMemorySettings empty;
    CLevel level;
    level.LoadLevel(empty);
    EXPECT_EQ(level.mode, CLevel::Fixed);
    EXPECT_EQ(level.fixedPlies, 1);
    EXPECT_EQ(level.fixedSeconds, 999999);
    EXPECT_EQ(FindLevelPreset(level), 0);
    EXPECT_STREQ(LevelPresets[0].name, "Novice");
    for (int moves : {level.moves1, level.moves2, level.moves3}) EXPECT_EQ(moves, 40);
    for (int seconds : {level.seconds1, level.seconds2, level.seconds3}) EXPECT_EQ(seconds, 600);
    EXPECT_EQ(level.blitzSeconds, 300);
    EXPECT_EQ(level.blitzIncrement, 0);
}

// The setters are wider than the loader: a blitz level of 0 seconds is accepted here but refused
// when read from a file.
TEST(Level, SettersAcceptOnlyValidValues) {
    CLevel level;
    EXPECT_FALSE(level.SetFixed(0, 5));
    EXPECT_FALSE(level.SetFixed(5, 0));
    EXPECT_FALSE(level.SetBlitz(-1, 0));
    EXPECT_FALSE(level.SetBlitz(0, -1));
    EXPECT_FALSE(level.SetTournament(40, 300, 0, 0, 0, -1));
    // A refused setter must change nothing, neither the mode nor a single value; the -1 for the
    // third period leaves its 300 in place.
    EXPECT_EQ(level.mode, CLevel::Fixed);
    EXPECT_EQ(level.fixedPlies, 1);
    EXPECT_EQ(level.blitzSeconds, 300);
    EXPECT_EQ(level.seconds3, 300);

    EXPECT_TRUE(level.SetBlitz(0, 0));
    EXPECT_EQ(level.mode, CLevel::Blitz);
    EXPECT_TRUE(level.SetTournament(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(level.mode, CLevel::Tournament);
    EXPECT_TRUE(level.SetFixed(99, 30));
    EXPECT_EQ(level.mode, CLevel::Fixed);
    EXPECT_STREQ(LevelPresets[FindLevelPreset(level)].name, "30sec/move");
    // 4 plies with 30 seconds matches no preset, since both numbers must agree; the result is then
    // -1, not an index.
    level.SetFixed(4, 30);
    EXPECT_EQ(FindLevelPreset(level), -1);
    ASSERT_EQ(LevelPresetCount, 11);
    // Each preset must find itself again, which also proves that no two presets share the same
    // plies and seconds; a duplicate would return the earlier or later index.
    for (int i = 0; i < LevelPresetCount; ++i) {
        level.SetFixed(LevelPresets[i].plies, LevelPresets[i].seconds);
        EXPECT_EQ(FindLevelPreset(level), i) << LevelPresets[i].name;
    }
}

// Period gives the moves and seconds of the period that move n falls in; Remaining gives the moves
// left in it and the seconds left over all periods begun so far, less the time used.
TEST(Level, PeriodAndRemainingFollowTheTournamentPeriods) {
    struct Case {
        CLevel level;
        int n;
        int used;
        int periodMoves, periodSeconds;
        int movesToGo;
        std::int64_t secondsLeft;
    };
    // With classic, move 41 opens the second period: 7200 + 3600 - 7000 used leaves 3800 seconds
    // for 20 moves. A period of 0 moves lasts for the rest of the game, so at move 200 the total
    // is still 7200 + 3600 + 1800 = 12600.
    const CLevel classic = Tournament(40, 7200, 20, 3600, 0, 1800);
    // When the third period has a move count, it repeats: move 121 starts a fourth one, so 4 * 300
    // = 1200 seconds have been granted. With 1300 used the answer is -100, as Remaining does not
    // stop at zero.
    const CLevel repeated = Tournament(40, 300, 40, 300, 40, 300);
    // The second period has 0 moves and so never ends; the third one's 100 seconds must not be
    // added, even at move 500.
    const CLevel twoPeriods = Tournament(30, 600, 0, 300, 10, 100);
    const Case cases[] = {
        {classic, 1, 0, 40, 7200, 40, 7200},      {classic, 40, 7000, 40, 7200, 1, 200},
        {classic, 41, 7000, 20, 3600, 20, 3800},  {classic, 60, 0, 20, 3600, 1, 10800},
        {classic, 61, 100, 0, 1800, 0, 12500},    {classic, 200, 0, 0, 1800, 0, 12600},
        {repeated, 80, 0, 40, 300, 1, 600},       {repeated, 81, 0, 40, 300, 40, 900},
        {repeated, 120, 0, 40, 300, 1, 900},      {repeated, 121, 0, 40, 300, 40, 1200},
        {repeated, 121, 1300, 40, 300, 40, -100}, {twoPeriods, 31, 0, 0, 300, 0, 900},
        {twoPeriods, 500, 50, 0, 300, 0, 850},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "move " << c.n << " of " << c.level.moves1 << "/" << c.level.seconds1);
        // No case expects -1, so an output that was not written shows up as a failure.
        int moves = -1, seconds = -1;
        c.level.Period(c.n, moves, seconds);
        EXPECT_EQ(moves, c.periodMoves);
        EXPECT_EQ(seconds, c.periodSeconds);
        int toGo = -1;
        std::int64_t left = -1;
        c.level.Remaining(c.n, c.used, toGo, left);
        EXPECT_EQ(toGo, c.movesToGo);
        EXPECT_EQ(left, c.secondsLeft);
    }
}

TEST(Level, ApplyLevelMakesTheEngineCallsOfEachMode) {
    // Every level but a rated one plays at full strength, whatever the search before it was.
    const std::string Full = "StrengthElo=0";
    const std::int32_t ms = RatedLevelMoveMilliseconds();
    // Rounded up to whole seconds, because SetTimeControl and SetLevel take no fractions: 350 ms
    // becomes 1 second, not 0.
    const std::int32_t seconds = (ms + 999) / 1000;
    CLevel fixedDepth;
    fixedDepth.SetFixed(3, 999999);
    CLevel fixedTime;
    fixedTime.SetFixed(99, 5);
    CLevel blitz;
    blitz.SetBlitz(300, 5);
    CLevel unknown;
    // Set directly, past the setters, to reach the fallback for a mode that is none of the known
    // ones: one move in 5 seconds.
    unknown.mode = 7;
    CLevel rated;
    // The rest of the test needs 1200 to be among the ratings on offer, so stop here if it is
    // refused.
    ASSERT_TRUE(rated.SetRated(1200));
    struct Case {
        const char* what;
        CLevel level;
        CLevelGameState game;
        std::vector<std::string> calls;
    };
    // For blitz, the increments already earned are added: before move 10 nine moves are made, so
    // 300 + 9 * 5 - 200 = 145 seconds. Black with 400 used gets -55, passed on as it is. A level
    // limited by time sends depth 99, and its SetTimeControl comes before SetLevel; the fixed
    // depth level sends no SetTimeControl.
    const Case cases[] = {
        {"fixed depth", fixedDepth, Before(1, true, 0), {"SetLevel(1,999999,0,3)", Full}},
        {"fixed time",
         fixedTime,
         Before(7, false, 10),
         {"SetTimeControl(1,5)", "SetLevel(1,5,0,99)", Full}},
        {"blitz",
         blitz,
         Before(10, true, 200),
         {"SetTimeControl(0,0)", "SetLevel(0,145,5,99)", Full}},
        {"blitz black",
         blitz,
         Before(10, false, 400),
         {"SetTimeControl(0,0)", "SetLevel(0,-55,5,99)", Full}},
        {"tournament 41",
         Tournament(40, 7200, 20, 3600, 0, 1800),
         Before(41, true, 7100),
         {"SetTimeControl(20,3600)", "SetLevel(20,3700,0,99)", Full}},
        {"tournament 61",
         Tournament(40, 7200, 20, 3600, 0, 1800),
         Before(61, false, 10000),
         {"SetTimeControl(0,1800)", "SetLevel(0,2600,0,99)", Full}},
        {"tournament 81",
         Tournament(40, 300, 40, 300, 40, 300),
         Before(81, true, 800),
         {"SetTimeControl(40,300)", "SetLevel(40,100,0,99)", Full}},
        {"other mode", unknown, Before(5, true, 0), {"SetLevel(1,5,0,99)", Full}},
        // The pace of the measured games whatever the clocks say; the finer time follows the
        // level, which would reset it.
        {"rated",
         rated,
         Before(30, false, 4000),
         {"SetTimeControl(1," + std::to_string(seconds) + ")",
          "SetLevel(1," + std::to_string(seconds) + ",0,99)", "TimeLeftMs=" + std::to_string(ms),
          "StrengthElo=1200"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh recorder for each case, or the calls of earlier cases would pile up in the list.
        CRecordingEngine engine;
        c.level.ApplyLevel(engine, c.game);
        EXPECT_EQ(engine.calls, c.calls);
    }
}

TEST(Level, LoadRejectsBadGroupsAloneAndSaveWritesAllTwelveValues) {
    CMemorySettings store;
    // One bad value rejects its whole group: 0 plies also discards the valid 30 seconds next to
    // it, while the blitz group is still read.
    store.ints["LEVEL_FIXED_PLIES"] = 0;
    store.ints["LEVEL_FIXED_SECONDS"] = 30;
    store.ints["LEVEL_BLITZ_SECONDS"] = 120;
    store.ints["LEVEL_BLITZ_INCREMENT"] = 2;
    store.ints["LEVEL_TOURNAMENT_SECONDS2"] = -5;
    store.ints["LEVEL_MODE"] = 1;
    CLevel level;
    level.LoadLevel(store);
    EXPECT_EQ(level.fixedPlies, 1);
    EXPECT_EQ(level.fixedSeconds, 999999);
    EXPECT_EQ(level.blitzSeconds, 120);
    EXPECT_EQ(level.blitzIncrement, 2);
    EXPECT_EQ(level.seconds1, 300);  // the rejected group keeps the constructed values
    EXPECT_EQ(level.mode, CLevel::Blitz);

    level.SetTournament(40, 7200, 20, 3600, 0, 1800);
    // Setting the fixed level switches the mode but keeps the tournament values, so the save below
    // has to write both groups.
    level.SetFixed(99, 10);
    level.SaveLevel(store);
    const std::vector<std::string> order = {"LEVEL_TOURNAMENT_MOVES1",
                                            "LEVEL_TOURNAMENT_MOVES2",
                                            "LEVEL_TOURNAMENT_MOVES3",
                                            "LEVEL_TOURNAMENT_SECONDS1",
                                            "LEVEL_TOURNAMENT_SECONDS2",
                                            "LEVEL_TOURNAMENT_SECONDS3",
                                            "LEVEL_BLITZ_SECONDS",
                                            "LEVEL_BLITZ_INCREMENT",
                                            "LEVEL_FIXED_PLIES",
                                            "LEVEL_FIXED_SECONDS",
                                            "LEVEL_MODE",
                                            "LEVEL_RATED_ELO"};
    EXPECT_EQ(store.order, order);
    CLevel back;
    back.LoadLevel(store);
    EXPECT_EQ(back.mode, CLevel::Fixed);
    EXPECT_EQ(back.fixedSeconds, 10);
    // 0 moves is a valid stored value for the third period, though the next test shows it refused
    // for the first.
    EXPECT_EQ(back.moves3, 0);
    EXPECT_EQ(back.seconds1, 7200);
}

// A hand-edited or damaged file: each group outside what the level dialog accepts keeps the
// constructed values, and a mode that is none of the three is the fixed level.
TEST(Level, LoadRejectsGroupsOutsideTheDialogsRanges) {
    const struct {
        const char* name;
        std::int32_t value;
        std::int32_t mode;
    } cases[] = {
        {"LEVEL_TOURNAMENT_MOVES1", 0, CLevel::Tournament},
        {"LEVEL_TOURNAMENT_MOVES2", 1000, CLevel::Tournament},
        {"LEVEL_TOURNAMENT_SECONDS1", 0, CLevel::Tournament},
        {"LEVEL_TOURNAMENT_SECONDS3", INT32_MAX, CLevel::Tournament},
        {"LEVEL_BLITZ_SECONDS", INT32_MAX, CLevel::Blitz},
        {"LEVEL_BLITZ_SECONDS", 0, CLevel::Blitz},
        {"LEVEL_BLITZ_INCREMENT", 3601, CLevel::Blitz},
        {"LEVEL_FIXED_PLIES", INT32_MAX, CLevel::Fixed},
        {"LEVEL_FIXED_SECONDS", 86401, CLevel::Fixed},
    };
    // Expected values are taken from a constructed level instead of being written out, so they
    // follow the constructor if its defaults change.
    const CLevel constructed;
    for (const auto& c : cases) {
        CMemorySettings store;
        // Valid seeds that differ from the constructed values, such as 1800 against 300, so a
        // group that was wrongly accepted is noticed. The bad value is stored last because it may
        // replace one of these seeds.
        store.ints["LEVEL_TOURNAMENT_SECONDS1"] = 1800;
        store.ints["LEVEL_BLITZ_SECONDS"] = 600;
        store.ints["LEVEL_FIXED_PLIES"] = 5;
        store.ints["LEVEL_MODE"] = c.mode;
        store.ints[c.name] = c.value;
        CLevel level;
        level.LoadLevel(store);
        // The stored mode survives even though the values of its group were rejected.
        EXPECT_EQ(level.mode, c.mode) << c.name;
        if (c.mode == CLevel::Tournament) {
            EXPECT_EQ(level.moves1, constructed.moves1) << c.name;
            EXPECT_EQ(level.seconds1, constructed.seconds1) << c.name;
            EXPECT_EQ(level.moves2, constructed.moves2) << c.name;
            EXPECT_EQ(level.seconds3, constructed.seconds3) << c.name;
        } else if (c.mode == CLevel::Blitz) {
            EXPECT_EQ(level.blitzSeconds, constructed.blitzSeconds) << c.name;
            EXPECT_EQ(level.blitzIncrement, constructed.blitzIncrement) << c.name;
        } else {
            EXPECT_EQ(level.fixedPlies, constructed.fixedPlies) << c.name;
            EXPECT_EQ(level.fixedSeconds, constructed.fixedSeconds) << c.name;
        }
    }
    for (const std::int32_t mode : {INT32_MIN, -1, 0, 4, INT32_MAX}) {
        CMemorySettings store;
        store.ints["LEVEL_MODE"] = mode;
        CLevel level;
        level.LoadLevel(store);
        EXPECT_EQ(level.mode, CLevel::Fixed) << mode;
    }
}

TEST(Level, ClockValuesShowTimeLeftOrSpentWithTheirClamps) {
    // A fixed or rated level shows the time spent on the current move, and 0:00 for the side not
    // to move; the used times in the game state play no part.
    CLevel fixed;
    CLevel blitz;
    blitz.SetBlitz(300, 5);
    CLevel tournament = Tournament(40, 7200, 20, 3600, 0, 1800);
    CLevel untimed;
    // Mode 0 has no limit to count down from, so the clocks show the total time used.
    untimed.mode = 0;
    CLevel rated;
    rated.SetRated(1200);
    // Below one hour first and second are minutes and seconds, from one hour on they are hours and
    // minutes. The separator then tells the seconds apart: shown on even seconds and hidden on odd
    // ones.
    struct Case {
        const char* what;
        CLevel level;
        CLevelGameState game;
        CRunningClock clock;
        CClockValue white, black;
    };
    // Used times are in milliseconds here, unlike the seconds that Before takes.
    const auto game = [](int ply, bool white, std::uint64_t w, std::uint64_t b) {
        CLevelGameState g;
        g.plyCounter = ply;
        g.whiteToMove = white;
        g.whiteTimeUsed = w;
        g.blackTimeUsed = b;
        return g;
    };
    // The start tick has 32 bits but now has 64, so the elapsed time must be taken modulo 2^32. In
    // the wrapped case the start lies 4096 ms before the wrap and now 61000 ms after it: 65096 ms,
    // shown as 1:05.
    const auto thinking = [](std::uint32_t start, std::uint64_t now) {
        CRunningClock c;
        c.thinking = true;
        c.searchStartTick = start;
        c.now = now;
        return c;
    };
    const auto user = [](std::uint64_t start, std::uint64_t now) {
        CRunningClock c;
        c.userClockStart = start;
        c.now = now;
        return c;
    };
    // In the blitz case at ply 5 both sides have made two moves: White has 300 + 10 - 100 used -
    // 10 running = 200 seconds, 3:20, and Black 300 + 10 - 30 = 280, 4:40. Overdrawn time shows
    // 0:00. In the tournament case both sides are at move 41, so both have the second period's
    // time: 3800 seconds show 1:03 and 10797 show 2:59 with the separator hidden. Totals of sixty
    // hours or more stop at 59:59.
    const Case cases[] = {
        {"fixed, engine thinking",
         fixed,
         game(3, true, 50000, 60000),
         thinking(1000, 8500),
         {0, 7, true},
         {0, 0, true}},
        {"rated, engine thinking",
         rated,
         game(3, true, 50000, 60000),
         thinking(1000, 8500),
         {0, 7, true},
         {0, 0, true}},
        {"fixed, tick wrapped",
         fixed,
         game(4, false, 0, 0),
         thinking(0xFFFFF000u, 0x100000000ull + 61000),
         {0, 0, true},
         {1, 5, true}},
        {"fixed, user clock",
         fixed,
         game(4, false, 0, 0),
         user(5000, 6999),
         {0, 0, true},
         {0, 1, true}},
        {"fixed, no clock",
         fixed,
         game(4, false, 0, 0),
         CRunningClock{},
         {0, 0, true},
         {0, 0, true}},
        {"blitz, increments by moves made",
         blitz,
         game(5, true, 100000, 30000),
         user(1000, 11000),
         {3, 20, true},
         {4, 40, true}},
        {"blitz, time over",
         blitz,
         game(2, false, 0, 400000),
         CRunningClock{},
         {5, 5, true},
         {0, 0, true}},
        {"tournament",
         tournament,
         game(81, true, 7000000, 3000),
         user(1, 1),
         {1, 3, true},
         {2, 59, false}},
        {"over an hour, odd second",
         untimed,
         game(1, true, 3725000, 3726000),
         CRunningClock{},
         {1, 2, false},
         {1, 2, true}},
        {"59 minutes",
         untimed,
         game(1, true, 3599000, 0),
         CRunningClock{},
         {59, 59, true},
         {0, 0, true}},
        {"sixty hours and more",
         untimed,
         game(1, true, 216000000, 215999000),
         CRunningClock{},
         {59, 59, true},
         {59, 59, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CClockValues values = c.level.ClockValues(c.game, c.clock);
        EXPECT_EQ(values.white.first, c.white.first);
        EXPECT_EQ(values.white.second, c.white.second);
        EXPECT_EQ(values.white.separator, c.white.separator);
        EXPECT_EQ(values.black.first, c.black.first);
        EXPECT_EQ(values.black.second, c.black.second);
        EXPECT_EQ(values.black.separator, c.black.separator);
    }
}

// The rated level is kept with the others; an old file without it reads as before, and a
// rating that cannot be played (damaged, or no longer on offer) never makes a rated level.
TEST(Level, RatedLevelsAreStoredAndBadStoredRatingsFallBackToTheFixedLevel) {
    // Both ratings used as good ones have to be on offer, or the checks below would test the
    // fallback instead.
    ASSERT_GE(FindRatedLevel(1400), 0);
    CMemorySettings store;
    CLevel level;
    // The fixed values are set first to show that switching to a rated level and saving it does
    // not lose them.
    ASSERT_TRUE(level.SetFixed(99, 10));
    ASSERT_TRUE(level.SetRated(1400));
    level.SaveLevel(store);
    EXPECT_EQ(store.ints["LEVEL_MODE"], CLevel::Rated);
    EXPECT_EQ(store.ints["LEVEL_RATED_ELO"], 1400);
    CLevel back;
    back.LoadLevel(store);
    EXPECT_EQ(back.mode, CLevel::Rated);
    EXPECT_EQ(back.ratedElo, 1400);
    EXPECT_EQ(back.fixedSeconds, 10);

    // Ratings are checked against the offer whatever the mode: 1800 is kept beside a blitz level
    // for later use, while 1300 lies between two steps and is replaced by the default. Only a
    // rated mode falls back to the fixed level then; the other modes stay as stored.
    const CLevel constructed;
    EXPECT_EQ(constructed.ratedElo, DefaultRatedElo());
    const struct {
        const char* what;
        std::int32_t mode;
        bool storeRating;
        std::int32_t rating;
        std::int32_t expectedMode;
        std::int32_t expectedRating;
    } cases[] = {
        {"old file, fixed", CLevel::Fixed, false, 0, CLevel::Fixed, constructed.ratedElo},
        {"old file, blitz", CLevel::Blitz, false, 0, CLevel::Blitz, constructed.ratedElo},
        {"rated without a rating", CLevel::Rated, false, 0, CLevel::Fixed, constructed.ratedElo},
        {"rating kept beside a blitz level", CLevel::Blitz, true, 1800, CLevel::Blitz, 1800},
        {"between the steps", CLevel::Rated, true, 1300, CLevel::Fixed, constructed.ratedElo},
        {"zero", CLevel::Rated, true, 0, CLevel::Fixed, constructed.ratedElo},
        {"negative", CLevel::Rated, true, -1200, CLevel::Fixed, constructed.ratedElo},
        {"huge", CLevel::Rated, true, INT32_MAX, CLevel::Fixed, constructed.ratedElo},
        {"below the table", CLevel::Rated, true, RatedLevelElo(0) - RatedLevelStep, CLevel::Fixed,
         constructed.ratedElo},
    };
    for (const auto& c : cases) {
        CMemorySettings file;
        // 3 plies differs from the constructed 1, so the check below shows that a bad rating does
        // not stop the fixed level from being read.
        file.ints["LEVEL_FIXED_PLIES"] = 3;
        file.ints["LEVEL_MODE"] = c.mode;
        if (c.storeRating) file.ints["LEVEL_RATED_ELO"] = c.rating;
        CLevel read;
        read.LoadLevel(file);
        EXPECT_EQ(read.mode, c.expectedMode) << c.what;
        EXPECT_EQ(read.ratedElo, c.expectedRating) << c.what;
        EXPECT_EQ(read.fixedPlies, 3) << c.what;
    }
    CLevel refused;
    EXPECT_FALSE(refused.SetRated(1300));
    EXPECT_EQ(refused.mode, CLevel::Fixed);
}

// The offer depends on the lowest and highest measured rating, each rounded to the nearest
// multiple of 200, with every step between them filled in. So 720 goes up to 800 and 2290 down to
// 2200, and a single 1250 gives just 1200. Ends that round to 0 give no offer at all.
TEST(RatedLevels, TheOfferFollowsTheMeasuredTableInStepsOf200) {
    const struct {
        const char* what;
        std::vector<std::int32_t> measured;
        std::vector<std::int32_t> offered;
    } cases[] = {
        {"ends rounded to the nearest step",
         {648, 892, 1078, 1229, 1981, 2393},
         {600, 800, 1000, 1200, 1400, 1600, 1800, 2000, 2200, 2400}},
        {"ends rounded inwards",
         {720, 1500, 2290},
         {800, 1000, 1200, 1400, 1600, 1800, 2000, 2200}},
        {"one row", {1250}, {1200}},
        {"no table", {}, {}},
        {"nonsense", {-5, 40}, {}},
    };
    for (const auto& c : cases) {
        // OfferedRatings writes into a buffer of the caller's, which must hold MaxRatedLevels
        // entries. Only the first count entries are filled, so nothing beyond them may be read.
        std::int32_t offered[MaxRatedLevels];
        const int count =
            OfferedRatings(c.measured.data(), static_cast<int>(c.measured.size()), offered);
        EXPECT_EQ(std::vector<std::int32_t>(offered, offered + count), c.offered) << c.what;
    }
    // The table built in: from 600 up to about 2400, each rating within half a step of the measured
    // range, the default among them.
    ASSERT_GE(RatedLevelCount(), 2);
    EXPECT_LE(RatedLevelElo(0), 600);
    EXPECT_GE(RatedLevelElo(RatedLevelCount() - 1), 2000);
    for (int i = 1; i < RatedLevelCount(); ++i)
        EXPECT_EQ(RatedLevelElo(i) - RatedLevelElo(i - 1), RatedLevelStep);
    EXPECT_GE(FindRatedLevel(DefaultRatedElo()), 0);
    // One past the last index answers 0 rather than reading outside the table, and a rating
    // halfway between two steps is not found.
    EXPECT_EQ(RatedLevelElo(RatedLevelCount()), 0);
    EXPECT_EQ(FindRatedLevel(RatedLevelElo(0) + 100), -1);

    // The time per move is a fortieth of the base time plus the increment: 5 s / 40 = 125 ms, and
    // 50 ms more makes 175. With no time at all the result is still 1 ms, so a move never gets a
    // budget of zero.
    EXPECT_EQ(RatedMoveMilliseconds(5, 0.05), 175);
    EXPECT_EQ(RatedMoveMilliseconds(10, 0.1), 350);
    EXPECT_EQ(RatedMoveMilliseconds(60, 0), 1500);
    EXPECT_EQ(RatedMoveMilliseconds(0, 0), 1);
    EXPECT_GT(RatedLevelMoveMilliseconds(), 0);
}

namespace {

// The entry points are plain function pointers and cannot carry a captured value, so the list to
// return is kept here. Set it before each call; null is one of the cases.
const char* parameterList = nullptr;
const char* ListParameters() {
    return parameterList;
}
std::int32_t TakeParameter(const char*, const char*) {
    return 1;
}

}  // namespace

// Names are compared as whole words between blanks, in any order and with extra blanks or other
// names around them. StrengthEloX and XStrengthElo must therefore not pass for StrengthElo, as a
// plain substring search would allow.
TEST(RatedLevels, OfferedOnlyToAnEngineThatNamesBothParameters) {
    const struct {
        const char* list;
        bool offered;
    } cases[] = {
        {"TimeLeftMs IncrementMs StrengthElo StrengthRung", true},
        {"StrengthElo TimeLeftMs", true},
        {"  StrengthElo   TimeLeftMs  ", true},
        {"StrengthElo", false},
        {"TimeLeftMs StrengthEloX", false},
        {"TimeLeftMs XStrengthElo", false},
        {"move pv score delay reset", false},
        {"", false},
        {nullptr, false},
    };
    CEngineEntryPoints engine;
    engine.GetParameterList = &ListParameters;
    engine.SetParameter = &TakeParameter;
    for (const auto& c : cases) {
        parameterList = c.list;
        EXPECT_EQ(EngineOffersRatedLevels(engine), c.offered) << (c.list ? c.list : "null");
    }
    // The list is a good one again, so the refusal below can only come from the missing
    // GetParameterList entry.
    parameterList = "StrengthElo TimeLeftMs";
    engine.GetParameterList = nullptr;
    EXPECT_FALSE(EngineOffersRatedLevels(engine));
}
