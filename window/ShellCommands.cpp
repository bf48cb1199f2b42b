/*
 * Carries out the exit, help and about commands and shows the program's plain message boxes. Exit
 * runs in a fixed order: note the window's place, stop the engine, draw the closing rectangles,
 * save the game, wait for the engine thread, and only then send Close. Boxes opened here set the
 * application's dialogOpen flag, which makes Program.cpp put off a handed-over game and ignore
 * dropped files.
 */
#include "window/ShellCommands.h"

#include <iterator>

#include "controller/AppState.h"
#include "controller/Autosave.h"
#include "controller/SearchControl.h"
#include "dialogs/DialogSupport.h"
#include "platform/Thread.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Services.h"
#include "window/MainWindow.h"
#include "window/Program.h"

namespace {

void (*closingObserver)(int n) = nullptr;

constexpr int ClosingSteps = 20;
constexpr unsigned ClosingStepMilliseconds = 50;

// Keeps dialogOpen set while a box or dialog of the program is open; one opened from inside
// a dialog leaves the flag as that dialog had it.
class CDialogOpen {
  public:
    // exchange sets the flag and returns its old value in one step. Nested, the outer object keeps
    // false and the inner one true, so the flag clears only when the outer one ends. Without an
    // application state, had is false.
    CDialogOpen() : had(HasAppState() && AppState().dialogOpen.exchange(true)) {}
    ~CDialogOpen() {
        if (HasAppState()) AppState().dialogOpen = had;
    }
    CDialogOpen(const CDialogOpen&) = delete;
    CDialogOpen& operator=(const CDialogOpen&) = delete;

  private:
    bool had;
};

enum AboutControl : int { AboutName = 10, AboutVersion, AboutCredits };

// Help leaves the box open, since only OK and Cancel call EndDialog. 0 marks a message as not
// handled here.
std::intptr_t AboutProcedure(CDialog& dialog, const Message& message) {
    switch (message.kind) {
        case MessageKind::Help:
            StartHelp(AboutHelpAnchor);
            return 1;
        case MessageKind::Command:
            if (message.id == CommandOk || message.id == CommandCancel) {
                dialog.EndDialog(message.id);
                return 1;
            }
            return 0;
        default:
            return 0;
    }
}

}  // namespace

void ShowMessage(CWindowBase* owner, const char* text) {
    CDialogOpen open;
    ShowMessageBox(owner, text);
}

void SetClosingRectangleObserver(void (*observer)(int n)) {
    closingObserver = observer;
}

void ExitCommand(CMainWindow& window) {
    window.NotePlacement();
    window.BeginExit();
    StopEngineForExit();
    CWindow* platformWindow = window.Window();
    CDeviceContext dc;
    if (platformWindow != nullptr) dc = platformWindow->DeviceContext();
    if (dc.IsValid()) {
        // The rectangles close in on the middle of the window, one every 50 ms.
        const Rect client = platformWindow->ClientRect();
        // A step is a fortieth of the client area, so 19 steps from both sides never cross. At a
        // width of 480, a is 12: n = 19 spans 228 to 252, and n = 0 the full width. Below 40
        // pixels the step is 0.
        const int a = client.Width() / 40;
        const int b = client.Height() / 40;
        for (int n = ClosingSteps - 1; n >= 0; --n) {
            dc.Rectangle(Rect{client.left + n * a, client.top + n * b, client.right - n * a,
                              client.bottom - n * b});
            if (closingObserver != nullptr) closingObserver(n);
            SleepMilliseconds(ClosingStepMilliseconds);
            // Saves once, before the last rectangle; the loop blocks this thread for about a
            // second in all.
            if (n == 1) Autosave();
        }
        WaitForEngineThreadEnd();
    } else {
        WaitForEngineThreadEnd();
        Autosave();
    }
    if (platformWindow != nullptr) {
        Message close;
        close.kind = MessageKind::Close;
        platformWindow->Send(close);
    }
}

CByteString HelpViewerPath() {
    // The folder ends in '/', so the name is appended directly.
    CByteString path = ProgramFolderPath();
    path += HelpViewerName;
    return path;
}

CByteString HelpTarget(const char* anchor) {
    CByteString target = ProgramFolderPath();
    target += HelpFileName;
    target += "#";
    target += anchor;
    return target;
}

bool StartHelp(const char* anchor) {
    const CByteString viewer = HelpViewerPath();
    const CByteString target = HelpTarget(anchor);
    // Beside the main window, on the screen.
    const CByteString near = HelpPlacementArgument();
    const char* arguments[] = {near.c_str(), target.c_str()};
    // An empty placement is skipped rather than passed on as an empty argument.
    if (near.IsEmpty()) return StartProcess(viewer.c_str(), arguments + 1, 1);
    return StartProcess(viewer.c_str(), arguments, 2);
}

const char* ProgramVersion() {
    return PAWNWISE_VERSION;
}

void AboutCommand(CMainWindow& window) {
    CByteString version("Version ");
    version += ProgramVersion();
    // The table points into version's text, so version must outlive RunDialog.
    const ControlTemplate controls[] = {
        {ControlKind::Label, AboutName, "Pawnwise light", 4, 6, 132, 12, StyleCentre},
        {ControlKind::Label, AboutVersion, version.c_str(), 4, 20, 132, 10, StyleCentre},
        {ControlKind::Label, AboutCredits,
         "Zugwerk engine and Pawnwise light by the Pawnwise developers", 4, 34, 132, 28,
         StyleCentre},
        {ControlKind::Button, CommandOk, "OK", 50, 68, 40, 14, StyleNone},
    };
    const DialogTemplate aboutBox{
        "About Pawnwise light", 140, 88, controls, static_cast<int>(std::size(controls)),
        DialogHelpButton};
    CDialogOpen open;
    RunDialog(window.Window(), aboutBox, AboutProcedure, nullptr);
}
