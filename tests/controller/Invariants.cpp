/*
 * Adds a node to the game tree by hand, and compares the cursor with its path, the game's FEN tag
 * and the view's Back and Forward states; an empty text means that all agree.
 */
#include "controller/GameLifecycle.h"
#include "game/Game.h"
#include "tests/controller/ShellFixture.h"

CGameNode* ShellTest::AddChildNode(CGameNode* parent, const char* text, std::uint64_t time) {
    GoToNode(parent);
    const EngineMove m = MoveOf(text);
    auto* node = new CGameNode(m, AppState().gamePosition->MoveToSan(m, true),
                               static_cast<std::int16_t>(parent->ply + 1), "", 0, time);
    parent->AddChild(node);
    // Going there again brings the Forward state up to date, which a first child has just changed.
    GoToNode(parent);
    return node;
}

std::string CheckInvariants(const CFakeView& view) {
    CAppState& app = AppState();
    const CByteString broken = app.cursor.Check();
    if (!broken.IsEmpty()) return broken.c_str();
    // The cursor replays from the start it was given: that is the game's.
    if (!(app.cursor.StartFen() == app.game->GetTag("FEN"))) return "start position";
    if (view.backEnabled != app.cursor.CanGoBack()) return "Back state";
    if (view.forwardEnabled != app.cursor.CanGoForward()) return "Forward state";
    return "";
}
