// pawnwise-pgngen: writes a corpus of realistic generated games, for benchmarks and for
// trying the PGN code on large files.
#include <cstdio>
#include <cstdlib>

#include "tools/pgngen/CorpusGenerator.h"

// Exit status 2 means bad arguments, 1 a file error.
int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fputs("usage: pawnwise-pgngen FILE GAMES [SEED]\n", stderr);
        return 2;
    }
    const long games = std::strtol(argv[2], nullptr, 10);
    const unsigned long seed = argc == 4 ? std::strtoul(argv[3], nullptr, 10) : 1;
    // Text without a leading number parses as 0 and is refused here; the upper bound keeps the
    // cast to 32 bits lossless.
    if (games <= 0 || games > 100000000) {
        std::fputs("pawnwise-pgngen: GAMES must be a positive number\n", stderr);
        return 2;
    }
    // An existing file is emptied.
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "pawnwise-pgngen: cannot write %s\n", argv[1]);
        return 1;
    }
    const bool ok =
        WriteCorpus(out, static_cast<std::int32_t>(games), static_cast<std::uint32_t>(seed));
    // fclose comes first in the condition so that the file is closed even when WriteCorpus has
    // failed.
    if (std::fclose(out) != 0 || !ok) {
        std::fprintf(stderr, "pawnwise-pgngen: error while writing %s\n", argv[1]);
        return 1;
    }
    return 0;
}
