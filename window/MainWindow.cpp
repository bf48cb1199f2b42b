/*
 * Stands between the platform window and the rest of the program. A window message enters
 * MainWindowProcedure, which finds its CMainWindow in the window's user data and passes the
 * message by table row to a handler; the handlers hand the work to the board view, the panel, the
 * command table or the controller. In the other direction the controller's calls become board
 * drawing, invalidated areas and button states. Changes to the game are gathered by GameChanged
 * into one posted message, whose handler RefreshGameViews rewrites the title and the moves pane.
 * Tasks wait in a list under taskLock until a posted message or the task timer runs them.
 */
#include "window/MainWindow.h"

#include <iterator>
#include <utility>

#include "board/BoardBitmaps.h"
#include "controller/AppState.h"
#include "controller/GameController.h"
#include "controller/GameLifecycle.h"
#include "controller/SearchControl.h"
#include "dialogs/MovesText.h"
#include "platform/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "window/CommandTable.h"
#include "window/InfoPanel.h"
#include "window/ShellCommands.h"
#include "window/TypedMoveEntry.h"

namespace {

using MessageHandler = std::intptr_t (*)(CMainWindow& self, CWindow& window,
                                         const Message& message);

// One kind of message with its handler; what the handler returns becomes the window procedure's
// answer.
struct MessageRow {
    MessageKind kind;
    MessageHandler handler;
};

// The member function is a template argument, so each instance is a plain function that fits
// MessageHandler, and the table needs no captured state. The window argument is dropped, because
// these handlers use the member instead.
template <std::intptr_t (CMainWindow::*Handler)(const Message&)>
std::intptr_t Call(CMainWindow& self, CWindow&, const Message& message) {
    return (self.*Handler)(message);
}

// The Create message needs its own adapter: it arrives while CWindow::Create is still running,
// when the member window is not yet assigned, so the handler must work on the window passed in.
std::intptr_t Create(CMainWindow& self, CWindow& window, const Message& message) {
    return self.OnCreate(window, message);
}

// Scanned in this order; a message without a row goes to the default procedure. This
// platform sends no setting-change and no memory-low message, so they have no rows. The
// window's close box is the desktop's usual way to quit, so it exits like the Exit command
// (stopping the engine and autosaving) instead of dropping the game.
const MessageRow MessageTable[] = {
    {MessageKind::StylusMove, Call<&CMainWindow::OnStylusMove>},
    {MessageKind::Create, Create},
    {MessageKind::Paint, Call<&CMainWindow::OnPaint>},
    {MessageKind::Command, Call<&CMainWindow::OnCommand>},
    {MessageKind::Activate, Call<&CMainWindow::OnActivate>},
    {MessageKind::Destroy, Call<&CMainWindow::OnDestroy>},
    {MessageKind::StylusDown, Call<&CMainWindow::OnStylusDown>},
    {MessageKind::StylusUp, Call<&CMainWindow::OnStylusUp>},
    {MessageKind::Timer, Call<&CMainWindow::OnTimer>},
    {MessageKind::Help, Call<&CMainWindow::OnHelp>},
    {MessageKind::Posted, Call<&CMainWindow::OnPosted>},
    {MessageKind::Close, Call<&CMainWindow::OnClose>},
    {MessageKind::Character, Call<&CMainWindow::OnCharacter>},
};

std::intptr_t MainWindowProcedure(CWindow& window, const Message& message) {
    auto* self = static_cast<CMainWindow*>(window.UserData());
    // Without user data the message takes the default path. CleanUp relies on this: it clears the
    // user data before it destroys the window, so OnDestroy does not post a quit.
    if (self != nullptr) {
        for (const MessageRow& row : MessageTable) {
            if (row.kind == message.kind) return row.handler(*self, window, message);
        }
    }
    return DefaultWindowProcedure(window, message);
}

// The menu bar's height on the handheld, taken off the visible area.
constexpr int MenuBarHeight = 26;

}  // namespace

// The board view exists from here on, before there is a window; Create connects the two. The
// callbacks capture nothing, so they hold no pointer to this object.
CMainWindow::CMainWindow(const char* folder) : programFolder(folder) {
    CBoardClient client;
    client.engineThinking = [] { return EngineBusy(); };
    client.playUserMove = [](EngineMove move, bool animate) {
        PlayUserMove(move, animate);
        CheckGameCursor();
    };
    client.setDialogOpen = [](bool open) { AppState().dialogOpen = open; };
    board = std::make_unique<CBoardView>(AppState(), std::move(client));
    board->SetProgramFolder(folder);
}

CMainWindow::~CMainWindow() {
    // Another view may have been set since, and that one must stay. The board goes before the
    // window because it was given the window's raw pointer.
    if (&ControllerView() == this) SetControllerView(nullptr);
    board.reset();
    window.reset();
}

bool CMainWindow::Create(const char* title) {
    window = CWindow::Create(title, 240, 320, MainWindowProcedure, this);
    // OnCreate destroys the window when the menu bar fails, so a non-null result alone does not
    // mean success.
    if (window == nullptr || window->IsDestroyed()) {
        window.reset();
        return false;
    }
    board->SetWindow(window.get());
    return true;
}

// A zoom above 0 wins over the stored place, and the stored place over the scale that fits.
void CMainWindow::PlaceWindow(int zoom) {
    if (window == nullptr) return;
    const Rect client = window->ClientRect();
    const double fits = CWindow::ScaleThatFits(client.Width(), client.Height());
    // A stored list is used only when it holds exactly five values with a positive width and
    // height; otherwise the window starts at the scale that fits.
    std::int32_t values[5] = {};
    int count = 5;
    if (zoom > 0) {
        window->SetStartScale(zoom);
    } else if (AppState().settings->GetIntList(WindowPlacementValue, count, values) && count == 5 &&
               values[2] > 0 && values[3] > 0) {
        WindowPlacement placement;
        // The list stores width and height, the frame needs right and bottom: 100, 50, 480, 640
        // becomes left 100, top 50, right 580, bottom 690.
        placement.frame = Rect{values[0], values[1], values[0] + values[2], values[1] + values[3]};
        placement.maximised = values[4] != 0;
        window->SetPlacement(placement);
    } else {
        window->SetStartScale(fits);
    }
}

void CMainWindow::NotePlacement() {
    // A hidden or destroyed window leaves an earlier note as it was.
    if (window == nullptr || window->IsDestroyed() || !window->IsVisible()) return;
    placement = window->Placement();
    placementNoted = true;
}

void CMainWindow::WritePlacement() {
    // Without a note the stored setting stays untouched; a note is written once.
    if (!placementNoted) return;
    placementNoted = false;
    const std::int32_t values[5] = {placement.frame.left, placement.frame.top,
                                    placement.frame.Width(), placement.frame.Height(),
                                    placement.maximised ? 1 : 0};
    AppState().settings->SetIntList(WindowPlacementValue, 5, values);
}

// Refreshes at once instead of posting, so the new title shows without waiting for the message
// loop.
void CMainWindow::SetTitle(const char* text) {
    title = text;
    RefreshGameViews();
}

void CMainWindow::GameChanged() {
    if (window == nullptr || window->IsDestroyed() || refreshPosted) return;
    // Set until RefreshGameViews runs, so ShowMove, EnableBack and EnableForward in a row cost one
    // refresh, not three.
    refreshPosted = true;
    window->Post(RefreshGameViewsMessage, 0);
}

void CMainWindow::RefreshGameViews() {
    // Cleared first, or the GameChanged call below would return early and the refresh put off by a
    // dialog would be lost.
    refreshPosted = false;
    if (window == nullptr || window->IsDestroyed()) return;
    CAppState& app = AppState();
    // Until SetTitle has been called the text is empty, and the window keeps the title it was
    // created with.
    if (!title.IsEmpty() && app.gamePosition) {
        CByteString text = title;
        text += app.gamePosition->sideToMove == 0 ? " - White to move" : " - Black to move";
        window->SetTitle(text.c_str());
    }
    // A modal dialog may be using the spans of its own text.
    if (app.dialogOpen) {
        // Posts the refresh again, so it comes back until the dialog is closed. The title above
        // has been set already.
        GameChanged();
        return;
    }
    const CMovesText moves = MakeMovesText(StoredMovesTextOptions());
    window->SetPaneText(moves.text.c_str(), moves.selectStart, moves.selectEnd);
}

void CMainWindow::GoToPaneMove(int offset) {
    CAppState& app = AppState();
    // A negative offset must be stopped here, since the cast to unsigned below would turn it into
    // a huge one.
    if (offset < 0 || app.dialogOpen || board->IsAnimating()) return;
    // The spans belong to the text the pane shows: write it again in case a dialog changed
    // them since.
    MakeMovesText(StoredMovesTextOptions());
    CGameNode* node = MoveAtTextOffset(static_cast<std::uint32_t>(offset));
    if (node != nullptr && node != app.cursor.CurrentNode()) {
        GoToNode(node);
        InvalidateWindow(false);
    }
    // Also reached when the offset hits no move or the current one: the pane is then written again
    // with the current move selected.
    GameChanged();
}

bool CMainWindow::LoadBoardBitmaps() {
    return board->LoadBitmaps();
}

// With the client area starting at 0, squares of 30 pixels put the panel's top at 240; squares of
// 24 put it at 192 + 20 = 212.
Rect CMainWindow::PanelRect() const {
    if (window == nullptr) return Rect{};
    const Rect client = window->ClientRect();
    const int squareSize = AppState().squareSize;
    Rect panel{client.left, client.top + 8 * squareSize, client.right, client.bottom};
    if (squareSize == 24) panel.top += 20;
    return panel;
}

// --- Messages ------------------------------------------------------------------------------

std::intptr_t CMainWindow::OnCreate(CWindow& platformWindow, const Message&) {
    // Destroying the window here is what makes Create return false.
    if (!platformWindow.CreateMenuBar(MainMenus(), MainMenuCount())) {
        ShowMessage(&platformWindow, "Couldn't create menubar");
        platformWindow.Destroy();
        return 0;
    }
    CBitmap strip;
    LoadBoardBitmap(strip, board->BitmapFolder().c_str(), ToolbarBitmapId);
    platformWindow.CreateToolbar(strip, ToolbarCellSize, ToolbarCellSize, ToolbarButtons(),
                                 ToolbarButtonCount());
    // No input panel docks on a desktop: the menu bar's height always comes off.
    const Rect area = VisibleDesktopArea();
    // An area 320 pixels high leaves a client area of 294.
    platformWindow.SetClientSize(area.Width(), area.Height() - MenuBarHeight);
    return 0;
}

std::intptr_t CMainWindow::OnPaint(const Message& message) {
    if (message.context == nullptr) return 0;
    board->Paint(*message.context, message.updateRect);
    // An empty update rectangle skips the panel, though the board and the observer still get their
    // call.
    if (!message.updateRect.IsEmpty()) PaintPanel(*message.context);
    if (paintObserver) paintObserver();
    return 0;
}

std::intptr_t CMainWindow::OnCommand(const Message& message) {
    // The moves pane reports through a command too; its value is the offset in the pane's text,
    // not a notification for the command table.
    if (message.id == MovesPaneId) {
        GoToPaneMove(static_cast<int>(message.value));
        CheckGameCursor();
        return 0;
    }
    const std::intptr_t result = DispatchCommand(*this, message.id, message.notification);
    // A dialog may have changed the game or the pane's options.
    GameChanged();
    CheckGameCursor();
    return result;
}

std::intptr_t CMainWindow::OnTimer(const Message& message) {
    switch (message.id) {
        case PanelTimerId:
            InvalidatePanel();
            break;
        case AnimationTimerId:
            board->AnimationTick();
            break;
        case TaskTimerId:
            // Makes the timer fire once. It must be stopped before RunDueTasks, which may set it
            // again for tasks still waiting; the other order would kill that new timer.
            if (window != nullptr) window->KillTimer(TaskTimerId);
            RunDueTasks();
            break;
        default:
            break;
    }
    return 0;
}

std::intptr_t CMainWindow::OnActivate(const Message& message) {
    // The window can become active during the start, before Initialise has started the engine
    // thread.
    if (message.id == 1 && HasEngineThread()) EngineThread().OnWindowActivated();
    return 0;
}

std::intptr_t CMainWindow::OnDestroy(const Message&) {
    PostQuit(0);
    return 0;
}

std::intptr_t CMainWindow::OnStylusDown(const Message& message) {
    board->OnStylusDown(message.point);
    return 0;
}

std::intptr_t CMainWindow::OnStylusMove(const Message& message) {
    board->OnStylusMove(message.point);
    return 0;
}

std::intptr_t CMainWindow::OnStylusUp(const Message& message) {
    board->OnStylusUp(message.point);
    return 0;
}

std::intptr_t CMainWindow::OnHelp(const Message&) {
    StartHelp(MainHelpAnchor);
    return 0;
}

std::intptr_t CMainWindow::OnClose(const Message& message) {
    if (window == nullptr) return 0;
    // The first close request runs the Exit command; once BeginExit has been called, the next goes
    // to the default procedure.
    if (exiting) return DefaultWindowProcedure(*window, message);
    ExitCommand(*this);
    return 0;
}

std::intptr_t CMainWindow::OnCharacter(const Message& message) {
    if (TypeMoveCharacter(message.id)) InvalidatePanel();
    return 0;
}

std::intptr_t CMainWindow::OnPosted(const Message& message) {
    if (message.id == RunTasksMessage) RunDueTasks();
    if (message.id == RefreshGameViewsMessage) RefreshGameViews();
    return 0;
}

// --- Posted tasks --------------------------------------------------------------------------

void CMainWindow::PostTask(std::function<void()> task, unsigned delayMilliseconds) {
    if (window == nullptr || !task) return;
    {
        std::lock_guard<std::mutex> hold(taskLock);
        tasks.push_back(CTask{TickCount() + delayMilliseconds, std::move(task)});
    }
    // Posted for a delayed task as well. With a delay of 100 at tick 5000 the task is due at 5100;
    // this message makes RunDueTasks see it waiting and set the timer.
    window->Post(RunTasksMessage, 0);
}

// Due tasks are moved out under the lock and run after it is released, in the order they were
// posted. A task may call PostTask itself, as LoadHandedGame does to retry, and would deadlock if
// the lock were still held.
void CMainWindow::RunDueTasks() {
    std::vector<std::function<void()>> due;
    std::uint32_t wait = 0;
    {
        std::lock_guard<std::mutex> hold(taskLock);
        const std::uint32_t now = TickCount();
        for (auto it = tasks.begin(); it != tasks.end();) {
            // Unsigned differences stay right across the tick count's wrap.
            const std::uint32_t left = it->due - now;
            // A difference above half the range means the due time has passed. With due 0x10 after
            // a wrap, now 0xFFFFFFF0 gives 0x20, still waiting, and now 0x12 gives 0xFFFFFFFE,
            // overdue. Delays must therefore stay below 0x80000000 milliseconds.
            if (left == 0 || left > 0x80000000u) {
                due.push_back(std::move(it->run));
                it = tasks.erase(it);
            } else {
                // Keeps the shortest time left, for the one timer that serves all waiting tasks; 0
                // means that none waits.
                if (wait == 0 || left < wait) wait = left;
                ++it;
            }
        }
    }
    for (auto& run : due) run();
    // The window is checked after the tasks have run, as one of them may have destroyed it.
    if (wait != 0 && window != nullptr && !window->IsDestroyed())
        window->SetTimer(TaskTimerId, static_cast<int>(wait));
}

// --- The controller's view -----------------------------------------------------------------

void CMainWindow::ShowMove(EngineMove move, bool animate, bool playSound, bool markAsLast) {
    board->ShowMove(move, animate, playSound, markAsLast);
    GameChanged();
}

void CMainWindow::ShowTakeBack(EngineMove move) {
    board->ShowTakeBack(move);
    GameChanged();
}

void CMainWindow::ClearMarkers() {
    board->ClearMarkers();
}

void CMainWindow::AnimateMove(EngineMove move, bool playSound, bool thereAndBack, bool markAsLast) {
    board->AnimateMove(move, playSound, thereAndBack, markAsLast);
}

bool CMainWindow::IsAnimationRunning() const {
    return board->IsAnimating();
}

void CMainWindow::InvalidatePanel() {
    // No erasing is needed, because PaintPanel draws through an off-screen bitmap.
    if (window != nullptr) window->Invalidate(PanelRect(), false);
}

void CMainWindow::InvalidateWindow(bool erase) {
    if (window != nullptr) window->Invalidate(nullptr, erase);
    GameChanged();
}

void CMainWindow::UpdateWindowNow() {
    if (window != nullptr) window->UpdateNow();
}

void CMainWindow::DrawPanelTextNow(const char* text) {
    if (window == nullptr) return;
    // Draws straight to the window without waiting for a paint message. The text is not kept, so
    // the next paint of the panel replaces it.
    CDeviceContext dc = window->DeviceContext();
    dc.SetFont(PanelFontPixels);
    dc.SetTextBackground(true, White);
    dc.DrawText(text, PanelRect(), TextLeft | TextTop | TextSingleLine);
}

// Back and Forward follow every change of the current move: so do the title and the pane.
void CMainWindow::EnableBack(bool enabled) {
    if (window != nullptr) window->EnableButton(CommandBack, enabled);
    GameChanged();
}

void CMainWindow::EnableForward(bool enabled) {
    if (window != nullptr) window->EnableButton(CommandForward, enabled);
    GameChanged();
}

void CMainWindow::CheckFlip(bool checked) {
    if (window != nullptr) window->CheckButton(CommandFlipBoard, checked);
}

void CMainWindow::MessageBoxOk(const char* text) {
    ShowMessageBox(window.get(), text);
}

bool CMainWindow::MessageBoxOkCancel(const char* text) {
    return AskOkOrCancel(window.get(), text);
}
