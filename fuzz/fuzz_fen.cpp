// Any text as FEN: reading never fails, and what is written back reads back to itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rules/Position.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CPosition position;
    position.SetFromFen(text.c_str());
    // Exactly the documented buffer size, on the heap, so that a longer text is caught.
    char* fen = static_cast<char*>(std::malloc(FenBufferSize));
    position.GetFen(fen);

    EngineMove moves[MaxMoves];
    std::uint16_t count = 0;
    position.GenerateLegalMoves(moves, &count);
    position.IsLegalPosition();
    std::int32_t state = 0;
    position.GetGameState(&state);
    if (count > 0) {
        position.MoveToSan(moves[0], true);
        position.MakeMove(moves[count - 1]);
        position.TakeBack();
    }

    CPosition copy;
    copy.SetFromFen(fen);
    char again[FenBufferSize];
    copy.GetFen(again);
    if (std::strcmp(fen, again) != 0) std::abort();
    std::free(fen);
    return 0;
}
