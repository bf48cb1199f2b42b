#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "platform/qt/Text.h"
#include "platform/ui/DeviceContext.h"

namespace {

// Counts the pixels of a colour in a rectangle.
int CountColour(const CDeviceContext& dc, const Rect& r, Colour colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (dc.Pixel(x, y) == colour) ++n;
    return n;
}

}  // namespace

TEST(DrawingTest, TransparentCopyNeverWritesTheKeyColour) {
    // A 30 × 30 "piece": key colour around a red square.
    CBitmap piece;
    ASSERT_TRUE(piece.Create(60, 30, TransparentColour));
    CDeviceContext pieceDc(piece);
    pieceDc.FillRect(Rect{40, 10, 50, 20}, Rgb(255, 0, 0));

    CBitmap board;
    ASSERT_TRUE(board.Create(100, 100, Rgb(0, 0, 255)));
    CDeviceContext dc(board);
    dc.CopyTransparent(5, 5, 30, 30, piece, 30, 0);
    EXPECT_EQ(CountColour(dc, board.Bounds(), TransparentColour), 0);
    EXPECT_EQ(CountColour(dc, Rect{15, 15, 25, 25}, Rgb(255, 0, 0)), 100);
    EXPECT_EQ(dc.Pixel(5, 5), Rgb(0, 0, 255));

    // A plain copy does carry it, and clipping and surface edges cut the transfer.
    dc.SetClip(Rect{0, 0, 50, 50});
    dc.Copy(40, 40, 30, 30, piece, 0, 0);
    EXPECT_EQ(CountColour(dc, board.Bounds(), TransparentColour), 100);
    dc.ClearClip();
    dc.CopyTransparent(90, 90, 30, 30, piece, 30, 0);    // mostly off the surface
    dc.CopyTransparent(-20, -20, 30, 30, piece, 30, 0);  // red part lands at (0..0)
    EXPECT_EQ(CountColour(dc, board.Bounds(), TransparentColour), 100);
}

TEST(DrawingTest, CopyWithinOneSurfaceHandlesOverlap) {
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(20, 1, White));
    CDeviceContext dc(bitmap);
    for (int x = 0; x < 10; ++x) dc.FillRect(Rect{x, 0, x + 1, 1}, Rgb(x, 0, 0));
    dc.Copy(2, 0, 10, 1, dc, 0, 0);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(dc.Pixel(x + 2, 0), Rgb(x, 0, 0)) << x;
}

TEST(DrawingTest, RectangleOutlinesInsideAndFillsWithTheBrush) {
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(20, 20, Black));
    CDeviceContext dc(bitmap);
    dc.SelectPen(Pen{Rgb(255, 0, 0), 1});
    Brush old = dc.SelectBrush(Brush{Rgb(0, 255, 0)});
    EXPECT_EQ(old.colour, White);  // the default brush
    dc.Rectangle(Rect{2, 2, 12, 8});
    EXPECT_EQ(dc.Pixel(2, 2), Rgb(255, 0, 0));
    EXPECT_EQ(dc.Pixel(11, 7), Rgb(255, 0, 0));
    EXPECT_EQ(dc.Pixel(12, 8), Black);
    EXPECT_EQ(dc.Pixel(5, 5), Rgb(0, 255, 0));
    EXPECT_EQ(CountColour(dc, bitmap.Bounds(), Rgb(255, 0, 0)), 2 * 10 + 2 * 4);
}

TEST(DrawingTest, PolygonAndPolylineLandOnTheirPixels) {
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(40, 40, White));
    CDeviceContext dc(bitmap);
    // A marker frame of four two-point lines around the square (5, 5)–(15, 15).
    dc.SelectPen(Pen{Rgb(255, 0, 0), 1});
    const Point sides[4][2] = {
        {{5, 5}, {5, 14}}, {{5, 14}, {14, 14}}, {{14, 14}, {14, 5}}, {{5, 5}, {14, 5}}};
    for (const auto& side : sides) dc.Polyline(side, 2);
    EXPECT_EQ(CountColour(dc, bitmap.Bounds(), Rgb(255, 0, 0)), 36);
    EXPECT_EQ(CountColour(dc, Rect{6, 6, 14, 14}, Rgb(255, 0, 0)), 0);

    // A filled triangle with a black outline.
    dc.SelectPen(Pen{Black, 1});
    dc.SelectBrush(Brush{Rgb(250, 250, 80)});
    const Point triangle[] = {{20, 20}, {38, 20}, {20, 38}};
    dc.Polygon(triangle, 3);
    EXPECT_EQ(dc.Pixel(24, 24), Rgb(250, 250, 80));
    EXPECT_EQ(dc.Pixel(20, 20), Black);
    EXPECT_EQ(dc.Pixel(36, 36), White);
    // The clip keeps shapes inside.
    dc.SetClip(Rect{0, 0, 10, 10});
    const Point big[] = {{0, 0}, {39, 0}, {39, 39}, {0, 39}};
    dc.Polygon(big, 4);
    EXPECT_EQ(dc.Pixel(24, 24), Rgb(250, 250, 80));
    EXPECT_EQ(dc.Pixel(3, 3), Rgb(250, 250, 80));
}

TEST(DrawingTest, TextDrawsInsideItsRectangleWithItsAlignment) {
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(240, 28, White));
    CDeviceContext dc(bitmap);
    dc.DrawText("Last move 1. e4", Rect{2, 0, 238, 14}, TextLeft | TextTop | TextSingleLine);
    dc.DrawText("05:00 05:00", Rect{2, 0, 238, 14}, TextRight | TextTop | TextSingleLine);
    // Markup is never read: the brackets are text and take room.
    dc.DrawText("<b>x</b> & y", Rect{2, 14, 238, 28}, TextLeft | TextSingleLine);
    auto inked = [&](const Rect& r) { return r.Width() * r.Height() - CountColour(dc, r, White); };
    EXPECT_GT(inked(Rect{2, 0, 60, 14}), 20);     // left text
    EXPECT_GT(inked(Rect{180, 0, 238, 14}), 20);  // right-aligned clocks
    EXPECT_EQ(inked(Rect{110, 0, 150, 14}), 0);   // nothing in between
    EXPECT_EQ(inked(Rect{0, 0, 2, 28}), 0);       // nothing left of the rectangles
    Point size = dc.MeasureText("<b>x</b> & y");
    EXPECT_GT(size.x, dc.MeasureText("x & y").x);
    EXPECT_GT(inked(Rect{2, 14, 2 + size.x, 28}), 20);
    EXPECT_EQ(inked(Rect{4 + size.x, 14, 238, 28}), 0);
}

TEST(DrawingTest, TextWidensUtf8AndFallsBackToLatin1ByteByByte) {
    std::vector<int> offsets;
    // "Bücker" in UTF-8, then a Latin-1 "ü" (0xFC) that is no valid UTF-8.
    QString wide = Widen(
        "B\xC3\xBC"
        "cker \xFC",
        &offsets);
    EXPECT_EQ(wide, QString::fromUtf8("Bücker ü"));
    const std::vector<int> expected = {0, 1, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(offsets, expected);
    EXPECT_EQ(Narrow(wide),
              "B\xC3\xBC"
              "cker \xC3\xBC");
    EXPECT_EQ(Widen("\xF0\x9F\x98\x80").size(), 2);  // outside the BMP: a surrogate pair
    EXPECT_EQ(Widen("\xE0\x80\x80").size(), 3);      // overlong: three Latin-1 characters
}

TEST(DrawingTest, BitmapsLoadFromPixelsAndFiles) {
    const Colour pixels[] = {Rgb(1, 2, 3), TransparentColour, White, Black};
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadPixels(2, 2, pixels));
    EXPECT_EQ(bitmap.Pixel(1, 0), TransparentColour);
    std::string path = testing::TempDir() + "/bitmap.png";
    ASSERT_TRUE(bitmap.SavePng(path.c_str()));
    CBitmap loaded;
    ASSERT_TRUE(loaded.LoadFile(path.c_str()));
    EXPECT_EQ(loaded.Pixel(0, 0), Rgb(1, 2, 3));
    EXPECT_EQ(loaded.Pixel(1, 1), Black);
    EXPECT_FALSE(loaded.LoadFile("/nonexistent/x.png"));
    EXPECT_FALSE(loaded.IsValid());
    CDeviceContext dc(loaded);  // drawing on an empty bitmap does nothing
    dc.FillRect(Rect{0, 0, 5, 5}, Black);
    EXPECT_EQ(dc.Pixel(0, 0), 0u);
}

TEST(DrawingTest, LoadedBitmapsGoByTheKeyAloneWhateverTheirAlpha) {
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(192, 192, 192, 0));  // key, fully transparent
    image.setPixel(1, 0, qRgba(255, 0, 0, 128));    // a soft edge
    image.setPixel(2, 0, qRgba(255, 0, 0, 255));
    std::string path = testing::TempDir() + "/soft.png";
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
    CBitmap soft;
    ASSERT_TRUE(soft.LoadFile(path.c_str()));
    CBitmap target;
    ASSERT_TRUE(target.Create(3, 1, Rgb(0, 0, 255)));
    CDeviceContext dc(target);
    dc.CopyTransparent(0, 0, 3, 1, soft, 0, 0);
    EXPECT_EQ(dc.Pixel(0, 0), Rgb(0, 0, 255));
    EXPECT_EQ(dc.Pixel(1, 0), Rgb(255, 0, 0));  // hard edges: the key alone decides
    EXPECT_EQ(dc.Pixel(2, 0), Rgb(255, 0, 0));

    // The committed piece strip over a square: never a pixel of the key colour.
    CBitmap pieces;
    ASSERT_TRUE(pieces.LoadFile(PAWNWISE_TEST_DATA "/../../resources/bitmaps/116.png"));
    ASSERT_EQ(pieces.Width(), 360);
    CBitmap square;
    ASSERT_TRUE(square.Create(360, 30, Rgb(181, 136, 99)));
    CDeviceContext squareDc(square);
    squareDc.CopyTransparent(0, 0, 360, 30, pieces, 0, 0);
    EXPECT_EQ(CountColour(squareDc, square.Bounds(), TransparentColour), 0);
    EXPECT_LT(CountColour(squareDc, square.Bounds(), Rgb(181, 136, 99)), 360 * 30);
}
