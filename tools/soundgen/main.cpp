// pawnwise-soundgen: synthesises the move sounds of the program.
//
//   pawnwise-soundgen OUT_DIR
//
// Writes OUT_DIR/move1.wav to OUT_DIR/move4.wav (16-bit mono PCM); the same bytes on every run.

#include "MoveSounds.h"
#include "WavWriter.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pawnwise-soundgen OUT_DIR\n");
        return 2;
    }
    for (int n = 1; n <= 4; ++n) {
        std::string path = std::string(argv[1]) + "/move" + std::to_string(n) + ".wav";
        if (!soundgen::WriteWav(path, soundgen::MoveSound(n), soundgen::kSampleRate)) {
            std::fprintf(stderr, "pawnwise-soundgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
