/*
 * Picks a sound number from the moving and captured pieces, then builds the path of the matching
 * file.
 */
#include "board/MoveSound.h"

#include <cstdio>

namespace {

bool IsMinorOrPawn(int code) {
    return code == WhitePawn || code == BlackPawn || code == WhiteKnight || code == BlackKnight ||
           code == WhiteBishop || code == BlackBishop;
}

}  // namespace

int MoveSoundNumber(EngineMove move) {
    if (!IsOnBoard(move.from)) return 0;
    if ((move.flags & FlagCapture) != 0) {
        int captured = CapturedPiece(move);
        // The captured piece decides first: a queen taking a pawn gives 3, while a queen taking a
        // rook falls through to 4.
        if (IsMinorOrPawn(captured)) return 3;
        if ((captured == WhiteRook && move.piece == BlackRook) ||
            (captured == BlackRook && move.piece == WhiteRook))
            return 3;
        return 4;
    }
    return IsMinorOrPawn(move.piece) ? 1 : 2;
}

CByteString MoveSoundFile(const char* folder, int number) {
    char name[16];
    std::snprintf(name, sizeof name, "move%d.wav", number);
    CByteString path(folder);
    path += name;
    return path;
}
