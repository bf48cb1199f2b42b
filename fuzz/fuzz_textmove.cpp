// Any text as a coordinate move on the engine-side position: only a legal move is played,
// and taking it back restores the position.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rules/Position.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CPosition position;
    position.SetFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    std::uint8_t board[128];
    std::memcpy(board, position.board, sizeof board);
    const std::uint32_t count = position.historyCount;
    EngineMove legal[MaxMoves];
    std::uint16_t legalCount = 0;
    position.GenerateLegalMoves(legal, &legalCount);
    position.MakeTextMove(text.c_str());
    if (position.historyCount != count) {
        // The text passed the turn or played one of the legal moves.
        std::uint8_t played[128];
        std::memcpy(played, position.board, sizeof played);
        position.TakeBack();
        bool found = std::memcmp(played, board, sizeof played) == 0;
        for (std::uint16_t i = 0; i < legalCount && !found; ++i) {
            position.MakeMove(legal[i]);
            found = std::memcmp(played, position.board, sizeof played) == 0;
            position.TakeBack();
        }
        if (!found) std::abort();
        position.MakeTextMove(text.c_str());
        EngineMove moves[MaxMoves];
        std::uint16_t n = 0;
        position.GenerateLegalMoves(moves, &n);
        std::int32_t state = 0;
        position.GetGameState(&state);
        char fen[FenBufferSize];
        position.GetFen(fen);
        position.TakeBack();
    }
    if (std::memcmp(board, position.board, sizeof board) != 0) std::abort();
    if (position.historyCount != 0) std::abort();
    return 0;
}
