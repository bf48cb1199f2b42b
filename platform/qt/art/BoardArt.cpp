#include "platform/qt/art/BoardArt.h"

#include "platform/qt/art/ArtImage.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <cmath>

namespace art {

namespace {

constexpr int kFrameWidth = 216, kFrameHeight = 212;
constexpr int kBoardLeft = 16, kBoardTop = 14, kBoardEdge = 192, kCell = 24;

const QColor kFrame(74, 62, 52);
const QColor kFrameEdge(40, 33, 28);
const QColor kFrameLight(118, 102, 88);
const QColor kLabel(236, 226, 206);

// Labels are filled outlines of a bold sans font, so that they look the same wherever
// the generator runs, whatever the font configuration. The centre is in device pixels.
void DrawLabel(QPainter& painter, const QRawFont& font, QChar label, QPointF centre) {
    QList<quint32> glyphs = font.glyphIndexesForString(QString(label));
    if (glyphs.size() != 1) return;
    QPainterPath path = font.pathForGlyph(glyphs[0]);
    QRectF box = path.boundingRect();
    // Whole pixels at the glyph's bounding box keep the small figures sharp.
    QPointF shift(std::round(centre.x() - box.width() / 2) - box.left(),
                  std::round(centre.y() - box.height() / 2) - box.top());
    painter.fillPath(path.translated(shift), kLabel);
}

// A one-unit ring of the colour just inside the logical rectangle, at the scale.
void FillRing(QImage& image, int left, int top, int right, int bottom, double scale,
              const QColor& colour) {
    QPainter painter(&image);
    auto fill = [&](int l, int t, int r, int b) {
        int x = DeviceEdge(l, scale), y = DeviceEdge(t, scale);
        painter.fillRect(QRect(x, y, DeviceEdge(r, scale) - x, DeviceEdge(b, scale) - y), colour);
    };
    fill(left, top, right, top + 1);
    fill(left, bottom - 1, right, bottom);
    fill(left, top, left + 1, bottom);
    fill(right - 1, top, right, bottom);
}

// The whole frame, drawn once and cut into strips.
QImage RenderFrame(bool flipped, double scale) {
    // A pixel to spare at the right and the bottom, for strips that round up there (Cut).
    QImage frame(DeviceEdge(kFrameWidth, scale) + 1, DeviceEdge(kFrameHeight, scale) + 1,
                 QImage::Format_RGB32);
    frame.fill(kFrame);
    if (scale == 1.0) {
        QPainter painter(&frame);
        painter.setPen(kFrameEdge);
        painter.drawRect(0, 0, kFrameWidth - 1, kFrameHeight - 1);
        painter.setPen(kFrameLight);
        painter.drawRect(kBoardLeft - 1, kBoardTop - 1, kBoardEdge + 1, kBoardEdge + 1);
    } else {
        FillRing(frame, 0, 0, kFrameWidth, kFrameHeight, scale, kFrameEdge);
        FillRing(frame, kBoardLeft - 1, kBoardTop - 1, kBoardLeft + kBoardEdge + 1,
                 kBoardTop + kBoardEdge + 1, scale, kFrameLight);
    }

    QRawFont font(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"),
                  10 * scale, QFont::PreferNoHinting);
    if (font.isValid()) {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 8; ++i) {
            int rank = flipped ? i : 7 - i;
            int file = flipped ? 7 - i : i;
            DrawLabel(painter, font, QChar('1' + rank),
                      QPointF((kBoardLeft - 1) / 2.0 * scale,
                              (kBoardTop + i * kCell + kCell / 2.0) * scale));
            DrawLabel(painter, font, QChar('a' + file),
                      QPointF((kBoardLeft + i * kCell + kCell / 2.0) * scale,
                              (kBoardTop - 1) / 2.0 * scale));
        }
    }
    return frame;
}

// The device pixels of a logical part of the frame, from where its corner falls, at the
// device size of a picture of its logical size (as every prepared picture has).
QImage Cut(const QImage& frame, int left, int top, int width, int height, double scale) {
    return frame.copy(DeviceEdge(left, scale), DeviceEdge(top, scale), DeviceEdge(width, scale),
                      DeviceEdge(height, scale));
}

}  // namespace

const std::vector<SquareScheme>& SquareSchemes() {
    static const std::vector<SquareScheme> schemes = {
        {QStringLiteral("Brown"), 137, QColor(238, 214, 176), QColor(178, 132, 94)},
        {QStringLiteral("Blue"), 138, QColor(220, 228, 236), QColor(124, 152, 184)},
        {QStringLiteral("Green"), 139, QColor(234, 236, 208), QColor(112, 148, 92)},
        {QStringLiteral("Grey"), 140, QColor(226, 226, 226), QColor(150, 150, 150)},
        {QStringLiteral("Red"), 141, QColor(242, 218, 206), QColor(186, 98, 88)},
    };
    return schemes;
}

QImage RenderSquares(const SquareScheme& scheme, double scale) {
    QImage squares(DeviceEdge(60, scale), DeviceEdge(30, scale), QImage::Format_RGB32);
    squares.fill(scheme.dark);
    QPainter painter(&squares);
    painter.fillRect(QRect(0, 0, DeviceEdge(30, scale), squares.height()), scheme.light);
    painter.end();
    return squares;
}

QImage RenderLeftStrip(bool flipped, double scale) {
    return Cut(RenderFrame(flipped, scale), 0, 0, 16, 212, scale);
}

QImage RenderTopStrip(bool flipped, double scale) {
    return Cut(RenderFrame(flipped, scale), kBoardLeft, 0, kBoardEdge, kBoardTop, scale);
}

QImage RenderRightStrip(double scale) {
    return Cut(RenderFrame(false, scale), kBoardLeft + kBoardEdge, 0, 8, 212, scale);
}

QImage RenderBottomStrip(double scale) {
    return Cut(RenderFrame(false, scale), kBoardLeft, kBoardTop + kBoardEdge, kBoardEdge, 6, scale);
}

}  // namespace art
