#pragma once

#include <cstdint>
#include <functional>

#include "engine/EngineThread.h"

// The searches of the game in progress: giving the engine the game, the book and the
// level, starting and stopping searches, and playing the finished search's move on the main
// thread. The engine thread hands every finished search to the main thread through
// ControllerView().PostTask; the main thread waits there for a running animation and an
// open dialog, then plays the move and adjudicates. Each search carries the game's ticket
// from the moment it was sent: any change of the game in between (a move, a step, a new
// or installed game) changes the ticket, and a result with an old ticket is dropped.

// The program's engine thread. Valid while a CEngineControl exists.
CEngineThread& EngineThread();
bool HasEngineThread();

// Owns the engine thread and connects it to the application state and the window. The
// start-up creates one after the engine is loaded and calls Start; its destruction ends
// the thread (the Exit command has normally done so already).
class CEngineControl {
  public:
    CEngineControl();
    ~CEngineControl();
    CEngineControl(const CEngineControl&) = delete;
    CEngineControl& operator=(const CEngineControl&) = delete;

    // Binds the engine (entries must outlive this object) and starts the thread, which
    // starts the engine. On failure shows "Can´t start engine thread. Error #%d" and
    // returns false; searches then have no effect.
    bool Start(const CEngineEntryPoints* entries);
    CEngineThread& Thread() { return thread; }

    // What a finished search whose game is still current is handed to on the main thread.
    // Without one the result is dropped.
    void SetResultHandler(std::function<void()> handler) { resultHandler = std::move(handler); }
    void HandleResult() const {
        if (resultHandler) resultHandler();
    }

  private:
    CEngineThread thread;
    std::function<void()> resultHandler;
};

// Notes whether the loaded engine plays rated levels. With one that does not, none is
// offered, and a rated level read from the settings becomes the fixed level.
void NoteEngineLevels(const CEngineEntryPoints& engine);

// Gives the engine the game up to the current node, then the book.
void SendGameToEngine();
// Starts a search for the side to move unless one is under way; without an engine shows
// "No engine loaded. Can´t start search".
void StartSearch();
// Ends a search; a result already delivered is still played unless the game changed.
void StopSearch();
// Clears autoReply, invalidates any search under way or delivered, and stops it: its
// result is never played.
void DiscardSearch();
// The engine is busy: a search is requested, running or its move waits to be played.
// Board input is refused meanwhile.
bool EngineBusy();

// Called whenever the game or the displayed position changes; results of searches sent
// before are dropped from then on.
void NoteGameChanged();
std::uint32_t GameTicket();

// The main thread's end of a finished search (run from the posted task).
void DeliverEngineResult(std::uint32_t ticket);

// Exit: discards the search and tells the thread to quit (the caller then draws, autosaves
// and calls WaitForThreadEnd).
void StopEngineForExit();
void WaitForEngineThreadEnd();

inline constexpr char NoEngineMessage[] = "No engine loaded. Can\xC2\xB4t start search";
