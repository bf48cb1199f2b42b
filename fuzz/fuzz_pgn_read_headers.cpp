// ReadHeaders on arbitrary bytes, game after game as the index scan does it, then each
// game read completely from its start: no input may crash the reader or loop forever,
// and a game that reads must end where its region ends, so that no text of the region
// is passed over. The fast scan of the index must find the same games with the same
// fields, wherever its blocks end.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pgn/PgnReader.h"

namespace {

class CRecorder : public CHeaderSink {
  public:
    bool TakeGame(std::int64_t start, std::int64_t end, const CHeaderFields& fields) override {
        std::string line = std::to_string(start) + "-" + std::to_string(end);
        for (int f = 0; f < HeaderFieldCount; ++f) {
            line += '|';
            line += std::string(fields.text[f], fields.length[f]).c_str();
        }
        games.push_back(line);
        return true;
    }
    std::vector<std::string> games;
};

}  // namespace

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
        if (reader.ReadGame(file, start, &stop, &whole)) {
            delete whole;
            // stop is the last character of the token after the game, or the file's
            // last one: earlier than the region's last character, the reader stopped
            // before the region's end.
            if (stop + 1 < end) __builtin_trap();
        }
        start = end;
    }
    std::fclose(file);

    // The fast scan reads by file descriptor: the bytes go to a file in memory.
    const int fd = ::memfd_create("pgn", 0);
    if (fd < 0) return 0;
    std::FILE* stream = ::fdopen(fd, "w+b");
    if (stream == nullptr) {
        ::close(fd);
        return 0;
    }
    std::fwrite(data, 1, size, stream);
    std::fflush(stream);
    CPgnReader slow;
    CRecorder expected;
    slow.CGameSource::ScanHeaders(stream, 0, expected);
    for (std::size_t block : {std::size_t{61}, std::size_t{4} << 20}) {
        CPgnReader fast;
        fast.SetScanBlock(block);
        CRecorder found;
        fast.ScanHeaders(stream, 0, found);
        if (found.games != expected.games) __builtin_trap();
    }
    std::fclose(stream);
    return 0;
}
