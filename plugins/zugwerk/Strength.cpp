#include "plugins/zugwerk/Strength.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "plugins/zugwerk/Evaluation.h"
#include "plugins/zugwerk/StrengthCalibration.h"

namespace zugwerk {

// The weaker rungs look at every root move; the strongest limited ones are the engine's own
// search cut at a depth, so that the ladder ends close below the full engine.
// One rung a line (clang-format would pack them into columns).
// clang-format off
const StrengthRung StrengthLadder[] = {
    {0, 130, 85, 20, 0},  // beginners: the captures after a move, not always the opponent's
    {0, 100, 80, 10, 0},
    {1, 130, 80, 40, 0},  // a look at the opponent's answers
    {1, 90, 70, 30, 0},
    {1, 60, 60, 20, 0},
    {1, 45, 50, 10, 0},
    {1, 32, 45, 5, 0},
    {2, 45, 45, 10, 0},
    {2, 35, 40, 10, 0},
    {2, 24, 30, 5, 0},
    {3, 25, 30, 5, 0},
    {3, 17, 25, 0, 0},
    {4, 18, 20, 0, 0},
    {5, 14, 15, 0, 0},
    {6, 12, 10, 0, 0},
    {0, 0, 0, 0, 6},  // the engine's own search cut at a depth
    {0, 0, 0, 0, 7},
    {0, 0, 0, 0, 8},
    {0, 0, 0, 0, 9},
    {0, 0, 0, 0, 10},
    {0, 0, 0, 0, 12},
    {0, 0, 0, 0, MaxSearchDepth},
};
// clang-format on
const int StrengthRungCount = int(sizeof(StrengthLadder) / sizeof(StrengthLadder[0]));

namespace {

constexpr int NaturalValue[6] = {100, 300, 300, 500, 900, 0};
// Scores beyond this are clamped before they are compared, so that mates weigh as much as a
// big material edge and no more.
constexpr int ScoreClamp = 3000;
// A capture a player overlooks is noticed after all with a chance that grows with what it
// takes: hidden / (hidden + NoticeScale), so a hanging pawn goes unseen far more often than a
// hanging queen.
constexpr int NoticeScale = 300;

using Clock = std::chrono::steady_clock;

std::int64_t MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Captures resolved the quick way, from the side to move's view: stand pat or take; in check,
// every evasion.
int ResolveCaptures(const Board& b, int alpha, int beta, int ply, std::uint64_t& nodes) {
    ++nodes;
    bool inCheck = b.InCheck();
    int best = -MateScore + ply;
    if (!inCheck) {
        best = Evaluate(b);
        if (best >= beta || ply >= 8) return best;
        if (best > alpha) alpha = best;
    } else if (ply >= 8) {
        return Evaluate(b);
    }
    MoveList list;
    b.GenerateMoves(list, !inCheck);
    Board next;
    for (int i = 0; i < list.count; ++i) {
        if (!inCheck && !b.SeeAtLeast(list.moves[i], 0)) continue;
        if (!b.MakeMove(list.moves[i], next)) continue;
        int score = -ResolveCaptures(next, -beta, -alpha, ply + 1, nodes);
        if (score > best) best = score;
        if (score >= beta) return score;
        if (score > alpha) alpha = score;
    }
    return best;
}

}  // namespace

StrengthChoice StrengthForElo(int elo) {
    StrengthChoice choice;
    const StrengthCalibrationRow* rows = StrengthCalibration;
    int count = StrengthCalibrationRows;
    if (count == 0 || elo >= rows[count - 1].elo) return choice;  // the full engine
    choice.fullStrength = false;
    choice.lower = choice.upper = rows[0].rung;
    for (int i = 0; i + 1 < count; ++i) {
        if (elo >= rows[i].elo && elo < rows[i + 1].elo) {
            choice.lower = rows[i].rung;
            choice.upper = rows[i + 1].rung;
            choice.upperShare = double(elo - rows[i].elo) / double(rows[i + 1].elo - rows[i].elo);
        }
    }
    return choice;
}

int StrengthMinElo() {
    return StrengthCalibrationRows ? StrengthCalibration[0].elo : 0;
}

int StrengthMaxElo() {
    return StrengthCalibrationRows ? StrengthCalibration[StrengthCalibrationRows - 1].elo : 0;
}

int NaturalMoveBonus(const Board& b, Move m, int lastTo) {
    int from = FromOf(m);
    int to = ToOf(m);
    PieceType mover = TypeOf(b.squares[from]);
    Color us = b.side;
    bool opening = b.fullmoveNumber <= 12;
    int bonus = 0;
    if (b.IsCapture(m)) {
        int victim = KindOf(m) == EnPassant ? Pawn : TypeOf(b.squares[to]);
        bonus += 10 + NaturalValue[victim] / 20;
        if (to == lastTo) bonus += 30;  // taking back
    }
    if (KindOf(m) == Castling) bonus += 40;
    if (KindOf(m) == Promotion && PromotionOf(m) == Queen) bonus += 40;
    if (opening) {
        bool fromHome = RelativeRank(us, from) == 0;
        if ((mover == Knight || mover == Bishop) && fromHome) bonus += 25;
        if (mover == Pawn && (FileOf(from) == 3 || FileOf(from) == 4) &&
            RelativeRank(us, from) == 1)
            bonus += 20;
        if (mover == Pawn && (FileOf(from) == 0 || FileOf(from) == 7)) bonus -= 15;
        if (mover == Queen && b.fullmoveNumber <= 6) bonus -= 15;
        if ((mover == Knight || mover == Bishop) && RelativeRank(us, to) == 0) bonus -= 20;
    }
    if (mover == King && KindOf(m) != Castling && (b.Pieces(Queen) != 0)) bonus -= 25;
    // A move forward feels like progress; one back like a retreat.
    if (mover != King && mover != Pawn) {
        int gain = RelativeRank(us, to) - RelativeRank(us, from);
        bonus += gain > 0 ? 4 : gain < 0 ? -6 : 0;
    }
    return bonus;
}

Move PlayRung(Search& search, const Board& root, const std::vector<Key>& history, int lastTo,
              const StrengthRung& rung, const SearchLimits& limits, const SearchReports& reports,
              const std::atomic<bool>& stop, StrengthRandom& random) {
    if (rung.plainDepth > 0) {
        SearchLimits cut = limits;
        if (cut.depth > rung.plainDepth) cut.depth = rung.plainDepth;
        return search.Run(root, history, cut, reports, stop);
    }
    Clock::time_point start = Clock::now();
    // One rated move is one move for the table's age and the histories, however many searches
    // look below its root moves.
    search.BeginMove();
    MoveList all;
    root.GenerateLegalMoves(all);
    // The moves asked for that are legal here; all of them when none is.
    MoveList legal;
    for (int i = 0; i < all.count; ++i) {
        bool wanted = limits.rootMoves.empty();
        for (Move m : limits.rootMoves) wanted = wanted || m == all.moves[i];
        if (wanted) legal.Add(all.moves[i]);
    }
    if (legal.count == 0) legal = all;
    if (legal.count == 0) {
        int score = root.InCheck() ? -MateScore : 0;
        if (reports.nodes) reports.nodes(0, 0);
        if (reports.line)
            reports.line(1, 0, 0, score, PgeBoundExact, 0, 0, search.HashPermille(), "");
        if (reports.principalVariation) reports.principalVariation("", score);
        // Even with nothing to play, an unlimited search ends only from outside.
        while (limits.untilStopped && !stop.load(std::memory_order_relaxed))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return NoMove;
    }
    std::vector<Key> childHistory(history);
    childHistory.push_back(root.key);
    int horizon = rung.horizon;
    if (limits.depth < MaxSearchDepth && horizon > limits.depth - 1) horizon = limits.depth - 1;
    if (horizon < 0) horizon = 0;

    int scores[MaxMoves];
    int passScores[MaxMoves];
    std::uint64_t nodes = 0;
    auto outOfNodes = [&] { return limits.nodes > 0 && nodes >= limits.nodes; };
    SearchReports quiet;  // the searches below the root report nothing of their own
    // A glance at each move first: what a pass cut short by a node limit or the clock leaves
    // for the moves it did not reach.
    for (int i = 0; i < legal.count; ++i) {
        Board next;
        root.MakeMove(legal.moves[i], next);
        scores[i] = -Evaluate(next);
        ++nodes;
    }
    int looked = 1;  // the depth of the look whose scores are used, in plies
    // Deepen pass by pass, so that the clock or a stop leaves the scores of a finished pass.
    int first = horizon < 1 ? horizon : 1;
    bool overlooked[MaxMoves];
    for (int i = 0; i < legal.count; ++i)
        overlooked[i] = rung.oversight > 0 && random.Unit() * 100 < rung.oversight;
    for (int depth = first; depth <= horizon && !outOfNodes(); ++depth) {
        bool complete = true;
        for (int i = 0; i < legal.count; ++i) passScores[i] = scores[i];
        for (int i = 0; i < legal.count && complete; ++i) {
            Board next;
            root.MakeMove(legal.moves[i], next);
            int score = 0;
            int look = overlooked[i] ? depth - 1 : depth;
            if (look > 0 && overlooked[i]) look = 0;
            MoveList replies;
            if (look <= 0) next.GenerateLegalMoves(replies);
            if (look <= 0 && replies.count == 0) {
                score = next.InCheck() ? MateScore - 1 : 0;  // mate and stalemate are seen
            } else if (look < 0) {
                score = -Evaluate(next);
                ++nodes;
                int resolved = -ResolveCaptures(next, -Infinity, Infinity, 0, nodes);
                int hidden = score - resolved;
                if (hidden > 0 && random.Unit() * double(hidden + NoticeScale) < double(hidden))
                    score = resolved;
            } else if (look == 0) {
                score = -ResolveCaptures(next, -Infinity, Infinity, 0, nodes);
            } else {
                SearchLimits childLimits;
                childLimits.depth = depth;
                childLimits.sameMove = true;
                if (limits.timed) {
                    childLimits.timed = true;
                    childLimits.optimumMs = 1 << 30;
                    std::int64_t left = limits.maximumMs - MillisecondsSince(start);
                    childLimits.maximumMs = left > 1 ? left : 1;
                }
                if (limits.nodes > 0) childLimits.nodes = limits.nodes - nodes;
                search.Run(next, childHistory, childLimits, quiet, stop);
                nodes += search.Nodes();
                score = -search.Score();
                // A mate the search below found is one ply further from here.
                if (score > MateBound) score -= 1;
                if (score < -MateBound) score += 1;
            }
            passScores[i] = score;
            if (stop.load(std::memory_order_relaxed) || outOfNodes() ||
                (limits.timed && MillisecondsSince(start) >= limits.maximumMs))
                complete = false;
        }
        // An unfinished pass counts only when it is the first.
        if (!complete && depth > first) break;
        for (int i = 0; i < legal.count; ++i) scores[i] = passScores[i];
        looked = depth + 1 > 1 ? depth + 1 : 1;
        if (reports.depth) reports.depth(looked, depth + 1);
        if (!complete) break;
        // The next pass takes a few times longer than this one: start it only early on.
        if (limits.timed && MillisecondsSince(start) * 3 >= limits.optimumMs) break;
    }

    // Weigh each move by how much worse than the best it is, natural moves a little better.
    int best = -Infinity;
    int adjusted[MaxMoves];
    for (int i = 0; i < legal.count; ++i) {
        int s = scores[i] > ScoreClamp    ? ScoreClamp
                : scores[i] < -ScoreClamp ? -ScoreClamp
                                          : scores[i];
        adjusted[i] = s + NaturalMoveBonus(root, legal.moves[i], lastTo) * rung.naturalness / 100;
        if (adjusted[i] > best) best = adjusted[i];
    }
    int chosen = 0;
    if (rung.temperature <= 0) {
        for (int i = 0; i < legal.count; ++i)
            if (adjusted[i] == best) {
                chosen = i;
                break;
            }
    } else {
        double weights[MaxMoves];
        double total = 0;
        for (int i = 0; i < legal.count; ++i) {
            weights[i] = std::exp(-double(best - adjusted[i]) / rung.temperature);
            total += weights[i];
        }
        double pick = random.Unit() * total;
        chosen = legal.count - 1;
        for (int i = 0; i < legal.count; ++i) {
            pick -= weights[i];
            if (pick < 0) {
                chosen = i;
                break;
            }
        }
    }
    // The move chosen is the line shown: its own score, at the depth it was looked at.
    char text[6];
    Board::MoveText(legal.moves[chosen], text);
    std::int32_t nodesLow = std::int32_t(std::uint32_t(nodes));
    std::int32_t nodesHigh = std::int32_t(std::uint32_t(nodes >> 32));
    if (reports.nodes) reports.nodes(nodesLow, nodesHigh);
    if (reports.line)
        reports.line(1, looked, looked, scores[chosen], PgeBoundExact, nodesLow, nodesHigh,
                     search.HashPermille(), text);
    if (reports.principalVariation) reports.principalVariation(text, scores[chosen]);
    while (limits.untilStopped && !stop.load(std::memory_order_relaxed))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return legal.moves[chosen];
}

}  // namespace zugwerk
