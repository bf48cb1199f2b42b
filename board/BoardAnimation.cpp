// The glide of a moving piece and the move sounds.
#include "board/BoardGeometry.h"
#include "board/BoardView.h"
#include "board/MoveSound.h"

// Puts the gliding piece down at its end point at once. The sprite is finished before EndAnimation
// because its piece and end point are read from the animation.
void CBoardView::FinishAnimationNow() {
    CAnimation* animation = state.animation.load();
    if (animation == nullptr) return;
    MoveSprite(SpriteFinish, animation->piece, Point{animation->endX, animation->endY});
    EndAnimation();
    if (window != nullptr) window->KillTimer(AnimationTimerId);
}

// Starts the glide and returns; AnimationTick does the rest. The running glide must be finished
// first, as state.animation holds a single raw pointer and storing a new one over it would lose
// the old.
void CBoardView::AnimateMove(EngineMove move, bool playSound, bool thereAndBack, bool markAsLast) {
    FinishAnimationNow();
    // A drag in progress gives the sprite up: its piece goes back to its square.
    if (state.dragging)
        MoveSprite(SpriteFinish, state.dragPiece, SquareCentre(BoardSquareRect(state.dragOrigin)));
    // Tested only now, so that a move without real squares still ends the earlier glide and the
    // drag but starts nothing.
    if (!IsOnBoard(move.from) || !IsOnBoard(move.to)) return;

    auto animation = std::make_unique<CAnimation>();
    animation->move = move;
    animation->piece = move.piece;
    // A promoting pawn travels as a pawn; the new piece shows up at the end.
    if ((move.flags & FlagPromotion) != 0)
        animation->piece = ColouredPiece(WhitePawn, IsBlackPiece(move.piece));
    animation->playSound = playSound;
    animation->markAsLast = markAsLast;
    // 0 is a one-way glide, 1 the outward leg of a there-and-back glide, 2 its way back.
    animation->legs = thereAndBack ? 1 : 0;

    Rect from = BoardSquareRect(move.from);
    Rect to = BoardSquareRect(move.to);
    Point start = SquareCentre(from);
    Point end = SquareCentre(to);
    animation->startX = start.x;
    animation->startY = start.y;
    animation->endX = end.x;
    animation->endY = end.y;
    // Both cells have the same size, so the distance between their left edges is also that between
    // their centres: two files on 30-pixel squares give 60.
    animation->deltaX = to.left - from.left;
    animation->deltaY = to.top - from.top;
    animation->step = 0;
    CAnimationTiming timing =
        AnimationTiming(animation->deltaX, animation->deltaY, state.squareSize,
                        state.options.animationSpeed, thereAndBack);
    animation->stepCount = timing.stepCount;

    // Copied first, because release() leaves the unique_ptr null and the piece is still needed for
    // the sprite.
    std::uint8_t piece = animation->piece;
    state.animation.store(animation.release());
    MoveSprite(SpriteBegin, piece, start);
    if (window != nullptr) window->SetTimer(AnimationTimerId, timing.period);
}

// Moves the glide on by one step per timer tick. A tick that finds no animation only stops the
// timer.
void CBoardView::AnimationTick() {
    CAnimation* animation = state.animation.load();
    if (animation == nullptr) {
        if (window != nullptr) window->KillTimer(AnimationTimerId);
        return;
    }
    ++animation->step;
    if (animation->legs == 1 && animation->step >= animation->stepCount) {
        // The turn of a there-and-back glide: the sound now, then the way back.
        if (animation->playSound) {
            animation->playSound = false;
            MoveSound(animation->move);
        }
        // Step 0 with start and end swapped lets this same tick draw the piece exactly on the
        // turning point. Setting legs to 2 keeps the turn from happening twice.
        animation->step = 0;
        animation->deltaX = -animation->deltaX;
        animation->deltaY = -animation->deltaY;
        std::swap(animation->startX, animation->endX);
        std::swap(animation->startY, animation->endY);
        animation->legs = 2;
    }
    if (animation->step < animation->stepCount) {
        // Multiplying before dividing keeps the rounding error from growing with the steps: for 60
        // pixels in 8 steps, step 3 lies at 3 * 60 / 8 = 22, while 60 / 8 first would give 21. A
        // stepCount of 0 never gets to this division.
        Point at{animation->startX + animation->step * animation->deltaX / animation->stepCount,
                 animation->startY + animation->step * animation->deltaY / animation->stepCount};
        MoveSprite(SpriteMove, animation->piece, at);
        return;
    }
    if (window != nullptr) window->KillTimer(AnimationTimerId);
    // The stored end point is used instead of a computed one, so the piece lands exactly on the
    // centre of the square.
    MoveSprite(SpriteFinish, animation->piece, Point{animation->endX, animation->endY});
    EndAnimation();
}

// With sound effects off PlaySound is not called at all; number 0 calls it with a null pointer in
// place of a path.
void CBoardView::MoveSound(EngineMove move) {
    if (!state.options.soundEffects) return;
    int number = MoveSoundNumber(move);
    if (number == 0) {
        PlaySound(nullptr);
        return;
    }
    CByteString path = MoveSoundFile(programFolder.c_str(), number);
    PlaySound(path.c_str());
}
