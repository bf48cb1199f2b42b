/*
 * Sends the game in progress to the engine thread and brings each finished search back to the main
 * thread. StartSearch replays the moves up to the current node into the engine, sets the book and
 * the level, and requests a search stamped with the game ticket. The host posts the result as a
 * task, and DeliverEngineResult drops it, tries again later or hands it to the control's handler.
 * Whatever changes the game must raise the ticket through NoteGameChanged, since that is how a
 * stale result is recognised. The free functions reach the thread through one pointer that
 * CEngineControl sets and clears.
 */
#include "controller/SearchControl.h"

#include <cerrno>
#include <cstdio>

#include "controller/AppState.h"
#include "controller/ControllerView.h"
#include "engine/Level.h"
#include "engine/OpeningBook.h"
#include "engine/RatedLevels.h"
#include "game/Game.h"
#include "game/GrowArray.h"
#include "platform/Clock.h"

namespace {

// Points to the live CEngineControl without owning it. It is null before one is constructed and
// after it is destroyed, so functions that may run without one test it first.
CEngineControl* control = nullptr;
// Changes with every change of the game or the displayed position (main thread only
// writes it; the value travels with each search through the engine thread).
std::atomic<std::uint32_t> gameTicket{1};

constexpr unsigned DeliveryRetryMilliseconds = 30;

// The engine thread's view of the application state.
class CShellHost final : public CEngineThreadHost {
  public:
    bool IsAnimationRunning() override { return ControllerView().IsAnimationRunning(); }
    bool AutoReply() override { return AppState().autoReply; }
    void SetAutoReply(bool value) override { AppState().autoReply = value; }
    bool HintRunning() override { return AppState().hintRunning; }
    std::int32_t HashSize() override { return AppState().hashSize; }
    void SetHashSizes(std::int32_t available, std::int32_t hash, std::int32_t engine) override {
        CAppState& app = AppState();
        app.availableHashSize = available;
        app.hashSize = hash;
        app.engineHashSize = engine;
    }
    // The ticket is captured by value, because the task runs after this call has returned.
    void DeliverResult(std::uint32_t ticket) override {
        ControllerView().PostTask([ticket] { DeliverEngineResult(ticket); }, 0);
    }
};

CShellHost host;

class CEngineLevel final : public CLevelTarget {
  public:
    explicit CEngineLevel(const CEngineEntryPoints& e) : entries(e) {}
    void SetLevel(std::int32_t movesToGo, std::int32_t seconds, std::int32_t increment,
                  std::int32_t depth) override {
        entries.SetLevel(movesToGo, seconds, increment, depth);
    }
    void SetTimeControl(std::int32_t moves, std::int32_t seconds) override {
        entries.SetTimeControl(moves, seconds);
    }
    void SetParameter(const char* name, const char* value) override {
        entries.SetParameter(name, value);
    }

  private:
    const CEngineEntryPoints& entries;
};

class CEngineBook final : public CBookTarget {
  public:
    explicit CEngineBook(const CEngineEntryPoints& e) : entries(e) {}
    void SetBook(const char* path, std::int32_t mode) override { entries.SetBook(path, mode); }

  private:
    const CEngineEntryPoints& entries;
};

// Null both without a control and without a loaded engine, so callers need a single test.
const CEngineEntryPoints* BoundEngine() {
    if (control == nullptr || !control->Thread().HasEngine()) return nullptr;
    return control->Thread().Entries();
}

}  // namespace

// Dereferences the pointer unchecked; where no control may exist, HasEngineThread must be asked
// first.
CEngineThread& EngineThread() {
    return control->Thread();
}

bool HasEngineThread() {
    return control != nullptr;
}

CEngineControl::CEngineControl() {
    control = this;
}

// The ticket is raised before the stop, so a result that still comes out is already stale. The
// wait comes last because the thread object is a member and goes away when the destructor ends.
CEngineControl::~CEngineControl() {
    if (thread.HasThread()) {
        AppState().autoReply = false;
        NoteGameChanged();
        thread.StopSearch();
        thread.SignalEngine(CEngineThread::QuitCommand);
        thread.WaitForThreadEnd();
    }
    // If another control has registered itself meanwhile, its pointer is left alone.
    if (control == this) control = nullptr;
}

bool CEngineControl::Start(const CEngineEntryPoints* entries) {
    // The entries, the host and the search record are attached before the thread is created, so
    // that it finds them from its first step.
    thread.Attach(entries, &host, &GlobalSearchInfo(), &AppState().engineCallbacks);
    if (thread.CreateEngineThread()) return true;
    char text[96];
    std::snprintf(text, sizeof text, "Can\xC2\xB4t start engine thread. Error #%d",
                  thread.ErrorCode());
    ShowMainMessage(text);
    return false;
}

void NoteGameChanged() {
    gameTicket.fetch_add(1);
}

std::uint32_t GameTicket() {
    return gameTicket.load();
}

bool EngineBusy() {
    return control != nullptr && control->Thread().IsBusy();
}

void NoteEngineLevels(const CEngineEntryPoints& engine) {
    CAppState& app = AppState();
    app.ratedLevels = EngineOffersRatedLevels(engine);
    if (!app.ratedLevels && app.level.mode == CLevel::Rated) app.level.mode = CLevel::Fixed;
}

void SendGameToEngine() {
    const CEngineEntryPoints* engine = BoundEngine();
    if (engine == nullptr) return;
    CAppState& app = AppState();
    CSearchInfo& info = GlobalSearchInfo();
    info.SetPrincipalVariation("");

    const CByteString& fen = app.cursor.StartFen();
    const char* start = fen.IsEmpty() ? StartPositionFen : fen.c_str();
    // The search record's own position takes the same FEN and the same moves as the engine, so
    // both stand at the current node when the search begins.
    info.enginePosition.SetFromFen(start);
    engine->SetPosition(start);

    CGrowArray<CGameNode*> path;
    // Collects the nodes from the current one back to the root, which is left out because it
    // carries no move. After 1. e4 e5 the path holds e5, e4, and the loop below runs from index 1
    // down to 0 to enter e4 first.
    for (CGameNode* n = app.cursor.CurrentNode(); n != nullptr && n->parent != nullptr;
         n = n->parent) {
        if (!path.Append(n)) break;
    }
    for (std::int32_t i = path.Count() - 1; i >= 0; --i) {
        char text[8];
        MoveToCoordinates(path[i]->move, text);
        engine->EnterMove(text);
        info.enginePosition.MakeMove(path[i]->move);
    }
    info.currentNodePly = app.cursor.CurrentNode()->ply;

    CEngineBook book(*engine);
    SelectBook(*app.settings, app.bookMode, book, ShowMainMessage);
}

void StartSearch() {
    const CEngineEntryPoints* engine = BoundEngine();
    if (engine == nullptr) {
        ShowMainMessage(NoEngineMessage);
        return;
    }
    CEngineThread& thread = control->Thread();
    // Tested before the game is sent, so that a search under way does not have its position
    // replaced.
    if (thread.IsBusy() || !thread.HasThread()) return;
    CAppState& app = AppState();
    SendGameToEngine();
    CEngineLevel level(*engine);
    CLevelGameState game;
    game.plyCounter = app.cursor.PlyCounter();
    game.whiteToMove = app.gamePosition->sideToMove == 0;
    game.whiteTimeUsed = app.cursor.WhiteTimeUsed();
    game.blackTimeUsed = app.cursor.BlackTimeUsed();
    app.level.ApplyLevel(level, game);
    CSearchInfo& info = GlobalSearchInfo();
    const std::uint32_t now = TickCount();
    info.displayStartTick = now;
    info.lastReportTick = now + 100;
    thread.RequestSearch(gameTicket.load(), true);
}

void StopSearch() {
    if (control != nullptr) control->Thread().StopSearch();
}

// On return autoReply is true again; it is down only while the search is being stopped.
void DiscardSearch() {
    if (HasAppState()) AppState().autoReply = false;
    NoteGameChanged();
    StopSearch();
    // A move already handed over is dropped now, so that a search can start at once; the
    // task that carries it finds nothing to do.
    if (control != nullptr) control->Thread().FinishDelivery();
    // No search runs now. One that ended before (its move waiting for the main thread)
    // is dropped by its ticket, so the next search may play again; a search that was
    // stopped has set the flag already.
    if (HasAppState()) AppState().autoReply = true;
}

// Runs on the main thread, possibly several times for one result. A search sent with ticket 7 is
// dropped here if a step in the game has since raised the ticket to 8.
void DeliverEngineResult(std::uint32_t ticket) {
    if (control == nullptr) return;
    CEngineThread& thread = control->Thread();
    if (!thread.IsDelivering(ticket)) return;  // dropped already
    if (ticket != gameTicket.load()) {
        // The game changed after the search was sent: its move belongs elsewhere.
        thread.FinishDelivery();
        return;
    }
    CControllerView& view = ControllerView();
    if (view.IsAnimationRunning() || AppState().dialogOpen) {
        // The delivery stays open during the wait, and the retry makes every check anew, so a game
        // that changes in those 30 ms still drops the move.
        view.PostTask([ticket] { DeliverEngineResult(ticket); }, DeliveryRetryMilliseconds);
        return;
    }
    // The delivery is finished only after the handler returns, so the result counts as pending
    // while its move is played.
    control->HandleResult();
    thread.FinishDelivery();
}

// Only asks the thread to quit. WaitForEngineThreadEnd does the waiting, which leaves the caller
// free to work in between.
void StopEngineForExit() {
    DiscardSearch();
    if (control != nullptr && control->Thread().HasThread()) {
        control->Thread().SignalEngine(CEngineThread::QuitCommand);
    }
}

void WaitForEngineThreadEnd() {
    if (control != nullptr) control->Thread().WaitForThreadEnd();
}
