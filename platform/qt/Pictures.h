#pragma once

// The program's pictures prepared at a scale, for bitmaps and the toolbar. Nothing here is
// seen by the application.

#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

// A picture at a scale: its pixels at the device size in the surfaces' format, their alpha
// beside them where the picture has soft edges (empty when opaque), and its size in logical
// units, which is the size of the file at scale 1.
struct PreparedPicture {
    QImage image;
    std::vector<std::uint8_t> alpha;
    int width = 0;
    int height = 0;
};

// Brings an image into the surfaces' format, its colours unchanged (not premultiplied, so that
// the key colour survives), and puts its alpha, one byte per pixel, beside it when some pixel
// is not opaque; otherwise alpha is left empty.
void SplitAlpha(QImage& image, std::vector<std::uint8_t>& alpha);

// Picture id, stored in the file at path, prepared at the scale: at scale 1 the file itself;
// otherwise drawn afresh from the picture's outline sources at the device size, or, for a
// picture without any (or a font that is missing), the file enlarged: pixel by pixel at a
// whole scale, smoothly otherwise. Kept per path and scale, so a scale seen before costs no
// drawing. A null image when the file is missing or no image. Main thread only.
PreparedPicture PreparePicture(const QString& path, int id, double scale);
