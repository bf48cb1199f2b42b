#pragma once

#include <cstdint>

#include "base/ByteString.h"
#include "game/GameNode.h"

// The autosave ring: every game the user leaves is written into one PGN file of the last
// twenty games, with each move's thinking time in front of its comment, and the game
// written last is installed again at the next start.

inline constexpr char AutosaveDevicePath[] = "\\My Documents\\tbxautosave.pgn";
inline constexpr char CurrentAutosaveGameValue[] = "CurrentAutosaveGame";
// The place, in a pre-order walk from the root (0), of the node shown when the game named
// by CurrentAutosaveGame was written: a start shows that position again.
inline constexpr char CurrentAutosaveNodeValue[] = "CurrentAutosaveNode";
inline constexpr std::int32_t AutosaveRingSize = 20;

// The autosave file on this machine.
CByteString AutosavePath();

// Writes the current game into the ring. Failures are not reported.
void Autosave();
// Installs the game written last; a missing, empty or unreadable file leaves the current
// game. The file itself is never changed.
void RestoreAutosave();

// Puts "<moveTime>," in front of each move's comment (not the root's).
class CAddTimeStamps : public CNodeVisitor {
  public:
    void Visit(CGameNode* node) override;
};

// Takes a leading "<digits>," out of each move's comment again and makes it the move's time.
class CTakeTimeStamps : public CNodeVisitor {
  public:
    void Visit(CGameNode* node) override;
};
