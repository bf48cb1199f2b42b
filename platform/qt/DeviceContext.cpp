#include "platform/ui/DeviceContext.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cstring>

#include "platform/qt/Internals.h"
#include "platform/qt/Text.h"

namespace {

QRect ToQRect(const Rect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

QColor ToQColor(Colour c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

}  // namespace

CDeviceContext::CDeviceContext(CBitmap& bitmap) : surface(bitmap.Surface()) {}

int CDeviceContext::Width() const {
    return surface != nullptr ? surface->image.width() : 0;
}
int CDeviceContext::Height() const {
    return surface != nullptr ? surface->image.height() : 0;
}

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

void CDeviceContext::SetFont(int pixelHeight, bool bold) {
    fontPixels = pixelHeight;
    fontBold = bold;
}

void CDeviceContext::SetClip(const Rect& rect) {
    clipped = true;
    clip = rect;
}

void CDeviceContext::ClearClip() {
    clipped = false;
    clip = Rect{};
}

Rect CDeviceContext::Clip() const {
    Rect bounds{0, 0, Width(), Height()};
    return clipped ? IntersectRect(bounds, clip) : bounds;
}

void CDeviceContext::FillRect(const Rect& rect, Colour colour) {
    if (surface == nullptr) return;
    Rect r = IntersectRect(rect, Clip());
    if (r.IsEmpty()) return;
    QRgb value = 0xFF000000u | colour;
    for (int y = r.top; y < r.bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(surface->image.scanLine(y));
        std::fill(line + r.left, line + r.right, value);
    }
    surface->Changed(showAtOnce, ToQRect(r));
}

void CDeviceContext::Rectangle(const Rect& rect) {
    if (surface == nullptr || rect.IsEmpty()) return;
    if (brush.style == Brush::Style::Solid) FillRect(rect, brush.colour);
    if (pen.style != Pen::Style::Solid || pen.width < 1) return;
    int w = std::min({pen.width, (rect.Width() + 1) / 2, (rect.Height() + 1) / 2});
    FillRect(Rect{rect.left, rect.top, rect.right, rect.top + w}, pen.colour);
    FillRect(Rect{rect.left, rect.bottom - w, rect.right, rect.bottom}, pen.colour);
    FillRect(Rect{rect.left, rect.top, rect.left + w, rect.bottom}, pen.colour);
    FillRect(Rect{rect.right - w, rect.top, rect.right, rect.bottom}, pen.colour);
}

namespace {

// A painter on the surface with the context's clip, without antialiasing, so that shapes land
// on whole pixels like the handheld's.
void PreparePainter(QPainter& painter, const Rect& clip) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(ToQRect(clip));
}

QPen ToQPen(const Pen& pen) {
    if (pen.style != Pen::Style::Solid) return QPen(Qt::NoPen);
    QPen result(ToQColor(pen.colour));
    result.setWidth(std::max(pen.width, 1));
    // The square cap puts the last point of a line on the screen too.
    result.setCapStyle(Qt::SquareCap);
    result.setJoinStyle(Qt::MiterJoin);
    return result;
}

QRect BoundsOf(const Point* points, int count, int penWidth) {
    int left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
        left = std::min(left, points[i].x);
        right = std::max(right, points[i].x);
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    int margin = penWidth + 1;
    return QRect(QPoint(left - margin, top - margin), QPoint(right + margin, bottom + margin));
}

}  // namespace

void CDeviceContext::Polygon(const Point* points, int count) {
    if (surface == nullptr || points == nullptr || count < 2) return;
    QPolygon polygon;
    for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
    {
        QPainter painter(&surface->image);
        PreparePainter(painter, Clip());
        painter.setPen(ToQPen(pen));
        painter.setBrush(brush.style == Brush::Style::Solid ? QBrush(ToQColor(brush.colour))
                                                            : QBrush(Qt::NoBrush));
        painter.drawPolygon(polygon, Qt::OddEvenFill);
    }
    surface->Changed(showAtOnce, BoundsOf(points, count, pen.width));
}

void CDeviceContext::Polyline(const Point* points, int count) {
    if (surface == nullptr || points == nullptr || count < 1) return;
    if (pen.style != Pen::Style::Solid) return;
    QPolygon polygon;
    for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
    {
        QPainter painter(&surface->image);
        PreparePainter(painter, Clip());
        painter.setPen(ToQPen(pen));
        if (count == 1)
            painter.drawPoint(polygon[0]);
        else
            painter.drawPolyline(polygon);
    }
    surface->Changed(showAtOnce, BoundsOf(points, count, pen.width));
}

void CDeviceContext::DrawText(const char* text, const Rect& rect, unsigned flags) {
    if (surface == nullptr || text == nullptr || *text == '\0') return;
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
        Rect clipRect = (flags & TextNoClip) != 0 ? Clip() : IntersectRect(Clip(), rect);
        if (clipRect.IsEmpty()) return;
        PreparePainter(painter, clipRect);
        painter.setFont(PlatformFont(fontPixels > 0 ? fontPixels : DefaultFontPixels, fontBold));
        painter.setPen(ToQColor(textColour));
        if (textOpaque) {
            QRect box = painter.boundingRect(area, alignment, wide);
            painter.fillRect(box, ToQColor(textBackground));
        }
        painter.drawText(area, alignment, wide, &drawn);
    }
    surface->Changed(showAtOnce, (flags & TextNoClip) != 0 ? drawn.united(area) : area);
}

Point CDeviceContext::MeasureText(const char* text) const {
    QFontMetrics metrics(PlatformFont(fontPixels > 0 ? fontPixels : DefaultFontPixels, fontBold));
    QString wide = Widen(text);
    return Point{metrics.horizontalAdvance(wide), metrics.height()};
}

namespace {

// Clips a transfer to the target's clip and both surfaces; false when nothing is left.
bool ClipTransfer(const Rect& clip, const QImage& source, int& x, int& y, int& width, int& height,
                  int& sourceX, int& sourceY) {
    if (width <= 0 || height <= 0) return false;
    // Into the source first.
    if (sourceX < 0) {
        x -= sourceX;
        width += sourceX;
        sourceX = 0;
    }
    if (sourceY < 0) {
        y -= sourceY;
        height += sourceY;
        sourceY = 0;
    }
    width = std::min(width, source.width() - sourceX);
    height = std::min(height, source.height() - sourceY);
    // Then into the target's clip.
    if (x < clip.left) {
        int d = clip.left - x;
        x += d;
        sourceX += d;
        width -= d;
    }
    if (y < clip.top) {
        int d = clip.top - y;
        y += d;
        sourceY += d;
        height -= d;
    }
    width = std::min(width, clip.right - x);
    height = std::min(height, clip.bottom - y);
    return width > 0 && height > 0;
}

}  // namespace

void CDeviceContext::Copy(int x, int y, int width, int height, const CDeviceContext& source,
                          int sourceX, int sourceY) {
    if (surface == nullptr || source.surface == nullptr) return;
    const QImage& from = source.surface->image;
    if (!ClipTransfer(Clip(), from, x, y, width, height, sourceX, sourceY)) return;
    QImage& to = surface->image;
    if (&from == &to) {
        // Overlapping areas of one surface: take a copy of the source part first.
        QImage part = from.copy(sourceX, sourceY, width, height);
        for (int row = 0; row < height; ++row)
            std::memcpy(reinterpret_cast<QRgb*>(to.scanLine(y + row)) + x, part.constScanLine(row),
                        static_cast<std::size_t>(width) * sizeof(QRgb));
    } else {
        for (int row = 0; row < height; ++row)
            std::memcpy(reinterpret_cast<QRgb*>(to.scanLine(y + row)) + x,
                        reinterpret_cast<const QRgb*>(from.constScanLine(sourceY + row)) + sourceX,
                        static_cast<std::size_t>(width) * sizeof(QRgb));
    }
    surface->Changed(showAtOnce, QRect(x, y, width, height));
}

void CDeviceContext::Copy(int x, int y, int width, int height, const CBitmap& source, int sourceX,
                          int sourceY) {
    Copy(x, y, width, height, CDeviceContext(source.Surface()), sourceX, sourceY);
}

void CDeviceContext::CopyTransparent(int x, int y, int width, int height, const CBitmap& source,
                                     int sourceX, int sourceY) {
    if (surface == nullptr || source.Surface() == nullptr) return;
    const QImage& from = source.Surface()->image;
    if (!ClipTransfer(Clip(), from, x, y, width, height, sourceX, sourceY)) return;
    QImage& to = surface->image;
    // A copy guards against a bitmap drawn transparently onto itself.
    QImage part = from.copy(sourceX, sourceY, width, height);
    for (int row = 0; row < height; ++row) {
        const auto* in = reinterpret_cast<const QRgb*>(part.constScanLine(row));
        auto* out = reinterpret_cast<QRgb*>(to.scanLine(y + row)) + x;
        for (int column = 0; column < width; ++column)
            if ((in[column] & 0xFFFFFFu) != TransparentColour) out[column] = in[column];
    }
    surface->Changed(showAtOnce, QRect(x, y, width, height));
}

Colour CDeviceContext::Pixel(int x, int y) const {
    if (surface == nullptr || !surface->image.valid(x, y)) return 0;
    return surface->image.pixel(x, y) & 0xFFFFFFu;
}
