// Move entry with the stylus and the sprite that follows it.
#include "board/BoardGeometry.h"
#include "board/BoardView.h"
#include "board/PromotionDialog.h"

// The side is read from the position at each call, so the same code can give another answer as
// soon as a move has been played.
bool CBoardView::IsSideToMovePiece(std::uint8_t code) const {
    if (state.gamePosition->sideToMove == 1) return code >= BlackKing && code <= BlackQueen;
    return code <= WhiteQueen && code != OffBoard;
}

void CBoardView::OnStylusDown(Point point) {
    std::uint8_t s = SquareFromPoint(point.x, point.y, state.boardRect.left, state.boardRect.top,
                                     state.squareSize, state.options.boardFlipped);
    // Noted before the refusals below, so that OnStylusUp compares with this press and not an
    // older one, even if the engine was thinking when the stylus went down and is done when it
    // goes up.
    pressSquare = s;
    if (client.engineThinking()) return;
    // The sprite is the animation's while a glide runs.
    if (IsAnimating()) return;
    if (s == NoSquare) return;
    std::uint8_t code = state.gamePosition->board[s];
    if (IsSideToMovePiece(code)) {
        // The marks of the piece show before the sprite takes its picture of the board, so
        // that the sprite glides over them.
        pickedSquare = s;
        UpdateMarks(true);
        MoveSprite(SpriteBegin, code, point);
    }
}

void CBoardView::OnStylusMove(Point point) {
    if (state.dragging && !IsAnimating()) MoveSprite(SpriteMove, state.dragPiece, point);
}

void CBoardView::OnStylusUp(Point point) {
    if (IsAnimating()) return;
    std::uint8_t s = SquareFromPoint(point.x, point.y, state.boardRect.left, state.boardRect.top,
                                     state.squareSize, state.options.boardFlipped);
    std::uint8_t pressed = pressSquare;
    // Both squares are cleared before the entry runs, so that the UpdateMarks that follows falls
    // back on markerFrom as the selection. The entry gets the pressed square as an argument
    // instead.
    pressSquare = NoSquare;
    pickedSquare = NoSquare;
    EnterStylusUp(point, s, pressed);
    UpdateMarks();
}

// Works on the copies from and to and writes them back to the markers only when no move comes out.
// In the starting position a tap on e2 leaves markerFrom on e2; a second tap on e4 sets to, finds
// e2-e4 and hands it to playUserMove. A drop fills both squares at once and overrides the markers.
void CBoardView::EnterStylusUp(Point point, std::uint8_t s, std::uint8_t pressed) {
    bool wasDragging = state.dragging;
    // A drag released on its own origin counts as a tap. Released off the board it is a drop with
    // s at NoSquare, which ends in ClearMarkers below.
    bool dropped = wasDragging && s != state.dragOrigin;
    std::uint8_t from = state.perGame.markerFrom;
    std::uint8_t to = state.perGame.markerTo;
    if (dropped) {
        from = state.dragOrigin;
        to = s;
    }

    // Handled at once, without forming a move.
    bool handled = true;
    // Tested again here because the engine may have started while the stylus was down.
    if (client.engineThinking()) {
        // nothing
    } else if (s == NoSquare) {
        ClearMarkers();
    } else if (!dropped && s == state.perGame.markerFrom) {
        InvalidateSquare(state.perGame.markerFrom);
        state.perGame.markerFrom = NoSquare;
    } else if (!dropped && s == state.perGame.markerTo) {
        InvalidateSquare(state.perGame.markerTo);
        state.perGame.markerTo = NoSquare;
    } else {
        handled = false;
    }
    if (handled) {
        // An early exit still has to finish a running drag, or dragging stays set and EnterMove
        // goes on refusing moves.
        if (wasDragging) MoveSprite(SpriteFinish, state.dragPiece, point);
        return;
    }
    // With moves on release, a tap counts only where the stylus went down: a slip to
    // another square before it goes up selects and plays nothing.
    if (state.options.moveOnRelease && !dropped && s != pressed) {
        if (wasDragging) MoveSprite(SpriteFinish, state.dragPiece, point);
        return;
    }

    CPosition& pos = *state.gamePosition;
    // A tap on a piece of the side to move sets from, a tap elsewhere sets to, each only if a move
    // fits. The other marker stays, so piece and target can be tapped in either order.
    if (!dropped) {
        if (IsSideToMovePiece(pos.board[s])) {
            if (!(pos.FindMoveFrom(s) == NoMove)) from = s;
        } else if (!(pos.FindMoveTo(s) == NoMove)) {
            to = s;
        }
    }

    EngineMove move = NoMove;
    if (IsOnBoard(from) && IsOnBoard(to) && IsSideToMovePiece(pos.board[from])) {
        std::uint8_t queen = pos.sideToMove == 1 ? BlackQueen : WhiteQueen;
        // The queen only fills the piece argument for the lookup; for a promotion the real choice
        // comes from ChoosePromotion, once it is certain that the move exists.
        move = pos.FindMove(from, to, queen);
        // The square just tapped wins over the older one. With e4 marked first as a target in the
        // starting position, a tap on g1 finds no g1-e4, so e4 is given up and g1 stays as from.
        if (move == NoMove) {
            // Keep what still makes sense of the selection.
            if (s == from) to = NoSquare;
            if (to == s) from = NoSquare;
            if (IsOnBoard(from) && pos.FindMoveFrom(from) == NoMove) from = NoSquare;
            if (IsOnBoard(to) && pos.FindMoveFrom(to) == NoMove) to = NoSquare;
        }
    }

    if (move == NoMove) {
        if (wasDragging) MoveSprite(SpriteFinish, state.dragPiece, point);
        // Both squares are invalidated, as one has to lose its frame and the other to gain it.
        // InvalidateSquare ignores NoSquare.
        if (from != state.perGame.markerFrom) {
            InvalidateSquare(state.perGame.markerFrom);
            InvalidateSquare(from);
            state.perGame.markerFrom = from;
        }
        if (to != state.perGame.markerTo) {
            InvalidateSquare(state.perGame.markerTo);
            InvalidateSquare(to);
            state.perGame.markerTo = to;
        }
        if (dropped) MoveSound(NoMove);
        return;
    }

    // Marked squares outside the move lose their frames here, because RedrawSquareNow draws none.
    if (state.perGame.markerFrom != move.from) RedrawSquareNow(state.perGame.markerFrom);
    if (state.perGame.markerTo != move.to) RedrawSquareNow(state.perGame.markerTo);
    state.perGame.markerFrom = NoSquare;
    state.perGame.markerTo = NoSquare;
    if (wasDragging) {
        // Snap, not finish: the position does not hold the move yet, and a finish would paint the
        // old board. A drop rests on its target, while a tapped piece whose target was marked
        // before goes back to its own square. The centre is passed because MoveSprite takes off
        // half a square.
        Point centre = SquareCentre(BoardSquareRect(dropped ? move.to : move.from));
        MoveSprite(SpriteSnap, state.dragPiece, centre);
    }
    if ((move.flags & FlagPromotion) != 0) move.piece = ChoosePromotion(pos.sideToMove);
    // A dropped piece already stands on its target, so only a tapped move asks for a glide.
    client.playUserMove(move, !dropped);
}

// Legality is not tested here: the caller must pass a legal move of the current position, as
// playUserMove expects. A half-entered stylus selection is cleared before the move is played.
bool CBoardView::EnterMove(EngineMove move, bool choosePiece) {
    if (client.engineThinking() || IsAnimating() || state.dragging) return false;
    ClearMarkers();
    if (choosePiece) move.piece = ChoosePromotion(state.gamePosition->sideToMove);
    client.playUserMove(move, true);
    UpdateMarks();
    return true;
}

std::uint8_t CBoardView::ChoosePromotion(std::uint8_t sideToMove) {
    std::uint8_t piece;
    // The flag is raised around the chooser and the dialog alike, so a new way of asking belongs
    // between these two calls.
    client.setDialogOpen(true);
    if (promotionChooser) {
        piece = promotionChooser(sideToMove);
    } else {
        CByteString helpViewer = programFolder;
        // programFolder already ends with a separator, so the name is appended directly.
        helpViewer += "pawnwise-help";
        piece = RunPromotionDialog(window, sideToMove, bitmapFolder.c_str(), helpViewer.c_str());
    }
    client.setDialogOpen(false);
    state.perGame.promotionPiece = piece;
    return piece;
}

// Begin takes a picture of the board without the piece, move draws the piece over that picture,
// and snap makes one last move and then shares the cleanup with finish. Only finish repaints from
// the position. When a glide ends, the same cleanup also handles its arrow, side squares and
// sound.
void CBoardView::MoveSprite(int phase, std::uint8_t piece, Point point) {
    if (spriteBusy || window == nullptr) return;
    // From here on each way out must reset the guard, or later sprite calls would return at once.
    spriteBusy = true;
    CDeviceContext screen = window->DeviceContext();
    if (!screen.IsValid()) {
        spriteBusy = false;
        return;
    }
    bitmaps.PrepareFor(screen.Scale(), state.squareSize);
    const int size = state.squareSize;
    const int x0 = state.boardRect.left;
    const int y0 = state.boardRect.top;
    // The point is the sprite's centre, p its top-left corner: at size 30, point (100, 80) gives
    // (85, 65).
    const Point p{point.x - size / 2, point.y - size / 2};
    Point oldPos = spritePos;

    // A second begin must not take a new picture, since the sprite on the screen would be copied
    // into it.
    if (phase == SpriteBegin && state.dragging) phase = SpriteMove;
    if (phase == SpriteBegin) {
        // The stylus stays with the window until it goes up: the platform keeps it.
        state.dragging = true;
        state.dragPiece = piece;
        state.dragOrigin =
            SquareFromPoint(point.x, point.y, x0, y0, size, state.options.boardFlipped);
        // At the screen's scale, so that the board goes back and forth unchanged.
        spriteBackground.Create(8 * size, 8 * size, White, screen.Scale());
        CDeviceContext background(spriteBackground);
        background.Copy(0, 0, 8 * size, 8 * size, screen, x0, y0);
        // The origin square as it looks without its piece.
        Rect origin = BoardSquareRect(state.dragOrigin);
        if (IsOnBoard(state.dragOrigin)) {
            Rect inBackground{origin.left - x0, origin.top - y0, origin.right - x0,
                              origin.bottom - y0};
            DrawSquare(background, inBackground, state.dragOrigin, Empty, bitmaps.largePieces, size,
                       true);
        }
        // Starting from the origin square puts it into the union of the first move, which wipes
        // the piece off it. Begin itself transfers nothing to the screen.
        spritePos = Point{origin.left, origin.top};
    }

    if (phase == SpriteMove || phase == SpriteSnap) {
        CDeviceContext background(spriteBackground);
        // Compose the piece into the background, show the union of old and new places in
        // one transfer, and take the piece out again.
        CBitmap saved;
        saved.Create(size, size, White, screen.Scale());
        CDeviceContext savedDc(saved);
        savedDc.Copy(0, 0, size, size, background, p.x - x0, p.y - y0);
        int cell = PieceStripIndex(piece);
        const CBitmap& pieces = size == 24 ? bitmaps.smallPieces : bitmaps.largePieces;
        if (cell >= 0)
            background.CopyTransparent(p.x - x0, p.y - y0, size, size, pieces, cell * size, 0);
        // At size 30, going from (90, 60) to (100, 65) transfers the rectangle from (90, 60) to
        // (130, 95), 40 by 35 pixels.
        Rect shown = UnionRect(Rect{oldPos.x, oldPos.y, oldPos.x + size, oldPos.y + size},
                               Rect{p.x, p.y, p.x + size, p.y + size});
        screen.Copy(shown.left, shown.top, shown.Width(), shown.Height(), background,
                    shown.left - x0, shown.top - y0);
        background.Copy(p.x - x0, p.y - y0, size, size, saved, 0, 0);
        spritePos = p;
    }

    if (phase == SpriteFinish || phase == SpriteSnap) {
        spriteBackground.Release();
        CAnimation* animation = state.animation.load();
        // Finish paints this square empty and then invalidates it, so whatever the position holds
        // there appears with the next paint. With two legs nothing is skipped.
        std::uint8_t skip = state.dragOrigin;
        if (animation != nullptr && animation->legs == 2) skip = NoSquare;
        if (phase == SpriteFinish) {
            Rect clip = UnionRect(Rect{oldPos.x, oldPos.y, oldPos.x + size, oldPos.y + size},
                                  Rect{p.x, p.y, p.x + size, p.y + size});
            PaintBoard(screen, x0, y0, state.boardRect.right, state.boardRect.bottom, size,
                       state.gamePosition->board, skip, state.options.boardFlipped, clip);
            InvalidateSquare(skip);
            EraseArrow();
        }
        if (animation != nullptr) {
            if (state.options.highlightLastMove && animation->markAsLast &&
                IsOnBoard(animation->move.from)) {
                Invalidate(MoveRect(animation->move));
                state.perGame.arrowMove = animation->move;
            }
            InvalidateSideSquares(animation->move);
            if (animation->playSound) {
                // Cleared before playing, so that one animation sounds only once.
                animation->playSound = false;
                MoveSound(animation->move);
            }
        }
        state.dragging = false;
        state.dragPiece = Empty;
        state.dragOrigin = NoDragOrigin;
        // A glide that ends shows the marks of the position it leads to.
        if (animation != nullptr) UpdateMarks();
    }

    spriteBusy = false;
}
