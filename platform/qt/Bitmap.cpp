/*
 * Keeps a bitmap's pixels in a PlatformSurface that CBitmap owns through a raw pointer. A surface
 * has two sizes: the logical one callers ask for, and the device one of its image, tied together
 * by scale. Create and the Load calls first release the old surface, so after a failure the bitmap
 * is not valid and the old picture is gone. Files and encoded data enter through the local Adopt,
 * which also splits off the alpha; LoadPicture takes an image and alpha already prepared.
 */
#include "platform/ui/Bitmap.h"

#include <QPainter>

#include "platform/qt/Internals.h"
#include "platform/qt/Pictures.h"
#include "platform/qt/Text.h"

// Four bytes a pixel with the top byte unused. Code that walks scan lines as QRgb depends on that
// size.
QImage::Format SurfaceFormat() {
    return QImage::Format_RGB32;
}

// A positive length never shrinks to nothing, so a small scale still gives an image with pixels in
// it.
int DeviceLength(int length, double scale) {
    if (length <= 0) return 0;
    return std::max(ToDevice(length, scale), 1);
}

// Each edge is converted by itself and the size is the difference. Neighbours that share a logical
// edge therefore share the device edge, without gap or overlap, though equal logical widths may
// differ by a device pixel.
QRect ToDeviceRect(int left, int top, int right, int bottom, double scale) {
    int l = ToDevice(left, scale);
    int t = ToDevice(top, scale);
    return QRect(l, t, ToDevice(right, scale) - l, ToDevice(bottom, scale) - t);
}

// Rounds outwards, so that the result covers every device pixel given. At scale 1.5, device
// columns 1 to 3 become floor(0.67) = 0 up to ceil(2.67) = 3. QRect's right and bottom are
// inclusive, hence the + 1.
QRect ToLogicalRect(const QRect& device, double scale) {
    if (device.isEmpty()) return QRect();
    if (scale == 1.0) return device;
    int left = static_cast<int>(std::floor(device.left() / scale));
    int top = static_cast<int>(std::floor(device.top() / scale));
    int right = static_cast<int>(std::ceil((device.right() + 1) / scale));
    int bottom = static_cast<int>(std::ceil((device.bottom() + 1) / scale));
    return QRect(left, top, right - left, bottom - top);
}

// The logical size is worked back from the device size to the nearest whole: 361 pixels at scale
// 1.5 give 241. Callers that know the exact size set it afterwards.
void PlatformSurface::Adopt(QImage device, double newScale) {
    image = std::move(device);
    scale = newScale;
    width = newScale == 1.0 ? image.width()
                            : static_cast<int>(std::floor(image.width() / newScale + 0.5));
    height = newScale == 1.0 ? image.height()
                             : static_cast<int>(std::floor(image.height() / newScale + 0.5));
}

namespace {

// A null image is refused before the surface is touched. Folder and id are cleared because only
// LoadPicture may set them.
bool Adopt(PlatformSurface*& surface, QImage image, double scale = 1.0) {
    if (image.isNull()) return false;
    if (surface == nullptr) surface = new PlatformSurface;
    surface->pictureFolder.clear();
    surface->pictureId = 0;
    SplitAlpha(image, surface->alpha);
    surface->Adopt(image, scale);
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

// Without the self check, Release would destroy the very surface being moved.
CBitmap& CBitmap::operator=(CBitmap&& other) noexcept {
    if (this != &other) {
        Release();
        surface = other.surface;
        other.surface = nullptr;
    }
    return *this;
}

// The pointer is cleared so that a second call, or the destructor, deletes nothing twice.
void CBitmap::Release() {
    delete surface;
    surface = nullptr;
}

// The size is set again at the end because working it back can miss: width 1 at scale 0.25 still
// gets one device pixel, from which Adopt derives 4.
bool CBitmap::Create(int width, int height, Colour fill, double scale) {
    Release();
    // Written as a negation so that a scale that is not a number is refused too.
    if (width <= 0 || height <= 0 || !(scale > 0)) return false;
    QImage image(DeviceLength(width, scale), DeviceLength(height, scale), SurfaceFormat());
    if (image.isNull()) return false;
    image.fill(QColor::fromRgb(fill));
    if (!Adopt(surface, image, scale)) return false;
    // The logical size is the one asked for, whatever the rounding of the device size.
    surface->width = width;
    surface->height = height;
    return true;
}

// The file is the id with .png in the folder. The local Adopt is passed by, since picture.alpha is
// already separate.
bool CBitmap::LoadPicture(const char* folder, int id, double scale) {
    Release();
    if (folder == nullptr || !(scale > 0)) return false;
    QString path = Widen(folder) + QStringLiteral("/%1.png").arg(id);
    PreparedPicture picture = PreparePicture(path, id, scale);
    if (picture.image.isNull()) return false;
    if (surface == nullptr) surface = new PlatformSurface;
    // Shared with the prepared picture until something draws on it.
    surface->Adopt(picture.image, scale);
    surface->alpha = picture.alpha;
    surface->width = picture.width;
    surface->height = picture.height;
    surface->pictureFolder = Widen(folder);
    surface->pictureId = id;
    return true;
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

// The pixels are rows from the top without padding: at width 10, column 3 of row 2 is entry 23.
// The pointer is tested after Create, so Release must drop the new surface.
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

// Writes the device pixels: a bitmap 10 wide at scale 2 gives a file 20 wide. The separate alpha
// is not written.
bool CBitmap::SavePng(const char* path) const {
    return surface != nullptr && path != nullptr && surface->image.save(Widen(path), "PNG");
}

bool CBitmap::IsValid() const {
    return surface != nullptr && !surface->image.isNull();
}
int CBitmap::Width() const {
    return surface != nullptr ? surface->width : 0;
}
int CBitmap::Height() const {
    return surface != nullptr ? surface->height : 0;
}
double CBitmap::Scale() const {
    return surface != nullptr ? surface->scale : 1.0;
}

// Reads the device pixel under the logical pixel's centre: at scale 1.5, x = 1 gives 2.25, so
// column 2. Outside the bitmap the answer is 0, the same as black.
Colour CBitmap::Pixel(int x, int y) const {
    if (surface == nullptr || x < 0 || y < 0 || x >= surface->width || y >= surface->height)
        return 0;
    if (surface->IsUnscaled()) return surface->image.pixel(x, y) & 0xFFFFFFu;
    return DevicePixel(static_cast<int>((x + 0.5) * surface->scale),
                       static_cast<int>((y + 0.5) * surface->scale));
}

int CBitmap::DeviceWidth() const {
    return surface != nullptr ? surface->image.width() : 0;
}
int CBitmap::DeviceHeight() const {
    return surface != nullptr ? surface->image.height() : 0;
}
Colour CBitmap::DevicePixel(int x, int y) const {
    if (surface == nullptr || !surface->image.valid(x, y)) return 0;
    return surface->image.pixel(x, y) & 0xFFFFFFu;
}
