// The game cursor alone, on a small tree built by hand: every walk keeps the position, the
// last move, the ply counter and the clocks in line with the path, and the check names what
// no longer agrees.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controller/GameCursor.h"
#include "game/GameNode.h"

namespace {

// The cursor under test walks position, while Child reads its moves on scratch, so building the
// tree leaves that cursor alone.
class GameCursorTest : public ::testing::Test {
  protected:
    // A child of parent with the move san (read on the position of parent) and its time.
    CGameNode* Child(CGameNode* parent, const char* san, std::uint64_t time) {
        // SAN can only be read on the position before the move, so a throwaway cursor walks to the
        // parent first. It starts from fen, which must therefore be set before the first call.
        CGameCursor walker(scratch);
        walker.Start(root.get(), fen);
        walker.RewindTo(parent);
        const EngineMove move = scratch.SanToMove(san);
        EXPECT_FALSE(move == NoMove || move == AmbiguousMove) << san;
        auto* node = new CGameNode(move, san, parent->ply + 1, "", 0, time);
        parent->AddChild(node);
        return node;
    }
    std::string Fen() const {
        char text[FenBufferSize];
        position.GetFen(text);
        return text;
    }

    const char* fen = nullptr;
    std::unique_ptr<CGameNode> root{new CGameNode(NoMove, "root", -1, "", 0, 0)};
    CPosition position;
    CPosition scratch;
    CGameCursor cursor{position};
};

TEST_F(GameCursorTest, EnterLeaveAndRewindKeepPositionClocksAndPly) {
    CGameNode* e4 = Child(root.get(), "e4", 1000);
    CGameNode* e5 = Child(e4, "e5", 2000);
    CGameNode* nf3 = Child(e5, "Nf3", 500);
    CGameNode* d4 = Child(root.get(), "d4", 300);
    cursor.Start(root.get(), nullptr);
    EXPECT_FALSE(cursor.CanGoBack());
    EXPECT_TRUE(cursor.CanGoForward());
    EXPECT_TRUE(cursor.Leave() == NoMove);  // nothing above the root
    EXPECT_EQ(cursor.CurrentNode(), root.get());

    cursor.Enter(e4);
    cursor.Enter(e5);
    cursor.Enter(nf3);
    EXPECT_EQ(cursor.CurrentNode(), nf3);
    EXPECT_TRUE(cursor.LastMove() == nf3->move);
    // The counter is 1 at the root and grows by one per move, so three moves give 4. White's time
    // is 1000 + 500, from e4 and Nf3.
    EXPECT_EQ(cursor.PlyCounter(), 4);
    EXPECT_EQ(cursor.WhiteTimeUsed(), 1500u);
    EXPECT_EQ(cursor.BlackTimeUsed(), 2000u);
    EXPECT_FALSE(cursor.CanGoForward());
    EXPECT_EQ(cursor.Check(), "");

    // Leave returns the move it takes back and deducts that move's 500 from White again.
    EXPECT_TRUE(cursor.Leave() == nf3->move);
    EXPECT_TRUE(cursor.LastMove() == e5->move);
    EXPECT_EQ(cursor.WhiteTimeUsed(), 1000u);
    EXPECT_EQ(cursor.PlyCounter(), 3);
    EXPECT_EQ(cursor.Check(), "");

    // The cursor stands on e5 and d4 lies on another branch, so the times of e4 and e5 must be
    // gone when d4 brings its 300.
    cursor.RewindTo(d4);
    EXPECT_EQ(Fen(), "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_EQ(cursor.WhiteTimeUsed(), 300u);
    EXPECT_EQ(cursor.BlackTimeUsed(), 0u);
    EXPECT_EQ(cursor.PlyCounter(), 2);
    EXPECT_EQ(cursor.Check(), "");

    cursor.RewindTo(nf3);
    EXPECT_EQ(cursor.WhiteTimeUsed(), 1500u);
    EXPECT_EQ(cursor.Check(), "");
    cursor.RewindTo(root.get());
    EXPECT_TRUE(cursor.LastMove() == NoMove);
    EXPECT_EQ(cursor.PlyCounter(), 1);
    EXPECT_EQ(cursor.WhiteTimeUsed() + cursor.BlackTimeUsed(), 0u);
    // Back at the root no move is left on the path, so no history entry may be left over either.
    EXPECT_EQ(position.historyCount, 0u);
}

TEST_F(GameCursorTest, ASetUpPositionChargesTheColourThatMoves) {
    // Black moves first here, so the first move's 700 belongs to Black and the second's 100 to
    // White; charging by the distance from the root alone would swap them.
    fen = "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1";
    CGameNode* kd7 = Child(root.get(), "Kd7", 700);
    CGameNode* e4 = Child(kd7, "e4", 100);
    cursor.Start(root.get(), fen);
    EXPECT_EQ(cursor.StartFen(), fen);
    cursor.RewindTo(e4);
    EXPECT_EQ(cursor.BlackTimeUsed(), 700u);
    EXPECT_EQ(cursor.WhiteTimeUsed(), 100u);
    EXPECT_EQ(cursor.Check(), "");
    cursor.RewindTo(root.get());
    EXPECT_EQ(Fen(), fen);
}

TEST_F(GameCursorTest, CheckNamesWhatNoLongerAgreesWithThePath) {
    CGameNode* e4 = Child(root.get(), "e4", 1000);
    CGameNode* e5 = Child(e4, "e5", 2000);
    struct Case {
        const char* broken;
        void (*breakIt)(CPosition& position, CGameNode* e4, CGameNode* e5);
    };
    const Case cases[] = {
        {"position differs from the replay of the path",
         [](CPosition& p, CGameNode*, CGameNode*) { p.MakeMove(p.SanToMove("Nf3")); }},
        {"whiteTimeUsed", [](CPosition&, CGameNode* n, CGameNode*) { n->SetMoveTime(5); }},
        {"blackTimeUsed", [](CPosition&, CGameNode*, CGameNode* n) { n->SetMoveTime(5); }},
        {"an illegal move on the path",
         [](CPosition&, CGameNode* n, CGameNode*) { n->move.to = n->move.from + 3; }},
    };
    for (const Case& c : cases) {
        // The tree is shared by the cases, so the move and both times are put back at the end of
        // each round. The position needs no such repair, since Start sets it up anew.
        const EngineMove move = e4->move;
        cursor.Start(root.get(), nullptr);
        cursor.RewindTo(e5);
        ASSERT_EQ(cursor.Check(), "");
        c.breakIt(position, e4, e5);
        EXPECT_EQ(cursor.Check(), c.broken);
        e4->move = move;
        e4->SetMoveTime(1000);
        e5->SetMoveTime(2000);
    }
}

}  // namespace
