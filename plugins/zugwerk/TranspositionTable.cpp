#include "plugins/zugwerk/TranspositionTable.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace zugwerk {

namespace {

// Large tables are laid out on 2 MB boundaries and offered to the kernel as huge pages: the
// probes land all over the table, and with small pages nearly every one misses the address
// cache as well as the data cache.
constexpr std::size_t HugePage = std::size_t(2) << 20;

void* AllocateZeroed(std::size_t bytes) {
    if (bytes < HugePage) return std::calloc(1, bytes);
    // The table's size is a power of two, so a multiple of the alignment.
    void* memory = std::aligned_alloc(HugePage, bytes);
    if (!memory) return nullptr;
#if defined(MADV_HUGEPAGE)
    madvise(memory, bytes, MADV_HUGEPAGE);
#endif
    std::memset(memory, 0, bytes);
    return memory;
}

}  // namespace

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
        buckets = static_cast<Bucket*>(AllocateZeroed(count * sizeof(Bucket)));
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
