#pragma once

#include <cstdint>

#include "base/ByteString.h"
#include "rules/Position.h"

class CGameNode;

// Where the game in progress stands, kept consistent in one place: the node shown, its
// position (the game's start with the moves of the path from the root made on it), the move
// that led to it (NoMove at the root), the ply counter (1 + the length of the path) and both
// clocks (the move times of the path, summed by the colour of the moving piece). Every walk
// through the tree goes through it; the tree itself is changed elsewhere. Main thread.
class CGameCursor {
  public:
    // position is the state's game position; it must outlive the cursor.
    explicit CGameCursor(CPosition& position) : position(position) {}
    CGameCursor(const CGameCursor&) = delete;
    CGameCursor& operator=(const CGameCursor&) = delete;

    CGameNode* CurrentNode() const { return currentNode; }
    EngineMove LastMove() const { return lastMove; }
    std::int32_t PlyCounter() const { return plyCounter; }
    std::uint64_t WhiteTimeUsed() const { return whiteTimeUsed; }
    std::uint64_t BlackTimeUsed() const { return blackTimeUsed; }
    // The FEN of the root's position; empty for the standard start.
    const CByteString& StartFen() const { return startFen; }
    // The states of Back and Forward.
    bool CanGoBack() const;
    bool CanGoForward() const;

    // At root, a game's root, whose position is fen (the standard start when fen is null or
    // empty).
    void Start(CGameNode* root, const char* fen);
    // Into child, a child of the current node: its move is made and its time charged to the
    // colour that moved.
    void Enter(CGameNode* child);
    // Back to the parent: the move is taken back and its time taken off again; returns the
    // move. NoMove, and nothing changes, at the root.
    EngineMove Leave();
    // To node, a node of the same game: from the start position down node's path, with the
    // clocks summed afresh.
    void RewindTo(CGameNode* node);

    // What does not hold, or an empty text: the position replayed from the start along the
    // path (every move legal), the last move, the clocks and the ply counter.
    CByteString Check() const;

  private:
    std::uint64_t& ClockOf(EngineMove move);
    void SetStartPosition();

    CPosition& position;
    CByteString startFen;  // empty: the standard start
    CGameNode* currentNode = nullptr;
    EngineMove lastMove = NoMove;
    std::int32_t plyCounter = 1;
    std::uint64_t whiteTimeUsed = 0;  // milliseconds
    std::uint64_t blackTimeUsed = 0;
};
