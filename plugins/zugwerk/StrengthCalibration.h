#pragma once

// Written by tools/calibrate/calibrate.py; do not edit by hand. The measured rating of each
// rung of the strength ladder at 5+0.05 (seconds), one thread, Hash 16, on the scale of
// Stockfish's UCI_Elo; rungs that measured no stronger than the one below are left out.

#include "plugins/zugwerk/Strength.h"

namespace zugwerk {

inline constexpr StrengthCalibrationRow StrengthCalibration[] = {
    {0, 220, 0},   {1, 410, 0},   {2, 600, 0},   {3, 700, 0},   {4, 860, 0},
    {5, 1050, 0},  {6, 1285, 0},  {7, 1450, 0},  {8, 1630, 0},  {9, 1800, 0},
    {10, 1960, 0}, {11, 2050, 0}, {12, 2200, 0}, {13, 2300, 0}, {14, 2400, 0},
};
inline constexpr int StrengthCalibrationRows =
    int(sizeof(StrengthCalibration) / sizeof(StrengthCalibration[0]));

}  // namespace zugwerk
