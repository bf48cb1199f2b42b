#pragma once

#include <functional>
#include <vector>

#include "base/ByteString.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/GameList.h"

// What the program's dialogs share: running one modally with dialogOpen set, so that the
// engine's move waits; the message box; the help viewer at a dialog's own anchor; the file
// dialogs. Main thread only.

// Keeps dialogOpen set for its own life; one made while the flag is set leaves it set.
class CDialogOpenScope {
  public:
    CDialogOpenScope();
    ~CDialogOpenScope();
    CDialogOpenScope(const CDialogOpenScope&) = delete;
    CDialogOpenScope& operator=(const CDialogOpenScope&) = delete;

  private:
    bool had;
};

// Runs the dialog modally over owner with dialogOpen set while it is open (a dialog opened
// while another one is open leaves the flag set when it closes). Returns EndDialog's code.
int RunProgramDialog(CWindowBase* owner, const DialogTemplate& dialogTemplate,
                     DialogProcedure procedure, void* userData);

// The program's message box (caption "Pawnwise light", OK) over owner, with dialogOpen set.
void ShowDialogMessage(CWindowBase* owner, const char* text);

// Starts the help viewer on "PawnwiseZorav.htm#" + anchor and does not wait for it.
void ShowDialogHelp(const char* anchor);
// The help viewer's argument that opens it beside the main window ("--near=X,Y,W,H"), empty
// when no main window shows.
CByteString HelpPlacementArgument();

// A file dialog with dialogOpen set while it is open; the chosen path, empty on cancel.
CByteString ChooseDialogFile(CWindowBase* owner, const FileDialogOptions& options);

// A question with buttons of its own (AskChoice) with dialogOpen set: the button's index, -1
// for none.
int AskDialogChoice(CWindowBase* owner, const char* text, const std::vector<const char*>& buttons);

// The game list (RunGameList) with dialogOpen set.
bool RunDialogGameList(CWindowBase* owner, const char* title,
                       const std::vector<const char*>& columns, IGameListSource& source);

// Stand-ins for the user, for tests: each hook that is set replaces the real thing.
struct CDialogHooks {
    // Called once a dialog's procedure has handled InitDialog, with the dialog open; the
    // hook plays the user (sets texts, sends commands) and may end the dialog.
    std::function<void(CDialog&)> opened;
    // Receives the text instead of a message box.
    std::function<void(const char*)> message;
    // Receives the anchor instead of the help viewer.
    std::function<void(const char*)> help;
    // Answers instead of the file dialog.
    std::function<CByteString(const FileDialogOptions&)> chooseFile;
    // Answers instead of the question with buttons.
    std::function<int(const char* text, const std::vector<const char*>& buttons)> choice;
    // Plays the user instead of the game list; the result as RunGameList's.
    std::function<bool(const char* title, IGameListSource& source)> gameList;
};
// Null removes the hooks. The object must outlive its use.
void SetDialogHooks(const CDialogHooks* hooks);
