#pragma once

// Written by tools/calibrate/calibrate.py; do not edit by hand. The measured rating of each
// rung of the strength ladder at 5+0.05 (seconds), one thread, Hash 16, on the scale of
// Stockfish's UCI_Elo; rungs that measured no stronger than the one below are left out.

#include "plugins/zugwerk/Strength.h"

namespace zugwerk {

inline constexpr StrengthCalibrationRow StrengthCalibration[] = {
    {0, 200, 0},  {1, 350, 0},  {2, 500, 0},  {3, 650, 0},  {4, 800, 0},   {5, 950, 0},
    {6, 1150, 0}, {7, 1350, 0}, {8, 1600, 0}, {9, 1850, 0}, {10, 2100, 0}, {11, 2350, 0},
};
inline constexpr int StrengthCalibrationRows =
    int(sizeof(StrengthCalibration) / sizeof(StrengthCalibration[0]));

}  // namespace zugwerk
