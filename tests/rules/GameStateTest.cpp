/*
 * Checks when CPosition::GetGameState reports the end of a game and which reason it gives. A table
 * sets up a position from FEN, plays moves through Play and compares the result, also making sure
 * that asking changes neither the position nor its history. The long test then walks through
 * positions that do not repeat, so that the move count alone can end the game.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TestSupport.h"

namespace {

constexpr const char* Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct StateCase {
    const char* name;
    const char* fen;
    const char* moves;
    GameState state;
};

// Repetition compares castling rights and the en-passant square, not the board alone. In the
// castling rows the board of the start comes back after 4 and 8 moves, but the start had KQkq and
// the two returns have Kk, which makes two equal positions and the game runs on; 12 moves make the
// third. The en-passant rows work alike: the position right after e2e4 has e3 set and does not
// count with the later ones.
const StateCase StateCases[] = {
    {"fool's mate", Start, "f2f3 e7e5 g2g4 d8h4", StateCheckmate},
    {"check is not mate", Start, "e2e4 e7e5 d1h5 b8c6 h5f7", StateRunning},
    {"stalemate", "8/8/8/8/8/1q6/2k5/K7 w - - 0 1", "", StateStalemate},
    {"third time", Start, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", StateRepetition},
    {"second time only", Start, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6", StateRunning},
    {"lost castling rights make another position", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
     "a1b1 a8b8 b1a1 b8a8 a1b1 a8b8 b1a1 b8a8", StateRunning},
    {"then it repeats", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
     "a1b1 a8b8 b1a1 b8a8 a1b1 a8b8 b1a1 b8a8 a1b1 a8b8 b1a1 b8a8", StateRepetition},
    {"an en-passant square makes another position", "4k3/8/8/8/5p2/8/4P3/4K3 w - - 0 1",
     "e2e4 e8d8 e1d1 d8e8 d1e1 e8d8 e1d1 d8e8 d1e1", StateRunning},
    {"then it repeats", "4k3/8/8/8/5p2/8/4P3/4K3 w - - 0 1",
     "e2e4 e8d8 e1d1 d8e8 d1e1 e8d8 e1d1 d8e8 d1e1 e8d8 e1d1 d8e8 d1e1", StateRepetition},
    {"bishop against knight", "4k3/8/8/8/8/8/8/2B1K1n1 w - - 0 1", "", StateInsufficientMaterial},
    {"bare kings", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", StateInsufficientMaterial},
    {"rook against king", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "", StateRunning},
    {"two bishops against king", "4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", "", StateRunning},
    {"a clock read from FEN does not count", "4k3/8/8/8/8/8/8/R3K3 w - - 99 80", "a1a2 e8d8",
     StateRunning},
};

TEST(GameState, EndsOfTheGame) {
    for (const StateCase& c : StateCases) {
        CPosition position;
        position.SetFromFen(c.fen);
        ASSERT_TRUE(Play(position, c.moves)) << c.name;
        const std::string before = Fen(position);
        const std::uint32_t count = position.historyCount;
        // Starts at a value that no row expects, so a state left unwritten is noticed.
        std::int32_t state = -1;
        EXPECT_EQ(position.GetGameState(&state), c.state != StateRunning) << c.name;
        EXPECT_EQ(state, c.state) << c.name;
        EXPECT_EQ(Fen(position), before) << c.name;
        EXPECT_EQ(position.historyCount, count) << c.name;
    }
}

// Plays reversible moves that lead to positions not seen before, so that only the count of
// reversible moves can end the game.
bool PlayFreshReversibleMove(CPosition& position, std::set<std::string>& seen) {
    EngineMove moves[MaxMoves];
    std::uint16_t count = 0;
    position.GenerateLegalMoves(moves, &count);
    for (std::uint16_t i = 0; i < count; ++i) {
        if (!moves[i].IsReversible()) continue;
        position.MakeMove(moves[i]);
        std::string fen = Fen(position);
        // Keeps the board and the side to move and cuts off the rest at the second space. The
        // counters change with each move and would make every position look new.
        fen = fen.substr(0, fen.find(' ', fen.find(' ') + 1));
        if (seen.insert(fen).second) return true;
        position.TakeBack();
    }
    // Every reversible move leads to a known position, or there is none. The position is then as
    // it was on entry.
    return false;
}

TEST(GameState, HundredReversibleMovesEndTheGame) {
    CPosition position;
    position.SetFromFen("r3k2n/8/8/8/3p4/8/4P3/R3K2N w - - 0 1");
    std::set<std::string> seen;
    std::int32_t state = 0;
    // An even number, so White is to move again and can play e2e3. The 40 moves show that the
    // count restarts and does not go on from there.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(PlayFreshReversibleMove(position, seen));
    ASSERT_TRUE(Play(position, "e2e3"));  // a pawn move starts the count again
    for (int i = 1; i < 100; ++i) {
        ASSERT_TRUE(PlayFreshReversibleMove(position, seen)) << i;
        ASSERT_FALSE(position.GetGameState(&state)) << i;
    }
    // The hundredth half-move since e2e3, fifty for each side; after the 99th the game still had
    // to be running.
    ASSERT_TRUE(PlayFreshReversibleMove(position, seen));
    EXPECT_TRUE(position.GetGameState(&state));
    EXPECT_EQ(state, StateFiftyMoves);
}

}  // namespace
