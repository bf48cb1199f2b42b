#include "MoveSounds.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {

const double kPi = std::acos(-1.0);

struct Mode {
    double frequency;  // Hz
    double amplitude;
    double decay;  // seconds for the mode to fall to 1/e
};

// A tiny linear congruential generator: the noise must be the same on every run.
class Noise {
  public:
    double Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return double(state_ >> 8) / double(1u << 24) * 2.0 - 1.0;
    }

  private:
    uint32_t state_ = 0x2545F491u;
};

// Adds one knock starting at `start` seconds.
void AddKnock(std::vector<float>& out, double start, double gain, const std::vector<Mode>& modes,
              double noiseGain, double noiseDecay, double noiseCutoff) {
    const double rate = kSampleRate;
    const size_t first = size_t(start * rate);
    Noise noise;
    // One-pole low-pass for the noise: a soft tap rather than a hiss.
    const double alpha = 1.0 - std::exp(-2.0 * kPi * noiseCutoff / rate);
    double lowPassed = 0;
    for (size_t i = first; i < out.size(); ++i) {
        const double t = double(i - first) / rate;
        // A 1.5 ms rise keeps the start free of a click.
        const double rise = std::min(1.0, t / 0.0015);
        double v = 0;
        for (const Mode& m : modes)
            v += m.amplitude * std::exp(-t / m.decay) * std::sin(2.0 * kPi * m.frequency * t);
        lowPassed += alpha * (noise.Next() - lowPassed);
        v += noiseGain * std::exp(-t / noiseDecay) * lowPassed;
        out[i] += float(gain * rise * v);
    }
}

// Scales the peak to -3 dBFS and fades the last 15 ms out.
void Finish(std::vector<float>& out) {
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    const float scale = peak > 0 ? 0.708f / peak : 1.0f;
    const size_t fade = size_t(0.015 * kSampleRate);
    for (size_t i = 0; i < out.size(); ++i) {
        float s = out[i] * scale;
        size_t left = out.size() - i;
        if (left < fade) s *= float(left) / float(fade);
        out[i] = s;
    }
}

std::vector<float> Silence(double seconds) {
    return std::vector<float>(size_t(seconds * kSampleRate), 0.0f);
}

const std::vector<Mode> kLightWood = {{930, 1.0, 0.022}, {2150, 0.45, 0.012}, {3900, 0.18, 0.006}};
const std::vector<Mode> kHeavyWood = {
    {610, 1.0, 0.034}, {1330, 0.5, 0.018}, {2520, 0.22, 0.009}, {190, 0.35, 0.030}};
const std::vector<Mode> kClick = {{2300, 0.8, 0.006}, {4100, 0.4, 0.004}};
const std::vector<Mode> kThump = {
    {520, 1.0, 0.045}, {1120, 0.45, 0.022}, {2230, 0.2, 0.010}, {150, 0.6, 0.040}};

}  // namespace

std::vector<float> MoveSound(int number) {
    std::vector<float> out;
    switch (number) {
        case 1:
            out = Silence(0.12);
            AddKnock(out, 0.0, 0.8, kLightWood, 0.5, 0.003, 3000);
            break;
        case 2:
            out = Silence(0.16);
            AddKnock(out, 0.0, 1.0, kHeavyWood, 0.6, 0.004, 2200);
            break;
        case 3:
            out = Silence(0.17);
            AddKnock(out, 0.0, 0.55, kClick, 0.5, 0.002, 5000);
            AddKnock(out, 0.035, 0.8, kLightWood, 0.5, 0.003, 3000);
            break;
        case 4:
            out = Silence(0.24);
            AddKnock(out, 0.0, 0.6, kClick, 0.6, 0.002, 5000);
            AddKnock(out, 0.045, 1.0, kThump, 0.7, 0.005, 1800);
            break;
        default:
            return {};
    }
    Finish(out);
    return out;
}

}  // namespace soundgen
