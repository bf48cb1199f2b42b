/*
 * Draws shapes, text and bitmaps on a bitmap's surface. Callers give logical coordinates; each
 * drawing call turns them into device pixels by the surface's scale and keeps to the current clip.
 * Fills and copies write the scan lines directly, while polygons, ellipses, text and slanted or
 * thick lines go through a QPainter. When something may have been drawn, the touched device area
 * goes to the surface's Changed together with showAtOnce. Without a surface, drawing does nothing.
 */
#include "platform/ui/DeviceContext.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cstring>

#include "platform/qt/Internals.h"
#include "platform/qt/Text.h"

namespace {

// Rect's right and bottom lie just outside it, while QRect's are its last pixels. Passing the
// width and height keeps the area the same: left 0 and right 10 give a QRect whose right() is 9.
QRect ToQRect(const Rect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

QColor ToQColor(Colour c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

}  // namespace

// Borrows the surface the bitmap has at this moment. Create, the Load calls and Release delete
// that surface, so a context made before them must not be used after them.
CDeviceContext::CDeviceContext(CBitmap& bitmap) : surface(bitmap.Surface()) {}

int CDeviceContext::Width() const {
    return surface != nullptr ? surface->width : 0;
}
int CDeviceContext::Height() const {
    return surface != nullptr ? surface->height : 0;
}
double CDeviceContext::Scale() const {
    return surface != nullptr ? surface->scale : 1.0;
}

// The old pen is handed back so that the caller can select it again when done.
Pen CDeviceContext::SelectPen(const Pen& newPen) {
    Pen old = pen;
    pen = newPen;
    return old;
}

Brush CDeviceContext::SelectBrush(const Brush& newBrush) {
    Brush old = brush;
    brush = newBrush;
    return old;
}

Colour CDeviceContext::SetTextColour(Colour colour) {
    Colour old = textColour;
    textColour = colour;
    return old;
}

void CDeviceContext::SetTextBackground(bool opaque, Colour colour) {
    textOpaque = opaque;
    textBackground = colour;
}

// The font itself is built when text is drawn or measured; a height of 0 or less then means
// DefaultFontPixels.
void CDeviceContext::SetFont(int pixelHeight, bool bold) {
    fontPixels = pixelHeight;
    fontBold = bold;
}

// Replaces the former clip instead of narrowing it. The rectangle may reach outside the surface,
// as Clip cuts it to the bounds.
void CDeviceContext::SetClip(const Rect& rect) {
    clipped = true;
    clip = rect;
}

void CDeviceContext::ClearClip() {
    clipped = false;
    clip = Rect{};
}

// In logical units. Without a surface the bounds are 0 by 0, so nothing passes.
Rect CDeviceContext::Clip() const {
    Rect bounds{0, 0, Width(), Height()};
    return clipped ? IntersectRect(bounds, clip) : bounds;
}

// Cut twice: to the clip in logical units, then to the image in device pixels, since a rounded
// edge must not lead to a write outside the scan lines.
void CDeviceContext::FillRect(const Rect& rect, Colour colour) {
    if (surface == nullptr) return;
    Rect r = IntersectRect(rect, Clip());
    if (r.IsEmpty()) return;
    QRect device = ToDeviceRect(r.left, r.top, r.right, r.bottom, surface->scale)
                       .intersected(surface->image.rect());
    if (device.isEmpty()) return;
    QRgb value = 0xFF000000u | colour;
    for (int y = device.top(); y <= device.bottom(); ++y) {
        // On an image still shared with a prepared picture, this scanLine call first makes the
        // surface its own copy, so the prepared one stays as it was.
        auto* line = reinterpret_cast<QRgb*>(surface->image.scanLine(y));
        // right() is the last column itself, and std::fill wants the place after it.
        std::fill(line + device.left(), line + device.right() + 1, value);
    }
    surface->Changed(showAtOnce, device);
}

// The brush fills first and the pen's four strips go over it, all inside the rectangle. A pen that
// is not solid leaves the fill without an outline.
void CDeviceContext::Rectangle(const Rect& rect) {
    if (surface == nullptr || rect.IsEmpty()) return;
    if (brush.style == Brush::Style::Solid) FillRect(rect, brush.colour);
    if (pen.style != Pen::Style::Solid || pen.width < 1) return;
    // Opposite strips need no more than half the size each, rounded up. In a rectangle 3 wide a
    // pen of 5 becomes 2: columns 0 to 1 and 1 to 2 cover it, and neither strip leaves the
    // rectangle.
    int w = std::min({pen.width, (rect.Width() + 1) / 2, (rect.Height() + 1) / 2});
    FillRect(Rect{rect.left, rect.top, rect.right, rect.top + w}, pen.colour);
    FillRect(Rect{rect.left, rect.bottom - w, rect.right, rect.bottom}, pen.colour);
    FillRect(Rect{rect.left, rect.top, rect.left + w, rect.bottom}, pen.colour);
    FillRect(Rect{rect.right - w, rect.top, rect.right, rect.bottom}, pen.colour);
}

namespace {

QRect DeviceOf(const Rect& r, double scale) {
    return ToDeviceRect(r.left, r.top, r.right, r.bottom, scale);
}

// A painter on the surface with the context's clip. At scale 1 without antialiasing, so that
// shapes land on whole pixels like the handheld's; at other scales antialiased, in logical
// coordinates. For pens and polygons a logical point names a pixel, whose centre lies half a
// unit further: withPixelCentres moves the drawing there, so that a 1-unit line on a pixel
// covers that pixel's device area exactly.
void PreparePainter(QPainter& painter, const Rect& clip, double scale, bool withPixelCentres) {
    if (scale == 1.0) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setClipRect(ToQRect(clip));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The clip is set before the painter is scaled, because it is already in device pixels; after
    // scale() it would be enlarged a second time.
    painter.setClipRect(DeviceOf(clip, scale));
    painter.scale(scale, scale);
    // Following scale(), this half is half a logical unit. At scale 3 a 1-unit line on column 4
    // has its centre at 13.5 and covers device columns 12 to 14.
    if (withPixelCentres) painter.translate(0.5, 0.5);
}

QPen ToQPen(const Pen& pen) {
    if (pen.style != Pen::Style::Solid) return QPen(Qt::NoPen);
    QPen result(ToQColor(pen.colour));
    // Qt draws a pen of width 0 one device pixel wide at any scale, so at least 1 is set and the
    // line grows with the surface.
    result.setWidth(std::max(pen.width, 1));
    // The square cap puts the last point of a line on the screen too.
    result.setCapStyle(Qt::SquareCap);
    result.setJoinStyle(Qt::MiterJoin);
    return result;
}

// The device pixels that drawing through the points may touch.
QRect BoundsOf(const Point* points, int count, int penWidth, double scale) {
    // Reads the first point at once, so the count must be at least 1; the callers check that.
    int left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
        left = std::min(left, points[i].x);
        right = std::max(right, points[i].x);
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    // Leaves room for the pen's width and for softened edges. A pen of 1 at x = 5 gives a margin
    // of 2 and so the range 3 to 8, the 8 lying outside. The range is not cut to the clip and may
    // name more than was drawn.
    int margin = penWidth + 1;
    return ToDeviceRect(left - margin, top - margin, right + margin + 1, bottom + margin + 1,
                        scale);
}

}  // namespace

// The last point is joined to the first. With the odd-even rule, an area that the outline encloses
// twice stays unfilled.
void CDeviceContext::Polygon(const Point* points, int count) {
    if (surface == nullptr || points == nullptr || count < 2) return;
    QPolygon polygon;
    for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
    {
        // The painter lives only in this block, so that it has finished with the image before
        // Changed is called.
        QPainter painter(&surface->image);
        PreparePainter(painter, Clip(), surface->scale, true);
        painter.setPen(ToQPen(pen));
        painter.setBrush(brush.style == Brush::Style::Solid ? QBrush(ToQColor(brush.colour))
                                                            : QBrush(Qt::NoBrush));
        painter.drawPolygon(polygon, Qt::OddEvenFill);
    }
    surface->Changed(showAtOnce, BoundsOf(points, count, pen.width, surface->scale));
}

void CDeviceContext::Ellipse(const Rect& rect) {
    if (surface == nullptr || rect.IsEmpty()) return;
    {
        QPainter painter(&surface->image);
        PreparePainter(painter, Clip(), surface->scale, true);
        painter.setPen(ToQPen(pen));
        painter.setBrush(brush.style == Brush::Style::Solid ? QBrush(ToQColor(brush.colour))
                                                            : QBrush(Qt::NoBrush));
        // Within the rectangle as Rectangle's outline is: its last row and column are outside.
        const double inset = pen.style == Pen::Style::Solid ? pen.width / 2.0 : 0.0;
        // Half of the pen lies outside the path, so the path shrinks by that half on each side.
        // With a pen of 2 in a rectangle 10 wide, the inset is 1 and the path 8 wide, and the
        // stroke brings it back to 10.
        painter.drawEllipse(QRectF(rect.left + inset, rect.top + inset, rect.Width() - 2 * inset,
                                   rect.Height() - 2 * inset));
    }
    // The right and bottom edges already lie outside the rectangle; taking them as points only
    // makes the reported area a little larger.
    const Point corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    surface->Changed(showAtOnce, BoundsOf(corners, 2, pen.width, surface->scale));
}

// The line stays open and the brush is not used. A single point is allowed and draws a dot.
void CDeviceContext::Polyline(const Point* points, int count) {
    if (surface == nullptr || points == nullptr || count < 1) return;
    if (pen.style != Pen::Style::Solid) return;
    if (surface->scale != 1.0 && pen.width <= 1) {
        // Thin lines along the axes cover whole logical pixels, as at scale 1, so that a frame
        // on a square's edge lands on the square's own device pixels, crisp at any scale.
        bool straight = true;
        // One slanted segment sends the whole line to the painter, so that its parts do not differ
        // in look.
        for (int i = 1; i < count && straight; ++i)
            straight = points[i].x == points[i - 1].x || points[i].y == points[i - 1].y;
        if (straight) {
            // A single point still needs one pass, with a and b the same, which fills one logical
            // pixel.
            for (int i = 0; i < std::max(count - 1, 1); ++i) {
                const Point& a = points[i];
                const Point& b = points[count > 1 ? i + 1 : i];
                // The + 1 takes in the end point. From (2, 5) to (6, 5) the rectangle is 2 to 7 by
                // 5 to 6, which at scale 3 is device columns 6 to 20 and rows 15 to 17.
                FillRect(Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                              std::max(a.y, b.y) + 1},
                         pen.colour);
            }
            return;
        }
    }
    QPolygon polygon;
    for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
    {
        QPainter painter(&surface->image);
        PreparePainter(painter, Clip(), surface->scale, true);
        painter.setPen(ToQPen(pen));
        if (count == 1)
            painter.drawPoint(polygon[0]);
        else
            painter.drawPolyline(polygon);
    }
    surface->Changed(showAtOnce, BoundsOf(points, count, pen.width, surface->scale));
}

void CDeviceContext::DrawText(const char* text, const Rect& rect, unsigned flags) {
    if (surface == nullptr || text == nullptr || *text == '\0') return;
    // When flags contradict each other, centring wins over right or bottom. With none set, text
    // starts at the top left and wraps at the rectangle's width.
    int alignment = (flags & TextCentre) != 0  ? Qt::AlignHCenter
                    : (flags & TextRight) != 0 ? Qt::AlignRight
                                               : Qt::AlignLeft;
    alignment |= (flags & TextVCentre) != 0  ? Qt::AlignVCenter
                 : (flags & TextBottom) != 0 ? Qt::AlignBottom
                                             : Qt::AlignTop;
    alignment |= (flags & TextSingleLine) != 0 ? Qt::TextSingleLine : Qt::TextWordWrap;
    QString wide = Widen(text);
    QRect area = ToQRect(rect);
    QRect drawn;
    {
        QPainter painter(&surface->image);
        // TextNoClip lets text run out of its rectangle, but not out of the context's own clip.
        Rect clipRect = (flags & TextNoClip) != 0 ? Clip() : IntersectRect(Clip(), rect);
        if (clipRect.IsEmpty()) return;
        PreparePainter(painter, clipRect, surface->scale, false);
        // The size is in logical pixels; the painter's scale enlarges the letters along with the
        // rest.
        painter.setFont(PlatformFont(fontPixels > 0 ? fontPixels : DefaultFontPixels, fontBold));
        painter.setPen(ToQColor(textColour));
        if (textOpaque) {
            // The background covers only the box the text takes up, not the whole rectangle, and
            // must be painted before the letters.
            QRect box = painter.boundingRect(area, alignment, wide);
            painter.fillRect(box, ToQColor(textBackground));
        }
        painter.drawText(area, alignment, wide, &drawn);
    }
    // Text that may leave its rectangle reports what was really drawn as well; clipped text cannot
    // have changed more than the rectangle.
    QRect changed = (flags & TextNoClip) != 0 ? drawn.united(area) : area;
    surface->Changed(showAtOnce, DeviceOf(Rect{changed.left(), changed.top(), changed.right() + 1,
                                               changed.bottom() + 1},
                                          surface->scale));
}

// Measures in logical pixels with the font DrawText would use, and needs no surface. The height is
// the font's line height whatever the text, so wrapped text is not accounted for.
Point CDeviceContext::MeasureText(const char* text) const {
    QFontMetrics metrics(PlatformFont(fontPixels > 0 ? fontPixels : DefaultFontPixels, fontBold));
    QString wide = Widen(text);
    return Point{metrics.horizontalAdvance(wide), metrics.height()};
}

namespace {

// Clips a transfer, in device pixels, to the target's clip and both surfaces; false when
// nothing is left.
bool ClipTransfer(const QRect& clip, const QImage& source, int& x, int& y, int& width, int& height,
                  int& sourceX, int& sourceY) {
    // The numbers are changed in place, and may be half adjusted when the answer is false, so a
    // caller must then give up the transfer.
    if (width <= 0 || height <= 0) return false;
    // Into the source first.
    if (sourceX < 0) {
        // Target and source move together, so each remaining pixel keeps its partner. With sourceX
        // -3, x 10 and width 8, the transfer becomes sourceX 0, x 13 and width 5.
        x -= sourceX;
        width += sourceX;
        sourceX = 0;
    }
    if (sourceY < 0) {
        y -= sourceY;
        height += sourceY;
        sourceY = 0;
    }
    // A start beyond the source's edge makes this negative, which the test at the end catches.
    width = std::min(width, source.width() - sourceX);
    height = std::min(height, source.height() - sourceY);
    // Then into the target's clip.
    if (x < clip.left()) {
        // Continuing with x 13 and width 5, a clip that starts at 15 gives d = 2: x 15, sourceX 2
        // and width 3.
        int d = clip.left() - x;
        x += d;
        sourceX += d;
        width -= d;
    }
    if (y < clip.top()) {
        int d = clip.top() - y;
        y += d;
        sourceY += d;
        height -= d;
    }
    width = std::min(width, clip.right() + 1 - x);
    height = std::min(height, clip.bottom() + 1 - y);
    return width > 0 && height > 0;
}

// A transfer in device pixels: the target rectangle of the logical one, and the source's
// device point of the logical source point. Both surfaces have one scale.
struct DeviceTransfer {
    int x, y, width, height, sourceX, sourceY;
};

DeviceTransfer ToDeviceTransfer(double scale, int x, int y, int width, int height, int sourceX,
                                int sourceY) {
    // The size comes from the target's rounded edges alone, so that neighbouring transfers meet.
    // The source's start is rounded by itself, which is why start plus size can pass the source's
    // edge.
    QRect target = ToDeviceRect(x, y, x + width, y + height, scale);
    return DeviceTransfer{target.x(),
                          target.y(),
                          target.width(),
                          target.height(),
                          ToDevice(sourceX, scale),
                          ToDevice(sourceY, scale)};
}

// The device part of a source from (x, y), width by height, where it may reach a pixel or two
// past the source's right or bottom edge: its last column and row fill the rest.
QImage ExtendedPart(const QImage& from, int x, int y, int width, int height) {
    // copy() accepts an area that reaches past the image and sets the pixels there to 0, which
    // would show as black; the loop below replaces them.
    QImage part = from.copy(x, y, width, height);
    const int haveWidth = std::min(width, from.width() - x);
    const int haveHeight = std::min(height, from.height() - y);
    // Nothing of the source lies in the area, so there is no edge to repeat.
    if (haveWidth <= 0 || haveHeight <= 0) return part;
    // Rows past the source first take its last row, then each row is filled to the right with its
    // last real pixel, which also fills the bottom right corner. With width 4 and haveWidth 3,
    // column 3 repeats column 2.
    for (int row = 0; row < height; ++row) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(row));
        const auto* last = reinterpret_cast<const QRgb*>(part.constScanLine(haveHeight - 1));
        if (row >= haveHeight) std::copy(last, last + haveWidth, line);
        std::fill(line + haveWidth, line + width, line[haveWidth - 1]);
    }
    return part;
}

// Whether one scale is a whole multiple of the other, so that pixels can be repeated.
bool WholeRatio(double ratio) {
    // Ratios below 1 are refused, as shrinking would drop pixels instead of repeating them. The
    // small tolerance absorbs the error of the division: 3 passes, 1.5 does not.
    return ratio >= 1.0 && std::abs(ratio - std::round(ratio)) < 1e-9;
}

// The part of a source of another scale, brought to the target's device size: by repeating
// pixels at a whole ratio (colours stay exact, so the key survives), smoothly otherwise. With
// keyed, the key colour becomes transparent first, so that smoothing never spreads it.
QImage ScaledPart(const PlatformSurface& source, int sourceX, int sourceY, int width, int height,
                  const QSize& deviceSize, bool keyed) {
    QRect part = ToDeviceRect(sourceX, sourceY, sourceX + width, sourceY + height, source.scale)
                     .intersected(source.image.rect());
    // The null image tells the callers that there is nothing to draw.
    if (part.isEmpty() || deviceSize.isEmpty()) return QImage();
    QImage piece = source.image.copy(part);
    // Taken from the real pixel counts, not from the two scales, because rounding may have changed
    // them. Both directions must be whole, or the piece is smoothed in both.
    double ratio = static_cast<double>(deviceSize.width()) / part.width();
    if (WholeRatio(ratio) && WholeRatio(static_cast<double>(deviceSize.height()) / part.height()))
        return piece.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (keyed) {
        // The pixels need an alpha of their own here: 0 makes the key fully transparent, so the
        // smoothing gives a piece soft edges instead of a rim in the key colour.
        piece = piece.convertToFormat(QImage::Format_ARGB32);
        for (int row = 0; row < piece.height(); ++row) {
            auto* line = reinterpret_cast<QRgb*>(piece.scanLine(row));
            for (int column = 0; column < piece.width(); ++column)
                if ((line[column] & 0xFFFFFFu) == TransparentColour) line[column] = 0;
        }
    }
    // The result is brought back to 32 bits a pixel, which the callers' row access relies on. A
    // keyed piece keeps its alpha, for CopyTransparent to blend by.
    return piece.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(keyed ? QImage::Format_ARGB32 : SurfaceFormat());
}

}  // namespace

// Takes one of three ways: a source of another scale is resized first, a part that rounding leaves
// short at its edge is extended, and the rest is copied row by row. The source's own clip plays no
// part.
void CDeviceContext::Copy(int x, int y, int width, int height, const CDeviceContext& source,
                          int sourceX, int sourceY) {
    if (surface == nullptr || source.surface == nullptr) return;
    if (width <= 0 || height <= 0) return;
    const QImage& from = source.surface->image;
    QImage& to = surface->image;
    QRect clip = DeviceOf(Clip(), surface->scale);
    if (source.surface->scale != surface->scale) {
        QRect target = DeviceOf(Rect{x, y, x + width, y + height}, surface->scale);
        QImage part =
            ScaledPart(*source.surface, sourceX, sourceY, width, height, target.size(), false);
        if (part.isNull()) return;
        // The resized part begins at its own corner, so the source offsets start at 0 and grow
        // only by what the clip cuts off.
        int px = 0, py = 0, tx = target.x(), ty = target.y(), w = part.width(), h = part.height();
        if (!ClipTransfer(clip, part, tx, ty, w, h, px, py)) return;
        for (int row = 0; row < h; ++row)
            std::memcpy(reinterpret_cast<QRgb*>(to.scanLine(ty + row)) + tx,
                        reinterpret_cast<const QRgb*>(part.constScanLine(py + row)) + px,
                        static_cast<std::size_t>(w) * sizeof(QRgb));
        surface->Changed(showAtOnce, QRect(tx, ty, w, h));
        return;
    }
    DeviceTransfer t = ToDeviceTransfer(surface->scale, x, y, width, height, sourceX, sourceY);
    // A logical part inside the source can end a device pixel short of its target, the two
    // being rounded at other places: the part's edge fills the rest, so that no seam of what
    // was there before shows.
    const bool inside = sourceX >= 0 && sourceY >= 0 && sourceX + width <= source.surface->width &&
                        sourceY + height <= source.surface->height;
    // A part that reaches outside the logical source is not extended; ClipTransfer cuts it, and
    // the target keeps its old pixels there.
    if (inside && (t.sourceX + t.width > from.width() || t.sourceY + t.height > from.height())) {
        QImage part = ExtendedPart(from, t.sourceX, t.sourceY, t.width, t.height);
        int px = 0, py = 0;
        if (!ClipTransfer(clip, part, t.x, t.y, t.width, t.height, px, py)) return;
        for (int row = 0; row < t.height; ++row)
            std::memcpy(reinterpret_cast<QRgb*>(to.scanLine(t.y + row)) + t.x,
                        reinterpret_cast<const QRgb*>(part.constScanLine(py + row)) + px,
                        static_cast<std::size_t>(t.width) * sizeof(QRgb));
        surface->Changed(showAtOnce, QRect(t.x, t.y, t.width, t.height));
        return;
    }
    if (!ClipTransfer(clip, from, t.x, t.y, t.width, t.height, t.sourceX, t.sourceY)) return;
    // Rows written early could otherwise be read again as source, and memcpy does not allow
    // overlap. Comparing addresses is enough: two bitmaps that share a prepared picture still have
    // separate images, and the target gets its own pixels on the first write.
    if (&from == &to) {
        // Overlapping areas of one surface: take a copy of the source part first.
        QImage part = from.copy(t.sourceX, t.sourceY, t.width, t.height);
        for (int row = 0; row < t.height; ++row)
            std::memcpy(reinterpret_cast<QRgb*>(to.scanLine(t.y + row)) + t.x,
                        part.constScanLine(row), static_cast<std::size_t>(t.width) * sizeof(QRgb));
    } else {
        for (int row = 0; row < t.height; ++row)
            std::memcpy(
                reinterpret_cast<QRgb*>(to.scanLine(t.y + row)) + t.x,
                reinterpret_cast<const QRgb*>(from.constScanLine(t.sourceY + row)) + t.sourceX,
                static_cast<std::size_t>(t.width) * sizeof(QRgb));
    }
    surface->Changed(showAtOnce, QRect(t.x, t.y, t.width, t.height));
}

void CDeviceContext::Copy(int x, int y, int width, int height, const CBitmap& source, int sourceX,
                          int sourceY) {
    // The temporary context only carries the surface pointer and owns nothing, so the bitmap is
    // left as it is.
    Copy(x, y, width, height, CDeviceContext(source.Surface()), sourceX, sourceY);
}

namespace {

// Blends a source pixel over a target pixel by the source's alpha (0..255).
QRgb Blend(QRgb over, QRgb under, int alpha) {
    // The 127 rounds to the nearest value instead of down. With 200 over 100 at alpha 128, (25600
    // + 12700 + 127) / 255 gives 150. Alpha 255 gives exactly the upper colour and alpha 0 exactly
    // the lower.
    int keep = 255 - alpha;
    auto mix = [&](int a, int b) { return (a * alpha + b * keep + 127) / 255; };
    return qRgb(mix(qRed(over), qRed(under)), mix(qGreen(over), qGreen(under)),
                mix(qBlue(over), qBlue(under)));
}

}  // namespace

// Pixels in TransparentColour leave the target as it was. At equal scales the key is tested pixel
// by pixel, with the surface's alpha for soft edges; at different scales ScaledPart does the
// resizing and may turn the key into alpha.
void CDeviceContext::CopyTransparent(int x, int y, int width, int height, const CBitmap& source,
                                     int sourceX, int sourceY) {
    const PlatformSurface* from = source.Surface();
    if (surface == nullptr || from == nullptr || width <= 0 || height <= 0) return;
    QImage& to = surface->image;
    QRect clip = DeviceOf(Clip(), surface->scale);
    if (from->scale != surface->scale) {
        QRect target = DeviceOf(Rect{x, y, x + width, y + height}, surface->scale);
        QImage part = ScaledPart(*from, sourceX, sourceY, width, height, target.size(), true);
        if (part.isNull()) return;
        int px = 0, py = 0, tx = target.x(), ty = target.y(), w = part.width(), h = part.height();
        if (!ClipTransfer(clip, part, tx, ty, w, h, px, py)) return;
        // Tells which way ScaledPart went. Smoothed parts have an alpha channel with the key
        // already at 0; repeated pixels keep their exact colours, so there the key must still be
        // compared.
        bool withAlpha = part.hasAlphaChannel();
        for (int row = 0; row < h; ++row) {
            const auto* in = reinterpret_cast<const QRgb*>(part.constScanLine(py + row)) + px;
            auto* out = reinterpret_cast<QRgb*>(to.scanLine(ty + row)) + tx;
            for (int column = 0; column < w; ++column) {
                QRgb p = in[column];
                if (withAlpha) {
                    int a = qAlpha(p);
                    if (a == 0) continue;
                    // The target has no alpha of its own, so its top byte is set full again after
                    // the blend.
                    out[column] = 0xFF000000u | Blend(p, out[column], a);
                } else if ((p & 0xFFFFFFu) != TransparentColour) {
                    out[column] = p;
                }
            }
        }
        surface->Changed(showAtOnce, QRect(tx, ty, w, h));
        return;
    }
    DeviceTransfer t = ToDeviceTransfer(surface->scale, x, y, width, height, sourceX, sourceY);
    if (!ClipTransfer(clip, from->image, t.x, t.y, t.width, t.height, t.sourceX, t.sourceY)) return;
    // A copy guards against a bitmap drawn transparently onto itself.
    QImage part = from->image.copy(t.sourceX, t.sourceY, t.width, t.height);
    // Soft edges only above scale 1: there the handheld's hard colour-key edges would be all
    // there is between a piece and its square.
    bool soft = surface->scale > 1.0 && !from->alpha.empty();
    // The alpha is a plain array with one byte for each device pixel and no padding between rows.
    // In an image 20 wide, column 5 of row 3 is entry 65.
    std::size_t stride = static_cast<std::size_t>(from->image.width());
    for (int row = 0; row < t.height; ++row) {
        const auto* in = reinterpret_cast<const QRgb*>(part.constScanLine(row));
        auto* out = reinterpret_cast<QRgb*>(to.scanLine(t.y + row)) + t.x;
        const std::uint8_t* alpha = soft ? from->alpha.data() +
                                               static_cast<std::size_t>(t.sourceY + row) * stride +
                                               static_cast<std::size_t>(t.sourceX)
                                         : nullptr;
        for (int column = 0; column < t.width; ++column) {
            // The key is tested before the alpha, so a pixel in the key colour is skipped whatever
            // its alpha says.
            if ((in[column] & 0xFFFFFFu) == TransparentColour) continue;
            if (alpha != nullptr && alpha[column] != 255)
                out[column] = 0xFF000000u | Blend(in[column], out[column], alpha[column]);
            else
                out[column] = in[column];
        }
    }
    surface->Changed(showAtOnce, QRect(t.x, t.y, t.width, t.height));
}

// Takes the device pixel under the logical pixel's centre: at scale 2, x = 3 gives column 7. The
// clip does not matter for reading.
Colour CDeviceContext::Pixel(int x, int y) const {
    if (surface == nullptr || x < 0 || y < 0 || x >= surface->width || y >= surface->height)
        return 0;
    if (surface->IsUnscaled()) return DevicePixel(x, y);
    return DevicePixel(static_cast<int>((x + 0.5) * surface->scale),
                       static_cast<int>((y + 0.5) * surface->scale));
}

// The top byte is masked off, so the result can be compared with a Colour. Outside the image the
// answer is 0.
Colour CDeviceContext::DevicePixel(int x, int y) const {
    if (surface == nullptr || !surface->image.valid(x, y)) return 0;
    return surface->image.pixel(x, y) & 0xFFFFFFu;
}
