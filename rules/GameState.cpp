/*
 * Decides whether the game is over for the side to move. Legal moves and material are counted
 * first, then the current position is compared backwards through the history, and the material is
 * judged last. The first rule that applies sets the state, so mate or stalemate wins over any
 * draw.
 */
#include <cstring>

#include "rules/Position.h"

// The square that last differed is tried first, as neighbouring history entries often differ there
// too; a hint that finds no difference costs only the full comparison.
bool SamePosition(HistoryEntry& probe, const HistoryEntry& entry) {
    const int hint = probe.compareHint & 0x7F;
    if (probe.board[hint] != entry.board[hint]) return false;
    if (probe.sideToMove != entry.sideToMove) return false;
    for (int file = 0; file < 8; ++file) {
        for (int rank = 0; rank < 8; ++rank) {
            const int s = file * 16 + rank;
            if (probe.board[s] != entry.board[s]) {
                probe.compareHint = static_cast<std::uint8_t>(s);
                return false;
            }
        }
    }
    return probe.castling == entry.castling && probe.enPassant == entry.enPassant;
}

bool CPosition::GetGameState(std::int32_t* state) {
    *state = StateRunning;
    const bool white = sideToMove == 0;
    const Square king = KingSquare(white ? WhiteKing : BlackKing);
    const bool inCheck = white ? IsAttackedByBlack(king) : IsAttackedByWhite(king);

    // One pass: the material table and the number of legal moves.
    int material[16] = {};
    int legal = 0;
    for (int file = 0; file < 8; ++file) {
        for (int rank = 0; rank < 8; ++rank) {
            const Square s = static_cast<Square>(file * 16 + rank);
            const std::uint8_t code = board[s];
            ++material[code & 15];
            if (white ? code > WhiteQueen : !IsBlackPiece(code)) continue;
            EngineMove moves[MaxPieceMoves];
            std::uint16_t count = 0;
            GeneratePieceMoves(s, moves, &count);
            for (std::uint16_t i = 0; i < count; ++i) {
                if (IsLegalMove(moves[i], king)) ++legal;
            }
        }
    }
    if (legal == 0) {
        *state = inCheck ? StateCheckmate : StateStalemate;
        return true;
    }

    // The current position goes into the scratch entry at historyCount, which always exists
    // unless a growth of the history failed.
    const std::uint32_t count = historyCount;
    const std::int32_t halfmove = halfmoveClock;
    const std::int32_t fullmove = fullmoveNumber;
    // The push also advances the count and both clocks, so all three are put back. It may
    // reallocate the history, so the probe reference is taken only afterwards.
    PushHistory(NullMove);
    const bool probed = historyCount != count;
    historyCount = count;
    halfmoveClock = halfmove;
    fullmoveNumber = fullmove;

    // When the push failed there is no probe, and only the material test remains.
    if (probed) {
        HistoryEntry& probe = history[count];
        int repetitions = 0;
        int reversible = 0;
        for (std::uint32_t i = count; i > 0; --i) {
            const HistoryEntry& entry = history[i - 1];
            // The current position is not counted, so the second match is its third occurrence.
            if (SamePosition(probe, entry) && ++repetitions == 2) {
                *state = StateRepetition;
                return true;
            }
            // No position before an irreversible move can come back.
            if (!entry.move.IsReversible()) break;
            // 100 single moves are fifty by each side, counted from the history and not from
            // halfmoveClock.
            if (++reversible == 100) {
                *state = StateFiftyMoves;
                return true;
            }
        }
    }

    const bool heavy = material[WhiteQueen] + material[WhiteRook] + material[WhitePawn] +
                       material[BlackQueen] + material[BlackRook] + material[BlackPawn];
    // One minor piece each still draws, but two knights against a bare king (2 > 1) play on.
    if (!heavy && material[WhiteBishop] + material[WhiteKnight] <= 1 &&
        material[BlackBishop] + material[BlackKnight] <= 1) {
        *state = StateInsufficientMaterial;
        return true;
    }
    return false;
}
