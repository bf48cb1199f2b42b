#include "platform/qt/art/PieceArt.h"

#include "platform/qt/art/ArtImage.h"

#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace art {

namespace {

constexpr int kTypes = 6;  // pawn, knight, bishop, rook, queen, king: the order of a strip
// The chess glyphs start with the white king at U+2654: king, queen, rook, bishop, knight,
// pawn; the black ones follow six code points later.
constexpr std::array<int, kTypes> kGlyphOffset = {5, 4, 3, 2, 1, 0};
constexpr char32_t kWhiteKingGlyph = 0x2654;
constexpr char32_t kBlackKingGlyph = 0x265A;
constexpr const char* kTypeNames[kTypes] = {"pawn", "knight", "bishop", "rook", "queen", "king"};

// How a set drawn from a font's chess glyphs looks.
struct GlyphStyle {
    const char* fontFile;
    double height;    // the tallest piece's height as a share of the cell
    double bottom;    // gap below the pieces' base, as a share of the cell
    double inkWidth;  // extra stroke on the outlines of the white pieces (pixels at 30)
    double rimWidth;  // stroke around the black silhouettes (pixels at 30)
    // Heights of the pieces relative to the tallest, for fonts that draw every piece at the
    // same height; all zero keeps the font's own proportions.
    std::array<double, kTypes> heights;
    // Draws the white pieces from the black glyphs with the colours turned round (a white
    // body with dark details), outlined by inkWidth, instead of from the white glyphs.
    bool whiteFromBlack;
    QColor whiteBody, whiteInk, blackBody, blackDetail;
};

double SignedArea(const QPolygonF& poly) {
    double area = 0;
    for (qsizetype i = 0; i < poly.size(); ++i) {
        const QPointF& a = poly[i];
        const QPointF& b = poly[(i + 1) % poly.size()];
        area += a.x() * b.y() - b.x() * a.y();
    }
    return area / 2;
}

// Everything a glyph encloses, holes included: each contour filled on its own and united.
QPainterPath Silhouette(const QPainterPath& glyph) {
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    for (QPolygonF poly : glyph.toSubpathPolygons()) {
        if (SignedArea(poly) < 0) std::reverse(poly.begin(), poly.end());
        out.addPolygon(poly);
        out.closeSubpath();
    }
    // Only the outer boundary is left, so that stroking the silhouette outlines the piece
    // and not its inner details.
    return out.simplified();
}

QPainterPath GlyphPath(const QRawFont& font, char32_t code) {
    QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&code, 1));
    if (glyphs.size() != 1 || glyphs[0] == 0) return {};
    return font.pathForGlyph(glyphs[0]);
}

// A font's twelve chess glyphs and their silhouettes at the design size, the same at every
// scale: read once per font, so that drawing a set at a new scale costs only the filling.
struct GlyphOutlines {
    bool valid = false;
    std::array<QPainterPath, 2 * kTypes> paths, silhouettes;
    double tallest = 0, widest = 0;
};

const GlyphOutlines& OutlinesOf(const char* fontFile) {
    static std::map<std::string, GlyphOutlines> read;
    auto found = read.find(fontFile);
    if (found != read.end()) return found->second;
    GlyphOutlines& outlines = read[fontFile];
    // Outlines are taken at a large size so that flattening the curves costs no precision.
    constexpr double kDesignSize = 1000;
    QRawFont font(QString::fromLatin1(fontFile), kDesignSize, QFont::PreferNoHinting);
    if (!font.isValid()) return outlines;
    for (int i = 0; i < 2 * kTypes; ++i) {
        char32_t base = i < kTypes ? kWhiteKingGlyph : kBlackKingGlyph;
        outlines.paths[i] = GlyphPath(font, base + kGlyphOffset[i % kTypes]);
        if (outlines.paths[i].isEmpty()) return outlines;
        outlines.silhouettes[i] = Silhouette(outlines.paths[i]);
        outlines.tallest = std::max(outlines.tallest, outlines.paths[i].boundingRect().height());
        outlines.widest = std::max(outlines.widest, outlines.paths[i].boundingRect().width());
    }
    outlines.valid = true;
    return outlines;
}

QImage RenderGlyphStrip(const GlyphStyle& style, int logicalCell, double deviceScale) {
    // The cell in device pixels; every length below is measured in them.
    const double cell = logicalCell * deviceScale;
    const GlyphOutlines& outlines = OutlinesOf(style.fontFile);
    if (!outlines.valid) return {};
    const std::array<QPainterPath, 2 * kTypes>& paths = outlines.paths;
    const double tallest = outlines.tallest, widest = outlines.widest;
    // Room for the empty frame round every drawing: three pixels at scale 1.
    const double room = cell - 3.0 * deviceScale;
    const double commonScale = std::min(style.height * cell / tallest, room / widest);
    const double unit = cell / 30.0;  // stroke widths are given for a 30-pixel cell
    const double baseY = cell - style.bottom * cell;

    QImage layer =
        NewLayer(DeviceEdge(12 * logicalCell, deviceScale), DeviceEdge(logicalCell, deviceScale));
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 2 * kTypes; ++i) {
        const bool black = i >= kTypes;
        const int source = style.whiteFromBlack ? kTypes + i % kTypes : i;
        const QPainterPath& glyph = paths[source];
        QRectF box = glyph.boundingRect();
        double scale = commonScale;
        if (style.heights[0] > 0)
            scale = std::min(style.heights[i % kTypes] * style.height * cell / box.height(),
                             room / box.width());
        // Whole-pixel offsets keep the base and the vertical edges of the pieces crisp.
        double dx = std::round(i * cell + cell / 2.0 - box.center().x() * scale);
        double dy = std::round(baseY - box.bottom() * scale);
        QTransform place(scale, 0, 0, scale, dx, dy);
        QPainterPath ink = place.map(glyph);
        QPainterPath body = place.map(outlines.silhouettes[source]);
        if (!black && style.whiteFromBlack) {
            painter.fillPath(body, style.whiteInk);
            painter.fillPath(ink, style.whiteBody);
            painter.strokePath(body, QPen(style.whiteInk, std::max(1.0, style.inkWidth * unit)));
        } else if (!black) {
            painter.fillPath(body, style.whiteBody);
            painter.fillPath(ink, style.whiteInk);
            if (style.inkWidth > 0)
                painter.strokePath(ink, QPen(style.whiteInk, style.inkWidth * unit));
        } else {
            painter.fillPath(body, style.blackDetail);
            painter.fillPath(ink, style.blackBody);
            if (style.rimWidth > 0)
                painter.strokePath(body,
                                   QPen(style.blackBody, std::max(1.0, style.rimWidth * unit)));
        }
    }
    painter.end();
    return KeyedFromLayer(layer);
}

// The SVG drawings of our own geometric set (mark/*.svg), one per piece type.
struct MarkPiece {
    const char* name;
    const char* svg;
};
constexpr MarkPiece kMarkPieces[] = {
#include "MarkPieces.inc"
};

QByteArray MarkDrawing(const char* name) {
    for (const MarkPiece& piece : kMarkPieces)
        if (std::strcmp(piece.name, name) == 0) return QByteArray(piece.svg);
    return {};
}

// Our own geometric set: one SVG per piece type, drawn for White in three colours that are
// swapped for the black pieces.
QImage RenderMarkStrip(int logicalCell, double deviceScale) {
    const double cell = logicalCell * deviceScale;
    QImage layer =
        NewLayer(DeviceEdge(12 * logicalCell, deviceScale), DeviceEdge(logicalCell, deviceScale));
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 2 * kTypes; ++i) {
        QByteArray svg = MarkDrawing(kTypeNames[i % kTypes]);
        if (svg.isEmpty()) return {};
        if (i >= kTypes) {
            svg.replace("#ffffff", "#@body@").replace("#101010", "#@detail@");
            svg.replace("#@body@", "#2b2b2b").replace("#@detail@", "#f2f2f2");
        }
        QSvgRenderer renderer(svg);
        if (!renderer.isValid()) return {};
        renderer.render(&painter, QRectF(i * cell, 0, cell, cell));
    }
    painter.end();
    return KeyedFromLayer(layer);
}

const GlyphStyle kCases = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    0.86,
    0.07,
    1.0,
    1.0,
    {0.74, 0.88, 0.94, 0.82, 0.96, 1.0},
    true,
    QColor(255, 255, 255),
    QColor(0, 0, 0),
    QColor(16, 16, 16),
    QColor(240, 240, 240),
};

const GlyphStyle kLeipzig = {
    "/usr/share/fonts/truetype/freefont/FreeSerif.ttf",
    0.86,
    0.06,
    0.25,
    0.0,
    {0.7, 0.86, 0.9, 0.78, 0.96, 1.0},
    false,
    QColor(255, 253, 245),
    QColor(0, 0, 0),
    QColor(0, 0, 0),
    QColor(235, 232, 220),
};

}  // namespace

const std::vector<PieceSet>& PieceSets() {
    static const std::vector<PieceSet> sets = {
        {QStringLiteral("Cases"), 116, 135},
        {QStringLiteral("Leipzig"), 144, 142},
        {QStringLiteral("Mark"), 146, 145},
    };
    return sets;
}

QImage RenderPieceStrip(const PieceSet& set, int cell, double scale) {
    if (!(scale > 0)) return {};
    if (set.name == QLatin1String("Cases")) return RenderGlyphStrip(kCases, cell, scale);
    if (set.name == QLatin1String("Leipzig")) return RenderGlyphStrip(kLeipzig, cell, scale);
    if (set.name == QLatin1String("Mark")) return RenderMarkStrip(cell, scale);
    return {};
}

}  // namespace art
