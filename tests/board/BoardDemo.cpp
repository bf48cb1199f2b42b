// A window with the board view alone, for a look under a real display: moves entered with
// the mouse are made on the position and shown with animation, sound and the last-move
// arrow; the engine never answers. Options: --flip, --slow, --arrow.
#include <cstring>
#include <memory>

#include "board/BoardView.h"
#include "controller/AppState.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace {

// Finds the view through the window's user data. That is null until main has set it and again once
// the message loop has ended, and messages arriving then get the default handling.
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
        case MessageKind::StylusMove:
            view->OnStylusMove(message.point);
            return 0;
        case MessageKind::StylusUp:
            view->OnStylusUp(message.point);
            return 0;
        case MessageKind::Timer:
            // Timers with another id are swallowed without effect.
            if (message.id == AnimationTimerId) view->AnimationTick();
            return 0;
        case MessageKind::Destroy:
            // Closing the window ends application.Run, which returns to main for the clean-up.
            PostQuit(0);
            return 0;
        default:
            return DefaultWindowProcedure(window, message);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Declared before the window, so it is destroyed after it.
    CPlatformApplication application(argc, argv);
    std::unique_ptr<CWindow> window = CWindow::Create("Board", 240, 294, &Procedure, nullptr);
    if (!window) return 1;
    int code = 0;
    {
        // State and view live in this inner scope, so they are gone before the window is
        // destroyed.
        CAppState state;
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--flip") == 0) state.options.boardFlipped = true;
            if (std::strcmp(argv[i], "--slow") == 0) state.options.animationSpeed = AnimationSlow;
            if (std::strcmp(argv[i], "--arrow") == 0) state.options.highlightLastMove = true;
        }
        // The client must exist before the view, yet its callback needs the view. It therefore
        // captures this pointer by reference, and the pointer is filled in once the view is built,
        // before input can arrive.
        CBoardView* shown = nullptr;
        CBoardClient client;
        client.engineThinking = [] { return false; };
        client.playUserMove = [&state, &shown](EngineMove move, bool animate) {
            // The position takes the move first, so that the board drawn after the glide already
            // holds it.
            state.gamePosition->MakeMove(move);
            shown->ShowMove(move, animate, true, true);
        };
        client.setDialogOpen = [&state](bool open) { state.dialogOpen = open; };
        CBoardView view(state, std::move(client));
        shown = &view;
        view.SetProgramFolder(PAWNWISE_RESOURCES);
        view.LoadBitmaps();
        view.SetWindow(window.get());
        window->SetUserData(&view);
        window->Show();
        window->Invalidate(nullptr, false);
        code = application.Run();
        // Both links are cut while window and view still exist; a late message then finds null
        // instead of a destroyed view.
        window->SetUserData(nullptr);
        view.SetWindow(nullptr);
    }
    return code;
}
