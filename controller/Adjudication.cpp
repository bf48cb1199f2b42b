#include "controller/Adjudication.h"

#include "controller/AppState.h"
#include "controller/ControllerView.h"
#include "game/Game.h"
#include "rules/Position.h"

CAdjudicationTexts AdjudicationTexts(std::int32_t state, bool blackToMove) {
    switch (state) {
        case StateCheckmate:
            return blackToMove ? CAdjudicationTexts{"Checkmate", "White mates", "1-0"}
                               : CAdjudicationTexts{"Checkmate", "Black mates", "0-1"};
        case StateStalemate:
            return {"Stalemate, draw", "Stalemate", "1/2-1/2"};
        case StateRepetition:
            return {"Draw by threefold repetition", "Draw by threefold repetition", "1/2-1/2"};
        case StateFiftyMoves:
            return {"Draw by 50-moves-rule", "Draw by 50-moves-rule", "1/2-1/2"};
        case StateInsufficientMaterial:
            return {"Draw by insufficient mating material", "Draw by insufficient material",
                    "1/2-1/2"};
        default:
            return {};
    }
}

std::int32_t AdjudicateGame() {
    CAppState& app = AppState();
    std::int32_t state = StateRunning;
    if (!app.gamePosition->GetGameState(&state)) return StateRunning;
    const CAdjudicationTexts texts = AdjudicationTexts(state, app.gamePosition->sideToMove != 0);
    if (texts.message == nullptr) return state;

    // After a mate or a stalemate nobody is to move any more: the clock that the last
    // move started stops, instead of running on for the side that lost.
    if (state == StateCheckmate || state == StateStalemate) app.perGame.userClockStart = 0;
    ShowMainMessage(texts.message);
    if (app.cursor.CurrentNode() != nullptr) app.cursor.CurrentNode()->SetComment(texts.comment);
    // Inside a variation, or with later main-line moves, the result stays as it was.
    if (app.game && app.cursor.CurrentNode() == app.game->LastMainLineNode()) {
        app.game->SetResult(texts.result);
    }
    return state;
}
