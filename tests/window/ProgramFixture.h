#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../TempHome.h"
#include "controller/AppState.h"
#include "controller/GameController.h"
#include "platform/Registry.h"
#include "platform/ui/Application.h"
#include "tests/support/PlatformTestMain.h"
#include "window/MainWindow.h"
#include "window/Program.h"

// Answers every modal box or dialog that opens, and remembers what each said: a message
// box's text, a dialog's title.
class CModalAnswerer {
  public:
    explicit CModalAnswerer(bool accept = true) : accept(accept) {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] { Answer(); });
        timer.start();
    }
    std::vector<std::string> seen;
    bool accept;

  private:
    void Answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.push_back(box->text().toStdString());
            QAbstractButton* button = box->button(accept ? QMessageBox::Ok : QMessageBox::Cancel);
            if (button == nullptr) button = box->button(QMessageBox::Ok);
            if (button != nullptr) button->click();
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            seen.push_back(dialog->windowTitle().toStdString());
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    }
    QTimer timer;
};

// A program folder of the test's own (the test engine as Zugwerk.pge, the bitmaps, a help
// viewer that writes down its arguments) in a temporary home, and the application state.
class ProgramFixture : public TempHomeTest {
  protected:
    void SetUp() override {
        TempHomeTest::SetUp();
        folder = home / "program";
        std::filesystem::create_directories(folder);
        const std::filesystem::path build(PAWNWISE_BUILD_PROGRAM_FOLDER);
        std::filesystem::create_directory_symlink(build / "bitmaps", folder / "bitmaps");
        UseEngine(build / "TestEngine.pge");
        WriteText(folder / "pawnwise-help",
                  "#!/bin/sh\nfor a in \"$0\" \"$@\"; do echo \"$a\"; done > \"" +
                      (home / "help-arguments").string() + "\"\n");
        std::filesystem::permissions(folder / "pawnwise-help", std::filesystem::perms::owner_all);
        ::setenv(ProgramFolderVariable, folder.c_str(), 1);
        state = std::make_unique<CAppState>();
    }

    void TearDown() override {
        if (MainWindow() != nullptr) CleanUp();
        state.reset();
        // What the last writes at the exit reported (a settings file that is no regular file)
        // belongs to no later start.
        std::string notice;
        RegistryTakeNotice(notice);
        ::unsetenv(ProgramFolderVariable);
        TempHomeTest::TearDown();
    }

    void UseEngine(const std::filesystem::path& library) {
        std::filesystem::remove(folder / "Zugwerk.pge");
        std::filesystem::create_symlink(library, folder / "Zugwerk.pge");
    }

    CWindow& Window() { return *MainWindow()->Window(); }

    void SendCommand(int command) { Window().Send(Message::Command(command)); }

    void Stylus(MessageKind kind, int x, int y) {
        Message message;
        message.kind = kind;
        message.point = Point{x, y};
        Window().Send(message);
    }

    // Taps a move in: the centre of each square, White at the bottom.
    void TapMove(const char* move) {
        for (int i = 0; i < 2; ++i) {
            const int file = move[2 * i] - 'a';
            const int rank = move[2 * i + 1] - '1';
            const int x = file * 30 + 15;
            const int y = (7 - rank) * 30 + 15;
            Stylus(MessageKind::StylusDown, x, y);
            Stylus(MessageKind::StylusUp, x, y);
        }
    }

    // Plays moves given as coordinate text through the controller, as the board would.
    void PlayMoves(const std::vector<const char*>& moves) {
        for (const char* text : moves) {
            CPosition& position = *AppState().gamePosition;
            const EngineMove move =
                position.FindMove(SquareFromText(text), SquareFromText(text + 2), Empty);
            ASSERT_FALSE(move == NoMove) << text;
            PlayUserMove(move, false);
        }
    }

    template <typename Condition>
    bool PumpUntil(Condition condition, int timeoutMilliseconds = 5000) {
        return PumpMessagesUntil([](void* c) { return (*static_cast<Condition*>(c))(); },
                                 &condition, timeoutMilliseconds);
    }

    QMainWindow* Frame() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* frame = qobject_cast<QMainWindow*>(widget); frame && frame->isVisible())
                return frame;
        }
        return nullptr;
    }

    std::filesystem::path folder;
    std::unique_ptr<CAppState> state;
};
