// Search speed of the engine plug-in's core: a middlegame position to a fixed depth (the
// nodes-per-second counter is the figure that matters), and perfts of its move generator.

#include <benchmark/benchmark.h>

#include <atomic>

#include "plugins/zugwerk/Board.h"
#include "plugins/zugwerk/Search.h"

namespace {

using namespace zugwerk;

const char* const Middlegame =
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

// The table and the search are static, so they outlive one call: the library may call the function
// several times while it settles the number of iterations.
void SearchDepth(benchmark::State& state) {
    Board::Init();
    Board board;
    board.SetFromFen(Middlegame);
    static TranspositionTable table;
    table.Resize(16 << 20);
    static Search search(table);
    std::atomic<bool> stop{false};
    SearchLimits limits;
    limits.depth = int(state.range(0));
    std::uint64_t nodes = 0;
    for (auto _ : state) {
        // Table and history are both emptied before each run. Otherwise what one iteration left
        // behind could shorten the next, and the iterations would no longer measure the same work.
        table.Clear();
        search.ClearHistory();
        benchmark::DoNotOptimize(search.Run(board, {}, limits, SearchReports{}, stop));
        // Nodes are summed over the iterations because a kIsRate counter is divided by the elapsed
        // time of the whole run, not of one iteration.
        nodes += search.Nodes();
    }
    state.counters["nodes/s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(SearchDepth)->Arg(10)->Unit(benchmark::kMillisecond);

// Counts the move sequences of exactly depth plies by recursion. MakeMove writes the new position
// into next and leaves b alone, so nothing has to be taken back; a move it refuses counts nothing.
// At depth 1 an accepted move counts 1 without another generation: the starting position gives 20
// at depth 1 and 400 at depth 2. Depth must be at least 1, since 0 would recurse past the end
// test.
long Perft(const Board& b, int depth) {
    MoveList list;
    b.GenerateMoves(list, false);
    long count = 0;
    Board next;
    for (int i = 0; i < list.count; ++i)
        if (b.MakeMove(list.moves[i], next)) count += depth == 1 ? 1 : Perft(next, depth - 1);
    return count;
}

void PerftMiddlegame(benchmark::State& state) {
    Board::Init();
    Board board;
    board.SetFromFen(Middlegame);
    long leaves = 0;
    for (auto _ : state) leaves += Perft(board, 4);
    state.counters["leaves/s"] = benchmark::Counter(double(leaves), benchmark::Counter::kIsRate);
}
BENCHMARK(PerftMiddlegame)->Unit(benchmark::kMillisecond);

// The published positions one or two plies deeper than the tests take them; a wrong count
// fails the benchmark.
void PerftDeep(benchmark::State& state) {
    struct Case {
        const char* fen;
        int depth;
        long count;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 4085603},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 6, 11030083},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 5, 15833292},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
    };
    Board::Init();
    long leaves = 0;
    for (auto _ : state) {
        for (const Case& c : cases) {
            Board board;
            board.SetFromFen(c.fen);
            long count = Perft(board, c.depth);
            // The FEN serves as the error text, so the report names the position that failed.
            if (count != c.count) state.SkipWithError(c.fen);
            leaves += count;
        }
    }
    state.counters["leaves/s"] = benchmark::Counter(double(leaves), benchmark::Counter::kIsRate);
}
// One pass is enough: the five counts add up to 37,918,074 leaves.
BENCHMARK(PerftDeep)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
