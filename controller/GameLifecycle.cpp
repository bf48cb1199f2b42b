#include "controller/GameLifecycle.h"

#include <cstdio>
#include <ctime>

#include "controller/AppState.h"
#include "controller/ControllerView.h"
#include "controller/SearchControl.h"
#include "engine/SearchInfo.h"
#include "game/Game.h"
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
    app.setupPosition->SetStartPosition();
    app.game.reset(new CPgnGame);
    CGameNode* root = NewRoot();
    app.game->SetRoot(root);
    app.cursor.Start(root, nullptr);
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
        userIsWhite = !IsBlackPiece(root->children[0]->move.piece);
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
    if (game.GetResult().IsEmpty() && app.cursor.CurrentNode() != nullptr &&
        EndsInMate(app.cursor.CurrentNode()->moveText)) {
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

    app.cursor.RewindTo(node);
    CControllerView& view = ControllerView();
    view.EnableBack(app.cursor.CanGoBack());
    view.EnableForward(app.cursor.CanGoForward());
    app.perGame.markerFrom = NoSquare;
    app.perGame.markerTo = NoSquare;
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
    app.perGame.engineColour = -1;
    app.game.reset(newGame);
    CGame& game = *app.game;
    if (game.Root() == nullptr) game.SetRoot(NewRoot());

    const CByteString fen = game.GetTag("FEN");
    app.cursor.Start(game.Root(), fen.c_str());
    // A set-up position is shown at its start, a game from the start at its end.
    CGameNode* node = fen.IsEmpty() ? game.LastMainLineNode() : game.Root();
    app.perGame.showGameInfo = true;
    ClearSearchDisplay();
    GoToNode(node);
}
