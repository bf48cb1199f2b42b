/*
 * Draws the toolbar as one strip of eight 16 × 16 cells, each by a small function that works in
 * its own cell's coordinates. RenderToolbar sets up scale, position and clip before each call, so
 * the drawings know nothing of the device size or their place in the strip. The finished layer
 * then goes through KeyedFromLayer, which puts the key colour wherever nothing was painted.
 */
#include "platform/qt/art/ToolbarArt.h"

#include "platform/qt/art/ArtImage.h"

#include <QPainter>
#include <QPainterPath>

namespace art {

namespace {

const QColor kInk(44, 48, 58);
const QColor kBlue(58, 110, 190);
const QColor kYellow(250, 208, 60);
const QColor kGreen(52, 150, 70);
const QColor kPaper(252, 252, 248);

// Points are given in the 16 × 16 cell; the painter is already moved to the cell.
QPainterPath Polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}

void Arrow(QPainter& p, bool right) {
    QPainterPath arrow =
        Polygon({{2, 8}, {8, 2.5}, {8, 5.5}, {14, 5.5}, {14, 10.5}, {8, 10.5}, {8, 13.5}});
    // Mirrors the left arrow within the cell, x becoming 16 - x: the tip at x = 2 lands at 14.
    if (right) arrow = QTransform(-1, 0, 0, 1, 16, 0).map(arrow);
    p.fillPath(arrow, kBlue);
    p.strokePath(arrow, QPen(kInk, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
}

void GameMoves(QPainter& p) {
    p.fillRect(QRectF(2.5, 1.5, 11, 13), kPaper);
    p.setPen(QPen(kInk, 1));
    // At scale 1 a one-unit pen centred on 2.5 covers exactly the pixel from 2 to 3, so the half
    // coordinates keep the frame sharp.
    p.drawRect(QRectF(2.5, 1.5, 11, 13));
    for (int i = 0; i < 4; ++i) {
        double y = 4.5 + 3 * i;
        p.fillRect(QRectF(4, y - 0.5, 2, 1), kBlue);
        // The bars are 5, 4, 5 and 4 long, like lines of uneven text.
        p.fillRect(QRectF(7, y - 0.5, 5 - (i % 2), 1), kInk);
    }
}

void MoveNow(QPainter& p) {
    QPainterPath bolt =
        Polygon({{9.5, 1}, {3.5, 9}, {7.5, 9}, {5.5, 15}, {12.5, 6.5}, {8.5, 6.5}, {10.5, 1}});
    p.fillPath(bolt, kYellow);
    p.strokePath(bolt, QPen(kInk, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
}

void Hint(QPainter& p) {
    QPainterPath bulb;
    bulb.addEllipse(QPointF(8, 6.5), 4.5, 4.5);
    bulb.addRect(QRectF(5.5, 9, 5, 2.5));
    // Merges the circle and the socket into one outline; otherwise the stroke would also run along
    // their edges inside the bulb.
    bulb = bulb.simplified();
    p.fillPath(bulb, kYellow);
    p.strokePath(bulb, QPen(kInk, 1));
    p.fillRect(QRectF(5.5, 12, 5, 1), kInk);
    p.fillRect(QRectF(6.5, 14, 3, 1), kInk);
    p.setPen(QPen(QColor(255, 250, 220), 1.2));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: a
    // highlight from 100 to 170 degrees, at the upper left.
    p.drawArc(QRectF(5.5, 4, 5, 5), 100 * 16, 70 * 16);
}

void Flip(QPainter& p) {
    // Two arrows, one up and one down: the board turns round.
    QPainterPath up =
        Polygon({{4.5, 1.5}, {8, 5.5}, {6, 5.5}, {6, 14}, {3, 14}, {3, 5.5}, {1, 5.5}});
    // A half turn about the cell's centre: the tip at (4.5, 1.5) goes to (11.5, 14.5).
    QPainterPath down = QTransform(-1, 0, 0, -1, 16, 16).map(up);
    p.fillPath(up, kPaper);
    p.strokePath(up, QPen(kInk, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.fillPath(down, kInk);
    p.strokePath(down, QPen(kInk, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
}

void Options(QPainter& p) {
    // A cog: a wheel with eight square teeth around a hole.
    QPainterPath cog;
    // The teeth reach in to radius 4 and the wheel out to 5.5; the default odd-even rule would
    // leave gaps where they overlap.
    cog.setFillRule(Qt::WindingFill);
    for (int i = 0; i < 8; ++i) {
        QTransform turn;
        // The transform set last acts first: a tooth is turned about the origin, then moved to the
        // centre.
        turn.translate(8, 8);
        turn.rotate(i * 45.0);
        cog.addPolygon(turn.map(QPolygonF({{-1.5, -7.5}, {1.5, -7.5}, {1.5, -4}, {-1.5, -4}})));
        cog.closeSubpath();
    }
    cog.addEllipse(QPointF(8, 8), 5.5, 5.5);
    QPainterPath hole;
    hole.addEllipse(QPointF(8, 8), 2.3, 2.3);
    p.fillPath(cog.subtracted(hole), kInk);
}

void NewGame(QPainter& p) {
    // A pawn with a plus sign.
    QPainterPath pawn;
    pawn.addEllipse(QPointF(6.5, 4.5), 2.5, 2.5);
    pawn.addPolygon(QPolygonF({{4.5, 7}, {8.5, 7}, {10, 12}, {3, 12}}));
    pawn.addRect(QRectF(1.5, 12, 10, 2.5));
    pawn = pawn.simplified();
    p.fillPath(pawn, kPaper);
    p.strokePath(pawn, QPen(kInk, 1));
    QPainterPath plus = Polygon({{12, 1},
                                 {14, 1},
                                 {14, 3},
                                 {16, 3},
                                 {16, 5},
                                 {14, 5},
                                 {14, 7},
                                 {12, 7},
                                 {12, 5},
                                 {10, 5},
                                 {10, 3},
                                 {12, 3}});
    p.fillPath(plus, kGreen);
}

}  // namespace

QImage RenderToolbar(double scale) {
    if (!(scale > 0)) return {};
    QImage layer = NewLayer(DeviceEdge(128, scale), DeviceEdge(16, scale));
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before the cells are placed, so that the offsets and clips below stay logical: at scale
    // 1.5 cell 2 starts at device x 48.
    if (scale != 1.0) painter.scale(scale, scale);
    void (*const buttons[8])(QPainter&) = {
        [](QPainter& p) { Arrow(p, false); },
        GameMoves,
        [](QPainter& p) { Arrow(p, true); },
        MoveNow,
        Hint,
        Flip,
        Options,
        NewGame,
    };
    for (int i = 0; i < 8; ++i) {
        // Restoring drops the cell's offset, clip and pen; otherwise the offsets would add up from
        // cell to cell.
        painter.save();
        painter.translate(16 * i, 0);
        painter.setClipRect(0, 0, 16, 16);
        buttons[i](painter);
        painter.restore();
    }
    painter.end();
    return KeyedFromLayer(layer);
}

}  // namespace art
