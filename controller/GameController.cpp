#include "controller/GameController.h"

#include <cstdio>
#include <cstdlib>

#include "controller/Adjudication.h"
#include "controller/AppState.h"
#include "controller/Autosave.h"
#include "controller/ControllerView.h"
#include "controller/GameLifecycle.h"
#include "controller/SearchControl.h"
#include "engine/RatedLevels.h"
#include "engine/SearchInfo.h"
#include "game/Game.h"
#include "platform/Clock.h"
#include "platform/Thread.h"

namespace {

constexpr int ManySteps = 20;

// Depth 0, score 0 and no line: the panel shows nothing of an old search.
void ClearSearchDisplay() {
    CSearchInfo& info = GlobalSearchInfo();
    info.depth = 0;
    info.score = 0;
    info.SetPrincipalVariation("");
}

// The engine is loaded and its thread runs: it may be called while it is idle.
bool EngineRunning() {
    return HasEngineThread() && EngineThread().HasEngine() && EngineThread().HasThread();
}

// A search of the position being left must not play its move afterwards.
void DiscardIfBusy() {
    if (EngineBusy()) DiscardSearch();
}

// One move back along the path, without showing it.
EngineMove TakeBackOne(CAppState& app) {
    const EngineMove m = app.cursor.Leave();
    if (app.cursor.CanGoBack()) {
        app.perGame.showGameInfo = false;
    } else {
        ControllerView().EnableBack(false);
        app.perGame.showGameInfo = true;
    }
    ControllerView().ClearMarkers();
    return m;
}

// One move forward to the first child, without showing it.
CGameNode* ForwardOne(CAppState& app) {
    CGameNode* child = app.cursor.CurrentNode()->children[0];
    app.cursor.Enter(child);
    app.perGame.showGameInfo = false;
    return child;
}

}  // namespace

bool PlayMove(EngineMove move, std::uint64_t elapsed, bool animate, bool byEngine) {
    CAppState& app = AppState();
    CControllerView& view = ControllerView();
    CGameNode* node = app.cursor.CurrentNode();
    NoteGameChanged();

    CGameNode* found = nullptr;
    for (std::int32_t i = 0; i < node->childCount; ++i) {
        if (node->children[i]->move == move) {
            found = node->children[i];
            break;
        }
    }
    if (found != nullptr) {
        // The move was played here before: it becomes the main continuation again, with
        // its subtree and its stored time.
        node->PromoteChild(found);
    } else {
        auto* child = new CGameNode(move, app.gamePosition->MoveToSan(move, true), node->ply + 1,
                                    "", 0, elapsed);
        // A new move replaces the old main continuation; the other variations stay.
        CGameNode* replaced = node->childCount > 0 ? node->children[0] : nullptr;
        if (node->AddChild(child) < 0) {
            delete child;  // no memory for the tree: the move is not made at all
            return false;
        }
        if (replaced != nullptr) {
            node->RemoveChild(replaced);
            node->PromoteChild(child);
        }
        found = child;
    }
    // The clocks are the sums of the times stored on the path: a move played again keeps
    // its first time, so that taking it back later subtracts what was added.
    app.cursor.Enter(found);
    view.EnableBack(true);
    view.EnableForward(app.cursor.CanGoForward());
    view.ShowMove(move, animate, app.options.soundEffects, byEngine);
    app.perGame.showGameInfo = false;
    return true;
}

void PlayUserMove(EngineMove move, bool animate) {
    CAppState& app = AppState();
    // Board input waits for the engine; a move that comes in all the same leaves the
    // position of any search under way, and the engine is to answer this move instead.
    DiscardIfBusy();
    const std::uint32_t now = TickCount();
    if (app.perGame.userClockStart == 0) app.perGame.userClockStart = now;
    const std::uint32_t elapsed = now - static_cast<std::uint32_t>(app.perGame.userClockStart);
    if (!PlayMove(move, elapsed, animate, false)) return;
    // Each move is charged the time since the previous one, also when no engine reply
    // comes between them (autoanswer off).
    app.perGame.userClockStart = now != 0 ? now : 1;
    const std::int32_t state = AdjudicateGame();
    if (!app.options.autoAnswer || state == StateCheckmate || state == StateStalemate) {
        StopSearch();
        return;
    }
    StartSearch();
}

void PlayEngineMove() {
    CAppState& app = AppState();
    CSearchInfo& info = GlobalSearchInfo();
    const CByteString line = info.rawPv.Text();
    if (line.IsEmpty()) return;
    int index = 0;
    const EngineMove move = info.ParseEngineMove(line.c_str(), &index);
    if (move == NoMove) return;
    // A move of the wrong colour belongs to a position the user has left.
    if (IsBlackPiece(move.piece) != (app.gamePosition->sideToMove != 0)) return;
    const std::uint32_t elapsed = info.searchEndTick.load() - info.searchStartTick.load();
    if (!PlayMove(move, elapsed, true, true)) return;
    app.perGame.engineColour = IsBlackPiece(move.piece) ? 1 : 0;
    const std::uint32_t now = TickCount();
    app.perGame.userClockStart = now != 0 ? now : 1;
    ControllerView().InvalidatePanel();
}

void ConnectEngineMoves(CEngineControl& control) {
    control.SetResultHandler([] {
        PlayEngineMove();
        AdjudicateGame();
        CheckGameCursor();
    });
}

void StepBack() {
    CAppState& app = AppState();
    if (app.cursor.CurrentNode()->parent == nullptr) return;
    DiscardIfBusy();
    NoteGameChanged();
    const EngineMove m = TakeBackOne(app);
    ControllerView().ShowTakeBack(m);
    ClearSearchDisplay();
    app.perGame.userClockStart = 0;
    ControllerView().InvalidatePanel();
    ControllerView().EnableForward(true);
}

void StepForward() {
    CAppState& app = AppState();
    if (app.cursor.CurrentNode()->childCount == 0) return;
    DiscardIfBusy();
    NoteGameChanged();
    CGameNode* child = ForwardOne(app);
    CControllerView& view = ControllerView();
    view.ClearMarkers();
    view.ShowMove(child->move, true, false, false);
    ClearSearchDisplay();
    app.perGame.userClockStart = 0;
    view.InvalidatePanel();
    view.EnableBack(true);
    if (child->childCount == 0) view.EnableForward(false);
}

void StepBackMany() {
    CAppState& app = AppState();
    // At the root there is nothing to take back, and a search under way goes on.
    if (app.cursor.CurrentNode()->parent == nullptr) return;
    CControllerView& view = ControllerView();
    view.ClearMarkers();
    DiscardIfBusy();
    NoteGameChanged();
    int steps = 0;
    while (steps < ManySteps && app.cursor.CurrentNode()->parent != nullptr) {
        const EngineMove m = TakeBackOne(app);
        view.ShowMove(m, false, false, false);
        view.EnableForward(true);
        ++steps;
    }
    if (steps > 0) {
        ClearSearchDisplay();
        app.perGame.userClockStart = 0;
        view.InvalidatePanel();
    }
}

void StepForwardMany() {
    CAppState& app = AppState();
    // At the end of the line there is nothing to step to, and a search under way goes on.
    if (app.cursor.CurrentNode()->childCount == 0) return;
    CControllerView& view = ControllerView();
    view.ClearMarkers();
    DiscardIfBusy();
    NoteGameChanged();
    int steps = 0;
    while (steps < ManySteps && app.cursor.CurrentNode()->childCount > 0) {
        CGameNode* child = ForwardOne(app);
        view.ShowMove(child->move, false, false, false);
        view.EnableBack(true);
        ++steps;
    }
    if (steps > 0) {
        if (app.cursor.CurrentNode()->childCount == 0) view.EnableForward(false);
        ClearSearchDisplay();
        app.perGame.userClockStart = 0;
        view.InvalidatePanel();
    }
}

void NewGameCommand() {
    if (!AskOkCancel(NewGameQuestion)) return;
    DiscardSearch();
    Autosave();
    NewGame();
    GlobalSearchInfo().Reset();
    if (EngineRunning()) {
        EngineThread().Entries()->ClearHashtables();
    }
    CControllerView& view = ControllerView();
    view.InvalidateWindow(true);
    view.EnableBack(false);
    view.EnableForward(false);
}

void MoveNow() {
    CControllerView& view = ControllerView();
    if (view.IsAnimationRunning()) {
        SleepMilliseconds(100);
        return;
    }
    if (!HasEngineThread()) {
        AppState().perGame.showGameInfo = false;
        StartSearch();  // tells the user that there is no engine
        return;
    }
    switch (EngineThread().GetState()) {
        case CEngineThread::Searching:
            // autoReply stays set: the best move found so far is played.
            StopSearch();
            break;
        case CEngineThread::Idle:
            AppState().perGame.showGameInfo = false;
            StartSearch();
            break;
        default:
            // A search is about to start, or its move is about to be played.
            break;
    }
}

namespace {

// The hint under way: its number (so that the poll of an older one stops), the game it was
// asked for, and whether the user cancelled it.
std::uint32_t hintSerial = 0;
std::uint32_t hintTicket = 0;
bool hintCancelled = false;
constexpr unsigned HintPollMilliseconds = 30;

// Depth, counts, ticks and texts of the search display back to their start.
void ResetSearchDisplay() {
    CSearchInfo& info = GlobalSearchInfo();
    const std::uint32_t now = TickCount();
    info.depth = 0;
    info.currentMoveIndex = 0;
    info.moveCount = 0;
    info.nodes = 0;
    info.displayStartTick = now;
    info.lastReportTick = now + 100;
    info.SetCurrentMove("");
    info.SetPrincipalVariation("");
}

// The hint search has ended: its move glides there and back, or the user is told there is
// none. A hint whose game changed meanwhile, or that was cancelled, shows nothing.
void FinishHint() {
    CAppState& app = AppState();
    CControllerView& view = ControllerView();
    const bool shown = !hintCancelled && hintTicket == GameTicket();
    EngineMove move = NoMove;
    const CByteString line = GlobalSearchInfo().rawPv.Text();
    if (shown && !line.IsEmpty()) {
        int index = 0;
        move = GlobalSearchInfo().ParseEngineMove(line.c_str(), &index);
    }
    ResetSearchDisplay();
    app.hintRunning = false;
    view.InvalidatePanel();
    if (!shown) return;
    if (move == NoMove) {
        ShowMainMessage(NoHintMessage);
    } else {
        view.AnimateMove(move, true, true, true);
    }
}

// Looks from the message loop whether the hint's search has ended: the main thread never
// waits for it, so the window repaints and takes commands meanwhile.
void PollHint(std::uint32_t serial) {
    if (serial != hintSerial || !AppState().hintRunning) return;
    if (HasEngineThread() && EngineThread().GetState() != CEngineThread::Idle) {
        ControllerView().PostTask([serial] { PollHint(serial); }, HintPollMilliseconds);
        return;
    }
    FinishHint();
}

}  // namespace

void ShowHint() {
    CAppState& app = AppState();
    CControllerView& view = ControllerView();
    if (app.hintRunning) return;  // one hint at a time; Cancel ends it
    if (EngineBusy()) {
        ShowMainMessage(HintWhileThinkingMessage);
        return;
    }
    view.UpdateWindowNow();
    app.hintRunning = true;
    hintCancelled = false;
    hintTicket = GameTicket();
    const std::uint32_t serial = ++hintSerial;
    const bool engine = EngineRunning();
    if (engine) {
        // A hint is the engine's best move, also at a rated level; the next search of the
        // engine's own sets its rating again.
        const CEngineEntryPoints& entries = *EngineThread().Entries();
        entries.SetLevel(1, 5, 0, 99);
        entries.SetParameter(StrengthEloParameter, "0");
        SendGameToEngine();
    }
    view.DrawPanelTextNow(HintSearchingText);
    view.InvalidatePanel();
    if (!engine || !EngineThread().RequestSearch(hintTicket, false)) {
        FinishHint();
        return;
    }
    view.PostTask([serial] { PollHint(serial); }, HintPollMilliseconds);
}

bool HintSearching() {
    return AppState().hintRunning;
}

void CancelHint() {
    if (!AppState().hintRunning) return;
    hintCancelled = true;
    StopSearch();
    // The poll finds the thread idle and ends the hint without showing it.
}

void StepToStart() {
    CAppState& app = AppState();
    if (app.cursor.CurrentNode()->parent == nullptr) return;
    CGameNode* root = app.cursor.CurrentNode();
    while (root->parent != nullptr) root = root->parent;
    ControllerView().ClearMarkers();
    GoToNode(root);
    ClearSearchDisplay();
}

void StepToEnd() {
    CAppState& app = AppState();
    if (app.cursor.CurrentNode()->childCount == 0) return;
    CGameNode* end = app.cursor.CurrentNode();
    while (end->childCount > 0) end = end->children[0];
    ControllerView().ClearMarkers();
    GoToNode(end);
    ClearSearchDisplay();
}

void TakeBackMoveAndReply() {
    CAppState& app = AppState();
    if (app.cursor.CurrentNode()->parent == nullptr) return;
    // While the engine thinks about its reply there is no reply yet: the user's move alone
    // goes back, and the search with it.
    const bool engineToMove = EngineBusy();
    DiscardIfBusy();
    NoteGameChanged();
    CControllerView& view = ControllerView();
    const int steps = engineToMove ? 1 : 2;
    for (int i = 0; i < steps && app.cursor.CurrentNode()->parent != nullptr; ++i) {
        const EngineMove m = TakeBackOne(app);
        // Shown without a glide, as the twenty-move steps are: two glides would overlap.
        view.ShowMove(m, false, false, false);
    }
    ClearSearchDisplay();
    app.perGame.userClockStart = 0;
    view.InvalidatePanel();
    view.EnableForward(true);
}

void FlipBoard() {
    CAppState& app = AppState();
    CControllerView& view = ControllerView();
    if (view.IsAnimationRunning()) {
        // The button has toggled itself; the board stays as it is.
        view.CheckFlip(app.options.boardFlipped);
        return;
    }
    app.options.boardFlipped = !app.options.boardFlipped;
    view.InvalidateWindow(false);
}

void CheckGameCursor() {
#ifndef NDEBUG
    if (!HasAppState() || !AppState().game) return;
    const CByteString broken = AppState().cursor.Check();
    if (broken.IsEmpty()) return;
    std::fprintf(stderr, "pawnwise: the game cursor is broken: %s\n", broken.c_str());
    std::abort();
#endif
}

void UpdateToolbarStates() {
    CAppState& app = AppState();
    CControllerView& view = ControllerView();
    view.EnableBack(app.cursor.CurrentNode()->parent != nullptr);
    view.EnableForward(app.cursor.CurrentNode()->childCount > 0);
    view.CheckFlip(app.options.boardFlipped);
}
