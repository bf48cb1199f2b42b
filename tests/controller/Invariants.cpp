#include <cstring>
#include <vector>

#include "controller/GameLifecycle.h"
#include "game/Game.h"
#include "tests/controller/ShellFixture.h"

CGameNode* ShellTest::AddChildNode(CGameNode* parent, const char* text, std::uint64_t time) {
    GoToNode(parent);
    const EngineMove m = MoveOf(text);
    auto* node = new CGameNode(m, AppState().gamePosition->MoveToSan(m, true),
                               static_cast<std::int16_t>(parent->ply + 1), "", 0, time);
    parent->AddChild(node);
    GoToNode(parent);
    return node;
}

std::string CheckInvariants(const CFakeView& view) {
    CAppState& app = AppState();
    std::vector<CGameNode*> path;
    for (CGameNode* n = app.currentNode; n->parent != nullptr; n = n->parent) path.push_back(n);

    CPosition replay;
    const CByteString fen = app.game->GetTag("FEN");
    if (fen.IsEmpty()) {
        replay.SetStartPosition();
    } else {
        replay.SetFromFen(fen.c_str());
    }
    std::uint64_t white = 0;
    std::uint64_t black = 0;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        EngineMove moves[MaxMoves];
        std::uint16_t count = 0;
        replay.GenerateLegalMoves(moves, &count);
        bool legal = false;
        for (std::uint16_t i = 0; i < count; ++i) legal = legal || moves[i] == (*it)->move;
        if (!legal) return "an illegal move on the path";
        replay.MakeMove((*it)->move);
        ((*it)->move.piece & 8 ? black : white) += (*it)->MoveTime();
    }
    const CPosition& p = *app.gamePosition;
    if (std::memcmp(replay.board, p.board, sizeof p.board) != 0 ||
        replay.sideToMove != p.sideToMove || replay.castling != p.castling ||
        replay.enPassant != p.enPassant) {
        return "position differs from the replay of the path";
    }
    if (p.historyCount != path.size()) return "history length differs from the path";
    const EngineMove expected = path.empty() ? NoMove : path.front()->move;
    if (!(app.lastMove == expected)) return "lastMove";
    if (app.whiteTimeUsed != white) return "whiteTimeUsed";
    if (app.blackTimeUsed != black) return "blackTimeUsed";
    if (app.plyCounter != static_cast<std::int32_t>(path.size()) + 1) return "plyCounter";
    if (view.backEnabled != !path.empty()) return "Back state";
    if (view.forwardEnabled != (app.currentNode->childCount > 0)) return "Forward state";
    return "";
}
