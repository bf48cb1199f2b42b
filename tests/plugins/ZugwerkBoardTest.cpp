// The engine's own board, linked directly: move generation and legality against published
// perft counts, en passant in its corners, and the FEN reader's en-passant square.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plugins/zugwerk/Board.h"
#include "plugins/zugwerk/MovePicker.h"

namespace {

using namespace zugwerk;

// The moves of the tactical generation: captures and queen promotions, but an under-promotion
// only as a quiet move even when it captures.
bool InTacticalGeneration(const Board& b, Move m) {
    return b.IsTactical(m) && !(KindOf(m) == Promotion && PromotionOf(m) != Queen);
}

// Counts the leaves of the legal move tree. Along the way every node checks that the tactical
// generation is exactly that part of the full one and the quiet generation the rest in the
// full one's order, since the search builds its move stages on that split (and the order
// breaks ties between equally scored moves).
std::uint64_t Perft(const Board& b, int depth, bool& splitSound) {
    MoveList all;
    b.GenerateMoves(all, false);
    MoveList tactical;
    b.GenerateMoves(tactical, true);
    MoveList quiet;
    b.GenerateQuietMoves(quiet);
    int quietSeen = 0;
    for (int i = 0; i < all.count; ++i) {
        if (InTacticalGeneration(b, all.moves[i])) continue;
        if (quietSeen >= quiet.count || quiet.moves[quietSeen] != all.moves[i]) splitSound = false;
        ++quietSeen;
    }
    if (quietSeen != quiet.count) splitSound = false;
    int expectedTactical = 0;
    for (int i = 0; i < all.count; ++i) expectedTactical += InTacticalGeneration(b, all.moves[i]);
    if (tactical.count != expectedTactical) splitSound = false;
    for (int i = 0; i < tactical.count; ++i) {
        bool found = false;
        for (int j = 0; j < all.count && !found; ++j) found = all.moves[j] == tactical.moves[i];
        if (!found) splitSound = false;
    }
    std::uint64_t count = 0;
    Board next;
    for (int i = 0; i < all.count; ++i)
        if (b.MakeMove(all.moves[i], next))
            count += depth == 1 ? 1 : Perft(next, depth - 1, splitSound);
    return count;
}

struct PerftLine {
    std::string fen;
    std::vector<std::pair<int, std::uint64_t>> counts;
};

std::vector<PerftLine> ReadPerftTable() {
    std::vector<PerftLine> lines;
    std::ifstream file(PAWNWISE_TEST_DATA "/perft.txt");
    std::string text;
    while (std::getline(file, text)) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream in(text);
        PerftLine line;
        std::getline(in, line.fen, ';');
        line.fen.erase(line.fen.find_last_not_of(' ') + 1);
        std::string field;
        while (std::getline(in, field, ';')) {
            std::istringstream numbers(field);
            int depth = 0;
            std::uint64_t count = 0;
            if (numbers >> depth >> count) line.counts.push_back({depth, count});
        }
        lines.push_back(line);
    }
    return lines;
}

class ZugwerkBoard : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { Board::Init(); }
};

TEST_F(ZugwerkBoard, PerftTable) {
    std::vector<PerftLine> table = ReadPerftTable();
    ASSERT_GE(table.size(), 7u);
    for (const PerftLine& line : table) {
        Board b;
        ASSERT_TRUE(b.SetFromFen(line.fen.c_str())) << line.fen;
        for (const auto& [depth, count] : line.counts) {
            bool splitSound = true;
            EXPECT_EQ(Perft(b, depth, splitSound), count) << line.fen << " depth " << depth;
            EXPECT_TRUE(splitSound) << line.fen << " depth " << depth;
        }
    }
}

// Positions where en passant decides the count; the counts agree with the program's own rules.
TEST_F(ZugwerkBoard, PerftEnPassant) {
    struct Case {
        const char* fen;
        int depth;
        std::uint64_t count;
    } cases[] = {
        // The only answer to the pawn's check besides king moves is taking it en passant.
        {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", 3, 379},
        // Taking en passant removes the pawn that shielded the king from the bishop.
        {"6b1/8/8/3pP3/8/8/K7/7k w - d6 0 1", 3, 251},
        // Both captured and capturing pawn leave the king's rank: illegal.
        {"8/8/8/KPp4r/8/8/8/7k w - c6 0 1", 3, 259},
        // Two pawns may take en passant.
        {"4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1", 3, 376},
    };
    for (const Case& c : cases) {
        Board b;
        ASSERT_TRUE(b.SetFromFen(c.fen)) << c.fen;
        bool splitSound = true;
        EXPECT_EQ(Perft(b, c.depth, splitSound), c.count) << c.fen;
        EXPECT_TRUE(splitSound) << c.fen;
    }
}

// An en-passant square that no double step of the side that just moved could have left is
// dropped: the position reads as with "-", and no phantom capture is offered.
TEST_F(ZugwerkBoard, ImpossibleEnPassantSquareIsDropped) {
    struct Case {
        const char* fen;
        const char* capture;  // the en-passant capture the square would allow
        bool kept;
    } cases[] = {
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1", "e5d3", false},    // wrong rank for White to move
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d6 0 1", "e4d6", false},    // wrong rank for Black to move
        {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", "e5d6", false},     // no black pawn on d5
        {"4k3/8/8/3NP3/8/8/8/4K3 w - d6 0 1", "e5d6", false},    // White's own knight on d5
        {"4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", false},  // d6 taken
        {"4k3/3r4/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", false},  // d7 taken: no double step
        {"4k3/8/8/8/3pP3/4B3/8/4K3 b - e3 0 1", "d4e3", false},  // e3 taken
        {"3rk3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", true},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4e3", true},
    };
    for (const Case& c : cases) {
        std::string fen = c.fen;
        std::string plain = fen;
        plain.replace(plain.find(" - ") + 3, 2, "-");
        Board with;
        Board without;
        ASSERT_TRUE(with.SetFromFen(fen.c_str())) << fen;
        ASSERT_TRUE(without.SetFromFen(plain.c_str())) << plain;
        Move capture = with.ParseMove(c.capture);
        if (c.kept) {
            EXPECT_NE(with.enPassant, NoSquare) << fen;
            EXPECT_EQ(KindOf(capture), EnPassant) << fen;
            continue;
        }
        EXPECT_EQ(with.enPassant, NoSquare) << fen;
        EXPECT_EQ(with.key, without.key) << fen;
        // At most an ordinary capture of a piece standing there.
        EXPECT_TRUE(capture == NoMove || KindOf(capture) != EnPassant) << fen;
        MoveList moves;
        with.GenerateMoves(moves, false);
        for (int i = 0; i < moves.count; ++i) EXPECT_NE(KindOf(moves.moves[i]), EnPassant) << fen;
    }
}

// The picker hands out every pseudo-legal move exactly once, whatever the table move: a
// missing move is a move the search never sees, a repeated one wasted work. The table move
// comes first when it is one of the position's, and never when it is not.
void CheckPicker(const Board& b, Move ttMove, bool& sound) {
    Move killers[2] = {NoMove, NoMove};
    static int history[64][64];
    MoveList all;
    b.GenerateMoves(all, false);
    // Killers and history that favour quiet moves from the end of the list.
    if (all.count > 1) killers[0] = all.moves[all.count - 1];
    for (int i = 0; i < all.count; ++i) history[FromOf(all.moves[i])][ToOf(all.moves[i])] = i;
    MovePicker picker(b, ttMove, killers, history);
    MoveList picked;
    int score = 0;
    for (Move m = picker.Next(score); m != NoMove; m = picker.Next(score)) {
        if (picked.count == all.count) {
            sound = false;
            return;
        }
        picked.Add(m);
    }
    bool ttKnown = false;
    for (int i = 0; i < all.count; ++i) ttKnown = ttKnown || all.moves[i] == ttMove;
    if (ttKnown && (picked.count == 0 || picked.moves[0] != ttMove)) sound = false;
    if (picked.count != all.count) sound = false;
    for (int i = 0; i < all.count; ++i) {
        int times = 0;
        for (int j = 0; j < picked.count; ++j) times += picked.moves[j] == all.moves[i];
        if (times != 1) sound = false;
    }
}

void WalkPicker(const Board& b, int depth, Move foreign, bool& sound) {
    MoveList all;
    b.GenerateMoves(all, false);
    CheckPicker(b, NoMove, sound);
    CheckPicker(b, foreign, sound);
    for (int i = 0; i < all.count; i += 3) CheckPicker(b, all.moves[i], sound);
    if (depth == 0) return;
    Board next;
    for (int i = 0; i < all.count; ++i)
        if (b.MakeMove(all.moves[i], next)) WalkPicker(next, depth - 1, all.moves[i], sound);
}

TEST_F(ZugwerkBoard, MovePickerHandsOutEveryMoveOnce) {
    for (const PerftLine& line : ReadPerftTable()) {
        Board b;
        ASSERT_TRUE(b.SetFromFen(line.fen.c_str())) << line.fen;
        bool sound = true;
        WalkPicker(b, 2, EncodeMove(0, 63), sound);
        EXPECT_TRUE(sound) << line.fen;
    }
}

}  // namespace
