#pragma once

// The program's pictures prepared at a scale, for bitmaps and the toolbar. Nothing here is
// seen by the application.

#include <QImage>
#include <QString>

// A picture at a scale: its pixels at the device size (with alpha where the picture has soft
// edges) and its size in logical units, which is the size of the file at scale 1.
struct PreparedPicture {
    QImage image;
    int width = 0;
    int height = 0;
};

// Picture id, stored in the file at path, prepared at the scale: at scale 1 the file itself;
// otherwise drawn afresh from the picture's outline sources at the device size, or, for a
// picture without any (or a font that is missing), the file enlarged: pixel by pixel at a
// whole scale, smoothly otherwise. Kept per path and scale, so a scale seen before costs no
// drawing. A null image when the file is missing or no image. Main thread only.
PreparedPicture PreparePicture(const QString& path, int id, double scale);
