#pragma once

#include <cstdint>
#include <cstdio>

// Writes count realistic games to an open stream: random but legal play from the start
// position, the tags a site or program export carries, clock and text comments, NAGs and
// short variations, written by the program's own PGN writer. The same seed gives the same
// games. Returns false when writing failed.
bool WriteCorpus(std::FILE* out, std::int32_t count, std::uint32_t seed);
