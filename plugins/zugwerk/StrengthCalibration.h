#pragma once

// Written by tools/calibrate/calibrate.py; do not edit by hand. The measured rating of each
// rung of the strength ladder at 5+0.05 (seconds), one thread, Hash 16, on the scale of
// Stockfish's UCI_Elo; rungs that measured no stronger than the one below are left out.

#include "plugins/zugwerk/Strength.h"

namespace zugwerk {

inline constexpr StrengthCalibrationRow StrengthCalibration[] = {
    {0, 783, 120},   {1, 884, 200},   {2, 1037, 240},  {3, 1137, 280},  {4, 1214, 320},
    {6, 1263, 320},  {7, 1355, 320},  {8, 1408, 320},  {9, 1520, 320},  {10, 1584, 320},
    {11, 1691, 320}, {12, 1791, 320}, {14, 1817, 320}, {15, 1870, 320}, {16, 1945, 320},
    {17, 2010, 400}, {18, 2274, 320},
};
inline constexpr int StrengthCalibrationRows =
    int(sizeof(StrengthCalibration) / sizeof(StrengthCalibration[0]));

}  // namespace zugwerk
