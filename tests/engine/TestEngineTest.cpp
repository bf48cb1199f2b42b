// The scripted test engine that the program's own tests drive: it must answer legally from
// any position, follow its script and stop when asked.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>

#include "engine/EngineLibrary.h"
#include "engine/SearchInfo.h"

namespace {

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

class TestEngineTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(engine.Load(PAWNWISE_PROGRAM_FOLDER "/TestEngine.pge", "Zugwerk"),
                  EngineLoadResult::Loaded);
        GlobalSearchInfo().Reset();
        engine.entry.StartEngine(64, &callbacks);
        engine.entry.SetParameter("reset", "");
    }
    void TearDown() override {
        if (!engine.IsBound()) return;
        engine.entry.ExitEngine();
        engine.entry.SetParameter("reset", "");
    }
    // The line reported for the position after the moves, with the script given.
    std::string Answer(const char* fen, const char* moves, const char* move, const char* pv) {
        engine.entry.SetParameter("move", move);
        engine.entry.SetParameter("pv", pv);
        engine.entry.SetPosition(fen);
        std::istringstream words(moves);
        for (std::string word; words >> word;) engine.entry.EnterMove(word.c_str());
        engine.entry.StartAnalyse(0);
        return GlobalSearchInfo().rawPv.Text().c_str();
    }

    CEngineLibrary engine;
    PgeCallbacks callbacks = MakeEngineCallbacks();
};

TEST_F(TestEngineTest, AnswersWithTheScriptOrTheFirstLegalMove) {
    struct Case {
        const char* what;
        const char* fen;
        const char* moves;
        const char* move;
        const char* pv;
        const char* answer;
    };
    const Case cases[] = {
        {"first legal move", StartFen, "", "", "", "a2a3"},
        {"scripted move", StartFen, "e2e4", "e7e5", "", "e7e5"},
        {"scripted move not legal", StartFen, "e2e4", "e2e4", "", "a7a6"},
        {"scripted promotion", "8/4P3/8/8/8/8/8/k6K w - - 0 1", "", "e7e8n", "", "e7e8n"},
        {"illegal moves entered are ignored", StartFen, "e2e5 g1f3", "", "", "a7a6"},
        {"scripted line", StartFen, "", "", "d2d4 d7d5!", "d2d4 d7d5!"},
        {"checkmated: no move", StartFen, "f2f3 e7e5 g2g4 d8h4", "", "", ""},
        {"stalemate: no move", "k7/8/1Q6/8/8/8/8/7K b - - 0 1", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Answer(c.fen, c.moves, c.move, c.pv), c.answer);
    }
}

TEST_F(TestEngineTest, StopAnalyseEndsAWaitingSearch) {
    engine.entry.SetParameter("delay", "600000");
    engine.entry.SetPosition(StartFen);
    std::thread search([this] { engine.entry.StartAnalyse(0); });
    // The first report comes once the search runs; a stop before it would be forgotten.
    while (GlobalSearchInfo().depth == 0) std::this_thread::yield();
    engine.entry.StopAnalyse();
    search.join();
    EXPECT_STREQ(GlobalSearchInfo().rawPv.Text().c_str(), "a2a3");
    engine.entry.StopAnalyse();  // while idle: harmless
}

}  // namespace
