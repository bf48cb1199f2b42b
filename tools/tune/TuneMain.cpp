// zugwerk-tune: fits the evaluation's weights to game results (the Texel method).
//
//     zugwerk-tune POSITIONS.txt [--passes N] [--write plugins/zugwerk/EvaluationWeights.h]
//
// POSITIONS.txt holds "FEN | result" lines (tools/tune/extract.js writes them from Zugwerk's
// own games). Positions where a capture changes the score are left out, so that the static
// evaluation is what is fitted. The error is the mean squared difference between each result
// and the evaluation turned into an expected score, 1 / (1 + 10^(-K * eval / 400)), with K
// fitted first; then each weight is moved up and down in turn, and kept where the error
// falls, with ever smaller steps, within half its size of where it started. With --write the
// tuned weights replace the list in the header.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plugins/zugwerk/Board.h"
#include "plugins/zugwerk/Evaluation.h"
#include "plugins/zugwerk/EvaluationWeights.h"

namespace {

using namespace zugwerk;

struct Sample {
    Board board;
    double result;  // White's score
};

struct WeightRef {
    const char* name;
    int* values;
    int count;
};

std::vector<WeightRef> AllWeights() {
    std::vector<WeightRef> refs;
#define ZUGWERK_TUNE_ONE(name, value) refs.push_back({#name, &Weights.name, 1});
#define ZUGWERK_TUNE_MANY(name, count, ...) refs.push_back({#name, Weights.name, count});
    ZUGWERK_EVALUATION_WEIGHTS(ZUGWERK_TUNE_ONE, ZUGWERK_TUNE_MANY)
#undef ZUGWERK_TUNE_ONE
#undef ZUGWERK_TUNE_MANY
    return refs;
}

// Captures resolved from the side to move's view, to find the positions that are quiet.
int Resolve(const Board& b, int alpha, int beta, int ply) {
    int standPat = Evaluate(b);
    if (standPat >= beta || ply >= 6) return standPat;
    if (standPat > alpha) alpha = standPat;
    MoveList list;
    b.GenerateMoves(list, true);
    Board next;
    for (int i = 0; i < list.count; ++i) {
        if (!b.SeeAtLeast(list.moves[i], 0) || !b.MakeMove(list.moves[i], next)) continue;
        int score = -Resolve(next, -beta, -alpha, ply + 1);
        if (score >= beta) return score;
        if (score > alpha) alpha = score;
    }
    return alpha;
}

int WhiteEval(const Board& b) {
    int e = Evaluate(b);
    return b.side == White ? e : -e;
}

double Error(const std::vector<Sample>& samples, double k) {
    double sum = 0;
    for (const Sample& s : samples) {
        double expected = 1.0 / (1.0 + std::pow(10.0, -k * WhiteEval(s.board) / 400.0));
        sum += (s.result - expected) * (s.result - expected);
    }
    return sum / double(samples.size());
}

double FitK(const std::vector<Sample>& samples) {
    double best = 1.0;
    double bestError = Error(samples, best);
    for (double step = 0.5; step > 0.005; step /= 2) {
        for (double k : {best - step, best + step}) {
            if (k <= 0) continue;
            double e = Error(samples, k);
            if (e < bestError) {
                bestError = e;
                best = k;
            }
        }
    }
    return best;
}

// Scales and offsets that other weights are measured against stay as they are.
bool Fixed(const WeightRef& w) {
    return std::strstr(w.name, "Divisor") || std::strstr(w.name, "Centre");
}

// A weight moves at most half its size (at least 8) from where it started, so that a few
// thousand games of one engine cannot talk it into something absurd.
int Range(int start) {
    int half = (start < 0 ? -start : start) / 2;
    return half > 8 ? half : 8;
}

bool WriteHeader(const char* path, const std::vector<WeightRef>& weights) {
    std::FILE* in = std::fopen(path, "rb");
    if (!in) return false;
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
    std::fclose(in);
    const std::string begin = "// tuned weights begin\n";
    const std::string end = "// tuned weights end\n";
    std::size_t a = text.find(begin);
    std::size_t b = text.find(end);
    if (a == std::string::npos || b == std::string::npos || b < a) return false;
    std::string list = "#define ZUGWERK_EVALUATION_WEIGHTS(ONE, MANY) \\\n";
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const WeightRef& w = weights[i];
        list += w.count == 1 ? "    ONE(" : "    MANY(";
        list += w.name;
        if (w.count > 1) list += ", " + std::to_string(w.count);
        for (int j = 0; j < w.count; ++j) list += ", " + std::to_string(w.values[j]);
        list += i + 1 < weights.size() ? ") \\\n" : ")\n";
    }
    text = text.substr(0, a + begin.size()) + list + text.substr(b);
    std::FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    const char* positions = nullptr;
    const char* write = nullptr;
    int passes = 4;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--write") == 0 && i + 1 < argc) {
            write = argv[++i];
        } else if (std::strcmp(argv[i], "--passes") == 0 && i + 1 < argc) {
            passes = std::atoi(argv[++i]);
        } else if (!positions && argv[i][0] != '-') {
            positions = argv[i];
        } else {
            positions = nullptr;
            break;
        }
    }
    if (!positions) {
        std::fprintf(stderr, "usage: zugwerk-tune POSITIONS.txt [--passes N] [--write HEADER]\n");
        return 2;
    }
    Board::Init();
    std::FILE* in = std::fopen(positions, "r");
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", positions);
        return 1;
    }
    std::vector<Sample> samples;
    int read = 0;
    char line[512];
    while (std::fgets(line, sizeof line, in)) {
        char* bar = std::strchr(line, '|');
        if (!bar) continue;
        *bar = 0;
        ++read;
        Sample s;
        s.result = std::atof(bar + 1);
        if (!s.board.SetFromFen(line) || s.board.InCheck()) continue;
        if (Resolve(s.board, -Infinity, Infinity, 0) != Evaluate(s.board)) continue;
        samples.push_back(s);
    }
    std::fclose(in);
    if (samples.empty()) {
        std::fprintf(stderr, "no quiet positions in %s\n", positions);
        return 1;
    }
    std::printf("%d positions read, %zu quiet ones kept\n", read, samples.size());
    double k = FitK(samples);
    double error = Error(samples, k);
    std::printf("K %.3f, error %.6f\n", k, error);

    std::vector<WeightRef> weights = AllWeights();
    std::vector<std::vector<int>> starts;
    for (const WeightRef& w : weights) starts.emplace_back(w.values, w.values + w.count);
    auto start = std::chrono::steady_clock::now();
    for (int step : {4, 2, 1}) {
        for (int pass = 0; pass < passes; ++pass) {
            bool improved = false;
            for (std::size_t i = 0; i < weights.size(); ++i) {
                WeightRef& w = weights[i];
                if (Fixed(w)) continue;
                for (int j = 0; j < w.count; ++j) {
                    int original = w.values[j];
                    int first = starts[i][j];
                    for (int delta : {step, -step}) {
                        int moved = original + delta - first;
                        if (moved > Range(first) || moved < -Range(first)) continue;
                        w.values[j] = original + delta;
                        double e = Error(samples, k);
                        if (e < error) {
                            error = e;
                            improved = true;
                            break;
                        }
                        w.values[j] = original;
                    }
                }
            }
            double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("step %d pass %d: error %.6f (%.0f s)\n", step, pass + 1, error, seconds);
            std::fflush(stdout);
            if (!improved) break;
        }
    }
    for (const WeightRef& w : weights) {
        std::printf("%s", w.name);
        for (int j = 0; j < w.count; ++j) std::printf(" %d", w.values[j]);
        std::printf("\n");
    }
    if (write) {
        if (!WriteHeader(write, weights)) {
            std::fprintf(stderr, "cannot rewrite %s\n", write);
            return 1;
        }
        std::printf("wrote %s\n", write);
    }
    return 0;
}
