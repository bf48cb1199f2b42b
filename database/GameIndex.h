#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/ByteString.h"
#include "database/AppendOnlyArray.h"
#include "pgn/GameSource.h"

// One game of the index: its number, the header fields shown in lists, and the byte range
// [start, end) that it occupies in the file. Regions of consecutive games touch; the first
// takes in anything before the first game.
struct CIndexEntry {
    std::int32_t number = 0;
    CByteString white;
    CByteString black;
    CByteString date;
    CByteString event;
    CByteString eco;
    CByteString site;
    CByteString result;
    std::int64_t start = 0;
    std::int64_t end = 0;
};

// The index of a file, kept compact: each distinct text once (names, events, dates and
// sites repeat from game to game), a site's last path segment (unique in exported games)
// apart from the rest, and per game only the end of its region and the numbers of its
// texts. One thread builds it while others read the games published so far.
class CIndexStore {
  public:
    // A game's texts, as pointers into the field texts (HeaderFieldCount of them).
    bool AddGame(std::int64_t start, std::int64_t end, const CHeaderFields& fields);
    std::int64_t Count() const { return rows.Count(); }
    std::int64_t Start(std::int64_t i) const { return i == 0 ? firstStart : rows[i - 1].end; }
    std::int64_t End(std::int64_t i) const { return rows[i].end; }
    // The text of a field; the site is two texts, so it is built.
    CByteString Field(std::int64_t i, HeaderField field) const;
    // The texts of a field that are stored: a site's two parts, one text for the others.
    std::uint32_t TextId(std::int64_t i, int slot) const { return rows[i].text[slot]; }
    const char* Text(std::uint32_t id) const {
        return blocks[id >> BlockBits] + (id & ((1u << BlockBits) - 1));
    }
    // Heap bytes held by the rows and texts.
    std::int64_t Bytes() const;
    // Frees what only the builder needs, once the index is complete.
    void FinishBuilding();

    // Row slots: the fields in their order, and the site's last segment after them.
    static constexpr int SiteTailSlot = HeaderFieldCount;
    static constexpr int SlotCount = HeaderFieldCount + 1;

  private:
    static constexpr int BlockBits = 20;
    static constexpr std::uint32_t BlockSize = 1u << BlockBits;
    struct CRow {
        std::int64_t end;
        std::uint32_t text[SlotCount];
    };
    // False when memory cannot be had.
    bool Intern(const char* text, std::uint32_t length, std::uint32_t* id);
    bool Store(const char* text, std::uint32_t length, std::uint32_t* id);
    bool Rehash();

    CAppendOnlyArray<CRow, 10> rows;
    CAppendOnlyArray<char*, 6> blocks;
    std::int64_t firstStart = 0;
    // The builder's own: room left in the last block, and the table of interned texts.
    std::uint32_t blockUsed = BlockSize;
    std::vector<std::uint32_t> table;
    std::uint32_t interned = 0;

  public:
    CIndexStore() = default;
    CIndexStore(const CIndexStore&) = delete;
    CIndexStore& operator=(const CIndexStore&) = delete;
    ~CIndexStore();
};

// The games of a file, or those of them that a search found, by position. Copies share
// the stored texts, so search results stay valid after the database closes. While the
// database indexes on one thread, Count and the rows below it may be read on another.
class CGameIndex {
  public:
    CGameIndex();
    std::int32_t Count() const;
    CIndexEntry operator[](std::int32_t i) const;
    // The game's number in the file (its position in the file's own index).
    std::int32_t Number(std::int32_t i) const { return subset ? numbers[i] : i; }
    std::int64_t Start(std::int32_t i) const { return store->Start(Number(i)); }
    std::int64_t End(std::int32_t i) const { return store->End(Number(i)); }
    CByteString Field(std::int32_t i, HeaderField field) const {
        return store->Field(Number(i), field);
    }
    void Clear();
    std::int64_t Bytes() const { return store->Bytes(); }

  private:
    friend class CDatabase;
    std::shared_ptr<CIndexStore> store;
    std::vector<std::int32_t> numbers;
    bool subset = false;
};
