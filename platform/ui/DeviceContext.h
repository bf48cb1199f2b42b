#pragma once

#include <cstdint>

#include "platform/ui/Bitmap.h"
#include "platform/ui/Geometry.h"

struct PlatformSurface;

// Pens draw outlines and lines, brushes fill. Style None draws nothing with that tool.
struct Pen {
    enum class Style { Solid, None };
    Colour colour = Black;
    int width = 1;
    Style style = Style::Solid;
};
struct Brush {
    enum class Style { Solid, None };
    Colour colour = White;
    Style style = Style::Solid;
};

// Flags of DrawText, to be or-ed.
enum TextFlags : unsigned {
    TextLeft = 0,
    TextCentre = 1,
    TextRight = 2,
    TextTop = 0,
    TextVCentre = 4,
    TextBottom = 8,
    TextSingleLine = 16,  // no line breaks; otherwise words wrap at the rectangle's width
    TextNoClip = 32,      // may draw beyond the rectangle
};

// A device context draws on one surface: a window's framebuffer (see CWindowBase) or an
// off-screen bitmap. It is a small value that holds the drawing state: pen, brush, text
// colour, text background, font and a clip rectangle. Creating and dropping one is cheap; it
// must not outlive its surface. Drawing on a window's framebuffer reaches the screen whether or
// not a paint message is being handled: a context from CWindowBase::DeviceContext shows each
// call at once (so drawing followed by a sleep is seen), a Paint message's context when the
// message has been handled.
//
// A new context has the defaults of the handheld: a black pen of width 1, a white brush, black
// text drawn on a transparent background, the default font (11 pixels), no clipping beyond the
// surface.
//
// Every coordinate and size is in logical units (the handheld's pixels). The surface may hold
// them at a scale (Scale, device pixels per unit): the context maps each call to the device
// pixels, so that lines, polygons and text are drawn at the size they are seen, antialiased
// when the scale is not 1, and block transfers between surfaces of one scale copy device
// pixels unchanged. At scale 1 every call lands on exactly the pixels of the handheld. A
// logical edge v lies on the device edge v × scale rounded to the nearest pixel, so rectangles
// that meet in logical units meet on the device too.
class CDeviceContext {
  public:
    // A context on nothing: every call does nothing.
    CDeviceContext() = default;
    // A context on a bitmap; the bitmap must stay alive and must not be moved while it is used.
    explicit CDeviceContext(CBitmap& bitmap);
    // A context on a surface of the platform; with showAtOnce every drawing call also brings
    // the screen up to date before it returns (CWindowBase::DeviceContext makes these).
    explicit CDeviceContext(PlatformSurface* surface, bool showAtOnce = false)
        : surface(surface), showAtOnce(showAtOnce) {}

    bool IsValid() const { return surface != nullptr; }
    // The surface's size in logical units.
    int Width() const;
    int Height() const;
    // Device pixels per logical unit of the surface (1 for nothing); bitmaps made or prepared
    // at this scale are copied onto it without being enlarged.
    double Scale() const;

    // Each returns the previous tool, so that a caller can put it back.
    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    Colour SetTextColour(Colour colour);
    // Opaque text fills its cell with the background colour first; transparent does not.
    void SetTextBackground(bool opaque, Colour colour = White);
    // The font: a pixel height (cell height of the text) and weight. 0 returns to the default.
    void SetFont(int pixelHeight, bool bold = false);
    // Limits all drawing to a rectangle (besides the surface's edges); ClearClip lifts it.
    void SetClip(const Rect& rect);
    void ClearClip();
    Rect Clip() const;

    // Fills a rectangle with a colour, ignoring pen and brush.
    void FillRect(const Rect& rect, Colour colour);
    // A rectangle filled with the brush and outlined with the pen, like the handheld's: the
    // outline lies inside the rectangle on its edge pixels (left .. right−1, top .. bottom−1).
    void Rectangle(const Rect& rect);
    // A closed polygon filled with the brush (odd-even rule) and outlined with the pen.
    void Polygon(const Point* points, int count);
    // The ellipse inside a rectangle, filled with the brush and outlined with the pen; drawn
    // at the device's size, so that it stays round at any scale.
    void Ellipse(const Rect& rect);
    // Connected line segments with the pen; the last point is drawn too.
    void Polyline(const Point* points, int count);
    // Plain text (never markup) in the rectangle with the flags. UTF-8; bytes that are no
    // valid UTF-8 are shown as Latin-1.
    void DrawText(const char* text, const Rect& rect, unsigned flags);
    // The width and height the text takes in the current font on one line.
    Point MeasureText(const char* text) const;

    // Block transfers: copy width × height pixels from (sourceX, sourceY) of the source to
    // (x, y) here. Parts outside either surface or the clip are left out. Source and target may
    // be the same surface. A source of another scale is scaled to this one (smoothly, or pixel
    // by pixel when the factor between them is whole).
    void Copy(int x, int y, int width, int height, const CDeviceContext& source, int sourceX,
              int sourceY);
    void Copy(int x, int y, int width, int height, const CBitmap& source, int sourceX, int sourceY);
    // The same, but pixels of TransparentColour in the source are not copied: what is under
    // them stays. The key colour is never written. At a scale above 1, a source with soft
    // edges (a picture with partial alpha) is blended by its alpha, so edges stay smooth.
    void CopyTransparent(int x, int y, int width, int height, const CBitmap& source, int sourceX,
                         int sourceY);

    // The colour of one pixel of the surface (0 outside it), at the centre of the logical
    // pixel: for tests and hit checks. DevicePixel reads the stored pixel itself.
    Colour Pixel(int x, int y) const;
    Colour DevicePixel(int x, int y) const;

  private:
    PlatformSurface* surface = nullptr;
    bool showAtOnce = false;
    Pen pen;
    Brush brush;
    Colour textColour = Black;
    Colour textBackground = White;
    bool textOpaque = false;
    int fontPixels = 0;
    bool fontBold = false;
    bool clipped = false;
    Rect clip;
};
