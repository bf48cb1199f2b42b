// What the user of the window program waits for: the time from the start to the first
// complete paint with a full autosave ring of twenty long games (goal under 300 ms), one
// paint of the information panel, the delay from the end of the engine's search to its
// move on the board without animation (goal under 20 ms), and a resize of the window to a
// new scale near 3 until the window is painted again (toolbar, board and panel drawn anew at
// the new size; goal within one frame, 16 ms). Offscreen, in a temporary home,
// with the scripted test engine as Zugwerk.pge.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "controller/AppState.h"
#include "controller/Autosave.h"
#include "controller/GameController.h"
#include "controller/GameLifecycle.h"
#include "controller/SearchControl.h"
#include "engine/SearchInfo.h"
#include "game/Game.h"
#include "platform/Clock.h"
#include "platform/ui/Application.h"
#include "window/InfoPanel.h"
#include "window/MainWindow.h"
#include "window/Program.h"

namespace {

using Clock = std::chrono::steady_clock;

CPlatformApplication& Platform() {
    static int argc = 1;
    static char name[] = "window_bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static std::string runtime =
        (std::filesystem::temp_directory_path() / "pawnwise-gui-runtime-XXXXXX").string();
    if (::mkdtemp(runtime.data()) != nullptr) ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    static CPlatformApplication platform(argc, argv);
    return platform;
}

// A temporary home and program folder for the life of one benchmark.
class CBenchFolders {
  public:
    CBenchFolders() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pawnwise-gui-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        home = pattern;
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", (home / "Documents").c_str(), 1);
        const std::filesystem::path build(PAWNWISE_BUILD_PROGRAM_FOLDER);
        const std::filesystem::path folder = home / "program";
        std::filesystem::create_directories(folder);
        std::filesystem::create_directory_symlink(build / "bitmaps", folder / "bitmaps");
        std::filesystem::create_symlink(build / "TestEngine.pge", folder / "Zugwerk.pge");
        ::setenv(ProgramFolderVariable, folder.c_str(), 1);
    }
    ~CBenchFolders() {
        ::unsetenv(ProgramFolderVariable);
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }

  private:
    std::filesystem::path home;
};

// Twenty long games of random legal moves with times and comments in the autosave ring.
void FillRing() {
    std::mt19937 random(1);
    for (int game = 0; game < AutosaveRingSize; ++game) {
        NewGame();
        for (int i = 0; i < 160; ++i) {
            EngineMove moves[MaxMoves];
            std::uint16_t count = 0;
            AppState().gamePosition->GenerateLegalMoves(moves, &count);
            if (count == 0) break;
            PlayMove(moves[random() % count], 1000 + random() % 60000, false, false);
            if (i % 10 == 0) AppState().cursor.CurrentNode()->SetComment("a comment on the move");
        }
        Autosave();
    }
    NewGame();
}

void StartToFirstPaint(benchmark::State& run) {
    Platform();
    CBenchFolders folders;
    {
        CAppState state;
        FillRing();
    }
    for (auto _ : run) {
        run.PauseTiming();
        CAppState state;
        run.ResumeTiming();
        // Initialise ends with the complete paint of the restored game.
        if (!Initialise(CByteString())) run.SkipWithError("the program did not start");
        run.PauseTiming();
        run.counters["plies"] = AppState().cursor.PlyCounter() - 1;
        CleanUp();
        run.ResumeTiming();
    }
}
BENCHMARK(StartToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

void PanelPaint(benchmark::State& run) {
    Platform();
    CBenchFolders folders;
    CAppState state;
    if (!Initialise(CByteString())) {
        run.SkipWithError("the program did not start");
        return;
    }
    CAppState& app = AppState();
    app.game->SetWhite("A player with a long name");
    app.game->SetBlack("Pawnwise light");
    app.perGame.showGameInfo = false;
    CSearchInfo& info = GlobalSearchInfo();
    info.enginePosition.SetStartPosition();
    info.OnDepth(7, 12);
    info.OnPrincipalVariation("e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7", 31);
    CDeviceContext dc = MainWindow()->Window()->DeviceContext();
    for (auto _ : run) PaintPanel(dc);
    info.Reset();
    CleanUp();
}
BENCHMARK(PanelPaint)->Unit(benchmark::kMicrosecond);

void ResizeRepaint(benchmark::State& run) {
    Platform();
    CBenchFolders folders;
    CAppState state;
    if (!Initialise(CByteString())) {
        run.SkipWithError("the program did not start");
        return;
    }
    CWindow* window = MainWindow()->Window();
    window->SetScale(3.0);
    window->UpdateNow();
    int step = 0;
    for (auto _ : run) {
        // A scale no step used before: nothing is prepared for it yet.
        step = (step + 1) % 5000;
        window->SetScale(3.0 + step * 1e-4);
        window->UpdateNow();
    }
    CleanUp();
}
BENCHMARK(ResizeRepaint)->Unit(benchmark::kMillisecond);

void EngineMoveOnTheBoard(benchmark::State& run) {
    Platform();
    CBenchFolders folders;
    CAppState state;
    if (!Initialise(CByteString())) {
        run.SkipWithError("the program did not start");
        return;
    }
    CAppState& app = AppState();
    app.options.animationSpeed = 0;
    // The first paint after the engine's move was played.
    static std::uint32_t paintedAt = 0;
    static std::int32_t expectedPly = 0;
    MainWindow()->SetPaintObserver([] {
        if (paintedAt == 0 && AppState().cursor.PlyCounter() == expectedPly)
            paintedAt = TickCount();
    });
    for (auto _ : run) {
        NewGame();
        paintedAt = 0;
        expectedPly = app.cursor.PlyCounter() + 1;
        MoveNow();
        PumpMessagesUntil([](void*) { return paintedAt != 0 && !EngineBusy(); }, nullptr, 5000);
        const std::uint32_t end = GlobalSearchInfo().searchEndTick.load();
        run.SetIterationTime((paintedAt - end) / 1000.0);
    }
    MainWindow()->SetPaintObserver({});
    CleanUp();
}
BENCHMARK(EngineMoveOnTheBoard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
