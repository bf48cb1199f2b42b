/*
 * Maps a picture number to the code that draws it. Scheme and piece numbers come from
 * SquareSchemes and PieceSets, so a new table entry is listed and looked up without a change here.
 * The board strips and the toolbar have fixed numbers, written out in both functions.
 */
#include "platform/qt/art/Picture.h"

#include "platform/qt/art/BoardArt.h"
#include "platform/qt/art/PieceArt.h"
#include "platform/qt/art/ToolbarArt.h"

namespace art {

const std::vector<int>& PictureIds() {
    static const std::vector<int> ids = [] {
        std::vector<int> all;
        for (const SquareScheme& scheme : SquareSchemes()) all.push_back(scheme.id);
        for (const PieceSet& set : PieceSets()) {
            all.push_back(set.id30);
            all.push_back(set.id24);
        }
        // Each of these needs its case in RenderPicture; without one the number would be listed
        // but give a null image.
        for (int id : {130, 127, 128, 134, 131, 132, 115}) all.push_back(id);
        return all;
    }();
    return ids;
}

QImage RenderPicture(int id, double scale) {
    // The negated test also turns away NaN, which scale <= 0 would let through.
    if (!(scale > 0)) return {};
    for (const SquareScheme& scheme : SquareSchemes())
        if (scheme.id == id) return RenderSquares(scheme, scale);
    for (const PieceSet& set : PieceSets()) {
        if (set.id30 == id) return RenderPieceStrip(set, 30, scale);
        if (set.id24 == id) return RenderPieceStrip(set, 24, scale);
    }
    switch (id) {
        case 130:
            return RenderLeftStrip(false, scale);
        case 127:
            return RenderLeftStrip(true, scale);
        case 128:
            return RenderTopStrip(false, scale);
        case 134:
            return RenderTopStrip(true, scale);
        case 131:
            return RenderRightStrip(scale);
        case 132:
            return RenderBottomStrip(scale);
        case 115:
            return RenderToolbar(scale);
        default:
            return {};
    }
}

}  // namespace art
