/*
 * Walks a cursor through the game tree and keeps position, clocks, ply counter and last move in
 * step with the path from the root. Enter and Leave are inverse single steps; RewindTo starts over
 * from the root and goes down through Enter, so both routes share the same bookkeeping. Check
 * replays the path on its own position and compares the results.
 */
#include "controller/GameCursor.h"

#include <cstring>

#include "game/GameNode.h"
#include "game/GrowArray.h"

namespace {

void SetUp(CPosition& position, const CByteString& fen) {
    if (fen.IsEmpty()) {
        position.SetStartPosition();
    } else {
        position.SetFromFen(fen.c_str());
    }
}

}  // namespace

bool CGameCursor::CanGoBack() const {
    return currentNode != nullptr && currentNode->parent != nullptr;
}

bool CGameCursor::CanGoForward() const {
    return currentNode != nullptr && currentNode->childCount > 0;
}

// Picks the clock by the colour of the moving piece, not by the side to move, so Enter and Leave
// reach the same one although the position has already changed.
std::uint64_t& CGameCursor::ClockOf(EngineMove move) {
    return IsBlackPiece(move.piece) ? blackTimeUsed : whiteTimeUsed;
}

void CGameCursor::SetStartPosition() {
    SetUp(position, startFen);
    lastMove = NoMove;
    plyCounter = 1;
    whiteTimeUsed = 0;
    blackTimeUsed = 0;
}

void CGameCursor::Start(CGameNode* root, const char* fen) {
    startFen = fen != nullptr ? fen : "";
    currentNode = root;
    SetStartPosition();
}

void CGameCursor::Enter(CGameNode* child) {
    position.MakeMove(child->move);
    ClockOf(child->move) += child->MoveTime();
    lastMove = child->move;
    ++plyCounter;
    currentNode = child;
}

EngineMove CGameCursor::Leave() {
    if (!CanGoBack()) return NoMove;
    const EngineMove move = currentNode->move;
    position.TakeBack();
    // The node's time must still be what Enter added; a larger one could wrap the unsigned clock.
    ClockOf(move) -= currentNode->MoveTime();
    --plyCounter;
    currentNode = currentNode->parent;
    lastMove = currentNode->parent != nullptr ? currentNode->move : NoMove;
    return move;
}

void CGameCursor::RewindTo(CGameNode* node) {
    // The path is gathered before any member changes, so a failed Append leaves the cursor
    // consistent.
    CGrowArray<CGameNode*> path;
    CGameNode* root = node;
    for (; root->parent != nullptr; root = root->parent) {
        if (!path.Append(root)) return;  // no memory: the cursor stays where it was
    }
    currentNode = root;
    SetStartPosition();
    // The path is stored last node first: for root, A, B it holds B, A, so counting down enters A,
    // then B, and plyCounter ends at 3.
    for (std::int32_t i = path.Count() - 1; i >= 0; --i) Enter(path[i]);
}

CByteString CGameCursor::Check() const {
    if (currentNode == nullptr) return "no current node";
    CGrowArray<const CGameNode*> path;
    for (const CGameNode* n = currentNode; n->parent != nullptr; n = n->parent) {
        if (!path.Append(n)) return "";  // no memory to check with
    }
    CPosition replay;
    SetUp(replay, startFen);
    std::uint64_t white = 0;
    std::uint64_t black = 0;
    for (std::int32_t i = path.Count() - 1; i >= 0; --i) {
        const EngineMove move = path[i]->move;
        EngineMove moves[MaxMoves];
        std::uint16_t count = 0;
        replay.GenerateLegalMoves(moves, &count);
        bool legal = false;
        for (std::uint16_t k = 0; k < count; ++k) legal = legal || moves[k] == move;
        if (!legal) return "an illegal move on the path";
        replay.MakeMove(move);
        (IsBlackPiece(move.piece) ? black : white) += path[i]->MoveTime();
    }
    if (std::memcmp(replay.board, position.board, sizeof position.board) != 0 ||
        replay.sideToMove != position.sideToMove || replay.castling != position.castling ||
        replay.enPassant != position.enPassant) {
        return "position differs from the replay of the path";
    }
    if (position.historyCount != static_cast<std::uint32_t>(path.Count())) {
        return "history length differs from the path";
    }
    // Index 0 is the current node, whose move must be the last one made.
    const EngineMove expected = path.Count() == 0 ? NoMove : path[0]->move;
    if (!(lastMove == expected)) return "lastMove";
    if (whiteTimeUsed != white) return "whiteTimeUsed";
    if (blackTimeUsed != black) return "blackTimeUsed";
    if (plyCounter != path.Count() + 1) return "plyCounter";
    return "";
}
