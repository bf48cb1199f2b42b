/*
 * Pins down how a position is read from FEN and written back, and how piece letters and square
 * names are converted. Most FEN tests feed text to SetFromFen and compare the output of the Fen
 * helper, so reading and writing are checked together. Others look at the position's fields
 * directly, where history and the king cache would not show in the text. A new CPosition already
 * holds the starting position, which is why some tests play e2e4 without reading a FEN first.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The text in written is the exact output expected for input; name appears just in the failure
// message.
struct FenCase {
    const char* name;
    const char* input;
    const char* written;
};

// What reading a FEN and writing it back gives, including every way a bad field degrades.
const FenCase FenCases[] = {
    {"start", StartFen, StartFen},
    {"rights without their rook dropped", "r3k2r/8/8/8/8/8/8/R3K3 w KQkq - 0 1",
     "r3k2r/8/8/8/8/8/8/R3K3 w Qkq - 0 1"},
    {"en passant without a capturing pawn dropped",
     "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
     "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
    {"en passant with a pawn beside kept",
     "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3",
     "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3"},
    {"black double step kept", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2",
     "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2"},
    // An en-passant square that no double step of the side that just moved can have left
    // is dropped.
    {"en passant on the mover's own side dropped", "4k3/8/8/8/3pP3/8/3P4/4K3 w - e3 0 2",
     "4k3/8/8/8/3pP3/8/3P4/4K3 w - - 0 2"},
    {"black en passant on the mover's own side dropped", "4k3/3pp3/8/3pP3/8/8/8/4K3 b - d6 0 2",
     "4k3/3pp3/8/3pP3/8/8/8/4K3 b - - 0 2"},
    {"en passant square occupied dropped", "4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 2",
     "4k3/8/3n4/3pP3/8/8/8/4K3 w - - 0 2"},
    {"en passant with the pawn's start occupied dropped", "4k3/3b4/8/3pP3/8/8/8/4K3 w - d6 0 2",
     "4k3/3b4/8/3pP3/8/8/8/4K3 w - - 0 2"},
    {"en passant without the pawn that moved dropped", "4k3/8/8/3PP3/8/8/8/4K3 w - d6 0 2",
     "4k3/8/8/3PP3/8/8/8/4K3 w - - 0 2"},
    {"en passant junk dropped", "4k3/8/8/3pP3/8/8/8/4K3 w - z9 0 2",
     "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 2"},
    {"counters clamped", "4k3/8/8/8/8/8/8/4K3 w - - -3 0", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
    {"counter with sign", "4k3/8/8/8/8/8/8/4K3 b - - +7 12", "4k3/8/8/8/8/8/8/4K3 b - - 7 12"},
    {"unknown letter is an empty square",
     "rnbqkbnr/ppXppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
     "rnbqkbnr/pp1ppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"upper-case side", "4k3/8/8/8/8/8/8/4K3 B - - 0 1", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
    {"junk castling letters ignored", "r3k2r/8/8/8/8/8/8/R3K2R w KZk-q - 0 1",
     "r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1"},
    {"stops after the side", "4k3/8/8/8/8/8/8/4K3 b", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
    {"stops after castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQ", "r3k2r/8/8/8/8/8/8/R3K2R w KQ - 0 1"},
    {"stops inside the board", "rnbq", "rnbq4/8/8/8/8/8/8/8 w - - 0 1"},
    {"empty text", "", "8/8/8/8/8/8/8/8 w - - 0 1"},
    {"short ranks", "k/8/8/8/8/8/8/7K w - - 0 1", "k7/8/8/8/8/8/8/7K w - - 0 1"},
    {"a rank too long throws the rest out of step", "ppppppppp/PPPPPPPP/8/8/8/8/8/K6k w - - 0 1",
     "pppppppp/8/PPPPPPPP/8/8/8/8/8 w - - 0 1"},
};

// A new position for each case keeps a field missing from one FEN from being filled by the case
// before. For \"rnbq\" the reader stops after four files, so the rest of the rank is written as 4,
// the other ranks as 8, and the remaining fields get their defaults.
TEST(Fen, ReadAndWriteBack) {
    for (const FenCase& c : FenCases) {
        CPosition position;
        position.SetFromFen(c.input);
        EXPECT_EQ(Fen(position), c.written) << c.name;
    }
}

// Both counters survive reading and writing, also past 16 bits; a number beyond the bound
// reads as the bound and never wraps.
TEST(Fen, CountersKeepTheirValue) {
    // The counters are kept as text so that numbers too large for an integer type can be tried.
    // 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits; the expected result is the
    // bound, 1000000000. Negative input ends at the lowest value instead, 0 for the halfmove clock
    // and 1 for the move number.
    const struct {
        const char* halfmove;
        const char* fullmove;
        const char* written;
    } cases[] = {
        {"0", "1", "0 1"},
        {"0", "20000", "0 20000"},
        {"0", "32767", "0 32767"},
        {"0", "32768", "0 32768"},
        {"40000", "65535", "40000 65535"},
        {"0", "65536", "0 65536"},
        {"99", "99999", "99 99999"},
        {"0", "123456789", "0 123456789"},
        {"0", "1000000000", "0 1000000000"},
        {"1000000001", "1000000001", "1000000000 1000000000"},
        {"4294967297", "4294967297", "1000000000 1000000000"},
        {"0", "99999999999999999999999999999999", "0 1000000000"},
        {"-99999999999999999999", "-4294967295", "0 1"},
    };
    for (const auto& c : cases) {
        CPosition position;
        const std::string prefix = "4k3/8/8/8/8/8/8/4K3 b - - ";
        position.SetFromFen((prefix + c.halfmove + " " + c.fullmove).c_str());
        EXPECT_EQ(Fen(position), prefix + c.written) << c.fullmove;
    }
}

TEST(Fen, MoveNumberCountsOnPastSixteenBits) {
    CPosition position;
    // 32767 is the largest signed 16-bit number, and with Black to move the next move already
    // raises it. The three king moves then bring the halfmove clock to 3 and the move number to
    // 32769, as White's move between them does not raise it.
    position.SetFromFen("4k3/8/8/8/8/8/8/4K3 b - - 0 32767");
    position.MakeTextMove("e8d8");
    EXPECT_EQ(Fen(position), "3k4/8/8/8/8/8/8/4K3 w - - 1 32768");
    position.MakeTextMove("e1d1");
    position.MakeTextMove("d8e8");
    EXPECT_EQ(Fen(position), "4k3/8/8/8/8/8/8/3K4 w - - 3 32769");
    // The squares 0x30 and 0x40 are d1 and e1. The FEN is compared again afterwards because
    // writing a move as SAN must leave the board, the side to move and the counters alone.
    EXPECT_EQ(position.MoveToSan(position.FindMove(0x30, 0x40, 0), true), "Ke1");
    EXPECT_EQ(Fen(position), "4k3/8/8/8/8/8/8/3K4 w - - 3 32769");
    // One call for each of the three moves played; the counters must come back along with the
    // kings.
    position.TakeBack();
    position.TakeBack();
    position.TakeBack();
    EXPECT_EQ(Fen(position), "4k3/8/8/8/8/8/8/4K3 b - - 0 32767");
}

TEST(Fen, UnknownSideLeavesWhiteToMoveInANewPosition) {
    CPosition position;
    // The side letter x is neither w nor b, and the rest of the FEN is valid, so the result
    // depends on that letter alone.
    position.SetFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1");
    EXPECT_EQ(position.sideToMove, 0);
}

TEST(Fen, ReadingEmptiesTheHistoryAndResetsTheKingCache) {
    CPosition position;
    position.MakeTextMove("e2e4");
    // Asking for the king here, while it stands on e1 (0x40), gives the cache an old value that
    // the next read has to get rid of.
    position.KingSquare(WhiteKing);
    position.SetFromFen("4k3/8/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(position.historyCount, 0u);
    EXPECT_EQ(position.historyCapacity, 16u);
    // The field is looked at before KingSquare is called, since that call may itself update the
    // cache.
    EXPECT_EQ(position.kingSquare[0], 0);
    EXPECT_EQ(position.KingSquare(WhiteKing), 0x00);
    EXPECT_EQ(position.KingSquare(BlackKing), 0x47);
}

TEST(Fen, ClearEmptiesBoardButKeepsHistory) {
    CPosition position;
    position.MakeTextMove("e2e4");
    position.Clear();
    EXPECT_EQ(Fen(position), "8/8/8/8/8/8/8/8 w - - 0 1");
    EXPECT_EQ(position.historyCount, 1u);
    // The board array has 128 entries, 16 for each file, of which the first 8 are real squares.
    // The entries between must still hold OffBoard after clearing, or code that steps off the edge
    // would take them for squares.
    for (int s = 0; s < 128; ++s) {
        if (!IsOnBoard(s)) {
            EXPECT_EQ(position.board[s], OffBoard) << s;
        }
    }
}

TEST(Letters, PieceLettersBothWays) {
    const struct {
        std::uint8_t code;
        char letter;
    } cases[] = {{0, 'K'}, {1, 'B'}, {4, 'P'},  {5, 'Q'},  {6, '#'},  {7, ' '},
                 {8, 'k'}, {9, 'b'}, {13, 'q'}, {14, '?'}, {255, '?'}};
    // The cast makes a failure print the code as a number; a std::uint8_t would be streamed as a
    // character.
    for (const auto& c : cases) EXPECT_EQ(LetterFromPiece(c.code), c.letter) << int(c.code);
    EXPECT_EQ(PieceFromLetter('N'), WhiteKnight);
    EXPECT_EQ(PieceFromLetter('r'), BlackRook);
    // Letters that name no piece read as Empty, which is how an unknown letter in a FEN becomes an
    // empty square.
    EXPECT_EQ(PieceFromLetter('x'), Empty);
    EXPECT_EQ(PieceFromLetter('#'), Empty);
}

// A square is the file times 16 plus the rank, both counted from 0: e4 is 4 * 16 + 3 = 0x43. The
// file letter may be upper case, so E1 is 0x40.
TEST(Squares, TextToSquare) {
    const struct {
        const char* text;
        int square;  // -1: off the board
    } cases[] = {{"a1", 0x00}, {"a8", 0x07}, {"h1", 0x70}, {"e4", 0x43}, {"E1", 0x40},
                 {"i1", -1},   {"a9", -1},   {"a0", -1},   {"q1", -1},   {"x4", -1},
                 {"aA", -1},   {"", -1},     {"e", -1}};
    for (const auto& c : cases) {
        const Square s = SquareFromText(c.text);
        // For bad text the exact value is left open; it just has to fail IsOnBoard.
        if (c.square < 0) {
            EXPECT_FALSE(IsOnBoard(s)) << c.text;
        } else {
            EXPECT_EQ(s, c.square) << c.text;
        }
    }
}

}  // namespace
