#pragma once

#include "board/BoardView.h"
#include "controller/AppState.h"
#include "controller/GameController.h"
#include "controller/SearchControl.h"

// The window's answers to the board, for tests and demos without the window: moves go to
// the game controller, input waits while the engine is busy, and the state keeps the
// dialog-open flag.
class CControllerClient : public CBoardClient {
  public:
    explicit CControllerClient(CAppState& state) : state(state) {}
    bool EngineThinking() const override { return EngineBusy(); }
    void PlayUserMove(EngineMove move, bool animate) override { ::PlayUserMove(move, animate); }
    void SetDialogOpen(bool open) override { state.dialogOpen = open; }

  private:
    CAppState& state;
};
