#pragma once

// Written by tools/calibrate/calibrate.py; do not edit by hand. The measured rating of each
// rung of the strength ladder at 5+0.05 (seconds), one thread, Hash 16, on the scale of
// Stockfish's UCI_Elo; rungs that measured no stronger than the one below are left out.

#include "plugins/zugwerk/Strength.h"

namespace zugwerk {

inline constexpr StrengthCalibrationRow StrengthCalibration[] = {
    {2, 648, 100},   {3, 892, 100},   {4, 1078, 150},  {6, 1229, 124},
    {7, 1378, 148},  {8, 1426, 148},  {9, 1598, 148},  {10, 1649, 148},
    {11, 1801, 148}, {15, 1981, 148}, {17, 2194, 220}, {18, 2393, 170},
};
inline constexpr int StrengthCalibrationRows =
    int(sizeof(StrengthCalibration) / sizeof(StrengthCalibration[0]));

}  // namespace zugwerk
