/*
 * Walks the tree in place on the caller's position: each MakeMove is paired with a TakeBack, so
 * the position comes back restored.
 */
#include "rules/Perft.h"

std::uint64_t Perft(CPosition& position, int depth) {
    if (depth <= 0) return 1;
    EngineMove moves[MaxMoves];
    std::uint16_t count = 0;
    position.GenerateLegalMoves(moves, &count);
    if (depth == 1) return count;
    std::uint64_t nodes = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        position.MakeMove(moves[i]);
        nodes += Perft(position, depth - 1);
        position.TakeBack();
    }
    return nodes;
}
