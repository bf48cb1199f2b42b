#pragma once

#include "base/ByteString.h"
#include "platform/ui/Bitmap.h"

// The board's pictures are numbered; picture N is the file N.png of the bitmap folder (the
// program folder's "bitmaps"), prepared for drawing at a scale (device pixels per logical
// pixel, the Scale of the context drawn on): at scale 1 the file itself, at other scales drawn
// at the device size (CBitmap::LoadPicture).
bool LoadBoardBitmap(CBitmap& bitmap, const char* folder, int id, double scale = 1.0);

// Bitmap numbers of the coordinate and border strips of the 24-pixel board.
enum BoardStripBitmap : int {
    LeftStripBitmap = 130,
    LeftStripFlippedBitmap = 127,
    TopStripBitmap = 128,
    TopStripFlippedBitmap = 134,
    RightStripBitmap = 131,
    BottomStripBitmap = 132,
};

// The pictures the board view draws from: the square colours, the piece strips for both cell
// sizes and the four strips that frame the small board, all at one scale.
struct CBoardBitmaps {
    CBitmap squares;      // light square at x 0, dark square at x 30
    CBitmap largePieces;  // 30-pixel cells
    CBitmap smallPieces;  // 24-pixel cells
    CBitmap leftStrip, leftStripFlipped, topStrip, topStripFlipped, rightStrip, bottomStrip;

    // Loads the three chosen pictures and the strips at the scale; true when all could be
    // read. A picture that fails to load stays empty, and what would come from it is not
    // drawn.
    bool Load(const char* folder, int squareId, int smallPiecesId, int largePiecesId,
              double scale = 1.0);
    // Prepares the pictures that a board of the cell size draws (30: the squares and the
    // large pieces; 24: the squares, the small pieces and the strips) again when their scale
    // differs (a window whose scale changed); nothing before the first Load. The others wait
    // until they are drawn, so that a new scale costs only what is shown.
    void PrepareFor(double newScale, int size);
    double Scale() const { return scale; }

  private:
    CByteString folder;
    int squareId = 0, smallPiecesId = 0, largePiecesId = 0;
    double scale = 1.0;
    bool loaded = false;
};
