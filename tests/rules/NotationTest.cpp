/*
 * Tests the way from a move to its text and back. MoveToSan writes, SanToMove and LookUpMove read,
 * NormalizeMoveText brings loose spellings to one form, and Coordinates gives results a plain form
 * to compare. Tables fix single spellings first; after them every legal move of several positions
 * must read back from its own text. The last test feeds both readers a large mix of good and
 * broken texts and demands the same answer from each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

constexpr const char* Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct SanCase {
    const char* fen;
    const char* moves;  // played first, as coordinates
    const char* move;   // the move written
    const char* san;    // with check signs
};

// The origin is named only as far as a rival requires. Knights on b1 and f3 differ by file, which
// gives Nbd2; rooks on a1 and a5 share the file, which gives R1a3. With three queens the whole
// square is written, even with a1, a3 and c3, where the rank alone would do. A pinned piece is no
// rival: the knight on c3 may not leave the bishop's line, so the other one writes plain Ne2. A
// pawn capture names its file whether or not another pawn could take.
const SanCase SanCases[] = {
    {Start, "", "e2e4", "e4"},
    {Start, "", "g1f3", "Nf3"},
    {Start, "e2e4 e7e5 d1h5 b8c6 f1c4 g8f6", "h5f7", "Qxf7#"},
    {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "", "e1g1", "O-O+"},
    {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "", "e8c8", "O-O-O"},
    {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "", "h1h8", "Rh8+"},
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "", "b1d2", "Nbd2"},
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "", "f3d2", "Nfd2"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "", "a1a3", "R1a3"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "", "a5a3", "R5a3"},
    {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "", "a1b2", "Qa1b2"},
    {"4k3/8/8/8/8/Q1Q5/8/Q3K3 w - - 0 1", "", "a1b2", "Qa1b2"},
    {"4k3/8/8/8/1b6/2N5/8/4K1N1 w - - 0 1", "", "g1e2", "Ne2"},
    {"2r1k3/3P4/8/8/8/8/8/4K3 w - - 0 1", "", "d7c8q", "dxc8=Q+"},
    {"2r1k3/3P4/8/8/8/8/8/4K3 w - - 0 1", "", "d7d8n", "d8=N"},
    {"2r1k3/1P1P4/8/8/8/8/8/4K3 w - - 0 1", "", "b7c8q", "bxc8=Q+"},
    {"2r1k3/1P1P4/8/8/8/8/8/4K3 w - - 0 1", "", "d7c8r", "dxc8=R+"},
    {"4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", "", "b2a1n", "bxa1=N"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "", "e5d6", "exd6"},
    {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "", "c4d5", "cxd5"},
    {"4k3/8/8/8/8/8/8/R3K2k b - - 0 1", "", "h1g2", "Kg2"},
};

TEST(Notation, MoveToSan) {
    for (const SanCase& c : SanCases) {
        CPosition position;
        position.SetFromFen(c.fen);
        ASSERT_TRUE(Play(position, c.moves)) << c.moves;
        const EngineMove m = LegalMove(position, c.move);
        // LegalMove gives NoMove when the row's move is not legal, and there would be nothing to
        // write.
        ASSERT_NE(m, NoMove) << c.move;
        EXPECT_EQ(std::string(position.MoveToSan(m, true).c_str()), c.san)
            << c.fen << " " << c.move;
        // Without check signs the text is the same up to them.
        std::string plain = c.san;
        if (plain.back() == '+' || plain.back() == '#') plain.pop_back();
        EXPECT_EQ(std::string(position.MoveToSan(m, false).c_str()), plain) << c.move;
    }
}

struct ReadCase {
    const char* fen;
    const char* moves;
    const char* text;
    const char* expected;  // coordinates of the move read, or "none"
};

// Reading is looser than writing, but has limits. Nd2 with knights on b1 and f3 is not refused: it
// gives f3d2, and Nbd2 is needed for the other. A promotion without its piece is refused in the
// short form d8, while the full coordinates d7d8 mean a queen and d7d8q is not read at all. The
// suffix "ep" is accepted, "e.p." is not, because the dots stay in the text. When a piece of each
// side could reach the square, as in Rb1, the side to move decides.
const ReadCase ReadCases[] = {
    // Pawn pushes: the shortcut takes single steps, the full comparison double steps.
    {Start, "", "e3", "e2e3"},
    {Start, "", "e4", "e2e4"},
    {Start, "e2e4", "e5", "e7e5"},
    {Start, "", "Nf3", "g1f3"},
    {Start, "e2e4", "Nf6", "g8f6"},
    // Looser forms.
    {Start, "", "Pe4", "e2e4"},
    {Start, "", "e2e4", "e2e4"},
    {Start, "", "e2-e4", "e2e4"},
    {Start, "", "Ng1f3", "g1f3"},
    {Start, "", "Ng1-f3", "g1f3"},
    {Start, "", "N1f3", "g1f3"},
    {Start, "", "Ngf3", "g1f3"},
    {Start, "", "Nf3!?", "g1f3"},
    {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", "", "Nf3xPe5", "f3e5"},
    {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", "", "Nxe5", "f3e5"},
    {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", "", "Bc4", "f1c4"},
    // A Black bishop's letter in either case, as mover and as the piece taken.
    {"rnbqk1nr/pppp1ppp/8/4p3/1b2P3/2N5/PPPP1PPP/R1BQKBNR b KQkq - 3 3", "", "Bb4c3", "b4c3"},
    {"rnbqk1nr/pppp1ppp/8/4p3/1b2P3/2N5/PPPP1PPP/R1BQKBNR b KQkq - 3 3", "", "bb4c3", "b4c3"},
    {"rnbqk1nr/pppp1ppp/8/4p3/1b2P3/2N5/PPPP1PPP/R1BQKBNR b KQkq - 3 3", "", "Bb4xNc3", "b4c3"},
    {"rnbqk1nr/pppp1ppp/8/4p3/1b2P3/2N5/PPPP1PPP/R1BQKBNR w KQkq - 3 3", "", "a3", "a2a3"},
    {"rnbqk1nr/pppp1ppp/8/4p3/1b2P3/P1N5/1PPP1PPP/R1BQKBNR w KQkq - 0 4", "", "a3xBb4", "a3b4"},
    {"rnbqk1nr/pppp1ppp/8/4p3/1b2P3/P1N5/1PPP1PPP/R1BQKBNR w KQkq - 0 4", "", "a3xbb4", "a3b4"},
    // Castling in every spelling.
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "", "O-O", "e1g1"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "", "0-0", "e1g1"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "", "o-o", "e1g1"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "", "O-O+", "e1g1"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "", "O-O-O", "e1c1"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "", "0-0-0", "e8c8"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "", "e1g1", "e1g1"},
    // Promotions.
    {"2r1k3/3P4/8/8/8/8/8/4K3 w - - 0 1", "", "dxc8=Q", "d7c8q"},
    {"2r1k3/3P4/8/8/8/8/8/4K3 w - - 0 1", "", "dxc8Q", "d7c8q"},
    {"2r1k3/3P4/8/8/8/8/8/4K3 w - - 0 1", "", "dc8q", "d7c8q"},
    {"2r1k3/3P4/8/8/8/8/8/4K3 w - - 0 1", "", "dxc8=N+", "d7c8n"},
    {"2r1k3/3P4/8/8/8/8/8/4K3 w - - 0 1", "", "c8", "none"},
    {"2r1k3/3P4/8/8/8/8/8/4K3 w - - 0 1", "", "dxc8", "none"},  // a promotion names its piece
    {"2r1k3/3P4/8/8/8/8/8/4K3 w - - 0 1", "", "d8", "none"},
    {"4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", "", "bxa1", "none"},
    {"4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", "", "b1", "none"},
    {"2r1k3/3P4/8/8/8/8/8/4K3 w - - 0 1", "", "d8=N", "d7d8n"},
    {"2r1k3/3P4/8/8/8/8/8/4K3 w - - 0 1", "", "d7d8", "d7d8q"},
    {"2r1k3/3P4/8/8/8/8/8/4K3 w - - 0 1", "", "d7d8q", "none"},
    // En passant.
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "", "exd6", "e5d6"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "", "exd6ep", "e5d6"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "", "e5xd6ep", "e5d6"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "", "exd6e.p.", "none"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 2", "", "exd6", "none"},
    // The piece shortcut takes the first legal origin in step order.
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "", "Nd2", "f3d2"},
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "", "Nbd2", "b1d2"},
    {"4k3/8/8/8/1b6/2N5/8/4K1N1 w - - 0 1", "", "Ne2", "g1e2"},
    {"4k3/8/8/8/8/8/1r6/R3K3 w - - 0 1", "", "Rb1", "a1b1"},
    {"4k3/8/8/8/8/8/1r6/R3K3 b - - 0 1", "", "Rxb1", "b2b1"},
    {"4k3/8/8/8/8/8/1r6/R3K3 b - - 0 1", "", "Rb1+", "b2b1"},
    // The shortcuts read only legal moves: no king is taken, no pawn pushed out of check,
    // no pinned pawn captures.
    {Start, "e2e4 f7f6 d1h5", "a6", "none"},
    {Start, "e2e4 f7f6 d1h5", "g6", "g7g6"},
    {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", "", "Rxe8", "none"},
    {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", "", "Re8", "none"},
    {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", "", "e1e8", "none"},
    {"4k3/8/8/8/8/8/8/4r1K1 b - - 0 1", "", "Rxg1", "none"},
    {"4k3/8/8/b7/8/4n3/3P4/4K3 w - - 0 1", "", "dxe3", "none"},
    {"4k3/8/8/b7/8/4n3/3P4/4K3 w - - 0 1", "", "d3", "none"},
    {"4k3/p7/8/8/8/8/8/4R1K1 b - - 0 1", "", "a6", "none"},
    {"4k3/4r3/8/8/8/8/4P3/4K3 w - - 0 1", "", "e3", "e2e3"},
    {"4k3/8/8/8/8/8/4P3/r3K3 w - - 0 1", "", "e3", "none"},
    {"4k3/8/8/q7/8/8/4P3/4K3 w - - 0 1", "", "e3", "none"},
    {"4k3/8/8/KPp4r/8/8/8/8 w - c6 0 1", "", "bxc6", "none"},  // uncovers the rook
    {"4k3/8/8/1Pp5/8/8/8/4K3 w - c6 0 1", "", "bxc6", "b5c6"},
    {"8/8/8/8/1pP1k3/8/8/K6Q b - c3 0 1", "", "bxc3", "none"},  // leaves the check
    // No capture onto an en-passant square that no double step left.
    {"4k3/8/8/8/3pP3/8/3PB3/4K3 w - e3 0 2", "", "dxe3", "none"},
    {"4k3/3pp3/8/3pP3/8/8/8/4K3 b - d6 0 2", "", "exd6", "none"},
    // A pawn capture names the file next to the square.
    {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "", "cxd5", "c4d5"},
    {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "", "ad5", "none"},
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "", "dd5", "none"},
    // Nothing a side may play.
    {Start, "", "Nd2", "none"},
    {Start, "", "bc3", "none"},
    {Start, "", "", "none"},
    {Start, "", "x", "none"},
    {Start, "", "Qh9", "none"},
    {Start, "", "e9", "none"},
    {Start, "", "i3", "none"},
    {Start, "", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", "none"},
    {Start, "", "e2e4e2e4e2e4e2e4e2e4e2e4", "none"},
};

TEST(Notation, SanToMove) {
    for (const ReadCase& c : ReadCases) {
        CPosition position;
        position.SetFromFen(c.fen);
        ASSERT_TRUE(Play(position, c.moves)) << c.moves;
        // Coordinates turns NoMove into "none", so refused texts fit the same column.
        EXPECT_EQ(Coordinates(position.SanToMove(c.text)), c.expected) << c.fen << " " << c.text;
    }
}

TEST(Notation, EveryLegalMoveReadsBackFromItsSan) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
        "4k3/8/8/8/8/Q1Q5/8/Q3K3 w - - 0 1",
    };
    for (const char* fen : fens) {
        CPosition position;
        position.SetFromFen(fen);
        EngineMove moves[MaxMoves];
        std::uint16_t count = 0;
        position.GenerateLegalMoves(moves, &count);
        for (std::uint16_t i = 0; i < count; ++i) {
            const CByteString san = position.MoveToSan(moves[i], true);
            // The whole record is compared, not just the squares, so a wrong promotion piece or a
            // lost capture flag fails too. Castling, promotions and the three queens are covered
            // by the positions above.
            EXPECT_EQ(position.SanToMove(san.c_str()), moves[i]) << fen << " " << san.c_str();
        }
    }
}

// Capital letters become small except B, since a small b is also a file: Bxc4 gives Bc4 for the
// bishop, bxc4 gives bc4 for the pawn. A zero becomes o, so both castling spellings meet. The
// signs for captures, checks, promotions and comments go. A closing "ep" is cut after a longer
// text such as exd6, but stays in "ep" and "Qep". Output stops at 19 characters, as the alphabet
// row shows, so that long input cannot overrun the buffer.
TEST(Notation, NormalizeMoveText) {
    const struct {
        const char* text;
        const char* normalized;
    } cases[] = {
        {"O-O+", "oo"},    {"0-0-0#", "ooo"},
        {"Bxc4!?", "Bc4"}, {"bxc4", "bc4"},
        {"NF3", "nf3"},    {"e8=Q", "e8q"},
        {"exd6ep", "ed6"}, {"exd6e.p.", "ed6e.p."},
        {"ep", "ep"},      {"Qep", "qep"},
        {"", ""},          {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrs"},
    };
    for (const auto& c : cases) {
        char out[NormalizedTextSize];
        NormalizeMoveText(c.text, out);
        EXPECT_STREQ(out, c.normalized) << c.text;
    }
}

TEST(Notation, NormalizeMoveTextMapsEveryByteByTheRules) {
    // Each byte alone and behind a piece letter, against the rules written out plainly.
    for (int b = 1; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const bool dropped =
            c == '-' || c == '+' || c == '#' || c == 'x' || c == '=' || c == '?' || c == '!';
        char expected = c;
        if (c >= 'A' && c <= 'Z' && c != 'B') expected = static_cast<char>(c + ('a' - 'A'));
        if (c == '0') expected = 'o';
        const char text[] = {'N', c, '\0'};
        char out[NormalizedTextSize];
        NormalizeMoveText(text, out);
        // For a dropped byte the second character is the end mark, so the wanted text is just "n".
        const char want[] = {'n', dropped ? '\0' : expected, '\0'};
        EXPECT_STREQ(out, want) << b;
    }
}

// The letter at the end depends on the promotion flag, not on the piece: the third record also has
// a piece but ends after e2e4. The letter is small for both sides, and castling is written as the
// king's own two-square step.
TEST(Notation, MoveToCoordinates) {
    EXPECT_EQ(Coordinates(EngineMove(0x46, WhiteQueen, 0x47, 0x17)), "e7e8q");
    EXPECT_EQ(Coordinates(EngineMove(0x01, BlackKnight, 0x00, 0x17)), "a2a1n");
    EXPECT_EQ(Coordinates(EngineMove(0x41, WhitePawn, 0x43, 0x07)), "e2e4");
    EXPECT_EQ(Coordinates(EngineMove(0x47, BlackKing, 0x67, 0x27)), "e8g8");
}

}  // namespace

namespace {

bool IsLegal(CPosition& position, EngineMove m) {
    EngineMove moves[MaxMoves];
    std::uint16_t count = 0;
    position.GenerateLegalMoves(moves, &count);
    for (std::uint16_t i = 0; i < count; ++i) {
        // Compares the whole record, so right squares with wrong flags do not count as legal.
        if (moves[i] == m) return true;
    }
    return false;
}

// The texts a reader meets for the moves of a position, and many that name nothing: every
// legal move in every spelling, piece letters with a file or rank, castling texts and
// malformed ones.
std::vector<std::string> TextsFor(CPosition& position) {
    std::vector<std::string> texts;
    EngineMove moves[MaxMoves];
    std::uint16_t count = 0;
    position.GenerateLegalMoves(moves, &count);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::string coordinates = Coordinates(moves[i]);
        texts.push_back(position.MoveToSan(moves[i], true).c_str());
        // These two calls hand over the finished move list and differ only in their last two
        // arguments.
        texts.push_back(position.MoveToSan(moves[i], false, moves, count, 1, 0).c_str());
        texts.push_back(position.MoveToSan(moves[i], false, moves, count, 0, 1).c_str());
        texts.push_back(coordinates);
        // Cuts the promotion letter, if there is one.
        texts.push_back(coordinates.substr(0, 4));
        // Names a king for every move, whatever piece makes it, so most of these texts must be
        // refused or read alike by both readers.
        texts.push_back("K" + coordinates.substr(0, 4));
        texts.push_back("Kx" + coordinates.substr(2, 2));
    }
    // A piece letter with a file or rank for each move of a piece, also the wrong ones, and
    // for the king also to the castling squares.
    for (std::uint16_t i = 0; i < count; ++i) {
        const EngineMove m = moves[i];
        // Pawns have no piece letter. Promotions must go too, since their record holds the new
        // piece: e7e8q would otherwise be written as a queen's move from e7.
        if ((m.piece & 7) == 4 || (m.flags & FlagPromotion)) continue;
        // The piece code is the index. White's codes start at 0 and Black's at 8, so 2 and 10 both
        // give N.
        const char letter = "KBNRPQ# KBNRPQ%"[m.piece];
        const std::string from = Coordinates(m).substr(0, 2);
        const std::string to = Coordinates(m).substr(2, 2);
        // The third name is a wrong file, three further on and wrapped at h: for a move from g1 to
        // f3 the texts are Ngf3, N1f3 and Nbf3.
        for (const char named : {from[0], from[1], char('a' + (from[0] - 'a' + 3) % 8)})
            texts.push_back(std::string(1, letter) + named + to);
        texts.push_back(std::string(1, letter) + from[1] + "x" + to + "+");
        if (letter == 'K') {
            // All four castling squares are tried for either side, so a king on e1 also gets Keg8
            // and Ke1c8.
            for (const char* castle : {"g1", "c1", "g8", "c8"}) {
                texts.push_back(std::string("K") + from[0] + castle);
                texts.push_back(std::string("K") + from[1] + "x" + castle);
                texts.push_back("K" + from + castle);
            }
        }
    }
    // Near misses: castling with too few or too many letters, squares cut short, doubled files,
    // and signs with nothing around them.
    const char* const others[] = {"O-O", "O-O-O",   "0-0",    "o-o-o", "O-O+",  "O-O-O#", "OO",
                                  "OOO", "O-O-O-O", "O",      "0",     "Oo",    "K",      "Kx",
                                  "Ke",  "Ke1",     "Keg1",   "K1xc1", "Ke8c8", "Kec8",   "K8c8",
                                  "e",   "e4e",     "ee4",    "e4ep",  "e4!!",  "4e",     "N",
                                  "Nbd", "Nb1d",    "Nbd2xx", "Q1",    "",      "-",      "x"};
    for (const char* other : others) texts.push_back(other);
    // Random texts from the letters of move notation, always the same ones.
    const std::string letters = "KQRBNkqrbnPpOo0-x+#=abcdefgh12345678!?e";
    // A fixed seed and unsigned arithmetic, which wraps in a defined way, give the same texts on
    // each run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    for (int i = 0; i < 400; ++i) {
        std::string text;
        seed = seed * 1103515245 + 12345;
        // The upper half of the seed is used, because the low bits of such a generator repeat
        // quickly. The first draw is 54236, and 54236 % 6 = 2 makes a text of three characters.
        const int length = 1 + static_cast<int>(seed >> 16) % 6;
        for (int k = 0; k < length; ++k) {
            seed = seed * 1103515245 + 12345;
            text += letters[(seed >> 16) % letters.size()];
        }
        texts.push_back(text);
    }
    return texts;
}

}  // namespace

// SanToMove and LookUpMove must give the same move for each text, also when that is NoMove. What
// they read must be legal, and reading must leave the position as it was.
TEST(Notation, LookUpMoveAgreesWithSanToMoveAndReadsOnlyLegalMoves) {
    const char* const fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
        "r3k2r/8/8/8/8/5r2/8/R3K2R w KQkq - 0 1",                         // through check
        "4k3/8/8/8/8/1N6/8/1N2KN2 w - - 0 1",                             // knights alike
        "2r1k3/1P1P4/8/8/8/8/1p6/R3K3 w - - 0 1",                         // promotions
        "rnbqkbnr/ppppp1pp/5p2/7Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 0 2",  // check
        "4k3/8/8/8/1pP1k3/8/8/4K3 b - c3 0 1",                            // en passant
        "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1",                                // a king to take
    };
    for (const char* fen : fens) {
        CPosition position;
        position.SetFromFen(fen);
        const std::string before = Fen(position);
        for (const std::string& text : TextsFor(position)) {
            const EngineMove san = position.SanToMove(text.c_str());
            const EngineMove quick = position.LookUpMove(text.c_str());
            // Comes before the full comparison, so that a different move is reported as readable
            // text; the next line then catches records that differ only in flags or in the piece
            // taken.
            ASSERT_EQ(Coordinates(quick), Coordinates(san)) << fen << " " << text;
            ASSERT_EQ(quick, san) << fen << " " << text;
            if (!(san == NoMove)) {
                ASSERT_TRUE(IsLegal(position, san)) << fen << " " << text;
                // The low three bits of the target are the rank, 0 for the first and 7 for the
                // last. A promotion holds the new piece, so a pawn recorded on either rank, such
                // as 0x47 for e8, would be a promotion that lost its piece.
                ASSERT_FALSE((san.piece & 7) == 4 && ((san.to & 7) == 0 || (san.to & 7) == 7))
                    << fen << " " << text;
            }
        }
        // Checked once after all texts of a position, so changes that add up are seen as well.
        EXPECT_EQ(Fen(position), before) << fen;
    }
}
