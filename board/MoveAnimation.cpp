/*
 * Turns the pixel length of a glide into a step count and a timer period: the table sets the step
 * density by distance, then the speed option scales the count.
 */
#include "board/MoveAnimation.h"

#include <cmath>

namespace {

// Steps per 64 pixels of glide, by the glide's length in whole squares.
constexpr int StepsPer64Pixels[13] = {32, 32, 28, 24, 20, 16, 15, 15, 14, 13, 12, 12, 12};

}  // namespace

CAnimationTiming AnimationTiming(int deltaX, int deltaY, int squareSize, int speed,
                                 bool thereAndBack) {
    double length =
        std::sqrt(static_cast<double>(deltaX) * deltaX + static_cast<double>(deltaY) * deltaY);
    int d = static_cast<int>(length);
    int index = squareSize > 0 ? d / squareSize : 0;
    if (index > 12) index = 12;
    // With 30-pixel squares, a 60-pixel glide has index 2 and gets 28 * 60 / 64 = 26 steps; medium
    // speed makes that 39.
    int steps = StepsPer64Pixels[index] * d / 64;

    CAnimationTiming timing;
    // A there-and-back glide ignores the speed option.
    if (thereAndBack) return CAnimationTiming{steps * 2, 8};
    switch (speed) {
        case AnimationSlow:
            timing = {steps * 2, 8};
            break;
        case AnimationMedium:
            timing = {steps * 3 / 2, 4};
            break;
        case AnimationFast:
            timing = {steps * 2 / 3, 5};
            break;
        default:
            timing = {steps, 20};
            break;
    }
    return timing;
}
