#include "TempDir.h"

#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

constexpr QRgb kKey = 0xC0C0C0;  // the see-through colour of piece strips and toolbar cells

QString BitmapPath(const std::string& dir, int id) {
    return QString::fromStdString(dir) + QStringLiteral("/bitmaps/%1.png").arg(id);
}

QImage Load(int id) {
    return QImage(BitmapPath(RESOURCES_DIR, id));
}

bool IsKey(QRgb p) {
    return (p & 0xFFFFFF) == kKey;
}

struct Size {
    int id, width, height;
};

const Size kSizes[] = {
    {137, 60, 30},  {138, 60, 30},  {139, 60, 30},  {140, 60, 30},  {141, 60, 30},  {116, 360, 30},
    {144, 360, 30}, {146, 360, 30}, {135, 288, 24}, {142, 288, 24}, {145, 288, 24}, {130, 16, 212},
    {127, 16, 212}, {128, 192, 14}, {134, 192, 14}, {131, 8, 212},  {132, 192, 6},  {115, 128, 16},
};

TEST(Bitmaps, HaveTheirSizes) {
    for (const Size& s : kSizes) {
        QImage image = Load(s.id);
        ASSERT_FALSE(image.isNull()) << s.id;
        EXPECT_EQ(image.width(), s.width) << s.id;
        EXPECT_EQ(image.height(), s.height) << s.id;
    }
}

// What one cell of a strip holds: the key colour where nothing is drawn, drawn pixels never
// in the key colour, and a frame of background round the drawing.
struct CellInfo {
    int opaque = 0;             // fully drawn pixels
    int badKey = 0;             // key-coloured pixels that are not see-through, or the reverse
    int edgeDrawn = 0;          // drawn pixels on the cell's outermost rows and columns
    int light = 0;              // fully drawn pixels of a light grey
    int top = -1, bottom = -1;  // first and last row with a drawn pixel
    int Height() const { return bottom - top + 1; }
};

CellInfo InspectCell(const QImage& strip, int x0, int cell) {
    CellInfo info;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = x0; x < x0 + cell; ++x) {
            QRgb p = strip.pixel(x, y);
            int a = qAlpha(p);
            if ((a == 0) != IsKey(p)) ++info.badKey;
            if (a == 0) continue;
            if (info.top < 0) info.top = y;
            info.bottom = y;
            if (x == x0 || x == x0 + cell - 1 || y == 0 || y == strip.height() - 1)
                ++info.edgeDrawn;
            if (a == 255) {
                ++info.opaque;
                if (qGray(p) > 160) ++info.light;
            }
        }
    return info;
}

struct Strip {
    int id, cell;
};

const Strip kPieceStrips[] = {{116, 30}, {144, 30}, {146, 30}, {135, 24}, {142, 24}, {145, 24}};

TEST(Bitmaps, PieceCellsHoldOnePieceEachOnTheKeyColour) {
    for (const Strip& s : kPieceStrips) {
        SCOPED_TRACE(s.id);
        QImage strip = Load(s.id);
        ASSERT_EQ(strip.width(), 12 * s.cell);
        ASSERT_TRUE(strip.hasAlphaChannel());
        CellInfo cells[12];
        for (int i = 0; i < 12; ++i) {
            SCOPED_TRACE(i);
            cells[i] = InspectCell(strip, i * s.cell, s.cell);
            EXPECT_EQ(cells[i].badKey, 0);
            EXPECT_EQ(cells[i].edgeDrawn, 0);
            EXPECT_GE(cells[i].opaque, s.cell * s.cell / 10);  // a piece, not a speck
        }
        for (int colour = 0; colour < 2; ++colour) {
            // Cell order pawn, knight, bishop, rook, queen, king: the pawn is the shortest
            // piece, and the king is taller than the rook.
            const CellInfo* c = cells + colour * 6;
            for (int t = 1; t < 6; ++t) EXPECT_LT(c[0].Height(), c[t].Height()) << t;
            EXPECT_LT(c[3].Height(), c[5].Height());
        }
        // White pieces first, then Black: every white piece is lighter than its black twin.
        for (int t = 0; t < 6; ++t) EXPECT_GT(cells[t].light, 2 * cells[t + 6].light) << t;
        // No cell is a copy of another.
        for (int a = 0; a < 12; ++a)
            for (int b = a + 1; b < 12; ++b)
                EXPECT_NE(strip.copy(a * s.cell, 0, s.cell, s.cell),
                          strip.copy(b * s.cell, 0, s.cell, s.cell))
                    << a << " " << b;
    }
}

TEST(Bitmaps, SetsDifferAndBothSizesOfASetMatch) {
    // The three sets look different from each other.
    EXPECT_NE(Load(116), Load(144));
    EXPECT_NE(Load(116), Load(146));
    EXPECT_NE(Load(144), Load(146));
    // The 24-pixel strip of a set is its 30-pixel strip drawn smaller: scaled down, the
    // covered area of each cell stays within a third.
    const std::pair<int, int> pairs[] = {{116, 135}, {144, 142}, {146, 145}};
    for (auto [big, small] : pairs) {
        QImage s30 = Load(big), s24 = Load(small);
        for (int i = 0; i < 12; ++i) {
            double a30 = InspectCell(s30, i * 30, 30).opaque / 900.0;
            double a24 = InspectCell(s24, i * 24, 24).opaque / 576.0;
            EXPECT_NEAR(a24 / a30, 1.0, 0.34) << big << " cell " << i;
        }
    }
}

TEST(Bitmaps, SquareSchemesAreOpaqueWithALightAndADarkSquare) {
    for (int id = 137; id <= 141; ++id) {
        SCOPED_TRACE(id);
        QImage squares = Load(id);
        double light = 0, dark = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x) {
                QRgb p = squares.pixel(x, y);
                EXPECT_EQ(qAlpha(p), 255);
                EXPECT_FALSE(IsKey(p));
                (x < 30 ? light : dark) += qGray(p);
            }
        EXPECT_GT(light / 900, dark / 900 + 40);
    }
}

TEST(Bitmaps, CoordinateStripsAreOpaqueAndTurnWithTheBoard) {
    for (int id : {130, 127, 128, 134, 131, 132}) {
        QImage strip = Load(id);
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x) ASSERT_EQ(qAlpha(strip.pixel(x, y)), 255) << id;
    }
    // The flipped strips hold the same labels in the reverse order: rank row i of one is
    // rank row 7 - i of the other, and the same for the file columns.
    QImage left = Load(130), leftFlipped = Load(127), top = Load(128), topFlipped = Load(134);
    EXPECT_NE(left, leftFlipped);
    EXPECT_NE(top, topFlipped);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(left.copy(0, 14 + 24 * i, 16, 24),
                  leftFlipped.copy(0, 14 + 24 * (7 - i), 16, 24));
        EXPECT_EQ(top.copy(24 * i, 0, 24, 14), topFlipped.copy(24 * (7 - i), 0, 24, 14));
        EXPECT_NE(left.copy(0, 14 + 24 * i, 16, 24), left.copy(0, 14 + 24 * ((i + 1) % 8), 16, 24));
        EXPECT_NE(top.copy(24 * i, 0, 24, 14), top.copy(24 * ((i + 1) % 8), 0, 24, 14));
    }
}

TEST(Bitmaps, ToolbarHasEightDifferentButtonsOnTheKeyColour) {
    QImage toolbar = Load(115);
    ASSERT_EQ(toolbar.width(), 128);
    for (int i = 0; i < 8; ++i) {
        CellInfo cell = InspectCell(toolbar, 16 * i, 16);
        EXPECT_EQ(cell.badKey, 0) << i;
        EXPECT_GE(cell.opaque, 20) << i;
        for (int j = i + 1; j < 8; ++j)
            EXPECT_NE(toolbar.copy(16 * i, 0, 16, 16), toolbar.copy(16 * j, 0, 16, 16));
    }
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Bitmaps, GeneratorIsDeterministicAndReproducesTheCommittedFiles) {
    TempDir first, second;
    ASSERT_FALSE(first.Path().empty());
    ASSERT_FALSE(second.Path().empty());
    ASSERT_EQ(RunGenerator(RESGEN, first.Path()), 0);
    ASSERT_EQ(RunGenerator(RESGEN, second.Path()), 0);
    for (const Size& s : kSizes) {
        SCOPED_TRACE(s.id);
        QByteArray bytes = ReadBytes(BitmapPath(first.Path(), s.id));
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_EQ(bytes, ReadBytes(BitmapPath(second.Path(), s.id)));
        // Pixels rather than bytes against the committed files, so that another zlib's
        // compression does not count as a change.
        EXPECT_EQ(QImage(BitmapPath(first.Path(), s.id)).convertToFormat(QImage::Format_ARGB32),
                  Load(s.id).convertToFormat(QImage::Format_ARGB32))
            << "run the regenerate_bitmaps target and commit the result";
    }
}

}  // namespace
