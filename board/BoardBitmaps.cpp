/*
 * Loads the board's pictures and keeps them fit for the scale being drawn. Load remembers the
 * folder, the picture numbers and the scale, and PrepareFor later uses them to read again just
 * those pictures that a board of the given cell size needs. In between, pictures may therefore
 * stand at different scales, so each bitmap's own scale decides whether it is read again.
 */
#include "board/BoardBitmaps.h"

bool LoadBoardBitmap(CBitmap& bitmap, const char* folder, int id, double scale) {
    return bitmap.LoadPicture(folder != nullptr ? folder : "", id, scale);
}

namespace {

// Pairs a bitmap member with its picture number, so that one loop can serve all the strips.
struct Strip {
    CBitmap CBoardBitmaps::*bitmap;
    int id;
};
constexpr Strip Strips[] = {
    {&CBoardBitmaps::leftStrip, LeftStripBitmap},
    {&CBoardBitmaps::leftStripFlipped, LeftStripFlippedBitmap},
    {&CBoardBitmaps::topStrip, TopStripBitmap},
    {&CBoardBitmaps::topStripFlipped, TopStripFlippedBitmap},
    {&CBoardBitmaps::rightStrip, RightStripBitmap},
    {&CBoardBitmaps::bottomStrip, BottomStripBitmap},
};

}  // namespace

bool CBoardBitmaps::Load(const char* pictureFolder, int squareBitmap, int smallPiecesBitmap,
                         int largePiecesBitmap, double newScale) {
    folder = pictureFolder != nullptr ? pictureFolder : "";
    squareId = squareBitmap;
    smallPiecesId = smallPiecesBitmap;
    largePiecesId = largePiecesBitmap;
    scale = newScale;
    // Set even if a picture then fails to load, so PrepareFor can try that one again.
    loaded = true;
    bool ok = LoadBoardBitmap(squares, folder.c_str(), squareId, scale);
    // The call stands left of && so that it runs even after an earlier failure; with ok first, one
    // missing picture would keep the following ones from loading.
    ok = LoadBoardBitmap(smallPieces, folder.c_str(), smallPiecesId, scale) && ok;
    ok = LoadBoardBitmap(largePieces, folder.c_str(), largePiecesId, scale) && ok;
    // The strips never change with the options: read again only for another scale.
    for (const Strip& strip : Strips) {
        CBitmap& bitmap = this->*strip.bitmap;
        if (!bitmap.IsValid() || bitmap.Scale() != scale)
            ok = LoadBoardBitmap(bitmap, folder.c_str(), strip.id, scale) && ok;
    }
    return ok;
}

void CBoardBitmaps::PrepareFor(double newScale, int size) {
    if (!loaded) return;
    scale = newScale;
    auto prepare = [&](CBitmap& bitmap, int id) {
        // The result is ignored: a picture that could not be read stays invalid and is tried again
        // at the next call.
        if (bitmap.Scale() != newScale || !bitmap.IsValid())
            LoadBoardBitmap(bitmap, folder.c_str(), id, newScale);
    };
    prepare(squares, squareId);
    if (size == 30) {
        prepare(largePieces, largePiecesId);
        return;
    }
    prepare(smallPieces, smallPiecesId);
    for (const Strip& strip : Strips) prepare(this->*strip.bitmap, strip.id);
}
