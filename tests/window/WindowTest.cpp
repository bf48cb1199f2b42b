/*
 * Drives the started main window by commands, keys, taps and window messages, and checks what
 * comes of it in the shared AppState, the info panel, the title, the moves pane and the autosave
 * file. The fixture starts the program in SetUp without entering the message loop, so a test lets
 * events run itself: PumpUntil waits for a condition, PumpMessages for a fixed time. Engine
 * answers and hints are searched on the engine thread, so a test has to wait for them before it
 * checks their result. MovesPaneTest uses the same start and adds a window wide enough for the
 * moves pane.
 */
#include <QAction>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolBar>
#include <chrono>

#include "ProgramFixture.h"
#include "controller/Autosave.h"
#include "controller/SearchControl.h"
#include "engine/SearchInfo.h"
#include "game/Game.h"
#include "settings/ProgramOptions.h"
#include "window/CommandIds.h"
#include "window/CommandTable.h"
#include "window/InfoPanel.h"
#include "window/ShellCommands.h"

namespace {

// Each test gets a freshly initialised program with a new game, and autoAnswer as it stands after
// the start. A test that plays both sides must switch autoAnswer off before its first move.
class MainWindowTest : public ProgramFixture {
  protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        ASSERT_TRUE(Initialise(CByteString()));
        // These tests start through Initialise and not through ProgramEntry, so the key table is
        // handed to the window here. The tests that press keys count on it.
        Window().SetAccelerators(MainAccelerators(), MainAcceleratorCount());
    }
    void TearDown() override {
        // The observer and the search info are reached through free functions, not through the
        // fixture, so they are cleared here, before the base class takes the program down, and do
        // not reach into the next test.
        SetClosingRectangleObserver(nullptr);
        GlobalSearchInfo().Reset();
        ProgramFixture::TearDown();
    }
    // Thirty plies of a game, played without the engine.
    void PlayThirtyMoves() {
        // This has to come before PlayMoves: with autoAnswer on, the engine would answer a move,
        // and the fixed list would no longer fit the position.
        AppState().options.autoAnswer = false;
        // The Ruy Lopez, Breyer line: no position repeats.
        PlayMoves({"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6", "e1g1", "f8e7",
                   "f1e1", "b7b5", "a4b3", "d7d6", "c2c3", "e8g8", "h2h3", "c6b8", "d2d4", "b8d7",
                   "c3c4", "c7c6", "c4b5", "a6b5", "b1c3", "c8b7", "c1g5", "b5b4", "c3b1", "h7h6"});
    }
};

TEST_F(MainWindowTest, MenusToolbarAndAcceleratorsAreTheTables) {
    QMainWindow* frame = Frame();
    ASSERT_NE(frame, nullptr);
    std::vector<std::string> menus;
    for (QAction* menu : frame->menuBar()->actions()) {
        // Each menu becomes one line, its items in order and a bar for each separator, as in "?:
        // Help... Hint | About...". An item's text holds its key after a tab, so the comparison
        // covers names, order, grouping and keys at once.
        std::string line = menu->text().toStdString() + ":";
        for (QAction* item : menu->menu()->actions())
            line += item->isSeparator() ? " |" : " " + item->text().toStdString();
        menus.push_back(line);
    }
    const std::vector<std::string> expected = {
        "File: New game\tCtrl+N Load game...\tCtrl+O Save game...\tCtrl+S Next "
        "game\tCtrl+PgDown Previous game\tCtrl+PgUp | Copy position Copy game\tCtrl+C "
        "Paste\tCtrl+V | Exit\tCtrl+Q",
        "Tools: Options... Level... Game moves... Move now\tReturn Take back move and "
        "reply\tCtrl+Z Setup board...",
        "?: Help... Hint | About...",
    };
    EXPECT_EQ(menus, expected);
    auto* toolbar = frame->findChild<QToolBar*>();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->actions().size(), 8);
    // Every button says what it does, and its key where it has one.
    std::vector<std::string> tips;
    for (QAction* button : toolbar->actions()) tips.push_back(button->toolTip().toStdString());
    const std::vector<std::string> expectedTips = {
        "Back (Left)", "Game moves", "Forward (Right)", "Move now (Return)",
        "Hint",        "Flip board", "Options",         "New game (Ctrl+N)",
    };
    EXPECT_EQ(tips, expectedTips);
    // A new game: nothing to go back or forward to.
    EXPECT_FALSE(Window().IsButtonEnabled(CommandBack));
    EXPECT_FALSE(Window().IsButtonEnabled(CommandForward));
    EXPECT_TRUE(Window().IsButtonEnabled(CommandHint));

    // Every row of the command table is reached by its id: a row scanned before it never
    // takes it, and no two rows share an id.
    for (int i = 0; i < CommandTableSize(); ++i) {
        // Comparing each row with the rows before it covers every pair once: 26 rows give 26 * 25
        // / 2 = 325 comparisons.
        for (int j = 0; j < i; ++j) EXPECT_NE(CommandTable()[i].command, CommandTable()[j].command);
    }
    EXPECT_EQ(CommandTableSize(), 26);
}

TEST_F(MainWindowTest, MoveCommandsAndKeysStepThroughTheGame) {
    PlayThirtyMoves();
    // The counter is 1 in a new game and grows by one with each ply, so thirty plies give 31. An
    // odd counter means White is to move.
    ASSERT_EQ(AppState().cursor.PlyCounter(), 31);
    QMainWindow* frame = Frame();
    frame->activateWindow();
    // Activation is granted by the window system and may come late, so the test waits for it
    // before it sends keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));

    // The rows run in order, each from where the one before it ended, so none can be moved or
    // dropped alone. The long steps go 20 plies and stop at the ends: Down goes 31, 11, 1 and Up
    // goes 1, 21, 31. Repeated rows check that a step at an end stays there. Rows with a command
    // carry Key_unknown only as a filler.
    const struct {
        int command;  // 0: the key below
        Qt::Key key;
        std::int32_t ply;
    } steps[] = {
        {0, Qt::Key_Down, 11},
        {0, Qt::Key_Down, 1},
        {0, Qt::Key_Up, 21},
        {0, Qt::Key_Left, 20},
        {0, Qt::Key_Right, 21},
        {CommandBack, Qt::Key_unknown, 20},
        {CommandForward, Qt::Key_unknown, 21},
        {CommandBackMany, Qt::Key_unknown, 1},
        {CommandForwardMany, Qt::Key_unknown, 21},
        {0, Qt::Key_Up, 31},
        {0, Qt::Key_Up, 31},
        // The desktop's keys: Home and End, and Page Up and Down as Up and Down.
        {0, Qt::Key_Home, 1},
        {0, Qt::Key_Home, 1},
        {0, Qt::Key_End, 31},
        {0, Qt::Key_PageDown, 11},
        {0, Qt::Key_PageUp, 31},
        {CommandToStart, Qt::Key_unknown, 1},
        {CommandToEnd, Qt::Key_unknown, 31},
    };
    for (const auto& step : steps) {
        if (step.command != 0) {
            SendCommand(step.command);
        } else {
            QTest::keyClick(frame, step.key);
        }
        EXPECT_EQ(AppState().cursor.PlyCounter(), step.ply) << step.command << " " << step.key;
    }
    EXPECT_TRUE(Window().IsButtonEnabled(CommandBack));
    EXPECT_FALSE(Window().IsButtonEnabled(CommandForward));

    // Ctrl+Z takes back a move and its reply; the moves stay in the tree to step forward.
    ASSERT_TRUE(PumpUntil([] { return !MainWindow()->IsAnimationRunning(); }));
    QTest::keyClick(frame, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(AppState().cursor.PlyCounter(), 29);
    // Going back two plies, from 31 to 29, leaves the same side to move: White, which is 0.
    EXPECT_EQ(AppState().gamePosition->sideToMove, 0);
    EXPECT_TRUE(Window().IsButtonEnabled(CommandForward));
    SendCommand(CommandTakeBackPair);
    EXPECT_EQ(AppState().cursor.PlyCounter(), 27);
    QTest::keyClick(frame, Qt::Key_End);
    // End returns to 31 in one step, which shows that both take-backs, four plies in all, left the
    // moves in the tree.
    EXPECT_EQ(AppState().cursor.PlyCounter(), 31);

    ASSERT_TRUE(PumpUntil([] { return !MainWindow()->IsAnimationRunning(); }));
    SendCommand(CommandFlipBoard);
    EXPECT_TRUE(AppState().options.boardFlipped);
    SendCommand(CommandFlipBoard);
    EXPECT_FALSE(AppState().options.boardFlipped);
}

TEST_F(MainWindowTest, NewGameAsksFirstAndAutosavesTheOldGame) {
    AppState().options.autoAnswer = false;
    PlayMoves({"e2e4", "e7e5", "g1f3"});
    {
        // This answerer refuses, so the game stays at 4, three plies after the start. The block
        // ends its life before the accepting answerer below is made.
        CModalAnswerer answerer(false);
        SendCommand(CommandNewGame);
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_EQ(answerer.seen[0], "Do you really want a new game ?");
        EXPECT_EQ(AppState().cursor.PlyCounter(), 4);
    }
    CModalAnswerer answerer(true);
    SendCommand(CommandNewGame);
    EXPECT_EQ(AppState().cursor.PlyCounter(), 1);
    EXPECT_NE(ReadText(AutosavePath().c_str()).find("2. Nf3"), std::string::npos);
    // With no move played yet, the first panel line shows the level instead of the last move.
    EXPECT_EQ(PanelTexts().line1, "Level Novice");
}

TEST_F(MainWindowTest, ATappedMoveIsAnsweredByTheEngine) {
    bool painted = false;
    MainWindow()->SetPaintObserver([&] { painted = true; });
    TapMove("e2e4");
    EXPECT_EQ(AppState().cursor.PlyCounter(), 2);
    // Both conditions are needed: the answer can be on the board, with the counter at 3, while the
    // engine is still busy.
    ASSERT_TRUE(PumpUntil([] { return AppState().cursor.PlyCounter() == 3 && !EngineBusy(); }));
    // Bit 8 of the piece code is set for a black piece, so masking with 8 tells the colour
    // whatever the piece is.
    EXPECT_EQ(AppState().cursor.LastMove().piece & 8, 8);  // Black answered
    ASSERT_TRUE(PumpUntil([&] { return painted && !MainWindow()->IsAnimationRunning(); }));
    PumpMessages(50);
    EXPECT_EQ(PanelTexts().line1.c_str(),
              std::string("Last move 1... ") + AppState().cursor.CurrentNode()->moveText.c_str());
    // The panel drew something dark on its white ground.
    CDeviceContext screen = Window().DeviceContext();
    const Rect panel = AppState().panelRect;
    EXPECT_EQ(panel.top, 240);
    int dark = 0;
    for (int y = panel.top; y < panel.top + PanelLineHeight; ++y)
        for (int x = 0; x < 120; ++x) {
            const Colour c = screen.Pixel(x, y);
            // A pixel counts as dark when its three parts add up to less than 300 of at most 765:
            // black gives 0 and counts, a middle grey of 128 gives 384 and does not, white gives
            // 765. Only the first text line and its left 120 pixels are looked at.
            dark += RedOf(c) + GreenOf(c) + BlueOf(c) < 300 ? 1 : 0;
        }
    EXPECT_GT(dark, 20);

    // Move now plays the move of the side to move.
    SendCommand(CommandMoveNow);
    ASSERT_TRUE(PumpUntil([] { return AppState().cursor.PlyCounter() == 4 && !EngineBusy(); }));
}

// For each closing rectangle, its number and whether the autosave file existed when it was drawn.
// It stands outside the test because the observer captures nothing; the test clears it before use.
std::vector<std::pair<int, bool>> closing;
std::chrono::steady_clock::time_point closingStart;

TEST_F(MainWindowTest, ExitDrawsTwentyRectanglesInASecondAndAutosavesBeforeTheLast) {
    AppState().options.autoAnswer = false;
    PlayMoves({"e2e4"});
    closing.clear();
    SetClosingRectangleObserver([](int n) {
        if (closing.empty()) closingStart = std::chrono::steady_clock::now();
        closing.emplace_back(n, std::filesystem::exists(AutosavePath().c_str()));
    });
    const auto start = std::chrono::steady_clock::now();
    SendCommand(CommandExit);
    const auto took = std::chrono::steady_clock::now() - start;
    // This must stop the test on a wrong count, since the checks below index up to 19. The numbers
    // run down, so entry i holds 19 - i: entry 18 is rectangle 1 and entry 19 is rectangle 0.
    ASSERT_EQ(closing.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(closing[i].first, 19 - i);
    EXPECT_FALSE(closing[18].second);  // n = 1 drawn, not yet saved
    EXPECT_TRUE(closing[19].second);   // saved before n = 0
    // Twenty rectangles in a second are 50 ms apart, so 950 ms is the full second less one step.
    // The command returns only after the last one, which is why the time around SendCommand
    // measures them all.
    EXPECT_GE(took, std::chrono::milliseconds(950));
    EXPECT_TRUE(Window().IsDestroyed());
    EXPECT_FALSE(EngineThread().HasThread());
    // The window's end posted the quit message that ends the loop.
    EXPECT_EQ(TestPlatform().Run(), 0);
    EXPECT_NE(ReadText(AutosavePath().c_str()).find("1. e4"), std::string::npos);
}

TEST_F(MainWindowTest, TheCloseBoxExitsAndKeepsTheGame) {
    AppState().options.autoAnswer = false;
    PlayMoves({"d2d4"});
    // The close request goes straight to the window, without the Exit command. Send has handled it
    // by the time it returns, so the checks follow without pumping.
    Message close;
    close.kind = MessageKind::Close;
    Window().Send(close);
    EXPECT_TRUE(Window().IsDestroyed());
    EXPECT_FALSE(EngineThread().HasThread());
    EXPECT_NE(ReadText(AutosavePath().c_str()).find("1. d4"), std::string::npos);
    // Run returns here only because closing has already posted the quit message; without that
    // message the loop would go on waiting.
    EXPECT_EQ(TestPlatform().Run(), 0);
}

TEST_F(MainWindowTest, HelpAndAboutOpenTheirPages) {
    SendCommand(CommandHelp);
    const std::filesystem::path written = home / "help-arguments";
    // The viewer's arguments arrive through a file that can exist before its text is in it.
    // Waiting for ".htm", which stands in the last line, keeps the test from reading it too early.
    ASSERT_TRUE(PumpUntil([&] {
        return std::filesystem::exists(written) &&
               ReadText(written).find(".htm") != std::string::npos;
    }));
    // The viewer opens beside the main window: it is told where that stands.
    Rect frame;
    ASSERT_TRUE(CWindow::ShownFrame(frame));
    const std::string near = "--near=" + std::to_string(frame.left) + "," +
                             std::to_string(frame.top) + "," + std::to_string(frame.Width()) + "," +
                             std::to_string(frame.Height());
    // Three lines are expected: the viewer's path, the main window's place as left, top, width and
    // height, and the page with its anchor. A frame at 100,50 of 640 by 480 would give
    // "--near=100,50,640,480".
    EXPECT_EQ(ReadText(written), (folder / "pawnwise-help").string() + "\n" + near + "\n" +
                                     (folder / "PawnwiseZorav.htm").string() + "#Main_Contents\n");
    EXPECT_EQ(HelpTarget(AboutHelpAnchor), (folder / "PawnwiseZorav.htm#About").c_str());

    CModalAnswerer answerer;
    // SendCommand returns only when the dialog has closed, so dialogOpen can be seen as true only
    // from within. The timer fires in the dialog's own event loop, and the |= keeps a true once it
    // was seen.
    bool openDuring = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { openDuring |= AppState().dialogOpen; });
    probe.start(1);
    SendCommand(CommandAbout);
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0], "About Pawnwise light");
    EXPECT_TRUE(openDuring);
    EXPECT_FALSE(AppState().dialogOpen);
}

TEST_F(MainWindowTest, HintShowsAMoveWithoutPlayingIt) {
    SendCommand(CommandHint);
    // The command returns at once; the search runs on the engine thread.
    EXPECT_TRUE(AppState().hintRunning);
    ASSERT_TRUE(PumpUntil([] { return !AppState().hintRunning; }));
    EXPECT_EQ(AppState().cursor.PlyCounter(), 1);
    // The hint glides there and back.
    EXPECT_TRUE(MainWindow()->IsAnimationRunning());
    ASSERT_TRUE(PumpUntil([] { return !MainWindow()->IsAnimationRunning(); }));
    // The counter is checked before and after the glide, so neither finding the hint nor the end
    // of its animation may play the move.
    EXPECT_EQ(AppState().cursor.PlyCounter(), 1);
}

TEST_F(MainWindowTest, TheWindowPaintsAndTakesCancelWhileTheHintIsSearched) {
    // The delay keeps the search running long enough for the repaints, the second hint and Escape
    // to come while it is still on.
    EngineThread().Entries()->SetParameter("delay", "100000");
    int paints = 0;
    MainWindow()->SetPaintObserver([&] { ++paints; });
    SendCommand(CommandHint);
    ASSERT_TRUE(AppState().hintRunning);
    // The panel timer goes on repainting, and the panel says what happens and how to stop.
    ASSERT_TRUE(PumpUntil([&] { return paints >= 3; }));
    EXPECT_EQ(PanelTexts().line1, HintSearchingText);
    EXPECT_EQ(PanelTexts().line2, HintCancelText);
    EXPECT_TRUE(AppState().hintRunning);
    // A second hint while one runs does nothing.
    SendCommand(CommandHint);
    EXPECT_TRUE(AppState().hintRunning);
    // Escape cancels: no hint is shown, nothing played, no message.
    QMainWindow* frame = Frame();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    CModalAnswerer answerer;
    QTest::keyClick(frame, Qt::Key_Escape);
    // Escape only asks for the end; the engine thread stops in its own time, so the test waits for
    // both the hint and the engine.
    ASSERT_TRUE(PumpUntil([] { return !AppState().hintRunning && !EngineBusy(); }));
    // A hint shown or a message raised late would come through the event queue, so some time
    // passes before the checks that nothing happened.
    PumpMessages(50);
    EXPECT_FALSE(MainWindow()->IsAnimationRunning());
    EXPECT_TRUE(answerer.seen.empty());
    EXPECT_EQ(AppState().cursor.PlyCounter(), 1);
    EXPECT_NE(PanelTexts().line1, HintSearchingText);
    // The delay is put back so that it is not left set in the engine when the test ends.
    EngineThread().Entries()->SetParameter("delay", "0");
}

TEST_F(MainWindowTest, TypedMovesPlayThroughTheBoardAndSayWhatIsWrong) {
    AppState().options.autoAnswer = false;
    QMainWindow* frame = Frame();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // What is typed shows in the panel; Backspace takes a character back.
    QTest::keyClicks(frame, "Nf3x");
    EXPECT_EQ(PanelTexts().line1, "Move: Nf3x");
    QTest::keyClick(frame, Qt::Key_Backspace);
    EXPECT_EQ(PanelTexts().line1, "Move: Nf3");
    QTest::keyClick(frame, Qt::Key_Return);
    EXPECT_EQ(AppState().cursor.PlyCounter(), 2);
    EXPECT_EQ(AppState().cursor.CurrentNode()->moveText, "Nf3");
    ASSERT_TRUE(PumpUntil([] { return !MainWindow()->IsAnimationRunning(); }));

    // An illegal text plays nothing and says so; so does an ambiguous one.
    QTest::keyClicks(frame, "e4");
    QTest::keyClick(frame, Qt::Key_Return);
    EXPECT_EQ(AppState().cursor.PlyCounter(), 2);
    EXPECT_EQ(PanelTexts().line1, "Illegal move: e4");
    // A move may also be typed as its two squares, from and to, as well as in short notation.
    QTest::keyClicks(frame, "d7d5");
    QTest::keyClick(frame, Qt::Key_Return);
    ASSERT_TRUE(PumpUntil([] { return !MainWindow()->IsAnimationRunning(); }));
    EXPECT_EQ(AppState().cursor.PlyCounter(), 3);
    for (const char* move : {"d4", "Nc6"}) {
        QTest::keyClicks(frame, move);
        QTest::keyClick(frame, Qt::Key_Return);
        ASSERT_TRUE(PumpUntil([] { return !MainWindow()->IsAnimationRunning(); }));
    }
    // With the d-pawn gone, both knights reach d2.
    ASSERT_EQ(AppState().cursor.PlyCounter(), 5);
    QTest::keyClicks(frame, "Nd2");
    QTest::keyClick(frame, Qt::Key_Return);
    EXPECT_EQ(AppState().cursor.PlyCounter(), 5);
    EXPECT_EQ(PanelTexts().line1, "Ambiguous move: Nd2");
    // The file letter picks the knight on f3 over the one on b1, which settles what "Nd2" left
    // open.
    QTest::keyClicks(frame, "Nfd2");
    QTest::keyClick(frame, Qt::Key_Return);
    EXPECT_EQ(AppState().cursor.PlyCounter(), 6);
    EXPECT_EQ(AppState().cursor.CurrentNode()->moveText, "Nfd2");

    // Escape drops what is typed; Enter with nothing typed is Move now.
    QTest::keyClicks(frame, "Qd");
    // Unless Escape really empties the text, the Return below would try "Qd" as a move instead of
    // asking for Move now. That command makes the engine play for Black although autoAnswer is
    // off, from 6 to 7.
    QTest::keyClick(frame, Qt::Key_Escape);
    EXPECT_NE(PanelTexts().line1.c_str(), std::string("Move: Qd"));
    ASSERT_TRUE(PumpUntil([] { return !MainWindow()->IsAnimationRunning(); }));
    QTest::keyClick(frame, Qt::Key_Return);
    ASSERT_TRUE(PumpUntil([] { return AppState().cursor.PlyCounter() == 7 && !EngineBusy(); }));
}

// The moves pane beside the board, in a window wide enough for it.
class MovesPaneTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Window().Show();
        // The pane appears only when there is room beside the board, and the change takes effect
        // through events. So the window is widened first, then the pane is waited for, and only
        // then looked up.
        Frame()->resize(790, 500);
        ASSERT_TRUE(PumpUntil([this] { return Window().IsPaneShown(); }));
        pane = Frame()->findChild<QPlainTextEdit*>();
        ASSERT_NE(pane, nullptr);
    }
    // The marked move, once the pane has caught up with the game.
    std::string Marked() {
        PumpMessages(20);
        const QList<QTextEdit::ExtraSelection> marks = pane->extraSelections();
        // Anything but exactly one mark gives an empty string, so a missing or a doubled mark
        // fails the check for a move.
        return marks.size() == 1 ? marks[0].cursor.selectedText().toStdString() : "";
    }
    // The marked span holds the move (and, as in the dialog, its number and comment).
    bool Marks(const char* move) { return Marked().find(move) != std::string::npos; }
    std::string Title() { return Frame()->windowTitle().toStdString(); }
    // Clicks the first place where the text occurs, searching from the top of the document. The
    // start of the match is turned into a rectangle in viewport coordinates, so the click goes to
    // the viewport and not to the pane; two pixels in from the left edge it lands on the first
    // character. A text not found fails the test but returns only from here.
    void Click(const char* text) {
        const QTextCursor found = pane->document()->find(QString::fromUtf8(text));
        ASSERT_FALSE(found.isNull()) << text;
        QTextCursor at(pane->document());
        at.setPosition(found.selectionStart());
        const QRect before = pane->cursorRect(at);
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(before.left() + 2, before.center().y()));
    }
    // Belongs to the frame and is only looked up, so the fixture never deletes it.
    QPlainTextEdit* pane = nullptr;
};

TEST_F(MovesPaneTest, FollowsEveryMoveStepAndTakeBackAndAClickGoesToTheMove) {
    AppState().options.autoAnswer = false;
    // The window adds the side to move to this base title, so setting it first makes the full
    // titles below predictable.
    MainWindow()->SetTitle("Pawnwise light");
    PlayMoves({"e2e4", "e7e5", "g1f3"});
    EXPECT_TRUE(Marks("Nf3")) << Marked();
    EXPECT_NE(pane->toPlainText().toStdString().find("1. e4 e5 2. Nf3"), std::string::npos);
    EXPECT_EQ(Title(), "Pawnwise light - Black to move");
    SendCommand(CommandBack);
    ASSERT_TRUE(PumpUntil([] { return !MainWindow()->IsAnimationRunning(); }));
    EXPECT_TRUE(Marks("e5")) << Marked();
    EXPECT_EQ(Title(), "Pawnwise light - White to move");
    // A move played here makes a new main line: the pane shows it at once.
    PlayMoves({"b1c3"});
    EXPECT_TRUE(Marks("Nc3")) << Marked();
    // The new third ply replaces Nf3 in the main line, and the pane lists it no longer.
    EXPECT_EQ(pane->toPlainText().toStdString().find("Nf3"), std::string::npos);
    // A click on a move goes there, as the Game moves dialog does.
    Click("e4");
    ASSERT_TRUE(PumpUntil([] { return AppState().cursor.PlyCounter() == 2; }));
    EXPECT_TRUE(Marks("e4")) << Marked();
    EXPECT_EQ(Title(), "Pawnwise light - Black to move");
    // Going to e4 only moves the cursor: the later moves are still there, so Forward is offered.
    EXPECT_TRUE(Window().IsButtonEnabled(CommandForward));
}

TEST_F(MovesPaneTest, ShowsCommentsAndTagsAsTheDialogsOptionsSay) {
    AppState().options.autoAnswer = false;
    PlayMoves({"e2e4", "c7c5"});
    // The comment is written straight into the node and the options straight into the settings, so
    // nothing tells the window of them. The GameChanged call in the loop makes the pane read them
    // again.
    AppState().cursor.CurrentNode()->comment = "Sicilian";
    // On comes before off, so the second pass also shows that text already in the pane is removed.
    for (bool on : {true, false}) {
        AppState().settings->SetInt(GameCommentsValue, on ? 1 : 0);
        AppState().settings->SetInt(GameTagsValue, on ? 1 : 0);
        MainWindow()->GameChanged();
        PumpMessages(20);
        const std::string text = pane->toPlainText().toStdString();
        EXPECT_EQ(text.find("Sicilian") != std::string::npos, on) << text;
        EXPECT_EQ(text.find("[Result") != std::string::npos, on) << text;
        // The tags stand before the moves, so c5 sits at a different offset in each pass, and the
        // mark has to follow it.
        EXPECT_TRUE(Marks("c5")) << Marked();
    }
}

}  // namespace
