#pragma once

// Move ordering: the staged picker of the main search and the scoring and selection it shares
// with the quiescence search.

#include "plugins/zugwerk/Board.h"

namespace zugwerk {

// Ordering scores: the table move above everything, captures by victim and attacker above the
// killers, quiet moves by history, captures that lose material below everything.
constexpr int ScoreTableMove = 1 << 30;
constexpr int ScoreGoodCapture = 1 << 28;
constexpr int ScoreKiller = 1 << 27;
constexpr int ScoreBadCapture = -(1 << 28);
// A piece (of either colour) on a target square: the index of the continuation histories.
constexpr int PieceToCount = 12 * 64;
inline int PieceTo(const Board& b, Move m) {
    return b.squares[FromOf(m)] * 64 + ToOf(m);
}
// Piece values for ordering captures, by type (pawn to king, then "nothing taken").
inline constexpr int MvvValue[7] = {100, 320, 330, 500, 900, 0, 0};

// Scores the moves of list for the side to move of b; killers are the node's two killer moves,
// history the side to move's history table.
void ScoreMoves(const Board& b, const MoveList& list, int* scores, Move ttMove, const Move* killers,
                const int (*history)[64]);
// Brings the best-scored of the moves from i on to position i and returns it.
Move PickMove(MoveList& list, int* scores, int i);
// Does the capture m give away material on its square?
bool LosesMaterial(const Board& b, Move m);

// The moves of one node in stages, so that a cutoff spares generating the rest: the table
// move, good captures (best victims first), quiet moves and under-promotions (killers first,
// then by history), and last the captures that lose material. Every pseudo-legal move comes
// exactly once; legality is the caller's test. The killers and the history table are read
// when the quiet stage begins, so they must outlive the picker.
class MovePicker {
  public:
    MovePicker(const Board& b, Move ttMove, const Move* killers, const int (*history)[64]);
    // The continuation histories of the quiet moves: how well a move (piece and target square)
    // did after the move one and two plies back; rows of PieceToCount entries, or null.
    void SetContinuation(const int* onePlyBack, const int* twoPliesBack) {
        continuation[0] = onePlyBack;
        continuation[1] = twoPliesBack;
    }
    // The next move and its ordering score; NoMove when none is left.
    Move Next(int& score);

  private:
    enum Stage { TableMove, Captures, Quiets, BadCaptures };

    const Board& board;
    const Move* killers;
    const int (*history)[64];
    const int* continuation[2] = {nullptr, nullptr};
    Move ttMove;
    bool tableMoveFirst;
    Stage stage;
    bool capturesReady = false;
    bool quietsReady = false;
    int index = 0;  // into the list of the current stage
    MoveList captures;
    MoveList quiets;
    int captureScores[MaxMoves];
    int quietScores[MaxMoves];
    Move badCaptures[MaxMoves];
    int badCount = 0;
};

}  // namespace zugwerk
