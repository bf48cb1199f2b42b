// The board at other scales than 1: drawn at the device size (no enlarged staircase), every
// square where its logical rectangle says at a fractional scale, stylus points divided by the
// scale, and the sprite working on device pixels.
#include <QImage>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <set>

#include "BoardFixture.h"
#include "platform/qt/Internals.h"

namespace {

using BoardScale = BoardFixture;

int Device(int logical, double scale) {
    return static_cast<int>(std::floor(logical * scale + 0.5));
}

// How many of the 3 × 3 device blocks of a logical rectangle at scale 3 hold more than one
// colour. An enlarged scale-1 picture has none: each block is one logical pixel.
template <typename Surface>
int MixedBlocks(const Surface& surface, const Rect& logical) {
    int mixed = 0;
    for (int y = logical.top; y < logical.bottom; ++y)
        for (int x = logical.left; x < logical.right; ++x) {
            std::set<Colour> colours;
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx)
                    colours.insert(surface.DevicePixel(3 * x + dx, 3 * y + dy));
            if (colours.size() > 1) ++mixed;
        }
    return mixed;
}

TEST_F(BoardScale, PieceEdgesAreDrawnAtTheDeviceSizeNotEnlarged) {
    ASSERT_TRUE(window->SetScale(3.0));
    Repaint();
    CDeviceContext screen = Screen();
    ASSERT_DOUBLE_EQ(screen.Scale(), 3.0);
    // The pictures were prepared at the scale.
    EXPECT_DOUBLE_EQ(view->Bitmaps().largePieces.Scale(), 3.0);
    EXPECT_EQ(view->Bitmaps().largePieces.DeviceWidth(), 1080);

    const Rect knight{180, 210, 210, 240};  // g1
    const Rect queen{90, 0, 120, 30};       // d8
    for (const Rect& square : {knight, queen}) {
        // Edges run through the blocks, with the soft colours of antialiasing.
        EXPECT_GT(MixedBlocks(screen, square), 40);
        std::set<Colour> colours;
        for (int y = 3 * square.top; y < 3 * square.bottom; ++y)
            for (int x = 3 * square.left; x < 3 * square.right; ++x)
                colours.insert(screen.DevicePixel(x, y));
        EXPECT_GT(colours.size(), 20u);
    }
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 720; ++x)
            ASSERT_NE(screen.DevicePixel(x, y), TransparentColour) << x << "," << y;

    // The measure tells the two apart: the scale-1 strip enlarged onto the same device
    // size is a staircase, every block of one colour.
    CBitmap strip;
    ASSERT_TRUE(LoadBoardBitmap(strip, view->BitmapFolder().c_str(), 116));
    CBitmap enlarged;
    ASSERT_TRUE(enlarged.Create(30, 30, Rgb(178, 132, 94), 3.0));
    CDeviceContext enlargedDc(enlarged);
    enlargedDc.CopyTransparent(0, 0, 30, 30, strip, 30, 0);  // the white knight's cell
    EXPECT_EQ(MixedBlocks(enlarged, Rect{0, 0, 30, 30}), 0);
}

TEST_F(BoardScale, SquaresAndFramesLandOnTheirRectanglesAtAFractionalScale) {
    const double scale = 1.5;
    ASSERT_TRUE(window->SetScale(scale));
    state->perGame.markerFrom = SquareFromText("e2");
    Repaint();
    CDeviceContext screen = Screen();
    const CBitmap& squares = view->Bitmaps().squares;
    ASSERT_DOUBLE_EQ(squares.Scale(), scale);
    const Colour light = squares.DevicePixel(0, 0);
    const Colour dark = squares.DevicePixel(squares.DeviceWidth() - 1, 0);
    ASSERT_NE(light, dark);
    // Every square's first and last device pixel show its own colour (pieces keep off the
    // corners): the squares tile the 360 × 360 device board without gaps or overlaps.
    for (int file = 0; file < 8; ++file)
        for (int rank = 0; rank < 8; ++rank) {
            const auto square = static_cast<std::uint8_t>(file * 16 + rank);
            if (square == state->perGame.markerFrom) continue;
            Rect r = view->BoardSquareRect(square);
            Colour expected = IsDarkSquare(square) ? dark : light;
            SCOPED_TRACE(testing::Message() << "file " << file << " rank " << rank);
            EXPECT_EQ(screen.DevicePixel(Device(r.left, scale), Device(r.top, scale)), expected);
            EXPECT_EQ(screen.DevicePixel(Device(r.right, scale) - 1, Device(r.bottom, scale) - 1),
                      expected);
        }
    // The marker frame covers the square's outermost device pixels and nothing outside.
    Rect e2 = view->BoardSquareRect(state->perGame.markerFrom);
    const Colour red = Rgb(255, 0, 0);
    int middle = Device(e2.top + 15, scale);
    EXPECT_EQ(screen.DevicePixel(Device(e2.left, scale), middle), red);
    EXPECT_EQ(screen.DevicePixel(Device(e2.right, scale) - 1, middle), red);
    EXPECT_NE(screen.DevicePixel(Device(e2.left, scale) - 1, middle), red);
    EXPECT_NE(screen.DevicePixel(Device(e2.right, scale), middle), red);
    EXPECT_NE(screen.DevicePixel(Device(e2.left, scale) + 2, middle), red);
}

TEST_F(BoardScale, StylusPointsAreDividedByTheScaleBeforeTheBoardSeesThem) {
    ASSERT_TRUE(window->SetScale(1.5));
    Repaint();
    QWidget* view = window->Internals()->view;
    ASSERT_EQ(view->width(), 360);
    // e2 is x 120..149, y 180..209; e4 y 120..149. At 1.5, screen column 224 is logical
    // 149.3 (still the e-file) and 225 would be 150 (the f-file).
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(224, 292));
    EXPECT_EQ(state->perGame.markerFrom, SquareFromText("e2"));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(180, 224));
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].from, SquareFromText("e2"));
    EXPECT_EQ(played[0].to, SquareFromText("e4"));

    // A tap at screen column 225 lands on the f-file.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(225, 292));
    EXPECT_EQ(state->perGame.markerFrom, SquareFromText("f2"));
}

TEST_F(BoardScale, ADragThatGoesBackLeavesTheBoardAsAFullPaintDrawsIt) {
    for (double scale : {2.0, 2.5}) {
        SCOPED_TRACE(scale);
        ASSERT_TRUE(window->SetScale(scale));
        Repaint();
        Point a = Centre("e2");
        Send(MessageKind::StylusDown, a);
        Send(MessageKind::StylusMove, Point{a.x + 7, a.y - 41});
        // The board without the piece is held at the screen's pixel size.
        EXPECT_DOUBLE_EQ(view->SpriteBackground().Scale(), scale);
        EXPECT_EQ(view->SpriteBackground().DeviceWidth(), Device(240, scale));
        Send(MessageKind::StylusMove, Centre("e6"));
        Send(MessageKind::StylusUp, Centre("e6"));  // no legal move: the pawn goes back
        EXPECT_TRUE(played.empty());
        window->UpdateNow();
        QImage afterDrag =
            window->Internals()->surface.image.copy(0, 0, Device(240, scale), Device(240, scale));
        Repaint();
        QImage fresh =
            window->Internals()->surface.image.copy(0, 0, Device(240, scale), Device(240, scale));
        EXPECT_TRUE(afterDrag == fresh);
    }
}

}  // namespace
