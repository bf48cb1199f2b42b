// Perft speed (nodes per second, the last level counted from the legal move list), the
// published full-depth counts, and SAN reading and writing on the moves of real games.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "rules/Perft.h"
#include "rules/Position.h"

namespace {

constexpr const char* StartFen = StartPositionFen;
// Both sides may still castle either way (KQkq) and the squares between kings and rooks are empty,
// so castling is counted from the first ply. From the start position White needs three preparing
// moves and can castle at ply 7 at the earliest, beyond the depths run here.
constexpr const char* KiwipeteFen =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// The position is set up once, outside the timed loop, and serves all iterations. Perft therefore
// has to hand it back as it found it, or the next count would not match.
void RunPerft(benchmark::State& state, const char* fen, int depth, std::uint64_t expected) {
    CPosition position;
    position.SetFromFen(fen);
    std::uint64_t nodes = 0;
    for (auto _ : state) {
        const std::uint64_t count = Perft(position, depth);
        // A speed measured on a wrong count would mean nothing, so the benchmark ends with an
        // error instead. SkipWithError does not leave the loop by itself; the return does.
        if (count != expected) {
            state.SkipWithError("perft count differs from the published one");
            return;
        }
        nodes += count;
    }
    // nodes sums all iterations, and kIsRate divides it by the measured time: three runs of
    // 4865609 nodes in 0.1 s give 145968270 per second. The counter "nodes" below is the count of
    // a single run.
    state.counters["nodes/s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
    state.counters["nodes"] = double(expected);
}

void BM_PerftStartDepth5(benchmark::State& state) {
    RunPerft(state, StartFen, 5, 4865609);
}
void BM_PerftKiwipeteDepth4(benchmark::State& state) {
    RunPerft(state, KiwipeteFen, 4, 4085603);
}
void BM_PerftStartDepth6(benchmark::State& state) {
    RunPerft(state, StartFen, 6, 119060324);
}
void BM_PerftKiwipeteDepth5(benchmark::State& state) {
    RunPerft(state, KiwipeteFen, 5, 193690690);
}

BENCHMARK(BM_PerftStartDepth5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerftKiwipeteDepth4)->Unit(benchmark::kMillisecond);
// One iteration is enough at these depths: 119060324 nodes are about 24 times those of depth 5.
BENCHMARK(BM_PerftStartDepth6)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PerftKiwipeteDepth5)->Unit(benchmark::kMillisecond)->Iterations(1);

// Well-known games, as their SAN move texts.
const char* const Games[] = {
    // Morphy - Duke Karl / Count Isouard, Paris 1858
    "e4 e5 Nf3 d6 d4 Bg4 dxe5 Bxf3 Qxf3 dxe5 Bc4 Nf6 Qb3 Qe7 Nc3 c6 Bg5 b5 Nxb5 cxb5 Bxb5+ "
    "Nbd7 O-O-O Rd8 Rxd7 Rxd7 Rd1 Qe6 Bxd7+ Nxd7 Qb8+ Nxb8 Rd8#",
    // Anderssen - Kieseritzky, London 1851
    "e4 e5 f4 exf4 Bc4 Qh4+ Kf1 b5 Bxb5 Nf6 Nf3 Qh6 d3 Nh5 Nh4 Qg5 Nf5 c6 g4 Nf6 Rg1 cxb5 h4 "
    "Qg6 h5 Qg5 Qf3 Ng8 Bxf4 Qf6 Nc3 Bc5 Nd5 Qxb2 Bd6 Bxg1 e5 Qxa1+ Ke2 Na6 Nxg7+ Kd8 Qf6+ "
    "Nxf6 Be7#",
    // Anderssen - Dufresne, Berlin 1852
    "e4 e5 Nf3 Nc6 Bc4 Bc5 b4 Bxb4 c3 Ba5 d4 exd4 O-O d3 Qb3 Qf6 e5 Qg6 Re1 Nge7 Ba3 b5 Qxb5 "
    "Rb8 Qa4 Bb6 Nbd2 Bb7 Ne4 Qf5 Bxd3 Qh5 Nf6+ gxf6 exf6 Rg8 Rad1 Qxf3 Rxe7+ Nxe7 Qxd7+ Kxd7 "
    "Bf5+ Ke8 Bd7+ Kf8 Bxe7#",
    // Kasparov - Topalov, Wijk aan Zee 1999
    "e4 d6 d4 Nf6 Nc3 g6 Be3 Bg7 Qd2 c6 f3 b5 Nge2 Nbd7 Bh6 Bxh6 Qxh6 Bb7 a3 e5 O-O-O Qe7 Kb1 "
    "a6 Nc1 O-O-O Nb3 exd4 Rxd4 c5 Rd1 Nb6 g3 Kb8 Na5 Ba8 Bh3 d5 Qf4+ Ka7 Rhe1 d4 Nd5 Nbxd5 "
    "exd5 Qd6 Rxd4 cxd4 Re7+ Kb6 Qxd4+ Kxa5 b4+ Ka4 Qc3 Qxd5 Ra7 Bb7 Rxb7 Qc4 Qxf6 Kxa3 Qxa6+ "
    "Kxb4 c3+ Kxc3 Qa1+ Kd2 Qb2+ Kd1 Bf1 Rd2 Rd7 Rxd7 Bxc4 bxc4 Qxh8 Rd3 Qa8 c3 Qa4+ Ke1 f4 f5 "
    "Kc1 Rd2 Qa7",
};

// Splits at single spaces: in "e4 e5 Nf3" the first space is at 2, giving "e4", and the search
// goes on from 3. The last move ends at the text's end. Two spaces in a row would produce an empty
// move, so literals continued on another line must have exactly one space at the join.
std::vector<std::vector<std::string>> GameTexts() {
    std::vector<std::vector<std::string>> games;
    for (const char* game : Games) {
        std::vector<std::string> moves;
        std::string text = game;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find(' ', start);
            if (end == std::string::npos) end = text.size();
            moves.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        games.push_back(moves);
    }
    return games;
}

// A SAN text has a meaning only in the position before its move, so the moves are also made on the
// board. The measured time thus includes MakeMove and the return to the start position, but not
// the splitting of the texts.
void BM_SanToMove(benchmark::State& state) {
    const auto games = GameTexts();
    CPosition position;
    std::int64_t moves = 0;
    for (auto _ : state) {
        for (const auto& game : games) {
            position.SetStartPosition();
            for (const std::string& san : game) {
                const EngineMove m = position.SanToMove(san.c_str());
                if (m == NoMove) {
                    state.SkipWithError(("a game move does not read: " + san).c_str());
                    return;
                }
                position.MakeMove(m);
                ++moves;
            }
        }
    }
    state.SetItemsProcessed(moves);
}

// Works in two passes: the first, not timed, reads the texts into moves; the timed one replays
// them and writes them back as SAN. SanToMove has to work for this benchmark to run at all.
void BM_MoveToSan(benchmark::State& state) {
    const auto texts = GameTexts();
    std::vector<std::vector<EngineMove>> games;
    CPosition position;
    for (const auto& game : texts) {
        position.SetStartPosition();
        std::vector<EngineMove> moves;
        for (const std::string& san : game) {
            const EngineMove m = position.SanToMove(san.c_str());
            if (m == NoMove) {
                state.SkipWithError(("a game move does not read: " + san).c_str());
                return;
            }
            moves.push_back(m);
            position.MakeMove(m);
        }
        games.push_back(moves);
    }
    std::int64_t count = 0;
    for (auto _ : state) {
        for (std::size_t g = 0; g < games.size(); ++g) {
            position.SetStartPosition();
            for (std::size_t i = 0; i < games[g].size(); ++i) {
                // Written before MakeMove, because the text describes the move from the position
                // it is played in.
                const CByteString san = position.MoveToSan(games[g][i], true);
                // The right side is a std::string, so this compares characters, not pointers. The
                // check marks + and # are in the game texts and must be matched too.
                if (san.c_str() != texts[g][i]) {
                    state.SkipWithError(("SAN differs from the game text: " + texts[g][i]).c_str());
                    return;
                }
                position.MakeMove(games[g][i]);
                ++count;
            }
        }
    }
    // count covers all iterations, so the reported items per second are moves per second, with the
    // comparison and MakeMove included.
    state.SetItemsProcessed(count);
}

BENCHMARK(BM_SanToMove);
BENCHMARK(BM_MoveToSan);

}  // namespace
