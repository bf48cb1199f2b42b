#include "plugins/zugwerk/MovePicker.h"

namespace zugwerk {

namespace {

int VictimOf(const Board& b, Move m) {
    return KindOf(m) == EnPassant          ? Pawn
           : b.squares[ToOf(m)] == NoPiece ? 6
                                           : TypeOf(b.squares[ToOf(m)]);
}

}  // namespace

void ScoreMoves(const Board& b, const MoveList& list, int* scores, Move ttMove, const Move* killers,
                const int (*history)[64]) {
    for (int i = 0; i < list.count; ++i) {
        Move m = list.moves[i];
        if (m == ttMove) {
            scores[i] = ScoreTableMove;
        } else if (b.IsTactical(m)) {
            int value = MvvValue[VictimOf(b, m)] * 16 - TypeOf(b.squares[FromOf(m)]);
            if (KindOf(m) == Promotion) value += MvvValue[Queen] * 16;
            // Whether the capture loses material is asked only when it comes up (LosesMaterial).
            scores[i] = ScoreGoodCapture + value;
        } else if (m == killers[0]) {
            scores[i] = ScoreKiller;
        } else if (m == killers[1]) {
            scores[i] = ScoreKiller - 1;
        } else {
            scores[i] = history[FromOf(m)][ToOf(m)];
        }
    }
}

// Taking something worth at least the taker never loses material; otherwise the exchange
// on the square decides.
bool LosesMaterial(const Board& b, Move m) {
    if (MvvValue[VictimOf(b, m)] >= MvvValue[TypeOf(b.squares[FromOf(m)])]) return false;
    return !b.SeeAtLeast(m, 0);
}

// By selection for the first few, which often end the node, then by sorting the rest once.
Move PickMove(MoveList& list, int* scores, int i) {
    constexpr int SelectedMoves = 3;
    if (i < SelectedMoves) {
        int best = i;
        for (int j = i + 1; j < list.count; ++j)
            if (scores[j] > scores[best]) best = j;
        Move m = list.moves[best];
        int s = scores[best];
        list.moves[best] = list.moves[i];
        scores[best] = scores[i];
        list.moves[i] = m;
        scores[i] = s;
    } else if (i == SelectedMoves) {
        // A stable sort, best first: score, then the earlier place, then the move, packed into
        // one number, so that the insertion moves one value instead of two.
        // keys[-1] is above every key, so the insertion needs no test for the start.
        std::uint64_t buffer[MaxMoves + 1];
        buffer[0] = ~std::uint64_t(0);
        std::uint64_t* keys = buffer + 1;
        int n = list.count - i;
        for (int j = 0; j < n; ++j)
            keys[j] = (std::uint64_t(std::uint32_t(scores[i + j]) ^ 0x80000000U) << 32) |
                      (std::uint64_t(MaxMoves - 1 - j) << 16) | list.moves[i + j];
        for (int j = 1; j < n; ++j) {
            std::uint64_t key = keys[j];
            int k = j - 1;
            for (; keys[k] < key; --k) keys[k + 1] = keys[k];
            keys[k + 1] = key;
        }
        for (int j = 0; j < n; ++j) {
            scores[i + j] = int(std::uint32_t(keys[j] >> 32) ^ 0x80000000U);
            list.moves[i + j] = Move(keys[j] & 0xFFFF);
        }
    }
    return list.moves[i];
}

MovePicker::MovePicker(const Board& b, Move table, const Move* k, const int (*h)[64])
    : board(b),
      killers(k),
      history(h),
      ttMove(table),
      tableMoveFirst(b.IsPseudoLegal(table)),
      stage(tableMoveFirst ? TableMove : Captures) {}

Move MovePicker::Next(int& score) {
    while (true) {
        if (stage == TableMove) {
            stage = Captures;
            score = ScoreTableMove;
            return ttMove;
        }
        if (stage == Captures) {
            if (!capturesReady) {
                board.GenerateMoves(captures, true);
                ScoreMoves(board, captures, captureScores, NoMove, killers, history);
                capturesReady = true;
                index = 0;
            }
            if (index >= captures.count) {
                stage = Quiets;
                continue;
            }
            Move m = PickMove(captures, captureScores, index);
            score = captureScores[index++];
            if (tableMoveFirst && m == ttMove) continue;
            if (LosesMaterial(board, m)) {
                badCaptures[badCount++] = m;
                continue;
            }
            return m;
        }
        if (stage == Quiets) {
            if (!quietsReady) {
                // Everything the capture stage did not generate, under-promotions included.
                board.GenerateQuietMoves(quiets);
                ScoreMoves(board, quiets, quietScores, NoMove, killers, history);
                // Both continuation rows in one pass over the moves.
                const int* one = continuation[0];
                const int* two = continuation[1];
                if (one || two) {
                    for (int i = 0; i < quiets.count; ++i) {
                        int s = quietScores[i];
                        if (s >= ScoreKiller - 1) continue;
                        int pieceTo = PieceTo(board, quiets.moves[i]);
                        if (one) s += one[pieceTo];
                        if (two && s < ScoreKiller - 1) s += two[pieceTo];
                        quietScores[i] = s;
                    }
                }
                quietsReady = true;
                index = 0;
            }
            if (index >= quiets.count) {
                stage = BadCaptures;
                index = 0;
                continue;
            }
            Move m = PickMove(quiets, quietScores, index);
            score = quietScores[index++];
            if (tableMoveFirst && m == ttMove) continue;
            return m;
        }
        score = ScoreBadCapture;
        return index < badCount ? badCaptures[index++] : NoMove;
    }
}

}  // namespace zugwerk
