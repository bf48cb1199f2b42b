// The desktop marks of the main board: the selected piece's targets, the selected square,
// the king in check, the last move, the coordinates, and taps that count only on release.
#include <string>

#include "BoardFixture.h"
#include "game/Game.h"
#include "game/GameNode.h"

namespace {

const char* const Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// White to move: the knight on c3 can take the pawn on d5; the king on e1 is not in check.
const char* const Capture = "4k3/8/8/3p4/8/2N5/8/4K3 w - - 0 1";
// White to move and in check from the rook on e8.
const char* const Check = "4r1k1/8/8/8/8/8/8/4K3 w - - 0 1";

class BoardMarks : public BoardFixture {
  protected:
    void SetUp() override {
        BoardFixture::SetUp();
        state->options.showLegalMoves = true;
        state->options.markSquares = true;
        view->SetPromotionChooser([](std::uint8_t) { return std::uint8_t{WhiteQueen}; });
    }
    void Setup(const char* fen) {
        state->cursor.Start(state->game->Root(), fen);
        Repaint();
    }
    std::uint8_t Marks(const char* square) { return view->ShownMarks(SquareFromText(square)); }
    // Whether the square on the screen is exactly its plain background with its piece.
    bool Plain(const char* name) {
        std::uint8_t s = SquareFromText(name);
        Rect r = view->BoardSquareRect(s);
        CDeviceContext screen = Screen();
        return ShowsSquare(screen, r.left, r.top, 30, view->Bitmaps().squares, IsDarkSquare(s),
                           view->Bitmaps().largePieces, PieceStripIndex(position->board[s]));
    }
    Colour PixelOf(const char* name, int dx, int dy) {
        Rect r = view->BoardSquareRect(SquareFromText(name));
        return Screen().Pixel(r.left + dx, r.top + dy);
    }
    Colour Background(const char* name, int dx, int dy) {
        return view->Bitmaps().squares.Pixel((IsDarkSquare(SquareFromText(name)) ? 30 : 0) + dx,
                                             dy);
    }
};

}  // namespace

TEST_F(BoardMarks, PickedUpPieceShowsDotsOnItsTargetsAndTheSpriteGlidesOverThem) {
    Setup(Start);
    Send(MessageKind::StylusDown, Centre("g1"));
    ASSERT_TRUE(state->dragging);
    // Shown at once, before the sprite takes its picture of the board.
    EXPECT_EQ(Marks("g1"), CBoardView::MarkSelected);
    EXPECT_EQ(Marks("f3"), CBoardView::MarkTarget);
    EXPECT_EQ(Marks("h3"), CBoardView::MarkTarget);
    EXPECT_EQ(Marks("e2"), 0);
    EXPECT_EQ(Marks("g3"), 0);
    EXPECT_NE(PixelOf("f3", 15, 15), Background("f3", 15, 15));  // the dot
    EXPECT_EQ(PixelOf("f3", 2, 2), Background("f3", 2, 2));      // only a dot
    EXPECT_TRUE(Plain("g3"));
    // The picture under the sprite holds the dots and the selected square without its piece.
    Rect f3 = view->BoardSquareRect(SquareFromText("f3"));
    EXPECT_EQ(view->SpriteBackground().Pixel(f3.left + 15, f3.top + 15), PixelOf("f3", 15, 15));
    Rect g1 = view->BoardSquareRect(SquareFromText("g1"));
    EXPECT_EQ(view->SpriteBackground().Pixel(g1.left + 15, g1.top + 15),
              view->SpriteBackground().Pixel(g1.left + 1, g1.top + 1));

    // Dropped back: the piece stays, the marks go.
    Send(MessageKind::StylusUp, Centre("g1"));
    // A drop on its own square is a tap: the knight is now selected with tap-tap.
    EXPECT_EQ(Marks("g1"), CBoardView::MarkSelected);
    EXPECT_EQ(Marks("f3"), CBoardView::MarkTarget);
    Tap("g1");  // tapping the marked square unmarks it
    Repaint();
    EXPECT_EQ(Marks("g1"), 0);
    EXPECT_EQ(Marks("f3"), 0);
    EXPECT_TRUE(Plain("f3"));
    EXPECT_TRUE(Plain("g1"));
}

TEST_F(BoardMarks, CaptureTargetGetsARingRoundThePiece) {
    Setup(Capture);
    Tap("c3");
    Repaint();
    EXPECT_EQ(Marks("c3"), CBoardView::MarkSelected);
    EXPECT_EQ(Marks("d5"), CBoardView::MarkCaptureTarget);
    EXPECT_EQ(Marks("b5"), CBoardView::MarkTarget);
    // The ring lies at the square's edge, left of the pawn; the pawn is still drawn.
    EXPECT_NE(PixelOf("d5", 2, 15), Background("d5", 2, 15));
    const CBitmap& pieces = view->Bitmaps().largePieces;
    Colour pawn = pieces.Pixel(PieceStripIndex(BlackPawn) * 30 + 15, 20);
    EXPECT_EQ(PixelOf("d5", 15, 20), pawn);
}

TEST_F(BoardMarks, KingInCheckAndLastMoveAreMarked) {
    state->options.animationSpeed = AnimationOff;
    Setup(Check);
    EXPECT_EQ(Marks("e1"), CBoardView::MarkCheck);
    EXPECT_NE(PixelOf("e1", 1, 1), Background("e1", 1, 1));
    // The king steps out of check: the mark goes, the move's two squares are marked.
    EngineMove move = position->FindMove(SquareFromText("e1"), SquareFromText("d2"), WhiteQueen);
    ASSERT_FALSE(move == NoMove);
    auto* node = new CGameNode(move, "Kd2", 0, "", 0, 0);
    ASSERT_GE(state->game->Root()->AddChild(node), 0);
    state->cursor.Enter(node);
    view->ShowMove(move, false, false, false);
    window->UpdateNow();
    window->UpdateNow();  // the marks that changed are painted by a second paint
    EXPECT_EQ(Marks("e1"), CBoardView::MarkLastMove);
    EXPECT_EQ(Marks("d2"), CBoardView::MarkLastMove);
    EXPECT_NE(PixelOf("e1", 1, 1), Background("e1", 1, 1));
    EXPECT_NE(PixelOf("d2", 1, 1), Background("d2", 1, 1));
    EXPECT_NE(PixelOf("e1", 1, 1), PixelOf("e8", 1, 1));
    // Taken back: the check returns, the last move is gone.
    state->cursor.Leave();
    view->ShowTakeBack(move);
    window->UpdateNow();
    window->UpdateNow();
    EXPECT_EQ(Marks("e1"), CBoardView::MarkCheck);
    EXPECT_EQ(Marks("d2"), 0);
    EXPECT_TRUE(Plain("d2"));
}

TEST_F(BoardMarks, OptionsOffShowTheHandheldBoard) {
    state->options.showLegalMoves = false;
    state->options.markSquares = false;
    Setup(Check);
    Tap("e1");
    Repaint();
    EXPECT_EQ(Marks("e1"), 0);
    EXPECT_EQ(Marks("d2"), 0);
    EXPECT_TRUE(Plain("d2"));
    // Legal-move marks alone: the dots, no selected square.
    state->options.showLegalMoves = true;
    Repaint();
    EXPECT_EQ(Marks("e1"), 0);
    EXPECT_EQ(Marks("d2"), CBoardView::MarkTarget);
}

TEST_F(BoardMarks, CoordinatesLieInsideTheEdgeSquares) {
    Setup(Start);
    state->options.markSquares = false;
    EXPECT_TRUE(Plain("a1"));
    state->options.showCoordinates = true;
    Repaint();
    auto cornerDiffers = [this](const char* name, int x0, int y0) {
        int differ = 0;
        for (int dy = 0; dy < 10; ++dy)
            for (int dx = 0; dx < 10; ++dx)
                differ += PixelOf(name, x0 + dx, y0 + dy) != Background(name, x0 + dx, y0 + dy);
        return differ;
    };
    // Files at the bottom right of the first rank, ranks at the top left of the a-file.
    EXPECT_GT(cornerDiffers("e1", 20, 20), 0);
    EXPECT_GT(cornerDiffers("a4", 0, 0), 0);
    EXPECT_FALSE(Plain("e1"));
    EXPECT_TRUE(Plain("e4"));
    EXPECT_TRUE(Plain("e8"));
    EXPECT_TRUE(Plain("h4"));
    // Flipped, the eighth rank is at the bottom and the h-file at the left.
    state->options.boardFlipped = true;
    Repaint();
    EXPECT_FALSE(Plain("e8"));
    EXPECT_GT(cornerDiffers("h4", 0, 0), 0);
    EXPECT_TRUE(Plain("e1"));
    EXPECT_TRUE(Plain("a4"));
    EXPECT_TRUE(Plain("e4"));
    // The board keeps its 240-unit geometry: the panel below is untouched.
    EXPECT_EQ(state->panelRect.top, 240);
}

TEST_F(BoardMarks, MoveOnReleaseRefusesASlip) {
    for (bool onRelease : {false, true}) {
        Setup(Start);
        played.clear();
        state->options.moveOnRelease = onRelease;
        Tap("g1");
        // The stylus goes down on f3 and slips to h3 before it goes up.
        Send(MessageKind::StylusDown, Centre("f3"));
        Send(MessageKind::StylusUp, Centre("h3"));
        if (onRelease) {
            EXPECT_TRUE(played.empty());
            EXPECT_EQ(state->perGame.markerFrom, SquareFromText("g1"));
            // Down and up on one square plays the move.
            Tap("f3");
            ASSERT_EQ(played.size(), 1u);
            EXPECT_EQ(played[0].to, SquareFromText("f3"));
        } else {
            ASSERT_EQ(played.size(), 1u);
            EXPECT_EQ(played[0].to, SquareFromText("h3"));
        }
        state->perGame.markerFrom = NoSquare;
        state->perGame.markerTo = NoSquare;
    }
}
