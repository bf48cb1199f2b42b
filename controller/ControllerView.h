#pragma once

#include <functional>

#include "rules/Position.h"

// What the game controller needs of the main window and the board view. The window (with
// its board view) implements it and installs it with SetControllerView; the controller
// never talks to the platform directly, so it runs in tests against a recording fake.
//
// Every operation is called on the main thread, except IsAnimationRunning and PostTask,
// which the engine thread calls as well and which must therefore be safe from any thread.
class CControllerView {
  public:
    virtual ~CControllerView() = default;

    // Board view.
    // Shows move as made on the game position: animated or by repainting the squares it
    // touches, with its sound when playSound, with the last-move arrow when markAsLast.
    virtual void ShowMove(EngineMove move, bool animate, bool playSound, bool markAsLast) = 0;
    // Shows move as just taken back from the game position.
    virtual void ShowTakeBack(EngineMove move) = 0;
    // Removes the marker frames of a move being entered.
    virtual void ClearMarkers() = 0;
    // Glides the piece of move (and back again when thereAndBack); the game is not changed.
    virtual void AnimateMove(EngineMove move, bool playSound, bool thereAndBack,
                             bool markAsLast) = 0;
    // Whether a move animation runs. Any thread.
    virtual bool IsAnimationRunning() const = 0;

    // Window.
    // Invalidates the information panel (panelRect) without erasing.
    virtual void InvalidatePanel() = 0;
    // Invalidates the whole client area, erasing it first when erase is set.
    virtual void InvalidateWindow(bool erase) = 0;
    // Paints what is invalid now, without waiting for the message loop.
    virtual void UpdateWindowNow() = 0;
    // Draws text into panelRect on the window at once (outside painting).
    virtual void DrawPanelTextNow(const char* text) = 0;

    // Toolbar states.
    virtual void EnableBack(bool enabled) = 0;
    virtual void EnableForward(bool enabled) = 0;
    virtual void CheckFlip(bool checked) = 0;

    // Modal message boxes captioned "Pawnwise light", owned by the main window. They
    // return when the user has closed them. Callers go through ShowMainMessage and
    // AskOkCancel below, which keep dialogOpen set while the box is open.
    virtual void MessageBoxOk(const char* text) = 0;
    // True when the user chose OK.
    virtual bool MessageBoxOkCancel(const char* text) = 0;

    // Runs task on the main thread from the message loop, after at least delay
    // milliseconds; also while a modal dialog runs its own loop. Any thread.
    virtual void PostTask(std::function<void()> task, unsigned delayMilliseconds) = 0;
};

// A view that shows nothing: no animation runs, message boxes answer OK, posted tasks are
// dropped. The default before a window exists, and the base of views that only need a few
// of the operations.
class CSilentControllerView : public CControllerView {
  public:
    void ShowMove(EngineMove, bool, bool, bool) override {}
    void ShowTakeBack(EngineMove) override {}
    void ClearMarkers() override {}
    void AnimateMove(EngineMove, bool, bool, bool) override {}
    bool IsAnimationRunning() const override { return false; }
    void InvalidatePanel() override {}
    void InvalidateWindow(bool) override {}
    void UpdateWindowNow() override {}
    void DrawPanelTextNow(const char*) override {}
    void EnableBack(bool) override {}
    void EnableForward(bool) override {}
    void CheckFlip(bool) override {}
    void MessageBoxOk(const char*) override {}
    bool MessageBoxOkCancel(const char*) override { return true; }
    void PostTask(std::function<void()>, unsigned) override {}
};

// Installs the view the controller uses; null restores the default, which does nothing
// (no animation runs, message boxes answer OK, posted tasks are dropped).
void SetControllerView(CControllerView* view);
CControllerView& ControllerView();

// A message box with an OK button, with dialogOpen set while it is open.
void ShowMainMessage(const char* text);
// A message box with OK and Cancel, with dialogOpen set while it is open; true for OK.
bool AskOkCancel(const char* text);
