// A board window that opens one of the dialogs over itself, for a look under a real display:
//     dialog_demo options|details|moves|setup|load|save [file.pgn]
// A PGN file given after the name is installed first. The program ends when the dialog has
// closed.
#include <cstring>
#include <memory>

#include "board/BoardView.h"
#include "controller/AppState.h"
#include "controller/GameLifecycle.h"
#include "database/Database.h"
#include "dialogs/Commands.h"
#include "pgn/PgnReader.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/board/ControllerClient.h"

namespace {

// The board view is found through the window's user data. While that is null, before setup is done
// and again during the closing steps of main, messages get the default handling. Closing the
// window while the view is attached posts the quit.
std::intptr_t Procedure(CWindow& window, const Message& message) {
    auto* view = static_cast<CBoardView*>(window.UserData());
    if (view == nullptr) return DefaultWindowProcedure(window, message);
    switch (message.kind) {
        case MessageKind::Paint:
            view->Paint(*message.context, message.updateRect);
            return 0;
        case MessageKind::StylusDown:
            view->OnStylusDown(message.point);
            return 0;
        case MessageKind::StylusUp:
            view->OnStylusUp(message.point);
            return 0;
        case MessageKind::Destroy:
            PostQuit(0);
            return 0;
        default:
            return DefaultWindowProcedure(window, message);
    }
}

}  // namespace

int main(int argc, char** argv) {
    CPlatformApplication application(argc, argv);
    std::unique_ptr<CWindow> window =
        CWindow::Create("Pawnwise light", 240, 294, &Procedure, nullptr);
    if (!window || argc < 2) return 1;
    CAppState state;
    CBoardView view(state, ControllerClient(state));
    view.SetProgramFolder(PAWNWISE_RESOURCES);
    view.LoadBitmaps();
    view.SetWindow(window.get());
    CPgnReader reader;
    CDatabase database(&reader);
    // The services hold plain pointers to locals of main, so they are cleared again before those
    // go out of scope.
    SetDialogServices(CDialogServices{&view, &database});
    // A file that does not open is passed over, and the dialog then shows over the game the state
    // began with.
    if (argc > 2 && database.Open(argv[2])) InstallGame(database.GameAt(0));
    // Attached only once the view has its bitmaps and window, so no paint message reaches it half
    // set up.
    window->SetUserData(&view);
    window->Show();
    window->Invalidate(nullptr, false);
    // Lets the board window appear before a dialog covers it.
    PumpMessages(200);

    const char* which = argv[1];
    // A name that matches none of these opens nothing, and the program goes on to its end.
    if (std::strcmp(which, "options") == 0) OptionsCommand(*window);
    if (std::strcmp(which, "details") == 0) GameDetailsCommand(*window);
    if (std::strcmp(which, "moves") == 0) GameMovesCommand(*window);
    if (std::strcmp(which, "setup") == 0) SetupBoard(*window);
    if (std::strcmp(which, "load") == 0) LoadGameCommand(*window);
    if (std::strcmp(which, "save") == 0) SaveGameCommand(*window);
    PumpMessages(1000);

    SetDialogServices(CDialogServices{});
    // Detached before Destroy so that messages sent while closing do not reach the view. The view
    // is also declared after the window and so is destroyed first, which would leave the window
    // with a dangling pointer.
    window->SetUserData(nullptr);
    view.SetWindow(nullptr);
    window->Destroy();
    return 0;
}
