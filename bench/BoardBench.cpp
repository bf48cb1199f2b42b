// The board's drawing costs: a full paint of the 240 × 240 board, and one sprite step of a
// drag (the goal is well under a millisecond, so that the piece follows the stylus at the
// display's rate).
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

class CIdleClient : public CBoardClient {
  public:
    bool EngineThinking() const override { return false; }
    void PlayUserMove(EngineMove, bool) override {}
    void SetDialogOpen(bool) override {}
};

std::intptr_t Plain(CWindow& window, const Message& message) {
    return DefaultWindowProcedure(window, message);
}

struct BoardSetup {
    std::unique_ptr<CWindow> window = CWindow::Create("bench", 240, 294, &Plain, nullptr);
    CAppState state;
    CIdleClient client;
    CBoardView view{state, client};
    BoardSetup() {
        view.SetProgramFolder(PAWNWISE_RESOURCES);
        view.LoadBitmaps(137, 135, 116);
        view.SetWindow(window.get());
    }
};

void FullBoardPaint(benchmark::State& run) {
    BoardSetup setup;
    CDeviceContext dc = setup.window->DeviceContext();
    for (auto _ : run) setup.view.Paint(dc, Rect{0, 0, 240, 294});
}
BENCHMARK(FullBoardPaint);

void SpriteStep(benchmark::State& run) {
    BoardSetup setup;
    setup.view.MoveSprite(CBoardView::SpriteBegin, WhiteQueen, Point{105, 225});
    int x = 0;
    for (auto _ : run) {
        x = (x + 3) % 200;
        setup.view.MoveSprite(CBoardView::SpriteMove, WhiteQueen, Point{20 + x, 20 + x});
    }
    setup.view.MoveSprite(CBoardView::SpriteFinish, WhiteQueen, Point{105, 225});
}
BENCHMARK(SpriteStep);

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
