#pragma once

#include <cstdint>
#include <functional>

#include "base/ByteString.h"
#include "board/BoardBitmaps.h"
#include "board/BoardGeometry.h"
#include "board/MoveAnimation.h"
#include "controller/AppState.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/WindowBase.h"
#include "rules/Position.h"

// What the board view needs from the rest of the program, as callbacks its owner hands it
// (the main window in the program): whether the engine is thinking (input is refused then),
// where a finished user move goes, and the dialog-open flag that the engine thread respects.
// All three must be set.
struct CBoardClient {
    std::function<bool()> engineThinking;
    // A complete legal move of the current position; animate is false when it was dropped.
    std::function<void(EngineMove move, bool animate)> playUserMove;
    std::function<void(bool open)> setDialogOpen;
};

// The chess board of the main window: draws the squares, pieces, marker frames and the
// last-move arrow of the game's current position, turns stylus taps and drags into legal
// moves, glides pieces and plays the move sounds. It keeps no position of its own (it draws
// the state's gamePosition) and paints inside the window's paint message, except for the
// single-square redraw of input and the sprite; moves repaint only the squares they change.
// Its fields live in the application state (markers, arrow, geometry, drag, animation);
// only the sprite's pictures are its own.
class CBoardView {
  public:
    // state must outlive the view.
    CBoardView(CAppState& state, CBoardClient client);
    ~CBoardView();
    CBoardView(const CBoardView&) = delete;
    CBoardView& operator=(const CBoardView&) = delete;

    // The window drawn on; it must outlive the view (or be set back to null first).
    void SetWindow(CWindowBase* window) { this->window = window; }
    CWindowBase* Window() const { return window; }
    CPosition& Position() const { return *state.gamePosition; }

    // The folder of the program: the bitmaps lie in its "bitmaps" folder, the move sounds and
    // the help viewer in it. Defaults to the folder of the executable.
    void SetProgramFolder(const char* folder);
    const CByteString& BitmapFolder() const { return bitmapFolder; }
    // Loads the square colours and the two piece strips (at start, and when the options
    // change them). False when one of them could not be read.
    bool LoadBitmaps(int squareId, int smallPiecesId, int largePiecesId);
    // The same with the state's bitmap options.
    bool LoadBitmaps();
    const CBoardBitmaps& Bitmaps() const { return bitmaps; }

    // --- Rendering -------------------------------------------------------------------------

    // The paint message of the main window: sets boardRect and panelRect from the client
    // area, draws the board when the update rectangle reaches above the panel, and the arrow.
    // The panel below is drawn by its owner afterwards.
    void Paint(CDeviceContext& dc, const Rect& updateRect);
    // Squares and pieces of a board array at cell size 24 or 30, leaving out the piece on
    // skip; only squares with a corner inside clip are drawn. Then the marker frames, when it
    // is the main board.
    void PaintBoard(CDeviceContext& dc, int x0, int y0, int right, int bottom, int size,
                    const std::uint8_t* board, std::uint8_t skip, bool flipped, const Rect& clip);
    // The four strips round the 24-pixel board, at the context's origin (size 24 only).
    void DrawCoordinates(CDeviceContext& dc, int size, bool flipped);
    void DrawMarkerFrame(CDeviceContext& dc, std::uint8_t square);
    void DrawLastMoveArrow(CDeviceContext& dc);

    // A square's rectangle and the rectangle holding both squares of a move, on the main
    // board.
    Rect BoardSquareRect(std::uint8_t square) const;
    Rect MoveRect(EngineMove move) const;

    void InvalidateSquare(std::uint8_t square);
    void RedrawSquareNow(std::uint8_t square);
    void ClearMarkers();
    void EraseArrow();

    // --- Square marks ----------------------------------------------------------------------

    // What a square of the main board shows besides its piece, as bits.
    enum SquareMark : std::uint8_t {
        MarkSelected = 1,       // the piece picked up or chosen with a tap
        MarkTarget = 2,         // an empty square the selected piece can go to: a dot
        MarkCaptureTarget = 4,  // a capture of the selected piece: a ring
        MarkCheck = 8,          // the king of the side to move, in check
        MarkLastMove = 16,      // the from- and to-square of the move that led here
    };
    // The marks the state asks for now (options, selection, check, last move), for the 128
    // squares of the board array.
    void ComputeMarks(std::uint8_t* marks);
    // Brings the shown marks up to the state: every square whose marks change is
    // invalidated, or redrawn at once with now set.
    void UpdateMarks(bool now = false);
    std::uint8_t ShownMarks(std::uint8_t square) const {
        return IsOnBoard(square) ? shownMarks[square] : 0;
    }
    // After a move was made on the position (or when stepping forward through a game).
    void ShowMove(EngineMove move, bool animate, bool playSound, bool markAsLast);
    // After a move was taken back from the position.
    void ShowTakeBack(EngineMove move);
    // The rook of castling and the pawn taken en passant.
    void InvalidateSideSquares(EngineMove move);

    // --- Input -----------------------------------------------------------------------------

    void OnStylusDown(Point point);
    void OnStylusMove(Point point);
    void OnStylusUp(Point point);

    // A move entered other than with the stylus (typed): played as a tapped move is, after
    // the promotion dialog when choosePiece is set. False, with nothing done, while the board
    // takes no input (the engine thinks, a piece glides or is dragged).
    bool EnterMove(EngineMove move, bool choosePiece);

    enum SpritePhase : int { SpriteFinish = 0, SpriteBegin = 1, SpriteMove = 2, SpriteSnap = 3 };
    void MoveSprite(int phase, std::uint8_t piece, Point point);

    // --- Animation and sound ---------------------------------------------------------------

    void AnimateMove(EngineMove move, bool playSound, bool thereAndBack, bool markAsLast);
    // Timer 102.
    void AnimationTick();
    // Whether a glide runs; any thread.
    bool IsAnimating() const { return state.animation.load() != nullptr; }
    void MoveSound(EngineMove move);

    // --- Seams for tests and the dialogs ---------------------------------------------------

    // Sees every rectangle the view invalidates.
    void SetInvalidateObserver(std::function<void(const Rect&)> observer) {
        invalidateObserver = std::move(observer);
    }
    // Plays a sound file, or the default sound when the path is null. Defaults to the
    // desktop's sound output.
    void SetSoundPlayer(std::function<void(const char*)> player) {
        soundPlayer = std::move(player);
    }
    // The sprite as last drawn: its top-left corner and the board picture without it.
    Point SpritePosition() const { return spritePos; }
    const CBitmap& SpriteBackground() const { return spriteBackground; }
    // Asks for the piece of a promotion (side to move 0 or 1). Defaults to the promotion
    // dialog over the window.
    void SetPromotionChooser(std::function<std::uint8_t(std::uint8_t)> chooser) {
        promotionChooser = std::move(chooser);
    }

  private:
    bool IsSideToMovePiece(std::uint8_t code) const;
    // The move-entry state machine of a stylus going up on square s (pressed: where it went
    // down).
    void EnterStylusUp(Point point, std::uint8_t s, std::uint8_t pressed);
    void Invalidate(const Rect& rect);
    void DrawSquare(CDeviceContext& dc, const Rect& rect, std::uint8_t square, std::uint8_t code,
                    const CBitmap& pieces, int size, bool mainBoard = false);
    // The marks of a main-board square: those under its piece, and those over it.
    void DrawMarksUnder(CDeviceContext& dc, const Rect& rect, std::uint8_t square);
    void DrawMarksOver(CDeviceContext& dc, const Rect& rect, std::uint8_t square);
    void DrawSquareCoordinates(CDeviceContext& dc, const Rect& rect, std::uint8_t square);
    void FinishAnimationNow();
    void EndAnimation();
    std::uint8_t ChoosePromotion(std::uint8_t sideToMove);
    void PlaySound(const char* path);

    CAppState& state;
    CBoardClient client;
    // The sprite: where it was last drawn (window coordinates), the board without the moving
    // piece, and the guard that keeps sprite operations from nesting.
    Point spritePos;
    CBitmap spriteBackground;
    bool spriteBusy = false;
    // The marks as last shown, and the square under a stylus that went down on a piece of
    // the side to move (it is the selected square until the stylus goes up).
    std::uint8_t shownMarks[128] = {};
    std::uint8_t pickedSquare = NoSquare;
    std::uint8_t pressSquare = NoSquare;  // the square under the stylus when it went down
    CWindowBase* window = nullptr;
    CBoardBitmaps bitmaps;
    CByteString programFolder;  // ends with a separator
    CByteString bitmapFolder;
    std::function<void(const Rect&)> invalidateObserver;
    std::function<void(const char*)> soundPlayer;
    std::function<std::uint8_t(std::uint8_t)> promotionChooser;
};
