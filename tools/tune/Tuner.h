#pragma once

// The evaluation tuner behind zugwerk-tune (see TuneMain.cpp for its use): reads "FEN | result"
// positions, fits all of the evaluation's weights (material, piece-square tables and the named
// terms of EvaluationWeights.h) to the results, and writes the weights back into the header.

#include <cstdio>
#include <string>
#include <vector>

#include "plugins/zugwerk/Board.h"

namespace zugwerk::tune {

struct WeightRef {
    const char* name;
    int* values;
    int count;
};

// The weights in force, in the header's order.
std::vector<WeightRef> AllWeights();

struct Position {
    Board board;
    double result;  // White's score: 1, 0.5 or 0
};

// Reads the file's quiet positions (not in check, no capture changes the score) into out;
// read counts the lines that held a position. False with a reason when nothing can be used.
bool ReadPositions(const char* path, std::vector<Position>& out, int& read, std::string& error);

struct Options {
    int epochs = 300;        // gradient steps a round
    int rounds = 2;          // each round linearises the evaluation again at its weights
    double rate = 1.0;       // the step in centipawns (Adam's learning rate)
    double pull = 1e-7;      // adds pull * (weight - start)^2 per weight to the error
    bool termsOnly = false;  // leave material and the piece-square tables as they are
    // Material stays, and so does each piece-square table's mean, so that the values of the
    // pieces, which the search's margins are measured against, keep their scale.
    bool holdMaterial = false;
    std::string keep;             // comma-separated parts of names: the weights they name stay
    bool keepBestHeldOut = true;  // keep the step with the lowest held-out error, else the last
    std::FILE* log = nullptr;     // progress lines, or nothing
};

struct Outcome {
    double k = 0;  // the fitted scale of 1 / (1 + 10^(-K * eval / 400))
    double trainBefore = 0;
    double validBefore = 0;
    double trainAfter = 0;
    double validAfter = 0;
};

// Fits the weights in force to positions (every tenth block of them held out) and leaves
// the best fit by the held-out error in force, the piece-square tables rebuilt from it.
Outcome Tune(std::vector<Position>& positions, const Options& options);

// The mean squared error of the evaluation in force on positions, with scale k.
double Error(std::vector<Position>& positions, double k);

// The weight list as the header holds it between its markers.
std::string WeightListText(const std::vector<WeightRef>& weights);
// Replaces the list between the markers of the header at path; false when that fails.
bool WriteHeader(const char* path, const std::vector<WeightRef>& weights);

struct ReadWeight {
    std::string name;
    std::vector<int> values;
};
// Reads a weight list (WeightListText's form) back; false when it does not parse.
bool ParseWeightList(const std::string& text, std::vector<ReadWeight>& out);

}  // namespace zugwerk::tune
