/*
 * Fills the lookup tables behind the attack functions: pawns, knights and kings by stepping,
 * sliders through magic multiplication. InitTables does the magic tables before the last loop,
 * because that loop already asks RookAttacks and BishopAttacks. SlidingAttacks walks the rays and
 * is the reference that every magic number is tested against. No attack may be looked up before
 * InitBitboards has returned.
 */
#include "plugins/zugwerk/Bitboards.h"

#include <cstdlib>
#include <mutex>

#include "plugins/zugwerk/MagicNumbers.h"

namespace zugwerk {

Bitboard PawnAttackTable[2][64];
Bitboard KnightAttackTable[64];
Bitboard KingAttackTable[64];
Magic RookMagics[64];
Magic BishopMagics[64];
Bitboard BetweenTable[64][64];
int DistanceTable[64][64];
Bitboard QueenRayTable[64];

namespace {

// One block per slider, shared by the 64 squares: a square takes 2 to the power of its mask's bit
// count, and these sizes are the sums. A rook on a1 takes 4096 entries, one on d4 1024.
Bitboard rookTable[0x19000];
Bitboard bishopTable[0x1480];

// Attacks of a slider found by walking the rays, used to fill the magic tables.
Bitboard SlidingAttacks(int sq, Bitboard occupied, const int (*directions)[2]) {
    Bitboard attacks = 0;
    for (int d = 0; d < 4; ++d) {
        int file = FileOf(sq) + directions[d][0];
        int rank = RankOf(sq) + directions[d][1];
        while (file >= 0 && file < 8 && rank >= 0 && rank < 8) {
            int to = MakeSquare(file, rank);
            attacks |= SquareBit(to);
            // The blocker's square is added before the ray stops, so it counts as attacked
            // whichever side owns it; move generation masks out its own men.
            if (occupied & SquareBit(to)) break;
            file += directions[d][0];
            rank += directions[d][1];
        }
    }
    return attacks;
}

constexpr int RookDirections[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int BishopDirections[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// xorshift64*: a small generator with a fixed seed so that the magics are the same every run.
struct Random {
    std::uint64_t state;
    std::uint64_t Next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 2685821657736338717ULL;
    }
    // ANDing three draws leaves about one bit in eight set; such sparse factors are more likely to
    // work as magics.
    std::uint64_t Sparse() { return Next() & Next() & Next(); }
};

void InitMagics(Magic* magics, Bitboard* table, const int (*directions)[2],
                const std::uint64_t* known) {
    Random random{0x5A17E3C0FFEE1234ULL};
    static Bitboard occupancy[4096];
    static Bitboard reference[4096];
    static int epoch[4096];
    static int attempt = 0;  // shared by both tables: the epoch marks stay valid
    Bitboard* next = table;
    for (int sq = 0; sq < 64; ++sq) {
        // A man on the last square of a ray hides nothing behind it, so the edges are left out of
        // the mask, except along the slider's own rank or file. A rook on a1 keeps a2 to a7 and b1
        // to g1, 12 squares, hence shift 52.
        Bitboard edges = ((RankBits(0) | RankBits(7)) & ~RankBits(RankOf(sq))) |
                         ((FileBits(0) | FileBits(7)) & ~FileBits(FileOf(sq)));
        Magic& m = magics[sq];
        m.mask = SlidingAttacks(sq, 0, directions) & ~edges;
        m.shift = 64 - PopCount(m.mask);
        m.attacks = next;
        int size = 0;
        Bitboard subset = 0;
        do {
            occupancy[size] = subset;
            reference[size] = SlidingAttacks(sq, subset, directions);
            ++size;
            // Steps through every subset of the mask from empty to full, then wraps to 0, which
            // ends the loop.
            subset = (subset - m.mask) & m.mask;
        } while (subset);
        // Try the known number first, then sparse random ones until one maps every occupancy
        // without a harmful collision.
        bool first = true;
        // A harmful collision leaves i short of size, so the next candidate is tried.
        for (int i = 0; i < size;) {
            if (first) {
                m.magic = known[sq];
                first = false;
            } else {
                do {
                    m.magic = random.Sparse();
                } while (PopCount((m.mask * m.magic) >> 56) < 6);
            }
            ++attempt;
            for (i = 0; i < size; ++i) {
                unsigned index = m.Index(occupancy[i]);
                // An older mark means the slot is unused in this attempt, which saves clearing the
                // table after a failed number. Two occupancies may share a slot when their attacks
                // are equal.
                if (epoch[index] < attempt) {
                    epoch[index] = attempt;
                    next[index] = reference[i];
                } else if (next[index] != reference[i]) {
                    break;
                }
            }
        }
        next += size;
    }
}

void InitTables() {
    for (int sq = 0; sq < 64; ++sq) {
        Bitboard b = SquareBit(sq);
        PawnAttackTable[White][sq] = PawnAttacksOf(White, b);
        PawnAttackTable[Black][sq] = PawnAttacksOf(Black, b);
        Bitboard knight = 0;
        Bitboard king = 0;
        constexpr int knightSteps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                           {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
        for (const auto& step : knightSteps) {
            int f = FileOf(sq) + step[0];
            int r = RankOf(sq) + step[1];
            if (f >= 0 && f < 8 && r >= 0 && r < 8) knight |= SquareBit(MakeSquare(f, r));
        }
        for (int df = -1; df <= 1; ++df) {
            for (int dr = -1; dr <= 1; ++dr) {
                int f = FileOf(sq) + df;
                int r = RankOf(sq) + dr;
                if ((df || dr) && f >= 0 && f < 8 && r >= 0 && r < 8)
                    king |= SquareBit(MakeSquare(f, r));
            }
        }
        KnightAttackTable[sq] = knight;
        KingAttackTable[sq] = king;
    }
    InitMagics(RookMagics, rookTable, RookDirections, RookMagicNumbers);
    InitMagics(BishopMagics, bishopTable, BishopDirections, BishopMagicNumbers);
    for (int a = 0; a < 64; ++a) {
        QueenRayTable[a] = RookAttacks(a, 0) | BishopAttacks(a, 0);
        for (int b = 0; b < 64; ++b) {
            int df = std::abs(FileOf(a) - FileOf(b));
            int dr = std::abs(RankOf(a) - RankOf(b));
            DistanceTable[a][b] = df > dr ? df : dr;
            // Stays 0 for unaligned pairs. For a1 and a4 the two blocked rook attacks meet on a2
            // and a3.
            BetweenTable[a][b] = 0;
            if (a == b) continue;
            if (RookAttacks(a, 0) & SquareBit(b))
                BetweenTable[a][b] = RookAttacks(a, SquareBit(b)) & RookAttacks(b, SquareBit(a));
            else if (BishopAttacks(a, 0) & SquareBit(b))
                BetweenTable[a][b] =
                    BishopAttacks(a, SquareBit(b)) & BishopAttacks(b, SquareBit(a));
        }
    }
}

}  // namespace

void InitBitboards() {
    static std::once_flag once;
    std::call_once(once, InitTables);
}

}  // namespace zugwerk
