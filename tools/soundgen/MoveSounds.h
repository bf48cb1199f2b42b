#pragma once

#include <cstdint>
#include <vector>

namespace soundgen {

inline constexpr uint32_t kSampleRate = 22050;

// The four move sounds, synthesised as wooden knocks (a few decaying resonances and a
// short filtered noise burst for the attack), deterministic to the sample:
//   1: a quiet move of a light piece (pawn, knight, bishop): a light, high knock;
//   2: a quiet move of a heavy piece (rook, queen, king): a fuller, lower knock;
//   3: a capture of a light piece: the click of two pieces, then a light knock;
//   4: any other capture: the click, then a heavy knock with a low thump.
std::vector<float> MoveSound(int number);

}  // namespace soundgen
