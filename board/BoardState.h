#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "board/BoardGeometry.h"
#include "board/MoveAnimation.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Geometry.h"
#include "rules/Position.h"

// The board view's part of the application state: geometry, the options it obeys, the move
// being entered, the last-move arrow, the sprite and the running animation. The view reads
// and writes these fields; the rest of the program reads them (the panel its rectangle, the
// controller whether an animation runs) and sets the options.
struct CBoardState {
    // Geometry: 30-pixel squares on the main board; both rectangles are refreshed at every
    // paint of the main window.
    int squareSize = 30;
    bool boardFlipped = false;
    Rect boardRect{0, 0, 240, 240};
    Rect panelRect;

    // Options.
    bool highlightLastMove = false;
    bool soundEffects = true;
    int animationSpeed = AnimationMedium;

    // The move being entered with the stylus: the squares marked so far.
    std::uint8_t markerFrom = NoSquare;
    std::uint8_t markerTo = NoSquare;
    // The move whose arrow is shown, or NoMove.
    EngineMove arrowMove = NoMove;

    // The sprite: a piece that follows the stylus or glides in an animation.
    bool dragging = false;
    std::uint8_t dragPiece = Empty;
    std::uint8_t dragOrigin = NoDragOrigin;
    Point spritePos;
    CBitmap spriteBackground;  // the board without the moving piece
    bool spriteBusy = false;

    // The running animation, null when none runs. animationRunning mirrors it for readers on
    // the engine thread.
    std::unique_ptr<CMoveAnimation> animation;
    std::atomic<bool> animationRunning{false};

    // The piece chosen in the promotion dialog.
    std::uint8_t promotionPiece = WhiteQueen;
};
