#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

// Writes 16-bit mono PCM as a RIFF WAVE file. Samples are clipped to [-1, 1].
bool WriteWav(const std::string& path, const std::vector<float>& samples, uint32_t sampleRate);

}  // namespace soundgen
