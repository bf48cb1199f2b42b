/*
 * Holds a chess position and moves it forward by copying: MakeMove writes the position after a
 * move into another Board and leaves its own alone, so going back needs no undo. Put and Remove
 * place and take off single men and keep the bitboards, the square array, the hash keys and the
 * running sums in step. Generation is pseudo-legal; MakeMove rejects a move that leaves the
 * mover's king attacked, and GenerateLegalMoves filters with it. Init must have run before a
 * position is set up, since the keys and attack tables are filled there.
 */
#include "plugins/zugwerk/Board.h"

#include <cstring>

#include "plugins/zugwerk/PieceSquareTables.h"
#include "plugins/zugwerk/PolyglotRandom.h"

namespace zugwerk {

namespace {

// Filled by InitKeys and shared by every Board. A position's key is the XOR of the entries that
// apply to it, so putting a term in and taking it out are the same operation.
Key PieceKey[12][64];
Key CastlingKey[16];
Key EnPassantKey[8];
Key TurnKey;
// The rights lost when a move starts or ends on the square; 0 for squares where no castling king
// or rook starts.
int CastlingMask[64];

// Exchange values by piece type; entry 6 is for an empty target square.
constexpr int SeeValue[7] = {100, 320, 330, 500, 950, 20000, 0};

void InitKeys() {
    for (int piece = 0; piece < 12; ++piece) {
        // Polyglot orders the kinds black pawn, white pawn, black knight, white knight, ...
        int kind = 2 * TypeOf(piece) + (ColorOf(piece) == White ? 1 : 0);
        for (int sq = 0; sq < 64; ++sq) PieceKey[piece][sq] = PolyglotRandom[64 * kind + sq];
    }
    // One key per combination of rights, so a change of rights costs two XORs. No rights gives 0.
    for (int rights = 0; rights < 16; ++rights) {
        CastlingKey[rights] = 0;
        for (int bit = 0; bit < 4; ++bit)
            if (rights & (1 << bit))
                CastlingKey[rights] ^= PolyglotRandom[PolyglotCastlingOffset + bit];
    }
    for (int file = 0; file < 8; ++file)
        EnPassantKey[file] = PolyglotRandom[PolyglotEnPassantOffset + file];
    TurnKey = PolyglotRandom[PolyglotTurnOffset];
    for (int sq = 0; sq < 64; ++sq) CastlingMask[sq] = 0;
    CastlingMask[4] = WhiteShort | WhiteLong;
    CastlingMask[7] = WhiteShort;
    CastlingMask[0] = WhiteLong;
    CastlingMask[60] = BlackShort | BlackLong;
    CastlingMask[63] = BlackShort;
    CastlingMask[56] = BlackLong;
}

const char* SkipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// Reads a small decimal number; stays on p when there is none.
const char* ReadNumber(const char* p, int& value, bool& found) {
    found = false;
    long v = 0;
    while (*p >= '0' && *p <= '9') {
        // Further digits are still consumed but no longer added, so a long run cannot overflow:
        // the value stays below 1000000.
        if (v < 100000) v = v * 10 + (*p - '0');
        found = true;
        ++p;
    }
    value = int(v);
    return p;
}

}  // namespace

void Board::Init() {
    // The initialiser of a local static runs once, and other threads that call meanwhile wait
    // until it has finished.
    static bool done = [] {
        InitBitboards();
        InitPieceSquareTables();
        InitKeys();
        return true;
    }();
    (void)done;
}

// The key starts without its castling, en passant and turn terms; SetFromFen adds them after the
// men are placed.
void Board::Clear() {
    std::memset(byPiece, 0, sizeof(byPiece));
    byColor[White] = byColor[Black] = occupied = 0;
    std::memset(squares, NoPiece, sizeof(squares));
    side = White;
    castling = 0;
    enPassant = NoSquare;
    halfmoveClock = 0;
    fullmoveNumber = 1;
    key = pawnKey = 0;
    psqMg = psqEg = phase = 0;
    checked = false;
}

// The square must be empty: a man already there would stay in its own bitboards and in the sums.
void Board::Put(int piece, int sq) {
    Bitboard b = SquareBit(sq);
    byPiece[piece] |= b;
    byColor[ColorOf(piece)] |= b;
    occupied |= b;
    squares[sq] = std::uint8_t(piece);
    key ^= PieceKey[piece][sq];
    if (TypeOf(piece) == Pawn) pawnKey ^= PieceKey[piece][sq];
    psqMg += PsqMg[piece][sq];
    psqEg += PsqEg[piece][sq];
    phase += PhaseWeight[TypeOf(piece)];
}

// Reverses Put, as XOR is its own inverse. The square must hold a man, because its code indexes
// the tables.
void Board::Remove(int sq) {
    int piece = squares[sq];
    Bitboard b = SquareBit(sq);
    byPiece[piece] ^= b;
    byColor[ColorOf(piece)] ^= b;
    occupied ^= b;
    squares[sq] = NoPiece;
    key ^= PieceKey[piece][sq];
    if (TypeOf(piece) == Pawn) pawnKey ^= PieceKey[piece][sq];
    psqMg -= PsqMg[piece][sq];
    psqEg -= PsqEg[piece][sq];
    phase -= PhaseWeight[TypeOf(piece)];
}

void Board::SetStart() {
    SetFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
}

// Fields after the side to move may be missing and then get defaults. On an error the result is
// false and the board holds the start position, not a half-built one.
bool Board::SetFromFen(const char* fen) {
    Clear();
    auto fail = [this] {
        SetStart();
        return false;
    };
    if (!fen) return fail();
    const char* p = SkipBlanks(fen);
    int rank = 7;
    int file = 0;
    for (; *p && *p != ' ' && *p != '\t'; ++p) {
        char c = *p;
        if (c == '/') {
            // A slash is accepted after exactly eight files and not after the last rank, which
            // keeps the squares on the board.
            if (file != 8 || rank == 0) return fail();
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8) return fail();
        } else {
            const char* letters = "PNBRQKpnbrqk";
            // The index in the string is the piece code, so n gives 7. The digits 0 and 9 are not
            // found and fail here.
            const char* found = std::strchr(letters, c);
            if (!found || c == 0 || file >= 8) return fail();
            Put(int(found - letters), MakeSquare(file, rank));
            ++file;
        }
    }
    if (rank != 0 || file != 8) return fail();

    p = SkipBlanks(p);
    if (*p == 'w') {
        side = White;
    } else if (*p == 'b') {
        side = Black;
    } else {
        return fail();
    }
    ++p;
    if (*p && *p != ' ' && *p != '\t') return fail();

    p = SkipBlanks(p);
    int rights = 0;
    for (; *p && *p != ' ' && *p != '\t'; ++p) {
        if (*p == 'K') rights |= WhiteShort;
        if (*p == 'Q') rights |= WhiteLong;
        if (*p == 'k') rights |= BlackShort;
        if (*p == 'q') rights |= BlackLong;
    }
    // Keep only the rights that the king and rook placement still allows.
    auto has = [this](Color c, PieceType t, int sq) { return squares[sq] == MakePiece(c, t); };
    // MakeMove lifts king and rook from these fixed squares without looking, so a right must not
    // survive unless both men are at home.
    if (!has(White, King, 4) || !has(White, Rook, 7)) rights &= ~WhiteShort;
    if (!has(White, King, 4) || !has(White, Rook, 0)) rights &= ~WhiteLong;
    if (!has(Black, King, 60) || !has(Black, Rook, 63)) rights &= ~BlackShort;
    if (!has(Black, King, 60) || !has(Black, Rook, 56)) rights &= ~BlackLong;
    castling = rights;

    p = SkipBlanks(p);
    int epSquare = NoSquare;
    if (p[0] >= 'a' && p[0] <= 'h' && p[1] >= '1' && p[1] <= '8') {
        epSquare = MakeSquare(p[0] - 'a', p[1] - '1');
        p += 2;
    }
    while (*p && *p != ' ' && *p != '\t') ++p;

    p = SkipBlanks(p);
    bool found = false;
    int number = 0;
    p = ReadNumber(p, number, found);
    halfmoveClock = found ? (number > 1000 ? 1000 : number) : 0;
    p = SkipBlanks(p);
    p = ReadNumber(p, number, found);
    fullmoveNumber = found && number > 0 ? (number > 10000 ? 10000 : number) : 1;

    // A sound position: one king each, no pawn on the first or last rank, at most 16 men a
    // side, and the side that just moved not left in check.
    if (PopCount(Pieces(White, King)) != 1 || PopCount(Pieces(Black, King)) != 1) return fail();
    if (Pieces(Pawn) & (RankBits(0) | RankBits(7))) return fail();
    if (PopCount(byColor[White]) > 16 || PopCount(byColor[Black]) > 16) return fail();
    // Comes after the king count, because it needs one definite king square.
    if (IsAttacked(KingSquare(~side), side)) return fail();

    // An en passant square that does not fit is dropped without failing the FEN. With White to
    // move and e6 given, a black pawn must stand on e5, and e6 and e7 must be empty.
    if (epSquare != NoSquare) {
        int behind = side == White ? epSquare - 8 : epSquare + 8;
        int front = side == White ? epSquare + 8 : epSquare - 8;
        // The rank test comes first: it ensures that behind and front are on the board before they
        // index squares.
        bool sound = RelativeRank(side, epSquare) == 5 &&
                     squares[behind] == MakePiece(~side, Pawn) && squares[epSquare] == NoPiece &&
                     squares[front] == NoPiece;
        // Kept only when a pawn attacks the square, the same rule as in MakeMove; otherwise one
        // position could get two different keys.
        if (sound && CanCaptureEnPassant(epSquare)) enPassant = epSquare;
    }
    key ^= CastlingKey[castling];
    if (enPassant != NoSquare) key ^= EnPassantKey[FileOf(enPassant)];
    if (side == White) key ^= TurnKey;
    checked = IsAttacked(KingSquare(side), ~side);
    return true;
}

// Looks backwards: a white pawn that attacks e6 stands where a black pawn on e6 would attack, on
// d5 or f5. Whether the capture exposes the king is left to MakeMove.
bool Board::CanCaptureEnPassant(int sq) const {
    return (PawnAttackTable[~side][sq] & Pieces(side, Pawn)) != 0;
}

// Finds attackers of both colours. Sliders see through men left out of occ, but the piece sets are
// not reduced by it, so the caller must mask out the men it has removed.
Bitboard Board::AttackersTo(int sq, Bitboard occ) const {
    return (PawnAttackTable[Black][sq] & Pieces(White, Pawn)) |
           (PawnAttackTable[White][sq] & Pieces(Black, Pawn)) |
           (KnightAttackTable[sq] & Pieces(Knight)) | (KingAttackTable[sq] & Pieces(King)) |
           (BishopAttacks(sq, occ) & (Pieces(Bishop) | Pieces(Queen))) |
           (RookAttacks(sq, occ) & (Pieces(Rook) | Pieces(Queen)));
}

bool Board::IsAttacked(int sq, Color by) const {
    return (PawnAttackTable[~by][sq] & Pieces(by, Pawn)) ||
           (KnightAttackTable[sq] & Pieces(by, Knight)) ||
           (KingAttackTable[sq] & Pieces(by, King)) ||
           (BishopAttacks(sq, occupied) & (Pieces(by, Bishop) | Pieces(by, Queen))) ||
           (RookAttacks(sq, occupied) & (Pieces(by, Rook) | Pieces(by, Queen)));
}

// TacticalMoves and QuietMoves split the moves without overlap: captures and queen promotions in
// one, the rest in the other. A capture that promotes to a knight, rook or bishop therefore counts
// as quiet.
void Board::AddPawnMoves(MoveList& list, MoveSet set) const {
    Color us = side;
    Bitboard pawns = Pieces(us, Pawn);
    Bitboard empty = ~occupied;
    Bitboard enemies = byColor[~us];
    Bitboard lastRank = RankBits(us == White ? 7 : 0);
    int up = us == White ? 8 : -8;
    Bitboard single = us == White ? ShiftNorth(pawns) & empty : ShiftSouth(pawns) & empty;

    auto addPromotions = [&](int from, int to) {
        if (set != QuietMoves) list.Add(EncodeMove(from, to, Promotion, Queen));
        if (set != TacticalMoves) {
            list.Add(EncodeMove(from, to, Promotion, Knight));
            list.Add(EncodeMove(from, to, Promotion, Rook));
            list.Add(EncodeMove(from, to, Promotion, Bishop));
        }
    };

    Bitboard promoting = single & lastRank;
    while (promoting) {
        int to = PopLowest(promoting);
        addPromotions(to - up, to);
    }
    if (set != TacticalMoves) {
        Bitboard pushes = single & ~lastRank;
        Bitboard thirdRank = RankBits(us == White ? 2 : 5);
        // A pawn whose single step lands on this rank began on its start rank and had a free
        // square ahead. White's e2 (12) reaches e3 (20), then e4 (28), and the origin is 28 - 16 =
        // 12.
        Bitboard doubles = us == White ? ShiftNorth(single & thirdRank) & empty
                                       : ShiftSouth(single & thirdRank) & empty;
        while (pushes) {
            int to = PopLowest(pushes);
            list.Add(EncodeMove(to - up, to));
        }
        while (doubles) {
            int to = PopLowest(doubles);
            list.Add(EncodeMove(to - 2 * up, to));
        }
    }
    Bitboard left = us == White ? ShiftWest(ShiftNorth(pawns)) : ShiftWest(ShiftSouth(pawns));
    Bitboard right = us == White ? ShiftEast(ShiftNorth(pawns)) : ShiftEast(ShiftSouth(pawns));
    // Left means towards the a-file for both sides. White's e4 takes d5 with origin 35 - 7 = 28;
    // Black's e5 takes d4 with origin 27 + 9 = 36.
    int leftStep = up - 1;
    int rightStep = up + 1;
    for (int pass = 0; pass < 2; ++pass) {
        Bitboard targets = (pass == 0 ? left : right) & enemies;
        int step = pass == 0 ? leftStep : rightStep;
        while (targets) {
            int to = PopLowest(targets);
            // Tested before the set, because addPromotions has moves to add for either set.
            if (SquareBit(to) & lastRank) {
                addPromotions(to - step, to);
            } else if (set != QuietMoves) {
                list.Add(EncodeMove(to - step, to));
            }
        }
    }
    if (enPassant != NoSquare && set != QuietMoves) {
        // Up to two pawns can qualify, one on either side of the pawn that made the double step.
        Bitboard from = PawnAttackTable[~us][enPassant] & pawns;
        while (from) list.Add(EncodeMove(PopLowest(from), enPassant, EnPassant));
    }
}

void Board::GenerateMoves(MoveList& list, bool tacticalOnly) const {
    Generate(list, tacticalOnly ? TacticalMoves : AllMoves);
}

void Board::GenerateQuietMoves(MoveList& list) const {
    Generate(list, QuietMoves);
}

// Replaces what the list held. The moves are pseudo-legal: apart from the castling tests, nothing
// here asks whether the king ends up attacked.
void Board::Generate(MoveList& list, MoveSet set) const {
    list.count = 0;
    Color us = side;
    AddPawnMoves(list, set);
    Bitboard targets = set == TacticalMoves ? byColor[~us]
                       : set == QuietMoves  ? ~occupied
                                            : ~byColor[us];
    // Unrolled, each kind's attack lookup is fixed when compiling its loop.
#pragma GCC unroll 5
    for (int t = Knight; t <= King; ++t) {
        Bitboard pieces = Pieces(us, PieceType(t));
        while (pieces) {
            int from = PopLowest(pieces);
            Bitboard moves = PieceAttacks(PieceType(t), from, occupied) & targets;
            while (moves) list.Add(EncodeMove(from, PopLowest(moves)));
        }
    }
    // Castling counts as quiet, so the tactical set ends here.
    if (set == TacticalMoves || !castling) return;
    int kingFrom = us == White ? 4 : 60;
    if (us == White ? (castling & WhiteShort) : (castling & BlackShort)) {
        if (!(occupied & (SquareBit(kingFrom + 1) | SquareBit(kingFrom + 2))) &&
            !IsAttacked(kingFrom, ~us) && !IsAttacked(kingFrom + 1, ~us) &&
            !IsAttacked(kingFrom + 2, ~us))
            list.Add(EncodeMove(kingFrom, kingFrom + 2, Castling));
    }
    // The b-file square must be empty because the rook crosses it, but it may be attacked because
    // the king does not.
    if (us == White ? (castling & WhiteLong) : (castling & BlackLong)) {
        if (!(occupied &
              (SquareBit(kingFrom - 1) | SquareBit(kingFrom - 2) | SquareBit(kingFrom - 3))) &&
            !IsAttacked(kingFrom, ~us) && !IsAttacked(kingFrom - 1, ~us) &&
            !IsAttacked(kingFrom - 2, ~us))
            list.Add(EncodeMove(kingFrom, kingFrom - 2, Castling));
    }
}

// Tries each candidate with MakeMove; next is scratch space that the following try overwrites.
void Board::GenerateLegalMoves(MoveList& list) const {
    MoveList pseudo;
    GenerateMoves(pseudo, false);
    list.count = 0;
    Board next;
    for (int i = 0; i < pseudo.count; ++i)
        if (MakeMove(pseudo.moves[i], next)) list.Add(pseudo.moves[i]);
}

// Accepts a move that may stem from another position, so it is checked against the men standing
// here. True does not mean legal: the king may still be left in check.
bool Board::IsPseudoLegal(Move m) const {
    if (m == NoMove || m == NullMove) return false;
    int from = FromOf(m);
    int to = ToOf(m);
    int piece = squares[from];
    if (piece == NoPiece || ColorOf(piece) != side) return false;
    if (squares[to] != NoPiece && ColorOf(squares[to]) == side) return false;
    PieceType type = TypeOf(piece);
    // The attack lookup suffices for plain piece moves. A piece move that carries a special kind
    // goes to the list below, where the kind must match as well.
    if (type != Pawn && KindOf(m) == Normal && !(type == King && DistanceTable[from][to] > 1))
        return (PieceAttacks(type, from, occupied) & SquareBit(to)) != 0;
    // Pawn moves, castling and the special kinds: look them up.
    MoveList list;
    GenerateMoves(list, false);
    for (int i = 0; i < list.count; ++i)
        if (list.moves[i] == m) return true;
    return false;
}

// The move must be pseudo-legal here, and next must be a different object, since this board is
// still read while next changes. After false, next is only partly updated and must not be used.
bool Board::MakeMove(Move m, Board& next) const {
    std::memcpy(&next, this, sizeof(Board));
    Color us = side;
    int from = FromOf(m);
    int to = ToOf(m);
    int piece = squares[from];
    MoveKind kind = KindOf(m);

    // The old castling and en passant terms leave the key here; the new ones enter it below, once
    // they are known.
    next.key ^= CastlingKey[castling];
    if (enPassant != NoSquare) next.key ^= EnPassantKey[FileOf(enPassant)];
    next.enPassant = NoSquare;
    ++next.halfmoveClock;

    if (kind == Castling) {
        // The king's move fixes the rook's: e1 to g1 brings h1 to f1, and e1 to c1 brings a1 to
        // d1.
        bool isShort = to > from;
        int rookFrom = isShort ? from + 3 : from - 4;
        int rookTo = isShort ? from + 1 : from - 1;
        next.Remove(from);
        next.Remove(rookFrom);
        next.Put(piece, to);
        next.Put(MakePiece(us, Rook), rookTo);
    } else {
        if (kind == EnPassant) {
            next.Remove(us == White ? to - 8 : to + 8);
            next.halfmoveClock = 0;
        } else if (squares[to] != NoPiece) {
            // The captured man goes before the mover arrives, or both would be recorded on the
            // square.
            next.Remove(to);
            next.halfmoveClock = 0;
        }
        next.Remove(from);
        next.Put(kind == Promotion ? MakePiece(us, PromotionOf(m)) : piece, to);
        if (TypeOf(piece) == Pawn) {
            next.halfmoveClock = 0;
            // For a pawn this holds for a double step alone: e2 to e4 is 12 ^ 28 = 16, while e2 to
            // e3 is 12 ^ 20 = 24. The passed square is the mean, 20.
            if ((to ^ from) == 16) {
                int passed = (from + to) / 2;
                next.side = ~us;  // the capture test looks from the side that will move
                if (next.CanCaptureEnPassant(passed)) next.enPassant = passed;
            }
        }
    }
    // The target square counts too, as a captured rook ends its side's right: a rook going from h1
    // to h8 clears the short right of both sides.
    next.castling = castling & ~(CastlingMask[from] | CastlingMask[to]);
    next.key ^= CastlingKey[next.castling];
    if (next.enPassant != NoSquare) next.key ^= EnPassantKey[FileOf(next.enPassant)];
    next.side = ~us;
    next.key ^= TurnKey;
    if (us == Black) ++next.fullmoveNumber;
    // Out of check, only the king itself, en passant or a piece on a line with the king can
    // expose it.
    bool verify = checked || TypeOf(piece) == King || kind == EnPassant ||
                  (QueenRayTable[KingSquare(us)] & SquareBit(from));
    if (verify && next.IsAttacked(next.KingSquare(us), ~us)) return false;
    // Asked from the other king's side, so that the next mover already knows whether it is in
    // check.
    next.checked = next.IsAttacked(next.KingSquare(~us), us);
    return true;
}

// Works out the key without building a board. The rook's part of castling, a pawn taken en passant
// and a newly created en passant square are left out, so for such moves the value differs from the
// key MakeMove produces.
Key Board::KeyAfter(Move m) const {
    int from = FromOf(m);
    int to = ToOf(m);
    int piece = squares[from];
    Key k = key ^ TurnKey ^ CastlingKey[castling] ^
            CastlingKey[castling & ~(CastlingMask[from] | CastlingMask[to])];
    if (enPassant != NoSquare) k ^= EnPassantKey[FileOf(enPassant)];
    if (piece == NoPiece) return k;
    k ^= PieceKey[piece][from];
    k ^= PieceKey[KindOf(m) == Promotion ? MakePiece(side, PromotionOf(m)) : piece][to];
    if (squares[to] != NoPiece) k ^= PieceKey[squares[to]][to];
    return k;
}

// Passes the turn. The men and castling rights stay as copied, so the key changes just by the en
// passant and turn terms.
void Board::MakeNullMove(Board& next) const {
    std::memcpy(&next, this, sizeof(Board));
    if (enPassant != NoSquare) next.key ^= EnPassantKey[FileOf(enPassant)];
    next.enPassant = NoSquare;
    next.side = ~side;
    next.key ^= TurnKey;
    next.halfmoveClock = 0;  // no repetition reaches back across a passed move
    next.checked = false;    // a null move is only made when not in check
}

// Plays out the captures on the target square, cheapest attacker first, and tells whether the
// mover comes out at threshold or better. Pins are ignored, and special move kinds count as an
// even exchange. A rook taking a pawn guarded by a pawn, threshold 0: swap is 100, then 500 - 100
// = 400, then 100 - 400 = -300, so the answer is false.
bool Board::SeeAtLeast(Move m, int threshold) const {
    if (KindOf(m) != Normal) return threshold <= 0;
    int from = FromOf(m);
    int to = ToOf(m);
    int captured = squares[to] == NoPiece ? 6 : TypeOf(squares[to]);
    int swap = SeeValue[captured] - threshold;
    // Even winning the target for nothing would not be enough.
    if (swap < 0) return false;
    swap = SeeValue[TypeOf(squares[from])] - swap;
    // Even losing the moving man for nothing in return still meets the threshold. A pawn taking a
    // knight gives 100 - 320 = -220.
    if (swap <= 0) return true;

    // The mover is lifted so that sliders behind it join in. The target's bit does not matter,
    // because the attacks are looked up from that very square.
    Bitboard occ = occupied ^ SquareBit(from) ^ SquareBit(to);
    Color stm = side;
    Bitboard attackers = AttackersTo(to, occ);
    Bitboard diagonal = Pieces(Bishop) | Pieces(Queen);
    Bitboard straight = Pieces(Rook) | Pieces(Queen);
    int result = 1;
    while (true) {
        stm = ~stm;
        attackers &= occ;
        Bitboard mine = attackers & byColor[stm];
        if (!mine) break;
        // Assumes that the side now capturing comes out ahead; the next capture turns it round
        // again.
        result ^= 1;
        int type = Pawn;
        Bitboard least = 0;
        for (; type <= King; ++type) {
            least = mine & Pieces(stm, PieceType(type));
            if (least) break;
        }
        // A king may take last but not into a remaining attacker; in that case the capture does
        // not count and the result flips back.
        if (type == King) return (attackers & byColor[~stm]) ? (result ^ 1) : result;
        swap = SeeValue[type] - swap;
        // The side that just captured stays ahead even if it loses this man, so the outcome is
        // settled. Comparing with result, 0 or 1, gives a tie to the side that made the move.
        if (swap < result) break;
        occ ^= SquareBit(LowestSquare(least));
        // Lifting a man can uncover a slider behind it on the same line; a knight uncovers nothing
        // towards the target. Men already used may reappear here, and the mask with occ at the top
        // of the loop drops them.
        if (type == Pawn || type == Bishop || type == Queen)
            attackers |= BishopAttacks(to, occ) & diagonal;
        if (type == Rook || type == Queen) attackers |= RookAttacks(to, occ) & straight;
    }
    return result != 0;
}

// True for bare kings, for a single minor piece, and for bishops that all stand on squares of one
// colour. Two or more minors with a knight among them count as enough.
bool Board::InsufficientMaterial() const {
    if (Pieces(Pawn) | Pieces(Rook) | Pieces(Queen)) return false;
    Bitboard minors = Pieces(Knight) | Pieces(Bishop);
    if (PopCount(minors) <= 1) return true;
    if (Pieces(Knight)) return false;
    constexpr Bitboard DarkSquares = 0xAA55AA55AA55AA55ULL;
    Bitboard bishops = Pieces(Bishop);
    return (bishops & DarkSquares) == 0 || (bishops & ~DarkSquares) == 0;
}

Move Board::ParseMove(const char* text) const {
    if (!text) return NoMove;
    const char* p = SkipBlanks(text);
    for (int i = 0; i < 4; ++i) {
        char lo = i % 2 == 0 ? 'a' : '1';
        // The terminating zero fails this range test, so short text is refused without reading
        // past its end.
        if (p[i] < lo || p[i] > lo + 7) return NoMove;
    }
    int from = MakeSquare(p[0] - 'a', p[1] - '1');
    int to = MakeSquare(p[2] - 'a', p[3] - '1');
    PieceType promo = NoPieceType;
    char c = p[4];
    if (c == 'q' || c == 'Q') promo = Queen;
    if (c == 'r' || c == 'R') promo = Rook;
    if (c == 'b' || c == 'B') promo = Bishop;
    if (c == 'n' || c == 'N') promo = Knight;
    MoveList legal;
    GenerateLegalMoves(legal);
    for (int i = 0; i < legal.count; ++i) {
        Move m = legal.moves[i];
        if (FromOf(m) != from || ToOf(m) != to) continue;
        // A promotion needs its letter and other moves must not have one: e7e8 alone finds no
        // promotion, and e2e4q finds nothing.
        if (KindOf(m) == Promotion ? PromotionOf(m) == promo : promo == NoPieceType) return m;
    }
    return NoMove;
}

// Writes coordinates such as e2e4 or e7e8q. The buffer's six characters are room for the longest
// form and its terminating zero.
void Board::MoveText(Move m, char out[6]) {
    int from = FromOf(m);
    int to = ToOf(m);
    out[0] = char('a' + FileOf(from));
    out[1] = char('1' + RankOf(from));
    out[2] = char('a' + FileOf(to));
    out[3] = char('1' + RankOf(to));
    out[4] = 0;
    if (KindOf(m) == Promotion) {
        out[4] = "nbrq"[PromotionOf(m) - Knight];
        out[5] = 0;
    }
}

}  // namespace zugwerk
