#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace art {

// One piece set: its name and the bitmap numbers of its 30- and 24-pixel strips.
struct PieceSet {
    QString name;
    int id30;
    int id24;
};

// The three sets, in the order of the options list: Cases, Leipzig, Mark.
const std::vector<PieceSet>& PieceSets();

// A strip of 12 cells of cell × cell logical pixels: white pawn, knight, bishop, rook, queen,
// king, then the black pieces in the same order, drawn at the scale (device pixels per
// logical one; cell i starts at device x DeviceEdge(i × cell, scale)). Empty parts are the
// key colour with alpha 0. Returns a null image when a font or drawing is missing.
QImage RenderPieceStrip(const PieceSet& set, int cell, double scale = 1.0);

}  // namespace art
