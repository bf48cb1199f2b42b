/*
 * Checks the calculations beneath the board view against tables of worked values: squares to
 * pixels and back, the arrow's outline, the timing of glides, the choice of sound and the pieces
 * offered at promotion. No window or view is needed, because the functions take plain numbers,
 * moves and rectangles. Squares are coded with the file in the high four bits and the rank in the
 * low four, so e4 is 0x43. The tables favour the edges, where a value one pixel further gives
 * another answer.
 */
#include <gtest/gtest.h>

#include "board/BoardGeometry.h"
#include "board/MoveAnimation.h"
#include "board/MoveSound.h"
#include "board/PromotionDialog.h"
#include "rules/Position.h"

namespace {

TEST(BoardGeometry, SquareRectInBothOrientationsAndSizes) {
    struct Case {
        const char* square;
        int x0, y0, size;
        bool flipped;
        Rect expected;
    };
    // Unflipped, the left edge is file * size and the top is (7 - rank) * size; flipping mirrors
    // both. e4 has file 4 and rank 3, giving 120 and 120, or flipped (7 - 4) * 30 = 90 and 3 * 30
    // = 90. At size 24 the squares begin at (16, 14), so h1 starts at 16 + 7 * 24 = 184 and 14 + 7
    // * 24 = 182.
    const Case cases[] = {
        {"a1", 0, 0, 30, false, {0, 210, 30, 240}},
        {"a1", 0, 0, 30, true, {210, 0, 240, 30}},
        {"e4", 0, 0, 30, false, {120, 120, 150, 150}},
        {"e4", 0, 0, 30, true, {90, 90, 120, 120}},
        {"h8", 0, 0, 30, false, {210, 0, 240, 30}},
        {"e4", 5, 7, 30, false, {125, 127, 155, 157}},
        // The small board leaves room for its strips.
        {"a8", 0, 0, 24, false, {16, 14, 40, 38}},
        {"h1", 0, 0, 24, false, {184, 182, 208, 206}},
        {"a8", 0, 0, 24, true, {184, 182, 208, 206}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.square);
        EXPECT_EQ(SquareRect(SquareFromText(c.square), c.x0, c.y0, c.size, c.flipped), c.expected);
    }
}

TEST(BoardGeometry, SquareFromPointIsTheInverseAndRejectsTheOutside) {
    struct Case {
        int x, y, size;
        bool flipped;
        int expected;
    };
    // 0xFF answers a point outside the squares. Negative offsets need their own cases because
    // integer division truncates toward zero: -5 / 30 is 0, which would pass for file a. The same
    // holds for x 15 on the small board, one pixel left of its first square.
    const Case cases[] = {
        {0, 239, 30, false, 0x00},   {239, 0, 30, false, 0x77},   {120, 120, 30, false, 0x43},
        {149, 149, 30, false, 0x43}, {90, 90, 30, true, 0x43},    {0, 0, 30, true, 0x70},
        {240, 100, 30, false, 0xFF}, {100, 240, 30, false, 0xFF}, {-5, 100, 30, false, 0xFF},
        {100, -1, 30, false, 0xFF},  {16, 14, 24, false, 0x07},   {15, 20, 24, false, 0xFF},
        {20, 13, 24, false, 0xFF},   {207, 205, 24, false, 0x70}, {208, 100, 24, false, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " size " << c.size);
        EXPECT_EQ(SquareFromPoint(c.x, c.y, 0, 0, c.size, c.flipped), c.expected);
    }
    for (int s = 0; s < 0x78; ++s) {
        // Codes with a low half of 8 to 15 lie between the files and are no squares; 0x77, h8, is
        // the last real one.
        if (!IsOnBoard(s)) continue;
        for (bool flipped : {false, true}) {
            Rect r = SquareRect(s, 0, 0, 30, flipped);
            EXPECT_EQ(SquareFromPoint(r.left, r.top, 0, 0, 30, flipped), s);
            // Right and bottom are exclusive, so the last pixel of a square is one less in each
            // direction.
            EXPECT_EQ(SquareFromPoint(r.right - 1, r.bottom - 1, 0, 0, 30, flipped), s);
        }
    }
}

TEST(BoardGeometry, PieceCodesMapToStripCells) {
    // The strip holds the white pieces in cells 0 to 5 and the black ones in the same order from 6
    // on, so a black code, 8 higher than its white twin, maps 6 cells further. Codes 6 and 7 have
    // no piece.
    const int expected[14] = {5, 2, 1, 3, 0, 4, -1, -1, 11, 8, 7, 9, 6, 10};
    for (int code = 0; code < 14; ++code) EXPECT_EQ(PieceStripIndex(code), expected[code]);
    EXPECT_EQ(PieceStripIndex(0xFF), -1);
    // A square is dark when file plus rank is even: a1 gives 0, while a8 gives 7 and b1 gives 1.
    EXPECT_TRUE(IsDarkSquare(0x00));
    EXPECT_FALSE(IsDarkSquare(0x07));
    EXPECT_FALSE(IsDarkSquare(0x10));
}

TEST(BoardGeometry, ArrowPolygonOfE2E4) {
    Point points[20];
    ASSERT_EQ(ArrowPolygon(135, 195, 135, 135, 30, points, 20), 9);
    // The outline is closed, its ninth point repeating the first. The fourth point is the tip on
    // the target's centre, and the eighth cuts a notch 7 pixels deep into the tail.
    const Point expected[9] = {{132, 195}, {132, 147}, {126, 153}, {135, 135}, {143, 153},
                               {137, 147}, {137, 195}, {135, 188}, {132, 195}};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].x, expected[i].x);
        EXPECT_EQ(points[i].y, expected[i].y);
    }
    // A diagonal, where both components and the truncation toward zero matter.
    ASSERT_EQ(ArrowPolygon(15, 225, 225, 15, 30, points, 20), 9);
    const Point diagonal[9] = {{13, 223}, {215, 21}, {207, 21}, {225, 15}, {218, 32},
                               {218, 24}, {16, 226}, {19, 220}, {13, 223}};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].x, diagonal[i].x);
        EXPECT_EQ(points[i].y, diagonal[i].y);
    }
    // Too little room for the nine points and an arrow without length, which has no direction,
    // both give 0 points.
    EXPECT_EQ(ArrowPolygon(135, 195, 135, 135, 30, points, 7), 0);
    EXPECT_EQ(ArrowPolygon(135, 195, 135, 195, 30, points, 20), 0);
}

TEST(MoveAnimation, StepsAndPeriodsBySpeedAndDistance) {
    struct Case {
        const char* name;
        int dx, dy, speed;
        bool thereAndBack;
        int steps, period;
    };
    // Steps follow the straight distance: g1 to f3 is the root of 30² + 60², about 67 pixels, and
    // takes 58 slow steps. The hint asks for the fast speed but gets the period of the slow one.
    // Without distance there are 0 steps, so code dividing by the step count has to expect that.
    const Case cases[] = {
        {"e2-e4 medium", 0, -60, AnimationMedium, false, 39, 4},
        {"g1-f3 slow", -30, -60, AnimationSlow, false, 58, 8},
        {"a1-h8 fast", 210, -210, AnimationFast, false, 40, 5},
        {"e2-e4 other speed", 0, -60, 7, false, 26, 20},
        {"hint e2-e4", 0, -60, AnimationFast, true, 52, 8},
        {"no distance", 0, 0, AnimationMedium, false, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAnimationTiming timing = AnimationTiming(c.dx, c.dy, 30, c.speed, c.thereAndBack);
        EXPECT_EQ(timing.stepCount, c.steps);
        EXPECT_EQ(timing.period, c.period);
    }
}

TEST(MoveSound, FileByMoverAndCapturedPiece) {
    struct Case {
        const char* name;
        EngineMove move;
        int expected;
    };
    // A quiet move is graded by its piece; a promotion counts as the new queen, not the pawn. For
    // a capture the flags also carry the piece taken, and both pieces matter: a rook taken by a
    // rook gives 3, but by a bishop 4.
    const Case cases[] = {
        {"illegal drop", NoMove, 0},
        {"quiet pawn", {0x14, WhitePawn, 0x16, 0}, 1},
        {"quiet black knight", {0x67, BlackKnight, 0x55, 0}, 1},
        {"quiet king", {0x40, WhiteKing, 0x50, 0}, 2},
        {"castling", {0x40, WhiteKing, 0x60, FlagCastling}, 2},
        {"quiet queen promotion", {0x46, WhiteQueen, 0x47, FlagPromotion}, 2},
        {"pawn takes pawn", {0x43, WhitePawn, 0x34, FlagCapture | BlackPawn}, 3},
        {"queen takes bishop", {0x30, WhiteQueen, 0x74, FlagCapture | BlackBishop}, 3},
        {"rook takes rook", {0x40, WhiteRook, 0x47, FlagCapture | BlackRook}, 3},
        {"black rook takes rook", {0x47, BlackRook, 0x40, FlagCapture | WhiteRook}, 3},
        {"bishop takes rook", {0x22, BlackBishop, 0x00, FlagCapture | WhiteRook}, 4},
        {"queen captured", {0x30, WhiteKnight, 0x37, FlagCapture | BlackQueen}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MoveSoundNumber(c.move), c.expected);
    }
    EXPECT_STREQ(MoveSoundFile("/opt/pawnwise/", 3).c_str(), "/opt/pawnwise/move3.wav");
}

TEST(PromotionDialog, PieceUnderAPoint) {
    // A client 150 wide: the row starts at 15, 40 below the top.
    const Rect client{0, 0, 150, 81};
    struct Case {
        int x, y;
        std::uint8_t side;
        std::uint8_t expected;
    };
    // Four cells of 30 make a row 120 wide, which leaves (150 - 120) / 2 = 15 on each side. The
    // queen has x 15 to 44, the rook starts at 45, the knight ends at 134. Downwards, y 40 to 70
    // counts as a hit, 39 and 71 do not.
    const Case cases[] = {
        {15, 40, 0, WhiteQueen},  {44, 69, 0, WhiteQueen},   {45, 50, 0, WhiteRook},
        {75, 50, 0, WhiteBishop}, {105, 50, 0, WhiteKnight}, {15, 40, 1, BlackQueen},
        {80, 55, 1, BlackBishop}, {134, 70, 1, BlackKnight}, {135, 50, 0, Empty},
        {14, 50, 0, Empty},       {50, 39, 0, Empty},        {50, 71, 0, Empty},
        {60, 10, 0, Empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " side " << int(c.side));
        EXPECT_EQ(PromotionPieceAt(c.x, c.y, client, c.side), c.expected);
    }
}

}  // namespace
