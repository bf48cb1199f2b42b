/*
 * Paints the main board from the current position and requests repaints of what a move or
 * selection changes. Paint refreshes the rectangles and the shown marks, then PaintBoard draws
 * square by square through DrawSquare, and the frames and the arrow go on top. Changes travel the
 * other way: methods update the markers or the arrow in the shared state and invalidate squares,
 * and the next paint shows them; RedrawSquareNow alone draws a square at once. The position must
 * already hold the new situation when ShowMove or ShowTakeBack is called. The program folder has
 * to be set before the bitmaps are loaded from it.
 */
#include "board/BoardView.h"

#include <utility>

#include "board/BoardGeometry.h"
#include "engine/SearchInfo.h"
#include "platform/Paths.h"
#include "platform/ui/Services.h"

namespace {

constexpr Colour MarkerColour = Rgb(255, 0, 0);
constexpr Colour ArrowColour = Rgb(250, 250, 80);

// Also turns down a move whose two squares coincide, since an arrow would have no direction.
bool IsMove(EngineMove move) {
    return IsOnBoard(move.from) && IsOnBoard(move.to) && move.from != move.to;
}

// Testing corners is enough while the clip is at least one square wide and high, as the whole
// board and the union of two sprite places are. A smaller clip lying inside a square would contain
// no corner, and that square would be left out.
bool CornerInside(const Rect& rect, const Rect& clip) {
    const Point corners[4] = {{rect.left, rect.top},
                              {rect.left, rect.bottom},
                              {rect.right, rect.top},
                              {rect.right, rect.bottom}};
    for (const Point& corner : corners)
        if (clip.Contains(corner)) return true;
    return false;
}

}  // namespace

CBoardView::CBoardView(CAppState& state, CBoardClient client)
    : state(state), client(std::move(client)) {
    // Only the folders are set here; the pictures are not read until LoadBitmaps is called.
    CByteString folder = ProgramFolder();
    SetProgramFolder(folder.c_str());
}

CBoardView::~CBoardView() {
    // The window must still exist here or have been set back to null. The timer is stopped before
    // the animation it drives is freed.
    if (window != nullptr) window->KillTimer(AnimationTimerId);
    EndAnimation();
}

// The atomic pointer owns the animation. Exchanging it for null first means IsAnimating no longer
// sees a glide by the time the object is deleted, and a second call deletes null, which does
// nothing.
void CBoardView::EndAnimation() {
    delete state.animation.exchange(nullptr);
}

void CBoardView::SetProgramFolder(const char* folder) {
    // An unknown folder (empty) means the working folder, never the file system's root.
    programFolder = folder != nullptr && *folder != 0 ? folder : ".";
    // Taken before the separator is added: the folder "/opt/game" gives "/opt/game/bitmaps" here
    // and "/opt/game/" for programFolder. Pictures already loaded are not read again.
    bitmapFolder = programFolder;
    bitmapFolder += "/bitmaps";
    programFolder += "/";
}

bool CBoardView::LoadBitmaps(int squareId, int smallPiecesId, int largePiecesId) {
    // At the scale last drawn at; drawing at another one prepares them again.
    return bitmaps.Load(bitmapFolder.c_str(), squareId, smallPiecesId, largePiecesId,
                        bitmaps.Scale());
}

bool CBoardView::LoadBitmaps() {
    return LoadBitmaps(state.options.squareBitmapId, state.options.smallPieceBitmapId,
                       state.options.largePieceBitmapId);
}

// --- Rendering -----------------------------------------------------------------------------

void CBoardView::Paint(CDeviceContext& dc, const Rect& updateRect) {
    if (window == nullptr) return;
    Rect client = window->ClientRect();
    // boardRect is the whole client area, panel included; its left and top place the squares. At
    // size 30 the panel starts 240 pixels below the top, at size 24 it starts at 192 + 20 = 212,
    // the height of the coordinate strips.
    state.boardRect = client;
    state.panelRect =
        Rect{client.left, client.top + 8 * state.squareSize, client.right, client.bottom};
    if (state.squareSize == 24) state.panelRect.top += 20;

    // Tested only after the rectangles are set, so even an empty update refreshes the geometry.
    if (updateRect.IsEmpty()) return;
    // Marks changed by what did not go through the view (a new game, a game loaded) catch up
    // here; a glide or a drag brings them up to date itself when it ends.
    if (!IsAnimating() && !state.dragging) UpdateMarks();
    if (updateRect.top < state.panelRect.top) {
        const Rect& board = state.boardRect;
        // The clip is the whole board, so one update above the panel redraws all squares. The
        // arrow follows last because the squares would cover it.
        PaintBoard(dc, board.left, board.top, board.right, board.bottom, state.squareSize,
                   state.gamePosition->board, NoSquare, state.options.boardFlipped, board);
        DrawCoordinates(dc, state.squareSize, state.options.boardFlipped);
    }
    DrawLastMoveArrow(dc);
}

void CBoardView::DrawSquare(CDeviceContext& dc, const Rect& rect, std::uint8_t square,
                            std::uint8_t code, const CBitmap& pieces, int size, bool mainBoard) {
    // The light background starts at 0 and the dark one at 30 whatever the size; size 24 copies
    // only part of a cell. Pieces instead lie size pixels apart, so cell 3 starts at 90 in the
    // large strip and at 72 in the small one.
    int backgroundX = IsDarkSquare(square) ? 30 : 0;
    dc.Copy(rect.left, rect.top, size, size, bitmaps.squares, backgroundX, 0);
    if (mainBoard) DrawMarksUnder(dc, rect, square);
    int cell = PieceStripIndex(code);
    if (cell >= 0) dc.CopyTransparent(rect.left, rect.top, size, size, pieces, cell * size, 0);
    if (mainBoard) DrawMarksOver(dc, rect, square);
}

void CBoardView::PaintBoard(CDeviceContext& dc, int x0, int y0, int right, int bottom, int size,
                            const std::uint8_t* board, std::uint8_t skip, bool flipped,
                            const Rect& clip) {
    if (size != 24 && size != 30) return;
    // right and bottom only serve this test that eight squares fit. A width of 240 gives 30 and
    // passes at size 30; 239 gives 29, and nothing is drawn.
    if ((bottom - y0) / 8 < size || (right - x0) / 8 < size) return;
    bitmaps.PrepareFor(dc.Scale(), size);
    const CBitmap& pieces = size == 30 ? bitmaps.largePieces : bitmaps.smallPieces;
    // The frames and marks belong to the main board only; a smaller board elsewhere (the
    // Setup board dialog) must not show them at the main board's places.
    bool mainBoard = size == state.squareSize && x0 == state.boardRect.left &&
                     y0 == state.boardRect.top && flipped == state.options.boardFlipped;
    for (int square = SquareA1; square <= SquareH8; ++square) {
        // The numbers from A1 to H8 include some that are no squares of the board.
        if (!IsOnBoard(square)) continue;
        Rect rect = SquareRect(square, x0, y0, size, flipped);
        if (!CornerInside(rect, clip)) continue;
        std::uint8_t code = square == skip ? std::uint8_t{Empty} : board[square];
        DrawSquare(dc, rect, static_cast<std::uint8_t>(square), code, pieces, size, mainBoard);
    }
    if (!mainBoard) return;
    // Frames come after the loop, because DrawSquare would paint over them.
    for (std::uint8_t marker : {state.perGame.markerFrom, state.perGame.markerTo}) {
        if (!IsOnBoard(marker)) continue;
        if (CornerInside(BoardSquareRect(marker), clip)) DrawMarkerFrame(dc, marker);
    }
}

void CBoardView::DrawCoordinates(CDeviceContext& dc, int size, bool flipped) {
    if (size != 24) return;
    bitmaps.PrepareFor(dc.Scale(), size);
    // The strips leave a hole for the squares: 192 by 192 pixels, or 8 times 24, starting at (16,
    // 14). To the right it ends at 16 + 192 = 208, below at 14 + 192 = 206, where the last two
    // strips begin.
    dc.Copy(0, 0, 16, 212, flipped ? bitmaps.leftStripFlipped : bitmaps.leftStrip, 0, 0);
    dc.Copy(208, 0, 8, 212, bitmaps.rightStrip, 0, 0);
    dc.Copy(16, 0, 192, 14, flipped ? bitmaps.topStripFlipped : bitmaps.topStrip, 0, 0);
    dc.Copy(16, 206, 192, 6, bitmaps.bottomStrip, 0, 0);
}

void CBoardView::DrawMarkerFrame(CDeviceContext& dc, std::uint8_t square) {
    if (!IsOnBoard(square)) return;
    Rect r = BoardSquareRect(square);
    Pen old = dc.SelectPen(Pen{MarkerColour, 1, Pen::Style::Solid});
    // The right and bottom edges lie one pixel in, so the frame stays inside its own square and
    // repainting that square removes it.
    const Point lines[4][2] = {
        {{r.left, r.top}, {r.left, r.bottom - 1}},
        {{r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}},
        {{r.right - 1, r.bottom - 1}, {r.right - 1, r.top}},
        {{r.left, r.top}, {r.right - 1, r.top}},
    };
    for (const auto& line : lines) dc.Polyline(line, 2);
    dc.SelectPen(old);
}

void CBoardView::DrawLastMoveArrow(CDeviceContext& dc) {
    if (!state.options.highlightLastMove || !IsMove(state.perGame.arrowMove)) return;
    Rect from = BoardSquareRect(state.perGame.arrowMove.from);
    Rect to = BoardSquareRect(state.perGame.arrowMove.to);
    Point points[20];
    int count = ArrowPolygon((from.left + from.right) / 2, (from.top + from.bottom) / 2,
                             (to.left + to.right) / 2, (to.top + to.bottom) / 2, state.squareSize,
                             points, 20);
    // The outline needs eight points, and only the first eight are drawn; with fewer there is no
    // arrow.
    if (count < 8) return;
    Pen oldPen = dc.SelectPen(Pen{Black, 1, Pen::Style::Solid});
    Brush oldBrush = dc.SelectBrush(Brush{ArrowColour, Brush::Style::Solid});
    dc.Polygon(points, 8);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

// --- Geometry and invalidation -------------------------------------------------------------

Rect CBoardView::BoardSquareRect(std::uint8_t square) const {
    return SquareRect(square, state.boardRect.left, state.boardRect.top, state.squareSize,
                      state.options.boardFlipped);
}

// The union also takes in what lies between the squares, which the arrow crosses: b1-c3 covers two
// files by three ranks, 60 by 90 pixels at size 30.
Rect CBoardView::MoveRect(EngineMove move) const {
    return UnionRect(BoardSquareRect(move.from), BoardSquareRect(move.to));
}

void CBoardView::Invalidate(const Rect& rect) {
    // The observer is told even when there is no window.
    if (invalidateObserver) invalidateObserver(rect);
    if (window != nullptr) window->Invalidate(rect, false);
}

void CBoardView::InvalidateSquare(std::uint8_t square) {
    // Lets callers pass a marker that may be NoSquare without testing it.
    if (!IsOnBoard(square)) return;
    Invalidate(BoardSquareRect(square));
}

// Draws outside the paint message, with a device context of its own. Marks are included, but
// neither marker frames nor the arrow.
void CBoardView::RedrawSquareNow(std::uint8_t square) {
    if (!IsOnBoard(square) || window == nullptr) return;
    CDeviceContext dc = window->DeviceContext();
    if (!dc.IsValid()) return;
    bitmaps.PrepareFor(dc.Scale(), state.squareSize);
    int size = state.squareSize;
    const CBitmap& pieces = size == 24 ? bitmaps.smallPieces : bitmaps.largePieces;
    DrawSquare(dc, BoardSquareRect(square), square, state.gamePosition->board[square], pieces, size,
               true);
}

void CBoardView::ClearMarkers() {
    // The squares have to be invalidated while the markers still name them.
    InvalidateSquare(state.perGame.markerFrom);
    InvalidateSquare(state.perGame.markerTo);
    state.perGame.markerFrom = NoSquare;
    state.perGame.markerTo = NoSquare;
}

void CBoardView::EraseArrow() {
    if (state.perGame.arrowMove == NoMove) return;
    // The rectangle is taken before the move is forgotten; the paint that follows then finds no
    // arrow to draw.
    if (IsMove(state.perGame.arrowMove)) Invalidate(MoveRect(state.perGame.arrowMove));
    state.perGame.arrowMove = NoMove;
}

void CBoardView::ShowMove(EngineMove move, bool animate, bool playSound, bool markAsLast) {
    if (animate && state.options.animationSpeed != AnimationOff) {
        // With a glide, the arrow, the side squares and the sound wait for MoveSprite to finish
        // it.
        AnimateMove(move, playSound, false, markAsLast);
        return;
    }
    // The old arrow goes first, as the new move overwrites the field that says where it was.
    EraseArrow();
    if (state.options.highlightLastMove && markAsLast && IsMove(move)) {
        Invalidate(MoveRect(move));
        state.perGame.arrowMove = move;
    } else {
        InvalidateSquare(move.from);
        InvalidateSquare(move.to);
    }
    InvalidateSideSquares(move);
    if (playSound) MoveSound(move);
}

void CBoardView::ShowTakeBack(EngineMove move) {
    if (state.options.animationSpeed != AnimationOff) {
        // Only the squares are swapped; flags and piece stay, so InvalidateSideSquares must cope
        // with a move shown backwards.
        EngineMove backwards = move;
        backwards.from = move.to;
        backwards.to = move.from;
        AnimateMove(backwards, false, false, false);
        return;
    }
    EraseArrow();
    InvalidateSquare(move.to);
    InvalidateSquare(move.from);
    InvalidateSideSquares(move);
}

void CBoardView::InvalidateSideSquares(EngineMove move) {
    if (move == NoMove) return;
    if ((move.flags & FlagCastling) != 0) {
        // Shown backwards, the king's square is the from-square.
        std::uint8_t q = FileOf(move.from) != FileOf(SquareE1) ? move.from : move.to;
        for (const CastlingRule& rule : CastlingRules) {
            if (rule.move.to != q) continue;
            InvalidateSquare(rule.rookFrom);
            InvalidateSquare(rule.rookTo);
        }
    } else if ((move.flags & FlagEnPassant) != 0) {
        // One rank up is one number higher. Black's e4xd3 has d3 as the lower square, so the pawn
        // stood on d4; White's e5xd6 has d6 as the higher one, so it stood on d5. Comparing ranks
        // gives the same square when the move is shown backwards.
        int fromRank = RankOf(move.from);
        int toRank = RankOf(move.to);
        int captured;
        if (IsBlackPiece(move.piece)) {
            // Black takes: the pawn stands one rank above the lower square.
            int lower = fromRank < toRank ? move.from : move.to;
            captured = lower + 1;
        } else {
            int higher = fromRank > toRank ? move.from : move.to;
            captured = higher - 1;
        }
        if (IsOnBoard(captured)) InvalidateSquare(static_cast<std::uint8_t>(captured));
    }
}

// --- Sounds --------------------------------------------------------------------------------

void CBoardView::PlaySound(const char* path) {
    // A player that is set replaces both outputs below and has to accept a null path itself.
    if (soundPlayer) {
        soundPlayer(path);
    } else if (path == nullptr) {
        PlayDefaultSound();
    } else {
        PlaySoundFile(path);
    }
}
