/*
 * Checks how a search record turns an engine's coordinate moves into SAN and keeps the raw text
 * beside it. Lines and single moves are read against enginePosition, which has to be set first and
 * must come out unchanged; currentNodePly supplies the move numbers of a line. Further tests cover
 * the move parser on its own, the cutting of texts to fixed sizes, and the callback block, whose
 * functions take no record and therefore write into the global one.
 */
#include "engine/SearchInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Clock.h"

namespace {

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* AfterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
constexpr const char* Castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
constexpr const char* WhitePromotes = "8/4P3/8/8/8/8/8/k6K w - - 0 1";
constexpr const char* BlackPromotes = "7k/8/8/8/8/8/3p4/K7 b - - 0 1";

// Returns a std::string so that the expectations compare the text of two FENs and not their
// addresses.
std::string Fen(const CPosition& position) {
    char buffer[FenBufferSize];
    position.GetFen(buffer);
    return buffer;
}

struct LineCase {
    const char* what;
    const char* fen;
    // Ply of the node before the line; the first move has the next ply. With 19 the line starts at
    // ply 20, which is White's move 20 / 2 + 1 = 11, and with 0 it starts at ply 1, shown as
    // "1..".
    int currentNodePly;
    const char* line;
    const char* san;
};

TEST(SearchInfoTest, PrincipalVariationInSanWithMoveNumbers) {
    const LineCase cases[] = {
        {"empty line", StartFen, -1, "", ""},
        {"annotated line", StartFen, -1, "e2e4 e7e5!", "1. e4 e5!"},
        {"question mark", StartFen, -1, "e2e4 e7e5?", "1. e4 e5?"},
        {"Black first", AfterE4, 0, "e7e5 g1f3", "1.. e5 2. Nf3"},
        {"later move numbers", StartFen, 19, "e2e4 e7e5 g1f3", "11. e4 e5 12. Nf3"},
        {"extra blanks", StartFen, -1, "  e2e4   e7e5  ", "1. e4 e5"},
        {"illegal second move", StartFen, -1, "e2e4 e2e4 g1f3", "1. e4"},
        {"illegal first move", StartFen, -1, "e2e5 e7e5", ""},
        {"garbage", StartFen, -1, "zz99 e2e4", ""},
        {"check and mate", StartFen, -1, "f2f3 e7e5 g2g4 d8h4", "1. f3 e5 2. g4 Qh4#"},
        {"castling", Castles, -1, "e1g1 e8c8", "1. O-O O-O-O"},
        {"promotion", WhitePromotes, -1, "e7e8Q a1b2", "1. e8=Q Kb2"},
        {"Black promotion", BlackPromotes, 0, "d2d1n a1a2 d1c3", "1.. d1=N 2. Ka2 Nc3+"},
        {"promotion without piece", WhitePromotes, -1, "e7e8", ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        CSearchInfo info;
        info.enginePosition.SetFromFen(c.fen);
        // Position and ply must be set before the line, since the SAN is worked out from both.
        info.currentNodePly = c.currentNodePly;
        info.SetPrincipalVariation(c.line);
        EXPECT_STREQ(info.sanPv.Text().c_str(), c.san);
        // The raw text is kept as sent, blanks and illegal moves included, even where the SAN
        // stops early: "e2e4 e2e4 g1f3" gives only "1. e4".
        EXPECT_STREQ(info.rawPv.Text().c_str(), c.line);
        // Later moves of a line need the earlier ones played, yet the record's own position must
        // show no trace of that, neither on the board nor in its history.
        EXPECT_EQ(Fen(info.enginePosition), c.fen);
        EXPECT_EQ(info.enginePosition.historyCount, 0u);
    }
}

struct MoveCase {
    const char* what;
    const char* fen;
    const char* text;
    // For text that is no legal move this is the text itself, cut to the same length as the raw
    // copy.
    const char* san;
};

TEST(SearchInfoTest, CurrentMoveInSanOrAsSent) {
    const MoveCase cases[] = {
        {"pawn move", StartFen, "e2e4", "e4"},
        {"short castling", Castles, "e1g1", "O-O"},
        {"long castling", Castles, "e1c1", "O-O-O"},
        {"promotion", WhitePromotes, "e7e8q", "e8=Q"},
        {"empty", StartFen, "", ""},
        {"illegal move", StartFen, "e2e5", "e2e5"},
        {"no move", StartFen, "book", "book"},
        {"letters beyond h", StartFen, "u2u4", "u2u4"},
        {"long text cut", StartFen, "searching the book now", "searching the b"},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        CSearchInfo info;
        info.enginePosition.SetFromFen(c.fen);
        info.SetCurrentMove(c.text);
        EXPECT_STREQ(info.sanCurrentMove.Text().c_str(), c.san);
        // At most 15 characters are kept, so "searching the book now" ends after the "b" of
        // "book".
        EXPECT_EQ(info.rawCurrentMove.Text(), std::string(c.text).substr(0, 15).c_str());
        EXPECT_EQ(Fen(info.enginePosition), c.fen);
    }
}

struct ParseCase {
    const char* fen;
    const char* text;
    EngineMove move;
    // Where reading stopped: leading blanks are skipped, then up to five characters of the word
    // are taken. " e7e8q!" stops at 1 + 5 = 6, before the mark, while in "e2e4!" the mark is
    // itself the fifth character and is passed over.
    int indexAfter;
};

TEST(SearchInfoTest, ParsesCoordinateMovesAndPromotionLetters) {
    // Squares hold the file in the high four bits and the rank in the low four, both from 0: e7 is
    // 0x46 and d1 is 0x30. A promotion names the new piece, in the colour of the side to move, not
    // the pawn.
    const EngineMove whiteQueen{0x46, WhiteQueen, 0x47, FlagPromotion | 7};
    const EngineMove blackKnight{0x31, BlackKnight, 0x30, FlagPromotion | 7};
    const ParseCase cases[] = {
        {WhitePromotes, "e7e8Q", whiteQueen, 5},
        {WhitePromotes, "e7e8q", whiteQueen, 5},
        {WhitePromotes, " e7e8q!", whiteQueen, 6},
        {BlackPromotes, "d2d1n", blackKnight, 5},
        {BlackPromotes, "d2d1N", blackKnight, 5},
        {StartFen, "  e2e4 e7e5", EngineMove{0x41, WhitePawn, 0x43, 7}, 6},
        {StartFen, "e2e4!", EngineMove{0x41, WhitePawn, 0x43, 7}, 5},
        {StartFen, "e2e", NoMove, 3},
        {StartFen, "i2i4", NoMove, 4},
        {StartFen, "u2u4", NoMove, 4},  // no file u, though u - a is 4 modulo 16
        // Only legal moves of the side to move: no move of the other side, no promotion
        // without its piece.
        {StartFen, "e7e5", NoMove, 4},
        {WhitePromotes, "e7e8", NoMove, 4},
        {WhitePromotes, "e7e8k", NoMove, 5},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        CSearchInfo info;
        info.enginePosition.SetFromFen(c.fen);
        int index = 0;
        const EngineMove move = info.ParseEngineMove(c.text, &index);
        EXPECT_EQ(move.Word(), c.move.Word());
        EXPECT_EQ(index, c.indexAfter);
    }
}

TEST(SearchInfoTest, TextsAreCutToTheirSizes) {
    // Knights out and back: always legal, 480 bytes and more.
    std::string line;
    // Forty rounds of 20 characters make 800, well past the 479 that are kept, and the SAN with
    // its move numbers is longer still.
    for (int i = 0; i < 40; ++i) line += "g1f3 g8f6 f3g1 f6g8 ";
    line += "!";
    CSearchInfo info;
    info.enginePosition.SetFromFen(StartFen);
    info.SetPrincipalVariation(line.c_str());
    EXPECT_EQ(info.rawPv.Text(), line.substr(0, 479).c_str());
    const std::string san = info.sanPv.Text().c_str();
    EXPECT_EQ(san.size(), 479u);
    // rfind with position 0 tests only the start of the string. The move numbers go on counting
    // although the position keeps repeating.
    EXPECT_EQ(san.rfind("1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. Nf3", 0), 0u);
    EXPECT_EQ(Fen(info.enginePosition), StartFen);

    CPublishedText<16> text;
    // A size of 16 includes the terminator, so 15 characters remain.
    text.Publish("0123456789abcdefXYZ");
    EXPECT_STREQ(text.Text().c_str(), "0123456789abcde");
    // A null pointer publishes the empty text instead of leaving the old one in place.
    text.Publish(nullptr);
    EXPECT_STREQ(text.Text().c_str(), "");
}

TEST(SearchInfoTest, CallbackBlockReportsIntoTheGlobalRecord) {
    CSearchInfo& info = GlobalSearchInfo();
    // The global record outlives each test, so it is cleared before use.
    info.Reset();
    info.enginePosition.SetFromFen(StartFen);
    info.currentNodePly = -1;
    const PgeCallbacks block = MakeEngineCallbacks();
    EXPECT_EQ(block.reserved, 0);

    const std::uint32_t before = TickCount();
    // The low half comes first: -1 stands for 0xFFFFFFFF and 2 for the upper 32 bits. Widening -1
    // with its sign would fill the upper half with ones and lose the 2.
    block.nodes(-1, 2);  // unsigned halves
    EXPECT_EQ(info.nodes, 0x2FFFFFFFFull);
    EXPECT_GE(info.lastReportTick - before, 0u);
    // The stored tick must lie between the reading taken before the call and one taken now.
    EXPECT_LE(info.lastReportTick - before, TickCount() - before);
    block.depth(7, 12);
    EXPECT_EQ(info.depth, 7);
    EXPECT_EQ(info.selectiveDepth, 12);
    block.currentMove("g1f3", 3, 20);
    EXPECT_EQ(info.currentMoveIndex, 3);
    EXPECT_EQ(info.moveCount, 20);
    EXPECT_STREQ(info.sanCurrentMove.Text().c_str(), "Nf3");
    // This line is legal only from the start position, so it also shows that reporting g1f3 did
    // not move the knight in enginePosition.
    block.principalVariation("e2e4 e7e5", 29999);
    EXPECT_EQ(info.score, 29999);
    EXPECT_STREQ(info.sanPv.Text().c_str(), "1. e4 e5");
    int anything = 0;
    EXPECT_EQ(block.spare(&anything), &anything);

    // No callback above is expected to set these, so they get values by hand; otherwise their
    // zeros after Reset would prove nothing.
    info.thinking = true;
    info.searchStartTick = 5;
    info.searchEndTick = 6;
    info.displayStartTick = 7;
    info.Reset();
    EXPECT_EQ(info.nodes, 0u);
    EXPECT_EQ(info.score, 0);
    EXPECT_EQ(info.depth, 0);
    EXPECT_EQ(info.selectiveDepth, 0);
    EXPECT_EQ(info.currentMoveIndex, 0);
    EXPECT_EQ(info.moveCount, 0);
    EXPECT_FALSE(info.thinking);
    for (const CByteString& text : {info.rawPv.Text(), info.sanPv.Text(),
                                    info.rawCurrentMove.Text(), info.sanCurrentMove.Text()}) {
        EXPECT_TRUE(text.IsEmpty());
    }
    // One sum covers all four ticks: a 5, 6 or 7 left behind, or the tick of the last report,
    // would make it differ from zero.
    EXPECT_EQ(
        info.searchStartTick + info.searchEndTick + info.displayStartTick + info.lastReportTick,
        0u);
}

}  // namespace
