#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <vector>

namespace art {

// One square colour scheme and its bitmap number.
struct SquareScheme {
    QString name;
    int id;
    QColor light, dark;
};

// Brown, Blue, Green, Grey, Red.
const std::vector<SquareScheme>& SquareSchemes();

// Each drawn at the scale (device pixels per logical one); sizes are logical.

// 60 × 30: the light square in x 0..29, the dark one in x 30..59.
QImage RenderSquares(const SquareScheme& scheme, double scale = 1.0);

// The frame of the 24-pixel board: 216 × 212 pixels around a 192 × 192 board at (16, 14),
// cut into the four strips it is drawn from.
QImage RenderLeftStrip(bool flipped, double scale = 1.0);  // 16 × 212, rank numbers
QImage RenderTopStrip(bool flipped, double scale = 1.0);   // 192 × 14, file letters
QImage RenderRightStrip(double scale = 1.0);               // 8 × 212
QImage RenderBottomStrip(double scale = 1.0);              // 192 × 6

}  // namespace art
