// Drawing at a scale: logical units in, device pixels out, at whole and at fractional scales;
// the window's framebuffer at its scale and stylus points divided by it.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/qt/Internals.h"
#include "platform/qt/art/Picture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace {

// The device columns in a device row where the colour changes from one pixel to the next.
std::vector<int> ColourEdges(const CBitmap& bitmap, int deviceY) {
    std::vector<int> edges;
    for (int x = 1; x < bitmap.DeviceWidth(); ++x)
        if (bitmap.DevicePixel(x, deviceY) != bitmap.DevicePixel(x - 1, deviceY))
            edges.push_back(x);
    return edges;
}

}  // namespace

TEST(ScaleTest, RectanglesMeetOnTheDeviceAtAFractionalScale) {
    // At 1.5, logical edges 10, 11, 12, 13 fall on device 15, 16.5, 18, 19.5: rounded to
    // 15, 17, 18, 20, every unit covered once, no gap and no overlap.
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(20, 4, White, 1.5));
    EXPECT_EQ(bitmap.Width(), 20);
    EXPECT_EQ(bitmap.DeviceWidth(), 30);
    EXPECT_EQ(bitmap.DeviceHeight(), 6);
    CDeviceContext dc(bitmap);
    EXPECT_EQ(dc.Width(), 20);
    EXPECT_DOUBLE_EQ(dc.Scale(), 1.5);
    const Colour colours[3] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255)};
    for (int i = 0; i < 3; ++i) dc.FillRect(Rect{10 + i, 0, 11 + i, 4}, colours[i]);
    EXPECT_EQ(ColourEdges(bitmap, 3), (std::vector<int>{15, 17, 18, 20}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dc.Pixel(10 + i, 2), colours[i]) << i;

    // A copy between surfaces of one scale moves device pixels unchanged, to the device
    // place of its logical target.
    CBitmap target;
    ASSERT_TRUE(target.Create(20, 4, Black, 1.5));
    CDeviceContext targetDc(target);
    targetDc.Copy(4, 0, 3, 4, bitmap, 10, 0);
    EXPECT_EQ(ColourEdges(target, 0), (std::vector<int>{6, 8, 9, 11}));
    EXPECT_EQ(targetDc.Pixel(4, 0), colours[0]);
    EXPECT_EQ(targetDc.Pixel(6, 3), colours[2]);
    EXPECT_EQ(targetDc.Pixel(7, 3), Black);

    // The clip is logical too.
    targetDc.SetClip(Rect{0, 0, 2, 4});
    targetDc.FillRect(target.Bounds(), White);
    EXPECT_EQ(ColourEdges(target, 1).front(), 3);
}

TEST(ScaleTest, SourcesOfAnotherScaleAreEnlargedOnTheWay) {
    // A scale-1 bitmap copied onto a scale-3 surface: whole pixels repeated, the key kept out.
    CBitmap small;
    ASSERT_TRUE(small.Create(2, 1, TransparentColour));
    CDeviceContext smallDc(small);
    smallDc.FillRect(Rect{1, 0, 2, 1}, Rgb(200, 0, 0));
    CBitmap big;
    ASSERT_TRUE(big.Create(4, 2, Rgb(0, 0, 90), 3.0));
    CDeviceContext bigDc(big);
    bigDc.CopyTransparent(1, 0, 2, 1, small, 0, 0);
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(big.DevicePixel(x, 2), x >= 6 && x < 9 ? Rgb(200, 0, 0) : Rgb(0, 0, 90)) << x;
    EXPECT_EQ(big.DevicePixel(6, 3), Rgb(0, 0, 90));  // the second logical row is untouched
}

TEST(ScaleTest, LinesAndTextAreDrawnAtTheDeviceSize) {
    for (double scale : {2.0, 2.5}) {
        SCOPED_TRACE(scale);
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.Create(40, 40, White, scale));
        CDeviceContext dc(bitmap);
        // A 1-unit horizontal line on row 5 covers exactly that row's device pixels, crisp
        // even where they do not meet whole device pixels.
        Point line[2] = {{2, 5}, {30, 5}};
        dc.Polyline(line, 2);
        int top = static_cast<int>(std::floor(5 * scale + 0.5));
        int bottom = static_cast<int>(std::floor(6 * scale + 0.5));
        int x = static_cast<int>(10 * scale);
        EXPECT_EQ(bitmap.DevicePixel(x, top - 1), White);
        for (int y = top; y < bottom; ++y) EXPECT_EQ(bitmap.DevicePixel(x, y), Black) << y;
        EXPECT_EQ(bitmap.DevicePixel(x, bottom), White);

        // A diagonal edge is antialiased: grey levels between black and white, which an
        // enlarged 1-pixel drawing never has.
        Point polygon[3] = {{2, 10}, {30, 20}, {2, 30}};
        dc.SelectBrush(Brush{Black, Brush::Style::Solid});
        dc.Polygon(polygon, 3);
        std::set<Colour> greys;
        for (int y = 0; y < bitmap.DeviceHeight(); ++y)
            for (int px = 0; px < bitmap.DeviceWidth(); ++px)
                greys.insert(bitmap.DevicePixel(px, y));
        EXPECT_GT(greys.size(), 8u);
    }

    // Text: the glyphs of an 11-unit font at scale 3 are drawn with 33-pixel outlines, so
    // their strokes are not 3 × 3 blocks of one colour.
    CBitmap text;
    ASSERT_TRUE(text.Create(60, 14, White, 3.0));
    CDeviceContext textDc(text);
    textDc.DrawText("Ngf3", Rect{0, 0, 60, 14}, TextSingleLine);
    int mixedBlocks = 0;
    for (int by = 0; by < 14; ++by)
        for (int bx = 0; bx < 60; ++bx) {
            std::set<Colour> block;
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx)
                    block.insert(text.DevicePixel(3 * bx + dx, 3 * by + dy));
            if (block.size() > 1) ++mixedBlocks;
        }
    EXPECT_GT(mixedBlocks, 20);
}

namespace {

struct StylusLog {
    std::vector<Message> stylus;
    int paints = 0;
};

std::intptr_t LogStylus(CWindow& window, const Message& message) {
    auto* log = static_cast<StylusLog*>(window.UserData());
    if (log != nullptr) {
        if (message.kind == MessageKind::StylusDown || message.kind == MessageKind::StylusMove ||
            message.kind == MessageKind::StylusUp)
            log->stylus.push_back(message);
        if (message.kind == MessageKind::Paint) {
            ++log->paints;
            message.context->FillRect(Rect{0, 0, 10, 10}, Rgb(0, 0, 200));
        }
    }
    return DefaultWindowProcedure(window, message);
}

}  // namespace

TEST(ScaleTest, WindowFramebufferFollowsTheScaleAndStylusPointsAreDividedByIt) {
    StylusLog log;
    auto window = CWindow::Create("Scale", 240, 100, &LogStylus, &log);
    ASSERT_NE(window, nullptr);
    EXPECT_DOUBLE_EQ(window->Scale(), Zoom());
    window->Show();
    PumpMessages(20);

    EXPECT_FALSE(window->SetScale(0.0));
    EXPECT_FALSE(window->SetScale(100.0));
    ASSERT_TRUE(window->SetScale(1.5));
    EXPECT_DOUBLE_EQ(window->Scale(), 1.5);
    EXPECT_EQ(window->ClientRect(), (Rect{0, 0, 240, 100}));
    // The whole client area waits for its paint at the new size.
    EXPECT_EQ(window->UpdateRect(), (Rect{0, 0, 240, 100}));
    window->UpdateNow();
    EXPECT_GE(log.paints, 1);
    CDeviceContext dc = window->DeviceContext();
    EXPECT_DOUBLE_EQ(dc.Scale(), 1.5);  // the offscreen screen's device pixel ratio is 1
    EXPECT_EQ(dc.Width(), 240);
    EXPECT_EQ(dc.DevicePixel(14, 14), Rgb(0, 0, 200));
    EXPECT_EQ(dc.DevicePixel(20, 20), White);

    QWidget* view = window->Internals()->view;
    EXPECT_EQ(view->width(), 360);
    EXPECT_EQ(view->height(), 150);
    // Screen point / 1.5, rounded down: 91 / 1.5 = 60.7, 46 / 1.5 = 30.7, 1 / 1.5 = 0.7.
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(91, 46));
    QTest::mouseMove(view, QPoint(1, 1));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(359, 149));
    ASSERT_GE(log.stylus.size(), 2u);
    EXPECT_EQ(log.stylus.front().kind, MessageKind::StylusDown);
    EXPECT_EQ(log.stylus.front().point.x, 60);
    EXPECT_EQ(log.stylus.front().point.y, 30);
    EXPECT_EQ(log.stylus.back().kind, MessageKind::StylusUp);
    EXPECT_EQ(log.stylus.back().point.x, 239);
    EXPECT_EQ(log.stylus.back().point.y, 99);
    window->Destroy();
}

TEST(ScaleTest, PicturesArePreparedAtTheDeviceSizeFromTheirOutlines) {
    const std::string folder = PAWNWISE_TEST_DATA "/../../resources/bitmaps";
    const int ids[] = {137, 116, 144, 146, 135, 142, 145, 130, 127, 128, 134, 131, 132, 115};
    for (int id : ids) {
        SCOPED_TRACE(id);
        CBitmap file, prepared;
        ASSERT_TRUE(file.LoadPicture(folder.c_str(), id));
        EXPECT_DOUBLE_EQ(file.Scale(), 1.0);
        ASSERT_TRUE(prepared.LoadPicture(folder.c_str(), id, 2.5));
        // The same logical size, the device size of the scale.
        EXPECT_EQ(prepared.Width(), file.Width());
        EXPECT_EQ(prepared.Height(), file.Height());
        EXPECT_EQ(prepared.DeviceWidth(), static_cast<int>(std::floor(file.Width() * 2.5 + 0.5)));
        EXPECT_EQ(prepared.DeviceHeight(), static_cast<int>(std::floor(file.Height() * 2.5 + 0.5)));
        // Drawn with its soft edges kept out of the colours: no pixel of the key colour is
        // anything but see-through, so a key transfer leaves no grey fringe.
        CBitmap target;
        ASSERT_TRUE(target.Create(file.Width(), file.Height(), Rgb(10, 90, 10), 2.5));
        CDeviceContext dc(target);
        dc.CopyTransparent(0, 0, file.Width(), file.Height(), prepared, 0, 0);
        for (int y = 0; y < target.DeviceHeight(); ++y)
            for (int x = 0; x < target.DeviceWidth(); ++x)
                ASSERT_NE(target.DevicePixel(x, y), TransparentColour) << x << "," << y;
    }

    // A picture the program has no drawing for is its file enlarged; one it has a drawing
    // for is drawn anew. At a whole scale the enlarged one is made of blocks of one colour.
    std::string copy = testing::TempDir() + "/999.png";
    ASSERT_TRUE(
        QImage(QString::fromStdString(folder + "/116.png")).save(QString::fromStdString(copy)));
    CBitmap enlarged, drawn;
    ASSERT_TRUE(enlarged.LoadPicture(testing::TempDir().c_str(), 999, 3.0));
    ASSERT_TRUE(drawn.LoadPicture(folder.c_str(), 116, 3.0));
    auto mixedBlocks = [](const CBitmap& bitmap) {
        int mixed = 0;
        for (int by = 0; by < bitmap.Height(); ++by)
            for (int bx = 0; bx < bitmap.Width(); ++bx) {
                std::set<Colour> block;
                for (int d = 0; d < 9; ++d)
                    block.insert(bitmap.DevicePixel(3 * bx + d % 3, 3 * by + d / 3));
                mixed += block.size() > 1;
            }
        return mixed;
    };
    EXPECT_EQ(mixedBlocks(enlarged), 0);
    EXPECT_GT(mixedBlocks(drawn), 500);
    EXPECT_FALSE(drawn.LoadPicture(folder.c_str(), 4242, 2.0));  // no such file
}

// At scales where a strip's corner and its far edge round other ways than its size, the
// board frame's strips are still drawn (not their files enlarged), and a copy of a whole
// bitmap fills its whole target: the Setup board's frame shows no seam.
TEST(ScaleTest, FrameStripsMeetWithoutASeamAtAnyScale) {
    const std::string folder = PAWNWISE_TEST_DATA "/../../resources/bitmaps";
    for (double scale : {3.2, 3.27, 2.7}) {
        SCOPED_TRACE(scale);
        for (int id : {130, 127, 128, 134, 131, 132}) {
            SCOPED_TRACE(id);
            CBitmap prepared;
            ASSERT_TRUE(prepared.LoadPicture(folder.c_str(), id, scale));
            const QImage drawn = art::RenderPicture(id, scale);
            ASSERT_EQ(drawn.width(), prepared.DeviceWidth());
            ASSERT_EQ(drawn.height(), prepared.DeviceHeight());
            int different = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    different += (drawn.pixel(x, y) & 0xFFFFFFu) != prepared.DevicePixel(x, y);
            EXPECT_EQ(different, 0);
        }
        // The top strip (192 units) at 16 units from the left: 16 x 3.2 = 51.2 and 208 x 3.2
        // = 665.6 round to 51 and 666, a span of 615 device pixels, the strip 614 wide.
        CBitmap strip, target;
        ASSERT_TRUE(strip.Create(192, 14, Rgb(200, 0, 0), scale));
        ASSERT_TRUE(target.Create(216, 20, White, scale));
        CDeviceContext dc(target);
        dc.Copy(16, 0, 192, 14, strip, 0, 0);
        const int left = static_cast<int>(std::floor(16 * scale + 0.5));
        const int right = static_cast<int>(std::floor(208 * scale + 0.5));
        const int bottom = static_cast<int>(std::floor(14 * scale + 0.5));
        std::vector<int> white;
        for (int y = 0; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (target.DevicePixel(x, y) == White) white.push_back(x);
        EXPECT_TRUE(white.empty()) << white.size() << " white, first at " << white.front();
        EXPECT_EQ(target.DevicePixel(right, 0), White);
        EXPECT_EQ(target.DevicePixel(left - 1, 0), White);
        EXPECT_EQ(target.DevicePixel(left, bottom), White);
    }
}
