#pragma once

#include <cstdint>

#include "rules/Position.h"

// Leaf nodes of the legal-move tree below the position, depth half-moves deep. The last level
// is counted from the legal move list without making its moves.
std::uint64_t Perft(CPosition& position, int depth);
