/*
 * Tests how a position changes when moves are played and taken back. Ready-made records go through
 * MakeMove, coordinate text through MakeTextMove, and both leave a history entry that TakeBack
 * uses up. Results are compared as FEN text, which covers board, side, rights, en-passant square
 * and both counters at once. Input that names no playable move must leave position and history
 * alone.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"

namespace {

struct MoveCase {
    const char* name;
    const char* fen;
    EngineMove move;
    const char* after;
};

// Squares hold the file in the high digit and the rank in the low one, both counted from 0, so
// 0x41 is e2 and 0x77 is h8. The piece in a record is the one that stands on the target
// afterwards, which is why the promotion row names a knight. A double step sets the en-passant
// square only beside an enemy pawn: e2e4 from the start gives "-", but with a black pawn on d4 it
// gives e3. A capture carries 0x80 and the piece taken in its last value.
const MoveCase MoveCases[] = {
    {"double step without a pawn beside",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
     EngineMove(0x41, WhitePawn, 0x43, 0x07),
     "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
    {"double step beside a black pawn", "4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1",
     EngineMove(0x41, WhitePawn, 0x43, 0x07), "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1"},
    {"black double step beside a white pawn", "4k3/4p3/8/5P2/8/8/8/4K3 b - - 3 9",
     EngineMove(0x46, BlackPawn, 0x44, 0x07), "4k3/8/8/4pP2/8/8/8/4K3 w - e6 0 10"},
    {"en passant removes the pawn", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2",
     EngineMove(0x44, WhitePawn, 0x35, 0xCC), "4k3/8/3P4/8/8/8/8/4K3 b - - 0 2"},
    {"short castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", EngineMove(0x40, 0, 0x60, 0x27),
     "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 0 1"},
    {"long castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", EngineMove(0x40, 0, 0x20, 0x27),
     "r3k2r/8/8/8/8/8/8/2KR3R b kq - 0 1"},
    {"black long castling", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", EngineMove(0x47, 8, 0x27, 0x27),
     "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 0 2"},
    {"capture on h8 ends black short castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
     EngineMove(0x70, WhiteRook, 0x77, 0x80 | BlackRook), "r3k2R/8/8/8/8/8/8/R3K3 b Qq - 0 1"},
    {"promotion places the new piece", "8/4P3/8/8/8/8/k7/4K3 w - - 0 1",
     EngineMove(0x46, WhiteKnight, 0x47, 0x17), "4N3/8/8/8/8/8/k7/4K3 b - - 0 1"},
    {"null move passes and clears en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", NullMove,
     "4k3/8/8/3pP3/8/8/8/4K3 b - - 1 2"},
};

TEST(MakeMove, PlaysAndTakesBack) {
    for (const MoveCase& c : MoveCases) {
        CPosition position;
        position.SetFromFen(c.fen);
        position.MakeMove(c.move);
        EXPECT_EQ(Fen(position), c.after) << c.name;
        EXPECT_EQ(position.LastMove(), c.move) << c.name;
        position.TakeBack();
        CPosition original;
        original.SetFromFen(c.fen);
        // All 128 bytes are compared, so the cells off the board must come back too. The clock is
        // left out, because taking back the first move does not restore a clock read from FEN.
        EXPECT_EQ(std::memcmp(position.board, original.board, 128), 0) << c.name;
        EXPECT_EQ(position.castling, original.castling) << c.name;
        EXPECT_EQ(position.enPassant, original.enPassant) << c.name;
        EXPECT_EQ(position.sideToMove, original.sideToMove) << c.name;
    }
}

TEST(MakeMove, KingMoveEndsBothRightsForGood) {
    CPosition position;
    position.SetFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    // King and rooks stand at home again afterwards, so the rights cannot be worked out from the
    // board alone. Four reversible half-moves give clock 4, and two black moves raise the move
    // number from 1 to 3.
    ASSERT_TRUE(Play(position, "e1f1 e8f8 f1e1 f8e8"));
    EXPECT_EQ(Fen(position), "r3k2r/8/8/8/8/8/8/R3K2R w - - 4 3");
}

TEST(MakeMove, CountersFollowMovesAndTakeBacks) {
    CPosition position;
    // A new CPosition already holds the start position, so no FEN is needed.
    ASSERT_TRUE(Play(position, "g1f3 g8f6 f3g1 f6g8"));
    EXPECT_EQ(position.halfmoveClock, 4);
    EXPECT_EQ(position.fullmoveNumber, 3);
    position.TakeBack();
    position.TakeBack();
    EXPECT_EQ(position.halfmoveClock, 2);
    EXPECT_EQ(position.fullmoveNumber, 2);
    ASSERT_TRUE(Play(position, "e2e4"));
    EXPECT_EQ(position.halfmoveClock, 0);
    position.TakeBack();
    // The pawn move had set the clock to 0; taking it back must bring back the 2 from before, not
    // count down from 0.
    EXPECT_EQ(position.halfmoveClock, 2);
}

TEST(MakeMove, TakingBackEverythingForgetsTheClockReadFromFen) {
    CPosition position;
    position.SetFromFen("4k3/8/8/8/8/8/8/4K3 w - - 17 40");
    ASSERT_TRUE(Play(position, "e1d1 e8d8"));
    // 17 from the FEN plus two king moves. With the history empty again the clock is 0, not 17,
    // while the move number does go back to 40.
    EXPECT_EQ(position.halfmoveClock, 19);
    position.TakeBack();
    position.TakeBack();
    position.TakeBack();  // nothing left: does nothing
    EXPECT_EQ(Fen(position), "4k3/8/8/8/8/8/8/4K3 w - - 0 40");
    EXPECT_EQ(position.historyCount, 0u);
}

TEST(MakeMove, HistoryGrowsByDoublingAndKeepsItsEntries) {
    CPosition position;
    position.SetFromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    // PushHistory only records: these moves are not played and need not be legal. The from square
    // serves as a serial number, so a lost or shifted entry shows after the array has grown.
    for (int i = 0; i < 100; ++i) position.PushHistory(EngineMove(std::uint8_t(i), 0, 0, 7));
    EXPECT_EQ(position.historyCount, 100u);
    EXPECT_EQ(position.historyCapacity, 128u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(position.history[i].move.from, i);
    // An entry also holds the board from before its move, here with the king still on e1.
    EXPECT_EQ(position.history[0].board[0x40], WhiteKing);
    EXPECT_EQ(position.history[100].move, EngineMove());  // fresh scratch entry
}

TEST(MakeMove, RecordsOffTheBoardAreIgnored) {
    CPosition position;
    position.MakeMove(NoMove);
    position.MakeMove(EngineMove());
    // 0x08 has file 0 but rank 8, one past the last rank. A square on the board has neither bit of
    // 0x88 set.
    position.MakeMove(EngineMove(0x08, WhitePawn, 0x43, 7));
    EXPECT_EQ(position.historyCount, 0u);
    EXPECT_EQ(Fen(position), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
}

struct TextCase {
    const char* fen;
    const char* text;
    const char* after;  // nullptr: the text is ignored
};

// The counters differ from those of MakeMove: a text move raises the clock even for a pawn move or
// capture, so e2e4 gives "1 1" here and "0 1" in the table above. The case of letters does not
// matter. A promotion without its piece, or to a king, is ignored, but a needless letter as in
// e2e4q does no harm.
const TextCase TextCases[] = {
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8q", "4Q3/8/8/8/8/8/k7/4K3 b - - 1 1"},
    {"4k3/8/8/8/8/8/4p3/K7 b - - 0 1", "e2e1q", "4k3/8/8/8/8/8/8/K3q3 w - - 1 2"},
    {"4k3/8/8/8/8/8/4p3/K7 b - - 0 1", "e2e1Q", "4k3/8/8/8/8/8/8/K3q3 w - - 1 2"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "E1G1", "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 1 1"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 1 2"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5d6", "4k3/8/3P4/8/8/8/8/4K3 b - - 1 2"},
    {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e4", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 1 1"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "NULL", "4k3/8/8/3pP3/8/8/8/4K3 b - - 1 2"},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", nullptr},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e", nullptr},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1e", nullptr},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1i1", nullptr},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "nul", nullptr},
    // Only legal moves are played.
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "h1f1", nullptr},     // nothing on h1
    {"4k3/8/8/8/8/8/8/5K2 w - - 0 1", "f1h1", nullptr},     // no king's move
    {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e7e5", nullptr},   // nothing on e7
    {"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", "e2e4", nullptr},   // not the side to move
    {"4k3/8/8/b7/8/8/3P4/4K3 w - - 0 1", "d2d4", nullptr},  // pinned
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8", nullptr},    // a promotion names its piece
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8k", nullptr},
    {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4q", "4k3/8/8/8/4P3/8/8/4K3 b - - 1 1"},
};

TEST(MakeTextMove, PlaysCoordinateText) {
    for (const TextCase& c : TextCases) {
        CPosition position;
        position.SetFromFen(c.fen);
        position.MakeTextMove(c.text);
        if (c.after == nullptr) {
            EXPECT_EQ(Fen(position), c.fen) << c.text;
            EXPECT_EQ(position.historyCount, 0u) << c.text;
            // Nothing was recorded, so there is nothing to take back.
            continue;
        }
        EXPECT_EQ(Fen(position), c.after) << c.text;
        // Whatever the text was, the history records a null move. TakeBack must still restore the
        // board, so it cannot depend on the recorded move to undo one.
        EXPECT_EQ(position.LastMove(), NullMove) << c.text;
        position.TakeBack();
        CPosition original;
        original.SetFromFen(c.fen);
        EXPECT_EQ(std::memcmp(position.board, original.board, 128), 0) << c.text;
    }
}

}  // namespace
