#pragma once

#include <cstdint>

#include "platform/ui/Geometry.h"
#include "rules/Position.h"

// Where squares lie on the screen and what a point hits: the pure arithmetic of the board
// view, shared by the main board (30-pixel squares) and the Setup board dialog (24-pixel
// squares with coordinate strips round them). Squares are the 0x88 indexes of CPosition.

// The small board leaves room for its coordinate strips: the left strip is this wide and the
// top strip this high.
inline constexpr int SmallBoardLeftStrip = 16;
inline constexpr int SmallBoardTopStrip = 14;

// The rectangle of square s for a board with origin (x0, y0) and cells of size pixels.
Rect SquareRect(int square, int x0, int y0, int size, bool flipped);

// (left + size / 2, top + size / 2) of a square's rectangle.
Point SquareCentre(const Rect& rect);

// The square under (x, y), or NoSquare.
std::uint8_t SquareFromPoint(int x, int y, int x0, int y0, int size, bool flipped);

// a1 is dark: file and rank of the same parity.
inline constexpr bool IsDarkSquare(int square) {
    return (RankOf(square) & 1) == (FileOf(square) & 1);
}

// The cell of a piece in a piece strip (white pawn, knight, bishop, rook, queen, king, then
// the black ones), or -1 for codes without a picture (empty, off board).
int PieceStripIndex(std::uint8_t code);

// The last-move arrow from (x1, y1) to (x2, y2) for cells of size pixels: nine points, the
// last one closing the outline on the first. Written into points when room holds at least 8
// of them (9 are written when room allows); returns how many were written, 0 when the arrow
// has no length or there is no room.
int ArrowPolygon(int x1, int y1, int x2, int y2, int size, Point* points, int room);
