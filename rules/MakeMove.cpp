#include <cstring>
#include <new>

#include "rules/BoardEdit.h"
#include "rules/Position.h"

namespace {

// The board part of a move, shared by the move record and the coordinate text: the board
// edit, the new en-passant square and the castling rights. Both squares are on the board.
void PlayOnBoard(CPosition& p, int from, int to, std::uint8_t piece, bool enPassantCapture,
                 bool castlingMove) {
    std::uint8_t* board = p.board;
    EditBoard(board, from, to, piece, enPassantCapture, castlingMove);

    // A double step opens an en-passant capture only when an enemy pawn stands beside it.
    p.enPassant = 0;
    if ((piece & 7) == 4 && (to - from == 2 || from - to == 2)) {
        const bool white = piece < 8;
        const std::uint8_t enemy = white ? BlackPawn : WhitePawn;
        const bool beside = (IsOnBoard(to - 16) && board[to - 16] == enemy) ||
                            (IsOnBoard(to + 16) && board[to + 16] == enemy);
        const int passed = white ? to - 1 : to + 1;
        if (beside && IsOnBoard(passed)) p.enPassant = static_cast<std::uint8_t>(passed);
    }

    // Any move from or to a home square of king or rook ends the rights that depend on it.
    std::uint8_t rights = p.castling;
    for (const CastlingRule& rule : CastlingRules) {
        if (from == rule.move.from || from == rule.rookFrom || to == rule.rookFrom)
            rights &= ~rule.right;
    }
    p.castling = rights;
}

bool IsNullText(const char* text) {
    const char* word = "null";
    for (int i = 0; i < 4; ++i) {
        if ((text[i] | 0x20) != word[i]) return false;
    }
    return text[4] == '\0';
}

}  // namespace

bool CPosition::GrowHistory() {
    if (historyCapacity > UINT32_MAX / 2 / sizeof(HistoryEntry)) return false;
    const std::uint32_t capacity = historyCapacity * 2;
    HistoryEntry* grown = new (std::nothrow) HistoryEntry[capacity];
    if (grown == nullptr) return false;
    for (std::uint32_t i = 0; i < historyCapacity; ++i) grown[i] = history[i];
    delete[] history;
    history = grown;
    historyCapacity = capacity;
    return true;
}

bool CPosition::PushSnapshot(EngineMove m) {
    // The count reaches the capacity only after a failed growth; then try once more, and
    // refuse the move rather than write past the array.
    if (historyCount >= historyCapacity && !GrowHistory()) return false;
    HistoryEntry& entry = history[historyCount];
    std::memcpy(entry.board, board, sizeof board);
    entry.sideToMove = sideToMove;
    entry.castling = castling;
    entry.enPassant = enPassant;
    entry.move = m;
    ++historyCount;
    halfmoveClock = m.IsReversible() ? halfmoveClock + 1 : 0;
    if (sideToMove != 0) ++fullmoveNumber;
    if (historyCount == historyCapacity) GrowHistory();
    return true;
}

void CPosition::PushHistory(EngineMove m) {
    PushSnapshot(m);
}

void CPosition::MakeMove(EngineMove m) {
    if (m == NullMove) {
        if (!PushSnapshot(m)) return;
        enPassant = 0;
    } else {
        // A record that names no square of the board cannot be played; it is ignored.
        if (!IsOnBoard(m.from) || !IsOnBoard(m.to)) return;
        if (!PushSnapshot(m)) return;
        PlayOnBoard(*this, m.from, m.to, m.piece, (m.flags & FlagEnPassant) != 0,
                    (m.flags & FlagCastling) != 0);
    }
    sideToMove = sideToMove ? 0 : 1;
}

void CPosition::MakeTextMove(const char* text) {
    if (text == nullptr) return;
    if (IsNullText(text)) {
        if (!PushSnapshot(NullMove)) return;
        enPassant = 0;
        sideToMove = sideToMove ? 0 : 1;
        return;
    }
    // Text that names no two squares of the board is ignored.
    if (text[0] == '\0' || text[1] == '\0') return;
    const Square from = SquareFromText(text);
    const Square to = SquareFromText(text + 2);
    if (!IsOnBoard(from) || !IsOnBoard(to)) return;

    // Only a legal move is played: a promotion needs its piece letter, and a fifth character
    // on any other move is ignored.
    std::uint8_t promotion = Empty;
    if (text[4] != '\0') {
        promotion = PieceFromLetter(text[4]);
        if (text[3] == '1' && promotion <= WhiteQueen) promotion += 8;
        if (text[3] == '8' && promotion >= BlackKing && promotion <= BlackQueen) promotion -= 8;
    }
    const EngineMove m = FindMove(from, to, promotion);
    if (m == NoMove) return;
    if (!PushSnapshot(NullMove)) return;
    PlayOnBoard(*this, m.from, m.to, m.piece, (m.flags & FlagEnPassant) != 0,
                (m.flags & FlagCastling) != 0);
    sideToMove = sideToMove ? 0 : 1;
}

void CPosition::TakeBack() {
    if (historyCount == 0) return;
    const HistoryEntry& entry = history[historyCount - 1];
    std::memcpy(board, entry.board, sizeof board);
    sideToMove = entry.sideToMove;
    castling = entry.castling;
    enPassant = entry.enPassant;
    --historyCount;
    // The clock counts the reversible moves still in the history; a clock read from FEN
    // before them is not known any more.
    std::int32_t clock = 0;
    for (std::uint32_t i = historyCount; i > 0 && history[i - 1].move.IsReversible(); --i) ++clock;
    halfmoveClock = clock;
    if (sideToMove != 0) --fullmoveNumber;
}

void CPosition::TakeBackExactly(std::int32_t halfmove, std::int32_t fullmove) {
    const HistoryEntry& entry = history[historyCount - 1];
    std::memcpy(board, entry.board, sizeof board);
    sideToMove = entry.sideToMove;
    castling = entry.castling;
    enPassant = entry.enPassant;
    --historyCount;
    halfmoveClock = halfmove;
    fullmoveNumber = fullmove;
}

EngineMove CPosition::LastMove() const {
    return historyCount > 0 ? history[historyCount - 1].move : NoMove;
}
