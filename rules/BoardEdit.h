#pragma once

#include <cstdint>

#include "rules/Position.h"

// The one board edit of a move: the piece arrives (a promotion places the new piece, a
// capture overwrites the captured one), an en-passant capture removes the pawn beside the
// arrival square, and castling moves the rook. Making a move keeps the result; the legality
// test puts the few squares it changed back.
struct CBoardEdit {
    int from;
    int to;
    std::uint8_t moved;     // what stood on from
    std::uint8_t captured;  // what stood on to
    // The pawn taken en passant and the castling rook's way, or -1; the rest of each is set
    // only with it.
    int victim;
    int rookFrom;
    int rookTo;
    std::uint8_t victimCode;
    std::uint8_t rookFromCode;
    std::uint8_t rookToCode;
};

// Both squares are on the board.
inline CBoardEdit EditBoard(std::uint8_t* board, int from, int to, std::uint8_t piece,
                            bool enPassantCapture, bool castlingMove) {
    CBoardEdit edit;
    edit.from = from;
    edit.to = to;
    edit.moved = board[from];
    edit.captured = board[to];
    edit.victim = -1;
    edit.rookFrom = -1;
    if (enPassantCapture) {
        const int v = piece == WhitePawn ? to - 1 : to + 1;
        if (IsOnBoard(v)) {
            edit.victim = v;
            edit.victimCode = board[v];
            board[v] = Empty;
        }
    }
    board[from] = Empty;
    board[to] = piece;
    if (castlingMove) {
        // Towards h the rook comes from beyond the king's target; towards a from two files
        // beyond it. It lands on the square the king passed.
        int rookFrom = -1;
        int rookTo = -1;
        if (to - from == 32) {
            rookFrom = to + 16;
            rookTo = from + 16;
        } else if (to - from == -32) {
            rookFrom = to - 32;
            rookTo = from - 16;
        }
        if (rookFrom >= 0 && IsOnBoard(rookFrom) && IsOnBoard(rookTo)) {
            edit.rookFrom = rookFrom;
            edit.rookTo = rookTo;
            edit.rookFromCode = board[rookFrom];
            edit.rookToCode = board[rookTo];
            board[rookTo] = edit.rookFromCode;
            board[rookFrom] = Empty;
        }
    }
    return edit;
}

inline void UndoBoardEdit(std::uint8_t* board, const CBoardEdit& edit) {
    if (edit.rookFrom >= 0) {
        board[edit.rookFrom] = edit.rookFromCode;
        board[edit.rookTo] = edit.rookToCode;
    }
    board[edit.to] = edit.captured;
    board[edit.from] = edit.moved;
    if (edit.victim >= 0) board[edit.victim] = edit.victimCode;
}
