#pragma once

#include <cstdint>

#include "rules/Position.h"

// The glide of a piece from one square to another, stepped by timer 102. At most one exists;
// the board view owns it while it runs.
struct CAnimation {
    int startX = 0, startY = 0;  // centre of the leg's first square
    int endX = 0, endY = 0;      // centre of the leg's last square
    int deltaX = 0, deltaY = 0;  // end - start
    int step = 0;                // steps done in the current leg
    int stepCount = 0;           // steps per leg
    EngineMove move = NoMove;    // the move shown
    std::uint8_t piece = Empty;  // the piece drawn while it travels
    bool playSound = false;      // the move sound is still to be played
    bool markAsLast = false;     // the move gets the last-move arrow at the end
    int legs = 0;                // 0 one way; 1 there and back, going; 2 coming back
};

inline constexpr int AnimationTimerId = 102;

// Values of the animation option.
enum AnimationSpeed : int {
    AnimationOff = 0,
    AnimationSlow = 1,
    AnimationMedium = 2,
    AnimationFast = 3,
};

struct CAnimationTiming {
    int stepCount = 0;  // steps per leg
    int period = 0;     // milliseconds between steps
};

// How many steps a glide over (deltaX, deltaY) pixels takes and how fast they come. Long
// glides take relatively fewer steps than short ones.
CAnimationTiming AnimationTiming(int deltaX, int deltaY, int squareSize, int speed,
                                 bool thereAndBack);
