#pragma once

#include <cstdint>

// Points, rectangles and colours of the drawing API. Coordinates are framebuffer pixels of
// the handheld's geometry (the window may show them zoomed; see Application.h).

struct Point {
    int x = 0;
    int y = 0;
};

// A rectangle with exclusive right and bottom edges: (0, 0, 30, 30) holds 30 × 30 pixels.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The smallest rectangle holding both; an empty rectangle adds nothing.
Rect UnionRect(const Rect& a, const Rect& b);
// The common part; empty (all zero) when they do not meet.
Rect IntersectRect(const Rect& a, const Rect& b);

// A colour as 0x00RRGGBB.
using Colour = std::uint32_t;

constexpr Colour Rgb(int red, int green, int blue) {
    return (static_cast<Colour>(red & 0xFF) << 16) | (static_cast<Colour>(green & 0xFF) << 8) |
           static_cast<Colour>(blue & 0xFF);
}
constexpr int RedOf(Colour c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
constexpr int GreenOf(Colour c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(Colour c) {
    return static_cast<int>(c & 0xFF);
}

// Pixels of this colour in a bitmap are not drawn by transparent transfers (and toolbar
// images show the bar through them): the key never reaches the screen that way.
inline constexpr Colour TransparentColour = Rgb(192, 192, 192);
inline constexpr Colour White = Rgb(255, 255, 255);
inline constexpr Colour Black = Rgb(0, 0, 0);
