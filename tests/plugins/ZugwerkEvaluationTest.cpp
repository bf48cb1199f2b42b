// The engine's evaluation, linked directly: endings that are drawn or drawish are scored
// towards a draw.

#include <gtest/gtest.h>

#include <cstdlib>

#include "plugins/zugwerk/Board.h"
#include "plugins/zugwerk/Evaluation.h"

namespace {

using zugwerk::Black;
using zugwerk::Board;
using zugwerk::Color;
using zugwerk::ScaleNormal;
using zugwerk::White;

struct ScaleCase {
    const char* fen;
    Color strong;
    int scale;     // expected EndgameScale, out of ScaleNormal
    int maxScore;  // the evaluation's size may not exceed this (-1: not checked)
    const char* what;
};

const ScaleCase Cases[] = {
    {"k7/8/8/P7/8/2K5/8/2B5 w - - 0 1", White, 0, 0, "a-pawn, dark bishop, king in the corner"},
    {"k7/8/8/P7/8/2K5/8/3B4 w - - 0 1", White, ScaleNormal, -1, "a-pawn with the right bishop"},
    {"8/8/8/4b3/7p/5k2/8/7K b - - 0 1", Black, 0, 0, "Black's h-pawn, wrong bishop"},
    {"8/8/8/4b3/7p/5k2/8/1K6 b - - 0 1", Black, ScaleNormal, -1, "wrong bishop, king far away"},
    {"7k/8/8/7P/8/8/8/6K1 w - - 0 1", White, 0, 0, "h-pawn, king in front"},
    {"7k/8/8/6PP/8/8/8/6K1 w - - 0 1", White, ScaleNormal, -1, "two files of pawns"},
    {"k7/8/8/P7/8/2K5/1p6/2B5 w - - 0 1", White, ScaleNormal, -1, "defender has a pawn"},
    {"8/8/8/4k3/8/8/8/2NNK3 w - - 0 1", White, 0, 0, "two knights against a bare king"},
    {"8/p7/8/8/4k3/8/8/2B1K3 w - - 0 1", White, 0, 0, "lone bishop against a pawn"},
    {"8/8/3k4/8/8/3K4/r7/4RB2 w - - 0 1", White, ScaleNormal / 8, 60,
     "rook and bishop against rook"},
    {"8/8/3k4/8/8/3K4/r7/4N3 b - - 0 1", Black, ScaleNormal / 8, 60, "rook against knight"},
    {"8/8/3k4/8/8/3K4/r7/4Q3 w - - 0 1", White, ScaleNormal, -1, "queen against rook"},
    {"2b1k3/5ppp/8/8/8/8/4PPPP/2B1K3 w - - 0 1", White, ScaleNormal / 4, 40,
     "opposite bishops, a pawn up"},
    {"2b1k3/7p/8/8/8/8/4PPPP/2B1K3 w - - 0 1", White, ScaleNormal / 2, -1,
     "opposite bishops, three pawns up"},
    {"r1b1k3/5ppp/8/8/8/8/4PPPP/R1B1K3 w - - 0 1", White, ScaleNormal, -1,
     "opposite bishops with rooks"},
    {"3bk3/5ppp/8/8/8/8/4PPPP/2B1K3 w - - 0 1", White, ScaleNormal, -1, "bishops of one colour"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", White, ScaleNormal, -1,
     "start position"},
};

TEST(ZugwerkEvaluationTest, DrawishEndingsAreScaledDown) {
    Board::Init();
    for (const ScaleCase& c : Cases) {
        Board b;
        ASSERT_TRUE(b.SetFromFen(c.fen)) << c.what;
        EXPECT_EQ(zugwerk::EndgameScale(b, c.strong), c.scale) << c.what;
        if (c.maxScore >= 0) {
            EXPECT_LE(std::abs(zugwerk::Evaluate(b)), c.maxScore) << c.what;
        }
    }
}

// The side ahead keeps a winning score where the ending is a win, whichever side is to move.
TEST(ZugwerkEvaluationTest, WonEndingsKeepTheirScore) {
    Board::Init();
    const char* const won[] = {"k7/8/8/P7/8/2K5/8/3B4 w - - 0 1",
                               "8/8/3k4/8/8/3K4/r7/4Q3 w - - 0 1",
                               "8/8/8/4k3/8/8/8/2BNK3 w - - 0 1"};
    for (const char* fen : won) {
        Board b;
        ASSERT_TRUE(b.SetFromFen(fen));
        EXPECT_GT(zugwerk::Evaluate(b), 200) << fen;
    }
}

}  // namespace
