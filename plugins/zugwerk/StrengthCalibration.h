#pragma once

// Written by tools/calibrate/calibrate.py; do not edit by hand. The measured rating of each
// rung of the strength ladder at 5+0.05 (seconds), one thread, Hash 16, on the scale of
// Stockfish's UCI_Elo; rungs that measured no stronger than the one below are left out.

#include "plugins/zugwerk/Strength.h"

namespace zugwerk {

inline constexpr StrengthCalibrationRow StrengthCalibration[] = {
    {0, 648, 100},  {1, 892, 100},   {2, 1078, 150},  {4, 1229, 124},
    {5, 1378, 148}, {6, 1426, 148},  {7, 1598, 148},  {8, 1649, 148},
    {9, 1801, 148}, {13, 1981, 148}, {15, 2194, 220}, {16, 2393, 170},
};
inline constexpr int StrengthCalibrationRows =
    int(sizeof(StrengthCalibration) / sizeof(StrengthCalibration[0]));

}  // namespace zugwerk
