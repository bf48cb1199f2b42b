#include "controller/GameLifecycle.h"

#include <cstdio>
#include <ctime>

#include "controller/AppState.h"
#include "controller/ControllerView.h"
#include "controller/SearchControl.h"
#include "engine/SearchInfo.h"
#include "game/Game.h"
#include "game/GrowArray.h"
#include "pgn/PgnGame.h"
#include "platform/OwnerName.h"

namespace {

CGameNode* NewRoot() {
    // The root's comment is the game's opening comment, written before the first move.
    return new CGameNode(NoMove, "root", -1, "", 0, 0);
}

// The search display shows nothing of a search that no longer belongs to the position.
void ClearSearchDisplay() {
    CSearchInfo& info = GlobalSearchInfo();
    info.score = 0;
    info.depth = 0;
    info.SetPrincipalVariation("");
}

bool EndsInMate(const CByteString& text) {
    return text.length > 0 && text.data[text.length - 1] == '#';
}

}  // namespace

void NewGame() {
    CAppState& app = AppState();
    NoteGameChanged();
    app.gamePosition->SetStartPosition();
    app.setupPosition->SetStartPosition();
    app.currentNode = nullptr;
    app.game.reset(new CPgnGame);
    CGameNode* root = NewRoot();
    app.game->SetRoot(root);
    app.currentNode = root;

    app.lastMove = NoMove;
    app.whiteTimeUsed = 0;
    app.blackTimeUsed = 0;
    app.plyCounter = 1;
    app.perGame = CGameFields();
    app.hintRunning = false;
    app.dialogOpen = false;
    app.autoReply = true;
}

void CompleteTags(bool withTime) {
    CAppState& app = AppState();
    if (!app.game) return;
    CGame& game = *app.game;
    const CByteString owner = OwnerName();
    const bool whiteToMove = app.gamePosition->sideToMove == 0;
    // The user plays the colour the engine does not; when the engine has not played, the
    // user made the first move (also for both sides); without moves, the side to move.
    bool userIsWhite = whiteToMove;
    const CGameNode* root = game.Root();
    if (app.perGame.engineColour >= 0) {
        userIsWhite = app.perGame.engineColour != 0;
    } else if (root != nullptr && root->childCount > 0) {
        userIsWhite = (root->children[0]->move.piece & 8) == 0;
    }

    if (game.GetWhite().IsEmpty() && game.GetBlack().IsEmpty()) {
        std::int32_t state = StateRunning;
        app.gamePosition->GetGameState(&state);
        if (state != StateCheckmate && state != StateStalemate) {
            game.SetWhite(userIsWhite ? owner.c_str() : ProgramDisplayName);
            game.SetBlack(userIsWhite ? ProgramDisplayName : owner.c_str());
        }
    }

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    if (game.GetDate().IsEmpty()) {
        char date[32];
        std::snprintf(date, sizeof date, "%04d.%02d.%02d", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday);
        game.SetDate(date);
    }
    if (withTime) {
        char time[32];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", local.tm_hour, local.tm_min,
                      local.tm_sec);
        game.SetTag("Time", time);
    }
    if (game.GetResult().IsEmpty() && app.currentNode != nullptr &&
        EndsInMate(app.currentNode->moveText)) {
        game.SetResult(whiteToMove ? "0-1" : "1-0");
    }
}

void GoToNode(CGameNode* node) {
    CAppState& app = AppState();
    if (node == nullptr) return;
    // A search of the old position must not play into the new one.
    if (EngineBusy()) {
        DiscardSearch();
        ClearSearchDisplay();
    }
    NoteGameChanged();
    // The user's clock starts afresh at the new position, as after a step: the time spent
    // before (looking at another position or game) is not the next move's.
    app.perGame.userClockStart = 0;

    // The clocks and the moves of the path, from node up to the root's child.
    app.whiteTimeUsed = 0;
    app.blackTimeUsed = 0;
    CGrowArray<EngineMove> path;
    for (CGameNode* n = node; n != nullptr && n->parent != nullptr; n = n->parent) {
        if (n->move.piece & 8) {
            app.blackTimeUsed += n->MoveTime();
        } else {
            app.whiteTimeUsed += n->MoveTime();
        }
        if (!path.Append(n->move)) break;
    }

    // Back to the start; a position without history ignores the extra take-backs.
    for (CGameNode* n = app.currentNode; n != nullptr && n->parent != nullptr; n = n->parent) {
        app.gamePosition->TakeBack();
    }
    app.plyCounter = 1;
    for (std::int32_t i = path.Count() - 1; i >= 0; --i) {
        app.gamePosition->MakeMove(path[i]);
        ++app.plyCounter;
    }

    app.currentNode = node;
    CControllerView& view = ControllerView();
    const bool atRoot = node->parent == nullptr;
    view.EnableBack(!atRoot);
    app.lastMove = atRoot ? NoMove : node->move;
    view.EnableForward(node->childCount > 0);
    app.perGame.markerFrom = 0xFF;
    app.perGame.markerTo = 0xFF;
    app.perGame.arrowMove = NoMove;
}

void InstallGame(CGame* newGame) {
    CAppState& app = AppState();
    if (newGame == nullptr) return;
    if (EngineBusy()) {
        DiscardSearch();
        GlobalSearchInfo().Reset();
    }
    NoteGameChanged();
    app.currentNode = nullptr;
    app.perGame.engineColour = -1;
    app.game.reset(newGame);
    CGame& game = *app.game;
    if (game.Root() == nullptr) game.SetRoot(NewRoot());

    const CByteString fen = game.GetTag("FEN");
    CGameNode* node;
    if (!fen.IsEmpty()) {
        app.gamePosition->SetFromFen(fen.c_str());
        node = game.Root();
    } else {
        app.gamePosition->SetStartPosition();
        node = game.LastMainLineNode();
    }
    app.currentNode = node;
    app.lastMove = node->parent != nullptr ? node->move : NoMove;
    app.perGame.showGameInfo = true;
    ClearSearchDisplay();
    // The position was just set, so GoToNode's rewind has nothing to take back.
    GoToNode(node);
}
