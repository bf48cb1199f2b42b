#include "board/BoardGeometry.h"

#include <cmath>

Rect SquareRect(int square, int x0, int y0, int size, bool flipped) {
    int column = FileOf(square);
    int row = 7 - RankOf(square);
    if (flipped) {
        column = 7 - FileOf(square);
        row = RankOf(square);
    }
    Rect rect;
    rect.left = x0 + column * size;
    rect.top = y0 + row * size;
    if (size == 24) {
        rect.left += SmallBoardLeftStrip;
        rect.top += SmallBoardTopStrip;
    }
    rect.right = rect.left + size;
    rect.bottom = rect.top + size;
    return rect;
}

Point SquareCentre(const Rect& rect) {
    int size = rect.right - rect.left;
    return Point{rect.left + size / 2, rect.top + (rect.bottom - rect.top) / 2};
}

std::uint8_t SquareFromPoint(int x, int y, int x0, int y0, int size, bool flipped) {
    if (size <= 0) return NoSquare;
    if (size == 24) {
        if (x < SmallBoardLeftStrip || y < SmallBoardTopStrip) return NoSquare;
        x -= SmallBoardLeftStrip;
        y -= SmallBoardTopStrip;
    }
    // Points left of or above the origin belong to no square, even those that integer
    // division would round into column or row 0.
    if (x < x0 || y < y0) return NoSquare;
    int column = (x - x0) / size;
    int row = (y - y0) / size;
    int file = column;
    int rank = 7 - row;
    if (flipped) {
        file = 7 - column;
        rank = row;
    }
    if (file < 0 || file > 7 || rank < 0 || rank > 7) return NoSquare;
    return SquareAt(file, rank);
}

int PieceStripIndex(std::uint8_t code) {
    // Board codes K B N R P Q (black + 8) to strip cells P N B R Q K (black + 6).
    static constexpr int Cells[14] = {5, 2, 1, 3, 0, 4, -1, -1, 11, 8, 7, 9, 6, 10};
    return code <= BlackQueen ? Cells[code] : -1;
}

int ArrowPolygon(int x1, int y1, int x2, int y2, int size, Point* points, int room) {
    if (room < 8) return 0;
    // Single precision throughout, as the arrow has always been drawn; only the square root
    // is taken in double precision.
    float k = static_cast<float>(size) * 0.09f;
    float dy = static_cast<float>(y1 - y2);
    float dx = static_cast<float>(x1 - x2);
    float len = static_cast<float>(std::sqrt(static_cast<double>(dy * dy + dx * dx)));
    if (!(len > 0.0f)) return 0;
    float inv = 1.0f / len;
    float r = (dy * k) * inv;
    float t = (dx * k) * inv;
    auto trunc = [](float value) { return static_cast<int>(value); };
    int bx = x2 + trunc(4.6f * t);
    int by = y2 + trunc(4.6f * r);
    float fx1 = static_cast<float>(x1);
    float fy1 = static_cast<float>(y1);

    Point p1{trunc(static_cast<float>(bx) - r), trunc(static_cast<float>(by) + t)};
    Point p5{trunc(static_cast<float>(bx) + r), trunc(static_cast<float>(by) - t)};
    Point shape[9];
    shape[0] = Point{trunc(fx1 - r), trunc(fy1 + t)};
    shape[1] = p1;
    shape[2] = Point{p1.x + trunc(2.3f * t - 2.4f * r), p1.y + trunc(2.4f * t + 2.3f * r)};
    shape[3] = Point{x2, y2};
    shape[4] = Point{p5.x + trunc(2.4f * r + 2.3f * t), p5.y + trunc(2.3f * r - 2.4f * t)};
    shape[5] = p5;
    shape[6] = Point{trunc(fx1 + r), trunc(fy1 - t)};
    shape[7] = Point{trunc(fx1 - 2.4f * t), trunc(fy1 - 2.4f * r)};
    shape[8] = shape[0];
    int count = room < 9 ? room : 9;
    for (int i = 0; i < count; ++i) points[i] = shape[i];
    return count;
}
