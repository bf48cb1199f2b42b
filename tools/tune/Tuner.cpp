/*
 * Fits the numbers in the evaluation's global Weights to game results by gradient steps on a
 * linear model of the evaluation. ReadPositions keeps the quiet positions; Tune fits K, then each
 * round has Linearise build the model, improves a real-valued copy of the weights against it, and
 * calls Apply to round them back into Weights. The boards cache piece-square sums, so changed
 * tables count only after RefillPieceSquareTables and RefreshSums, in that order. WeightListText
 * and WriteHeader store the result, and ParseWeightList reads such a list back. Weights change in
 * place, so nothing else may evaluate while Tune runs.
 */
#include "tools/tune/Tuner.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "plugins/zugwerk/Evaluation.h"
#include "plugins/zugwerk/EvaluationWeights.h"
#include "plugins/zugwerk/PieceSquareTables.h"

namespace zugwerk::tune {

namespace {

// Captures resolved from the side to move's view, to find the positions that are quiet.
int Resolve(const Board& b, int alpha, int beta, int ply) {
    // The side to move may decline to capture, so the static score is a floor for the result; at
    // the sixth ply it ends the line.
    int standPat = Evaluate(b);
    if (standPat >= beta || ply >= 6) return standPat;
    if (standPat > alpha) alpha = standPat;
    MoveList list;
    b.GenerateMoves(list, true);
    Board next;
    for (int i = 0; i < list.count; ++i) {
        // Captures that lose material by static exchange are skipped, and so are moves MakeMove
        // refuses.
        if (!b.SeeAtLeast(list.moves[i], 0) || !b.MakeMove(list.moves[i], next)) continue;
        // The window is negated and swapped because the child scores from the other side's view:
        // (-50, 20) becomes (-20, 50).
        int score = -Resolve(next, -beta, -alpha, ply + 1);
        if (score >= beta) return score;
        if (score > alpha) alpha = score;
    }
    // With the full window ReadPositions passes, this equals the static score unless some capture
    // gains on it.
    return alpha;
}

// Results are stored from White's view but Evaluate scores for the side to move, so 30 with Black
// to move becomes -30.
int WhiteEval(const Board& b) {
    int e = Evaluate(b);
    return b.side == White ? e : -e;
}

// With k = 1 an eval of 0 gives 0.5 and one of 400 gives 1 / 1.1, about 0.91. ModelError writes
// the same curve with exp, so the two must change together.
double Expected(double eval, double k) {
    return 1.0 / (1.0 + std::pow(10.0, -k * eval / 400.0));
}

// Every tenth block of positions (a thousand, fewer in a small set) is held out: positions of
// one game lie together, and a game on both sides of the split would make the held-out error
// look better than it is.
bool IsValidation(std::size_t index, std::size_t size) {
    // 5000 positions give blocks of 50, so 450 to 499 are held out, then 950 to 999. Below 200
    // positions a block is a single position and each index ending in 9 is held out.
    std::size_t block = size / 100 < 1 ? 1 : size / 100 > 1000 ? 1000 : size / 100;
    return index / block % 10 == 9;
}

// The boards keep material and piece-square sums; after the tables change they are summed
// again.
void RefreshSums(std::vector<Position>& positions) {
    for (Position& p : positions) {
        Board& b = p.board;
        // The sums are rebuilt from nothing rather than adjusted, so PsqMg and PsqEg must already
        // hold the new values.
        b.psqMg = 0;
        b.psqEg = 0;
        for (int sq = 0; sq < 64; ++sq) {
            int piece = b.squares[sq];
            if (piece == NoPiece) continue;
            b.psqMg += PsqMg[piece][sq];
            b.psqEg += PsqEg[piece][sq];
        }
    }
}

// Scales and offsets that other weights are measured against stay as they are.
bool Fixed(const char* name) {
    return std::strstr(name, "Divisor") || std::strstr(name, "Centre");
}

// Is name one of the weights the comma-separated words of keep name a part of?
bool Kept(const char* name, const std::string& keep) {
    std::size_t at = 0;
    while (at < keep.size()) {
        std::size_t comma = keep.find(',', at);
        if (comma == std::string::npos) comma = keep.size();
        std::string word = keep.substr(at, comma - at);
        // The match is on any part of the name, so one word can hold back several weights. Empty
        // words, as in "A,,B", are skipped because strstr finds an empty string in every name.
        if (!word.empty() && std::strstr(name, word.c_str())) return true;
        at = comma + 1;
    }
    return false;
}

// Weights that match here are not probed by Linearise, which reads their coefficients off the
// board. A new table must therefore be listed in FindTablePlaces too, or its coefficients stay
// zero.
bool IsTable(const char* name) {
    return std::strstr(name, "Table") || std::strncmp(name, "Material", 8) == 0;
}

// One tuned number: a weight's element, with the bounds it may move in.
struct Parameter {
    // Points into the global Weights: a term written here counts at the next Evaluate, a table
    // entry only after the steps in Apply.
    int* value;
    double start;
    double low;
    double high;
    bool table;   // material or a piece-square entry: its coefficient is read off the board
    bool curved;  // not linear in its value (king danger squares it): measured at +-1
    int group;    // with material held: the piece-square table whose mean stays, or -1
};

// Per position: the evaluation is modelled as constant + sum of coefficient * parameter,
// from White's view, where it is linear; the coefficients are kept sparse.
struct Model {
    // What remains of the evaluation once each coefficient times its weight is taken away, so the
    // model is exact, up to float rounding, at the weights it was measured at.
    std::vector<float> constant;
    std::vector<std::uint32_t> begin;  // per position, into index/coefficient; one past the end
    std::vector<std::uint16_t> index;
    std::vector<float> coefficient;
};

// Parameters come out in the order of AllWeights, so the entries of one table lie side by side;
// the grouping in Tune relies on that.
std::vector<Parameter> Parameters(const Options& options) {
    std::vector<Parameter> params;
    std::vector<WeightRef> weights = AllWeights();
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const WeightRef& w = weights[i];
        bool material = std::strncmp(w.name, "Material", 8) == 0;
        if (Fixed(w.name) || (options.termsOnly && IsTable(w.name))) continue;
        if (options.holdMaterial && material) continue;
        if (Kept(w.name, options.keep)) continue;
        bool pawns = std::strncmp(w.name, "PawnTable", 9) == 0;
        for (int j = 0; j < w.count; ++j) {
            if (pawns && (j < 8 || j >= 56)) continue;  // no pawn stands on the first or last rank
            Parameter p;
            // The weight's index in AllWeights serves as the group number, which differs for each
            // table.
            p.group = options.holdMaterial && IsTable(w.name) ? int(i) : -1;
            p.value = &w.values[j];
            p.start = w.values[j];
            p.table = IsTable(w.name);
            p.curved = std::strstr(w.name, "KingAttack") != nullptr;
            // Bounds keep one engine's games from talking a weight into something absurd: a
            // term stays within its size (at least 10) of where it started, a table entry
            // within 80, a material value within a quarter.
            double range = std::fabs(p.start) > 10 ? std::fabs(p.start) : 10;
            // A term starting at 4 may range from -6 to 14 and one at -30 from -60 to 0. A
            // material value of 320 may range from 240 to 400, and one of 0 gets no range and
            // stays put.
            if (p.table) range = material ? p.start / 4 : 80;
            p.low = p.start - range;
            p.high = p.start + range;
            params.push_back(p);
        }
    }
    return params;
}

// The table parameters' places: for each of mg (0) and eg (1), piece type and drawn square.
struct TablePlaces {
    int material[2][6];
    int square[2][6][64];
};

// Parameters are matched by address. Entries that are not being tuned, such as the outer pawn
// ranks or held material, get -1, which add in Linearise ignores.
TablePlaces FindTablePlaces(const std::vector<Parameter>& params) {
    TablePlaces places;
    std::memset(&places, -1, sizeof places);
    auto find = [&](const int* value) {
        for (std::size_t i = 0; i < params.size(); ++i)
            if (params[i].value == value) return int(i);
        return -1;
    };
    const int* tables[2][6] = {{Weights.PawnTableMg, Weights.KnightTableMg, Weights.BishopTableMg,
                                Weights.RookTableMg, Weights.QueenTableMg, Weights.KingTableMg},
                               {Weights.PawnTableEg, Weights.KnightTableEg, Weights.BishopTableEg,
                                Weights.RookTableEg, Weights.QueenTableEg, Weights.KingTableEg}};
    for (int phase = 0; phase < 2; ++phase) {
        const int* material = phase == 0 ? Weights.MaterialMg : Weights.MaterialEg;
        for (int t = 0; t < 6; ++t) {
            places.material[phase][t] = find(&material[t]);
            for (int sq = 0; sq < 64; ++sq)
                places.square[phase][t][sq] = find(&tables[phase][t][sq]);
        }
    }
    return places;
}

// Builds the sparse model at the current weights. Material and table coefficients follow from the
// pieces on the board; each other term is probed by evaluating with the weight moved up and down.
// The boards' sums must match the tables on entry, since WhiteEval supplies the base.
Model Linearise(std::vector<Position>& positions, std::vector<Parameter>& params) {
    TablePlaces places = FindTablePlaces(params);
    Model model;
    model.constant.reserve(positions.size());
    model.begin.reserve(positions.size() + 1);
    model.begin.push_back(0);
    std::vector<double> dense(params.size(), 0.0);
    std::vector<int> touched;
    auto add = [&](int place, double c) {
        if (place < 0 || c == 0) return;
        if (dense[std::size_t(place)] == 0) touched.push_back(place);
        dense[std::size_t(place)] += c;
        // Opposing pieces can cancel to exactly zero. The tiny value marks the place as already
        // listed, so a later piece does not put it in touched twice; the 1e-6 test below drops it
        // if nothing more is added.
        if (dense[std::size_t(place)] == 0) dense[std::size_t(place)] = 1e-30;
    };
    for (Position& pos : positions) {
        const Board& b = pos.board;
        int base = WhiteEval(b);
        touched.clear();
        // Capped so that the endgame share cannot go negative.
        int phase = b.phase > 24 ? 24 : b.phase;
        // The scale is chosen by the side that is ahead and then treated as constant, although a
        // change of weights could turn the lead around; the next round measures it again.
        int scale = EndgameScale(b, base >= 0 ? White : Black);
        // At phase 18 and normal scale the shares are 0.75 and 0.25; half the normal scale halves
        // both.
        double mgShare = double(phase) * scale / (24.0 * ScaleNormal);
        double egShare = double(24 - phase) * scale / (24.0 * ScaleNormal);
        for (int sq = 0; sq < 64; ++sq) {
            int piece = b.squares[sq];
            if (piece == NoPiece) continue;
            int t = TypeOf(piece);
            bool white = ColorOf(piece) == White;
            // Flipping the rank lets both colours share one table: White on square 0 and Black on
            // square 56 both use entry 56.
            int drawn = white ? sq ^ 56 : sq;
            double sign = white ? 1.0 : -1.0;
            add(places.material[0][t], sign * mgShare);
            add(places.material[1][t], sign * egShare);
            add(places.square[0][t][drawn], sign * mgShare);
            add(places.square[1][t][drawn], sign * egShare);
        }
        for (std::size_t i = 0; i < params.size(); ++i) {
            Parameter& p = params[i];
            if (p.table) continue;
            // The weight is changed in place because Evaluate reads it there, and it is put back
            // before the next one is probed.
            int original = *p.value;
            // Evaluate returns whole numbers, so a wide step spreads the rounding: an error of 1
            // in up - down costs 1/32 at 16 but 1/2 at 1. Curved weights take the small step to
            // get the slope at their present value.
            int delta = p.curved ? 1 : 16;
            *p.value = original + delta;
            int up = WhiteEval(b);
            *p.value = original - delta;
            int down = WhiteEval(b);
            *p.value = original;
            add(int(i), double(up - down) / (2.0 * delta));
        }
        double constant = base;
        for (int place : touched) {
            double c = dense[std::size_t(place)];
            // Cleared before the skip below, so that dense is all zero again for the next
            // position.
            dense[std::size_t(place)] = 0;
            if (std::fabs(c) < 1e-6) continue;
            constant -= c * *params[std::size_t(place)].value;
            // Places are stored in 16 bits, so there may be at most 65536 parameters.
            model.index.push_back(std::uint16_t(place));
            model.coefficient.push_back(float(c));
        }
        model.constant.push_back(float(constant));
        // Position i owns the entries from begin[i] up to begin[i + 1]; the leading 0 makes this
        // hold for the first one too.
        model.begin.push_back(std::uint32_t(model.index.size()));
    }
    return model;
}

// The model's error on the training or the validation positions, and with gradient, its
// gradient over the parameters (training positions only).
double ModelError(const Model& model, const std::vector<Position>& positions,
                  const std::vector<double>& theta, double k, bool validation,
                  std::vector<double>* gradient) {
    // 10^x is e^(x ln 10), so this factor lets exp stand in for pow and is also the slope factor
    // in the gradient.
    const double kappa = k * std::log(10.0) / 400.0;
    double sum = 0;
    std::size_t count = 0;
    if (gradient) gradient->assign(theta.size(), 0.0);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (IsValidation(i, positions.size()) != validation) continue;
        double eval = model.constant[i];
        for (std::uint32_t f = model.begin[i]; f < model.begin[i + 1]; ++f)
            eval += model.coefficient[f] * theta[model.index[f]];
        double expected = 1.0 / (1.0 + std::exp(-kappa * eval));
        double miss = positions[i].result - expected;
        sum += miss * miss;
        ++count;
        if (gradient) {
            // The chain rule: the square gives -2 * miss, and the curve's slope by eval is kappa *
            // expected * (1 - expected). Each weight's share is then this times its coefficient,
            // so positions already near 0 or 1 pull little.
            double g = -2.0 * miss * expected * (1.0 - expected) * kappa;
            for (std::uint32_t f = model.begin[i]; f < model.begin[i + 1]; ++f)
                (*gradient)[model.index[f]] += g * model.coefficient[f];
        }
    }
    // Averaged like the error itself, so the pull added in Tune weighs the same whatever the
    // number of positions.
    if (gradient && count)
        for (double& g : *gradient) g /= double(count);
    return count ? sum / double(count) : 0;
}

// Runs the real evaluation with the rounded weights, where ModelError only estimates it from the
// coefficients. The before and after figures in Outcome come from here.
double SplitError(std::vector<Position>& positions, double k, bool validation) {
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (IsValidation(i, positions.size()) != validation) continue;
        double miss = positions[i].result - Expected(WhiteEval(positions[i].board), k);
        sum += miss * miss;
        ++count;
    }
    // An empty split counts as error 0 instead of dividing by zero.
    return count ? sum / double(count) : 0;
}

double FitK(std::vector<Position>& positions) {
    double best = 1.0;
    double bestError = SplitError(positions, best, false);
    // Seven halvings, from 0.5 down to about 0.008, so K ends between about 0.008 and 1.992. Only
    // training positions count, which keeps the held-out ones out of the fit.
    for (double step = 0.5; step > 0.005; step /= 2) {
        // Both candidates are set before the loop body runs, so the second still lies around the
        // old best even if the first has just replaced it.
        for (double k : {best - step, best + step}) {
            if (k <= 0) continue;
            double e = SplitError(positions, k, false);
            if (e < bestError) {
                bestError = e;
                best = k;
            }
        }
    }
    return best;
}

// Order matters: the weights are rounded into place, the piece-square tables are refilled, and
// only then are the boards summed from those tables.
void Apply(std::vector<Parameter>& params, const std::vector<double>& theta,
           std::vector<Position>& positions) {
    for (std::size_t i = 0; i < params.size(); ++i) *params[i].value = int(std::lround(theta[i]));
    RefillPieceSquareTables();
    RefreshSums(positions);
}

}  // namespace

std::vector<WeightRef> AllWeights() {
    std::vector<WeightRef> refs;
// The weight list is a macro that takes two macros, so names and pointers come from the same list
// as the weights themselves. The pointers lead into the global Weights, and whoever writes through
// them changes the evaluation.
#define ZUGWERK_TUNE_ONE(name, value) refs.push_back({#name, &Weights.name, 1});
#define ZUGWERK_TUNE_MANY(name, count, ...) refs.push_back({#name, Weights.name, count});
    ZUGWERK_EVALUATION_WEIGHTS(ZUGWERK_TUNE_ONE, ZUGWERK_TUNE_MANY)
#undef ZUGWERK_TUNE_ONE
#undef ZUGWERK_TUNE_MANY
    return refs;
}

bool ReadPositions(const char* path, std::vector<Position>& out, int& read, std::string& error) {
    Board::Init();
    std::FILE* in = std::fopen(path, "r");
    if (!in) {
        error = std::string("cannot read ") + path;
        return false;
    }
    read = 0;
    char line[512];
    // A line without a bar is passed over and not counted. Lines with one count as read even if
    // their result, FEN or quietness then rules them out.
    while (std::fgets(line, sizeof line, in)) {
        char* bar = std::strchr(line, '|');
        if (!bar) continue;
        *bar = 0;
        ++read;
        Position p;
        char* end = nullptr;
        p.result = std::strtod(bar + 1, &end);
        // end == bar + 1 means strtod found no number at all, which would otherwise pass as a
        // result of 0.
        if (end == bar + 1 || !(p.result == 0 || p.result == 0.5 || p.result == 1)) continue;
        if (!p.board.SetFromFen(line) || p.board.InCheck()) continue;
        // Quiet means that no line of captures beats the static score for the side to move.
        if (Resolve(p.board, -Infinity, Infinity, 0) != Evaluate(p.board)) continue;
        out.push_back(p);
    }
    std::fclose(in);
    // A readable file that yields nothing is a failure too, so on success there is at least one
    // position.
    if (out.empty()) {
        error = std::string("no quiet positions in ") + path;
        return false;
    }
    return true;
}

// Covers the whole set, training and held-out positions together.
double Error(std::vector<Position>& positions, double k) {
    double sum = 0;
    for (Position& p : positions) {
        double miss = p.result - Expected(WhiteEval(p.board), k);
        sum += miss * miss;
    }
    return positions.empty() ? 0 : sum / double(positions.size());
}

// K is fitted once and then fixed, since a larger K and larger weights have much the same effect
// and would drift against each other. Starts and bounds are also taken once, so several rounds
// together cannot carry a weight past what its first value allows through the clamp.
Outcome Tune(std::vector<Position>& positions, const Options& options) {
    Outcome outcome;
    // Brings tables and sums in line with Weights, so that the errors before tuning are measured
    // on the same footing as those after it.
    RefillPieceSquareTables();
    RefreshSums(positions);
    outcome.k = FitK(positions);
    outcome.trainBefore = SplitError(positions, outcome.k, false);
    outcome.validBefore = SplitError(positions, outcome.k, true);
    if (options.log)
        std::fprintf(options.log, "K %.3f, error %.6f (held out %.6f)\n", outcome.k,
                     outcome.trainBefore, outcome.validBefore);
    std::vector<Parameter> params = Parameters(options);
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i].group < 0) continue;
        // A change of group number starts a new list, which works because the entries of a table
        // are neighbours in params.
        if (i == 0 || params[i - 1].group != params[i].group) groups.emplace_back();
        groups.back().push_back(i);
    }
    auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < options.rounds; ++round) {
        Model model = Linearise(positions, params);
        std::vector<double> theta(params.size());
        for (std::size_t i = 0; i < params.size(); ++i) theta[i] = *params[i].value;
        // The starting weights are the first candidate, so with keepBestHeldOut a round that never
        // lowers the held-out error leaves the weights as they were.
        std::vector<double> best = theta;
        double bestValid = ModelError(model, positions, theta, outcome.k, true, nullptr);
        if (options.log)
            std::fprintf(options.log, "round %d: model error %.6f (held out %.6f)\n", round + 1,
                         ModelError(model, positions, theta, outcome.k, false, nullptr), bestValid);
        // The running averages start afresh each round, because the model they describe has been
        // replaced.
        std::vector<double> m(theta.size(), 0.0), v(theta.size(), 0.0), gradient;
        const double beta1 = 0.9, beta2 = 0.999;
        for (int epoch = 1; epoch <= options.epochs; ++epoch) {
            // This is the error before the epoch's step, while valid below is measured after it;
            // the log prints the two side by side.
            double train = ModelError(model, positions, theta, outcome.k, false, &gradient);
            for (std::size_t i = 0; i < theta.size(); ++i) {
                // The pull back to the start: a weight that few positions speak for stays.
                gradient[i] += 2 * options.pull * (theta[i] - params[i].start);
                m[i] = beta1 * m[i] + (1 - beta1) * gradient[i];
                v[i] = beta2 * v[i] + (1 - beta2) * gradient[i] * gradient[i];
                // The averages start at zero and would be too small at first. In epoch 1, m is 0.1
                // * gradient, and dividing by 1 - 0.9 restores the gradient.
                double mHat = m[i] / (1 - std::pow(beta1, epoch));
                double vHat = v[i] / (1 - std::pow(beta2, epoch));
                // The step depends on the gradient's direction more than its size: in epoch 1 it
                // is about the full rate for each weight with a gradient. The 1e-12 keeps a weight
                // without any from dividing zero by zero.
                theta[i] -= options.rate * mHat / (std::sqrt(vHat) + 1e-12);
                if (theta[i] < params[i].low) theta[i] = params[i].low;
                if (theta[i] > params[i].high) theta[i] = params[i].high;
            }
            // A table that moved as a whole would be the material moving: it is set back.
            for (const std::vector<std::size_t>& group : groups) {
                // If 64 entries have moved by 128 in total, each goes back by 2: the table keeps
                // its mean and only its shape changes.
                double shift = 0;
                for (std::size_t i : group) shift += theta[i] - params[i].start;
                shift /= double(group.size());
                for (std::size_t i : group) theta[i] -= shift;
            }
            double valid = ModelError(model, positions, theta, outcome.k, true, nullptr);
            if (valid < bestValid || !options.keepBestHeldOut) {
                bestValid = valid;
                best = theta;
            }
            if (options.log && (epoch % 50 == 0 || epoch == options.epochs)) {
                double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                std::fprintf(options.log,
                             "round %d epoch %d: model error %.6f (held out %.6f) %.0f s\n",
                             round + 1, epoch, train, valid, seconds);
                std::fflush(options.log);
            }
        }
        // Rounding to whole numbers and the terms that are not linear make the true error differ
        // from the model's, so it is measured again with the real evaluation.
        Apply(params, best, positions);
        outcome.trainAfter = SplitError(positions, outcome.k, false);
        outcome.validAfter = SplitError(positions, outcome.k, true);
        if (options.log)
            std::fprintf(options.log, "round %d: error %.6f (held out %.6f)\n", round + 1,
                         outcome.trainAfter, outcome.validAfter);
    }
    return outcome;
}

std::string WeightListText(const std::vector<WeightRef>& weights) {
    std::string list = "#define ZUGWERK_EVALUATION_WEIGHTS(ONE, MANY) \\\n";
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const WeightRef& w = weights[i];
        // Each entry but the last ends in a backslash that carries the macro on to the next line;
        // the last ends without one and closes the macro.
        const char* close = i + 1 < weights.size() ? ") \\\n" : ")\n";
        if (w.count == 1) {
            list += std::string("    ONE(") + w.name + ", " + std::to_string(w.values[0]) + close;
            continue;
        }
        list += std::string("    MANY(") + w.name + ", " + std::to_string(w.count);
        if (w.count < 64) {
            for (int j = 0; j < w.count; ++j) list += ", " + std::to_string(w.values[j]);
            list += close;
            continue;
        }
        // Tables: a rank a line, as a board is drawn.
        list += ", \\\n";
        for (int j = 0; j < w.count; ++j) {
            list += j % 8 == 0 ? "        " : " ";
            list += std::to_string(w.values[j]);
            if (j + 1 == w.count) {
                list += close;
            } else {
                // Eight numbers a line, and a backslash at the end of each so the macro is not cut
                // short.
                list += j % 8 == 7 ? ", \\\n" : ",";
            }
        }
    }
    return list;
}

// Replaces only the text between the two marker lines and keeps the markers, so the header can be
// rewritten again later. It returns false before touching the file if a marker is missing or they
// are out of order.
bool WriteHeader(const char* path, const std::vector<WeightRef>& weights) {
    std::FILE* in = std::fopen(path, "rb");
    if (!in) return false;
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
    // The whole file is in memory by now, which it must be, since opening it with "wb" below
    // empties it.
    std::fclose(in);
    const std::string begin = "// tuned weights begin\n";
    const std::string end = "// tuned weights end\n";
    std::size_t a = text.find(begin);
    std::size_t b = text.find(end);
    if (a == std::string::npos || b == std::string::npos || b < a) return false;
    text = text.substr(0, a + begin.size()) + WeightListText(weights) + text.substr(b);
    std::FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose stands on the left so that it runs even when the write fell short.
    return std::fclose(out) == 0 && ok;
}

// Reads the entries WeightListText writes. The #define line is passed over because neither ONE nor
// MANY is followed by an opening bracket there. On false, out may hold the entries read so far.
bool ParseWeightList(const std::string& text, std::vector<ReadWeight>& out) {
    std::size_t at = 0;
    out.clear();
    while (true) {
        std::size_t one = text.find("ONE(", at);
        std::size_t many = text.find("MANY(", at);
        if (one == std::string::npos && many == std::string::npos) break;
        // The nearer entry is taken next. A missing one is npos, the largest value, so it loses
        // the comparison.
        bool isMany = many < one;
        std::size_t open = isMany ? many + 5 : one + 4;
        std::size_t close = text.find(')', open);
        if (close == std::string::npos) return false;
        std::string body = text.substr(open, close - open);
        std::vector<std::string> parts;
        std::string part;
        for (char c : body) {
            if (c == ',') {
                parts.push_back(part);
                part.clear();
            } else if (c != ' ' && c != '\n' && c != '\\') {
                part += c;
            }
        }
        parts.push_back(part);
        if (parts.size() < 2) return false;
        ReadWeight w;
        w.name = parts[0];
        std::size_t first = 1;
        if (isMany) {
            int count = std::atoi(parts[1].c_str());
            // The name and the count come before the values, so MANY(Name, 3, 1, 2, 3) must have 5
            // parts.
            if (count < 1 || parts.size() != std::size_t(count) + 2) return false;
            first = 2;
        } else if (parts.size() != 2) {
            return false;
        }
        for (std::size_t i = first; i < parts.size(); ++i) {
            char* end = nullptr;
            long value = std::strtol(parts[i].c_str(), &end, 10);
            // Rejects empty parts and numbers with anything after them, such as "12x".
            if (parts[i].empty() || *end) return false;
            w.values.push_back(int(value));
        }
        out.push_back(w);
        at = close + 1;
    }
    return !out.empty();
}

}  // namespace zugwerk::tune
