#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "controller/AppState.h"
#include "controller/ControllerView.h"
#include "controller/GameController.h"
#include "controller/SearchControl.h"
#include "engine/EngineLibrary.h"
#include "engine/SearchInfo.h"
#include "game/Game.h"
#include "rules/Position.h"
#include "tests/TempHome.h"

// A window that records what the controller asks of it. Posted tasks queue up until the
// test, playing the main thread, runs them.
class CFakeView final : public CControllerView {
  public:
    struct Shown {
        EngineMove move;
        bool animate;
        bool playSound;
        bool markAsLast;
    };

    void ShowMove(EngineMove move, bool animate, bool playSound, bool markAsLast) override {
        shown.push_back({move, animate, playSound, markAsLast});
        if (markAsLast) CheckEngineMove(move);
    }
    void ShowTakeBack(EngineMove move) override { takenBack.push_back(move); }
    void ClearMarkers() override { ++markersCleared; }
    void AnimateMove(EngineMove move, bool playSound, bool thereAndBack, bool markAsLast) override {
        animated.push_back({move, playSound, thereAndBack, markAsLast});
    }
    bool IsAnimationRunning() const override { return animating.load(); }
    void InvalidatePanel() override { ++panelInvalidated; }
    void InvalidateWindow(bool erase) override { windowInvalidated.push_back(erase); }
    void UpdateWindowNow() override { ++updatedNow; }
    void DrawPanelTextNow(const char* text) override { panelTexts.push_back(text); }
    void EnableBack(bool enabled) override { backEnabled = enabled; }
    void EnableForward(bool enabled) override { forwardEnabled = enabled; }
    void CheckFlip(bool checked) override { flipChecks.push_back(checked); }
    void MessageBoxOk(const char* text) override {
        dialogOpenDuringBox = dialogOpenDuringBox && AppState().dialogOpen;
        messages.push_back(text);
    }
    bool MessageBoxOkCancel(const char* text) override {
        dialogOpenDuringBox = dialogOpenDuringBox && AppState().dialogOpen;
        messages.push_back(text);
        return answerOk;
    }
    void PostTask(std::function<void()> task, unsigned delayMilliseconds) override {
        std::lock_guard<std::mutex> lock(mutex);
        tasks.push_back({std::move(task), std::chrono::steady_clock::now() +
                                              std::chrono::milliseconds(delayMilliseconds)});
    }

    // Runs the tasks that are due, as the message loop would; returns how many ran.
    int RunDueTasks() {
        int ran = 0;
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard<std::mutex> lock(mutex);
                const auto now = std::chrono::steady_clock::now();
                auto due = tasks.begin();
                while (due != tasks.end() && due->due > now) ++due;
                if (due == tasks.end()) return ran;
                task = std::move(due->task);
                tasks.erase(due);
            }
            task();
            ++ran;
        }
    }
    std::size_t PendingTasks() {
        std::lock_guard<std::mutex> lock(mutex);
        return tasks.size();
    }

    struct Animated {
        EngineMove move;
        bool playSound;
        bool thereAndBack;
        bool markAsLast;
    };

    // An engine move must be legal on the position the engine searched, and the game
    // must stand exactly where that position and the move lead.
    void CheckEngineMove(EngineMove move) {
        ++engineMoves;
        char fen[FenBufferSize];
        GlobalSearchInfo().enginePosition.GetFen(fen);
        CPosition searched;
        searched.SetFromFen(fen);
        EngineMove moves[MaxMoves];
        std::uint16_t count = 0;
        searched.GenerateLegalMoves(moves, &count);
        bool legal = false;
        for (std::uint16_t i = 0; i < count; ++i) legal = legal || moves[i] == move;
        searched.MakeMove(move);
        char after[FenBufferSize];
        char game[FenBufferSize];
        searched.GetFen(after);
        AppState().gamePosition->GetFen(game);
        if (!legal || std::string(after) != game) ++wrongEngineMoves;
    }

    std::vector<Shown> shown;
    int engineMoves = 0;
    int wrongEngineMoves = 0;
    std::vector<EngineMove> takenBack;
    std::vector<Animated> animated;
    std::vector<bool> windowInvalidated;
    std::vector<bool> flipChecks;
    std::vector<std::string> messages;
    std::vector<std::string> panelTexts;
    int markersCleared = 0;
    int panelInvalidated = 0;
    int updatedNow = 0;
    bool backEnabled = false;
    bool forwardEnabled = false;
    bool answerOk = true;
    bool dialogOpenDuringBox = true;
    std::atomic<bool> animating{false};

  private:
    struct Task {
        std::function<void()> task;
        std::chrono::steady_clock::time_point due;
    };
    std::mutex mutex;
    std::deque<Task> tasks;
};

// A fresh application state in a temporary home, with the fake window installed.
class ShellTest : public TempHomeTest {
  protected:
    void SetUp() override {
        TempHomeTest::SetUp();
        GlobalSearchInfo().Reset();
        app = std::make_unique<CAppState>();
        SetControllerView(&view);
    }
    void TearDown() override {
        control.reset();
        SetControllerView(nullptr);
        app.reset();
        TempHomeTest::TearDown();
    }

    // Starts the engine thread on a plug-in of the program folder.
    void StartEngine(const char* file = "TestEngine.pge") {
        const std::string path = std::string(PAWNWISE_PROGRAM_FOLDER) + "/" + file;
        ASSERT_EQ(library.Load(path.c_str(), "Zugwerk"), EngineLoadResult::Loaded)
            << library.message.c_str();
        control = std::make_unique<CEngineControl>();
        ConnectEngineMoves(*control);
        control->Thread().SetPollMilliseconds(2);
        ASSERT_TRUE(control->Start(&library.entry));
        Script("reset", "");
    }
    void Script(const char* name, const char* value) { library.entry.SetParameter(name, value); }

    // Plays the main thread until the engine is idle again (its move played or dropped).
    bool RunUntilIdle(int limitMilliseconds = 10000) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMilliseconds);
        while (std::chrono::steady_clock::now() < until) {
            view.RunDueTasks();
            if (!EngineBusy() && view.PendingTasks() == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Moves in coordinate form on the game position, each by PlayMove with its time.
    void PlayMoves(const std::vector<const char*>& moves, std::uint64_t elapsed = 0) {
        for (const char* text : moves) {
            const EngineMove m = MoveOf(text);
            ASSERT_FALSE(m == NoMove) << text;
            PlayMove(m, elapsed, false, false);
        }
    }
    // Adds the move as the last child of parent (a variation when parent has children),
    // without playing it; the position is left at parent.
    CGameNode* AddChildNode(CGameNode* parent, const char* text, std::uint64_t time = 0);
    static EngineMove MoveOf(const char* text) {
        CPosition& position = *AppState().gamePosition;
        std::uint8_t promotion = Empty;
        if (text[4] != '\0') {
            promotion = PieceFromLetter(text[4]) & 7;
            if (position.sideToMove != 0) promotion += 8;
        }
        return position.FindMove(SquareFromText(text), SquareFromText(text + 2), promotion);
    }
    static std::string Fen() {
        char fen[FenBufferSize];
        AppState().gamePosition->GetFen(fen);
        return fen;
    }

    CFakeView view;
    std::unique_ptr<CAppState> app;
    CEngineLibrary library;
    std::unique_ptr<CEngineControl> control;
};

// The controller's invariants: position = replay of the path, lastMove, clocks, ply
// counter, Back and Forward states. Empty when they hold, else what broke.
std::string CheckInvariants(const CFakeView& view);
