#pragma once

// Written by tools/calibrate/calibrate.py; do not edit by hand. The measured rating of each
// rung of the strength ladder at 5+0.05 (seconds), one thread, Hash 16, on the scale of
// Stockfish's UCI_Elo; rungs that measured no stronger than the one below are left out.

#include "plugins/zugwerk/Strength.h"

namespace zugwerk {

inline constexpr StrengthCalibrationRow StrengthCalibration[] = {
    {0, 733, 120},   {1, 838, 230},   {2, 1000, 300},  {3, 1111, 310},  {4, 1197, 320},
    {6, 1252, 360},  {7, 1346, 360},  {8, 1403, 320},  {9, 1517, 350},  {10, 1589, 360},
    {11, 1698, 390}, {12, 1803, 320}, {14, 1837, 330}, {15, 1892, 290}, {16, 1987, 180},
    {17, 2075, 160}, {18, 2290, 120},
};
inline constexpr int StrengthCalibrationRows =
    int(sizeof(StrengthCalibration) / sizeof(StrengthCalibration[0]));

}  // namespace zugwerk
