#pragma once

// Rated levels. A limited level looks at every root move to a shallow horizon, adds a bonus
// for the moves a person plays without thinking (recaptures, development, castling, checks),
// and picks among them at random with weights that fall off with how much each move is worse
// than the best: a level errs often by a little and rarely by much. The levels form a ladder
// from a one-ply look at the board to the full engine; a rating falls between two rungs, and
// each move is played by one of them with the odds that put the rating between their measured
// ratings (StrengthCalibration.h).

#include <atomic>
#include <cstdint>
#include <vector>

#include "plugins/zugwerk/Board.h"
#include "plugins/zugwerk/Search.h"

namespace zugwerk {

struct StrengthRung {
    int horizon;      // plies searched below each root move; 0: only the captures that follow
                      // it are resolved
    int temperature;  // centipawns: a move this much worse is e (2.7) times less likely
    int naturalness;  // weight of the bonus for natural moves, in percent
    int oversight;    // percent of the root moves looked at less deeply: without the search
                      // below them (horizon above 0), without the captures (horizon 0; the
                      // more a capture takes, the likelier it is noticed all the same)
    int plainDepth;   // above 0: the engine's own search to this depth instead, no randomness
};

// The ladder, weakest first; its last rung is the full engine.
extern const StrengthRung StrengthLadder[];
extern const int StrengthRungCount;

// One measured rung: its place in the ladder, its rating and the games that rating rests on.
struct StrengthCalibrationRow {
    int rung;
    int elo;
    int games;
};

// Which rungs a rating plays with: rung `lower` with probability (1 - upperShare), rung
// `upper` with upperShare. fullStrength when the rating reaches the full engine's.
struct StrengthChoice {
    int lower = 0;
    int upper = 0;
    double upperShare = 0;
    bool fullStrength = true;
};
StrengthChoice StrengthForElo(int elo);
// The ratings a user can choose from, as measured: the lowest and the highest.
int StrengthMinElo();
int StrengthMaxElo();

// A small, fast random source (xorshift), so that a seed replays the same games.
struct StrengthRandom {
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    std::uint64_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
};

// The bonus (centipawns, before the rung's weight) for a move a person would find natural;
// lastTo is the square the opponent's last move went to (NoSquare when not known).
int NaturalMoveBonus(const Board& b, Move m, int lastTo);

// Chooses the move of one rung. Searches with search (its table and histories are shared),
// within limits (depth and clock), and reports through reports: nodes, the depth reached
// and the chosen move as the line. NoMove when there is no legal move.
Move PlayRung(Search& search, const Board& root, const std::vector<Key>& history, int lastTo,
              const StrengthRung& rung, const SearchLimits& limits, const SearchReports& reports,
              const std::atomic<bool>& stop, StrengthRandom& random);

}  // namespace zugwerk
