// Any text as a move in SAN or a looser form, on a few positions with every kind of move:
// what reads is a legal move.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rules/Position.h"

namespace {

const char* const Positions[] = {
    StartPositionFen,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
    "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2",
    // Promotions, checks, pins, an en-passant square no double step left, and a king that
    // could be taken.
    "2r1k3/1P1P4/8/8/8/8/5p2/4K3 b - - 0 1",
    "4k3/8/8/b7/8/4n3/3P4/4K3 w - - 0 1",
    "rnbqkbnr/ppppp1pp/5p2/7Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 0 2",
    "4k3/8/8/8/3pP3/8/3PB3/4K3 w - e3 0 2",
    "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1",
};

bool IsLegal(CPosition& position, EngineMove m) {
    EngineMove moves[MaxMoves];
    std::uint16_t count = 0;
    position.GenerateLegalMoves(moves, &count);
    for (std::uint16_t i = 0; i < count; ++i) {
        if (moves[i] == m) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CPosition position;
    for (const char* fen : Positions) {
        position.SetFromFen(fen);
        const EngineMove m = position.SanToMove(text.c_str());
        if (m == NoMove) continue;
        // Every text that reads names a legal move.
        if (!IsLegal(position, m)) std::abort();
        const CByteString san = position.MoveToSan(m, true);
        if (san.IsEmpty()) std::abort();
        char before[FenBufferSize];
        position.GetFen(before);
        position.MakeMove(m);
        position.TakeBack();
        char after[FenBufferSize];
        position.GetFen(after);
        // Taking back restores everything but a clock read from FEN, which these lack.
        if (std::strcmp(before, after) != 0) std::abort();
    }
    return 0;
}
