#pragma once

// Written by tools/calibrate/calibrate.py; do not edit by hand. The measured rating of each
// rung of the strength ladder at 5+0.05 (seconds), one thread, Hash 16, on the scale of
// Stockfish's UCI_Elo; rungs that measured no stronger than the one below are left out.

#include "plugins/zugwerk/Strength.h"

namespace zugwerk {

inline constexpr StrengthCalibrationRow StrengthCalibration[] = {
    {0, 745, 120},   {1, 847, 230},   {2, 1006, 300},  {3, 1114, 310},  {4, 1199, 320},
    {6, 1254, 360},  {7, 1346, 360},  {8, 1403, 320},  {9, 1516, 350},  {10, 1587, 360},
    {11, 1695, 390}, {12, 1799, 320}, {14, 1832, 330}, {15, 1883, 290}, {16, 1983, 180},
    {17, 2042, 160}, {18, 2314, 120},
};
inline constexpr int StrengthCalibrationRows =
    int(sizeof(StrengthCalibration) / sizeof(StrengthCalibration[0]));

}  // namespace zugwerk
