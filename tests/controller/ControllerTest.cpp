/*
 * Drives the controller without an engine: playing and replaying moves, stepping through the tree,
 * flipping the board, starting new games and charging move times. Each action changes the game
 * tree, the cursor and the fake view, and the tests compare these three, usually ending with
 * CheckInvariants, which returns an empty string when they agree. The last tests feed engine lines
 * by hand through the global search info and provoke the debug check of the cursor.
 */
#include <gtest/gtest.h>

#include <functional>

#include "controller/Autosave.h"
#include "controller/GameController.h"
#include "controller/GameLifecycle.h"
#include "game/Game.h"
#include "pgn/PgnGame.h"
#include "platform/Clock.h"
#include "tests/controller/ShellFixture.h"

namespace {

class ControllerTest : public ShellTest {
  protected:
    // The base SetUp has to run first, since the options belong to the application state it
    // prepares. With autoAnswer left on, a user move would ask for a search.
    void SetUp() override {
        ShellTest::SetUp();
        app->options.autoAnswer = false;  // no engine here
    }
    // Looked up afresh on each call, because a new or installed game brings another root.
    static CGameNode* Root() { return AppState().game->Root(); }
    // Joins the children's move texts in tree order, such as "e4 d4"; the first is the main
    // continuation and the rest are variations.
    static std::string ChildTexts(CGameNode* node) {
        std::string text;
        for (int i = 0; i < node->childCount; ++i) {
            if (i > 0) text += ' ';
            text += node->children[i]->moveText.c_str();
        }
        return text;
    }
};

TEST_F(ControllerTest, ReplayingAVariationPromotesItWithItsSubtreeAndTime) {
    AddChildNode(Root(), "e2e4", 100);
    AddChildNode(AddChildNode(Root(), "d2d4", 200), "d7d5");
    ASSERT_EQ(ChildTexts(Root()), "e4 d4");
    GoToNode(Root());
    // d4 again: it was the second child, now it is first, with its reply and its time.
    PlayMove(MoveOf("d2d4"), 999, false, false);
    EXPECT_EQ(ChildTexts(Root()), "d4 e4");
    // The time passed in, 999, is dropped: a replayed move keeps the 200 it was stored with.
    EXPECT_EQ(Root()->children[0]->MoveTime(), 200u);
    EXPECT_EQ(ChildTexts(Root()->children[0]), "d5");
    EXPECT_EQ(app->cursor.WhiteTimeUsed(), 200u);  // the clocks stay the sums of the stored times
    EXPECT_TRUE(view.forwardEnabled);

    // A new move replaces the main continuation with its subtree; the variation stays.
    StepBack();
    PlayMove(MoveOf("c2c4"), 5, false, false);
    EXPECT_EQ(ChildTexts(Root()), "c4 e4");
    // c4 has just been created without a reply, so there is nothing to step forward to.
    EXPECT_FALSE(view.forwardEnabled);
    EXPECT_EQ(CheckInvariants(view), "");
}

TEST_F(ControllerTest, PlayMoveRecordsSanPlyTimeAndShowsTheMove) {
    PlayMoves({"e2e4", "f7f6", "d2d4", "g7g5"}, 10);
    PlayMove(MoveOf("d1h5"), 1500, true, true);
    CGameNode* node = app->cursor.CurrentNode();
    EXPECT_STREQ(node->moveText.c_str(), "Qh5#");
    EXPECT_EQ(node->ply, 4);
    // White's three moves took 10 + 10 + 1500 and Black's two 10 + 10. The mating move is the
    // fifth, hence ply 4 counted from zero.
    EXPECT_EQ(app->cursor.WhiteTimeUsed(), 1520u);
    EXPECT_EQ(app->cursor.BlackTimeUsed(), 20u);
    ASSERT_FALSE(view.shown.empty());
    const CFakeView::Shown& last = view.shown.back();
    EXPECT_TRUE(last.animate && last.markAsLast && last.playSound);
    EXPECT_FALSE(app->perGame.showGameInfo);
    EXPECT_EQ(CheckInvariants(view), "");
}

TEST_F(ControllerTest, ToolbarStatesFollowTheCurrentNode) {
    PlayMoves({"e2e4", "e7e5"});
    GoToNode(app->cursor.CurrentNode()->parent);
    // The current node, e4, has both a parent and a child, so both buttons belong enabled. Setting
    // them wrong by hand shows that UpdateToolbarStates recomputes them.
    view.backEnabled = false;
    view.forwardEnabled = false;
    app->options.boardFlipped = true;
    UpdateToolbarStates();
    EXPECT_EQ(CheckInvariants(view), "");
    ASSERT_FALSE(view.flipChecks.empty());
    EXPECT_TRUE(view.flipChecks.back());
}

TEST_F(ControllerTest, StepBackAndForwardAtTheEndsDoNothing) {
    StepBack();
    StepForward();
    EXPECT_TRUE(view.takenBack.empty() && view.shown.empty());
    PlayMoves({"e2e4"}, 300);
    // Cleared by hand so that the check below can see StepBack turn it on again when it reaches
    // the root.
    app->perGame.showGameInfo = false;
    StepBack();
    EXPECT_EQ(app->cursor.CurrentNode(), Root());
    EXPECT_TRUE(app->perGame.showGameInfo);
    EXPECT_FALSE(view.backEnabled);
    EXPECT_TRUE(view.forwardEnabled);
    // Stepping back takes the move's time off White's clock, and stepping forward puts the stored
    // 300 back.
    EXPECT_EQ(app->cursor.WhiteTimeUsed(), 0u);
    StepForward();
    EXPECT_EQ(app->cursor.WhiteTimeUsed(), 300u);
    EXPECT_FALSE(view.forwardEnabled);
    EXPECT_FALSE(view.shown.back().playSound);
    EXPECT_EQ(CheckInvariants(view), "");
}

// Knight moves back and forth: any number of plies without running out.
std::vector<const char*> KnightShuffle(int plies) {
    // Four plies restore the start position, so the cycle can repeat with legal moves for any
    // length.
    static const char* const cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::vector<const char*> moves;
    for (int i = 0; i < plies; ++i) moves.push_back(cycle[i % 4]);
    return moves;
}

TEST_F(ControllerTest, TwentyMoveStepsStopAtTheEnds) {
    struct Case {
        int plies;
        int plyAfterBack;
    };
    // With 44 plies the counter goes from 45 back to 25 and forward to 45. With 6 it stops at 1
    // going back, and at 7 instead of 21 going forward. With 20 it lands exactly on both ends, 1
    // and 21.
    for (const Case c : {Case{44, 25}, Case{6, 1}, Case{20, 1}}) {
        SCOPED_TRACE(c.plies);
        NewGame();
        PlayMoves(KnightShuffle(c.plies), 7);
        ASSERT_EQ(app->cursor.PlyCounter(), c.plies + 1);
        StepBackMany();
        EXPECT_EQ(app->cursor.PlyCounter(), c.plyAfterBack);
        EXPECT_EQ(CheckInvariants(view), "");
        StepForwardMany();
        EXPECT_EQ(app->cursor.PlyCounter(), std::min(c.plyAfterBack + 20, c.plies + 1));
        EXPECT_EQ(CheckInvariants(view), "");
    }
}

TEST_F(ControllerTest, StepForwardManyFollowsTheMainLineOnly) {
    // Both e5 and c5 answer e4, and each has a knight move after it. Following first children
    // gives e4, e5, Nf3, which is three plies and a counter of 4; Nc3 would mean the variation was
    // taken.
    CGameNode* e4 = AddChildNode(Root(), "e2e4");
    AddChildNode(AddChildNode(e4, "e7e5"), "g1f3");
    AddChildNode(AddChildNode(e4, "c7c5"), "b1c3");
    GoToNode(Root());
    StepForwardMany();
    EXPECT_STREQ(app->cursor.CurrentNode()->moveText.c_str(), "Nf3");
    EXPECT_EQ(app->cursor.PlyCounter(), 4);
    EXPECT_FALSE(view.forwardEnabled);
    EXPECT_EQ(CheckInvariants(view), "");
}

TEST_F(ControllerTest, FlipIsRefusedWhileAnAnimationRuns) {
    view.animating = true;
    FlipBoard();
    EXPECT_FALSE(app->options.boardFlipped);
    // Even a refused flip reports the check state to the view, here the unchanged one.
    ASSERT_EQ(view.flipChecks.size(), 1u);
    EXPECT_FALSE(view.flipChecks[0]);
    view.animating = false;
    FlipBoard();
    EXPECT_TRUE(app->options.boardFlipped);
    ASSERT_EQ(view.windowInvalidated.size(), 1u);
    EXPECT_FALSE(view.windowInvalidated[0]);
}

TEST_F(ControllerTest, NewGameAsksAutosavesTheOldGameAndShowsTheLevel) {
    PlayMoves({"e2e4", "e7e5", "g1f3"}, 1000);
    view.answerOk = false;
    NewGameCommand();
    EXPECT_EQ(app->cursor.PlyCounter(), 4);  // Cancel: nothing happens
    EXPECT_FALSE(app->dialogOpen);

    view.answerOk = true;
    NewGameCommand();
    EXPECT_EQ(view.messages.back(), NewGameQuestion);
    EXPECT_TRUE(view.dialogOpenDuringBox);
    EXPECT_EQ(app->cursor.CurrentNode(), Root());
    EXPECT_TRUE(app->perGame.showGameInfo);
    EXPECT_FALSE(view.backEnabled || view.forwardEnabled);
    EXPECT_TRUE(view.windowInvalidated.back());
    // The file must hold the game that was left, with its move times, although the current game is
    // already the new one.
    const std::string saved = ReadText(AutosavePath().c_str());
    EXPECT_NE(saved.find("1. e4 {1000,} e5 {1000,} 2. Nf3"), std::string::npos) << saved;
}

TEST_F(ControllerTest, WithoutAutoanswerBothSidesMoveAndEachMoveIsChargedItsOwnTime) {
    // A start of 0 stands for a user clock that is not running yet. The first move must leave a
    // nonzero start behind, from which the next one is charged.
    app->perGame.userClockStart = 0;
    PlayUserMove(MoveOf("e2e4"), true);
    PlayUserMove(MoveOf("e7e5"), true);
    EXPECT_EQ(app->cursor.PlyCounter(), 3);
    EXPECT_NE(app->perGame.userClockStart, 0u);
    // Nothing tried to start a search (no "No engine loaded" message).
    EXPECT_TRUE(view.messages.empty());
    // The second move is charged from the first, not from before it: both tiny here.
    EXPECT_LT(app->cursor.BlackTimeUsed(), 1000u);
    EXPECT_EQ(CheckInvariants(view), "");
}

TEST_F(ControllerTest, AnInstalledOrVisitedPositionStartsTheUserWithAFreshClock) {
    // The user looked at the old game for a minute before loading, or before choosing a
    // move in the Game moves dialog: the next move is not charged with that minute.
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"InstallGame",
         [] {
             auto* game = new CPgnGame;
             game->SetRoot(new CGameNode(NoMove, "root", -1, "", 0, 0));
             InstallGame(game);
         }},
        {"GoToNode", [] { GoToNode(AppState().game->Root()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame();
        PlayMoves({"e2e4", "e7e5"});
        // If this start survived the change, the next move would be charged at least 60000, far
        // above the limit of 10000 below.
        app->perGame.userClockStart = TickCount() - 60000;
        c.change();
        EXPECT_EQ(app->perGame.userClockStart, 0u);
        // Both changes end at the start position with White to move, so d2d4 is legal in either
        // case and is White's only charged move.
        PlayUserMove(MoveOf("d2d4"), false);
        EXPECT_LT(app->cursor.CurrentNode()->MoveTime(), 10000u);
        EXPECT_LT(app->cursor.WhiteTimeUsed(), 10000u);
        EXPECT_EQ(CheckInvariants(view), "");
    }
}

TEST_F(ControllerTest, WithoutAnEngineASearchRequestIsReported) {
    // The request must come back with one message and leave the position as it was.
    MoveNow();
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], NoEngineMessage);
    EXPECT_EQ(app->cursor.PlyCounter(), 1);
}

}  // namespace

namespace {

TEST_F(ControllerTest, AnEngineMoveIsPlayedOnlyForTheSideToMove) {
    PlayMoves({"e2e4"});
    CSearchInfo& info = GlobalSearchInfo();
    // A line found for White at the start, while Black is to move in the game: its knight
    // move is legal where it was searched and must not be made here.
    info.enginePosition.SetStartPosition();
    info.SetPrincipalVariation("g1f3");
    PlayEngineMove();
    EXPECT_EQ(app->cursor.PlyCounter(), 2);
    EXPECT_EQ(Root()->children[0]->childCount, 0);
    EXPECT_EQ(CheckInvariants(view), "");

    // The same kind of line for Black is played.
    info.enginePosition.MakeMove(info.enginePosition.SanToMove("e4"));
    // After e4 on the engine's board too, Black is to move in both positions, so this line passes
    // the side check and is recorded as Nf6.
    info.SetPrincipalVariation("g8f6");
    PlayEngineMove();
    EXPECT_EQ(app->cursor.PlyCounter(), 3);
    EXPECT_STREQ(app->cursor.CurrentNode()->moveText.c_str(), "Nf6");
    EXPECT_EQ(CheckInvariants(view), "");
}

}  // namespace

namespace {

TEST_F(ControllerTest, ABrokenCursorStopsADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check runs in debug builds only";
#else
    // In this style the death test runs the test program anew in a child process instead of
    // continuing from a fork, which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    PlayMoves({"e2e4"});
    CheckGameCursor();                            // all agrees: nothing happens
    // Only the board advances; the cursor's path still ends at e4, so replaying it gives a
    // different position and the check must abort.
    app->gamePosition->MakeMove(MoveOf("e7e5"));  // behind the cursor's back
    EXPECT_DEATH(CheckGameCursor(), "position differs from the replay of the path");
#endif
}

}  // namespace
