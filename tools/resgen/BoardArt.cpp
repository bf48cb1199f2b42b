/*
 * Draws the board's square colours and its labelled frame as small images. RenderFrame paints the
 * complete frame, and each strip function renders it afresh and copies out one part, so lines and
 * labels meet exactly where the strips join. The left and right strips take the full height with
 * the corners, while the top and bottom ones span just the board's width.
 */
#include "BoardArt.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <cmath>

namespace resgen {

namespace {

constexpr int kFrameWidth = 216, kFrameHeight = 212;
// The sizes depend on each other: 8 cells of 24 make 192, 16 + 192 leaves 8 pixels on the right of
// 216, and 14 + 192 leaves 6 at the bottom of 212. Some strip functions repeat these numbers as
// literals.
constexpr int kBoardLeft = 16, kBoardTop = 14, kBoardEdge = 192, kCell = 24;

const QColor kFrame(74, 62, 52);
const QColor kFrameEdge(40, 33, 28);
const QColor kFrameLight(118, 102, 88);
const QColor kLabel(236, 226, 206);

// Labels are filled outlines of a bold sans font, so that they look the same wherever
// the generator runs, whatever the font configuration.
void DrawLabel(QPainter& painter, const QRawFont& font, QChar label, QPointF centre) {
    QList<quint32> glyphs = font.glyphIndexesForString(QString(label));
    // A character that does not map to exactly one glyph is left out.
    if (glyphs.size() != 1) return;
    QPainterPath path = font.pathForGlyph(glyphs[0]);
    QRectF box = path.boundingRect();
    // Whole pixels at the glyph's bounding box keep the small figures sharp.
    QPointF shift(std::round(centre.x() - box.width() / 2) - box.left(),
                  std::round(centre.y() - box.height() / 2) - box.top());
    // The shift moves the box's corner to a whole pixel: for centre 7.5, width 6 and left 1,
    // round(4.5) is 5, so the shift is 4.
    painter.fillPath(path.translated(shift), kLabel);
}

// The whole frame, drawn once and cut into strips.
QImage RenderFrame(bool flipped) {
    QImage frame(kFrameWidth, kFrameHeight, QImage::Format_RGB32);
    frame.fill(kFrame);
    QPainter painter(&frame);
    painter.setPen(kFrameEdge);
    // A one-pixel outline covers one pixel more than the given size, hence the - 1.
    painter.drawRect(0, 0, kFrameWidth - 1, kFrameHeight - 1);
    painter.setPen(kFrameLight);
    // This line runs through x 15 to 208 and y 13 to 206, just outside the board's own pixels.
    painter.drawRect(kBoardLeft - 1, kBoardTop - 1, kBoardEdge + 1, kBoardEdge + 1);

    QRawFont font(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"), 10,
                  QFont::PreferNoHinting);
    // Without the font file the frame is still drawn, but has no labels.
    if (font.isValid()) {
        // Switched on after the lines are drawn, so that they stay sharp.
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 8; ++i) {
            // Row 0 is rank 8 normally and rank 1 when flipped; column 0 is file a or file h.
            int rank = flipped ? i : 7 - i;
            int file = flipped ? 7 - i : i;
            DrawLabel(painter, font, QChar('1' + rank),
                      QPointF((kBoardLeft - 1) / 2.0, kBoardTop + i * kCell + kCell / 2.0));
            DrawLabel(painter, font, QChar('a' + file),
                      QPointF(kBoardLeft + i * kCell + kCell / 2.0, (kBoardTop - 1) / 2.0));
        }
    }
    painter.end();
    return frame;
}

QImage Square(const QColor& colour) {
    QImage square(30, 30, QImage::Format_RGB32);
    square.fill(colour);
    return square;
}

}  // namespace

const std::vector<SquareScheme>& SquareSchemes() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<SquareScheme> schemes = {
        {QStringLiteral("Brown"), 137, QColor(238, 214, 176), QColor(178, 132, 94)},
        {QStringLiteral("Blue"), 138, QColor(220, 228, 236), QColor(124, 152, 184)},
        {QStringLiteral("Green"), 139, QColor(234, 236, 208), QColor(112, 148, 92)},
        {QStringLiteral("Grey"), 140, QColor(226, 226, 226), QColor(150, 150, 150)},
        {QStringLiteral("Red"), 141, QColor(242, 218, 206), QColor(186, 98, 88)},
    };
    return schemes;
}

QImage RenderSquares(const SquareScheme& scheme) {
    QImage squares(60, 30, QImage::Format_RGB32);
    QPainter painter(&squares);
    painter.drawImage(0, 0, Square(scheme.light));
    painter.drawImage(30, 0, Square(scheme.dark));
    painter.end();
    return squares;
}

QImage RenderLeftStrip(bool flipped) {
    return RenderFrame(flipped).copy(0, 0, 16, 212);
}

QImage RenderTopStrip(bool flipped) {
    return RenderFrame(flipped).copy(kBoardLeft, 0, kBoardEdge, kBoardTop);
}

QImage RenderRightStrip() {
    // Labels lie only on the left and top, so this strip and the bottom one need no flipped form.
    return RenderFrame(false).copy(kBoardLeft + kBoardEdge, 0, 8, 212);
}

QImage RenderBottomStrip() {
    return RenderFrame(false).copy(kBoardLeft, kBoardTop + kBoardEdge, kBoardEdge, 6);
}

}  // namespace resgen
