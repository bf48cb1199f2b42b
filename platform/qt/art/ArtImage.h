#pragma once

// The program's artwork, drawn from its outline sources (font glyphs, SVG, shapes) at any
// scale: at scale 1 these are the committed bitmaps of resources/bitmaps (pawnwise-resgen
// writes them with this code), at other scales the same drawings at the device size.

#include <QImage>
#include <QString>

#include <cmath>

namespace art {

// The device pixel edge of a logical edge at a scale, as the drawing API places it: rounded
// to the nearest pixel, so that cells meet without gaps.
inline int DeviceEdge(double logical, double scale) {
    return static_cast<int>(std::floor(logical * scale + 0.5));
}

// The colour that the board code treats as see-through in piece strips and toolbar cells.
inline constexpr QRgb kKeyRgb = 0xC0C0C0;

// A transparent, premultiplied canvas to paint one layer of artwork on.
QImage NewLayer(int width, int height);

// Turns a painted layer into the stored form: where nothing was painted (or only a faint
// antialiasing fringe) the pixel is the key colour with alpha 0; painted pixels keep their
// own colour, unpremultiplied, with partial alpha only along the edges, and are nudged off
// the key colour so that a colour-key blit never punches holes into a piece.
QImage KeyedFromLayer(const QImage& layer);

// Writes a PNG whose bytes depend only on the pixels (no time stamps, no text chunks).
bool SavePng(const QImage& image, const QString& path);

}  // namespace art
