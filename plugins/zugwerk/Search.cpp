#include "plugins/zugwerk/Search.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "plugins/zugwerk/Evaluation.h"
#include "plugins/zugwerk/MovePicker.h"
#include "plugins/zugwerk/TimeManager.h"
#include "plugins/zugwerk/Tuning.h"

namespace zugwerk {

namespace {

using namespace tuning;

constexpr int NodePollInterval = 1023;  // nodes between looks at the clock and the stop flag
constexpr int NodeReportMs = 50;

int Reductions[64][64];

void InitReductions() {
    static bool done = [] {
        for (int d = 1; d < 64; ++d)
            for (int m = 1; m < 64; ++m)
                Reductions[d][m] =
                    int(LmrBase + std::log(double(d)) * std::log(double(m)) / LmrDivisor);
        return true;
    }();
    (void)done;
}

int Reduction(int depth, int moveNumber) {
    return Reductions[depth < 63 ? depth : 63][moveNumber < 63 ? moveNumber : 63];
}

}  // namespace

Search::Search(TranspositionTable& t) : table(t) {
    InitReductions();
    ClearHistory();
}

void Search::ClearHistory() {
    pawnCache.Clear();
    std::memset(history, 0, sizeof(history));
    std::memset(continuation, 0, sizeof(continuation));
    std::memset(pawnCorrection, 0, sizeof(pawnCorrection));
    std::memset(pieceCorrection, 0, sizeof(pieceCorrection));
    std::memset(killers, 0, sizeof(killers));
}

std::int64_t Search::ElapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

void Search::ReportNodes() {
    lastNodeReport = Clock::now();
    if (reports.nodes)
        reports.nodes(std::int32_t(std::uint32_t(nodes)), std::int32_t(std::uint32_t(nodes >> 32)));
}

void Search::Poll() {
    if (stopFlag->load(std::memory_order_relaxed)) stopped = true;
    // A move must come out of at least one finished iteration, unless stopped from outside.
    if (limits.timed && completedDepth >= 1 && ElapsedMs() >= limits.maximumMs) stopped = true;
    if (nodes >= nodeLimit) stopped = true;
    if (Clock::now() - lastNodeReport >= std::chrono::milliseconds(NodeReportMs)) ReportNodes();
}

int Search::Stopped() {
    stopped = true;
    return 0;
}

void Search::LineText(const Move* line, int length, char* text) const {
    int used = 0;
    // Replay the line so that only legal moves are reported.
    Board b = rootBoard;
    Board next;
    for (int i = 0; i < length; ++i) {
        MoveList legal;
        b.GenerateLegalMoves(legal);
        bool found = false;
        for (int j = 0; j < legal.count && !found; ++j) found = legal.moves[j] == line[i];
        if (!found) break;
        char move[6];
        Board::MoveText(line[i], move);
        if (used) text[used++] = ' ';
        for (int k = 0; move[k]; ++k) text[used++] = move[k];
        b.MakeMove(line[i], next);
        b = next;
    }
    text[used] = 0;
}

void Search::ReportPrincipalVariation() {
    if (!reports.principalVariation) return;
    char text[MaxPly * 6 + 1];
    LineText(bestLine, bestLineLength, text);
    reports.principalVariation(text, bestScore);
}

void Search::ReportLine(int index, int depth, int score, int bound, const Move* line, int length) {
    if (!reports.line) return;
    char text[MaxPly * 6 + 1];
    LineText(line, length, text);
    reports.line(index + 1, depth, selectiveDepth, score, bound, std::int32_t(std::uint32_t(nodes)),
                 std::int32_t(std::uint32_t(nodes >> 32)), table.Permille(), text);
}

bool Search::RootMoveAllowed(Move m) const {
    for (int k = 0; k < currentLine; ++k)
        if (lines[k].length > 0 && lines[k].moves[0] == m) return false;
    if (limits.rootMoves.empty()) return true;
    for (Move allowed : limits.rootMoves)
        if (allowed == m) return true;
    return false;
}

void Search::AddRootMoveNodes(Move m, std::uint64_t count) {
    for (int i = 0; i < rootMoves.count; ++i)
        if (rootMoves.moves[i] == m) {
            rootMoveNodes[i] += count;
            return;
        }
}

std::uint64_t Search::RootMoveNodes(Move m) const {
    for (int i = 0; i < rootMoves.count; ++i)
        if (rootMoves.moves[i] == m) return rootMoveNodes[i];
    return 0;
}

bool Search::IsRepetition(const Board& b) const {
    int top = int(keys.size()) - 1;  // the current position
    for (int i = top - 2; i >= 0 && top - i <= b.halfmoveClock; i -= 2)
        if (keys[i] == b.key) return true;
    return false;
}

void Search::UpdateQuietHistory(const Board& b, Move best, const Move* quiets, int quietCount,
                                int depth, int ply) {
    if (killers[ply][0] != best) {
        killers[ply][1] = killers[ply][0];
        killers[ply][0] = best;
    }
    int bonus = depth * depth > 400 ? 400 : depth * depth;
    auto update = [&](Move m, int delta) {
        int& h = history[b.side][FromOf(m)][ToOf(m)];
        h += delta - h * (delta < 0 ? -delta : delta) / HistoryMax;
    };
    update(best, bonus * 16);
    for (int i = 0; i < quietCount; ++i)
        if (quiets[i] != best) update(quiets[i], -bonus * 16);
    for (int n = 1; n <= 2; ++n) {
        int* row = ContinuationRow(ply, n);
        if (!row) continue;
        auto updateRow = [&](Move m, int delta) {
            int& h = row[PieceTo(b, m)];
            h += delta - h * (delta < 0 ? -delta : delta) / HistoryMax;
        };
        updateRow(best, bonus * 16);
        for (int i = 0; i < quietCount; ++i)
            if (quiets[i] != best) updateRow(quiets[i], -bonus * 16);
    }
}

namespace {

// A hash of where colour c's pieces other than pawns stand.
std::uint64_t PieceKey(const Board& b, Color c) {
    std::uint64_t h = 0;
    for (int t = Knight; t <= King; ++t) {
        std::uint64_t x = b.Pieces(c, PieceType(t)) + std::uint64_t(t) * 0x9E3779B97F4A7C15ULL;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
        h = (h ^ x ^ (x >> 31)) * 0x100000001B3ULL;
    }
    return h ^ (h >> 29);
}

}  // namespace

Search::CorrectionSlots Search::FindCorrection(const Board& b) {
    // The evaluation's pawn entry is wanted soon too, unless the table has the evaluation.
    __builtin_prefetch(&pawnCache.Slot(b.pawnKey));
    CorrectionSlots slots;
    slots.pawn = &pawnCorrection[b.side][b.pawnKey & (CorrectionSize - 1)];
    __builtin_prefetch(slots.pawn);
    for (Color c : {White, Black}) {
        slots.pieces[c] = &pieceCorrection[b.side][c][PieceKey(b, c) & (CorrectionSize - 1)];
        __builtin_prefetch(slots.pieces[c]);
    }
    return slots;
}

int Search::CorrectedEval(const CorrectionSlots& slots, int raw) {
    int sum = 2 * *slots.pawn;
    for (const int* piece : slots.pieces) sum += *piece;
    return std::clamp(raw + sum / (3 * CorrectionGrain), -MateBound + 1, MateBound - 1);
}

// Moves the structure's correction towards score - raw, the more the deeper the search was.
void Search::UpdateCorrection(const CorrectionSlots& slots, int raw, int score, int depth) {
    int target = std::clamp((score - raw) * CorrectionGrain, -CorrectionMax, CorrectionMax);
    int weight = std::min(depth * depth + 1, CorrectionWeightMax);
    auto update = [&](int& c) { c = (c * (1024 - weight) + target * weight) / 1024; };
    update(*slots.pawn);
    for (int* piece : slots.pieces) update(*piece);
}

int Search::Quiescence(const Board& b, int alpha, int beta, int ply) {
    // Q1. Count the node; look at the clock now and then.
    if ((++nodes & NodePollInterval) == 0 || nodes >= nodeLimit) Poll();
    if (stopped || stopFlag->load(std::memory_order_relaxed)) return Stopped();
    pvLength[ply] = ply;
    if (ply > selectiveDepth) selectiveDepth = ply;
    if (ply >= MaxPly - 1) return Evaluate(b, &pawnCache);
    if (b.InsufficientMaterial()) return 0;
    bool pvNode = beta - alpha > 1;
    bool inCheck = b.InCheck();

    // Q2. A table hit with a usable bound ends the node.
    CorrectionSlots correction;
    if (!inCheck) correction = FindCorrection(b);
    const TableEntry* entry = table.Probe(b.key);
    if (entry && !pvNode) {
        int score = ScoreFromTable(entry->score, ply);
        Bound bound = entry->GetBound();
        if (bound == BoundExact || (bound == BoundLower && score >= beta) ||
            (bound == BoundUpper && score <= alpha))
            return score;
    }

    // Q3. Stand pat: the side to move may decline every capture, unless in check.
    int best = -MateScore + ply;
    int standPat = 0;
    int rawEval = 0;
    if (!inCheck) {
        rawEval = entry ? entry->eval : Evaluate(b, &pawnCache);
        standPat = CorrectedEval(correction, rawEval);
        // The table's score is the better guess where its bound points past the evaluation.
        if (entry) {
            int score = ScoreFromTable(entry->score, ply);
            Bound bound = entry->GetBound();
            if (score > -MateBound && score < MateBound &&
                ((bound == BoundLower && score > standPat) ||
                 (bound == BoundUpper && score < standPat)))
                standPat = score;
        }
        if (standPat >= beta) return standPat;
        if (standPat > alpha) alpha = standPat;
        best = standPat;
    }

    // Q4. Captures and queen promotions (every move when in check), best victims first.
    MoveList list;
    b.GenerateMoves(list, !inCheck);
    int scores[MaxMoves];
    ScoreMoves(b, list, scores, entry ? entry->move : NoMove, killers[ply], history[b.side]);
    int legal = 0;
    Move bestMoveHere = NoMove;
    int oldAlpha = alpha;
    Board next;
    for (int i = 0; i < list.count; ++i) {
        Move m = PickMove(list, scores, i);
        if (!inCheck) {
            // Q5. Losing captures and captures that cannot lift the score to alpha are skipped.
            if (KindOf(m) != Promotion) {
                int victim = KindOf(m) == EnPassant ? Pawn : TypeOf(b.squares[ToOf(m)]);
                if (standPat + MvvValue[victim] + DeltaMargin <= alpha) continue;
            }
            if (scores[i] < ScoreTableMove && LosesMaterial(b, m)) continue;
        }
        if (!b.MakeMove(m, next)) continue;
        table.Prefetch(next.key);
        ++legal;
        int score = -Quiescence(next, -beta, -alpha, ply + 1);
        if (stopped) return 0;
        if (score > best) {
            best = score;
            if (score > alpha) {
                alpha = score;
                bestMoveHere = m;
                if (score >= beta) break;
            }
        }
    }
    // Q6. In check without a legal move: mated.
    if (inCheck && legal == 0) return -MateScore + ply;
    Bound bound = best >= beta ? BoundLower : alpha > oldAlpha ? BoundExact : BoundUpper;
    table.Store(b.key, bestMoveHere, ScoreToTable(best, ply), inCheck ? 0 : rawEval, 0, bound);
    return best;
}

int Search::Negamax(const Board& b, int alpha, int beta, int depth, int ply, bool cutNode) {
    bool pvNode = beta - alpha > 1;
    bool root = ply == 0;

    // 1. At the horizon, resolve captures first.
    if (depth <= 0) return Quiescence(b, alpha, beta, ply);

    // 2. Count the node; look at the clock and the stop flag now and then.
    if ((++nodes & NodePollInterval) == 0 || nodes >= nodeLimit) Poll();
    if (stopped || stopFlag->load(std::memory_order_relaxed)) return Stopped();
    pvLength[ply] = ply;
    if (ply > selectiveDepth) selectiveDepth = ply;

    if (!root) {
        // 3. Draws by the fifty-move rule, repetition or insufficient material.
        if (b.halfmoveClock >= 100 || IsRepetition(b) || b.InsufficientMaterial()) return 0;
        // 4. Mate distance: no line can beat a mate already found nearer the root.
        if (alpha < -MateScore + ply) alpha = -MateScore + ply;
        if (beta > MateScore - ply - 1) beta = MateScore - ply - 1;
        if (alpha >= beta) return alpha;
        if (ply >= MaxPly - 1) return Evaluate(b, &pawnCache);
    }
    bool inCheck = b.InCheck();
    // A search that leaves out one move to see how much the others are worth (step 12a).
    Move excludedMove = excluded[ply];
    excluded[ply + 1] = NoMove;

    // 5. Transposition table: a deep enough entry with a usable bound ends a non-PV node. The
    // entry's fields are copied: searching the moves below may overwrite it.
    CorrectionSlots correction;
    if (!inCheck && excludedMove == NoMove) correction = FindCorrection(b);
    const TableEntry* entry = excludedMove == NoMove ? table.Probe(b.key) : nullptr;
    Move ttMove = entry ? entry->move : NoMove;
    int ttScore = entry ? ScoreFromTable(entry->score, ply) : 0;
    Bound ttBound = entry ? entry->GetBound() : BoundNone;
    int ttDepth = entry ? entry->depth : -1;
    if (entry && !pvNode && ttDepth >= depth) {
        if (ttBound == BoundExact || (ttBound == BoundLower && ttScore >= beta) ||
            (ttBound == BoundUpper && ttScore <= alpha))
            return ttScore;
    }

    // 6. Static evaluation, refined by the table's bound when it says more.
    int eval = 0;
    int rawEval = 0;
    int correctedEval = 0;
    if (excludedMove != NoMove) {
        // The same node as the search that started this one: its evaluation stands.
        rawEval = eval = staticEval[ply] == -Infinity ? 0 : staticEval[ply];
    } else if (!inCheck) {
        rawEval = entry ? entry->eval : Evaluate(b, &pawnCache);
        eval = correctedEval = CorrectedEval(correction, rawEval);
        if (entry && ((ttBound == BoundLower && ttScore > eval) ||
                      (ttBound == BoundUpper && ttScore < eval)))
            eval = ttScore;
    }
    staticEval[ply] = inCheck ? -Infinity : eval;
    bool improving = !inCheck && ply >= 2 && eval > staticEval[ply - 2];
    killers[ply + 1][0] = killers[ply + 1][1] = NoMove;

    if (!pvNode && !inCheck) {
        // 7. Reverse futility: far above beta at low depth, a quiet move will not drop it.
        if (depth <= ReverseFutilityDepth &&
            eval - ReverseFutilityMargin * (depth - (improving ? 1 : 0)) >= beta &&
            beta > -MateBound && eval < MateBound)
            return eval;

        // 8. Razoring: hopeless at depth 1-2, ask the quiescence search for confirmation.
        if (depth <= RazorDepth && eval + RazorMargin * depth <= alpha) {
            int score = Quiescence(b, alpha, alpha + 1, ply);
            if (score <= alpha) return score;
        }

        // 9. Null move: if passing still holds beta, a real move will too.
        if (depth >= NullMoveMinDepth && eval >= beta && excludedMove == NoMove &&
            b.HasNonPawnMaterial(b.side) && movesMade[ply - 1 + (ply == 0)] != NullMove &&
            beta > -MateBound) {
            int reduction = NullMoveBaseReduction + depth / NullMoveDepthDivisor;
            int bonus = (eval - beta) / NullMoveEvalDivisor;
            reduction += bonus > 3 ? 3 : bonus;
            Board next;
            b.MakeNullMove(next);
            movesMade[ply] = NullMove;
            pieceToMade[ply] = -1;
            keys.push_back(next.key);
            int score = -Negamax(next, -beta, -beta + 1, depth - reduction, ply + 1, !cutNode);
            keys.pop_back();
            if (stopped) return 0;
            if (score >= beta) return score >= MateBound ? beta : score;
        }
    }

    // 10. Internal reduction: without a table move this node was never searched well.
    if (depth >= InternalReductionDepth && ttMove == NoMove && excludedMove == NoMove &&
        (pvNode || cutNode))
        --depth;

    // 11. The moves in stages, so that a cutoff spares generating the rest (MovePicker).
    MovePicker picker(b, ttMove, killers[ply], history[b.side]);
    const int* continuation1 = ContinuationRow(ply, 1);
    const int* continuation2 = ContinuationRow(ply, 2);
    picker.SetContinuation(continuation1, continuation2);
    int bestScoreHere = -Infinity;
    Move bestMoveHere = NoMove;
    int oldAlpha = alpha;
    int legal = 0;
    Move quiets[64];
    int quietCount = 0;
    Board next;
    while (true) {
        int moveScore = 0;
        Move m = picker.Next(moveScore);
        if (m == NoMove) break;
        if (root && !RootMoveAllowed(m)) continue;
        if (m == excludedMove) continue;
        table.Prefetch(b.KeyAfter(m));
        bool quiet = !b.IsTactical(m);

        // 12. Late moves at low depth: prune once a real score is in hand.
        if (!root && bestScoreHere > -MateBound) {
            if (quiet) {
                int lateLimit = (LateMovePruningBase + depth * depth) / (improving ? 1 : 2);
                if (!pvNode && !inCheck && depth <= LateMovePruningDepth && quietCount >= lateLimit)
                    continue;
                if (!inCheck && depth <= FutilityDepth &&
                    eval + FutilityBase + FutilityPerPly * depth <= alpha)
                    continue;
                if (depth <= SeePruningDepth && !b.SeeAtLeast(m, SeeQuietMargin * depth)) continue;
            } else if (depth <= SeePruningDepth && moveScore < ScoreGoodCapture &&
                       !b.SeeAtLeast(m, SeeCaptureMargin * depth)) {
                continue;
            }
        }

        // 12a. Singular extension: when every other move falls well short of the table move's
        // score at a reduced depth, the table move is the only good one and is searched one ply
        // deeper. When even the others beat beta, the node fails high without the table move.
        int extension = 0;
        if (m == ttMove && !root && depth >= SingularMinDepth && excludedMove == NoMove &&
            ttDepth >= depth - SingularTableDepthMargin && ttBound != BoundUpper &&
            ttScore > -MateBound && ttScore < MateBound && ply < 2 * rootDepth) {
            int singularBeta = ttScore - SingularMarginPerPly * depth;
            excluded[ply] = m;
            int score = Negamax(b, singularBeta - 1, singularBeta, (depth - 1) / 2, ply, cutNode);
            excluded[ply] = NoMove;
            pvLength[ply] = ply;
            if (stopped) return 0;
            if (score < singularBeta)
                extension = 1;
            else if (singularBeta >= beta)
                return singularBeta;
            else if (ttScore >= beta)
                extension = -1;  // others hold beta nearly as well: the table move needs less
        }

        if (!b.MakeMove(m, next)) continue;
        table.Prefetch(next.key);
        ++legal;
        std::uint64_t nodesBefore = nodes;
        if (root && reports.currentMove) {
            char text[6];
            Board::MoveText(m, text);
            reports.currentMove(text, legal, rootMoveCount);
        }
        bool givesCheck = next.InCheck();

        // 13. Check extension: a checking move is searched one ply deeper, and so is a singular
        // table move; a table move that is not alone in holding beta one ply less.
        int newDepth = depth - 1 + (extension > 0 || givesCheck ? 1 : extension);
        movesMade[ply] = m;
        pieceToMade[ply] = PieceTo(b, m);
        keys.push_back(next.key);
        int score;
        if (legal == 1) {
            score = -Negamax(next, -beta, -alpha, newDepth, ply + 1, false);
        } else {
            // 14. Late-move reduction for quiet moves, then a null-window search (PVS).
            int reduction = 0;
            if (depth >= LmrMinDepth && quiet && legal > 1 + (pvNode ? 1 : 0)) {
                reduction = Reduction(depth, legal);
                if (pvNode) --reduction;
                if (!improving) ++reduction;
                if (cutNode) ++reduction;
                if (givesCheck || inCheck) --reduction;
                if (m == killers[ply][0] || m == killers[ply][1]) --reduction;
                int stat = history[b.side][FromOf(m)][ToOf(m)];
                if (continuation1) stat += continuation1[PieceTo(b, m)];
                if (continuation2) stat += continuation2[PieceTo(b, m)];
                reduction -= stat / LmrHistoryDivisor;
                if (reduction > newDepth - 1) reduction = newDepth - 1;
                if (reduction < 0) reduction = 0;
            }
            score = -Negamax(next, -alpha - 1, -alpha, newDepth - reduction, ply + 1, true);
            if (score > alpha && reduction > 0)
                score = -Negamax(next, -alpha - 1, -alpha, newDepth, ply + 1, !cutNode);
            if (score > alpha && score < beta)
                score = -Negamax(next, -beta, -alpha, newDepth, ply + 1, false);
        }
        keys.pop_back();
        if (root) AddRootMoveNodes(m, nodes - nodesBefore);
        if (stopped) return 0;

        if (score > bestScoreHere) {
            bestScoreHere = score;
            if (score > alpha) {
                bestMoveHere = m;
                pv[ply][ply] = m;
                for (int j = ply + 1; j < pvLength[ply + 1]; ++j) pv[ply][j] = pv[ply + 1][j];
                pvLength[ply] = pvLength[ply + 1] > ply + 1 ? pvLength[ply + 1] : ply + 1;
                if (root) {
                    // A root move that beat alpha is a result even if the iteration stops.
                    bestMove = m;
                    bestScore = score;
                    bestLineLength = pvLength[0];
                    for (int j = 0; j < bestLineLength; ++j) bestLine[j] = pv[0][j];
                    bestUnreported = true;
                }
                if (score >= beta) {
                    // 15. Beta cutoff: remember the quiet move that caused it.
                    if (quiet) UpdateQuietHistory(b, m, quiets, quietCount, depth, ply);
                    break;
                }
                alpha = score;
            }
        }
        if (quiet && quietCount < 64) quiets[quietCount++] = m;
    }

    // 16. No legal move: mate or stalemate; without the left-out move, nothing beat alpha.
    if (legal == 0) return excludedMove != NoMove ? alpha : inCheck ? -MateScore + ply : 0;

    // 17. Store the result with the bound it proves; a search without one of the moves proves
    // nothing about the position.
    if (excludedMove != NoMove) return bestScoreHere;
    Bound bound = bestScoreHere >= beta ? BoundLower : alpha > oldAlpha ? BoundExact : BoundUpper;
    // 18. Teach the correction what the search found, where the bound says it: a quiet best
    // move (a capture's gain is no fault of the evaluation), a fail-high above the evaluation,
    // a fail-low below it.
    if (!inCheck && (bestMoveHere == NoMove || !b.IsTactical(bestMoveHere)) &&
        bestScoreHere > -MateBound && bestScoreHere < MateBound &&
        !(bound == BoundLower && bestScoreHere <= correctedEval) &&
        !(bound == BoundUpper && bestScoreHere >= correctedEval))
        UpdateCorrection(correction, rawEval, bestScoreHere, depth);
    table.Store(b.key, bestMoveHere, ScoreToTable(bestScoreHere, ply), rawEval, depth, bound);
    return bestScoreHere;
}

void Search::BeginMove() {
    table.NewSearch();
    for (auto& side : history)
        for (auto& from : side)
            for (int& h : from) h /= 2;
}

Move Search::Run(const Board& root, const std::vector<Key>& gameKeys, const SearchLimits& l,
                 const SearchReports& r, const std::atomic<bool>& stop) {
    limits = l;
    reports = r;
    stopFlag = &stop;
    start = Clock::now();
    lastNodeReport = start;
    stopped = false;
    completedDepth = 0;
    nodes = 0;
    nodeLimit = limits.nodes > 0 ? limits.nodes : ~std::uint64_t(0);
    selectiveDepth = 0;
    rootBoard = root;
    bestMove = NoMove;
    bestScore = 0;
    bestLineLength = 0;
    bestUnreported = false;
    failLowShown = false;
    currentLine = 0;
    for (Line& line : lines) line.length = 0;
    if (!limits.sameMove) BeginMove();
    std::memset(killers, 0, sizeof(killers));
    movesMade[0] = NoMove;
    pieceToMade[0] = -1;
    excluded[0] = NoMove;

    keys.clear();
    keys.reserve(gameKeys.size() + MaxPly + 2);
    keys.insert(keys.end(), gameKeys.begin(), gameKeys.end());
    keys.push_back(root.key);

    MoveList legal;
    root.GenerateLegalMoves(legal);
    // The requested root moves that are legal here; all of them when none is.
    rootMoves.count = 0;
    for (int i = 0; i < legal.count; ++i) {
        bool wanted = limits.rootMoves.empty();
        for (Move m : limits.rootMoves) wanted = wanted || m == legal.moves[i];
        if (wanted) rootMoves.Add(legal.moves[i]);
    }
    if (rootMoves.count == 0) {
        rootMoves = legal;
        limits.rootMoves.clear();
    }
    rootMoveCount = rootMoves.count;
    for (std::uint64_t& n : rootMoveNodes) n = 0;
    if (legal.count == 0) {
        bestScore = root.InCheck() ? -MateScore : 0;
        ReportNodes();
        ReportPrincipalVariation();
        ReportLine(0, 0, bestScore, PgeBoundExact, bestLine, 0);
        // Even with nothing to search, an unlimited search ends only from outside.
        while (limits.untilStopped && !stop.load(std::memory_order_relaxed))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return NoMove;
    }
    lineCount = limits.lines < 1 ? 1 : limits.lines;
    if (lineCount > MaxLines) lineCount = MaxLines;
    if (lineCount > rootMoves.count) lineCount = rootMoves.count;
    bestMove = rootMoves.moves[0];
    bestLine[0] = bestMove;
    bestLineLength = 1;

    int score = 0;
    Move previousBest = NoMove;
    int stableIterations = 0;
    int iterationScores[MaxSearchDepth + 1];
    std::int64_t iterationStartMs = 0;
    std::int64_t lastIterationMs = 0;
    std::int64_t previousIterationMs = 0;
    int maxDepth = limits.depth < MaxSearchDepth ? limits.depth : MaxSearchDepth;
    // A mate in n moves is n + n - 1 plies; a few more allow for the pruning on the way.
    if (limits.mateMoves > 0 && maxDepth > 2 * limits.mateMoves + 2)
        maxDepth = 2 * limits.mateMoves + 2;
    for (int depth = 1; depth <= maxDepth; ++depth) {
        rootDepth = depth;
        if (reports.depth) reports.depth(depth, selectiveDepth);
        selectiveDepth = 0;

        for (currentLine = 0; currentLine < lineCount; ++currentLine) {
            Line& line = lines[currentLine];
            int lineScore = currentLine == 0 ? score : line.score;
            if (currentLine > 0) {
                // The root reports into the best line; it starts from this line's last result.
                bestLineLength = line.length;
                for (int j = 0; j < line.length; ++j) bestLine[j] = line.moves[j];
                bestMove = line.length > 0 ? line.moves[0] : NoMove;
            }
            // Aspiration window around the last score; widened on each failure.
            int delta = AspirationDelta;
            int alpha = -Infinity;
            int beta = Infinity;
            if (depth >= AspirationMinDepth && lineScore > -MateBound && lineScore < MateBound) {
                alpha = lineScore - delta;
                beta = lineScore + delta;
            }
            while (true) {
                int result = Negamax(root, alpha, beta, depth, 0, false);
                if (stopped) break;
                if (result <= alpha) {
                    ReportLine(currentLine, depth, result, PgeBoundUpper, bestLine, bestLineLength);
                    if (currentLine == 0) failLowShown = true;
                    beta = (alpha + beta) / 2;
                    alpha = result - delta > -Infinity ? result - delta : -Infinity;
                } else if (result >= beta) {
                    ReportLine(currentLine, depth, result, PgeBoundLower, bestLine, bestLineLength);
                    bestUnreported = false;
                    failLowShown = false;
                    beta = result + delta < Infinity ? result + delta : Infinity;
                } else {
                    lineScore = result;
                    if (currentLine == 0) failLowShown = false;
                    break;
                }
                delta += delta / 2;
                if (delta > 1000) {
                    alpha = -Infinity;
                    beta = Infinity;
                }
            }
            if (stopped) break;
            line.length = bestLineLength;
            for (int j = 0; j < bestLineLength; ++j) line.moves[j] = bestLine[j];
            line.score = lineScore;
            if (currentLine == 0) score = lineScore;
        }
        if (lineCount > 1 && (!stopped || currentLine > 0)) {
            // The best line is line 0 again, complete from this iteration or the last.
            const Line& best = lines[0];
            bestLineLength = best.length;
            for (int j = 0; j < best.length; ++j) bestLine[j] = best.moves[j];
            bestMove = best.moves[0];
            bestScore = best.score;
            bestUnreported = false;
        }
        currentLine = 0;
        if (stopped) break;
        completedDepth = depth;
        bestScore = score;
        ReportNodes();
        ReportPrincipalVariation();
        for (int k = 0; k < lineCount; ++k)
            ReportLine(k, depth, lines[k].score, PgeBoundExact, lines[k].moves, lines[k].length);
        bestUnreported = false;
        failLowShown = false;

        if (limits.mateMoves > 0 && score >= MateBound &&
            MateScore - score <= 2 * limits.mateMoves - 1)
            break;
        iterationScores[depth] = score;
        std::int64_t now = ElapsedMs();
        previousIterationMs = lastIterationMs;
        lastIterationMs = now - iterationStartMs;
        iterationStartMs = now;
        if (limits.timed) {
            // Stop early when the best move is settled, later while it keeps changing, or
            // while the score falls against the last iterations.
            IterationOutlook outlook;
            stableIterations = bestMove == previousBest ? stableIterations + 1 : 0;
            previousBest = bestMove;
            outlook.stableIterations = stableIterations;
            if (depth >= 4 && score > -MateBound && score < MateBound) {
                int earlier = 0;
                for (int k = 1; k <= 3; ++k) earlier += iterationScores[depth - k];
                outlook.scoreFall = earlier / 3 - score;
            }
            if (nodes > 0) outlook.bestMoveShare = double(RootMoveNodes(bestMove)) / double(nodes);
            if (rootMoves.count == 1) break;
            if (!StartNextIteration(limits, TimeScale(outlook), now, lastIterationMs,
                                    previousIterationMs))
                break;
            if (score >= MateBound && depth > 2 * (MateScore - score) + 2) break;
        }
    }
    // An unlimited search only ends from outside, even when the depth ran out.
    while (limits.untilStopped && !stop.load(std::memory_order_relaxed)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ReportNodes();
    ReportPrincipalVariation();
    // A better move found by an unfinished iteration: at least as good as its score says.
    if (bestUnreported) {
        ReportLine(0, completedDepth + 1, bestScore, PgeBoundLower, bestLine, bestLineLength);
    } else if (failLowShown && completedDepth > 0) {
        // Stopped after the unfinished iteration failed low: the last line shown is the
        // finished depth the answer rests on, not the bound of the depth that did not end.
        ReportLine(0, completedDepth, lines[0].score, PgeBoundExact, lines[0].moves,
                   lines[0].length);
    }
    return bestMove;
}

}  // namespace zugwerk
