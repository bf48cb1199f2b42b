#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <QWidget>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/qt/Internals.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace {

// What the window under test received.
struct Log {
    std::vector<Message> messages;
    int paints = 0;
    Rect lastUpdate;
    Colour paintColour = Rgb(10, 20, 30);

    int Count(MessageKind kind, int id = -1) const {
        int n = 0;
        for (const Message& m : messages)
            if (m.kind == kind && (id < 0 || m.id == id)) ++n;
        return n;
    }
};

std::intptr_t Procedure(CWindow& window, const Message& message) {
    auto* log = static_cast<Log*>(window.UserData());
    if (log == nullptr) return DefaultWindowProcedure(window, message);
    log->messages.push_back(message);
    if (message.kind == MessageKind::Paint) {
        ++log->paints;
        log->lastUpdate = message.updateRect;
        // Fills everything: the context must keep the colour inside the update rectangle.
        message.context->FillRect(window.ClientRect(), log->paintColour);
    }
    return DefaultWindowProcedure(window, message);
}

std::unique_ptr<CWindow> MakeWindow(Log& log) {
    return CWindow::Create("Test", 240, 100, &Procedure, &log);
}

QWidget* ViewOf(CWindow& window) {
    return window.Internals()->view;
}

}  // namespace

TEST(WindowTest, InvalidationsCoalesceIntoOnePaintOfTheirBounds) {
    Log log;
    auto window = MakeWindow(log);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(log.Count(MessageKind::Create), 1);
    window->Invalidate(Rect{10, 10, 20, 20}, false);
    window->Invalidate(Rect{50, 40, 60, 45}, false);
    window->Invalidate(Rect{200, 90, 300, 300}, false);  // clipped to the client area
    EXPECT_EQ(window->UpdateRect(), (Rect{10, 10, 240, 100}));
    PumpMessages(30);
    EXPECT_EQ(log.paints, 1);
    EXPECT_EQ(log.lastUpdate, (Rect{10, 10, 240, 100}));
    CDeviceContext dc = window->DeviceContext();
    EXPECT_EQ(dc.Pixel(10, 10), log.paintColour);
    EXPECT_EQ(dc.Pixel(9, 10), White);  // outside the update rectangle nothing was drawn
    EXPECT_TRUE(window->UpdateRect().IsEmpty());

    // UpdateNow paints at once; the queued request then finds nothing left to paint.
    window->Invalidate(nullptr, false);
    window->UpdateNow();
    EXPECT_EQ(log.paints, 2);
    PumpMessages(20);
    EXPECT_EQ(log.paints, 2);

    // Erasing whitens the invalidated part before the paint; Validate drops the paint.
    log.paintColour = White;
    dc.FillRect(window->ClientRect(), Black);
    window->Invalidate(Rect{0, 0, 5, 5}, true);
    window->Validate();
    PumpMessages(20);
    EXPECT_EQ(log.paints, 2);
    EXPECT_EQ(dc.Pixel(0, 0), Black);
}

TEST(WindowTest, StylusPointsAreDividedByTheZoom) {
    ASSERT_EQ(Zoom(), 2);
    Log log;
    auto window = MakeWindow(log);
    window->Show();
    QWidget* view = ViewOf(*window);
    EXPECT_EQ(view->width(), 480);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(61, 41));
    QTest::mouseMove(view, QPoint(100, 10));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(121, 81));
    std::vector<Message> stylus;
    for (const Message& m : log.messages)
        if (m.kind == MessageKind::StylusDown || m.kind == MessageKind::StylusUp)
            stylus.push_back(m);
    ASSERT_EQ(stylus.size(), 2u);
    EXPECT_EQ(stylus[0].point.x, 30);
    EXPECT_EQ(stylus[0].point.y, 20);
    EXPECT_EQ(stylus[1].kind, MessageKind::StylusUp);
    EXPECT_EQ(stylus[1].point.x, 60);
    EXPECT_EQ(stylus[1].point.y, 40);
}

TEST(WindowTest, DrawingOutsidePaintingReachesTheScreenBeforeTheCallReturns) {
    Log log;
    auto window = MakeWindow(log);
    window->Show();
    QWidget* frame = window->Internals()->topLevel;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    PumpMessages(20);
    QWidget* view = ViewOf(*window);
    QPoint origin = view->mapTo(frame, QPoint(0, 0));
    // No message is handled between the drawing and the look at the screen, as when a handler
    // draws and then sleeps.
    CDeviceContext dc = window->DeviceContext();
    dc.FillRect(Rect{10, 10, 20, 20}, Rgb(200, 0, 0));
    QImage screen = QGuiApplication::primaryScreen()->grabWindow(frame->winId()).toImage();
    EXPECT_EQ(screen.pixel(origin + QPoint(2 * 15, 2 * 15)) & 0xFFFFFFu, Rgb(200, 0, 0));
    EXPECT_EQ(screen.pixel(origin + QPoint(2 * 25, 2 * 25)) & 0xFFFFFFu, log.paintColour);
}

TEST(WindowTest, TimersFireByIdUntilKilled) {
    Log log;
    auto window = MakeWindow(log);
    EXPECT_FALSE(window->SetTimer(7, 0));
    ASSERT_TRUE(window->SetTimer(100, 5));
    ASSERT_TRUE(window->SetTimer(102, 5));
    EXPECT_TRUE(PumpMessagesUntil(
        [](void* l) {
            auto* lg = static_cast<Log*>(l);
            return lg->Count(MessageKind::Timer, 100) >= 3 &&
                   lg->Count(MessageKind::Timer, 102) >= 3;
        },
        &log, 5000));
    window->KillTimer(102);
    EXPECT_FALSE(window->HasTimer(102));
    int before = log.Count(MessageKind::Timer, 102);
    PumpMessages(30);
    EXPECT_EQ(log.Count(MessageKind::Timer, 102), before);
    EXPECT_GT(log.Count(MessageKind::Timer, 100), 3);
}

TEST(WindowTest, PostAndInvalidateFromAnotherThreadArriveOnTheMainThread) {
    Log log;
    auto window = MakeWindow(log);
    std::thread worker([&window] {
        window->Post(42, 4242);
        window->Invalidate(Rect{0, 0, 8, 8}, false);
    });
    worker.join();
    EXPECT_TRUE(PumpMessagesUntil(
        [](void* l) {
            auto* lg = static_cast<Log*>(l);
            return lg->Count(MessageKind::Posted, 42) == 1 && lg->paints == 1;
        },
        &log, 5000));
    for (const Message& m : log.messages) {
        if (m.kind == MessageKind::Posted) {
            EXPECT_EQ(m.value, 4242);
        }
    }
    EXPECT_EQ(log.lastUpdate, (Rect{0, 0, 8, 8}));
}

TEST(WindowTest, MenuToolbarAndAcceleratorsSendCommands) {
    Log log;
    auto window = MakeWindow(log);
    const MenuItem file[] = {{40006, "New game"}, {0, nullptr}, {40001, "Exit"}};
    const MenuDefinition menus[] = {{"File", file, 3}};
    ASSERT_TRUE(window->CreateMenuBar(menus, 1));
    CBitmap strip;
    ASSERT_TRUE(strip.Create(32, 16, TransparentColour));
    const ToolbarButton buttons[] = {{40044, false}, {40014, true}};
    ASSERT_TRUE(window->CreateToolbar(strip, 16, 16, buttons, 2));
    const Accelerator keys[] = {{ModifierControl, 'Q', 40001},
                                {ModifierNone, KeyDown, 397},
                                {ModifierNone, KeyEnter, 40016}};
    ASSERT_TRUE(window->SetAccelerators(keys, 3));
    window->Show();
    QWidget* frame = window->Internals()->topLevel;
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));

    auto* toolbar = frame->findChild<QToolBar*>();
    ASSERT_NE(toolbar, nullptr);
    QList<QAction*> actions = toolbar->actions();
    ASSERT_EQ(actions.size(), 2);
    actions[1]->trigger();
    EXPECT_TRUE(window->IsButtonChecked(40014));  // a check button toggles itself
    window->EnableButton(40044, false);
    EXPECT_FALSE(window->IsButtonEnabled(40044));
    actions[0]->trigger();  // disabled: nothing

    QTest::keyClick(frame, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(frame, Qt::Key_Down);
    QTest::keyClick(frame, Qt::Key_Return);
    QTest::keyClick(frame, Qt::Key_Enter, Qt::KeypadModifier);
    std::vector<std::pair<int, int>> commands;
    for (const Message& m : log.messages)
        if (m.kind == MessageKind::Command) commands.emplace_back(m.id, m.notification);
    const std::vector<std::pair<int, int>> expected = {{40014, NotifyClicked},
                                                       {40001, NotifyAccelerator},
                                                       {397, NotifyAccelerator},
                                                       {40016, NotifyAccelerator},
                                                       {40016, NotifyAccelerator}};
    EXPECT_EQ(commands, expected);
}

TEST(WindowTest, CloseGoesThroughTheProcedureAndDestroysOnce) {
    Log log;
    auto window = MakeWindow(log);
    window->Show();
    window->Internals()->topLevel->close();
    EXPECT_EQ(log.Count(MessageKind::Close), 1);
    EXPECT_EQ(log.Count(MessageKind::Destroy), 1);
    EXPECT_TRUE(window->IsDestroyed());
    EXPECT_FALSE(window->IsVisible());
    window->Destroy();
    window->Invalidate(nullptr, false);
    PumpMessages(20);
    EXPECT_EQ(log.Count(MessageKind::Destroy), 1);
    EXPECT_EQ(log.paints, 0);
}

struct FitCase {
    QSize available;
    double scale;
    QRect view;
    QRect pane;
};

// The client area keeps its shape at any factor; the room beside it goes to the pane once it
// is wide enough, and a narrow window centres the client area.
TEST(WindowTest, ClientAreaScalesToFitAndLeavesItsSpareRoomToThePane) {
    const QSize client(240, 320);
    const FitCase cases[] = {
        {{240, 320}, 1.0, {0, 0, 240, 320}, {}},
        {{100, 100}, 1.0, {0, 0, 240, 320}, {}},   // never below scale 1
        {{600, 800}, 2.5, {0, 0, 600, 800}, {}},   // whole
        {{660, 800}, 2.5, {30, 0, 600, 800}, {}},  // 60 to spare: too narrow
        {{850, 800}, 2.5, {0, 0, 600, 800}, {600, 0, 250, 800}},
        {{1280, 900}, 2.8125, {0, 0, 675, 900}, {675, 0, 605, 900}},
        {{500, 2000}, 500.0 / 240, {0, 0, 500, 667}, {}},  // narrow and tall: from the width
    };
    for (const FitCase& c : cases) {
        const ClientLayout layout = FitClient(client, c.available, MovesPaneMinimumUnits);
        EXPECT_DOUBLE_EQ(layout.scale, c.scale)
            << c.available.width() << "x" << c.available.height();
        EXPECT_EQ(layout.view, c.view) << c.available.width() << "x" << c.available.height();
        EXPECT_EQ(layout.pane, c.pane) << c.available.width() << "x" << c.available.height();
    }
}

TEST(WindowTest, ResizesFreelyAndComesBackOnTheScreen) {
    Log log;
    auto window = MakeWindow(log);
    QWidget* frame = window->Internals()->topLevel;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // A start size larger than the screen is made to fit.
    window->SetStartScale(50);
    EXPECT_LE(frame->height(), available.height());
    EXPECT_LE(frame->width(), available.width());
    // A place off the screen is brought back onto it, at a size no smaller than scale 1.
    WindowPlacement far;
    far.frame = Rect{available.right() + 500, available.bottom() + 500,
                     available.right() + 500 + 40, available.bottom() + 500 + 30};
    window->SetPlacement(far);
    window->Show();
    PumpMessages(50);
    EXPECT_TRUE(available.contains(frame->geometry().topLeft()));
    EXPECT_GE(ViewOf(*window)->width(), 240);
    EXPECT_GE(ViewOf(*window)->height(), 100);
    // The window resizes; its client area follows at the scale that fits.
    frame->resize(480 + 300, 400);
    PumpMessages(50);
    EXPECT_GT(window->ShownScale(), 1.0);
    EXPECT_EQ(ViewOf(*window)->width(), static_cast<int>(240 * window->ShownScale()));
    const WindowPlacement placement = window->Placement();
    EXPECT_EQ(placement.frame.Width(), frame->width());
    EXPECT_EQ(placement.frame.Height(), frame->height());
    EXPECT_FALSE(placement.maximised);
}

// A click into the pane names the byte under it, in the 8-bit text that was set.
TEST(WindowTest, PaneClickNamesTheByteOfTheText) {
    Log log;
    auto window = MakeWindow(log);
    window->Show();
    QWidget* frame = window->Internals()->topLevel;
    frame->resize(780, 200);  // scale 2: 300 pixels to spare
    PumpMessages(50);
    ASSERT_TRUE(window->IsPaneShown());
    // "é" takes two bytes and one UTF-16 unit; CR LF is one line break.
    window->SetPaneText("1. e4 \xC3\xA9\r\n2. Nf3 Nc6 *", 17, 20);
    auto* pane = frame->findChild<QPlainTextEdit*>();
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->extraSelections().size(), 1);
    EXPECT_EQ(pane->extraSelections()[0].cursor.selectedText(), "Nc6");
    const QTextBlock second = pane->document()->findBlockByNumber(1);
    QTextCursor at(second);
    at.setPosition(second.position() + 3);  // before the 'N' of Nf3
    const QRect before = pane->cursorRect(at);
    at.setPosition(second.position() + 4);
    const QRect after = pane->cursorRect(at);
    // Its left and its right edge are both the 'N', byte 13.
    for (int x : {before.left() + 1, after.left() - 1})
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(x, before.center().y()));
    std::vector<std::intptr_t> offsets;
    for (const Message& m : log.messages)
        if (m.kind == MessageKind::Command && m.id == MovesPaneId) offsets.push_back(m.value);
    EXPECT_EQ(offsets, (std::vector<std::intptr_t>{13, 13}));
    // Narrow again, the pane goes.
    frame->resize(300, 300);
    PumpMessages(50);
    EXPECT_FALSE(window->IsPaneShown());
}

// The toolbar keeps its start scale while the client area shows at least at it below the
// toolbar; in a smaller room both take one scale, the client area's.
TEST(WindowTest, ToolbarTakesTheClientAreasScaleWhereTheRoomIsSmall) {
    const QSize client(240, 268);
    const int extra = 12;  // pixels of the toolbar around its 16-unit icons
    struct Case {
        QSize room;
        double scale;
    };
    const Case cases[] = {
        {{240, 268 + 28}, 1.0},               // the smallest window
        {{100, 100}, 1.0},                    // never below 1
        {{360, 2000}, 1.5},                   // narrow and tall: the width's scale
        {{360, 12 + 355}, 1.25},              // the height's, toolbar and client area together
        {{600, 12 + 32 + 536}, 2.0},          // just room for both at the start scale
        {{600, 12 + 32 + 535}, 567.0 / 284},  // a pixel less: below it
        {{480, 1000}, 2.0},                   // wide enough
        {{1280, 1000}, 2.0},                  // large: the start scale, never more
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(FitToolbar(client, c.room, 16, extra, 2.0), c.scale)
            << c.room.width() << "x" << c.room.height();
}

namespace {

// What a main window with a menu bar and the eight buttons shows: its layout at one size.
struct ToolbarLayout {
    double scale = 0;
    QRect view;
    QSize icons;
    int toolbarHeight = 0;
    int buttonsShown = 0;
    bool overflow = false;

    bool operator==(const ToolbarLayout&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ToolbarLayout& l) {
    return out << "scale " << l.scale << " view " << l.view.x() << "," << l.view.y() << " "
               << l.view.width() << "x" << l.view.height() << " icons " << l.icons.width()
               << " toolbar " << l.toolbarHeight << " shown " << l.buttonsShown
               << (l.overflow ? " overflow" : "");
}

ToolbarLayout LayoutAt(CWindow& window, const QSize& size) {
    QWidget* frame = window.Internals()->topLevel;
    frame->resize(size);
    PumpMessages(30);
    auto* toolbar = frame->findChild<QToolBar*>();
    ToolbarLayout layout;
    layout.scale = window.ShownScale();
    layout.view = ViewOf(window)->geometry();
    layout.icons = toolbar->iconSize();
    layout.toolbarHeight = toolbar->height();
    for (QAction* action : toolbar->actions()) {
        QWidget* button = toolbar->widgetForAction(action);
        if (button != nullptr && button->isVisible()) ++layout.buttonsShown;
    }
    for (QWidget* child : toolbar->findChildren<QWidget*>())
        if (child->objectName() == QStringLiteral("qt_toolbar_ext_button") && child->isVisible())
            layout.overflow = true;
    return layout;
}

}  // namespace

// At the smallest size the eight buttons fit at the client area's scale; large windows keep
// the toolbar at its start size; the same size always gives the same layout, whichever way
// the window got there.
TEST(WindowTest, ToolbarFollowsTheScaleOfASmallWindowAndTheLayoutHoldsStill) {
    Log log;
    auto window = CWindow::Create("Test", 240, 268, &Procedure, &log);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Scale(), 2.0);  // the start scale of these tests
    const MenuItem file[] = {{40001, "Exit"}};
    const MenuDefinition menus[] = {{"File", file, 1}};
    ASSERT_TRUE(window->CreateMenuBar(menus, 1));
    CBitmap strip;
    ASSERT_TRUE(strip.Create(128, 16, TransparentColour));
    const ToolbarButton buttons[] = {{40044, false}, {40020, false}, {40045, false},
                                     {40016, false}, {40041, false}, {40014, true},
                                     {40012, false}, {40006, false}};
    ASSERT_TRUE(window->CreateToolbar(strip, 16, 16, buttons, 8));
    window->Show();
    PumpMessages(30);

    const ToolbarLayout smallest = LayoutAt(*window, QSize(100, 100));
    EXPECT_EQ(smallest.scale, 1.0) << smallest;
    EXPECT_EQ(smallest.icons, QSize(16, 16)) << smallest;
    EXPECT_EQ(smallest.buttonsShown, 8) << smallest;
    EXPECT_FALSE(smallest.overflow) << smallest;
    EXPECT_EQ(smallest.view, QRect(0, 0, 240, 268)) << smallest;
    // Nothing to spare below it: the smallest window is made for the smaller toolbar.
    auto* frame = static_cast<QMainWindow*>(window->Internals()->topLevel.data());
    EXPECT_EQ(frame->height(), frame->menuWidget()->height() + smallest.toolbarHeight + 268);

    // Between: toolbar and client area at one scale, filling the height.
    const QSize middle(600, 500);
    const ToolbarLayout between = LayoutAt(*window, middle);
    EXPECT_GT(between.scale, 1.0) << between;
    EXPECT_LT(between.scale, 2.0) << between;
    EXPECT_NEAR(between.icons.height(), 16 * between.scale, 0.5) << between;
    EXPECT_EQ(between.buttonsShown, 8) << between;
    EXPECT_LE(between.view.height(), 268 * between.scale + 0.5) << between;

    // Large: the toolbar as it was made, the client area in what it leaves.
    const QSize large(1000, 1000);
    const ToolbarLayout big = LayoutAt(*window, large);
    EXPECT_EQ(big.icons, QSize(32, 32)) << big;
    const int room = frame->height() - frame->menuWidget()->height();
    EXPECT_EQ(big.toolbarHeight, smallest.toolbarHeight + 16) << big;
    EXPECT_DOUBLE_EQ(big.scale, (room - big.toolbarHeight) / 268.0) << big;

    // Back and forth over the toolbar's threshold in small steps, and the same size twice.
    std::vector<QSize> sizes;
    for (int h = 560; h <= 680; h += 6) sizes.emplace_back(600, h);
    std::vector<ToolbarLayout> up;
    for (const QSize& size : sizes) up.push_back(LayoutAt(*window, size));
    for (std::size_t i = sizes.size(); i-- > 0;) {
        EXPECT_EQ(LayoutAt(*window, sizes[i]), up[i]) << sizes[i].height();
        EXPECT_EQ(LayoutAt(*window, sizes[i]), up[i]) << sizes[i].height();
    }
    for (std::size_t i = 1; i < up.size(); ++i)
        EXPECT_GE(up[i].scale, up[i - 1].scale) << sizes[i].height();
    EXPECT_LT(up.front().icons.height(), 32);
    EXPECT_EQ(up.back().icons.height(), 32);
    EXPECT_EQ(LayoutAt(*window, large), big);
    EXPECT_EQ(LayoutAt(*window, QSize(100, 100)), smallest);
}
