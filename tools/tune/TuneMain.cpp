// zugwerk-tune: fits the evaluation's weights to game results (the Texel method).
//
//     zugwerk-tune POSITIONS.txt [--epochs N] [--rounds N] [--rate R] [--pull P]
//                  [--hold-material] [--keep WORD,WORD...] [--terms-only]
//                  [--write plugins/zugwerk/EvaluationWeights.h]
//
// POSITIONS.txt holds "FEN | result" lines from Zugwerk's own games (zugwerk-selfplay writes
// them; tools/tune/extract.js turns match PGNs into them). Positions in check or where a
// capture changes the score are left out, so that the static evaluation is what is fitted.
// The error is the mean squared difference between each result and the evaluation turned
// into an expected score, 1 / (1 + 10^(-K * eval / 400)), with K fitted first and then kept.
//
// All weights are fitted at once: material, the piece-square tables and the named terms of
// EvaluationWeights.h. With --terms-only the named terms alone; with --hold-material the
// material values and each table's mean stay, so the scale the search measures against stays;
// --keep leaves the weights whose names hold one of the words as they are. The evaluation is
// linear in nearly all weights, so each position's coefficient per weight is found once a
// round (read off the board for material and tables, by moving the weight for the terms) and
// the error is brought down by gradient steps (Adam, --rate centipawns, --epochs steps); the
// next round measures the coefficients again at the new weights, for the terms that are not
// linear. Every tenth block of a thousand positions (fewer in a small set) is held out: the
// weights kept are those with the lowest held-out error. Each weight stays within bounds of
// where it started, and the error adds --pull * (weight - start)^2 for each, so that a weight
// few positions speak for stays put. With --write the tuned weights replace the list in the
// header.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/tune/Tuner.h"

using namespace zugwerk;

int main(int argc, char** argv) {
    const char* positions = nullptr;
    const char* write = nullptr;
    tune::Options options;
    options.log = stdout;
    bool ok = true;
    for (int i = 1; i < argc && ok; ++i) {
        bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--write") == 0 && hasValue) {
            write = argv[++i];
        } else if (std::strcmp(argv[i], "--epochs") == 0 && hasValue) {
            options.epochs = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--rounds") == 0 && hasValue) {
            options.rounds = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--rate") == 0 && hasValue) {
            options.rate = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--pull") == 0 && hasValue) {
            options.pull = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--hold-material") == 0) {
            options.holdMaterial = true;
        } else if (std::strcmp(argv[i], "--keep") == 0 && hasValue) {
            options.keep = argv[++i];
        } else if (std::strcmp(argv[i], "--terms-only") == 0) {
            options.termsOnly = true;
        } else if (!positions && argv[i][0] != '-') {
            positions = argv[i];
        } else {
            ok = false;
        }
    }
    if (!ok || !positions || options.epochs < 1 || options.rounds < 1 || !(options.rate > 0) ||
        !(options.pull >= 0)) {
        std::fprintf(stderr,
                     "usage: zugwerk-tune POSITIONS.txt [--epochs N] [--rounds N] "
                     "[--rate R] [--pull P] [--hold-material] [--keep A,B] [--terms-only] "
                     "[--write HEADER]\n");
        return 2;
    }
    std::vector<tune::Position> samples;
    int read = 0;
    std::string error;
    if (!tune::ReadPositions(positions, samples, read, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%d positions read, %zu quiet ones kept\n", read, samples.size());
    std::fflush(stdout);
    tune::Outcome outcome = tune::Tune(samples, options);
    std::printf("error %.6f -> %.6f, held out %.6f -> %.6f\n", outcome.trainBefore,
                outcome.trainAfter, outcome.validBefore, outcome.validAfter);
    std::vector<tune::WeightRef> weights = tune::AllWeights();
    std::fputs(tune::WeightListText(weights).c_str(), stdout);
    if (write) {
        if (!tune::WriteHeader(write, weights)) {
            std::fprintf(stderr, "cannot rewrite %s\n", write);
            return 1;
        }
        std::printf("wrote %s\n", write);
    }
    return 0;
}
