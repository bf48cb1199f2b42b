#include "board/BoardBitmaps.h"

#include <cstdio>

#include "base/ByteString.h"

bool LoadBoardBitmap(CBitmap& bitmap, const char* folder, int id) {
    char name[24];
    std::snprintf(name, sizeof name, "/%d.png", id);
    CByteString path(folder != nullptr ? folder : "");
    path += name;
    return bitmap.LoadFile(path.c_str());
}

bool CBoardBitmaps::Load(const char* folder, int squareId, int smallPiecesId, int largePiecesId) {
    bool ok = LoadBoardBitmap(squares, folder, squareId);
    ok = LoadBoardBitmap(smallPieces, folder, smallPiecesId) && ok;
    ok = LoadBoardBitmap(largePieces, folder, largePiecesId) && ok;
    struct Strip {
        CBitmap* bitmap;
        int id;
    };
    const Strip strips[] = {
        {&leftStrip, LeftStripBitmap},   {&leftStripFlipped, LeftStripFlippedBitmap},
        {&topStrip, TopStripBitmap},     {&topStripFlipped, TopStripFlippedBitmap},
        {&rightStrip, RightStripBitmap}, {&bottomStrip, BottomStripBitmap},
    };
    for (const Strip& strip : strips)
        if (!strip.bitmap->IsValid()) ok = LoadBoardBitmap(*strip.bitmap, folder, strip.id) && ok;
    return ok;
}
