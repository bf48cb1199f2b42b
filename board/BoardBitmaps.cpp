#include "board/BoardBitmaps.h"

bool LoadBoardBitmap(CBitmap& bitmap, const char* folder, int id, double scale) {
    return bitmap.LoadPicture(folder != nullptr ? folder : "", id, scale);
}

bool CBoardBitmaps::Load(const char* pictureFolder, int squareBitmap, int smallPiecesBitmap,
                         int largePiecesBitmap, double newScale) {
    folder = pictureFolder != nullptr ? pictureFolder : "";
    squareId = squareBitmap;
    smallPiecesId = smallPiecesBitmap;
    largePiecesId = largePiecesBitmap;
    bool rescaled = !loaded || newScale != scale;
    scale = newScale;
    loaded = true;
    bool ok = LoadBoardBitmap(squares, folder.c_str(), squareId, scale);
    ok = LoadBoardBitmap(smallPieces, folder.c_str(), smallPiecesId, scale) && ok;
    ok = LoadBoardBitmap(largePieces, folder.c_str(), largePiecesId, scale) && ok;
    struct Strip {
        CBitmap* bitmap;
        int id;
    };
    const Strip strips[] = {
        {&leftStrip, LeftStripBitmap},   {&leftStripFlipped, LeftStripFlippedBitmap},
        {&topStrip, TopStripBitmap},     {&topStripFlipped, TopStripFlippedBitmap},
        {&rightStrip, RightStripBitmap}, {&bottomStrip, BottomStripBitmap},
    };
    // The strips never change with the options: read once per scale.
    for (const Strip& strip : strips)
        if (rescaled || !strip.bitmap->IsValid())
            ok = LoadBoardBitmap(*strip.bitmap, folder.c_str(), strip.id, scale) && ok;
    return ok;
}

void CBoardBitmaps::PrepareFor(double newScale) {
    if (!loaded || newScale == scale) return;
    CByteString pictureFolder = folder;
    Load(pictureFolder.c_str(), squareId, smallPiecesId, largePiecesId, newScale);
}
