#pragma once

#include <QImage>

namespace art {

// 128 × 16: eight 16 × 16 button images, left to right Back, Game moves, Forward, Move now,
// Hint, Flip, Options, New game. Empty parts are the key colour with alpha 0.
// Drawn at the scale (device pixels per logical one).
QImage RenderToolbar(double scale = 1.0);

}  // namespace art
