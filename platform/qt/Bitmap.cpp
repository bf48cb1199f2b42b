#include "platform/ui/Bitmap.h"

#include "platform/qt/Internals.h"
#include "platform/qt/Text.h"

QImage::Format SurfaceFormat() {
    return QImage::Format_RGB32;
}

namespace {

bool Adopt(PlatformSurface*& surface, QImage image) {
    if (image.isNull()) return false;
    if (surface == nullptr) surface = new PlatformSurface;
    surface->alpha.clear();
    if (image.hasAlphaChannel()) {
        // Colours stay as they are (not premultiplied), so the key colour survives; the
        // alpha goes beside them.
        QImage withAlpha = image.convertToFormat(QImage::Format_ARGB32);
        bool partial = false;
        std::vector<std::uint8_t> alpha;
        alpha.reserve(static_cast<std::size_t>(withAlpha.width()) *
                      static_cast<std::size_t>(withAlpha.height()));
        for (int y = 0; y < withAlpha.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(withAlpha.constScanLine(y));
            for (int x = 0; x < withAlpha.width(); ++x) {
                auto a = static_cast<std::uint8_t>(qAlpha(line[x]));
                partial = partial || a != 255;
                alpha.push_back(a);
            }
        }
        image = withAlpha;
        if (partial) surface->alpha = std::move(alpha);
    }
    surface->image = image.convertToFormat(SurfaceFormat());
    return !surface->image.isNull();
}

}  // namespace

CBitmap::CBitmap() = default;
CBitmap::~CBitmap() {
    Release();
}

CBitmap::CBitmap(CBitmap&& other) noexcept : surface(other.surface) {
    other.surface = nullptr;
}

CBitmap& CBitmap::operator=(CBitmap&& other) noexcept {
    if (this != &other) {
        Release();
        surface = other.surface;
        other.surface = nullptr;
    }
    return *this;
}

void CBitmap::Release() {
    delete surface;
    surface = nullptr;
}

bool CBitmap::Create(int width, int height, Colour fill) {
    Release();
    if (width <= 0 || height <= 0) return false;
    QImage image(width, height, SurfaceFormat());
    if (image.isNull()) return false;
    image.fill(QColor::fromRgb(fill));
    return Adopt(surface, image);
}

bool CBitmap::LoadFile(const char* path) {
    Release();
    if (path == nullptr) return false;
    QImage image;
    if (!image.load(Widen(path))) return false;
    return Adopt(surface, image);
}

bool CBitmap::LoadEncoded(const std::uint8_t* data, std::size_t size) {
    Release();
    if (data == nullptr || size == 0) return false;
    QImage image;
    if (!image.loadFromData(data, static_cast<int>(size))) return false;
    return Adopt(surface, image);
}

bool CBitmap::LoadPixels(int width, int height, const Colour* pixels) {
    if (!Create(width, height) || pixels == nullptr) {
        Release();
        return false;
    }
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(surface->image.scanLine(y));
        for (int x = 0; x < width; ++x) line[x] = 0xFF000000u | pixels[y * width + x];
    }
    return true;
}

bool CBitmap::SavePng(const char* path) const {
    return surface != nullptr && path != nullptr && surface->image.save(Widen(path), "PNG");
}

bool CBitmap::IsValid() const {
    return surface != nullptr && !surface->image.isNull();
}
int CBitmap::Width() const {
    return surface != nullptr ? surface->image.width() : 0;
}
int CBitmap::Height() const {
    return surface != nullptr ? surface->image.height() : 0;
}

Colour CBitmap::Pixel(int x, int y) const {
    if (surface == nullptr || !surface->image.valid(x, y)) return 0;
    return surface->image.pixel(x, y) & 0xFFFFFFu;
}
