#include "shell/ControllerView.h"

#include <atomic>

#include "shell/AppState.h"

namespace {

// Stands in until the window installs itself: nothing is shown, nothing runs.
class CNoView final : public CControllerView {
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

CNoView noView;
// Read by the engine thread as well.
std::atomic<CControllerView*> currentView{&noView};

// Keeps dialogOpen set for the life of one message box; a box opened from inside a dialog
// leaves the flag as the dialog had it.
class CDialogOpenScope {
  public:
    CDialogOpenScope() : had(HasAppState() && AppState().dialogOpen.exchange(true)) {}
    ~CDialogOpenScope() {
        if (HasAppState()) AppState().dialogOpen = had;
    }

  private:
    bool had;
};

}  // namespace

void SetControllerView(CControllerView* view) {
    currentView = view != nullptr ? view : &noView;
}

CControllerView& ControllerView() {
    return *currentView.load();
}

void ShowMainMessage(const char* text) {
    CDialogOpenScope open;
    ControllerView().MessageBoxOk(text);
}

bool AskOkCancel(const char* text) {
    CDialogOpenScope open;
    return ControllerView().MessageBoxOkCancel(text);
}
