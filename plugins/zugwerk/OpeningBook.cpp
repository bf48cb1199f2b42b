/*
 * Loads a whole book file into memory as decoded entries and answers position lookups from them.
 * Open decodes and checks the file once, and Probe then relies on the ascending key order it
 * established. Probe matches each stored move against the board's generated legal moves, so a
 * stale or colliding entry cannot yield an illegal move, and draws one by weight.
 */
#include "plugins/zugwerk/OpeningBook.h"

#include <sys/stat.h>

#include <cstdio>

namespace zugwerk {

namespace {

constexpr long long MaxBookBytes = 256LL * 1024 * 1024;

std::uint64_t ReadBigEndian(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

void OpeningBook::Close() {
    entries.clear();
    loadedPath.clear();
    // No real file has size -1, so the next Open cannot take the cleared state for a loaded book.
    loadedSize = -1;
}

bool OpeningBook::Open(const char* path) {
    if (!path || !*path) {
        Close();
        return false;
    }
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) {
        Close();
        return false;
    }
    long long size = info.st_size;
    long long time = info.st_mtime;
    if (loadedPath == path && loadedSize == size && loadedTime == time) return IsOpen();
    Close();
    // Recorded before the checks below, so a rejected file that stays unchanged is not read again:
    // the test above then returns false through IsOpen.
    loadedPath = path;
    loadedSize = size;
    loadedTime = time;
    if (size <= 0 || size % 16 != 0 || size > MaxBookBytes) return false;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (got != bytes.size()) return false;
    entries.resize(bytes.size() / 16);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const unsigned char* p = &bytes[i * 16];
        entries[i].key = ReadBigEndian(p, 8);
        entries[i].move = std::uint16_t(ReadBigEndian(p + 8, 2));
        entries[i].weight = std::uint16_t(ReadBigEndian(p + 10, 2));
        // Equal neighbouring keys pass, since one position may have several moves.
        if (i > 0 && entries[i].key < entries[i - 1].key) {
            entries.clear();  // not sorted: not a Polyglot book
            return false;
        }
    }
    return true;
}

Move OpeningBook::Probe(const Board& board) {
    if (entries.empty()) return NoMove;
    // Finds the first entry whose key is not below the board's; with keys 3, 5, 5, 9 and board key
    // 5, lo ends at 1.
    std::size_t lo = 0;
    std::size_t hi = entries.size();
    while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (entries[mid].key < board.key) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    MoveList legal;
    board.GenerateLegalMoves(legal);
    Move candidates[64];
    std::uint32_t weights[64];
    int count = 0;
    std::uint32_t total = 0;
    for (std::size_t i = lo; i < entries.size() && entries[i].key == board.key && count < 64; ++i) {
        // Polyglot move: to (bits 0-5), from (6-11), promotion 1-4 = n b r q (12-14);
        // castling is written as the king taking its own rook.
        int to = entries[i].move & 63;
        int from = (entries[i].move >> 6) & 63;
        int promo = (entries[i].move >> 12) & 7;
        // Only a king's move is rewritten: 4 to 7 becomes 4 to 6, the form the legal moves use.
        if (board.squares[from] == MakePiece(board.side, King)) {
            if (from == 4 && to == 7) to = 6;
            if (from == 4 && to == 0) to = 2;
            if (from == 60 && to == 63) to = 62;
            if (from == 60 && to == 56) to = 58;
        }
        for (int j = 0; j < legal.count; ++j) {
            Move m = legal.moves[j];
            if (FromOf(m) != from || ToOf(m) != to) continue;
            bool isPromotion = KindOf(m) == Promotion;
            if (isPromotion != (promo != 0)) continue;
            // Promo 4 gives Knight + 3, the queen.
            if (isPromotion && PromotionOf(m) != PieceType(Knight + promo - 1)) continue;
            // Skipping zero weights keeps total above zero whenever count is, which the modulo
            // below needs.
            if (entries[i].weight == 0) break;
            candidates[count] = m;
            weights[count] = entries[i].weight;
            total += entries[i].weight;
            ++count;
            break;
        }
    }
    if (count == 0) return NoMove;
    std::uint32_t pick = std::uint32_t(random() % total);
    // Weights 3 and 1 give total 4: picks 0 to 2 choose the first move, 3 the second.
    for (int i = 0; i < count; ++i) {
        if (pick < weights[i]) return candidates[i];
        pick -= weights[i];
    }
    return candidates[count - 1];
}

}  // namespace zugwerk
