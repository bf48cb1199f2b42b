#pragma once

#include "base/ByteString.h"
#include "rules/Position.h"

// Which of the four move sounds a move makes: 1 a quiet pawn, knight or bishop move, 2 a
// quiet rook, queen or king move, 3 the capture of a pawn, knight or bishop (or a rook taken
// by a rook), 4 any other capture; 0 for NoMove, which stands for an illegal drop and gets the
// desktop's default sound.
int MoveSoundNumber(EngineMove move);

// The file of sound number (1..4) in the folder, which ends with a separator.
CByteString MoveSoundFile(const char* folder, int number);
