// The strength the engine is given before each search: the rating of a rated level, full
// strength for every other level and for a hint.

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "controller/GameController.h"
#include "controller/GameLifecycle.h"
#include "engine/RatedLevels.h"
#include "tests/controller/ShellFixture.h"

namespace {

// The engine's entry points with SetParameter and StartAnalyse recorded on the way.
std::mutex logMutex;
std::vector<std::string> engineLog;
PgeSetParameter realSetParameter = nullptr;
PgeStartAnalyse realStartAnalyse = nullptr;

std::int32_t RecordSetParameter(const char* name, const char* value) {
    {
        std::lock_guard<std::mutex> lock(logMutex);
        engineLog.push_back(std::string(name) + "=" + value);
    }
    return realSetParameter(name, value);
}

void RecordStartAnalyse(std::int32_t mode) {
    {
        std::lock_guard<std::mutex> lock(logMutex);
        engineLog.push_back("StartAnalyse");
    }
    realStartAnalyse(mode);
}

class RatedLevelsTest : public ShellTest {
  protected:
    void TearDown() override {
        ShellTest::TearDown();
        std::lock_guard<std::mutex> lock(logMutex);
        engineLog.clear();
    }

    void StartRecordedEngine(const char* file = "TestEngine.pge") {
        const std::string path = std::string(PAWNWISE_PROGRAM_FOLDER) + "/" + file;
        ASSERT_EQ(library.Load(path.c_str(), "Zugwerk"), EngineLoadResult::Loaded);
        recorded = library.entry;
        realSetParameter = library.entry.SetParameter;
        realStartAnalyse = library.entry.StartAnalyse;
        recorded.SetParameter = &RecordSetParameter;
        recorded.StartAnalyse = &RecordStartAnalyse;
        control = std::make_unique<CEngineControl>();
        ConnectEngineMoves(*control);
        control->Thread().SetPollMilliseconds(2);
        ASSERT_TRUE(control->Start(&recorded));
        Script("reset", "");
    }

    // For each search in turn: the strength and the time in milliseconds last given before
    // it ("-" for none since the search before).
    static std::vector<std::string> Searches() {
        std::lock_guard<std::mutex> lock(logMutex);
        std::vector<std::string> searches;
        std::string strength = "-", time = "-";
        for (const std::string& entry : engineLog) {
            if (entry == "StartAnalyse") {
                searches.push_back(strength + " " + time);
                strength = time = "-";
            } else if (entry.rfind("StrengthElo=", 0) == 0) {
                strength = entry.substr(12);
            } else if (entry.rfind("TimeLeftMs=", 0) == 0) {
                time = entry.substr(11);
            }
        }
        return searches;
    }

    CEngineEntryPoints recorded;
};

TEST_F(RatedLevelsTest, EachSearchIsGivenItsStrengthAndAHintFullStrength) {
    StartRecordedEngine();
    const std::string pace = std::to_string(RatedLevelMoveMilliseconds());
    ASSERT_TRUE(app->level.SetRated(1200));
    PlayUserMove(MoveOf("e2e4"), false);
    ASSERT_TRUE(RunUntilIdle());
    // Another level: full strength again.
    app->level.SetFixed(99, 5);
    PlayUserMove(MoveOf("d2d4"), false);
    ASSERT_TRUE(RunUntilIdle());
    // A hint at a rated level is the engine's best move; the engine's next move is rated.
    ASSERT_TRUE(app->level.SetRated(1800));
    ShowHint();
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(view.animated.size(), 1u);
    PlayUserMove(MoveOf("g1f3"), false);
    ASSERT_TRUE(RunUntilIdle());
    // Move now at a blitz level.
    app->level.SetBlitz(300, 2);
    MoveNow();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Searches(),
              (std::vector<std::string>{"1200 " + pace, "0 -", "0 -", "1800 " + pace, "0 -"}));
    EXPECT_EQ(app->cursor.PlyCounter(), 8);
    EXPECT_EQ(CheckInvariants(view), "");
}

// The test engine knows neither parameter: it is offered no rated level, a stored one
// becomes the fixed level, and the parameters it is sent all the same change nothing.
TEST_F(RatedLevelsTest, AnEngineWithoutTheParametersIsOfferedNoRatedLevel) {
    StartRecordedEngine();
    app->level.SetFixed(2, CLevel::NoTimeLimit);
    ASSERT_TRUE(app->level.SetRated(1400));
    app->ratedLevels = true;
    NoteEngineLevels(library.entry);
    EXPECT_FALSE(app->ratedLevels);
    EXPECT_EQ(app->level.mode, CLevel::Fixed);
    EXPECT_EQ(app->level.fixedPlies, 2);
    EXPECT_EQ(app->level.ratedElo, 1400);  // kept for the dialog, not played
    EXPECT_EQ(library.entry.SetParameter(StrengthEloParameter, "1400"), 0);

    Script("move", "e7e5");
    PlayUserMove(MoveOf("e2e4"), false);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(app->game->Root()->children[0]->children[0]->moveText, "e5");
}

TEST_F(RatedLevelsTest, ZugwerkPlaysARatedLevel) {
    StartRecordedEngine("Zugwerk.pge");
    NoteEngineLevels(library.entry);
    ASSERT_TRUE(app->ratedLevels);
    ASSERT_TRUE(app->level.SetRated(RatedLevelElo(0)));
    NoteEngineLevels(library.entry);
    EXPECT_EQ(app->level.mode, CLevel::Rated);
    for (const char* user : {"e2e4", "g1f3", "f1c4"}) {
        const EngineMove m = MoveOf(user);
        if (m == NoMove) continue;  // the engine's answer took the square
        PlayUserMove(m, false);
        ASSERT_TRUE(RunUntilIdle(30000));
        EXPECT_EQ(app->gamePosition->sideToMove, 0) << user;
        EXPECT_EQ(CheckInvariants(view), "");
    }
    const std::vector<std::string> searches = Searches();
    ASSERT_EQ(searches.size(), 3u);
    for (const std::string& search : searches)
        EXPECT_EQ(search, std::to_string(RatedLevelElo(0)) + " " +
                              std::to_string(RatedLevelMoveMilliseconds()));
}

}  // namespace
