/*
 * Checks what the controller holds after a game is installed, a node is chosen or tags are
 * completed. ThreeMoveGame builds a small tree by hand, InstallGame makes it the current game, and
 * GoToNode then moves the cursor between its main line and its variation. The results are read
 * from the fixture's app and view, and CheckInvariants compares the two.
 */
#include <gtest/gtest.h>

#include <string>

#include "controller/GameLifecycle.h"
#include "game/Game.h"
#include "pgn/PgnGame.h"
#include "platform/OwnerName.h"
#include "tests/controller/ShellFixture.h"

namespace {

using LifecycleTest = ShellTest;

// True when text has the shape of pattern, where 9 stands for any digit.
bool HasShape(const char* text, const std::string& pattern) {
    const std::string t = text;
    // Equal lengths come first, since the loop indexes both texts with one counter.
    if (t.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const bool digit = t[i] >= '0' && t[i] <= '9';
        if (pattern[i] == '9' ? !digit : t[i] != pattern[i]) return false;
    }
    return true;
}

// A game of the main line 1. e4 e5 2. Nf3 with the variation 1. d4, as a reader delivers
// it: no FEN tag unless one is given.
CGame* ThreeMoveGame(const char* fen = nullptr) {
    auto* game = new CPgnGame;
    CPosition position;
    if (fen != nullptr) {
        game->SetTag("FEN", fen);
        position.SetFromFen(fen);
    } else {
        position.SetStartPosition();
    }
    auto* root = new CGameNode(NoMove, "root", 0, "", 0, 0);
    game->SetRoot(root);
    CGameNode* node = root;
    // The times double, giving 1000, 2000 and 4000: White uses 5000 in all and Black 2000.
    std::uint64_t time = 1000;
    for (const char* text : {"e2e4", "e7e5", "g1f3"}) {
        const EngineMove m =
            position.FindMove(SquareFromText(text), SquareFromText(text + 2), Empty);
        // The SAN text has to be made before MakeMove, as it describes the move on the position it
        // starts from.
        auto* child = new CGameNode(m, position.MoveToSan(m, true), node->ply + 1, "", 0, time);
        node->AddChild(child);
        position.MakeMove(m);
        node = child;
        time *= 2;
    }
    // The other position has already gone three moves down the main line, so 1. d4 needs a fresh
    // one.
    CPosition start;
    start.SetStartPosition();
    const EngineMove d4 = start.FindMove(SquareFromText("d2"), SquareFromText("d4"), Empty);
    root->AddChild(new CGameNode(d4, "d4", 1, "", 0, 5));
    return game;
}

TEST_F(LifecycleTest, InstallGameShowsTheEndOfTheMainLineOrTheFenStart) {
    InstallGame(ThreeMoveGame());
    EXPECT_STREQ(app->cursor.CurrentNode()->moveText.c_str(), "Nf3");
    EXPECT_EQ(Fen(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
    EXPECT_EQ(app->cursor.WhiteTimeUsed(), 5000u);
    EXPECT_EQ(app->cursor.BlackTimeUsed(), 2000u);
    EXPECT_EQ(app->cursor.PlyCounter(), 4);
    EXPECT_TRUE(app->perGame.showGameInfo);
    EXPECT_EQ(CheckInvariants(view), "");

    // This FEN is the normal start position, so the same moves fit, and it is the presence of the
    // tag that makes the cursor stay at the root.
    const char* fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    InstallGame(ThreeMoveGame(fen));
    EXPECT_EQ(app->cursor.CurrentNode(), app->game->Root());
    EXPECT_EQ(Fen(), fen);
    EXPECT_FALSE(view.backEnabled);
    EXPECT_TRUE(view.forwardEnabled);
    EXPECT_EQ(CheckInvariants(view), "");

    InstallGame(nullptr);  // nothing happens
    EXPECT_EQ(app->game->GetTag("FEN"), fen);
}

TEST_F(LifecycleTest, GoToNodeRebuildsPositionClocksAndMarkers) {
    InstallGame(ThreeMoveGame());
    CGameNode* root = app->game->Root();
    // The markers are filled first, so the checks below show that GoToNode clears them, markerFrom
    // to 0xFF and arrowMove to NoMove.
    app->perGame.markerFrom = 0x14;
    app->perGame.arrowMove = app->cursor.LastMove();
    GoToNode(root);
    EXPECT_EQ(app->cursor.WhiteTimeUsed() + app->cursor.BlackTimeUsed(), 0u);
    EXPECT_EQ(app->cursor.PlyCounter(), 1);
    EXPECT_TRUE(app->cursor.LastMove() == NoMove);
    EXPECT_EQ(app->perGame.markerFrom, 0xFF);
    EXPECT_TRUE(app->perGame.arrowMove == NoMove);
    EXPECT_EQ(CheckInvariants(view), "");

    GoToNode(root->children[1]);  // the variation 1. d4
    EXPECT_EQ(app->cursor.WhiteTimeUsed(), 5u);
    EXPECT_EQ(app->cursor.PlyCounter(), 2);
    EXPECT_EQ(CheckInvariants(view), "");
    // A jump from the variation to the end of the main line: White's 5 is dropped and 1000 + 4000
    // counted instead.
    GoToNode(root->children[0]->children[0]->children[0]);
    EXPECT_EQ(app->cursor.PlyCounter(), 4);
    EXPECT_EQ(app->cursor.WhiteTimeUsed(), 5000u);
    EXPECT_EQ(CheckInvariants(view), "");
}

TEST_F(LifecycleTest, CompleteTagsFillsOnlyWhatIsEmpty) {
    const std::string owner = OwnerName().c_str();
    CompleteTags(false);
    EXPECT_EQ(std::string(app->game->GetWhite().c_str()), owner);
    EXPECT_STREQ(app->game->GetBlack().c_str(), "Pawnwise light");
    EXPECT_TRUE(HasShape(app->game->GetDate().c_str(), "9999.99.99"));
    EXPECT_TRUE(app->game->GetTag("Time").IsEmpty());

    // Black to move after the user's first move: the user is still White.
    NewGame();
    PlayMoves({"e2e4"});
    CompleteTags(false);
    EXPECT_EQ(std::string(app->game->GetWhite().c_str()), owner);
    EXPECT_STREQ(app->game->GetBlack().c_str(), "Pawnwise light");

    // One player named: both stay; the date that is there stays.
    NewGame();
    // One name is enough to leave the other side empty, so no player is made up beside a known
    // one.
    app->game->SetBlack("Someone");
    app->game->SetDate("1999.01.01");
    CompleteTags(false);
    EXPECT_TRUE(app->game->GetWhite().IsEmpty());
    EXPECT_STREQ(app->game->GetDate().c_str(), "1999.01.01");
}

TEST_F(LifecycleTest, CompleteTagsAfterMateSetsTheResultButNoPlayers) {
    PlayMoves({"f2f3", "e7e5", "g2g4", "d8h4"});
    // Emptied so that the 0-1 has to come from the mate on the board, where White is the mated
    // side.
    app->game->SetResult("");
    CompleteTags(true);
    EXPECT_TRUE(app->game->GetWhite().IsEmpty() && app->game->GetBlack().IsEmpty());
    EXPECT_STREQ(app->game->GetResult().c_str(), "0-1");

    // The second call must not add another Time tag; the comparison below adds 1 per tag of that
    // name, so a duplicate would give 2.
    CompleteTags(true);
    int times = 0;
    for (int i = 0; i < app->game->Tags().Count(); ++i) {
        times += app->game->Tags()[i].name == "Time";
    }
    EXPECT_EQ(times, 1);
    EXPECT_TRUE(HasShape(app->game->GetTag("Time").c_str(), "99:99:99"));
}

}  // namespace
