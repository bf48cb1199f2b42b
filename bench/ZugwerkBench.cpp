// Search speed of the engine plug-in's core: a middlegame position to a fixed depth (the
// nodes-per-second counter is the figure that matters), and a perft of its move generator.

#include <benchmark/benchmark.h>

#include <atomic>

#include "plugins/zugwerk/Board.h"
#include "plugins/zugwerk/Search.h"

namespace {

using namespace zugwerk;

const char* const Middlegame =
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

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
        table.Clear();
        search.ClearHistory();
        benchmark::DoNotOptimize(search.Run(board, {}, limits, SearchReports{}, stop));
        nodes += search.Nodes();
    }
    state.counters["nodes/s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(SearchDepth)->Arg(10)->Unit(benchmark::kMillisecond);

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

}  // namespace
