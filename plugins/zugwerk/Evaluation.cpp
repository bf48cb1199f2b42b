#include "plugins/zugwerk/Evaluation.h"

#include "plugins/zugwerk/EvaluationWeights.h"
#include "plugins/zugwerk/PieceSquareTables.h"

namespace zugwerk {

namespace {

const EvaluationWeights& W = Weights;

// Masks per colour and square: the squares ahead on the pawn's own file, and ahead on its own
// and both neighbouring files (where an enemy pawn stops it from being passed).
struct PawnMasks {
    Bitboard front[2][64];
    Bitboard passed[2][64];
    Bitboard adjacentFiles[8];
    PawnMasks() {
        for (int file = 0; file < 8; ++file)
            adjacentFiles[file] =
                (file > 0 ? FileBits(file - 1) : 0) | (file < 7 ? FileBits(file + 1) : 0);
        for (int sq = 0; sq < 64; ++sq) {
            Bitboard aheadWhite = 0;
            Bitboard aheadBlack = 0;
            for (int r = RankOf(sq) + 1; r < 8; ++r) aheadWhite |= RankBits(r);
            for (int r = RankOf(sq) - 1; r >= 0; --r) aheadBlack |= RankBits(r);
            Bitboard file = FileBits(FileOf(sq));
            Bitboard span = file | adjacentFiles[FileOf(sq)];
            front[White][sq] = file & aheadWhite;
            front[Black][sq] = file & aheadBlack;
            passed[White][sq] = span & aheadWhite;
            passed[Black][sq] = span & aheadBlack;
        }
    }
};

const PawnMasks Masks;

Bitboard AdjacentFiles(int file) {
    return Masks.adjacentFiles[file];
}

struct Terms {
    int mg = 0;
    int eg = 0;
};

// Isolated, doubled and passed pawns of one side, added to t; the passed pawns are returned.
Bitboard EvaluatePawns(const Board& b, Color us, Terms& t) {
    Bitboard ownPawns = b.Pieces(us, Pawn);
    Bitboard enemyPawns = b.Pieces(~us, Pawn);
    Bitboard passed = 0;
    Bitboard pawns = ownPawns;
    while (pawns) {
        int sq = PopLowest(pawns);
        if (!(AdjacentFiles(FileOf(sq)) & ownPawns)) {
            t.mg -= W.IsolatedPawnMg;
            t.eg -= W.IsolatedPawnEg;
        }
        Bitboard front = Masks.front[us][sq];
        if (front & ownPawns) {
            t.mg -= W.DoubledPawnMg;
            t.eg -= W.DoubledPawnEg;
        } else if (!(Masks.passed[us][sq] & enemyPawns)) {
            int rank = RelativeRank(us, sq);
            t.mg += W.PassedPawnMg[rank];
            t.eg += W.PassedPawnEg[rank];
            passed |= SquareBit(sq);
        }
    }
    return passed;
}

// The squares one side attacks: by piece kind, all of them, and those attacked at least twice.
struct Attacks {
    Bitboard by[6];
    Bitboard all;
    Bitboard twice;
    int kingAttackUnits;  // against the enemy king's zone
    int kingAttackers;
};

void InitAttacks(const Board& b, Color us, Attacks& a) {
    Bitboard pawns = b.Pieces(us, Pawn);
    Bitboard north = ShiftForward(us, pawns);
    for (Bitboard& by : a.by) by = 0;
    a.by[Pawn] = ShiftEast(north) | ShiftWest(north);
    a.by[King] = KingAttackTable[b.KingSquare(us)];
    a.all = a.by[Pawn] | a.by[King];
    a.twice = (ShiftEast(north) & ShiftWest(north)) | (a.by[Pawn] & a.by[King]);
    a.kingAttackUnits = 0;
    a.kingAttackers = 0;
}

void EvaluateSide(const Board& b, Color us, Attacks& own, const Attacks& enemy, Terms& t) {
    Color them = ~us;
    Bitboard ownPawns = b.Pieces(us, Pawn);
    Bitboard enemyPawns = b.Pieces(them, Pawn);
    Bitboard occ = b.occupied;
    Bitboard mobilityArea = ~(ownPawns | b.Pieces(us, King)) & ~enemy.by[Pawn];
    int enemyKing = b.KingSquare(them);
    Bitboard kingZone = KingAttackTable[enemyKing] | SquareBit(enemyKing);
    kingZone |= them == White ? ShiftNorth(kingZone) : ShiftSouth(kingZone);
    // Unrolled, each kind's attacks and weights are known when compiling its loop.
#pragma GCC unroll 4
    for (int type = Knight; type <= Queen; ++type) {
        Bitboard pieces = b.Pieces(us, PieceType(type));
        int index = type - Knight;
        while (pieces) {
            int sq = PopLowest(pieces);
            Bitboard attacks = PieceAttacks(PieceType(type), sq, occ);
            own.twice |= own.all & attacks;
            own.all |= attacks;
            own.by[type] |= attacks;
            int mobility = PopCount(attacks & mobilityArea) - W.MobilityCentre[index];
            t.mg += mobility * W.MobilityMg[index];
            t.eg += mobility * W.MobilityEg[index];
            Bitboard zoneHits = attacks & kingZone;
            if (zoneHits) {
                ++own.kingAttackers;
                own.kingAttackUnits += W.KingAttackWeight[index] * PopCount(zoneHits);
            }
            if (type == Knight || type == Bishop) {
                // An outpost: in the enemy's half or near it, held by an own pawn and out of
                // reach of every enemy pawn.
                int rank = RelativeRank(us, sq);
                Bitboard span = Masks.passed[us][sq] & ~FileBits(FileOf(sq));
                if (rank >= 3 && rank <= 5 && (own.by[Pawn] & SquareBit(sq)) &&
                    !(span & enemyPawns)) {
                    t.mg += type == Knight ? W.KnightOutpostMg : W.BishopOutpostMg;
                    t.eg += type == Knight ? W.KnightOutpostEg : W.BishopOutpostEg;
                }
            }
            if (type == Rook) {
                Bitboard file = FileBits(FileOf(sq));
                if (!(file & ownPawns)) {
                    if (!(file & enemyPawns)) {
                        t.mg += W.RookOpenFileMg;
                        t.eg += W.RookOpenFileEg;
                    } else {
                        t.mg += W.RookHalfOpenFileMg;
                        t.eg += W.RookHalfOpenFileEg;
                    }
                }
            }
        }
    }
    if (PopCount(b.Pieces(us, Bishop)) >= 2) {
        t.mg += W.BishopPairMg;
        t.eg += W.BishopPairEg;
    }
    int ownKing = b.KingSquare(us);
    // Pawn shield in front of a king still at home.
    if (RelativeRank(us, ownKing) <= 1) {
        int kingFile = FileOf(ownKing);
        Bitboard shieldFiles = FileBits(kingFile) | AdjacentFiles(kingFile);
        Bitboard near =
            us == White ? ShiftNorth(SquareBit(ownKing)) : ShiftSouth(SquareBit(ownKing));
        Bitboard nearRank = RankBits(RankOf(LowestSquare(near)));
        Bitboard farRank = us == White ? ShiftNorth(nearRank) : ShiftSouth(nearRank);
        t.mg += W.ShieldPawnNear * PopCount(ownPawns & shieldFiles & nearRank);
        t.mg += W.ShieldPawnFar * PopCount(ownPawns & shieldFiles & farRank);
    }
}

// The attack on the enemy king: the pieces bearing on its zone, the checks they could give
// from squares the enemy does not hold, and the squares around it that only its king or queen
// defends. Counts only with several attackers and a queen to finish the job.
void EvaluateKingAttack(const Board& b, Color us, const Attacks& own, const Attacks& enemy,
                        Terms& t) {
    if (!b.Pieces(us, Queen)) return;
    int king = b.KingSquare(~us);
    Bitboard weak = own.all & ~enemy.twice & (~enemy.all | enemy.by[King] | enemy.by[Queen]);
    Bitboard safe = ~b.byColor[us] & (~enemy.all | (weak & own.twice));
    Bitboard rookLines = RookAttacks(king, b.occupied);
    Bitboard bishopLines = BishopAttacks(king, b.occupied);
    int units = own.kingAttackUnits;
    int checkers = 0;
    Bitboard checks = rookLines & own.by[Rook] & safe;
    if (checks) {
        units += W.SafeCheckUnits[Rook - Knight];
        ++checkers;
    }
    if ((rookLines | bishopLines) & own.by[Queen] & safe & ~checks) {
        units += W.SafeCheckUnits[Queen - Knight];
        ++checkers;
    }
    if (bishopLines & own.by[Bishop] & safe) {
        units += W.SafeCheckUnits[Bishop - Knight];
        ++checkers;
    }
    if (KnightAttackTable[king] & own.by[Knight] & safe) {
        units += W.SafeCheckUnits[0];
        ++checkers;
    }
    units += W.WeakKingRingUnits * PopCount(KingAttackTable[king] & weak);
    if (own.kingAttackers + (checkers > 0 ? 1 : 0) < 2) return;
    int danger = units * units / W.KingDangerDivisor;
    t.mg += danger > W.KingDangerMax ? W.KingDangerMax : danger;
}

// Passed pawns: the own king near and the enemy king far from the path, a path the enemy
// does not control, rooks behind the pawn, and a pawn the lone enemy king cannot catch.
void EvaluatePassed(const Board& b, Color us, const PawnCache::Entry& pawnEntry, const Attacks& own,
                    const Attacks& enemy, Terms& t) {
    Color them = ~us;
    int ownKing = b.KingSquare(us);
    int enemyKing = b.KingSquare(them);
    bool pawnEnding = !b.HasNonPawnMaterial(them);
    Bitboard rooks = b.Pieces(Rook) | b.Pieces(Queen);
    Bitboard passed = pawnEntry.passed[us];
    while (passed) {
        int sq = PopLowest(passed);
        int stop = us == White ? sq + 8 : sq - 8;
        if (stop < 0 || stop >= 64) continue;
        int rank = RelativeRank(us, sq);
        int weight = rank - 1;
        t.eg += (DistanceTable[enemyKing][stop] - DistanceTable[ownKing][stop]) * weight *
                W.PassedKingDistanceEg;

        Bitboard path = Masks.front[us][sq];
        Bitboard behind = Masks.front[them][sq];
        Bitboard rooksBehind = behind & rooks & RookAttacks(sq, b.occupied);
        if (rooksBehind & b.byColor[us]) t.eg += W.RookBehindPasserEg;
        if (rooksBehind & b.byColor[them]) t.eg -= W.RookBehindPasserEg;

        if (pawnEnding && !(path & b.byColor[us])) {
            // The rule of the square: the king cannot reach the promotion square in time.
            int promotion = MakeSquare(FileOf(sq), us == White ? 7 : 0);
            int steps = 7 - (rank == 1 ? 2 : rank);
            int kingSteps = DistanceTable[enemyKing][promotion] - (b.side == them ? 1 : 0);
            if (kingSteps > steps) t.eg += W.UnstoppablePasserEg;
        }

        if (rank < 3 || (b.occupied & SquareBit(stop))) continue;
        int scale = 5 * rank - 13;
        // A rook or queen behind the pawn watches its whole path.
        Bitboard unsafe = Masks.passed[us][sq] & (enemy.all | b.byColor[them]);
        if (rooksBehind & b.byColor[them]) unsafe |= path;
        Bitboard guarded = own.all;
        if (rooksBehind & b.byColor[us]) guarded |= path;
        int mg = 0;
        int eg = 0;
        if (!unsafe) {
            mg = W.PassedFreeMg;
            eg = W.PassedFreeEg;
        } else if (!(unsafe & path)) {
            mg = W.PassedSafePathMg;
            eg = W.PassedSafePathEg;
        } else if (!(unsafe & SquareBit(stop))) {
            mg = W.PassedSafeStopMg;
            eg = W.PassedSafeStopEg;
        }
        if (guarded & SquareBit(stop)) {
            mg += W.PassedGuardedStopMg;
            eg += W.PassedGuardedStopEg;
        }
        t.mg += mg * scale;
        t.eg += eg * scale;
    }
}

// Threats against the enemy's pieces: attacked by pawns, by minor pieces, by rooks or by
// the king while not well defended, hanging outright, and pawn pushes that would attack one.
void EvaluateThreats(const Board& b, Color us, const Attacks& own, const Attacks& enemy, Terms& t) {
    Color them = ~us;
    Bitboard enemies = b.byColor[them];
    Bitboard enemyPieces = enemies & ~b.Pieces(them, Pawn) & ~b.Pieces(them, King);

    // Pieces attacked by a pawn that is itself safe.
    Bitboard ownPawns = b.Pieces(us, Pawn);
    Bitboard safePawns = ownPawns & (own.all | ~enemy.all);
    int count = PopCount(PawnAttacksOf(us, safePawns) & enemyPieces);
    t.mg += count * W.ThreatBySafePawnMg;
    t.eg += count * W.ThreatBySafePawnEg;

    // Defended well: by a pawn, or twice where we attack only once.
    Bitboard strong = enemy.by[Pawn] | (enemy.twice & ~own.twice);
    Bitboard defended = enemyPieces & strong;
    Bitboard weak = enemies & ~strong & own.all;
    Bitboard targets = (defended | weak) & (own.by[Knight] | own.by[Bishop]);
    while (targets) {
        int type = TypeOf(b.squares[PopLowest(targets)]);
        if (type == King) continue;
        t.mg += W.ThreatByMinorMg[type];
        t.eg += W.ThreatByMinorEg[type];
    }
    targets = weak & own.by[Rook];
    while (targets) {
        int type = TypeOf(b.squares[PopLowest(targets)]);
        if (type == King) continue;
        t.mg += W.ThreatByRookMg[type];
        t.eg += W.ThreatByRookEg[type];
    }
    count = PopCount(weak & own.by[King] & ~b.Pieces(them, King));
    t.mg += count * W.ThreatByKingMg;
    t.eg += count * W.ThreatByKingEg;
    count = PopCount(weak & ~b.Pieces(them, King) & (~enemy.all | (enemyPieces & own.twice)));
    t.mg += count * W.HangingMg;
    t.eg += count * W.HangingEg;

    // Safe pawn pushes (one step, or two from the home rank) that would attack a piece.
    Bitboard empty = ~b.occupied;
    Bitboard pushes = ShiftForward(us, ownPawns) & empty;
    Bitboard third = RankBits(us == White ? 2 : 5);
    pushes |= ShiftForward(us, pushes & third) & empty;
    pushes &= ~enemy.by[Pawn] & (own.all | ~enemy.all);
    count = PopCount(PawnAttacksOf(us, pushes) & enemyPieces);
    t.mg += count * W.ThreatByPawnPushMg;
    t.eg += count * W.ThreatByPawnPushEg;
}

int NonPawnMaterial(const Board& b, Color c) {
    int material = 0;
    for (int type = Knight; type <= Queen; ++type)
        material += PopCount(b.Pieces(c, PieceType(type))) * PieceValueMg[type];
    return material;
}

constexpr Bitboard DarkSquares = 0xAA55AA55AA55AA55ULL;

bool OnDarkSquare(int sq) {
    return (DarkSquares >> sq) & 1;
}

// One bishop a side, on squares of opposite colours.
bool IsOppositeBishops(const Board& b) {
    Bitboard white = b.Pieces(White, Bishop);
    Bitboard black = b.Pieces(Black, Bishop);
    return PopCount(white) == 1 && PopCount(black) == 1 &&
           OnDarkSquare(LowestSquare(white)) != OnDarkSquare(LowestSquare(black));
}

// The strong side's pawns all on one rook file, with the defending king in the corner in
// front of them and a bishop (if any) that never covers the corner: a fortress.
bool IsRookPawnFortress(const Board& b, Color strong) {
    Bitboard pawns = b.Pieces(strong, Pawn);
    Bitboard pieces = b.byColor[strong] & ~pawns & ~b.Pieces(strong, King);
    if (pieces & ~b.Pieces(strong, Bishop)) return false;
    if (PopCount(pieces) > 1 || (b.byColor[~strong] & ~b.Pieces(~strong, King))) return false;
    int file = (pawns & ~FileBits(0)) == 0 ? 0 : (pawns & ~FileBits(7)) == 0 ? 7 : -1;
    if (file < 0) return false;
    int corner = MakeSquare(file, strong == White ? 7 : 0);
    if (pieces && OnDarkSquare(LowestSquare(pieces)) == OnDarkSquare(corner)) return false;
    return DistanceTable[b.KingSquare(~strong)][corner] <= 1;
}

}  // namespace

int EndgameScale(const Board& b, Color strong) {
    Color weak = ~strong;
    int strongMaterial = NonPawnMaterial(b, strong);
    int weakMaterial = NonPawnMaterial(b, weak);
    if (!b.Pieces(strong, Pawn)) {
        // A lone minor piece cannot mate; two knights cannot force it against a bare king.
        if (strongMaterial <= PieceValueMg[Bishop]) return 0;
        if (!b.Pieces(weak, Pawn) && strongMaterial == 2 * PieceValueMg[Knight] &&
            PopCount(b.Pieces(strong, Knight)) == 2)
            return 0;
        // Up by no more than a minor piece (rook and minor against rook, rook against minor):
        // rarely won.
        if (strongMaterial - weakMaterial <= PieceValueMg[Bishop]) return ScaleNormal / 8;
        return ScaleNormal;
    }
    if (IsRookPawnFortress(b, strong)) return 0;
    // Bishops of opposite colours alone: a pawn or two more rarely wins. (With other pieces
    // on the board, scaling them down measured weaker.)
    if (IsOppositeBishops(b) && strongMaterial == PieceValueMg[Bishop] &&
        weakMaterial == PieceValueMg[Bishop]) {
        int extra = PopCount(b.Pieces(strong, Pawn)) - PopCount(b.Pieces(weak, Pawn));
        int scale = ScaleNormal / 4 + (extra > 1 ? (extra - 1) * ScaleNormal / 8 : 0);
        return scale < ScaleNormal ? scale : ScaleNormal;
    }
    return ScaleNormal;
}

int Evaluate(const Board& b, PawnCache* cache) {
    PawnCache::Entry local;
    PawnCache::Entry& pawns = cache ? cache->Slot(b.pawnKey) : local;
    if (!pawns.valid || pawns.key != b.pawnKey) {
        Terms white;
        Terms black;
        pawns.passed[White] = EvaluatePawns(b, White, white);
        pawns.passed[Black] = EvaluatePawns(b, Black, black);
        pawns.mg = white.mg - black.mg;
        pawns.eg = white.eg - black.eg;
        pawns.key = b.pawnKey;
        pawns.valid = true;
    }
    Attacks attacks[2];
    InitAttacks(b, White, attacks[White]);
    InitAttacks(b, Black, attacks[Black]);
    Terms white;
    Terms black;
    EvaluateSide(b, White, attacks[White], attacks[Black], white);
    EvaluateSide(b, Black, attacks[Black], attacks[White], black);
    EvaluateThreats(b, White, attacks[White], attacks[Black], white);
    EvaluateThreats(b, Black, attacks[Black], attacks[White], black);
    EvaluateKingAttack(b, White, attacks[White], attacks[Black], white);
    EvaluateKingAttack(b, Black, attacks[Black], attacks[White], black);
    EvaluatePassed(b, White, pawns, attacks[White], attacks[Black], white);
    EvaluatePassed(b, Black, pawns, attacks[Black], attacks[White], black);
    int mg = b.psqMg + pawns.mg + white.mg - black.mg;
    int eg = b.psqEg + pawns.eg + white.eg - black.eg;
    int phase = b.phase > 24 ? 24 : b.phase;

    // Known drawish endings pull the side ahead towards a draw.
    Color strong = (mg * phase + eg * (24 - phase)) >= 0 ? White : Black;
    int scale = EndgameScale(b, strong);
    if (scale == 0) return 0;
    int score = (mg * phase + eg * (24 - phase)) / 24 * scale / ScaleNormal;
    return (b.side == White ? score : -score) + W.Tempo * scale / ScaleNormal;
}

}  // namespace zugwerk
