// The board's drawing costs at the window's scales 1, 2 and 3 (the framebuffer at 240, 480 and
// 720 pixels a side): a full paint of the 240 × 240 board, and one sprite step of a drag (the
// goal is well under a millisecond, so that the piece follows the stylus at the display's
// rate); and a resize: the scale changes and the whole board is painted at the new one, with
// its pictures drawn afresh at a scale not seen before (goal: within one frame, 16 ms, at
// scale 3) or taken from those prepared at an earlier one.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "board/BoardView.h"
#include "controller/AppState.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace {

// Input that is never used: the engine is idle, moves and dialogs change nothing.
CBoardClient IdleClient() {
    CBoardClient client;
    client.engineThinking = [] { return false; };
    client.playUserMove = [](EngineMove, bool) {};
    client.setDialogOpen = [](bool) {};
    return client;
}

// Paints go to the board view hung on the window.
std::intptr_t PaintBoard(CWindow& window, const Message& message) {
    auto* view = static_cast<CBoardView*>(window.UserData());
    if (message.kind == MessageKind::Paint && view != nullptr && message.context != nullptr) {
        view->Paint(*message.context, message.updateRect);
        return 0;
    }
    return DefaultWindowProcedure(window, message);
}

struct BoardSetup {
    std::unique_ptr<CWindow> window = CWindow::Create("bench", 240, 294, &PaintBoard, nullptr);
    CAppState state;
    CBoardView view{state, IdleClient()};
    explicit BoardSetup(double scale) {
        view.SetProgramFolder(PAWNWISE_RESOURCES);
        view.LoadBitmaps(137, 135, 116);
        view.SetWindow(window.get());
        window->SetScale(scale);
        window->SetUserData(&view);
        // The first paint prepares the pictures at the scale; the measurements come after.
        window->UpdateNow();
    }
};

void FullBoardPaint(benchmark::State& run) {
    BoardSetup setup(static_cast<double>(run.range(0)));
    CDeviceContext dc = setup.window->DeviceContext();
    for (auto _ : run) setup.view.Paint(dc, Rect{0, 0, 240, 294});
}
BENCHMARK(FullBoardPaint)->ArgName("scale")->Arg(1)->Arg(2)->Arg(3);

void SpriteStep(benchmark::State& run) {
    BoardSetup setup(static_cast<double>(run.range(0)));
    setup.view.MoveSprite(CBoardView::SpriteBegin, WhiteQueen, Point{105, 225});
    int x = 0;
    for (auto _ : run) {
        x = (x + 3) % 200;
        setup.view.MoveSprite(CBoardView::SpriteMove, WhiteQueen, Point{20 + x, 20 + x});
    }
    setup.view.MoveSprite(CBoardView::SpriteFinish, WhiteQueen, Point{105, 225});
}
BENCHMARK(SpriteStep)->ArgName("scale")->Arg(1)->Arg(2)->Arg(3);

// A resize to a scale just above 3 that no earlier step used: a new framebuffer, the pictures
// drawn from their outlines at the new size, the whole board painted.
void ResizeToNewScale(benchmark::State& run) {
    BoardSetup setup(3.0);
    int step = 0;
    for (auto _ : run) {
        step = (step + 1) % 5000;
        setup.window->SetScale(3.0 + step * 1e-4);
        setup.window->UpdateNow();
    }
}
BENCHMARK(ResizeToNewScale)->Unit(benchmark::kMillisecond);

// Back and forth between scales 2 and 3, whose pictures are prepared already.
void ResizeBetweenKnownScales(benchmark::State& run) {
    BoardSetup setup(2.0);
    setup.window->SetScale(3.0);
    setup.window->UpdateNow();
    bool three = false;
    for (auto _ : run) {
        setup.window->SetScale(three ? 3.0 : 2.0);
        setup.window->UpdateNow();
        three = !three;
    }
}
BENCHMARK(ResizeBetweenKnownScales)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Offscreen, with a settings folder of its own: the application state writes its options
    // when it goes.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string home = (std::filesystem::temp_directory_path() / "pawnwise-bench-XXXXXX").string();
    if (mkdtemp(home.data()) == nullptr) return 1;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    int code = 0;
    {
        CPlatformApplication application(argc, argv);
        SetZoom(1);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return code;
}
