/*
 * Checks the four committed move sounds as raw bytes. Each file is read whole, its WAV header
 * fields are decoded by hand and its samples measured; then the files are compared with each other
 * and with freshly generated ones. The offsets expect a plain 44-byte header with the fmt and data
 * chunks back to back. The last comparison is byte for byte, so a change in the generator's output
 * needs new committed files.
 */
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty vector, not an error, so a missing sound shows up in
// the size check.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The top byte is widened first, because a value of 0x80 or more shifted by 24 does not fit a
// signed int. The caller makes sure that four bytes exist at the offset.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

std::string SoundPath(const std::string& dir, int n) {
    return dir + "/move" + std::to_string(n) + ".wav";
}

TEST(MoveSounds, AreShortCleanMonoPcm) {
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> b = ReadBytes(SoundPath(RESOURCES_DIR "/sounds", n));
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(0, std::memcmp(b.data(), "RIFF", 4));
        // The RIFF size leaves out its own tag and size field, 8 bytes together.
        EXPECT_EQ(Le32(b, 4), b.size() - 8);
        EXPECT_EQ(0, std::memcmp(b.data() + 8, "WAVEfmt ", 8));
        EXPECT_EQ(Le16(b, 20), 1);   // PCM
        EXPECT_EQ(Le16(b, 22), 1);   // mono
        EXPECT_EQ(Le16(b, 34), 16);  // bits
        const uint32_t rate = Le32(b, 24);
        // Bytes per second: one channel of two-byte samples.
        EXPECT_EQ(Le32(b, 28), rate * 2);
        EXPECT_EQ(0, std::memcmp(b.data() + 36, "data", 4));
        const uint32_t bytes = Le32(b, 40);
        ASSERT_EQ(bytes, b.size() - 44);

        std::vector<double> s;
        // The cast brings back the sign: 0x8000 becomes -32768 and so -1.0.
        for (size_t i = 44; i + 1 < b.size(); i += 2) s.push_back(int16_t(Le16(b, i)) / 32768.0);
        const double seconds = double(s.size()) / rate;
        EXPECT_GE(seconds, 0.05);
        EXPECT_LE(seconds, 0.4);  // short: several moves may follow each other quickly
        double peak = 0;
        for (double v : s) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.3);   // clearly audible
        EXPECT_LT(peak, 0.95);  // never clipped
        // No click at either end.
        EXPECT_LT(std::fabs(s.front()), 0.02);
        EXPECT_LT(std::fabs(s.back()), 0.02);
    }
}

TEST(MoveSounds, AreDifferent) {
    for (int a = 1; a <= 4; ++a)
        for (int b = a + 1; b <= 4; ++b)
            EXPECT_NE(ReadBytes(SoundPath(RESOURCES_DIR "/sounds", a)),
                      ReadBytes(SoundPath(RESOURCES_DIR "/sounds", b)))
                << a << " " << b;
}

TEST(MoveSounds, GeneratorReproducesTheCommittedFiles) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    ASSERT_EQ(RunGenerator(SOUNDGEN, dir.Path()), 0);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(ReadBytes(SoundPath(dir.Path(), n)),
                  ReadBytes(SoundPath(RESOURCES_DIR "/sounds", n)))
            << "move" << n << ".wav: run the regenerate_sounds target and commit the result";
}

}  // namespace
