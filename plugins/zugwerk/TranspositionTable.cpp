#include "plugins/zugwerk/TranspositionTable.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace zugwerk {

TranspositionTable::~TranspositionTable() {
    std::free(buckets);
}

void TranspositionTable::Resize(std::size_t bytes) {
    std::free(buckets);
    buckets = nullptr;
    bucketCount = 0;
    if (bytes < sizeof(Bucket)) return;
    std::size_t count = 1;
    while (count * 2 * sizeof(Bucket) <= bytes) count *= 2;
    for (; count >= 1 && !buckets; count /= 2) {
        buckets = static_cast<Bucket*>(std::calloc(count, sizeof(Bucket)));
        if (buckets) bucketCount = count;
        if (count == 1) break;
    }
}

void TranspositionTable::Clear() {
    if (buckets) std::memset(static_cast<void*>(buckets), 0, bucketCount * sizeof(Bucket));
}

const TableEntry* TranspositionTable::Probe(Key key) const {
    if (!buckets) return nullptr;
    const Bucket& b = buckets[key & (bucketCount - 1)];
    if (b.deep.key == key && b.deep.GetBound() != BoundNone) return &b.deep;
    if (b.recent.key == key && b.recent.GetBound() != BoundNone) return &b.recent;
    return nullptr;
}

void TranspositionTable::Store(Key key, Move move, int score, int eval, int depth, Bound bound) {
    if (!buckets) return;
    Bucket& b = buckets[key & (bucketCount - 1)];
    if (depth < 0) depth = 0;
    TableEntry* target = &b.recent;
    bool stale = (b.deep.flags & 0xFC) != generation;
    if (b.deep.key == key || stale || depth >= b.deep.depth || b.deep.GetBound() == BoundNone) {
        target = &b.deep;
    } else if (b.recent.key == key) {
        target = &b.recent;
    }
    // Keep a known best move when the new result has none.
    if (move == NoMove && target->key == key) move = target->move;
    if (target == &b.deep && b.deep.key != key && !stale && b.deep.GetBound() != BoundNone)
        b.recent = b.deep;
    target->key = key;
    target->move = move;
    target->score = std::int16_t(score);
    target->eval = std::int16_t(eval);
    target->depth = std::uint8_t(depth);
    target->flags = std::uint8_t(generation | bound);
}

int TranspositionTable::Permille() const {
    std::size_t sample = bucketCount < 500 ? bucketCount : 500;
    if (sample == 0) return 0;
    std::size_t used = 0;
    for (std::size_t i = 0; i < sample; ++i)
        for (const TableEntry& e : {buckets[i].deep, buckets[i].recent})
            if (e.GetBound() != BoundNone && (e.flags & 0xFC) == generation) ++used;
    return int(used * 1000 / (2 * sample));
}

}  // namespace zugwerk
