#pragma once

// Magic multipliers found once by the search in Bitboards.cpp (fixed seed) and kept here so
// that start-up only fills the tables; a number that stopped fitting would be searched anew.

#include <cstdint>

namespace zugwerk {

extern const std::uint64_t RookMagicNumbers[64];
extern const std::uint64_t BishopMagicNumbers[64];

}  // namespace zugwerk
