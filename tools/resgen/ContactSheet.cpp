/*
 * Composes finished bitmaps into larger pictures for inspection. PieceSheet lays a strip of pieces
 * over rows of square colours, drawing through DrawPiece, which either blends or calls KeyBlit.
 * SetupBoardSheet puts four frame strips together and fills in the squares and the start position.
 * Both look bitmaps up by number with at(), which throws if one is absent from the map.
 */
#include "ContactSheet.h"

#include "platform/qt/art/ArtImage.h"
#include "platform/qt/art/BoardArt.h"

#include <QPainter>

namespace resgen {

using namespace art;

namespace {

void KeyBlit(QImage& target, int x, int y, const QImage& source, QRect from) {
    for (int sy = 0; sy < from.height(); ++sy)
        for (int sx = 0; sx < from.width(); ++sx) {
            QRgb p = source.pixel(from.x() + sx, from.y() + sy);
            // Alpha plays no part in the test: each pixel that is not the key colour is written
            // fully opaque, so soft edges show up as solid pixels.
            if ((p & 0xFFFFFF) != kKeyRgb) target.setPixel(x + sx, y + sy, p | 0xFF000000);
        }
}

void DrawPiece(QImage& target, QPainter& painter, int x, int y, const QImage& strip, int cell,
               int index, bool keyOnly) {
    // The strip is a single row of square cells, so the index alone gives the x offset.
    QRect from(index * cell, 0, cell, cell);
    if (keyOnly)
        KeyBlit(target, x, y, strip, from);
    else
        painter.drawImage(QPoint(x, y), strip, from);
}

}  // namespace

QImage PieceSheet(const QImage& strip, int cell, const std::map<int, QImage>& bitmaps,
                  bool keyOnly) {
    const auto& schemes = SquareSchemes();
    // The 24 columns hold 12 pieces twice each; at cell size 30 the sheet is 720 pixels wide.
    QImage sheet(24 * cell, int(schemes.size()) * cell, QImage::Format_RGB32);
    QPainter painter(&sheet);
    for (size_t row = 0; row < schemes.size(); ++row) {
        const QImage& squares = bitmaps.at(schemes[row].id);
        for (int col = 0; col < 24; ++col) {
            // Columns 0 and 1 both show piece 0, on light then dark in row 0 and on dark then
            // light in row 1.
            bool dark = (col + int(row)) % 2 == 1;
            int x = col * cell, y = int(row) * cell;
            // The dark square starts at x 30 whatever the cell size; a 24-pixel cell uses just
            // part of the 30-pixel square.
            painter.drawImage(QPoint(x, y), squares, QRect(dark ? 30 : 0, 0, cell, cell));
            // Each piece twice in a row, so that it stands on a light and on a dark square.
            DrawPiece(sheet, painter, x, y, strip, cell, col / 2, keyOnly);
        }
    }
    painter.end();
    return sheet;
}

QImage SetupBoardSheet(const QImage& strip24, const std::map<int, QImage>& bitmaps, bool flipped) {
    QImage sheet(216, 212, QImage::Format_RGB32);
    QPainter painter(&sheet);
    // The left and top strips carry the labels, so these two are chosen by orientation.
    painter.drawImage(0, 0, bitmaps.at(flipped ? 127 : 130));
    painter.drawImage(208, 0, bitmaps.at(131));
    painter.drawImage(16, 0, bitmaps.at(flipped ? 134 : 128));
    painter.drawImage(16, 206, bitmaps.at(132));
    const QImage& squares = bitmaps.at(137);
    // Strip cells of the start position, rank 8 down to rank 1, files a to h.
    const int back[8] = {3, 1, 2, 4, 5, 2, 1, 3};
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            // The top left cell is a8 (file 0, rank 7) normally and h1 (file 7, rank 0) when
            // flipped.
            int file = flipped ? 7 - col : col, rank = flipped ? row : 7 - row;
            // Equal parity is dark: a1 is 0 and 0, while a8 is 0 and 7 and so light.
            bool dark = (file & 1) == (rank & 1);
            int x = 16 + col * 24, y = 14 + row * 24;
            painter.drawImage(QPoint(x, y), squares, QRect(dark ? 30 : 0, 0, 24, 24));
            // Stays -1 on the empty ranks. White uses cells 0 to 5 and Black the same order from
            // 6, so the rook on a8 is 6 + 3 = 9.
            int cellIndex = -1;
            if (rank == 0) cellIndex = back[file];
            if (rank == 1) cellIndex = 0;
            if (rank == 6) cellIndex = 6;
            if (rank == 7) cellIndex = 6 + back[file];
            if (cellIndex >= 0)
                painter.drawImage(QPoint(x, y), strip24, QRect(cellIndex * 24, 0, 24, 24));
        }
    painter.end();
    return sheet;
}

QImage Enlarged(const QImage& image, int factor) {
    // Each pixel becomes a block of factor by factor pixels.
    return image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace resgen
