/*
 * Builds the whole WAVE image in memory, header then samples, and only then opens the file, so the
 * sizes in the header are known up front and disk errors come down to one write and one close.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace soundgen {

namespace {

// RIFF wants the low byte first: 0x1234 goes out as 34 12.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, uint16_t(v & 0xFFFF));
    Put16(out, uint16_t(v >> 16));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

bool WriteWav(const std::string& path, const std::vector<float>& samples, uint32_t sampleRate) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts the bytes after this field: 100 samples give 236.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);  // size of the format block
    Put16(out, 1);   // PCM
    Put16(out, 1);   // mono
    Put32(out, sampleRate);
    Put32(out, sampleRate * 2);  // bytes per second
    Put16(out, 2);               // bytes per frame
    Put16(out, 16);              // bits per sample
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : samples) {
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put16(out, uint16_t(int16_t(v)));
    }

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // fclose comes first so the file is closed even after a short write.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

}  // namespace soundgen
