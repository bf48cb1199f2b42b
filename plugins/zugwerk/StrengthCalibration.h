#pragma once

// Written by tools/calibrate/calibrate.py; do not edit by hand. The measured rating of each
// rung of the strength ladder at 5+0.05 (seconds), one thread, Hash 16, on the scale of
// Stockfish's UCI_Elo; rungs that measured no stronger than the one below are left out.

#include "plugins/zugwerk/Strength.h"

namespace zugwerk {

inline constexpr StrengthCalibrationRow StrengthCalibration[] = {
    {0, 584, 180},   {1, 668, 200},   {2, 732, 280},   {3, 852, 290},   {4, 1007, 300},
    {5, 1115, 310},  {6, 1199, 320},  {8, 1255, 360},  {9, 1347, 360},  {10, 1403, 320},
    {11, 1517, 350}, {12, 1588, 360}, {13, 1696, 390}, {14, 1800, 320}, {16, 1834, 330},
    {17, 1887, 290}, {18, 1978, 180}, {19, 2059, 240}, {21, 2267, 290},
};
inline constexpr int StrengthCalibrationRows =
    int(sizeof(StrengthCalibration) / sizeof(StrengthCalibration[0]));

}  // namespace zugwerk
