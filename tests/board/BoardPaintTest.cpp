/*
 * Checks what the board view puts on the screen by comparing pixels: squares, pieces, coordinate
 * strips, marker frames, the last-move arrow and the promotion row. The tests either set fields of
 * the shared state, call Repaint() and read the screen, or call PaintBoard on a bitmap of their
 * own, where size, skipped square and clip can be chosen freely. State changes show only after a
 * repaint, so each change to an option or marker comes before one.
 */
#include "BoardFixture.h"
#include "board/PromotionDialog.h"

namespace {

using BoardPaint = BoardFixture;

TEST_F(BoardPaint, StartPositionInBothOrientations) {
    const CBoardBitmaps& b = view->Bitmaps();
    CDeviceContext screen = Screen();
    // a1: dark, bottom left, the white rook (cell 3); h8 dark too, with the black rook.
    EXPECT_TRUE(ShowsSquare(screen, 0, 210, 30, b.squares, true, b.largePieces, 3));
    EXPECT_TRUE(ShowsSquare(screen, 210, 0, 30, b.squares, true, b.largePieces, 9));
    // Cell -1 asks for an empty square. In this orientation x is 30 times the file counted from 0
    // and y is 30 times (8 - rank), so e4 lies at 4 * 30 = 120 and (8 - 4) * 30 = 120.
    EXPECT_TRUE(ShowsSquare(screen, 120, 120, 30, b.squares, false, b.largePieces, -1));  // e4
    EXPECT_TRUE(ShowsSquare(screen, 120, 0, 30, b.squares, false, b.largePieces, 11));    // e8
    EXPECT_TRUE(ShowsSquare(screen, 90, 210, 30, b.squares, false, b.largePieces, 4));    // d1

    state->options.boardFlipped = true;
    Repaint();
    EXPECT_TRUE(ShowsSquare(screen, 210, 0, 30, b.squares, true, b.largePieces, 3));
    EXPECT_TRUE(ShowsSquare(screen, 0, 210, 30, b.squares, true, b.largePieces, 9));
    // Flipped, both axes run the other way: e4 moves to x (7 - 4) * 30 = 90 and y (4 - 1) * 30 =
    // 90. The colour of a square belongs to the square and not to its place on the screen, so e4
    // stays light.
    EXPECT_TRUE(ShowsSquare(screen, 90, 90, 30, b.squares, false, b.largePieces, -1));  // e4
    EXPECT_TRUE(ShowsSquare(screen, 120, 0, 30, b.squares, false, b.largePieces, 4));   // d1

    // The panel lies below the board.
    EXPECT_EQ(state->boardRect, (Rect{0, 0, 240, 294}));
    EXPECT_EQ(state->panelRect, (Rect{0, 240, 240, 294}));
}

TEST_F(BoardPaint, TransparentColourNeverReachesTheScreen) {
    for (bool flipped : {false, true}) {
        state->options.boardFlipped = flipped;
        // A square number holds the file in the high four bits and the rank in the low four, both
        // from 0: 0x41 is e2 and 0x43 is e4. Marker and arrow are both switched on so that their
        // drawing is scanned along with the pieces.
        state->perGame.markerFrom = 0x41;
        state->options.highlightLastMove = true;
        state->perGame.arrowMove = EngineMove{0x41, WhitePawn, 0x43, 0};
        Repaint();
        CDeviceContext screen = Screen();
        int found = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 240; ++x) found += screen.Pixel(x, y) == TransparentColour;
        EXPECT_EQ(found, 0) << "flipped " << flipped;
    }
}

TEST_F(BoardPaint, OnlySquaresWithACornerInTheClipAreDrawn) {
    CBitmap target;
    ASSERT_TRUE(target.Create(240, 240, Rgb(1, 2, 3)));
    CDeviceContext dc(target);
    // A clip inside e4 alone holds no square's corner; one touching e4's top-left corner
    // draws the four squares that meet there.
    view->PaintBoard(dc, 0, 0, 240, 240, 30, position->board, NoSquare, false,
                     Rect{125, 125, 145, 145});
    // The fill colour survives because squares are picked by their corners: e4 covers 120 to 149
    // both ways, and the clip from 125 to 145 reaches none of its corners.
    EXPECT_EQ(dc.Pixel(130, 130), Rgb(1, 2, 3));
    view->PaintBoard(dc, 0, 0, 240, 240, 30, position->board, NoSquare, false,
                     Rect{110, 110, 121, 121});
    // This pixel is outside the clip, which ends at 121, and is still painted: the clip selects
    // squares but does not cut them. The right and bottom edges are exclusive, so 121 is the
    // smallest value that takes in e4's corner pixel at (120, 120).
    EXPECT_NE(dc.Pixel(130, 130), Rgb(1, 2, 3));  // e4
    EXPECT_NE(dc.Pixel(100, 100), Rgb(1, 2, 3));  // d5
    EXPECT_EQ(dc.Pixel(160, 160), Rgb(1, 2, 3));  // f3 has no corner there
    // Too small an area or a foreign size draws nothing.
    CBitmap small;
    ASSERT_TRUE(small.Create(240, 240, Rgb(1, 2, 3)));
    CDeviceContext smallDc(small);
    view->PaintBoard(smallDc, 0, 0, 239, 240, 30, position->board, NoSquare, false,
                     Rect{0, 0, 240, 240});
    view->PaintBoard(smallDc, 0, 0, 240, 240, 28, position->board, NoSquare, false,
                     Rect{0, 0, 240, 240});
    // One pixel serves both calls, since they paint the same bitmap and either would have covered
    // (5, 5), which lies in a8.
    EXPECT_EQ(smallDc.Pixel(5, 5), Rgb(1, 2, 3));
}

TEST_F(BoardPaint, SkipSquareShowsItsBackgroundOnly) {
    CBitmap target;
    ASSERT_TRUE(target.Create(240, 240));
    CDeviceContext dc(target);
    // Square 0x41 is e2. The position still has its pawn there, so only the skip argument can
    // empty the square; d2 beside it shows that the neighbour keeps its pawn.
    view->PaintBoard(dc, 0, 0, 240, 240, 30, position->board, 0x41, false, Rect{0, 0, 240, 240});
    const CBoardBitmaps& b = view->Bitmaps();
    EXPECT_TRUE(ShowsSquare(dc, 120, 180, 30, b.squares, false, b.largePieces, -1));  // e2
    EXPECT_TRUE(ShowsSquare(dc, 90, 180, 30, b.squares, true, b.largePieces, 0));     // d2
}

TEST_F(BoardPaint, SmallBoardWithItsStrips) {
    ASSERT_TRUE(view->LoadBitmaps(138, 142, 144));
    CBitmap target;
    // The size is the sum of its parts: 16 + 8 * 24 + 8 = 216 wide and 14 + 8 * 24 + 6 = 212 high.
    // The squares therefore start at (16, 14), with the strips around them.
    ASSERT_TRUE(target.Create(216, 212));
    CDeviceContext dc(target);
    // 0x07 is a8, the square compared below at (16, 14), so a frame drawn there would make that
    // comparison fail.
    state->perGame.markerFrom = 0x07;  // the main board's marker must not show here
    view->PaintBoard(dc, 0, 0, 216, 212, 24, position->board, NoSquare, false,
                     Rect{0, 0, 216, 212});
    view->DrawCoordinates(dc, 24, false);
    const CBoardBitmaps& b = view->Bitmaps();
    // a8 at (16, 14): light, the black rook of the 24-pixel strip (cell 9); h1 dark at the
    // lower right with the white rook.
    EXPECT_TRUE(ShowsSquare(dc, 16, 14, 24, b.squares, false, b.smallPieces, 9));
    // h1 starts at x 16 + 7 * 24 = 184 and y 14 + 7 * 24 = 182 and is light; a1, in the same row
    // at x 16, is dark.
    EXPECT_TRUE(ShowsSquare(dc, 184, 182, 24, b.squares, false, b.smallPieces, 3));
    EXPECT_TRUE(ShowsSquare(dc, 16, 182, 24, b.squares, true, b.smallPieces, 3));
    struct Strip {
        const CBitmap& bitmap;
        int x, y, width, height;
    };
    const Strip strips[] = {{b.leftStrip, 0, 0, 16, 212},
                            {b.rightStrip, 208, 0, 8, 212},
                            {b.topStrip, 16, 0, 192, 14},
                            {b.bottomStrip, 16, 206, 192, 6}};
    for (const Strip& strip : strips) {
        int differ = 0;
        for (int y = 0; y < strip.height; ++y)
            for (int x = 0; x < strip.width; ++x)
                differ += dc.Pixel(strip.x + x, strip.y + y) != strip.bitmap.Pixel(x, y);
        EXPECT_EQ(differ, 0) << "strip at " << strip.x << "," << strip.y;
    }

    view->DrawCoordinates(dc, 24, true);
    EXPECT_EQ(dc.Pixel(8, 30), b.leftStripFlipped.Pixel(8, 30));
    // The top strip begins at x 16, so screen column 30 is its column 14. The left strip begins at
    // 0 and needs no shift.
    EXPECT_EQ(dc.Pixel(30, 7), b.topStripFlipped.Pixel(14, 7));
}

TEST_F(BoardPaint, MarkerFramesAreOnePixelRedOutlines) {
    state->perGame.markerFrom = 0x41;  // e2: x 120..149, y 180..209
    state->perGame.markerTo = 0x34;    // d5: x 90..119, y 90..119
    Repaint();
    CDeviceContext screen = Screen();
    const Colour red = Rgb(255, 0, 0);
    // The four corners of e2 come first, then the middle of each side. The checks after them look
    // one pixel inside the frame and one pixel to either side of it.
    const Point edges[] = {{120, 180}, {149, 180}, {120, 209}, {149, 209},
                           {135, 180}, {120, 195}, {149, 195}, {135, 209}};
    for (const Point& p : edges) EXPECT_EQ(screen.Pixel(p.x, p.y), red) << p.x << "," << p.y;
    EXPECT_NE(screen.Pixel(121, 181), red);
    EXPECT_NE(screen.Pixel(119, 195), red);
    EXPECT_NE(screen.Pixel(150, 195), red);
    EXPECT_EQ(screen.Pixel(90, 90), red);
    EXPECT_EQ(screen.Pixel(119, 119), red);
}

TEST_F(BoardPaint, LastMoveArrowOnlyWhenHighlighted) {
    const Colour yellow = Rgb(250, 250, 80);
    state->perGame.arrowMove = EngineMove{0x41, WhitePawn, 0x43, 0};
    state->options.highlightLastMove = false;
    Repaint();
    // The arrow move is already set here, so the option alone keeps it off the screen. The point
    // lies in e3, which is empty, so no piece can hide or imitate the shaft.
    EXPECT_NE(Screen().Pixel(135, 170), yellow);
    state->options.highlightLastMove = true;
    Repaint();
    CDeviceContext screen = Screen();
    EXPECT_EQ(screen.Pixel(135, 170), yellow);  // the shaft
    EXPECT_EQ(screen.Pixel(135, 145), yellow);  // the head
    EXPECT_NE(screen.Pixel(135, 193), yellow);  // in the notch
    EXPECT_NE(screen.Pixel(129, 170), yellow);  // beside the shaft
    EXPECT_EQ(screen.Pixel(132, 170), Black);   // its outline
}

TEST_F(BoardPaint, PromotionPiecesComeFromCases) {
    ASSERT_TRUE(view->LoadBitmaps(137, 142, 144));  // the board uses Leipzig
    CBitmap cases;
    ASSERT_TRUE(LoadBoardBitmap(cases, view->BitmapFolder().c_str(), PromotionPiecesBitmapId));
    CBitmap white;
    ASSERT_TRUE(white.Create(30, 30));
    CBitmap target;
    for (std::uint8_t side : {std::uint8_t{0}, std::uint8_t{1}}) {
        // A new bitmap for each side keeps the white pieces of the first round from being mistaken
        // for the black ones of the second.
        ASSERT_TRUE(target.Create(150, 81));
        CDeviceContext dc(target);
        PaintPromotionPieces(dc, Rect{0, 0, 150, 81}, cases, side);
        // Queen, rook, bishop, knight from x 15 at y 40, over the white client.
        const int whiteCells[4] = {4, 3, 2, 1};
        for (int i = 0; i < 4; ++i) {
            // Black cells follow the six white ones, so the black queen is 4 + 6 = 10 and the
            // black knight 1 + 6 = 7.
            int cell = whiteCells[i] + (side == 1 ? 6 : 0);
            // The white bitmap stands in for the squares picture. It is only one square wide, so
            // the light square, which is read from its left end, must be asked for.
            EXPECT_TRUE(ShowsSquare(dc, 15 + 30 * i, 40, 30, white, false, cases, cell))
                << "side " << int(side) << " cell " << i;
        }
    }
}

}  // namespace
