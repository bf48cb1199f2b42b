#pragma once

// A Polyglot opening book: sorted 16-byte big-endian entries (key, move, weight, learn data).
// A file that cannot be read, is empty, has a size that is not a multiple of 16 or is not
// sorted is no book. The file is read again only when its path, size or time changes.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "plugins/zugwerk/Board.h"

namespace zugwerk {

class OpeningBook {
  public:
    // Makes path the book in use; false when it is no usable book.
    bool Open(const char* path);
    void Close();
    bool IsOpen() const { return !entries.empty(); }
    // A legal book move for the position, chosen at random by weight, or NoMove.
    Move Probe(const Board& board);

  private:
    struct Entry {
        Key key;
        std::uint16_t move;
        std::uint16_t weight;
    };
    std::vector<Entry> entries;
    std::string loadedPath;
    long long loadedSize = -1;
    long long loadedTime = 0;
    std::mt19937_64 random{std::random_device{}()};
};

}  // namespace zugwerk
