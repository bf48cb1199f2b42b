/*
 * Tests the move lists of CPosition, the lookups by square that rest on legal moves, and the check
 * whether a position could occur in a game. Expected lists are written in generation order, so a
 * change of order fails even when the same moves are found. The last tests set fields of the
 * position by hand to reach states one at a time.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

TEST(MoveGeneration, StartPositionListsMovesByFileThenRank) {
    CPosition position;
    EXPECT_EQ(AllMoves(position),
              "a2a3 a2a4 b1a3 b1c3 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 g1f3 g1h3 "
              "g2g3 g2g4 h2h3 h2h4");
}

struct ListCase {
    const char* name;
    const char* fen;
    const char* moves;  // every legal move, in generation order
};

// The order is fixed by square and then by direction. A king lists castling first and then f1, d1,
// f2, e2, d2 from e1; Black does the same with the ranks mirrored. In the attacked-square row the
// rook on f8 covers f1, which rules out castling and also the steps to f1 and f2. In the last row
// d5xc6 would take both pawns off the fifth rank at once and open the line from the rook on h5 to
// the king on a5, so only d5d6 is left.
const ListCase ListCases[] = {
    {"pinned knight has no move", "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e1f1 e1d1 e1f2 e1d2"},
    {"no castling through an attacked square", "4kr2/8/8/8/8/8/8/4K2R w K - 0 1",
     "e1d1 e1e2 e1d2 h1h2 h1h3 h1h4 h1h5 h1h6 h1h7 h1h8 h1g1 h1f1"},
    {"castling first, long after short", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1",
     "a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 a1b1 a1c1 a1d1 e1g1 e1c1 e1f1 e1d1 e1f2 e1e2 e1d2 "
     "h1h2 h1h3 h1h4 h1h5 h1h6 h1h7 h1h8 h1g1 h1f1"},
    {"black lists in their own order", "r3k3/8/8/8/8/8/8/4K3 b q - 0 1",
     "a8a7 a8a6 a8a5 a8a4 a8a3 a8a2 a8a1 a8b8 a8c8 a8d8 e8c8 e8f8 e8d8 e8f7 e8e7 e8d7"},
    {"en passant after push and captures", "4k3/8/8/2rpP3/8/8/8/4K3 w - d6 0 2",
     "e1f1 e1d1 e1f2 e1e2 e1d2 e5e6 e5d6"},
    {"en passant that uncovers the king", "8/8/8/K1pP3r/8/8/8/7k w - c6 0 1",
     "a5b5 a5a4 a5b6 a5a6 d5d6"},
};

TEST(MoveGeneration, LegalMovesInOrder) {
    for (const ListCase& c : ListCases) {
        CPosition position;
        position.SetFromFen(c.fen);
        EXPECT_EQ(AllMoves(position), c.moves) << c.name;
    }
}

TEST(MoveGeneration, PromotionsAndEnPassantRecords) {
    CPosition position;
    position.SetFromFen("3r3k/4P3/8/8/8/8/8/K7 w - - 0 1");
    EngineMove moves[MaxPieceMoves];
    std::uint16_t count = 0;
    position.GenerateLegalPieceMoves(0x46, moves, &count);
    // Four pieces for the push to e8 and four for the capture on d8, pushes first.
    ASSERT_EQ(count, 8);
    const std::uint8_t pieces[] = {WhiteQueen, WhiteKnight, WhiteRook, WhiteBishop};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(moves[i], EngineMove(0x46, pieces[i], 0x47, 0x17));
        EXPECT_EQ(moves[4 + i], EngineMove(0x46, pieces[i], 0x37, 0x90 | BlackRook));
    }
    // Four moves reach e8, but they are promotions of one pawn, so the answer is the queen and not
    // AmbiguousMove. Asking by origin is ambiguous, since the pawn can go to e8 or d8.
    EXPECT_EQ(position.FindMoveTo(0x47), EngineMove(0x46, WhiteQueen, 0x47, 0x17));
    EXPECT_EQ(position.FindMove(0x46, 0x37, WhiteKnight),
              EngineMove(0x46, WhiteKnight, 0x37, 0x90 | BlackRook));
    // The promotion piece must have the mover's colour.
    EXPECT_EQ(position.FindMove(0x46, 0x37, BlackKnight), NoMove);
    EXPECT_EQ(position.FindMoveFrom(0x46), AmbiguousMove);

    position.SetStartPosition();
    ASSERT_TRUE(Play(position, "e2e4 c7c5 e4e5 d7d5"));
    EXPECT_EQ(position.enPassant, 0x35);
    // The target d6 is empty, yet the record carries the capture bit and the black pawn, 0xC, in
    // its low digit. Black's capture below ends in 4 for a white pawn.
    EXPECT_EQ(position.FindMove(0x44, 0x35, 0), EngineMove(0x44, WhitePawn, 0x35, 0xCC));
    position.SetFromFen("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1");
    EXPECT_EQ(position.FindMove(0x33, 0x42, 0), EngineMove(0x33, BlackPawn, 0x42, 0xC4));
    // White's pawn has no legal move while Black is to move.
    EXPECT_EQ(position.FindMove(SquareE4, SquareE5, 0), NoMove);
}

TEST(MoveGeneration, NoMoveTakesAKing) {
    // Positions that no game reaches: the side to move could take the other king.
    CPosition position;
    position.SetFromFen("4k3/8/8/8/8/8/8/4R1K1 w - - 0 1");
    // Both the direct lookup and the full list are asked, since either could let the king through.
    EXPECT_EQ(position.FindMove(SquareE1, SquareE8, 0), NoMove);
    EXPECT_EQ(AllMoves(position).find("e1e8"), std::string::npos);
    position.SetFromFen("4k3/8/8/8/8/8/5n2/7K b - - 0 1");
    EXPECT_EQ(AllMoves(position).find("f2h1"), std::string::npos);
}

TEST(MoveGeneration, PinnedPieceHasPseudoLegalMovesOnly) {
    CPosition position;
    position.SetFromFen("4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1");
    EngineMove moves[MaxPieceMoves];
    std::uint16_t count = 0;
    // From e2 the knight has six free targets: c1, c3, d4, f4, g1 and g3. Each would open the
    // e-file to the rook on e7, so the legal list is empty, and FindMoveFrom follows the legal
    // list.
    position.GeneratePieceMoves(0x41, moves, &count);
    EXPECT_EQ(count, 6);
    position.GenerateLegalPieceMoves(0x41, moves, &count);
    // The second call must reset the count, which still holds 6 from the first.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(position.FindMoveFrom(0x41), NoMove);
}

TEST(MoveGeneration, SquareLookups) {
    CPosition position;
    position.SetFromFen("4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1");
    EXPECT_EQ(position.FindMoveTo(0x31), AmbiguousMove);  // d2: both knights
    EXPECT_EQ(position.FindMoveTo(0x77), NoMove);         // h8: nothing
    EXPECT_EQ(position.FindMoveTo(0x02), EngineMove(0x10, WhiteKnight, 0x02, 7));  // a3
    EXPECT_EQ(position.FindMoveFrom(0x10), AmbiguousMove);
    // d4 is empty. The lookups below ask for a square the knight cannot reach and for an origin
    // off the board; both give NoMove instead of failing.
    EXPECT_EQ(position.FindMoveFrom(0x33), NoMove);
    EXPECT_EQ(position.FindMove(0x10, 0x31, 0), EngineMove(0x10, WhiteKnight, 0x31, 7));
    EXPECT_EQ(position.FindMove(0x10, 0x32, 0), NoMove);
    EXPECT_EQ(position.FindMove(0x88, 0x32, 0), NoMove);
}

TEST(MoveGeneration, NoKingMeansNoMoves) {
    CPosition position;
    position.SetFromFen("4k3/8/8/8/8/8/8/R7 w - - 0 1");
    // A missing king is reported as 0x78, a square off the board, so callers can tell it from a
    // real one.
    EXPECT_EQ(position.KingSquare(WhiteKing), 0x78);
    EXPECT_EQ(AllMoves(position), "");
}

TEST(MoveGeneration, QueriesLeaveThePositionAsItWas) {
    // The clock 7 and move number 31 are unusual on purpose: a query that plays moves and restores
    // the position badly would show in the counters too.
    const char* fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 7 31";
    CPosition position;
    position.SetFromFen(fen);
    EngineMove moves[MaxMoves];
    std::uint16_t count = 0;
    position.GenerateLegalMoves(moves, &count);
    position.FindMoveTo(0x33);
    position.IsLegalPosition();
    for (std::uint16_t i = 0; i < count; ++i) position.MoveToSan(moves[i], true);
    std::int32_t state = 0;
    position.GetGameState(&state);
    EXPECT_EQ(Fen(position), fen);
    EXPECT_EQ(position.historyCount, 0u);
}

TEST(MoveGeneration, CrowdedMadeUpPositionStopsAtTheListSize) {
    CPosition position;
    // 27 queens have more moves than the list can hold. The generator must stop at MaxMoves, or it
    // would write past the caller's array. Only the king of the side to move matters here: Black
    // has none, and White's moves are still listed.
    position.SetFromFen("QQQQQQQQ/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQKQQQQ w - - 0 1");
    EngineMove moves[MaxMoves];
    std::uint16_t count = 0;
    position.GenerateLegalMoves(moves, &count);
    EXPECT_EQ(count, MaxMoves);
}

struct LegalityCase {
    const char* name;
    const char* fen;
    bool legal;
};

// Extra pieces must be paid for with missing pawns: eight pawns and a second queen are too many,
// because that queen could only come from a pawn. A check is fine for the side to move, but the
// other side cannot have left its own king in check.
const LegalityCase LegalityCases[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true},
    {"two white kings", "4k3/8/8/8/8/8/8/K3K3 w - - 0 1", false},
    {"no black king", "8/8/8/8/8/8/8/4K3 w - - 0 1", false},
    {"pawn on a8", "P3k3/8/8/8/8/8/8/4K3 w - - 0 1", false},
    {"black pawn on h1", "4k3/8/8/8/8/8/8/4K2p w - - 0 1", false},
    {"nine white pawns", "4k3/8/8/8/P7/8/PPPPPPPP/4K3 w - - 0 1", false},
    {"eight pawns and two queens", "3k4/8/8/8/8/QQ6/PPPPPPPP/4K3 w - - 0 1", false},
    {"seventeen black pieces", "rrrnnnbk/bbpppppp/p7/8/8/8/8/4K3 w - - 0 1", false},
    {"eight pawns and a queen", "3k4/8/8/8/8/Q7/PPPPPPPP/4K3 w - - 0 1", true},
    {"quiet position", "4k3/8/8/8/8/8/8/4KR2 w - - 0 1", true},
    {"black king in check, white to move", "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", false},
    {"white king in check, white to move", "4k3/8/8/8/8/8/8/4r1K1 w - - 0 1", true},
};

TEST(LegalPosition, MaterialPawnsAndChecks) {
    for (const LegalityCase& c : LegalityCases) {
        CPosition position;
        position.SetFromFen(c.fen);
        EXPECT_EQ(position.IsLegalPosition(), c.legal) << c.name;
    }
}

TEST(LegalPosition, RightsAndEnPassantSetByHand) {
    CPosition position;
    position.SetFromFen("4k3/8/8/8/8/8/8/4K1R1 w - - 0 1");
    EXPECT_TRUE(position.IsLegalPosition());
    position.castling = CastleWhiteShort;  // rook on g1, not h1
    // A castling right needs its rook at home, even though the same position without the right is
    // legal.
    EXPECT_FALSE(position.IsLegalPosition());

    position.SetFromFen("4k3/8/8/8/4P3/8/8/4K3 w - - 0 1");
    position.enPassant = SquareE3;  // with White to move
    EXPECT_FALSE(position.IsLegalPosition());
    position.sideToMove = 1;
    // No black pawn could capture on e3, and the position is still legal: the check asks for the
    // pawn that moved, not for one that can take it.
    EXPECT_TRUE(position.IsLegalPosition());
    // The squares the pawn passed and came from must be empty.
    position.board[SquareE3] = WhiteKnight;
    EXPECT_FALSE(position.IsLegalPosition());
    // Each piece is removed again before the next one is set, so that each check fails for one
    // reason.
    position.board[SquareE3] = Empty;
    position.board[SquareE2] = WhiteKnight;
    EXPECT_FALSE(position.IsLegalPosition());
    position.board[SquareE2] = Empty;
    position.board[SquareE4] = WhiteKnight;  // no pawn that moved
    EXPECT_FALSE(position.IsLegalPosition());
}

}  // namespace
