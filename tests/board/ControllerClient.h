#pragma once

#include "board/BoardView.h"
#include "controller/AppState.h"
#include "controller/GameController.h"
#include "controller/SearchControl.h"

// The window's answers to the board, for tests and demos without the window: moves go to
// the game controller, input waits while the engine is busy, and the state keeps the
// dialog-open flag.
inline CBoardClient ControllerClient(CAppState& state) {
    CBoardClient client;
    client.engineThinking = [] { return EngineBusy(); };
    client.playUserMove = [](EngineMove move, bool animate) { PlayUserMove(move, animate); };
    client.setDialogOpen = [&state](bool open) { state.dialogOpen = open; };
    return client;
}
