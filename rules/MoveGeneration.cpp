#include <initializer_list>

#include "rules/BoardEdit.h"
#include "rules/Position.h"
#include "rules/StepTables.h"

namespace {

// The attack test's own lists.
constexpr signed char AttackKnight[] = {18, -14, -31, 33, -33, 31, -18, 14};
constexpr signed char AttackDiagonal[] = {-15, 17, -17, 15};
constexpr signed char AttackLine[] = {1, -16, 16, -1};

constexpr std::uint8_t Quiet = NoCapture;

constexpr signed char KingSteps[] = {1, -1, 16, -16, 15, 17, -15, -17};

// Where the attacking side's pieces stand, one bit per square (file * 8 + rank). Taken
// before the other side's move is made: a move only ever removes attackers, so a probe that
// none of them could answer is skipped without changing the outcome.
struct Attackers {
    std::uint64_t diagonal = 0;  // bishops and queens
    std::uint64_t line = 0;      // rooks and queens
    std::uint64_t knight = 0;
    std::uint64_t king = 0;
};

constexpr int BitOf(int square) {
    return (square >> 1 & 0x38) | (square & 7);
}

// For each square, the squares each probe of the attack test can reach.
struct ProbeTables {
    std::uint64_t diagonal[64][4];
    std::uint64_t line[64][4];
    std::uint64_t knight[64];
    std::uint64_t king[64];
};

constexpr ProbeTables MakeProbeTables() {
    ProbeTables t{};
    for (int s = 0; s < 128; ++s) {
        if (!IsOnBoard(s)) continue;
        const int b = BitOf(s);
        for (int i = 0; i < 4; ++i) {
            for (int u = s + AttackDiagonal[i]; IsOnBoard(u); u += AttackDiagonal[i])
                t.diagonal[b][i] |= std::uint64_t(1) << BitOf(u);
            for (int u = s + AttackLine[i]; IsOnBoard(u); u += AttackLine[i])
                t.line[b][i] |= std::uint64_t(1) << BitOf(u);
        }
        for (const signed char step : AttackKnight) {
            if (IsOnBoard(s + step)) t.knight[b] |= std::uint64_t(1) << BitOf(s + step);
        }
        for (const signed char step : KingSteps) {
            if (IsOnBoard(s + step)) t.king[b] |= std::uint64_t(1) << BitOf(s + step);
        }
    }
    return t;
}

constexpr ProbeTables Probes = MakeProbeTables();

// For each square, the on-board squares one knight's or king's step away, in step order,
// so that the attack test needs no board-edge check per step.
struct StepTargets {
    std::uint8_t count;
    std::uint8_t to[8];
};

struct TargetTables {
    StepTargets knight[128];
    StepTargets king[128];
};

constexpr TargetTables MakeTargetTables() {
    TargetTables t{};
    for (int s = 0; s < 128; ++s) {
        if (!IsOnBoard(s)) continue;
        for (const signed char step : AttackKnight) {
            if (IsOnBoard(s + step)) t.knight[s].to[t.knight[s].count++] = std::uint8_t(s + step);
        }
        for (const signed char step : KingSteps) {
            if (IsOnBoard(s + step)) t.king[s].to[t.king[s].count++] = std::uint8_t(s + step);
        }
    }
    return t;
}

constexpr TargetTables Targets = MakeTargetTables();

// Whether a square one step away holds code.
bool AnyTargetHolds(const std::uint8_t* board, const StepTargets& targets, std::uint8_t code) {
    for (int i = 0; i < targets.count; ++i) {
        if (board[targets.to[i]] == code) return true;
    }
    return false;
}

// What each piece code contributes to Attackers, for White (row 0) and Black (row 1).
enum : std::uint8_t { KindDiagonal = 1, KindLine = 2, KindKnight = 4, KindKing = 8 };
constexpr std::uint8_t KindByCode[2][16] = {
    {KindKing, KindDiagonal, KindKnight, KindLine, 0, KindDiagonal | KindLine, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, KindKing, KindDiagonal, KindKnight, KindLine, 0,
     KindDiagonal | KindLine, 0, 0},
};

template <bool ByWhite>
Attackers FindAttackers(const std::uint8_t* board) {
    const std::uint8_t* kinds = KindByCode[ByWhite ? 0 : 1];
    Attackers a;
    for (int file = 0; file < 8; ++file) {
        for (int rank = 0; rank < 8; ++rank) {
            const std::uint8_t kind = kinds[board[file * 16 + rank] & 15];
            if (kind == 0) continue;
            const std::uint64_t bit = std::uint64_t(1) << (file * 8 + rank);
            if (kind & KindDiagonal) a.diagonal |= bit;
            if (kind & KindLine) a.line |= bit;
            if (kind & KindKnight) a.knight |= bit;
            if (kind & KindKing) a.king |= bit;
        }
    }
    return a;
}

// Whether a piece of the given side attacks s: knights, sliders along the diagonals and
// lines, the king, and pawns (which stand one rank behind the square they attack). With
// attackers given, probes that none of them can answer are left out.
template <bool ByWhite>
bool IsAttacked(const std::uint8_t* board, int s, const Attackers* attackers = nullptr) {
    if (!IsOnBoard(s)) return false;
    constexpr std::uint8_t colour = ByWhite ? 0 : 8;
    constexpr std::uint8_t king = WhiteKing + colour;
    constexpr std::uint8_t knight = WhiteKnight + colour;
    constexpr std::uint8_t bishop = WhiteBishop + colour;
    constexpr std::uint8_t rook = WhiteRook + colour;
    constexpr std::uint8_t queen = WhiteQueen + colour;
    constexpr std::uint8_t pawn = WhitePawn + colour;
    constexpr int pawnLeft = ByWhite ? -17 : -15;
    constexpr int pawnRight = ByWhite ? 15 : 17;
    const int b = BitOf(s);

    if (IsOnBoard(s + pawnLeft) && board[s + pawnLeft] == pawn) return true;
    if (IsOnBoard(s + pawnRight) && board[s + pawnRight] == pawn) return true;
    for (int i = 0; i < 4; ++i) {
        if (attackers && (Probes.diagonal[b][i] & attackers->diagonal) == 0) continue;
        const int step = AttackDiagonal[i];
        for (int t = s + step; IsOnBoard(t); t += step) {
            const std::uint8_t code = board[t];
            if (code == Empty) continue;
            if (code == bishop || code == queen) return true;
            break;
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (attackers && (Probes.line[b][i] & attackers->line) == 0) continue;
        const int step = AttackLine[i];
        for (int t = s + step; IsOnBoard(t); t += step) {
            const std::uint8_t code = board[t];
            if (code == Empty) continue;
            if (code == rook || code == queen) return true;
            break;
        }
    }
    if (!attackers || (Probes.knight[b] & attackers->knight) != 0) {
        if (AnyTargetHolds(board, Targets.knight[s], knight)) return true;
    }
    if (!attackers || (Probes.king[b] & attackers->king) != 0) {
        if (AnyTargetHolds(board, Targets.king[s], king)) return true;
    }
    return false;
}

// The probes of the attack test on the mover's own king that can still find an attacker
// once a move other than a king move has been made, taken from the board before the move.
struct KingWatch {
    int square = -1;
    std::uint8_t rays = 0;  // bits 0..3 the diagonals, 4..7 the lines, in the test's order
    bool knight = false;
    bool king = false;
    bool pawnLeft = false;
    bool pawnRight = false;
};

template <bool ByWhite>
KingWatch WatchKing(const std::uint8_t* board, int k, const Attackers& a) {
    constexpr std::uint8_t pawn = WhitePawn + (ByWhite ? 0 : 8);
    constexpr int pawnLeft = ByWhite ? -17 : -15;
    constexpr int pawnRight = ByWhite ? 15 : 17;
    KingWatch w;
    if (!IsOnBoard(k)) return w;
    const int b = BitOf(k);
    w.square = k;
    for (int i = 0; i < 4; ++i) {
        if (Probes.diagonal[b][i] & a.diagonal) w.rays |= std::uint8_t(1 << i);
        if (Probes.line[b][i] & a.line) w.rays |= std::uint8_t(16 << i);
    }
    w.knight = (Probes.knight[b] & a.knight) != 0;
    w.king = (Probes.king[b] & a.king) != 0;
    w.pawnLeft = IsOnBoard(k + pawnLeft) && board[k + pawnLeft] == pawn;
    w.pawnRight = IsOnBoard(k + pawnRight) && board[k + pawnRight] == pawn;
    return w;
}

// The attack test on the watched king's square, probing only what the watch left open.
template <bool ByWhite>
bool IsWatchedKingAttacked(const std::uint8_t* board, const KingWatch& w) {
    constexpr std::uint8_t colour = ByWhite ? 0 : 8;
    constexpr std::uint8_t king = WhiteKing + colour;
    constexpr std::uint8_t knight = WhiteKnight + colour;
    constexpr std::uint8_t bishop = WhiteBishop + colour;
    constexpr std::uint8_t rook = WhiteRook + colour;
    constexpr std::uint8_t queen = WhiteQueen + colour;
    constexpr std::uint8_t pawn = WhitePawn + colour;
    constexpr int pawnLeft = ByWhite ? -17 : -15;
    constexpr int pawnRight = ByWhite ? 15 : 17;
    const int s = w.square;
    if (w.pawnLeft && board[s + pawnLeft] == pawn) return true;
    if (w.pawnRight && board[s + pawnRight] == pawn) return true;
    for (unsigned rays = w.rays; rays != 0; rays &= rays - 1) {
        const int i = __builtin_ctz(rays);
        const bool diagonal = i < 4;
        const int step = diagonal ? AttackDiagonal[i] : AttackLine[i - 4];
        for (int t = s + step; IsOnBoard(t); t += step) {
            const std::uint8_t code = board[t];
            if (code == Empty) continue;
            if (code == queen || code == (diagonal ? bishop : rook)) return true;
            break;
        }
    }
    if (w.knight && AnyTargetHolds(board, Targets.knight[s], knight)) return true;
    if (w.king && AnyTargetHolds(board, Targets.king[s], king)) return true;
    return false;
}

// A piece the given piece may take: any piece of the other side but its king. (Only a
// position that no game reaches leaves a king to be taken, and taking it ends no game.)
// Codes on the board are below 14, so for White every code above BlackKing is Black's.
bool IsEnemy(std::uint8_t piece, std::uint8_t code) {
    return piece < 8 ? code > BlackKing : code > WhiteKing && code <= WhiteQueen;
}

}  // namespace

bool CPosition::IsAttackedByWhite(Square s) const {
    return IsAttacked<true>(board, s);
}

bool CPosition::IsAttackedByBlack(Square s) const {
    return IsAttacked<false>(board, s);
}

Square CPosition::KingSquare(std::uint8_t kingCode) {
    constexpr Square None = 0x78;
    if (kingCode >= 14) return None;
    const Square cached = kingSquare[kingCode];
    if (IsOnBoard(cached) && board[cached] == kingCode) return cached;
    // The board's squares in order (a1, a2 ... h8); the off-board half is never looked at.
    for (int file = 0; file < 8; ++file) {
        const std::uint8_t* column = board + file * 16;
        for (int rank = 0; rank < 8; ++rank) {
            if (column[rank] == kingCode) {
                const int s = file * 16 + rank;
                kingSquare[kingCode] = static_cast<std::uint8_t>(s);
                return static_cast<Square>(s);
            }
        }
    }
    return None;
}

void CPosition::GeneratePieceMoves(Square s, EngineMove* moves, std::uint16_t* count) const {
    std::uint16_t n = 0;
    auto add = [&](int to, std::uint8_t piece, std::uint8_t flags) {
        moves[n++] = EngineMove(s, piece, static_cast<std::uint8_t>(to), flags);
    };
    if (!IsOnBoard(s)) {
        *count = 0;
        return;
    }
    const std::uint8_t p = board[s];
    const int type = p & 7;
    if (p >= 14 || type >= 6) {
        *count = 0;
        return;
    }

    if (type == 4) {
        const bool white = p < 8;
        const int rank = s & 15;
        const int forward = white ? 1 : -1;
        const int left = white ? -15 : -17;
        const int right = white ? 17 : 15;
        const bool promotes = white ? rank == 6 : rank == 1;
        const std::uint8_t colour = white ? 0 : 8;
        auto addPawn = [&](int to, std::uint8_t flags) {
            if (promotes) {
                add(to, WhiteQueen + colour, flags | FlagPromotion);
                add(to, WhiteKnight + colour, flags | FlagPromotion);
                add(to, WhiteRook + colour, flags | FlagPromotion);
                add(to, WhiteBishop + colour, flags | FlagPromotion);
            } else {
                add(to, p, flags);
            }
        };
        const int push = s + forward;
        if (IsOnBoard(push) && board[push] == Empty) {
            addPawn(push, Quiet);
            const int twice = push + forward;
            if (rank == (white ? 1 : 6) && IsOnBoard(twice) && board[twice] == Empty)
                add(twice, p, Quiet);
        }
        // Captures: White looks left (s - 15) then right (s + 17), Black left (s - 17) then
        // right (s + 15).
        for (const int step : {left, right}) {
            const int t = s + step;
            if (IsOnBoard(t) && IsEnemy(p, board[t])) addPawn(t, FlagCapture | board[t]);
        }
        if (enPassant != 0 && IsOnBoard(enPassant)) {
            const std::uint8_t flags = white ? FlagsEnPassantByWhite : FlagsEnPassantByBlack;
            // En passant is tried towards h first, then towards a.
            if (enPassant == s + right) add(enPassant, p, flags);
            if (enPassant == s + left) add(enPassant, p, flags);
        }
        *count = n;
        return;
    }

    if (type == 0) {
        // Castling first; the rights imply the king's home square, which is checked only so
        // that a hand-edited position cannot send the scan off the board.
        if (p == WhiteKing && s == SquareE1) {
            if ((castling & CastleWhiteShort) && board[SquareF1] == Empty &&
                board[SquareG1] == Empty && !IsAttacked<false>(board, SquareF1) &&
                !IsAttacked<false>(board, SquareG1) && !IsAttacked<false>(board, SquareE1))
                moves[n++] = CastlingRules[0].move;
            if ((castling & CastleWhiteLong) && board[SquareD1] == Empty &&
                board[SquareC1] == Empty && board[SquareB1] == Empty &&
                !IsAttacked<false>(board, SquareD1) && !IsAttacked<false>(board, SquareC1) &&
                !IsAttacked<false>(board, SquareE1))
                moves[n++] = CastlingRules[1].move;
        }
        if (p == BlackKing && s == SquareE8) {
            if ((castling & CastleBlackShort) && board[SquareF8] == Empty &&
                board[SquareG8] == Empty && !IsAttacked<true>(board, SquareF8) &&
                !IsAttacked<true>(board, SquareG8) && !IsAttacked<true>(board, SquareE8))
                moves[n++] = CastlingRules[2].move;
            if ((castling & CastleBlackLong) && board[SquareD8] == Empty &&
                board[SquareC8] == Empty && board[SquareB8] == Empty &&
                !IsAttacked<true>(board, SquareD8) && !IsAttacked<true>(board, SquareC8) &&
                !IsAttacked<true>(board, SquareE8))
                moves[n++] = CastlingRules[3].move;
        }
    }

    const steps::StepList& list = steps::ByCode[p];
    const bool slides = steps::Slides(p);
    for (int i = 0; i < list.count; ++i) {
        const int step = list.steps[i];
        for (int t = s + step; IsOnBoard(t); t += step) {
            const std::uint8_t code = board[t];
            if (code == Empty) {
                add(t, p, Quiet);
                if (slides) continue;
            } else if (IsEnemy(p, code)) {
                add(t, p, FlagCapture | code);
            }
            break;
        }
    }
    *count = n;
}

namespace {

// Makes the move on the board, looks at the king, and puts the few changed squares back.
bool TestMove(CPosition& p, EngineMove m, Square king, const Attackers* attackers,
              const KingWatch* watch) {
    std::uint8_t* board = p.board;
    if (king >= 128 || !IsOnBoard(m.from) || !IsOnBoard(m.to)) return false;
    const std::uint8_t kingCode = board[king];
    if (kingCode != WhiteKing && kingCode != BlackKing) return false;
    const int test = m.from == king ? m.to : king;

    CBoardEdit edit = EditBoard(board, m.from, m.to, m.piece, (m.flags & FlagEnPassant) != 0,
                                (m.flags & FlagCastling) != 0);

    bool legal;
    if (watch != nullptr && test == watch->square) {
        legal = kingCode == WhiteKing ? !IsWatchedKingAttacked<false>(board, *watch)
                                      : !IsWatchedKingAttacked<true>(board, *watch);
    } else {
        legal = kingCode == WhiteKing ? !IsAttacked<false>(board, test, attackers)
                                      : !IsAttacked<true>(board, test, attackers);
    }

    UndoBoardEdit(board, edit);
    return legal;
}

}  // namespace

bool CPosition::IsLegalMove(EngineMove m, Square king) {
    // No move takes a king (the generator makes none that would).
    if ((m.flags & FlagCapture) && (m.flags & 7) == WhiteKing) return false;
    return TestMove(*this, m, king, nullptr, nullptr);
}

void CPosition::GenerateLegalPieceMoves(Square s, EngineMove* moves, std::uint16_t* count) {
    std::uint16_t n = 0;
    GeneratePieceMoves(s, moves, &n);
    std::uint16_t kept = 0;
    if (n > 0) {
        const Square king = KingSquare(board[s] < 8 ? WhiteKing : BlackKing);
        for (std::uint16_t i = 0; i < n; ++i) {
            if (IsLegalMove(moves[i], king)) moves[kept++] = moves[i];
        }
    }
    *count = kept;
}

void CPosition::GenerateLegalMoves(EngineMove* moves, std::uint16_t* count) {
    std::uint16_t n = 0;
    const bool white = sideToMove == 0;
    const Square king = KingSquare(white ? WhiteKing : BlackKing);
    const Attackers attackers = white ? FindAttackers<false>(board) : FindAttackers<true>(board);
    const KingWatch watch =
        white ? WatchKing<false>(board, king, attackers) : WatchKing<true>(board, king, attackers);
    EngineMove spare[MaxPieceMoves];
    for (int file = 0; file < 8; ++file) {
        for (int rank = 0; rank < 8; ++rank) {
            const Square s = static_cast<Square>(file * 16 + rank);
            const std::uint8_t code = board[s];
            if (white ? code > WhiteQueen : !IsBlackPiece(code)) continue;
            // Write straight into the list while a whole piece's moves fit; a position made
            // up by hand with more moves than any game has is cut at MaxMoves.
            const bool direct = n + MaxPieceMoves <= MaxMoves;
            EngineMove* out = direct ? moves + n : spare;
            std::uint16_t pieceCount = 0;
            GeneratePieceMoves(s, out, &pieceCount);
            for (std::uint16_t i = 0; i < pieceCount && n < MaxMoves; ++i) {
                if (TestMove(*this, out[i], king, &attackers, &watch)) moves[n++] = out[i];
            }
        }
    }
    *count = n;
}

EngineMove CPosition::FindMove(Square from, Square to, std::uint8_t promotion) {
    // Only the side to move has legal moves.
    if (!IsOnBoard(from) || board[from] >= 14 || (board[from] >= 8) != (sideToMove != 0))
        return NoMove;
    EngineMove moves[MaxPieceMoves];
    std::uint16_t n = 0;
    GenerateLegalPieceMoves(from, moves, &n);
    for (std::uint16_t i = 0; i < n; ++i) {
        if (moves[i].to != to) continue;
        if (!(moves[i].flags & FlagPromotion) || moves[i].piece == promotion) return moves[i];
    }
    return NoMove;
}

namespace {

// The single legal move that fits, counting the four promotions of a pawn to one square once
// (as the queen promotion).
template <typename Fits>
EngineMove FindSingle(CPosition& position, Fits fits) {
    EngineMove moves[MaxMoves];
    std::uint16_t n = 0;
    position.GenerateLegalMoves(moves, &n);
    EngineMove found = NoMove;
    int matches = 0;
    for (std::uint16_t i = 0; i < n; ++i) {
        const EngineMove m = moves[i];
        if (!fits(m)) continue;
        if ((m.flags & FlagPromotion) && (m.piece & 7) != 5) continue;
        if (++matches == 1) found = m;
    }
    return matches > 1 ? AmbiguousMove : found;
}

}  // namespace

EngineMove CPosition::FindMoveTo(Square to) {
    return FindSingle(*this, [to](EngineMove m) { return m.to == to; });
}

EngineMove CPosition::FindMoveFrom(Square from) {
    return FindSingle(*this, [from](EngineMove m) { return m.from == from; });
}

bool CPosition::IsLegalPosition() {
    // The en-passant square must lie behind a pawn that has just made a double step.
    if (enPassant != 0 && !IsEnPassantSquare(board, sideToMove, enPassant)) return false;

    // Castling rights need the king and the rook at home.
    for (const CastlingRule& rule : CastlingRules) {
        if ((castling & rule.right) &&
            (board[rule.move.from] != rule.move.piece || board[rule.rookFrom] != rule.rook))
            return false;
    }

    // Material that a game can reach.
    int counts[256] = {};
    for (int s = 0; s < 128; ++s) {
        if (IsOnBoard(s)) ++counts[board[s]];
    }
    if (counts[WhiteKing] != 1 || counts[BlackKing] != 1) return false;
    for (const std::uint8_t colour : {std::uint8_t(0), std::uint8_t(8)}) {
        int pieces = 0;
        for (int type = 0; type < 6; ++type) pieces += counts[colour + type];
        const int pawns = counts[WhitePawn + colour];
        if (pieces > 16 || pawns > 8) return false;
        if (pawns + counts[WhiteKnight + colour] > 10 ||
            pawns + counts[WhiteBishop + colour] > 10 || pawns + counts[WhiteRook + colour] > 10 ||
            pawns + counts[WhiteQueen + colour] > 9)
            return false;
    }

    // No pawn on the first or last rank.
    for (int file = 0; file < 8; ++file) {
        for (const int rank : {0, 7}) {
            const std::uint8_t code = board[file * 16 + rank];
            if (code == WhitePawn || code == BlackPawn) return false;
        }
    }

    // The side to move must not be able to capture the other king.
    if (sideToMove == 0) return !IsAttackedByWhite(KingSquare(BlackKing));
    return !IsAttackedByBlack(KingSquare(WhiteKing));
}
