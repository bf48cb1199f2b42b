#pragma once

#include <cstdint>

#include "base/ByteString.h"

class CGameNode;

// The current game as move text, the way the Game moves dialog and the main window's moves
// pane show it: PGN text at a line width of 30, with the current move's span to select.
struct CMovesTextOptions {
    bool tags = true;        // "Info"
    bool comments = true;    // "Comments"
    bool variations = true;  // "Lines"
};
struct CMovesText {
    CByteString text;
    // The current move without the blank in front of it (0 .. 0 when nothing is current).
    int selectStart = 0;
    int selectEnd = 0;
};

// The dialog's three check boxes as the settings hold them (a missing value is off).
CMovesTextOptions StoredMovesTextOptions();
// Sets the game's output options and writes it; the nodes' spans then refer to this text.
// Empty when there is no game.
CMovesText MakeMovesText(const CMovesTextOptions& options);
// The move whose span holds the byte offset of the text last made, or null.
CGameNode* MoveAtTextOffset(std::uint32_t offset);
// The span of node's move to select in the text last made.
void MoveSpan(const CGameNode& node, int& start, int& end);
