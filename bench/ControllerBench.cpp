// The application core's costs that the user waits for: restoring the last game from a
// full autosave ring of twenty long games (part of the time to the first paint, goal well
// under 300 ms), autosaving a long game into the full ring (each new game), and the delay
// from the engine thread's hand-over of a finished search to its move being on the board
// without animation (goal under 20 ms). Runs in a temporary home folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <string>

#include "controller/AppState.h"
#include "controller/Autosave.h"
#include "controller/ControllerView.h"
#include "controller/GameController.h"
#include "controller/GameLifecycle.h"
#include "controller/SearchControl.h"
#include "engine/EngineLibrary.h"
#include "engine/SearchInfo.h"
#include "game/Game.h"

namespace {

using Clock = std::chrono::steady_clock;

// A window whose message loop is the benchmark's thread: posted tasks wake it at once.
class CBenchView final : public CSilentControllerView {
  public:
    void ShowMove(EngineMove, bool, bool, bool markAsLast) override {
        if (markAsLast) shownAt = Clock::now();
    }
    void PostTask(std::function<void()> task, unsigned) override {
        std::lock_guard<std::mutex> lock(mutex);
        if (tasks.empty()) postedAt = Clock::now();
        tasks.push_back(std::move(task));
        wake.notify_one();
    }
    // Runs posted tasks until the engine is idle again.
    void RunUntilIdle() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait_for(lock, std::chrono::milliseconds(1), [&] { return !tasks.empty(); });
                if (tasks.empty()) {
                    if (!EngineBusy()) return;
                    continue;
                }
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            task();
        }
    }

    Clock::time_point postedAt;
    Clock::time_point shownAt;

  private:
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
};

// A temporary home for the life of one benchmark.
class CTempHome {
  public:
    CTempHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pawnwise-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        home = pattern;
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", (home / "Documents").c_str(), 1);
    }
    ~CTempHome() {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }

  private:
    std::filesystem::path home;
};

// A long game of random legal moves with times and a few comments.
void PlayLongGame(std::mt19937& random, int plies) {
    NewGame();
    for (int i = 0; i < plies; ++i) {
        EngineMove moves[MaxMoves];
        std::uint16_t count = 0;
        AppState().gamePosition->GenerateLegalMoves(moves, &count);
        if (count == 0) break;
        PlayMove(moves[random() % count], 1000 + random() % 60000, false, false);
        if (i % 10 == 0) AppState().cursor.CurrentNode()->SetComment("a comment on the move");
    }
}

void FillRing(std::mt19937& random) {
    for (int i = 0; i < AutosaveRingSize; ++i) {
        PlayLongGame(random, 160);
        Autosave();
    }
}

void RestoreFullRing(benchmark::State& run) {
    CTempHome home;
    CBenchView view;
    CAppState state;
    SetControllerView(&view);
    std::mt19937 random(1);
    FillRing(random);
    for (auto _ : run) {
        NewGame();
        RestoreAutosave();
    }
    run.counters["plies"] = AppState().cursor.PlyCounter() - 1;
    SetControllerView(nullptr);
}
BENCHMARK(RestoreFullRing)->Unit(benchmark::kMillisecond);

void AutosaveIntoFullRing(benchmark::State& run) {
    CTempHome home;
    CBenchView view;
    CAppState state;
    SetControllerView(&view);
    std::mt19937 random(2);
    FillRing(random);
    PlayLongGame(random, 160);
    for (auto _ : run) Autosave();
    SetControllerView(nullptr);
}
BENCHMARK(AutosaveIntoFullRing)->Unit(benchmark::kMillisecond);

void EngineMoveOnTheBoard(benchmark::State& run) {
    CTempHome home;
    CBenchView view;
    CAppState state;
    SetControllerView(&view);
    CEngineLibrary library;
    const std::string path = std::string(PAWNWISE_PROGRAM_FOLDER) + "/TestEngine.pge";
    if (library.Load(path.c_str(), "Zugwerk") != EngineLoadResult::Loaded) {
        run.SkipWithError("the test engine is not in the program folder");
        SetControllerView(nullptr);
        return;
    }
    library.entry.SetParameter("reset", "");
    {
        CEngineControl control;
        ConnectEngineMoves(control);
        control.Start(&library.entry);
        for (auto _ : run) {
            run.PauseTiming();
            NewGame();
            MoveNow();
            view.RunUntilIdle();
            run.ResumeTiming();
            const auto delay =
                std::chrono::duration<double, std::milli>(view.shownAt - view.postedAt);
            run.SetIterationTime(delay.count() / 1000.0);
        }
    }
    SetControllerView(nullptr);
}
BENCHMARK(EngineMoveOnTheBoard)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
