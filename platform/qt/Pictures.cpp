#include "platform/qt/Pictures.h"

#include <QImageReader>
#include <cmath>
#include <map>
#include <utility>

#include "platform/qt/Internals.h"
#include "platform/qt/art/ArtImage.h"
#include "platform/qt/art/Picture.h"

namespace {

// Enough for every picture of one look at a handful of scales; a long drag of the window's
// size through many scales starts the cache afresh instead of growing it.
constexpr std::size_t MaximumPrepared = 64;
constexpr qsizetype MaximumPreparedBytes = 64 * 1024 * 1024;
qsizetype preparedBytes = 0;

std::map<std::pair<QString, double>, PreparedPicture>& Prepared() {
    static std::map<std::pair<QString, double>, PreparedPicture> prepared;
    return prepared;
}

// The file brought to the device size when no drawing of it is known.
QImage Enlarge(const QImage& file, const QSize& size) {
    double ratio = static_cast<double>(size.width()) / file.width();
    if (std::abs(ratio - std::round(ratio)) < 1e-9 && ratio >= 1)
        return file.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!file.hasAlphaChannel())
        return file.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Smoothed in premultiplied form, so that the key colour of see-through pixels never
    // bleeds into the edges, and then keyed again.
    QImage smooth = file.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return art::KeyedFromLayer(smooth);
}

}  // namespace

void SplitAlpha(QImage& image, std::vector<std::uint8_t>& alpha) {
    alpha.clear();
    if (image.hasAlphaChannel()) {
        QImage withAlpha = image.convertToFormat(QImage::Format_ARGB32);
        bool partial = false;
        std::vector<std::uint8_t> values;
        values.reserve(static_cast<std::size_t>(withAlpha.width()) *
                       static_cast<std::size_t>(withAlpha.height()));
        for (int y = 0; y < withAlpha.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(withAlpha.constScanLine(y));
            for (int x = 0; x < withAlpha.width(); ++x) {
                auto a = static_cast<std::uint8_t>(qAlpha(line[x]));
                partial = partial || a != 255;
                values.push_back(a);
            }
        }
        image = withAlpha;
        if (partial) alpha = std::move(values);
    }
    image = image.convertToFormat(SurfaceFormat());
}

PreparedPicture PreparePicture(const QString& path, int id, double scale) {
    if (!(scale > 0)) return {};
    PreparedPicture picture;
    if (scale == 1.0) {
        // The file as it is, read afresh each time as at every start.
        picture.image = QImage(path);
        if (picture.image.isNull()) return {};
        picture.width = picture.image.width();
        picture.height = picture.image.height();
        SplitAlpha(picture.image, picture.alpha);
        return picture;
    }
    auto key = std::make_pair(path, scale);
    auto found = Prepared().find(key);
    if (found != Prepared().end()) return found->second;
    {
        // The logical size is the stored file's, read from its header alone.
        QSize size = QImageReader(path).size();
        if (!size.isValid() || size.isEmpty()) return {};
        picture.width = size.width();
        picture.height = size.height();
        QSize device(art::DeviceEdge(size.width(), scale), art::DeviceEdge(size.height(), scale));
        QImage drawn = art::RenderPicture(id, scale);
        if (drawn.isNull() || drawn.size() != device) {
            QImage file(path);
            if (file.isNull()) return {};
            drawn = Enlarge(file, device);
        }
        picture.image = drawn;
        SplitAlpha(picture.image, picture.alpha);
    }
    qsizetype bytes = picture.image.sizeInBytes() + static_cast<qsizetype>(picture.alpha.size());
    if (Prepared().size() >= MaximumPrepared || preparedBytes + bytes > MaximumPreparedBytes) {
        Prepared().clear();
        preparedBytes = 0;
    }
    Prepared().emplace(key, picture);
    preparedBytes += bytes;
    return picture;
}
