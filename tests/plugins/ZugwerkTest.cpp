#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/plugins/PluginFixture.h"

namespace {

const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A Polyglot entry: big-endian key, move (to, from, promotion), weight, learn data.
void PutEntry(std::FILE* file, std::uint64_t key, int from, int to, int weight) {
    unsigned char bytes[16] = {};
    for (int i = 0; i < 8; ++i) bytes[i] = (unsigned char)(key >> (56 - 8 * i));
    int move = to | (from << 6);
    bytes[8] = (unsigned char)(move >> 8);
    bytes[9] = (unsigned char)move;
    bytes[10] = (unsigned char)(weight >> 8);
    bytes[11] = (unsigned char)weight;
    std::fwrite(bytes, 1, 16, file);
}

constexpr std::uint64_t StartKey = 0x463b96181691fc9cULL;
constexpr std::uint64_t AfterE4Key = 0x823c9b50fd114196ULL;

std::string TempPath(const char* name) {
    return std::string(::testing::TempDir()) + "zugwerk-" + name;
}

std::int64_t MillisecondsOf(void (*f)(std::int32_t)) {
    auto start = std::chrono::steady_clock::now();
    f(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

}  // namespace

TEST_F(ZugwerkTest, EntryPointsAndNameAreThere) {
    EXPECT_NE(std::strstr(e.GetEngineName(), "Zugwerk"), nullptr);
    EXPECT_EQ(e.GetInterfaceVersion(), 1);
    EXPECT_NE(std::strstr(e.GetParameterList(), "TimeLeftMs"), nullptr);
    EXPECT_EQ(e.SetParameter("NoSuchParameter", "1"), 0);
    EXPECT_EQ(e.SetParameter("TimeLeftMs", "not a number"), 0);
    EXPECT_EQ(e.SetParameter(nullptr, nullptr), 0);
    e.SetPonderOff();
}

TEST_F(ZugwerkTest, FindsMateInOne) {
    struct Case {
        const char* fen;
        const char* move;
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8"},
        {"3r2k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "d8d1"},
        {"k7/8/1K6/8/8/8/8/7R w - - 0 1", "h1h8"},
        {"7k/4P3/6K1/8/8/8/8/8 w - - 0 1", "e7e8q"},
    };
    for (const Case& c : cases) {
        std::string pv = SearchDepth(c.fen, 3);
        EXPECT_EQ(FirstMove(pv), c.move) << c.fen;
        EXPECT_EQ(LastScore(), 29999) << c.fen;  // mate in one ply
    }
}

TEST_F(ZugwerkTest, NoMoveMeansMateOrStalemate) {
    // Mated: no move, the score of being mated now.
    EXPECT_EQ(SearchDepth("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 4), "");
    EXPECT_EQ(LastScore(), -30000);
    // Stalemated: no move, a draw.
    EXPECT_EQ(SearchDepth("k7/8/1QK5/8/8/8/8/8 b - - 0 1", 4), "");
    EXPECT_EQ(LastScore(), 0);
}

TEST_F(ZugwerkTest, DrawsAreScoredAsDraws) {
    // A queen and rook down, White holds by perpetual check: repetition is a draw.
    std::string pv = SearchDepth("8/6pk/8/8/8/8/rq4PP/3Q3K w - - 0 1", 10);
    EXPECT_EQ(FirstMove(pv), "d1h5");
    EXPECT_EQ(LastScore(), 0);
    // A rook up, but the fifty-move rule ends the game with any move.
    SearchDepth("8/8/8/4k3/8/8/8/R3K3 w - - 99 80", 6);
    EXPECT_EQ(LastScore(), 0);
    // A lone knight cannot mate.
    SearchDepth("8/8/4k3/8/8/3NK3/8/8 w - - 0 1", 6);
    EXPECT_EQ(LastScore(), 0);
    // The game's own history counts: after Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1, Ng8 repeats.
    SearchDepth(StartFen, 1, {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"});
    EXPECT_NE(FirstMove(LastPv()), "");
}

TEST_F(ZugwerkTest, ReportsDepthsNodesAndCurrentMoves) {
    std::string pv = SearchDepth(StartFen, 5, {"e2e4"});
    Reports& r = TestReports();
    std::lock_guard<std::mutex> lock(r.mutex);
    EXPECT_EQ(r.depths, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_GT(r.nodes, 0u);
    EXPECT_GE(r.pvCount, 5);  // after every iteration and once more at the end
    EXPECT_TRUE(r.currentInRange);
    EXPECT_EQ(r.currentCount, 20);
    // A Black move, and the line alternates sides: e.g. e7e5 g1f3 ...
    EXPECT_TRUE(pv[1] == '7' || pv[1] == '8') << pv;
}

TEST_F(ZugwerkTest, TimeLimitsAreKept) {
    // One second a move: uses it, and not more.
    e.SetPosition(StartFen);
    e.SetTimeControl(1, 1);
    e.SetLevel(1, 1, 0, PgeNoDepthLimit);
    std::int64_t ms = MillisecondsOf(e.StartAnalyse);
    EXPECT_GE(ms, 800);
    EXPECT_LE(ms, 1050);
    // Sudden death, 2 seconds left: a fraction of it.
    e.SetTimeControl(0, 0);
    e.SetLevel(0, 2, 0, PgeNoDepthLimit);
    ms = MillisecondsOf(e.StartAnalyse);
    EXPECT_LE(ms, 2000 / 4 + 50);
    // Millisecond clock through the parameters: 300 ms for this move.
    e.SetTimeControl(1, 0);
    e.SetLevel(1, 0, 0, PgeNoDepthLimit);
    EXPECT_EQ(e.SetParameter("TimeLeftMs", "300"), 1);
    ms = MillisecondsOf(e.StartAnalyse);
    EXPECT_GE(ms, 200);
    EXPECT_LE(ms, 350);
    EXPECT_NE(FirstMove(LastPv()), "");
}

TEST_F(ZugwerkTest, DepthLevelPlaysAtExactlyThatDepth) {
    SearchDepth(StartFen, 2);
    Reports& r = TestReports();
    std::lock_guard<std::mutex> lock(r.mutex);
    EXPECT_EQ(r.depths, (std::vector<int>{1, 2}));
}

TEST_F(ZugwerkTest, PlaysBookMovesAtOnce) {
    std::string path = TempPath("book.gbk");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    PutEntry(file, StartKey, 11, 27, 5);    // d2d4
    PutEntry(file, StartKey, 12, 28, 10);   // e2e4
    PutEntry(file, StartKey, 6, 21, 0);     // g1f3, weight 0: never played
    PutEntry(file, AfterE4Key, 52, 36, 1);  // e7e5
    std::fclose(file);

    for (int i = 0; i < 20; ++i) {
        e.SetPosition(StartFen);
        e.SetBook(path.c_str(), PgeBookOn);
        e.SetLevel(1, PgeUnlimitedSeconds, 0, PgeNoDepthLimit);  // would never end
        e.StartAnalyse(0);
        std::string move = LastPv();
        EXPECT_TRUE(move == "e2e4" || move == "d2d4") << move;
    }
    e.SetPosition(StartFen);
    e.EnterMove("e2e4");
    e.SetBook(path.c_str(), PgeBookOn);
    e.StartAnalyse(0);
    EXPECT_EQ(LastPv(), "e7e5");

    // Book off, a position not in the book, a broken or missing file: the engine searches.
    const char* noBook[] = {"off", "unknown position", "broken", "missing"};
    std::string broken = TempPath("broken.gbk");
    file = std::fopen(broken.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite("not a book at all", 1, 17, file);
    std::fclose(file);
    for (const char* which : noBook) {
        std::string name = which;
        e.SetPosition(name == "unknown position" ? "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1" : StartFen);
        if (name == "off") e.SetBook(path.c_str(), PgeBookOff);
        if (name == "unknown position") e.SetBook(path.c_str(), PgeBookOn);
        if (name == "broken") e.SetBook(broken.c_str(), PgeBookOn);
        if (name == "missing") e.SetBook(TempPath("missing.gbk").c_str(), PgeBookOn);
        e.SetLevel(1, PgeUnlimitedSeconds, 0, 2);
        e.StartAnalyse(0);
        Reports& r = TestReports();
        std::lock_guard<std::mutex> lock(r.mutex);
        EXPECT_FALSE(r.depths.empty()) << which;
        EXPECT_NE(r.pv, "") << which;
        r.depths.clear();
    }
    std::remove(path.c_str());
    std::remove(broken.c_str());
}

TEST_F(ZugwerkTest, GarbageInputIsSurvived) {
    // Unreadable positions fall back to the start position.
    const char* fens[] = {nullptr,
                          "",
                          "garbage",
                          "8/8/8/8/8/8/8/8 w - - 0 1",
                          "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
                          "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq - 0 1",
                          "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                          "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",
                          "4k2R/8/8/8/8/8/8/4K3 w - - 0 1" /* White could take the king */,
                          "4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1",
                          "kkkkkkkk/8/8/8/8/8/8/KKKKKKKK w - - 0 1",
                          "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq z9 -5 -7"};
    for (const char* fen : fens) {
        e.SetPosition(fen);
        e.EnterMove("e2e4");  // legal in the start position
        e.SetLevel(1, PgeUnlimitedSeconds, 0, 2);
        e.StartAnalyse(0);
        std::string pv = LastPv();
        ASSERT_GE(pv.size(), 4u) << (fen ? fen : "(null)");
        EXPECT_TRUE(pv[1] == '7' || pv[1] == '8') << (fen ? fen : "(null)");  // Black answers 1. e4
    }
    // Illegal and garbled moves are ignored; the legal ones count.
    e.SetPosition(StartFen);
    const char* moves[] = {
        nullptr,           "", "zz", "e2e5", "e7e5", "e2", "i2i4", "e2e4", "e7e8q", "e1g1",
        "\xff\xfe\x01\x02"};
    for (const char* m : moves) e.EnterMove(m);
    e.SetLevel(1, PgeUnlimitedSeconds, 0, 2);
    e.StartAnalyse(0);
    EXPECT_TRUE(LastPv()[1] == '7' || LastPv()[1] == '8') << LastPv();

    // Absurd levels still give a move, quickly.
    const int levels[][4] = {{-5, -100, -3, -7},
                             {INT_MAX, 0, INT_MAX, 0},
                             {0, INT_MIN, INT_MIN, INT_MAX},
                             {1, 0, 0, 99},
                             {3, -1, 0, 1}};
    for (const auto& level : levels) {
        e.SetPosition(StartFen);
        e.SetTimeControl(level[0], level[1]);
        e.SetLevel(level[0], level[1], level[2], level[3]);
        std::int64_t ms = MillisecondsOf(e.StartAnalyse);
        EXPECT_LE(ms, 500);
        EXPECT_GE(LastPv().size(), 4u);
    }
    e.StopAnalyse();  // idle: harmless
    SearchDepth(StartFen, 3);
    Reports& r = TestReports();
    std::lock_guard<std::mutex> lock(r.mutex);
    EXPECT_EQ(r.depths.back(), 3);
}

TEST_F(ZugwerkTest, RestartsWithAnyHashSize) {
    const int sizes[] = {0, -1, 1, 64, 512};
    for (int kb : sizes) {
        e.ExitEngine();
        e.StartEngine(kb, &callbacks);
        EXPECT_EQ(FirstMove(SearchDepth("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 4)), "d1d8");
    }
    e.ExitEngine();
    e.StartEngine(4096, &callbacks);
}

// The limits a UCI front end sets through the parameters never reach the program's next
// search: SetLevel (which the program calls before every search) and a new position drop them.
TEST_F(ZugwerkTest, SearchLimitsEndWithTheLevelAndThePosition) {
    e.SetPosition(StartFen);
    e.SetLevel(1, PgeUnlimitedSeconds, 0, 4);
    EXPECT_EQ(e.SetParameter("NodeLimit", "50"), 1);
    EXPECT_EQ(e.SetParameter("MateLimit", "1"), 1);
    EXPECT_EQ(e.SetParameter("SearchMoves", "a2a3 e2e5"), 0);  // e2e5 is not a move here
    e.StartAnalyse(0);
    EXPECT_EQ(FirstMove(LastPv()), "a2a3");
    {
        Reports& r = TestReports();
        std::lock_guard<std::mutex> lock(r.mutex);
        EXPECT_LT(r.nodes, 100u);
    }
    // The level drops them: the full depth, any move.
    SearchDepth(StartFen, 4);
    {
        Reports& r = TestReports();
        std::lock_guard<std::mutex> lock(r.mutex);
        EXPECT_EQ(r.depths.back(), 4);
        EXPECT_GT(r.nodes, 100u);
    }
    // A new position drops the root moves even after the level.
    e.SetLevel(1, PgeUnlimitedSeconds, 0, 3);
    EXPECT_EQ(e.SetParameter("SearchMoves", "h2h3"), 1);
    e.SetPosition(StartFen);
    e.EnterMove("e2e4");
    e.StartAnalyse(0);
    EXPECT_NE(FirstMove(LastPv()), "h2h3");
    EXPECT_TRUE(LastPv()[1] == '7' || LastPv()[1] == '8') << LastPv();
}
