#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <vector>

namespace resgen {

// One square colour scheme and its bitmap number.
struct SquareScheme {
    QString name;
    int id;
    QColor light, dark;
};

// Brown, Blue, Green, Grey, Red.
const std::vector<SquareScheme>& SquareSchemes();

// 60 × 30: the light square in x 0..29, the dark one in x 30..59.
QImage RenderSquares(const SquareScheme& scheme);

// The frame of the 24-pixel board: 216 × 212 pixels around a 192 × 192 board at (16, 14),
// cut into the four strips it is drawn from.
QImage RenderLeftStrip(bool flipped);  // 16 × 212, rank numbers
QImage RenderTopStrip(bool flipped);   // 192 × 14, file letters
QImage RenderRightStrip();             // 8 × 212
QImage RenderBottomStrip();            // 192 × 6

}  // namespace resgen
