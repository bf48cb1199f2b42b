// Indexing and complete reading of PGN on one core, over a corpus of 20,000 generated
// games written to a temporary file (not kept). Goals: indexing at 100 MB/s or more, and
// reading at least 20,000 games per second. Also one game with very many tags, indexed:
// the time grows linearly with their number (80,000 tags once took 18.7 s).
// bench/pgn-compare.sh measures the same against grep, pgn-extract and Scid on generated
// files and prints the ratios.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "database/Database.h"
#include "pgn/PgnReader.h"
#include "tools/pgngen/CorpusGenerator.h"

namespace {

constexpr std::int32_t CorpusGames = 20000;

struct CCorpus {
    CCorpus() {
        char name[] = "/tmp/pawnwise-corpus-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0) return;
        std::FILE* out = ::fdopen(fd, "wb");
        if (out == nullptr) return;
        const bool ok = WriteCorpus(out, CorpusGames, 20261222);
        size = ftello(out);
        if (std::fclose(out) == 0 && ok) path = name;
    }
    ~CCorpus() {
        if (!path.empty()) ::unlink(path.c_str());
    }
    std::string path;
    std::int64_t size = 0;
};

const CCorpus& Corpus() {
    static const CCorpus corpus;
    return corpus;
}

void BM_IndexCorpus(benchmark::State& state) {
    const CCorpus& corpus = Corpus();
    if (corpus.path.empty()) {
        state.SkipWithError("could not write the corpus");
        return;
    }
    std::int32_t games = 0;
    for (auto _ : state) {
        CPgnReader reader;
        CDatabase db(&reader);
        if (!db.Open(corpus.path.c_str())) {
            state.SkipWithError("could not open the corpus");
            return;
        }
        games = db.GetIndex().Count();
        benchmark::DoNotOptimize(games);
    }
    state.SetBytesProcessed(state.iterations() * corpus.size);
    state.counters["games"] = games;
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(corpus.size) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_IndexCorpus)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReadCorpus(benchmark::State& state) {
    const CCorpus& corpus = Corpus();
    CPgnReader reader;
    CDatabase db(&reader);
    if (corpus.path.empty() || !db.Open(corpus.path.c_str())) {
        state.SkipWithError("could not open the corpus");
        return;
    }
    const std::int32_t count = db.GetIndex().Count();
    std::int32_t failed = 0;
    for (auto _ : state) {
        failed = 0;
        for (std::int32_t n = 0; n < count; ++n) {
            std::unique_ptr<CGame> game(db.GameAt(n));
            if (game == nullptr) ++failed;
            benchmark::DoNotOptimize(game.get());
        }
    }
    if (failed != 0) state.SkipWithError("games failed to read");
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["games/s"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadCorpus)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One game with state.range(0) tags; the time per tag must stay flat as the count grows.
void BM_IndexManyTags(benchmark::State& state) {
    const std::int64_t tags = state.range(0);
    char name[] = "/tmp/pawnwise-tags-XXXXXX";
    const int fd = ::mkstemp(name);
    std::FILE* out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (out == nullptr) {
        state.SkipWithError("could not write the file");
        return;
    }
    std::fputs("[Event \"many tags\"]\n", out);
    for (std::int64_t i = 0; i < tags; ++i)
        std::fprintf(out, "[Tag%lld \"v\"]\n", static_cast<long long>(i));
    std::fputs("\n1. e4 e5 *\n", out);
    std::fclose(out);
    for (auto _ : state) {
        CPgnReader reader;
        CDatabase db(&reader);
        if (!db.Open(name) || db.GetIndex().Count() != 1) {
            state.SkipWithError("the game was not indexed");
            break;
        }
    }
    ::unlink(name);
    state.SetItemsProcessed(state.iterations() * tags);
}
BENCHMARK(BM_IndexManyTags)->Arg(10000)->Arg(80000)->Arg(640000)->Unit(benchmark::kMillisecond);

// A large file of the user's, named by PAWNWISE_BENCH_PGN (bench/pgn-compare.sh passes the
// one it generates): loading any game once indexed (goal: under 50 ms), and a search over
// all its games (goal: under a second for 2 million).
struct CBigFile {
    CBigFile() : db(&reader) {
        const char* name = std::getenv("PAWNWISE_BENCH_PGN");
        if (name == nullptr || !db.Open(name)) return;
        path = name;
    }
    CPgnReader reader;
    CDatabase db;
    std::string path;
};

CBigFile& BigFile() {
    static CBigFile big;
    return big;
}

void BM_LoadGameOfBigFile(benchmark::State& state) {
    CBigFile& big = BigFile();
    const std::int32_t count = big.db.GetIndex().Count();
    if (count == 0) {
        state.SkipWithError("set PAWNWISE_BENCH_PGN to a PGN file");
        return;
    }
    // Games spread over the whole file, the last one included.
    std::uint32_t step = 0;
    for (auto _ : state) {
        const std::int32_t n =
            step % 2 == 0 ? count - 1 : static_cast<std::int32_t>((step * 2654435761u) % count);
        ++step;
        std::unique_ptr<CGame> game(big.db.GameAt(n));
        if (game == nullptr) {
            state.SkipWithError("a game failed to read");
            break;
        }
        benchmark::DoNotOptimize(game.get());
    }
    state.counters["games"] = count;
}
BENCHMARK(BM_LoadGameOfBigFile)->Unit(benchmark::kMillisecond);

void BM_SearchBigFile(benchmark::State& state) {
    CBigFile& big = BigFile();
    const std::int32_t count = big.db.GetIndex().Count();
    if (count == 0) {
        state.SkipWithError("set PAWNWISE_BENCH_PGN to a PGN file");
        return;
    }
    const CSearchCriteria criteria[] = {
        {.white = "nakamura"},
        {.dateFrom = "2020.01", .dateTo = "2021.12", .event = "blitz"},
        {.site = "g00012"},
    };
    const CSearchCriteria& what = criteria[state.range(0)];
    std::int32_t found = 0;
    for (auto _ : state) {
        CGameIndex results;
        big.db.Search(what, results);
        found = results.Count();
        benchmark::DoNotOptimize(found);
    }
    state.counters["games"] = count;
    state.counters["found"] = found;
}
BENCHMARK(BM_SearchBigFile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
