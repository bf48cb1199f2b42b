#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ui/Geometry.h"

struct PlatformSurface;

// An off-screen bitmap: 24-bit colour pixels that a device context can draw on and that block
// transfers copy from. The object owns its pixels; it is movable, not copyable. A bitmap that
// failed to load (or was never created) is empty: IsValid is false, drawing on it does nothing
// and copying from it draws nothing.
//
// Its size is given in logical units (the handheld's pixels), like every coordinate of the
// drawing API; it holds them at a scale, so many device pixels per unit (1 unless asked
// otherwise), to be drawn on a window of that scale without enlarging anything.
class CBitmap {
  public:
    CBitmap();
    ~CBitmap();
    CBitmap(CBitmap&& other) noexcept;
    CBitmap& operator=(CBitmap&& other) noexcept;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // A new bitmap of the size, filled with the colour, at the scale (see Scale; a context's
    // Scale makes one for drawing on that context). False (and empty) for a size <= 0 or a
    // scale that is not positive.
    bool Create(int width, int height, Colour fill = White, double scale = 1.0);
    // Picture id of the folder (the file <folder>/<id>.png) prepared for drawing at the scale:
    // at scale 1 the file as it is; at other scales drawn afresh at the device size from its
    // outline sources (font glyphs, SVG) when the picture has them, else the file enlarged.
    // Prepared pictures are kept per scale, so a scale seen before costs no drawing. False
    // when the file is missing or no image.
    bool LoadPicture(const char* folder, int id, double scale = 1.0);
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
    // The size in logical units.
    int Width() const;
    int Height() const;
    Rect Bounds() const { return Rect{0, 0, Width(), Height()}; }
    // Device pixels per logical unit.
    double Scale() const;
    // The colour at a point (at the centre of the logical pixel); 0 outside the bitmap.
    Colour Pixel(int x, int y) const;
    // The pixels as they are stored, for tests and checks of the drawing at a scale.
    int DeviceWidth() const;
    int DeviceHeight() const;
    Colour DevicePixel(int x, int y) const;

    PlatformSurface* Surface() const { return surface; }

  private:
    PlatformSurface* surface = nullptr;
};
