#pragma once

// The transposition table: buckets of two 16-byte entries, one kept by depth and one always
// replaced. Its size is the largest power of two of buckets that fits the memory it is given,
// never more; when that much cannot be had it halves until it can.

#include <cstddef>

#include "plugins/zugwerk/Types.h"

namespace zugwerk {

enum Bound : std::uint8_t { BoundNone = 0, BoundUpper = 1, BoundLower = 2, BoundExact = 3 };

struct TableEntry {
    Key key;
    Move move;
    std::int16_t score;
    std::int16_t eval;
    std::uint8_t depth;
    std::uint8_t flags;  // bound in bits 0-1, search generation above
    Bound GetBound() const { return Bound(flags & 3); }
};

class TranspositionTable {
  public:
    TranspositionTable() = default;
    TranspositionTable(const TranspositionTable&) = delete;
    TranspositionTable& operator=(const TranspositionTable&) = delete;
    ~TranspositionTable();

    void Resize(std::size_t bytes);
    void Clear();
    // Marks the entries of earlier searches as replaceable.
    void NewSearch() { generation = std::uint8_t((generation + 4) & 0xFC); }
    std::size_t Bytes() const { return bucketCount * sizeof(Bucket); }

    // The entry for key, or null.
    const TableEntry* Probe(Key key) const;
    void Prefetch(Key key) const {
        if (buckets) __builtin_prefetch(&buckets[key & (bucketCount - 1)]);
    }
    void Store(Key key, Move move, int score, int eval, int depth, Bound bound);
    // Permille of the entries written by this search, from a sample at the table's start.
    int Permille() const;

  private:
    struct Bucket {
        TableEntry deep;
        TableEntry recent;
    };
    Bucket* buckets = nullptr;
    std::size_t bucketCount = 0;
    std::uint8_t generation = 0;
};

// Mate scores are stored relative to the node, so that they stay right at another ply.
inline int ScoreToTable(int score, int ply) {
    return score >= MateBound ? score + ply : score <= -MateBound ? score - ply : score;
}
inline int ScoreFromTable(int score, int ply) {
    return score >= MateBound ? score - ply : score <= -MateBound ? score + ply : score;
}

}  // namespace zugwerk
