#pragma once

// Written by tools/calibrate/calibrate.py; do not edit by hand. The measured rating of each
// rung of the strength ladder at 10+0.1 (seconds), one thread, Hash 16, on the scale of
// Stockfish's UCI_Elo; rungs that measured no stronger than the one below are left out.

#include "plugins/zugwerk/Strength.h"

namespace zugwerk {

inline constexpr StrengthCalibrationRow StrengthCalibration[] = {
    {0, 600, 0},  {1, 800, 0},  {2, 1000, 0}, {3, 1200, 0}, {4, 1400, 0},  {5, 1550, 0},
    {6, 1700, 0}, {7, 1850, 0}, {8, 2000, 0}, {9, 2150, 0}, {10, 2300, 0}, {11, 2450, 0},
};
inline constexpr int StrengthCalibrationRows =
    int(sizeof(StrengthCalibration) / sizeof(StrengthCalibration[0]));

}  // namespace zugwerk
