#include "platform/qt/art/ArtImage.h"

#include <QImageWriter>

namespace art {

namespace {

// Coverage below this (out of 255) is treated as background: a blit that ignores alpha
// would otherwise draw the faintest fringe pixels at full strength.
constexpr int kFringeAlpha = 40;

}  // namespace

QImage NewLayer(int width, int height) {
    QImage layer(width, height, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    return layer;
}

QImage KeyedFromLayer(const QImage& layer) {
    QImage plain = layer.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < plain.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(plain.scanLine(y));
        for (int x = 0; x < plain.width(); ++x) {
            QRgb p = row[x];
            int a = qAlpha(p);
            if (a < kFringeAlpha) {
                row[x] = kKeyRgb;  // alpha 0
                continue;
            }
            if (a > 247) a = 255;
            int r = qRed(p), g = qGreen(p), b = qBlue(p);
            if (qRgb(r, g, b) == qRgb(192, 192, 192)) r = 191;
            row[x] = qRgba(r, g, b, a);
        }
    }
    return plain;
}

bool SavePng(const QImage& image, const QString& path) {
    QImageWriter writer(path, "png");
    writer.setCompression(9);
    return writer.write(image);
}

}  // namespace art
