#pragma once

#include "platform/ui/Bitmap.h"

// The board's pictures are numbered; picture N is the file N.png of the bitmap folder (the
// program folder's "bitmaps").
bool LoadBoardBitmap(CBitmap& bitmap, const char* folder, int id);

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
// sizes and the four strips that frame the small board.
struct CBoardBitmaps {
    CBitmap squares;      // light square at x 0, dark square at x 30
    CBitmap largePieces;  // 30-pixel cells
    CBitmap smallPieces;  // 24-pixel cells
    CBitmap leftStrip, leftStripFlipped, topStrip, topStripFlipped, rightStrip, bottomStrip;

    // Loads the three chosen pictures (and the strips, once); true when all could be read.
    // A picture that fails to load stays empty, and what would come from it is not drawn.
    bool Load(const char* folder, int squareId, int smallPiecesId, int largePiecesId);
};
