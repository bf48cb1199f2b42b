#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "controller/GameController.h"
#include "controller/GameLifecycle.h"
#include "game/Game.h"
#include "pgn/PgnGame.h"
#include "tests/controller/ShellFixture.h"

namespace {

class EngineControllerTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        StartEngine();
    }
    bool WaitForState(CEngineThread::State state) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (EngineThread().GetState() != state) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The texts of the main line from the root.
    static std::string MainLine() {
        std::string text;
        for (CGameNode* n = AppState().game->Root(); n->childCount > 0; n = n->children[0]) {
            if (!text.empty()) text += ' ';
            text += n->children[0]->moveText.c_str();
        }
        return text;
    }
    static int NodeCount(CGameNode* node) {
        int count = 1;
        for (int i = 0; i < node->childCount; ++i) count += NodeCount(node->children[i]);
        return count;
    }
};

TEST_F(EngineControllerTest, TheEngineAnswersEachUserMove) {
    Script("move", "e7e5");
    PlayUserMove(MoveOf("e2e4"), true);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(MainLine(), "e4 e5");
    EXPECT_TRUE(app->cursor.LastMove() == app->cursor.CurrentNode()->move);
    EXPECT_TRUE(view.shown.back().markAsLast && view.shown.back().animate);
    EXPECT_NE(app->perGame.userClockStart, 0u);
    EXPECT_EQ(CheckInvariants(view), "");

    Script("move", "");  // the first legal move from here on
    for (const char* user : {"g1f3", "f1c4", "d2d3"}) {
        const EngineMove m = MoveOf(user);
        if (m == NoMove) break;
        PlayUserMove(m, false);
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_EQ(app->gamePosition->sideToMove, 0) << user;
        EXPECT_EQ(CheckInvariants(view), "");
    }
    EXPECT_EQ(app->cursor.PlyCounter(), 9);
    EXPECT_EQ(EngineThread().SearchesDone(), 4u);
}

TEST_F(EngineControllerTest, CommandsThatLeaveThePositionDiscardTheSearch) {
    struct Case {
        const char* name;
        std::function<void()> command;
    };
    const Case cases[] = {
        {"StepBack", [] { StepBack(); }},
        {"StepForward", [] { StepForward(); }},
        {"StepBackMany", [] { StepBackMany(); }},
        {"StepForwardMany", [] { StepForwardMany(); }},
        {"GoToNode", [] { GoToNode(AppState().game->Root()); }},
        {"NewGameCommand", [] { NewGameCommand(); }},
        {"InstallGame",
         [] {
             auto* game = new CPgnGame;
             game->SetRoot(new CGameNode(NoMove, "root", 0, "", 0, 0));
             InstallGame(game);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame();
        PlayMoves({"e2e4", "e7e5", "g1f3", "b8c6"}, 10);
        GoToNode(app->game->Root()->children[0]->children[0]);
        const int nodes = NodeCount(app->game->Root());
        Script("delay", "100000");
        MoveNow();  // the engine thinks for White after 1. e4 e5
        ASSERT_TRUE(WaitForState(CEngineThread::Searching));
        c.command();
        EXPECT_FALSE(GlobalSearchInfo().thinking);
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_LE(NodeCount(app->game->Root()), nodes);  // no engine move anywhere
        EXPECT_EQ(CheckInvariants(view), "");
        Script("delay", "0");
    }
}

TEST_F(EngineControllerTest, AStepThatCannotBeTakenLeavesTheSearchAndItsMove) {
    // At the root nothing goes back, at the end of the line nothing goes forward: the
    // engine's reply is still played, and its clock does not run on for nothing.
    struct Case {
        const char* name;
        std::vector<const char*> moves;
        std::function<void()> command;
        const char* line;
    };
    const Case cases[] = {
        {"StepBack at the root", {}, [] { StepBack(); }, "e4"},
        {"StepBackMany at the root", {}, [] { StepBackMany(); }, "e4"},
        {"StepForward at the end", {"e2e4", "e7e5"}, [] { StepForward(); }, "e4 e5 Nf3"},
        {"StepForwardMany at the end", {"e2e4", "e7e5"}, [] { StepForwardMany(); }, "e4 e5 Nf3"},
        {"StepForwardMany in an empty game", {}, [] { StepForwardMany(); }, "e4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame();
        PlayMoves(c.moves);
        Script("move", c.moves.empty() ? "e2e4" : "g1f3");
        Script("delay", "300");
        MoveNow();
        ASSERT_TRUE(WaitForState(CEngineThread::Searching));
        c.command();
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_EQ(MainLine(), c.line);
        EXPECT_NE(app->perGame.userClockStart, 0u);  // the user's clock runs after the reply
        EXPECT_EQ(CheckInvariants(view), "");
        Script("delay", "0");
    }
}

TEST_F(EngineControllerTest, AResultThatArrivesAfterTheUserSteppedBackIsDropped) {
    PlayMoves({"e2e4", "e7e5"});
    Script("move", "g1f3");
    MoveNow();
    // The search has ended by itself and its move waits for the main thread, when the
    // user steps back twenty moves: White is to move again, and g1f3 would be legal.
    ASSERT_TRUE(WaitForState(CEngineThread::Delivering));
    StepBackMany();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(app->cursor.PlyCounter(), 1);
    EXPECT_EQ(MainLine(), "e4 e5");
    EXPECT_EQ(CheckInvariants(view), "");

    // The engine answers the next move as usual.
    Script("move", "e7e6");
    PlayUserMove(MoveOf("d2d4"), false);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(MainLine(), "d4 e6");
}

TEST_F(EngineControllerTest, AResultForAGameThatChangedMeanwhileIsDropped) {
    PlayMoves({"e2e4", "e7e5"});
    Script("move", "g1f3");
    MoveNow();
    // The search has ended and its move waits for the main thread when the game moves on
    // without a word to the search: g1f3 is still legal, White is to move again, and only
    // the game's ticket tells that the move was found for another position.
    ASSERT_TRUE(WaitForState(CEngineThread::Delivering));
    PlayMoves({"d2d4", "d7d5"});
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(MainLine(), "e4 e5 d4 d5");
    EXPECT_EQ(CheckInvariants(view), "");
}

TEST_F(EngineControllerTest, AUserMoveWhileTheEngineIsBusyIsAnsweredByANewSearch) {
    Script("move", "e7e5");  // not legal for White: the engine plays its first legal move
    MoveNow();
    ASSERT_TRUE(WaitForState(CEngineThread::Delivering));
    PlayUserMove(MoveOf("e2e4"), false);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(MainLine(), "e4 e5");
    EXPECT_EQ(CheckInvariants(view), "");
}

TEST_F(EngineControllerTest, MoveNowStartsTheEngineOrPlaysItsBestMoveSoFar) {
    Script("move", "d2d4");
    MoveNow();  // White at the start
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(MainLine(), "d4");
    EXPECT_FALSE(app->perGame.showGameInfo);

    Script("move", "d7d5");
    Script("delay", "100000");
    MoveNow();
    ASSERT_TRUE(WaitForState(CEngineThread::Searching));
    MoveNow();  // stops the search and keeps its move
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(MainLine(), "d4 d5");
    EXPECT_EQ(CheckInvariants(view), "");
}

TEST_F(EngineControllerTest, TheEngineWaitsForTheAnimationAndOpenDialogs) {
    view.animating = true;
    MoveNow();  // does nothing while the piece glides
    EXPECT_EQ(EngineThread().GetState(), CEngineThread::Idle);

    Script("move", "e7e5");
    PlayUserMove(MoveOf("e2e4"), true);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(EngineThread().GetState(), CEngineThread::Requested);
    view.animating = false;
    ASSERT_TRUE(WaitForState(CEngineThread::Delivering));

    // The move waits for an open dialog, then for an animation.
    app->dialogOpen = true;
    for (int i = 0; i < 20; ++i) {
        view.RunDueTasks();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(app->cursor.PlyCounter(), 2);
    app->dialogOpen = false;
    view.animating = true;
    for (int i = 0; i < 20; ++i) {
        view.RunDueTasks();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(app->cursor.PlyCounter(), 2);
    view.animating = false;
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(MainLine(), "e4 e5");
}

TEST_F(EngineControllerTest, AHintIsShownAndNeverPlayed) {
    Script("move", "g1f3");
    ShowHint();
    // The search runs on the engine thread; the main thread learns of its end from a task.
    EXPECT_TRUE(app->hintRunning);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(view.animated.size(), 1u);
    EXPECT_TRUE(view.animated[0].move == MoveOf("g1f3"));
    EXPECT_TRUE(view.animated[0].thereAndBack && view.animated[0].playSound);
    ASSERT_EQ(view.panelTexts.size(), 1u);
    EXPECT_EQ(view.panelTexts[0], HintSearchingText);
    EXPECT_FALSE(app->hintRunning);
    EXPECT_EQ(GlobalSearchInfo().depth, 0);
    EXPECT_TRUE(GlobalSearchInfo().sanPv.Text().IsEmpty());
    EXPECT_EQ(app->game->Root()->childCount, 0);

    // In a mate there is nothing to hint.
    PlayMoves({"f2f3", "e7e5", "g2g4", "d8h4"});
    ShowHint();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(view.messages.back(), NoHintMessage);
    EXPECT_FALSE(app->dialogOpen);

    // While the engine thinks the hint is refused.
    NewGame();
    Script("delay", "100000");
    MoveNow();
    ASSERT_TRUE(WaitForState(CEngineThread::Searching));
    ShowHint();
    EXPECT_EQ(view.messages.back(), HintWhileThinkingMessage);
    StepBack();
    DiscardSearch();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(app->game->Root()->childCount, 0);
}

TEST_F(EngineControllerTest, AHintEndsWithoutShowingWhenCancelledOrTheGameMoves) {
    Script("move", "g1f3");
    Script("delay", "100000");
    struct Case {
        const char* name;
        void (*during)();
    };
    const Case cases[] = {
        {"CancelHint", [] { CancelHint(); }},
        {"NewGame", [] { NewGame(); }},
    };
    for (const Case& c : cases) {
        view.animated.clear();
        view.messages.clear();
        ShowHint();
        ASSERT_TRUE(WaitForState(CEngineThread::Searching)) << c.name;
        // While it searches the main thread is free: it runs its tasks (the hint's poll
        // among them, which finds the search going on) and its commands.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        view.RunDueTasks();
        EXPECT_TRUE(HintSearching()) << c.name;
        EXPECT_EQ(view.PendingTasks(), 1u) << c.name;
        ShowHint();  // a second one does nothing
        c.during();
        if (EngineBusy()) StopSearch();
        ASSERT_TRUE(RunUntilIdle()) << c.name;
        EXPECT_FALSE(HintSearching()) << c.name;
        EXPECT_TRUE(view.animated.empty()) << c.name;
        EXPECT_TRUE(view.messages.empty()) << c.name;
        EXPECT_EQ(app->game->Root()->childCount, 0) << c.name;
    }
    // The next hint is shown again.
    Script("delay", "0");
    ShowHint();
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(view.animated.size(), 1u);
    EXPECT_TRUE(view.animated[0].move == MoveOf("g1f3"));
}

TEST_F(EngineControllerTest, TakeBackMoveAndReplyLeavesTheUserToMove) {
    Script("move", "e7e5");
    PlayUserMove(MoveOf("e2e4"), false);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(app->cursor.PlyCounter(), 3);
    TakeBackMoveAndReply();
    EXPECT_EQ(app->cursor.PlyCounter(), 1);
    EXPECT_EQ(app->gamePosition->sideToMove, 0);
    EXPECT_EQ(app->cursor.WhiteTimeUsed() + app->cursor.BlackTimeUsed(), 0u);
    EXPECT_EQ(CheckInvariants(view), "");
    // The moves stay in the tree: Forward steps onto them again.
    EXPECT_EQ(app->game->Root()->childCount, 1);

    // While the engine still thinks, the user's move alone goes back and nothing is played.
    Script("delay", "100000");
    PlayUserMove(MoveOf("d2d4"), false);
    ASSERT_TRUE(WaitForState(CEngineThread::Searching));
    TakeBackMoveAndReply();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(app->cursor.PlyCounter(), 1);
    EXPECT_EQ(CheckInvariants(view), "");
    // At the start there is nothing to take back.
    TakeBackMoveAndReply();
    EXPECT_EQ(app->cursor.PlyCounter(), 1);
}

TEST_F(EngineControllerTest, MateAndStalemateStopTheEngineDrawsDoNot) {
    auto* game = new CPgnGame;
    game->SetTag("FEN", "k7/8/1K6/8/8/8/8/2Q5 w - - 0 1");
    game->SetRoot(new CGameNode(NoMove, "root", 0, "", 0, 0));
    InstallGame(game);
    PlayUserMove(MoveOf("c1c7"), false);
    EXPECT_EQ(view.messages.back(), "Stalemate, draw");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(EngineThread().SearchesDone(), 0u);

    NewGame();
    PlayMoves({"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"});
    PlayUserMove(MoveOf("f6g8"), false);
    EXPECT_EQ(view.messages.back(), "Draw by threefold repetition");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(app->cursor.PlyCounter(), 10);  // the engine answered all the same
    EXPECT_EQ(CheckInvariants(view), "");
}

TEST_F(EngineControllerTest, AMateStopsTheClockOfTheMatedSide) {
    // The engine mates: the user's clock must not run on after the game is over.
    PlayMoves({"f2f3", "e7e5"});
    Script("move", "d8h4");
    PlayUserMove(MoveOf("g2g4"), false);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(view.messages.back(), "Checkmate");
    EXPECT_EQ(app->perGame.userClockStart, 0u);

    // The user mates: the engine's side shows no running clock either.
    NewGame();
    PlayMoves({"e2e4", "f7f6", "d2d4", "g7g5"});
    PlayUserMove(MoveOf("d1h5"), false);
    ASSERT_EQ(view.messages.back(), "Checkmate");
    EXPECT_EQ(app->perGame.userClockStart, 0u);
    EXPECT_EQ(CheckInvariants(view), "");
}

TEST_F(EngineControllerTest, WithoutAutoanswerOnlyMoveNowMakesTheEngineMove) {
    app->options.autoAnswer = false;
    PlayUserMove(MoveOf("e2e4"), false);
    PlayUserMove(MoveOf("e7e5"), false);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(EngineThread().SearchesDone(), 0u);
    MoveNow();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(app->cursor.PlyCounter(), 4);
    EXPECT_EQ(EngineThread().SearchesDone(), 1u);
}

class RealEngineTest : public ShellTest {};

TEST_F(RealEngineTest, ZugwerkPlaysAShortGameAtOnePly) {
    StartEngine("Zugwerk.pge");
    ASSERT_EQ(app->level.fixedPlies, 1);
    for (const char* user : {"e2e4", "g1f3", "f1c4", "b1c3"}) {
        const EngineMove m = MoveOf(user);
        if (m == NoMove) continue;  // the engine's answer took the square
        PlayUserMove(m, true);
        ASSERT_TRUE(RunUntilIdle(30000));
        EXPECT_EQ(app->gamePosition->sideToMove, 0) << user;
        EXPECT_TRUE(app->cursor.LastMove().piece & 8);
        EXPECT_EQ(CheckInvariants(view), "");
    }
    // Stepping back while it thinks on a longer level plays nothing.
    app->level.SetFixed(99, 30);
    MoveNow();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!GlobalSearchInfo().thinking && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::int32_t ply = app->cursor.PlyCounter();
    StepBack();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(app->cursor.PlyCounter(), ply - 1);
    EXPECT_EQ(CheckInvariants(view), "");
}

}  // namespace
