#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "base/ByteString.h"
#include "controller/GameCursor.h"
#include "engine/Level.h"
#include "engine/PluginInterface.h"
#include "platform/ui/Geometry.h"
#include "rules/Position.h"
#include "settings/ProgramOptions.h"
#include "settings/Settings.h"

class CGame;
class CGameNode;
struct CAnimation;  // the running move animation, defined by the board view

// The application state: the game in progress, its position and clocks, the options, the
// board view's geometry and the flags that tie the user, the board and the engine
// together. There is exactly one, made before the main window and destroyed after the
// message loop; AppState() reaches it from anywhere.
//
// The game, the positions and the per-game fields change on the main thread only. The
// fields the engine thread also reads or writes are atomic: autoReply, hintRunning,
// dialogOpen, the hash sizes and the animation pointer.
//
// The cursor keeps gamePosition, the last move, the ply counter and the clocks in line with
// the node shown (GameCursor.h); the controller keeps Back enabled exactly when that node is
// not the root, and Forward exactly when it has children.
// What belongs to the game in progress beside its tree, position and clocks: a new game
// starts it afresh by assigning a default CGameFields.
struct CGameFields {
    Square markerFrom = NoSquare;  // squares marked while a move is entered
    Square markerTo = NoSquare;
    EngineMove arrowMove = NoMove;  // the move whose arrow is shown, NoMove for none
    // The colour of the engine's last move in this game (0 White, 1 Black), -1 while it has
    // played none: the names of the players are filled in from it.
    std::int8_t engineColour = -1;
    std::uint8_t setupPiece = Empty;  // the Setup board dialog's piece choice
    std::uint8_t promotionPiece = Empty;
    std::uint64_t userClockStart = 0;  // tick at which the user's clock started; 0 = stopped
    bool showGameInfo = true;          // the panel shows the level and the players
};

class CAppState {
  public:
    // Creates the positions and the settings store, reads the options, sets the level's
    // defaults and starts a new game; becomes the instance AppState() returns.
    CAppState();
    // Saves the options, then deletes the game, the settings store and the positions.
    ~CAppState();
    CAppState(const CAppState&) = delete;
    CAppState& operator=(const CAppState&) = delete;

    std::unique_ptr<CPosition> gamePosition;
    std::unique_ptr<CPosition> setupPosition;  // the Setup board dialog's working position
    std::unique_ptr<CGame> game;               // always a CPgnGame
    // The node shown, with gamePosition, the last move, the ply counter and the clocks.
    CGameCursor cursor{*gamePosition};
    std::unique_ptr<CSettings> settings;
    // The user's options, read from settings at start and written back at exit.
    CProgramOptions options;
    CGameFields perGame;
    std::int32_t squareSize = 30;
    Rect boardRect;  // set by every paint of the main window
    Rect panelRect;  // the information panel below the board
    PgeCallbacks engineCallbacks{};
    CLevel level;
    // The engine plays rated levels (EngineOffersRatedLevels); set when it is loaded.
    bool ratedLevels = false;
    // A finished search may play its move; cleared by every command that makes a running
    // search useless, set again by the engine thread after each search.
    std::atomic<bool> autoReply{true};
    std::atomic<bool> hintRunning{false};  // a hint search runs: its result is never played
    // A modal dialog or message box of the program is open; the engine's move waits.
    std::atomic<bool> dialogOpen{false};
    // Hash-table sizes in KB, written by the engine thread when it starts.
    std::atomic<std::int32_t> availableHashSize{0};
    std::atomic<std::int32_t> hashSize{512};
    std::atomic<std::int32_t> engineHashSize{0};
    std::int32_t bookMode = PgeBookOn;
    bool dragging = false;  // a piece sprite is active (drag or animation)
    std::uint8_t dragPiece = Empty;
    Square dragOrigin = NoDragOrigin;
    // The running move animation, null when none; read by the engine thread.
    std::atomic<CAnimation*> animation{nullptr};

    // Reads and writes options through settings (done by the constructor and the
    // destructor; public for the tests).
    void LoadOptions();
    void SaveOptions();
};

// The one application state. Only valid while a CAppState exists.
CAppState& AppState();
// True while a CAppState exists.
bool HasAppState();
