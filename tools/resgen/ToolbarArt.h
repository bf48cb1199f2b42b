#pragma once

#include <QImage>

namespace resgen {

// 128 × 16: eight 16 × 16 button images, left to right Back, Game moves, Forward, Move now,
// Hint, Flip, Options, New game. Empty parts are the key colour with alpha 0.
QImage RenderToolbar();

}  // namespace resgen
