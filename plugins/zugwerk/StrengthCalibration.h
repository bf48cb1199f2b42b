#pragma once

// Written by tools/calibrate/calibrate.py; do not edit by hand. The measured rating of each
// rung of the strength ladder at 5+0.05 (seconds), one thread, Hash 16, on the scale of
// Stockfish's UCI_Elo; rungs that measured no stronger than the one below are left out.

#include "plugins/zugwerk/Strength.h"

namespace zugwerk {

inline constexpr StrengthCalibrationRow StrengthCalibration[] = {
    {0, 748, 120},   {1, 850, 230},   {2, 1007, 300},  {3, 1115, 310},  {4, 1199, 320},
    {6, 1255, 360},  {7, 1347, 360},  {8, 1403, 320},  {9, 1517, 350},  {10, 1588, 360},
    {11, 1696, 390}, {12, 1800, 320}, {14, 1834, 330}, {15, 1887, 290}, {16, 1978, 180},
    {17, 2059, 240}, {18, 2267, 290},
};
inline constexpr int StrengthCalibrationRows =
    int(sizeof(StrengthCalibration) / sizeof(StrengthCalibration[0]));

}  // namespace zugwerk
