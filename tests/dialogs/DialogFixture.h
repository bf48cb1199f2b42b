#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardView.h"
#include "controller/AppState.h"
#include "controller/ControllerView.h"
#include "controller/GameController.h"
#include "controller/GameLifecycle.h"
#include "database/Database.h"
#include "dialogs/Commands.h"
#include "dialogs/DialogSupport.h"
#include "engine/SearchInfo.h"
#include "game/Game.h"
#include "pgn/PgnReader.h"
#include "platform/Thread.h"
#include "platform/ui/Window.h"
#include "rules/Position.h"
#include "tests/TempHome.h"
#include "tests/board/ControllerClient.h"

// The main window as the controller sees it: records what it is asked.
class CRecordingView final : public CSilentControllerView {
  public:
    void EnableBack(bool enabled) override { back.push_back(enabled); }
    void EnableForward(bool enabled) override { forward.push_back(enabled); }
    void MessageBoxOk(const char* text) override { messages.push_back(text); }
    bool MessageBoxOkCancel(const char* text) override {
        messages.push_back(text);
        return true;
    }

    std::vector<bool> back;
    std::vector<bool> forward;
    std::vector<std::string> messages;
};

// What the user does, as the platform reports it.
inline void Command(CDialog& dialog, int id, int notification = NotifyClicked) {
    dialog.Send(Message::Command(id, notification));
}
inline void Choose(CDialog& dialog, int id, const char* entry) {
    int index = -1;
    for (int i = 0; i < dialog.ComboCount(id); ++i)
        if (dialog.ComboItem(id, i) == entry) index = i;
    ASSERT_GE(index, 0) << entry;
    dialog.ComboSelect(id, index);
    Command(dialog, id, NotifySelectionChange);
}
inline void Tap(CDialog& dialog, Point point) {
    Message message;
    message.kind = MessageKind::StylusUp;
    message.point = point;
    dialog.Send(message);
}
inline void Timer(CDialog& dialog, int id) {
    Message message;
    message.kind = MessageKind::Timer;
    message.id = id;
    dialog.Send(message);
}
inline void Help(CDialog& dialog) {
    dialog.Send(Message::Help());
}
inline std::vector<std::string> Entries(const CDialog& dialog, int id) {
    std::vector<std::string> entries;
    for (int i = 0; i < dialog.ComboCount(id); ++i)
        entries.push_back(dialog.ComboItem(id, i).c_str());
    return entries;
}

// A fresh application state in a temporary home, a main window, the board view and the
// dialog hooks. Each dialog that opens is handed to the next queued user step, which plays
// the user on it; message boxes, help requests and file dialogs are recorded or answered.
class DialogTest : public TempHomeTest {
  protected:
    using Step = std::function<void(CDialog&)>;

    void SetUp() override {
        TempHomeTest::SetUp();
        GlobalSearchInfo().Reset();
        app = std::make_unique<CAppState>();
        SetControllerView(&view);
        window = CWindow::Create("main", 240, 294, &DefaultWindowProcedure, nullptr);
        ASSERT_NE(window, nullptr);
        MakeBoard();

        hooks.opened = [this](CDialog& dialog) {
            ++opened;
            dialogOpenSeen = dialogOpenSeen && AppState().dialogOpen;
            if (steps.empty()) {
                ADD_FAILURE() << "a dialog opened without a step for it";
                dialog.EndDialog(0);
                return;
            }
            Step step = std::move(steps.front());
            steps.pop_front();
            const bool later = !laterSteps.empty() && laterSteps.front();
            if (!laterSteps.empty()) laterSteps.pop_front();
            step(dialog);
            if (!later && !dialog.IsEnded()) {
                ADD_FAILURE() << "a step left its dialog open";
                dialog.EndDialog(0);
            }
        };
        hooks.message = [this](const char* text) {
            dialogOpenSeen = dialogOpenSeen && AppState().dialogOpen;
            messages.push_back(text);
        };
        hooks.help = [this](const char* anchor) { helpAnchors.push_back(anchor); };
        hooks.chooseFile = [this](const FileDialogOptions& options) {
            dialogOpenSeen = dialogOpenSeen && AppState().dialogOpen;
            fileDialogs.push_back(options);
            fileDialogTitles.push_back(options.title != nullptr ? options.title : "");
            fileDialogFolders.push_back(options.startFolder != nullptr ? options.startFolder : "");
            if (chosenFiles.empty()) return CByteString();
            CByteString name(chosenFiles.front().c_str());
            chosenFiles.pop_front();
            return name;
        };
        hooks.choice = [this](const char* text, const std::vector<const char*>& buttons) {
            dialogOpenSeen = dialogOpenSeen && AppState().dialogOpen;
            choiceTexts.push_back(text);
            choiceButtons.clear();
            for (const char* button : buttons) choiceButtons.push_back(button);
            if (choices.empty()) return -1;
            const int answer = choices.front();
            choices.pop_front();
            return answer;
        };
        // The list of a file's games: once indexing is done, the user picks the first row
        // unless a test plays the list itself.
        hooks.gameList = [this](const char* title, IGameListSource& source) {
            dialogOpenSeen = dialogOpenSeen && AppState().dialogOpen;
            gameListTitles.push_back(title);
            while (source.Progress(nullptr, nullptr)) SleepMilliseconds(5);
            if (gameListUser) return gameListUser(source);
            return source.RowCount() > 0 && source.Choose(0);
        };
        SetDialogHooks(&hooks);
        window->Validate();
    }

    void TearDown() override {
        EXPECT_TRUE(steps.empty()) << steps.size() << " user steps were not used";
        SetDialogHooks(nullptr);
        SetDialogServices(CDialogServices{});
        board.reset();
        if (window) window->Destroy();
        window.reset();
        SetControllerView(nullptr);
        app.reset();
        TempHomeTest::TearDown();
    }

    void MakeBoard() {
        board = std::make_unique<CBoardView>(*app, ControllerClient(*app));
        board->SetProgramFolder(PAWNWISE_RESOURCES);
        ASSERT_TRUE(board->LoadBitmaps());
        board->SetWindow(window.get());
        SetDialogServices(CDialogServices{board.get(), nullptr});
    }
    // Ends the program's state (the options are saved) and starts it again.
    void Restart() {
        board.reset();
        app.reset();
        app = std::make_unique<CAppState>();
        MakeBoard();
    }

    void Then(Step step) {
        steps.push_back(std::move(step));
        laterSteps.push_back(false);
    }
    // A step that only arranges what happens once the dialog shows (through the event loop),
    // so it leaves the dialog open.
    void ThenLater(Step step) {
        steps.push_back(std::move(step));
        laterSteps.push_back(true);
    }

    // Moves in SAN on the game position, recorded in the game as the controller does.
    void Play(const std::vector<const char*>& moves, std::uint64_t elapsed = 0) {
        for (const char* text : moves) {
            const EngineMove move = app->gamePosition->SanToMove(text);
            ASSERT_FALSE(move == NoMove || move == AmbiguousMove) << text;
            PlayMove(move, elapsed, false, false);
        }
    }
    // Installs the first game of a PGN text as the current game, as a load does.
    void InstallPgn(const std::string& text) {
        const std::filesystem::path path = home / "install.pgn";
        WriteText(path, text);
        CPgnReader reader;
        CDatabase database(&reader);
        ASSERT_TRUE(database.Open(path.c_str()));
        CGame* game = database.GameAt(0);
        ASSERT_NE(game, nullptr);
        InstallGame(game);
    }
    static std::string Fen(const CPosition& position) {
        char fen[FenBufferSize];
        position.GetFen(fen);
        return fen;
    }

    CRecordingView view;
    std::unique_ptr<CAppState> app;
    std::unique_ptr<CWindow> window;
    std::unique_ptr<CBoardView> board;
    CDialogHooks hooks;
    std::deque<Step> steps;
    std::deque<bool> laterSteps;
    int opened = 0;
    bool dialogOpenSeen = true;
    std::vector<std::string> messages;
    std::vector<std::string> helpAnchors;
    std::vector<FileDialogOptions> fileDialogs;
    // The texts of the options, which live only while the dialog runs.
    std::vector<std::string> fileDialogTitles;
    std::vector<std::string> fileDialogFolders;
    std::deque<std::string> chosenFiles;
    std::vector<std::string> choiceTexts;
    std::vector<std::string> choiceButtons;
    std::deque<int> choices;
    std::vector<std::string> gameListTitles;
    std::function<bool(IGameListSource&)> gameListUser;
};
