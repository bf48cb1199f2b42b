#pragma once

#include <QImage>

#include <map>

namespace resgen {

// Pictures for checking the artwork by eye; none of them is a resource.

// Every piece of a strip on the light and the dark square of every scheme, one row per
// scheme, blended by alpha; with keyOnly, drawn as a plain colour-key blit instead.
QImage PieceSheet(const QImage& strip, int cell, const std::map<int, QImage>& bitmaps,
                  bool keyOnly);

// The 24-pixel board in its frame with the start position, as the setup dialog shows it.
QImage SetupBoardSheet(const QImage& strip24, const std::map<int, QImage>& bitmaps, bool flipped);

// Nearest-neighbour enlargement, so that single pixels stay visible.
QImage Enlarged(const QImage& image, int factor);

}  // namespace resgen
