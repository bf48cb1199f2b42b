#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/BoardView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "rules/Position.h"
#include "tests/TempHome.h"

// A main window of the handheld's size whose paint and stylus messages go to a board view,
// with a client that records the moves it is handed, and recorders for invalidated
// rectangles and sounds.
class BoardFixture : public TempHomeTest {
  protected:
    void SetUp() override {
        TempHomeTest::SetUp();
        app = std::make_unique<CAppState>();
        state = app.get();
        // The handheld's board: the desktop marks are off unless a test turns them on.
        state->options.showLegalMoves = false;
        state->options.markSquares = false;
        position = state->gamePosition.get();
        position->SetStartPosition();
        view = std::make_unique<CBoardView>(*state, Client());
        view->SetProgramFolder(PAWNWISE_RESOURCES);
        ASSERT_TRUE(view->LoadBitmaps(137, 135, 116));
        window = CWindow::Create("board", 240, 294, &Procedure, this);
        ASSERT_NE(window, nullptr);
        view->SetWindow(window.get());
        view->SetInvalidateObserver([this](const Rect& r) { invalidated.push_back(r); });
        view->SetSoundPlayer(
            [this](const char* path) { sounds.push_back(path == nullptr ? "default" : path); });
        window->Show();
        Repaint();
    }
    void TearDown() override {
        view.reset();
        if (window) window->Destroy();
        window.reset();
        app.reset();
        TempHomeTest::TearDown();
    }

    static std::intptr_t Procedure(CWindow& w, const Message& message) {
        auto* self = static_cast<BoardFixture*>(w.UserData());
        if (self == nullptr || !self->view) return DefaultWindowProcedure(w, message);
        switch (message.kind) {
            case MessageKind::Paint:
                self->view->Paint(*message.context, message.updateRect);
                return 0;
            case MessageKind::StylusDown:
                self->view->OnStylusDown(message.point);
                return 0;
            case MessageKind::StylusMove:
                self->view->OnStylusMove(message.point);
                return 0;
            case MessageKind::StylusUp:
                self->view->OnStylusUp(message.point);
                return 0;
            case MessageKind::Timer:
                if (message.id == AnimationTimerId) self->view->AnimationTick();
                return 0;
            default:
                return DefaultWindowProcedure(w, message);
        }
    }

    // The board's client: input is refused while thinking is set, and moves are recorded.
    CBoardClient Client() {
        CBoardClient client;
        client.engineThinking = [this] { return thinking; };
        client.playUserMove = [this](EngineMove move, bool animate) {
            played.push_back(move);
            animated.push_back(animate);
        };
        client.setDialogOpen = [this](bool open) { state->dialogOpen = open; };
        return client;
    }

    // The whole client area painted now, as after an expose.
    void Repaint() {
        window->Invalidate(nullptr, false);
        window->UpdateNow();
    }
    CDeviceContext Screen() { return window->DeviceContext(); }

    Point Centre(const char* square) {
        return SquareCentre(view->BoardSquareRect(SquareFromText(square)));
    }
    void Send(MessageKind kind, Point point) {
        Message message;
        message.kind = kind;
        message.point = point;
        window->Send(message);
    }
    void Tap(const char* square) { TapAt(Centre(square)); }
    void TapAt(Point point) {
        Send(MessageKind::StylusDown, point);
        Send(MessageKind::StylusUp, point);
    }
    void Drag(const char* from, const char* to) {
        Point a = Centre(from);
        Point b = Centre(to);
        Send(MessageKind::StylusDown, a);
        Send(MessageKind::StylusMove, Point{(a.x + b.x) / 2, (a.y + b.y) / 2});
        Send(MessageKind::StylusMove, b);
        Send(MessageKind::StylusUp, b);
    }

    std::unique_ptr<CAppState> app;
    CAppState* state = nullptr;
    CPosition* position = nullptr;
    std::unique_ptr<CBoardView> view;
    std::unique_ptr<CWindow> window;
    bool thinking = false;
    std::vector<EngineMove> played;
    std::vector<bool> animated;
    std::vector<Rect> invalidated;
    std::vector<std::string> sounds;
};

// Whether the size × size block at (x, y) of the surface shows the strip's cell (-1: none)
// drawn with the transparent colour over the light or dark square background.
template <typename Surface>
::testing::AssertionResult ShowsSquare(const Surface& dc, int x, int y, int size,
                                       const CBitmap& squares, bool dark, const CBitmap& strip,
                                       int cell) {
    int mismatches = 0;
    Point first{-1, -1};
    for (int dy = 0; dy < size; ++dy) {
        for (int dx = 0; dx < size; ++dx) {
            Colour expected = squares.Pixel((dark ? 30 : 0) + dx, dy);
            if (cell >= 0) {
                Colour piece = strip.Pixel(cell * size + dx, dy);
                if (piece != TransparentColour) expected = piece;
            }
            if (dc.Pixel(x + dx, y + dy) != expected) {
                if (mismatches++ == 0) first = Point{x + dx, y + dy};
            }
        }
    }
    if (mismatches == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << mismatches << " pixels differ, first at " << first.x << "," << first.y;
}
