#include "controller/ControllerView.h"

#include <atomic>

#include "controller/AppState.h"

namespace {

// Stands in until the window installs itself.
CSilentControllerView noView;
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
