#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ui/Geometry.h"

struct PlatformSurface;

// An off-screen bitmap: 24-bit colour pixels that a device context can draw on and that block
// transfers copy from. The object owns its pixels; it is movable, not copyable. A bitmap that
// failed to load (or was never created) is empty: IsValid is false, drawing on it does nothing
// and copying from it draws nothing.
class CBitmap {
  public:
    CBitmap();
    ~CBitmap();
    CBitmap(CBitmap&& other) noexcept;
    CBitmap& operator=(CBitmap&& other) noexcept;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // A new bitmap of the size, filled with the colour. False (and empty) for a size <= 0.
    bool Create(int width, int height, Colour fill = White);
    // Reads an image file (PNG, BMP, and what else the image library knows). False when the
    // file is missing or no image.
    bool LoadFile(const char* path);
    // The same from encoded image bytes in memory (for example a resource compiled in).
    bool LoadEncoded(const std::uint8_t* data, std::size_t size);
    // From raw 0x00RRGGBB pixels, row by row, width × height of them.
    bool LoadPixels(int width, int height, const Colour* pixels);
    // Writes the bitmap as a PNG file (tests and screenshots).
    bool SavePng(const char* path) const;
    void Release();

    bool IsValid() const;
    int Width() const;
    int Height() const;
    Rect Bounds() const { return Rect{0, 0, Width(), Height()}; }
    // The colour at a point; 0 outside the bitmap.
    Colour Pixel(int x, int y) const;

    PlatformSurface* Surface() const { return surface; }

  private:
    PlatformSurface* surface = nullptr;
};
