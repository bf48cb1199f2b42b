#pragma once

// Written by tools/calibrate/calibrate.py; do not edit by hand. The measured rating of each
// rung of the strength ladder at 5+0.05 (seconds), one thread, Hash 16, on the scale of
// Stockfish's UCI_Elo; rungs that measured no stronger than the one below are left out.

#include "plugins/zugwerk/Strength.h"

namespace zugwerk {

inline constexpr StrengthCalibrationRow StrengthCalibration[] = {
    {0, 651, 100},   {1, 739, 110},   {3, 888, 110},   {4, 1029, 110},  {5, 1162, 110},
    {6, 1249, 110},  {7, 1272, 110},  {8, 1329, 110},  {9, 1423, 110},  {10, 1508, 130},
    {11, 1585, 110}, {12, 1660, 130}, {13, 1769, 110}, {14, 1872, 120}, {17, 1926, 100},
    {18, 1973, 100}, {19, 2057, 100}, {20, 2217, 120}, {21, 2333, 130},
};
inline constexpr int StrengthCalibrationRows =
    int(sizeof(StrengthCalibration) / sizeof(StrengthCalibration[0]));

}  // namespace zugwerk
