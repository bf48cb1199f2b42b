/*
 * Drives the board view's glides by calling its tick by hand, so that step counts, sprite
 * positions, sounds and arrows can be checked without waiting for real time; the last test leaves
 * the ticking to the window's timer. A glide keeps its data in the application state, where the
 * animation pointer is null again once it has ended, and it borrows the fields of a stylus drag
 * for the moving piece. Moves are put on the position before they are shown, except where a test
 * needs the board unchanged.
 */
#include "BoardFixture.h"

namespace {

class BoardAnimation : public BoardFixture {
  protected:
    // Ticks until the animation ends; returns how many ticks it took.
    int RunToEnd(int limit = 1000) {
        // The limit turns a glide that never ends into a wrong count instead of a hanging test.
        int ticks = 0;
        while (view->IsAnimating() && ticks < limit) {
            view->AnimationTick();
            ++ticks;
        }
        return ticks;
    }
    // A square holds its file in the high four bits and its rank in the low four, both from 0:
    // 0x41 is e2, 0x43 is e4.
    const EngineMove e2e4{0x41, WhitePawn, 0x43, 0};
};

TEST_F(BoardAnimation, GlideStepsAndEnds) {
    state->options.animationSpeed = AnimationMedium;
    position->MakeMove(e2e4);
    view->ShowMove(e2e4, true, true, false);
    ASSERT_TRUE(view->IsAnimating());
    ASSERT_NE(state->animation.load(), nullptr);
    EXPECT_EQ(state->animation.load()->stepCount, 39);
    // Glides run between square centres: e2 covers (120, 180) to (150, 210), so its centre is
    // (135, 195), and e4 lies two squares, or 60 pixels, higher.
    EXPECT_EQ(state->animation.load()->startX, 135);
    EXPECT_EQ(state->animation.load()->startY, 195);
    EXPECT_EQ(state->animation.load()->deltaY, -60);
    EXPECT_TRUE(window->HasTimer(AnimationTimerId));
    EXPECT_TRUE(state->dragging);
    EXPECT_TRUE(sounds.empty());

    // Half-way the pawn shows at (135, 165): sprite top-left (120, 150).
    for (int i = 0; i < 19; ++i) view->AnimationTick();
    EXPECT_EQ(view->SpritePosition().x, 120);
    // Integer division gives 19 * 60 / 39 = 29, so the centre is at 166 and the top of the sprite
    // at 151.
    EXPECT_EQ(view->SpritePosition().y, 195 - 19 * 60 / 39 - 15);

    invalidated.clear();
    // 19 of the 39 steps are done, which leaves 20.
    EXPECT_EQ(RunToEnd(), 20);
    EXPECT_FALSE(window->HasTimer(AnimationTimerId));
    EXPECT_EQ(state->animation.load(), nullptr);
    EXPECT_FALSE(state->dragging);
    // ShowMove was told not to mark the move as the last one, so no arrow is left behind.
    EXPECT_EQ(state->perGame.arrowMove, NoMove);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], PAWNWISE_RESOURCES "/move1.wav");
    window->UpdateNow();
    const CBoardBitmaps& b = view->Bitmaps();
    CDeviceContext screen = Screen();
    EXPECT_TRUE(ShowsSquare(screen, 120, 120, 30, b.squares, false, b.largePieces, 0));
    EXPECT_TRUE(ShowsSquare(screen, 120, 180, 30, b.squares, false, b.largePieces, -1));
}

TEST_F(BoardAnimation, OffShowsAtOnce) {
    state->options.animationSpeed = AnimationOff;
    // The call asks for animation, but the speed option overrules it.
    view->ShowMove(e2e4, true, false, false);
    EXPECT_FALSE(view->IsAnimating());
    view->ShowTakeBack(e2e4);
    EXPECT_FALSE(view->IsAnimating());
}

TEST_F(BoardAnimation, TakeBackGlidesBackwardsSilently) {
    state->options.animationSpeed = AnimationFast;
    state->options.highlightLastMove = true;
    view->ShowTakeBack(e2e4);
    ASSERT_TRUE(view->IsAnimating());
    // A take-back starts on the move's target, e4, and ends at the centre of e2, y 195.
    EXPECT_EQ(state->dragOrigin, 0x43);
    EXPECT_EQ(state->animation.load()->endY, 195);
    RunToEnd();
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(state->perGame.arrowMove, NoMove);
}

TEST_F(BoardAnimation, HintGlidesThereAndBack) {
    state->options.animationSpeed = AnimationSlow;
    state->options.highlightLastMove = true;
    view->AnimateMove(e2e4, true, true, true);
    ASSERT_TRUE(view->IsAnimating());
    EXPECT_EQ(state->animation.load()->stepCount, 52);
    int ticks = 0;
    // The leg counter stays at 1 until the piece turns round, so the loop measures the way out
    // alone.
    while (state->animation.load()->legs == 1) {
        view->AnimationTick();
        ++ticks;
    }
    // The sound comes at the turn, on the 52nd tick.
    EXPECT_EQ(ticks, 52);
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_EQ(view->SpritePosition().y, 120);  // the turn shows the piece on its target
    EXPECT_EQ(RunToEnd(), 52);
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_EQ(state->perGame.arrowMove, e2e4);
    // The position never held the move: the pawn is back on e2 (under the arrow's tail) and e4
    // is empty.
    window->UpdateNow();
    const CBoardBitmaps& b = view->Bitmaps();
    CDeviceContext screen = Screen();
    // The arrow's shaft covers x 132 to 137 on its way from e2 to e4, so this pixel on e3 has the
    // arrow's colour.
    EXPECT_EQ(screen.Pixel(135, 170), Rgb(250, 250, 80));
    // The arrow would cover parts of both squares and spoil the pixel comparison, so it is
    // switched off first.
    state->options.highlightLastMove = false;
    Repaint();
    EXPECT_TRUE(ShowsSquare(screen, 120, 120, 30, b.squares, false, b.largePieces, -1));
    EXPECT_TRUE(ShowsSquare(screen, 120, 180, 30, b.squares, false, b.largePieces, 0));
}

TEST_F(BoardAnimation, ANewGlideFinishesTheRunningOne) {
    state->options.animationSpeed = AnimationMedium;
    state->options.highlightLastMove = true;
    position->MakeMove(e2e4);
    view->ShowMove(e2e4, true, true, true);
    // One tick of 39 leaves the first glide unfinished when the second move is shown.
    view->AnimationTick();
    const EngineMove e7e5{0x46, BlackPawn, 0x44, 0};
    position->MakeMove(e7e5);
    view->ShowMove(e7e5, true, true, true);
    // The first one ended with its arrow and sound; the second runs.
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(state->perGame.arrowMove, e2e4);
    ASSERT_TRUE(view->IsAnimating());
    EXPECT_EQ(state->animation.load()->move, e7e5);
    EXPECT_EQ(state->dragOrigin, 0x46);
    RunToEnd();
    EXPECT_EQ(sounds.size(), 2u);
    EXPECT_EQ(state->perGame.arrowMove, e7e5);
}

TEST_F(BoardAnimation, PromotionTravelsAsAPawnAndInputWaits) {
    state->options.animationSpeed = AnimationMedium;
    // The move carries the piece the pawn turns into; the sprite must still be a pawn of the same
    // colour until it arrives.
    const EngineMove promotion{0x16, BlackQueen, 0x17, FlagPromotion};
    view->AnimateMove(promotion, false, false, false);
    EXPECT_EQ(state->animation.load()->piece, BlackPawn);
    EXPECT_EQ(state->dragPiece, BlackPawn);
    // The stylus does not take the sprite over while the piece glides.
    Send(MessageKind::StylusDown, Centre("d2"));
    // White could play d2 to d4 here and the engine is not thinking, so it is the running glide
    // that keeps the list empty.
    Send(MessageKind::StylusUp, Centre("d4"));
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(state->perGame.markerFrom, NoSquare);
    EXPECT_EQ(state->dragPiece, BlackPawn);
    RunToEnd();
}

TEST_F(BoardAnimation, TimerDrivesTheGlide) {
    state->options.animationSpeed = AnimationFast;
    view->AnimateMove(e2e4, false, false, false);
    struct Done {
        // The pump takes a plain function and a context pointer, so the view travels as void* and
        // is cast back here.
        static bool Check(void* view) { return !static_cast<CBoardView*>(view)->IsAnimating(); }
    };
    // Nothing ticks by hand here, so the glide ends only if timer messages reach AnimationTick
    // through the window procedure.
    EXPECT_TRUE(PumpMessagesUntil(&Done::Check, view.get(), 5000));
}

}  // namespace
