#pragma once

#include "rules/Position.h"

// Reading a move the user types: SAN (Nf3, exd5, O-O, e8=Q) or coordinates (g1f3, e7e8q),
// in the loose spellings the PGN reader accepts. Unlike the reader, which takes the first
// piece that fits, a typed text that fits several legal moves is refused as ambiguous, so
// that Nd2 with two knights able to go there plays nothing.
enum class TypedMoveStatus {
    Legal,       // move is the one legal move the text names
    NeedsPiece,  // a promotion without its piece (e8, e7e8): move is the queen's
    Ambiguous,   // several legal moves fit the text
    NotLegal,    // no legal move fits (or the text names no move at all)
};

struct TypedMove {
    TypedMoveStatus status = TypedMoveStatus::NotLegal;
    EngineMove move = NoMove;
};

TypedMove ReadTypedMove(CPosition& position, const char* text);
