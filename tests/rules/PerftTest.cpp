/*
 * Checks legal move generation in two ways. One test reads positions with known move counts from a
 * data file and compares them with what Perft returns. The other walks a small tree by making and
 * taking back moves, and at its nodes compares the list for the whole side with the lists for
 * single pieces. Both work on one position in place, so they rely on moves being undone exactly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "rules/Perft.h"

namespace {

// Each line of the data file: FEN ; depth count ; depth count ...
TEST(Perft, PublishedCounts) {
    std::ifstream file(PAWNWISE_TEST_DATA "/perft.txt");
    ASSERT_TRUE(file.is_open());
    std::string line;
    int checked = 0;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream fields(line);
        std::string fen;
        std::getline(fields, fen, ';');
        CPosition position;
        position.SetFromFen(fen.c_str());
        std::string field;
        while (std::getline(fields, field, ';')) {
            std::stringstream numbers(field);
            int depth = 0;
            std::uint64_t expected = 0;
            numbers >> depth >> expected;
            EXPECT_EQ(Perft(position, depth), expected) << fen << " depth " << depth;
            ++checked;
        }
        // The placement must be as it was read, so the counting has undone its moves; the text
        // after 20 characters is not compared.
        EXPECT_EQ(Fen(position).substr(0, 20), fen.substr(0, 20));
    }
    // Without this a data file holding nothing but comments would pass.
    EXPECT_GE(checked, 20);
}

}  // namespace

namespace {

// The side's list must be the pieces' legal lists one after another, square by square, at
// every node of a small tree: the list of the side and the test of one move must agree.
void ExpectSideListIsPieceLists(CPosition& position, int depth, int* nodes) {
    EngineMove side[MaxMoves];
    std::uint16_t sideCount = 0;
    position.GenerateLegalMoves(side, &sideCount);
    std::uint16_t at = 0;
    bool same = true;
    for (int file = 0; file < 8; ++file) {
        for (int rank = 0; rank < 8; ++rank) {
            const Square s = static_cast<Square>(file * 16 + rank);
            const std::uint8_t code = position.board[s];
            // Codes below 8 are White's, so with White to move (0) a black queen, 13, is skipped.
            if (code == Empty || (code < 8) != (position.sideToMove == 0)) continue;
            EngineMove piece[MaxPieceMoves];
            std::uint16_t pieceCount = 0;
            position.GenerateLegalPieceMoves(s, piece, &pieceCount);
            for (std::uint16_t i = 0; i < pieceCount; ++i) {
                // The bound is tested before side[at] is read, since the pieces together may yield
                // more moves than the side's list holds.
                same = same && at < sideCount && side[at] == piece[i];
                ++at;
            }
        }
    }
    EXPECT_TRUE(same && at == sideCount) << Fen(position);
    ++*nodes;
    // Stopping at a mismatch keeps one fault from being reported again all the way down.
    if (depth == 0 || !same) return;
    for (std::uint16_t i = 0; i < sideCount; ++i) {
        position.MakeMove(side[i]);
        ExpectSideListIsPieceLists(position, depth - 1, nodes);
        position.TakeBack();
    }
}

TEST(Perft, SideListIsThePiecesLegalLists) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    };
    for (const char* fen : fens) {
        CPosition position;
        position.SetFromFen(fen);
        int nodes = 0;
        ExpectSideListIsPieceLists(position, 2, &nodes);
        EXPECT_GT(nodes, 100);
    }
}

}  // namespace
