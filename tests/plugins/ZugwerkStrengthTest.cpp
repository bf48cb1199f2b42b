// Rated levels, linked directly: how a rating picks its rungs, and how a weak level errs.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "plugins/zugwerk/Board.h"
#include "plugins/zugwerk/Search.h"
#include "plugins/zugwerk/Strength.h"
#include "plugins/zugwerk/StrengthCalibration.h"
#include "plugins/zugwerk/TranspositionTable.h"

namespace {

using namespace zugwerk;

TEST(ZugwerkStrengthTest, RatingsPickTheRungsAroundThem) {
    ASSERT_GE(StrengthCalibrationRows, 2);
    EXPECT_EQ(StrengthMinElo(), StrengthCalibration[0].elo);
    EXPECT_EQ(StrengthMaxElo(), StrengthCalibration[StrengthCalibrationRows - 1].elo);
    EXPECT_EQ(StrengthCalibration[StrengthCalibrationRows - 1].rung, StrengthRungCount - 1);
    for (int i = 0; i + 1 < StrengthCalibrationRows; ++i) {
        const StrengthCalibrationRow& row = StrengthCalibration[i];
        const StrengthCalibrationRow& above = StrengthCalibration[i + 1];
        EXPECT_LT(row.elo, above.elo);
        EXPECT_LT(row.rung, above.rung);
        StrengthChoice exact = StrengthForElo(row.elo);
        EXPECT_FALSE(exact.fullStrength);
        EXPECT_EQ(exact.lower, row.rung);
        EXPECT_EQ(exact.upperShare, 0.0);
        StrengthChoice between = StrengthForElo((row.elo + above.elo) / 2);
        EXPECT_EQ(between.lower, row.rung);
        EXPECT_EQ(between.upper, above.rung);
        EXPECT_NEAR(between.upperShare, 0.5, 0.05);
    }
    StrengthChoice below = StrengthForElo(StrengthMinElo() - 300);
    EXPECT_FALSE(below.fullStrength);
    EXPECT_EQ(below.lower, StrengthCalibration[0].rung);
    EXPECT_EQ(below.upperShare, 0.0);
    EXPECT_TRUE(StrengthForElo(StrengthMaxElo()).fullStrength);
    EXPECT_TRUE(StrengthForElo(StrengthMaxElo() + 500).fullStrength);
}

// Plays the rated level elo once with the given seed and returns the move.
Move PlayLevel(Search& search, const Board& b, int elo, std::uint64_t seed) {
    StrengthRandom random;
    random.state = seed * 0x9E3779B97F4A7C15ULL + 1;
    StrengthChoice choice = StrengthForElo(elo);
    int rung = random.Unit() < choice.upperShare ? choice.upper : choice.lower;
    SearchLimits limits;
    limits.depth = MaxSearchDepth;
    std::atomic<bool> stop{false};
    return PlayRung(search, b, {}, NoSquare, StrengthLadder[rung], limits, SearchReports{}, stop,
                    random);
}

// Whether m loses at least threshold centipawns against the best move, by a search that sees
// the opponent's answer and the captures after it.
bool Loses(Search& search, const Board& b, Move m, int threshold) {
    std::atomic<bool> stop{false};
    SearchLimits limits;
    limits.depth = 1;
    search.Run(b, {}, limits, SearchReports{}, stop);
    int best = search.Score();
    Board next;
    b.MakeMove(m, next);
    search.Run(next, {b.key}, limits, SearchReports{}, stop);
    return best - (-search.Score()) >= threshold;
}

// Positions where a careless move loses the queen.
const char* const QueenTries[] = {
    // the queen on d4 is attacked by the knight on c6
    "r1bqkbnr/pppp1ppp/2n5/8/3QP3/8/PPP2PPP/RNB1KBNR w KQkq - 1 4",
    // Qxa2, Qxd2+, Qxg2 and Qxf3 each give the queen for a pawn or a knight
    "rnb1kbnr/pp3ppp/8/2pq4/8/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 5",
};

// A 1000 level moves its attacked queen away (or covers it) and does not give it away for a
// pawn, whatever the dice say. A player that looks at no capture after its move does, so the
// check can tell.
TEST(ZugwerkStrengthTest, AThousandLevelKeepsItsQueen) {
    Board::Init();
    TranspositionTable table;
    table.Resize(1 << 20);
    auto owned = std::make_unique<Search>(table);  // too big for the stack
    Search& search = *owned;
    for (const char* fen : QueenTries) {
        Board b;
        ASSERT_TRUE(b.SetFromFen(fen));
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            Move m = PlayLevel(search, b, 1000, seed);
            ASSERT_NE(m, NoMove);
            char text[6];
            Board::MoveText(m, text);
            EXPECT_FALSE(Loses(search, b, m, 500)) << fen << " seed " << seed << ": " << text;
        }
    }
    const StrengthRung blind{0, 60, 60, 100, 0};
    int lost = 0;
    for (const char* fen : QueenTries) {
        Board b;
        ASSERT_TRUE(b.SetFromFen(fen));
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            StrengthRandom random;
            random.state = seed;
            std::atomic<bool> stop{false};
            Move m = PlayRung(search, b, {}, NoSquare, blind, SearchLimits{}, SearchReports{}, stop,
                              random);
            lost += Loses(search, b, m, 500) ? 1 : 0;
        }
    }
    EXPECT_GE(lost, 5);
}

// The weakest rungs overlook some of the captures that follow their move, but the more a
// capture takes the likelier they notice it: they hang a pawn or a piece now and then, their
// queen seldom (one try in eight or fewer). Without that they give the queen away in a
// quarter to a third of these tries.
TEST(ZugwerkStrengthTest, TheWeakestRungsSeldomHangTheirQueen) {
    Board::Init();
    TranspositionTable table;
    table.Resize(1 << 20);
    auto owned = std::make_unique<Search>(table);  // too big for the stack
    Search& search = *owned;
    for (int rung = 0; rung < 2; ++rung) {
        ASSERT_EQ(StrengthLadder[rung].horizon, 0);
        ASSERT_GT(StrengthLadder[rung].oversight, 0);
        int lost = 0;
        int tries = 0;
        for (const char* fen : QueenTries) {
            Board b;
            ASSERT_TRUE(b.SetFromFen(fen));
            for (std::uint64_t seed = 1; seed <= 100; ++seed, ++tries) {
                StrengthRandom random;
                random.state = seed * 0x9E3779B97F4A7C15ULL + 1;
                std::atomic<bool> stop{false};
                Move m = PlayRung(search, b, {}, NoSquare, StrengthLadder[rung], SearchLimits{},
                                  SearchReports{}, stop, random);
                ASSERT_NE(m, NoMove);
                lost += Loses(search, b, m, 500) ? 1 : 0;
            }
        }
        EXPECT_LE(lost, tries * 3 / 20) << "rung " << rung;
    }
}

// Weak levels err: the weakest rung does not play one move every time, and its choices are
// not all the full engine's.
TEST(ZugwerkStrengthTest, TheWeakestRungVariesItsMoves) {
    Board::Init();
    TranspositionTable table;
    table.Resize(1 << 20);
    auto owned = std::make_unique<Search>(table);  // too big for the stack
    Search& search = *owned;
    Board b;
    b.SetStart();
    std::vector<Move> seen;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        StrengthRandom random;
        random.state = seed;
        std::atomic<bool> stop{false};
        Move m = PlayRung(search, b, {}, NoSquare, StrengthLadder[0], SearchLimits{},
                          SearchReports{}, stop, random);
        bool known = false;
        for (Move s : seen) known = known || s == m;
        if (!known) seen.push_back(m);
    }
    EXPECT_GE(seen.size(), 4u);
}

}  // namespace
