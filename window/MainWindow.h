#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "board/BoardView.h"
#include "controller/ControllerView.h"
#include "platform/ui/Window.h"

// The program's one main window: the board at the top left, the information panel under
// it, the menu bar and the toolbar. Every window message reaches its handler through one
// table of (message, handler) rows, and every command through the command table
// (CommandTable.h). It is the controller's view of the screen, and gives the board view the
// callbacks of its client.
class CMainWindow final : public CControllerView {
  public:
    // The bitmaps (the toolbar's and the board's) are read from programFolder's "bitmaps".
    explicit CMainWindow(const char* programFolder);
    ~CMainWindow() override;
    CMainWindow(const CMainWindow&) = delete;
    CMainWindow& operator=(const CMainWindow&) = delete;

    // Makes the platform window with the title; its Create message builds the menu bar, the
    // toolbar and the size. False when no window results.
    bool Create(const char* title);
    CWindow* Window() const { return window.get(); }
    // The window's size and place: the client area at the zoom when one is given (--zoom),
    // else where the window stood at the last exit (the setting WindowPlacementValue), else
    // the largest size that fits on the screen; never larger than the screen. Before the
    // window is shown.
    void PlaceWindow(int zoom);
    // Takes note of the window's place while it is still on the screen (the Exit command);
    // WritePlacement stores it with the other settings at the end.
    void NotePlacement();
    void WritePlacement();
    // The title, followed by whose move it is.
    void SetTitle(const char* title);
    // Brings the title and the moves pane up to the game soon (once, however often called).
    void GameChanged();
    CBoardView& Board() { return *board; }
    // Reads the board bitmaps of the current options.
    bool LoadBoardBitmaps();
    // The panel's rectangle: below the board to the bottom of the client area.
    Rect PanelRect() const;

    // The message table's handlers.
    std::intptr_t OnCreate(CWindow& platformWindow, const Message& message);
    std::intptr_t OnPaint(const Message& message);
    std::intptr_t OnCommand(const Message& message);
    std::intptr_t OnTimer(const Message& message);
    std::intptr_t OnActivate(const Message& message);
    std::intptr_t OnDestroy(const Message& message);
    std::intptr_t OnStylusDown(const Message& message);
    std::intptr_t OnStylusMove(const Message& message);
    std::intptr_t OnStylusUp(const Message& message);
    std::intptr_t OnHelp(const Message& message);
    std::intptr_t OnClose(const Message& message);
    std::intptr_t OnCharacter(const Message& message);

    // Set by the Exit command before it closes the window, so that the close is not taken
    // for another request to exit.
    void BeginExit() { exiting = true; }
    std::intptr_t OnPosted(const Message& message);

    // CControllerView.
    void ShowMove(EngineMove move, bool animate, bool playSound, bool markAsLast) override;
    void ShowTakeBack(EngineMove move) override;
    void ClearMarkers() override;
    void AnimateMove(EngineMove move, bool playSound, bool thereAndBack, bool markAsLast) override;
    bool IsAnimationRunning() const override;
    void InvalidatePanel() override;
    void InvalidateWindow(bool erase) override;
    void UpdateWindowNow() override;
    void DrawPanelTextNow(const char* text) override;
    void EnableBack(bool enabled) override;
    void EnableForward(bool enabled) override;
    void CheckFlip(bool checked) override;
    void MessageBoxOk(const char* text) override;
    bool MessageBoxOkCancel(const char* text) override;
    void PostTask(std::function<void()> task, unsigned delayMilliseconds) override;

    // Observes every paint (after the panel): for tests and the start-up measurement.
    void SetPaintObserver(std::function<void()> observer) { paintObserver = std::move(observer); }

  private:
    struct CTask {
        std::uint32_t due;
        std::function<void()> run;
    };
    void RunDueTasks();
    void RefreshGameViews();
    void GoToPaneMove(int offset);

    CByteString programFolder;
    std::unique_ptr<CWindow> window;
    std::unique_ptr<CBoardView> board;
    bool exiting = false;
    bool refreshPosted = false;
    bool placementNoted = false;
    WindowPlacement placement;
    CByteString title;

    std::mutex taskLock;
    std::vector<CTask> tasks;
    std::function<void()> paintObserver;
};

// The posted messages: waiting tasks; the title and the moves pane.
inline constexpr int RunTasksMessage = 1;
inline constexpr int RefreshGameViewsMessage = 2;

// The setting that keeps the window's place: left, top, width, height, maximised.
inline constexpr char WindowPlacementValue[] = "WindowPlacement";
