// The board view under the real game controller: moves entered with the stylus reach the
// game through PlayUserMove and come back to the board through the controller's view.
#include "BoardFixture.h"
#include "controller/ControllerView.h"
#include "controller/GameController.h"
#include "tests/board/ControllerClient.h"

namespace {

// The board half of the window's controller view; the window half does nothing here.
class CBoardOnlyView : public CSilentControllerView {
  public:
    explicit CBoardOnlyView(CBoardView& view) : view(view) {}
    void ShowMove(EngineMove move, bool animate, bool playSound, bool markAsLast) override {
        view.ShowMove(move, animate, playSound, markAsLast);
    }
    void ShowTakeBack(EngineMove move) override { view.ShowTakeBack(move); }
    void ClearMarkers() override { view.ClearMarkers(); }
    void AnimateMove(EngineMove move, bool playSound, bool thereAndBack, bool markAsLast) override {
        view.AnimateMove(move, playSound, thereAndBack, markAsLast);
    }
    bool IsAnimationRunning() const override { return view.IsAnimating(); }

  private:
    // Not owned: the board view has to outlive this object, which is why TearDown frees this one
    // before the base class frees the view.
    CBoardView& view;
};

// Puts the controller's own client in place of the recording one, so that stylus moves really
// change the position instead of just being listed in played.
class BoardController : public BoardFixture {
  protected:
    void SetUp() override {
        BoardFixture::SetUp();
        state->options.autoAnswer = false;  // no engine here
        // The assignment destroys the view made by the base class, so bitmaps, window and sound
        // player have to be set again. The window procedure looks the view up in the fixture for
        // each message and needs no change. The invalidate observer is not set again, so
        // invalidated no longer grows.
        view = std::make_unique<CBoardView>(*state, ControllerClient(*state));
        view->SetProgramFolder(PAWNWISE_RESOURCES);
        ASSERT_TRUE(view->LoadBitmaps());
        view->SetWindow(window.get());
        view->SetSoundPlayer(
            [this](const char* path) { sounds.push_back(path == nullptr ? "default" : path); });
        controllerView = std::make_unique<CBoardOnlyView>(*view);
        SetControllerView(controllerView.get());
    }
    void TearDown() override {
        // Withdrawn before the object is freed, so that the controller is not left with a dangling
        // pointer.
        SetControllerView(nullptr);
        controllerView.reset();
        BoardFixture::TearDown();
    }
    std::unique_ptr<CBoardOnlyView> controllerView;
};

TEST_F(BoardController, TappedMoveGlidesAndFlipWaitsForIt) {
    state->options.animationSpeed = AnimationMedium;
    Tap("e2");
    Tap("e4");
    // The position holds the move from the start of the glide; what still travels is the picture.
    EXPECT_EQ(position->board[0x43], WhitePawn);
    EXPECT_EQ(position->board[0x41], Empty);
    ASSERT_TRUE(view->IsAnimating());
    // Flipping is refused while the piece glides.
    FlipBoard();
    EXPECT_FALSE(state->options.boardFlipped);

    while (view->IsAnimating()) view->AnimationTick();
    EXPECT_EQ(sounds.size(), 1u);
    // The arrow stays away although the glide ran to its end and gave its sound.
    EXPECT_EQ(state->perGame.arrowMove, NoMove);  // a user's move gets no arrow
    window->UpdateNow();
    const CBoardBitmaps& b = view->Bitmaps();
    CDeviceContext screen = Screen();
    EXPECT_TRUE(ShowsSquare(screen, 120, 120, 30, b.squares, false, b.largePieces, 0));
    EXPECT_TRUE(ShowsSquare(screen, 120, 180, 30, b.squares, false, b.largePieces, -1));
    // The call refused above works now, which shows that the glide alone stood in its way.
    FlipBoard();
    EXPECT_TRUE(state->options.boardFlipped);
}

TEST_F(BoardController, DroppedMoveShowsAtOnce) {
    state->options.animationSpeed = AnimationMedium;
    // The stylus has already carried the knight to its square, so a drop is shown without a glide
    // even at medium speed.
    Drag("g1", "f3");
    EXPECT_EQ(position->board[0x52], WhiteKnight);
    EXPECT_FALSE(view->IsAnimating());
    window->UpdateNow();
    const CBoardBitmaps& b = view->Bitmaps();
    CDeviceContext screen = Screen();
    // Cell 1 of the strip is the white knight; f3 starts at (5 * 30, 5 * 30) and g1, now empty, at
    // (180, 210).
    EXPECT_TRUE(ShowsSquare(screen, 150, 150, 30, b.squares, false, b.largePieces, 1));
    EXPECT_TRUE(ShowsSquare(screen, 180, 210, 30, b.squares, true, b.largePieces, -1));
}

}  // namespace
