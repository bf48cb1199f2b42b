#pragma once

#include <cstdint>

#include "platform/ui/DeviceContext.h"

class CWindowBase;

// The small modal dialog that asks which piece a pawn on the last rank becomes. It shows
// queen, rook, bishop and knight of the side to move, always from the 30-pixel strip of the
// "Cases" set, and answers the piece tapped; Done, Enter and Escape choose the queen.

inline constexpr int PromotionDialogId = 126;
inline constexpr int PromotionPiecesBitmapId = 116;

// Left and top of the row of four 30-pixel cells in a client area.
Point PromotionRowOrigin(const Rect& client);

// The piece code under a client point (sideToMove 1 = Black), or Empty.
std::uint8_t PromotionPieceAt(int x, int y, const Rect& client, std::uint8_t sideToMove);

// Draws the row from the strip (a 30-pixel piece strip) into a client area.
void PaintPromotionPieces(CDeviceContext& dc, const Rect& client, const CBitmap& strip,
                          std::uint8_t sideToMove);

// Runs the dialog over the owner and returns the piece chosen. The strip comes from
// bitmapFolder/116.png; helpViewer (may be null) is started for the help key.
std::uint8_t RunPromotionDialog(CWindowBase* owner, std::uint8_t sideToMove,
                                const char* bitmapFolder, const char* helpViewer);
