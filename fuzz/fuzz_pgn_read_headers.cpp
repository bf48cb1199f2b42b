// ReadHeaders on arbitrary bytes, game after game as the index scan does it, then each
// game read completely from its start: no input may crash the reader or loop forever.
#include <cstdint>
#include <cstdio>

#include "pgn/PgnReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (file == nullptr) return 0;
    CPgnReader reader;
    std::int64_t start = 0;
    std::int64_t end = 0;
    CGame* game = nullptr;
    while (reader.ReadHeaders(file, start, &end, &game)) {
        delete game;
        if (end <= start || end > static_cast<std::int64_t>(size)) __builtin_trap();
        CGame* whole = nullptr;
        std::int64_t stop = 0;
        if (reader.ReadGame(file, start, &stop, &whole)) delete whole;
        start = end;
    }
    std::fclose(file);
    return 0;
}
