/*
 * Packs the header texts of a file's games into large character blocks and gives out 32-bit ids
 * for them, so that a game's row is little more than numbers. AddGame interns the fields through a
 * hash table, appends a row of ids and publishes it; Field follows the ids back to the text.
 * CGameIndex is a view over such a store, which copies share: the whole file, or a list of game
 * numbers. Games must be added in file order, by one thread.
 */
#include "database/GameIndex.h"

#include <cstdlib>
#include <cstring>

namespace {

std::uint32_t HashOf(const char* text, std::uint32_t length) {
    std::uint32_t hash = 2166136261u;
    for (std::uint32_t i = 0; i < length; ++i) {
        hash ^= static_cast<unsigned char>(text[i]);
        hash *= 16777619u;
    }
    return hash;
}

// Where a site's last path segment starts ("https://host/g123" splits before "g123"), or
// length when the text has no such segment and is kept whole.
std::uint32_t TailStart(const char* text, std::uint32_t length) {
    std::uint32_t i = length;
    while (i > 0 && text[i - 1] != '/') --i;
    return i == 0 || i == length ? length : i;
}

}  // namespace

CIndexStore::~CIndexStore() {
    for (std::int64_t b = 0; b < blocks.Appended(); ++b) std::free(blocks[b]);
}

// An id is the block number above 20 bits of offset: offset 5 in block 2 gives 2 * 1048576 + 5 =
// 2097157. That leaves 12 bits for the block, hence the limit of 4096 blocks. blockUsed starts at
// BlockSize, so the first call allocates.
bool CIndexStore::Store(const char* text, std::uint32_t length, std::uint32_t* id) {
    // A text never straddles two blocks; a long one gets a block of its own.
    if (blockUsed + length + 1 > BlockSize) {
        if (blocks.Appended() >= (std::int64_t{1} << (32 - BlockBits))) return false;
        const std::size_t size = length + 1 > BlockSize ? length + 1 : BlockSize;
        char* block = static_cast<char*>(std::malloc(size));
        if (block == nullptr) return false;
        if (!blocks.Append(block)) {
            std::free(block);
            return false;
        }
        blocks.Publish();
        blockUsed = 0;
    }
    char* block = blocks[blocks.Appended() - 1];
    std::memcpy(block + blockUsed, text, length);
    block[blockUsed + length] = '\0';
    *id = static_cast<std::uint32_t>((blocks.Appended() - 1) << BlockBits) | blockUsed;
    blockUsed += length + 1;
    // A text of a block of its own fills it.
    if (blockUsed > BlockSize) blockUsed = BlockSize;
    return true;
}

bool CIndexStore::Rehash() {
    const std::size_t size = table.empty() ? 1024 : table.size() * 2;
    std::vector<std::uint32_t> bigger(size, 0);
    for (std::uint32_t id : table) {
        if (id == 0) continue;
        const char* text = Text(id);
        // The length is not stored; strlen recovers it because AddGame cuts texts at a NUL before
        // interning them.
        const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(text));
        std::size_t s = HashOf(text, length) & (size - 1);
        while (bigger[s] != 0) s = (s + 1) & (size - 1);
        bigger[s] = id;
    }
    table.swap(bigger);
    return true;
}

bool CIndexStore::Intern(const char* text, std::uint32_t length, std::uint32_t* id) {
    // Text 0 is the empty text, the first of the first block.
    if (length == 0) {
        *id = 0;
        return blocks.Appended() > 0 || Store("", 0, id);
    }
    // The empty text must take id 0 first, since 0 marks a free slot in the table.
    if (blocks.Appended() == 0) {
        std::uint32_t empty = 0;
        if (!Store("", 0, &empty)) return false;
    }
    // Keeps the table at most half full, so the probe below always meets a free slot. With 1024
    // slots, the 513th text makes it double. The mask has to be taken afterwards.
    if ((interned + 1) * 2 > table.size() && !Rehash()) return false;
    const std::size_t mask = table.size() - 1;
    std::size_t s = HashOf(text, length) & mask;
    while (table[s] != 0) {
        const char* other = Text(table[s]);
        if (std::memcmp(other, text, length) == 0 && other[length] == '\0') {
            *id = table[s];
            return true;
        }
        s = (s + 1) & mask;
    }
    if (!Store(text, length, id)) return false;
    table[s] = *id;
    ++interned;
    return true;
}

bool CIndexStore::AddGame(std::int64_t start, std::int64_t end, const CHeaderFields& fields) {
    CRow row;
    row.end = end;
    row.text[SiteTailSlot] = 0;
    for (int f = 0; f < HeaderFieldCount; ++f) {
        std::uint32_t length = fields.length[f];
        // A NUL ends a text, as in a CByteString.
        const void* nul = std::memchr(fields.text[f], '\0', length);
        if (nul != nullptr)
            length = static_cast<std::uint32_t>(static_cast<const char*>(nul) - fields.text[f]);
        std::uint32_t kept = length;
        if (f == FieldSite) {
            kept = TailStart(fields.text[f], length);
            if (kept < length &&
                !Store(fields.text[f] + kept, length - kept, &row.text[SiteTailSlot]))
                return false;
        }
        if (!Intern(fields.text[f], kept, &row.text[f])) return false;
    }
    // Later starts are not kept: Start takes the previous row's end, so regions must touch. With
    // ends 300 and 750, game 1 starts at 300.
    if (rows.Appended() == 0) firstStart = start;
    if (!rows.Append(row)) return false;
    // Published last, when the texts the row refers to are in place for readers on other threads.
    rows.Publish();
    return true;
}

CByteString CIndexStore::Field(std::int64_t i, HeaderField field) const {
    const CRow& row = rows[i];
    CByteString text(Text(row.text[field]));
    if (field == FieldSite && row.text[SiteTailSlot] != 0) text += Text(row.text[SiteTailSlot]);
    return text;
}

std::int64_t CIndexStore::Bytes() const {
    return rows.Bytes() + blocks.Bytes() +
           static_cast<std::int64_t>(blocks.Appended()) * BlockSize +
           static_cast<std::int64_t>(table.capacity() * sizeof(std::uint32_t));
}

void CIndexStore::FinishBuilding() {
    // Swapping with an empty vector releases the memory, which clear() would keep. Ids already
    // given out stay valid, as they point into the blocks.
    std::vector<std::uint32_t>().swap(table);
    interned = 0;
}

CGameIndex::CGameIndex() : store(std::make_shared<CIndexStore>()) {}

std::int32_t CGameIndex::Count() const {
    // The flag, not an empty list, tells a search that found nothing from the whole file.
    return subset ? static_cast<std::int32_t>(numbers.size())
                  : static_cast<std::int32_t>(store->Count());
}

CIndexEntry CGameIndex::operator[](std::int32_t i) const {
    CIndexEntry entry;
    const std::int32_t n = Number(i);
    entry.number = n;
    entry.white = store->Field(n, FieldWhite);
    entry.black = store->Field(n, FieldBlack);
    entry.date = store->Field(n, FieldDate);
    entry.event = store->Field(n, FieldEvent);
    entry.eco = store->Field(n, FieldEco);
    entry.site = store->Field(n, FieldSite);
    entry.result = store->Field(n, FieldResult);
    entry.start = store->Start(n);
    entry.end = store->End(n);
    return entry;
}

void CGameIndex::Clear() {
    numbers.clear();
    subset = false;
    // Search results may still share the texts: an index that holds games gets new ones.
    if (store->Count() != 0 || store.use_count() > 1) store = std::make_shared<CIndexStore>();
}
