/*
 * Plays short games or loads set-up positions through the shell fixture, calls AdjudicateGame on
 * the current position, and checks four outputs together: the returned state, the message box, the
 * comment on the current node and the game's result. State 0 means the game goes on, and then
 * nothing may be shown or written. The second test covers an end reached inside a variation, where
 * the result has to stay open.
 */
#include <gtest/gtest.h>

#include "controller/Adjudication.h"
#include "controller/GameController.h"
#include "controller/GameLifecycle.h"
#include "game/Game.h"
#include "pgn/PgnGame.h"
#include "tests/controller/ShellFixture.h"

namespace {

using AdjudicationTest = ShellTest;

CGame* FenGame(const char* fen) {
    auto* game = new CPgnGame;
    game->SetTag("FEN", fen);
    game->SetRoot(new CGameNode(NoMove, "root", 0, "", 0, 0));
    return game;
}

TEST_F(AdjudicationTest, EachEndShowsItsMessageCommentAndResult) {
    struct Case {
        const char* fen;  // null: the moves from the start
        std::vector<const char*> moves;
        std::int32_t state;
        const char* message;
        const char* comment;
        const char* result;
    };
    // Eight knight plies bring the start position up for the third time, at plies 0, 4 and 8. The
    // row with seven plies stops one short and must give state 0.
    const Case cases[] = {
        {nullptr, {"f2f3", "e7e5", "g2g4", "d8h4"}, 1, "Checkmate", "Black mates", "0-1"},
        {nullptr, {"e2e4", "f7f6", "d2d4", "g7g5", "d1h5"}, 1, "Checkmate", "White mates", "1-0"},
        {"8/8/8/8/8/1q6/8/K1k5 w - - 0 1", {}, 2, "Stalemate, draw", "Stalemate", "1/2-1/2"},
        {nullptr,
         {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"},
         3,
         "Draw by threefold repetition",
         "Draw by threefold repetition",
         "1/2-1/2"},
        {"8/8/8/4k3/8/8/3KB3/6n1 w - - 0 1",
         {},
         5,
         "Draw by insufficient mating material",
         "Draw by insufficient material",
         "1/2-1/2"},
        {nullptr, {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"}, 0, "", "", "*"},
        {"8/8/8/4k3/8/8/3K4/R7 w - - 0 1", {}, 0, "", "", "*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        if (c.fen != nullptr) {
            InstallGame(FenGame(c.fen));
        } else {
            NewGame();
        }
        PlayMoves(c.moves);
        // Setting up the game may have shown boxes of its own; clearing them lets the count below
        // cover adjudication alone.
        view.messages.clear();
        EXPECT_EQ(AdjudicateGame(), c.state);
        if (c.state == 0) {
            EXPECT_TRUE(view.messages.empty());
        } else {
            ASSERT_EQ(view.messages.size(), 1u);
            EXPECT_EQ(view.messages[0], c.message);
            // The flag has to be up while the box is showing and down again once AdjudicateGame
            // has returned.
            EXPECT_TRUE(view.dialogOpenDuringBox);
            EXPECT_FALSE(app->dialogOpen);
        }
        EXPECT_STREQ(app->cursor.CurrentNode()->comment.c_str(), c.comment);
        EXPECT_STREQ(app->game->GetResult().c_str(), c.result);
    }
}

TEST_F(AdjudicationTest, InsideAVariationOnlyTheCommentIsSet) {
    PlayMoves({"f2f3", "e7e5", "g2g4", "a7a6"});
    // The mate becomes the second child beside a7a6, so it lies off the main line, whose own end
    // is not mate.
    CGameNode* mate = AddChildNode(app->cursor.CurrentNode()->parent, "d8h4");
    GoToNode(mate);
    EXPECT_EQ(AdjudicateGame(), 1);
    EXPECT_STREQ(app->cursor.CurrentNode()->comment.c_str(), "Black mates");
    EXPECT_STREQ(app->game->GetResult().c_str(), "*");
}

}  // namespace
