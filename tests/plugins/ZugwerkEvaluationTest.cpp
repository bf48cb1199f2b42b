// The engine's evaluation, linked directly: endings that are drawn or drawish are scored
// towards a draw.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>

#include "plugins/zugwerk/Board.h"
#include "plugins/zugwerk/Evaluation.h"

namespace {

using zugwerk::Black;
using zugwerk::Board;
using zugwerk::Color;
using zugwerk::ScaleNormal;
using zugwerk::White;

// One ending and how far its score is to be pulled towards a draw. The scale is a fraction: 0
// stands for a dead draw, ScaleNormal for no reduction.
struct ScaleCase {
    const char* fen;
    Color strong;
    int scale;     // expected EndgameScale, out of ScaleNormal
    int maxScore;  // the evaluation's size may not exceed this (-1: not checked)
    const char* what;
};

// Drawn or drawish endings stand beside near twins that must keep the full scale, so a rule that
// fires too widely fails as well. With opposite bishops, four pawns against three expect a quarter
// and four against one a half, while a rook on each side brings back ScaleNormal.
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
    // Each test calls this for itself, so it can also be run alone.
    Board::Init();
    for (const ScaleCase& c : Cases) {
        Board b;
        // An unreadable FEN ends the test here, since the checks below would say nothing about the
        // intended position; a failed EXPECT lets the other cases run.
        ASSERT_TRUE(b.SetFromFen(c.fen)) << c.what;
        EXPECT_EQ(zugwerk::EndgameScale(b, c.strong), c.scale) << c.what;
        if (c.maxScore >= 0) {
            // The score is seen from the side to move, so its size is compared, not its sign. A
            // maxScore of 0 therefore demands exactly 0.
            EXPECT_LE(std::abs(zugwerk::Evaluate(b)), c.maxScore) << c.what;
        }
    }
}

// The side ahead keeps a winning score where the ending is a win, whichever side is to move.
TEST(ZugwerkEvaluationTest, WonEndingsKeepTheirScore) {
    Board::Init();
    // White is ahead and to move in all of these, so the score can be compared without a change of
    // sign. Bishop and knight is the counterpart of the two knights in Cases, which must score 0.
    const char* const won[] = {"k7/8/8/P7/8/2K5/8/3B4 w - - 0 1",
                               "8/8/3k4/8/8/3K4/r7/4Q3 w - - 0 1",
                               "8/8/8/4k3/8/8/8/2BNK3 w - - 0 1"};
    for (const char* fen : won) {
        Board b;
        ASSERT_TRUE(b.SetFromFen(fen));
        EXPECT_GT(zugwerk::Evaluate(b), 200) << fen;
    }
}

// The same position with the colours exchanged and the board turned over (rank 1 becomes
// rank 8); its evaluation from the side to move's view must not change.
std::string MirroredFen(const std::string& fen) {
    // All six FEN fields must be present: they are read as words between spaces, and enPassant is
    // indexed further down.
    std::istringstream in(fen);
    std::string placement, side, castling, enPassant, halfmove, fullmove;
    in >> placement >> side >> castling >> enPassant >> halfmove >> fullmove;
    std::string ranks[8];
    // FEN lists rank 8 first, so ranks[0] is rank 8 and ranks[7] is rank 1.
    int rank = 0;
    for (char ch : placement) {
        if (ch == '/') {
            ++rank;
            continue;
        }
        // Swapping the case swaps the colours. Digits for empty squares pass through toupper
        // unchanged, and the files keep their order.
        ranks[rank] += std::isupper(static_cast<unsigned char>(ch))
                           ? char(std::tolower(static_cast<unsigned char>(ch)))
                           : char(std::toupper(static_cast<unsigned char>(ch)));
    }
    std::string out;
    // Ranks are written from the last read to the first, which turns the board over: a white pawn
    // on d5 becomes a black pawn on d4.
    for (int r = 7; r >= 0; --r) out += ranks[r] + (r > 0 ? "/" : "");
    std::string rights;
    // The first pass turns White's rights into Black's, the second does the reverse, so KQkq
    // becomes kqKQ and KQ becomes kq. SetFromFen has to accept the letters in that order.
    for (char ch : castling) {
        if (ch == '-')
            rights = "-";
        else if (std::isupper(static_cast<unsigned char>(ch)))
            rights += char(std::tolower(static_cast<unsigned char>(ch)));
    }
    for (char ch : castling)
        if (std::islower(static_cast<unsigned char>(ch)))
            rights += char(std::toupper(static_cast<unsigned char>(ch)));
    // The file stays and only the rank is mirrored: e6 becomes e3.
    if (enPassant != "-") enPassant[1] = enPassant[1] == '3' ? '6' : '3';
    return out + (side == "w" ? " b " : " w ") + rights + " " + enPassant + " " + halfmove + " " +
           fullmove;
}

// Middlegames and endings with threats, passed pawns, open kings and outposts: a term that
// is scored for the wrong colour, or looks the wrong way along the board, breaks the symmetry.
TEST(ZugwerkEvaluationTest, MirroredPositionsScoreTheSame) {
    Board::Init();
    // The position with e6 as its en passant square also has all castling rights, so it takes
    // MirroredFen through each of its conversions.
    const char* const fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
        "r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1Q1PPP/R3KB1R b KQ - 3 9",
        "2r2rk1/1b2qppp/p3pn2/1p1n4/3P4/P1NB1N2/1P2QPPP/2R2RK1 w - - 0 17",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "6k1/5ppp/8/3P4/8/8/5PPP/6K1 w - - 0 1",
        "8/2k5/8/1pP5/1P6/8/5K2/8 b - - 0 1",
        "8/8/1k6/8/2PP4/8/4K3/8 w - - 0 1",
        "3r2k1/pp3ppp/8/3N4/8/1P6/P4PPP/3R2K1 b - - 0 1",
        "r1b2rk1/ppq2ppp/2n1p3/3pP3/3P1n2/2PB1N2/P1Q2PPP/R1B2RK1 w - - 0 13",
        "r3k2r/ppp2ppp/2n5/3Pp3/1b6/2N5/PPP2PPP/R3K2R w KQkq e6 0 11",
        "4r1k1/1q3ppp/p7/1p1Pn3/1P6/P3Q1P1/5PBP/4R1K1 w - - 0 30",
        "8/5pk1/6p1/1R6/6P1/r4P2/5K2/8 w - - 0 45",
        "6k1/pp4pp/2p5/4n3/2P2Bb1/1P4P1/P4P1P/3R2K1 b - - 0 25",
    };
    for (const char* fen : fens) {
        Board b;
        ASSERT_TRUE(b.SetFromFen(fen)) << fen;
        std::string mirrored = MirroredFen(fen);
        Board m;
        ASSERT_TRUE(m.SetFromFen(mirrored.c_str())) << mirrored;
        // No minus sign is needed: the colours and the side to move are both exchanged, so the
        // player to move has the same prospects on either board.
        EXPECT_EQ(zugwerk::Evaluate(b), zugwerk::Evaluate(m)) << fen << " / " << mirrored;
    }
}

}  // namespace
