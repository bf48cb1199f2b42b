/*
 * Wraps the platform's modal windows so that each runs inside a CDialogOpenScope and a matching
 * hook, when set, answers in its place. Dialogs differ: with an opened hook they still run for
 * real, but their messages pass through HookedProcedure, which ties each run to its dialog at the
 * first message. The help viewer is a separate process and takes no scope.
 */
#include "dialogs/DialogSupport.h"

#include <cstdio>
#include <vector>

#include "controller/AppState.h"
#include "platform/Paths.h"
#include "platform/ui/ChoiceBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Services.h"
#include "platform/ui/Window.h"

namespace {

const CDialogHooks* hooks = nullptr;

// The real procedure of a dialog run with the hooks, so that the hook can follow its
// InitDialog. The dialog keeps its own user data; the runs are found by dialog.
struct CHookedRun {
    DialogProcedure procedure;
    CDialog* dialog;
};
// Points at locals of RunProgramDialog, one for each hooked dialog now open, so nested dialogs
// each find their own procedure.
std::vector<CHookedRun*> hookedRuns;
CHookedRun* startingRun = nullptr;

std::intptr_t HookedProcedure(CDialog& dialog, const Message& message) {
    CHookedRun* run = nullptr;
    for (CHookedRun* candidate : hookedRuns)
        if (candidate->dialog == &dialog) run = candidate;
    if (run == nullptr) {
        // The first message of the dialog being started.
        run = startingRun;
        if (run == nullptr) return 0;
        // Cleared before the procedure runs, because the procedure may open another dialog, which
        // must not claim this run.
        startingRun = nullptr;
        run->dialog = &dialog;
    }
    const std::intptr_t result = run->procedure(dialog, message);
    // The hook comes after the procedure so that it finds the controls filled in. A dialog that
    // ended itself during InitDialog is not handed to it.
    if (message.kind == MessageKind::InitDialog && hooks != nullptr && hooks->opened &&
        !dialog.IsEnded()) {
        hooks->opened(dialog);
    }
    return result;
}

}  // namespace

// exchange sets the flag and returns its old value in one step. With nested scopes the outer had
// is false and the inner true, so the inner destructor leaves the flag set and the outer one
// clears it.
CDialogOpenScope::CDialogOpenScope() : had(HasAppState() && AppState().dialogOpen.exchange(true)) {}

CDialogOpenScope::~CDialogOpenScope() {
    if (HasAppState()) AppState().dialogOpen = had;
}

void SetDialogHooks(const CDialogHooks* newHooks) {
    hooks = newHooks;
}

int RunProgramDialog(CWindowBase* owner, const DialogTemplate& dialogTemplate,
                     DialogProcedure procedure, void* userData) {
    CDialogOpenScope open;
    if (hooks != nullptr && hooks->opened) {
        CHookedRun run{procedure, nullptr};
        hookedRuns.push_back(&run);
        startingRun = &run;
        const int code = RunDialog(owner, dialogTemplate, HookedProcedure, userData);
        // Still set if RunDialog returned without delivering a message; it would then point at a
        // local that is about to go.
        startingRun = nullptr;
        std::erase(hookedRuns, &run);
        return code;
    }
    return RunDialog(owner, dialogTemplate, procedure, userData);
}

void ShowDialogMessage(CWindowBase* owner, const char* text) {
    CDialogOpenScope open;
    if (hooks != nullptr && hooks->message) {
        hooks->message(text);
        return;
    }
    ShowMessageBox(owner, text);
}

void ShowDialogHelp(const char* anchor) {
    CByteString page("PawnwiseZorav.htm#");
    page += anchor;
    if (hooks != nullptr && hooks->help) {
        hooks->help(anchor);
        return;
    }
    // The viewer and the help file lie in the program folder; the page reaches the viewer
    // as one argument, without a shell.
    CByteString viewer = ProgramFolder();
    viewer += "/pawnwise-help";
    // Must stay alive until StartProcess is called, since arguments holds a pointer into it.
    const CByteString near = HelpPlacementArgument();
    const char* arguments[] = {near.c_str(), page.c_str()};
    if (near.IsEmpty()) {
        // Skips the empty placement, so the viewer gets the page as its only argument.
        StartProcess(viewer.c_str(), arguments + 1, 1);
    } else {
        StartProcess(viewer.c_str(), arguments, 2);
    }
}

CByteString HelpPlacementArgument() {
    Rect frame;
    if (!CWindow::ShownFrame(frame)) return CByteString();
    char text[80];
    // Four ints of at most 11 characters, the 7 of "--near=" and 3 commas make 54, so the buffer
    // cannot overflow. A frame at 100,50 of 800 by 600 gives "--near=100,50,800,600".
    std::snprintf(text, sizeof text, "--near=%d,%d,%d,%d", frame.left, frame.top, frame.Width(),
                  frame.Height());
    return CByteString(text);
}

int AskDialogChoice(CWindowBase* owner, const char* text, const std::vector<const char*>& buttons) {
    CDialogOpenScope open;
    if (hooks != nullptr && hooks->choice) return hooks->choice(text, buttons);
    return AskChoice(owner, text, buttons);
}

bool RunDialogGameList(CWindowBase* owner, const char* title,
                       const std::vector<const char*>& columns, IGameListSource& source) {
    CDialogOpenScope open;
    if (hooks != nullptr && hooks->gameList) return hooks->gameList(title, source);
    return RunGameList(owner, title, columns, source);
}

CByteString ChooseDialogFile(CWindowBase* owner, const FileDialogOptions& options) {
    CDialogOpenScope open;
    if (hooks != nullptr && hooks->chooseFile) return hooks->chooseFile(options);
    return ChooseFile(owner, options);
}
