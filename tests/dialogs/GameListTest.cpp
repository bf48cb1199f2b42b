// The game list of a file with several games, through its real widgets; Next game and
// Previous game; Save adding to a file; the clipboard commands.
#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "controller/Autosave.h"
#include "dialogs/DialogResources.h"
#include "dialogs/GameFile.h"
#include "platform/Paths.h"
#include "platform/qt/Internals.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

constexpr char ThreeGames[] =
    "[Event \"Club night\"]\n[Site \"Oslo\"]\n[Date \"2019.03.01\"]\n[White \"Carlsen\"]\n"
    "[Black \"Anand\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 {main} (2. f4 exf4) Nc6 1-0\n\n"
    "[Event \"Open\"]\n[Site \"Bergen\"]\n[Date \"2021.07.04\"]\n[White \"Aronian\"]\n"
    "[Black \"Bobby\"]\n[Result \"*\"]\n\n1. d4 d5 2. Kd3 *\n\n"
    "[Event \"Rapid\"]\n[Site \"Kiev\"]\n[Date \"2020.01.02\"]\n[White \"Zhu\"]\n"
    "[Black \"Carlsen\"]\n[Result \"0-1\"]\n\n1. c4 c5 0-1\n";

// A reader whose scan takes its time, so that a test sees the list while it is indexed.
class CSlowReader : public CPgnReader {
  public:
    // Puts its own sink between the base class's scan and the caller's sink. Each game waits a
    // millisecond and is then passed on, and the caller's answer goes back unchanged, so only the
    // timing differs from CPgnReader.
    void ScanHeaders(std::FILE* file, std::int64_t start, CHeaderSink& sink) override {
        struct CSlowSink : CHeaderSink {
            CHeaderSink* inner = nullptr;
            bool TakeGame(std::int64_t from, std::int64_t end,
                          const CHeaderFields& fields) override {
                SleepMilliseconds(1);
                return inner->TakeGame(from, end, fields);
            }
        } slow;
        slow.inner = &sink;
        CPgnReader::ScanHeaders(file, start, slow);
    }
};

// Games enough to take the slow reader a few seconds.
std::string ManyGames(int count) {
    // The long comment makes each game a little over 2000 bytes, so 4000 of them come to about 8
    // MB. Players are numbered from 1, so "Player 2" is the White of game 2.
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "[White \"Player " + std::to_string(i + 1) + "\"]\n[Black \"Other\"]\n\n1. e4 {" +
                std::string(2000, 'x') + "} e5 *\n\n";
    return text;
}

// Gives each test a database of its own behind the dialog services, a file of three games at path
// and a watchdog. Tests either leave the list to the fixture's user, who picks the first row, or
// call WithList to work the real one; Load then runs the command and returns when it is done.
class GameListTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The last game file is remembered outside the fixture, so it is forgotten here and again
        // in TearDown, or one test would start with the file of another.
        ForgetLastGameFile();
        shared = std::make_unique<CDatabase>(&sharedReader);
        SetDialogServices(CDialogServices{board.get(), shared.get()});
        // A broken test fails instead of hanging.
        watchdog.setInterval(10000);
        // Closing the modal dialog lets the command waiting in it return. The timer repeats, so a
        // dialog opened after that is closed too, and fired makes TearDown report the failure.
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            fired = true;
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->done(0);
        });
        watchdog.start();
        path = (documents / "three.pgn").string();
        WriteText(path, ThreeGames);
    }
    void TearDown() override {
        watchdog.stop();
        EXPECT_FALSE(fired);
        ForgetLastGameFile();
        // The services hold a plain pointer to the database, so they are cleared before shared
        // destroys it.
        SetDialogServices(CDialogServices{});
        shared.reset();
        DialogTest::TearDown();
    }

    // The real list: user(list, table) plays the user once it shows.
    void WithList(std::function<void(QDialog*, QTableView*)> user) {
        // Without this hook the command opens the real dialog instead of asking the fixture's
        // user.
        hooks.gameList = nullptr;
        // Drops the connection made by an earlier call in the same test; otherwise the user of
        // that call would run again as well.
        listPoll.disconnect();
        listPoll.setInterval(20);
        // WithList returns before the list exists, so user is captured by value. What user itself
        // refers to must last until the command has returned.
        QObject::connect(&listPoll, &QTimer::timeout, [this, user] {
            auto* list = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (list == nullptr) return;
            // Looked up by name, so another modal dialog is not mistaken for the list; the poll
            // just tries again 20 ms later.
            auto* table = list->findChild<QTableView*>(GameListTableName);
            if (table == nullptr) return;
            // Stopped before user runs: user may wait with qWait, which handles timers, and the
            // next tick would start it a second time inside itself.
            listPoll.stop();
            user(list, table);
        });
        listPoll.start();
    }
    static std::string MovesOf(const CGame& game) {
        std::string line;
        // Follows the first child of each node, which is the main line, and leaves variations out.
        // Each move is followed by a blank, so the result reads like "d4 d5 ".
        for (const CGameNode* node = game.Root(); node->childCount > 0;) {
            node = node->children[0];
            line += std::string(node->moveText.c_str()) + " ";
        }
        return line;
    }
    static std::string CellText(QTableView* table, int row, int column) {
        // The row is the place in the table as now sorted and filtered, not the number of the
        // game, which is the text in column 0.
        return table->model()->index(row, column).data().toString().toStdString();
    }
    static std::vector<std::string> Column(QTableView* table, int column) {
        std::vector<std::string> cells;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            cells.push_back(CellText(table, row, column));
        return cells;
    }
    static void Search(QDialog* list, const char* name, const char* text) {
        auto* field = list->findChild<QLineEdit*>(name);
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_NE(field, nullptr) << name;
        field->clear();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Enter on the row that shows the game with this number.
    static void ChooseNumber(QTableView* table, const char* number) {
        // Sorting and searching move the games about, so the row is found by the number it shows.
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            if (CellText(table, row, 0) == number) {
                table->setCurrentIndex(table->model()->index(row, 0));
                QTest::keyClick(table, Qt::Key_Return);
                // The key may have closed the list by now, so the table is not touched again.
                return;
            }
        }
        // The list stays open in this case, until the watchdog closes it.
        ADD_FAILURE() << "no row " << number;
    }
    void Paste(const std::string& text) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
        PasteCommand(*window);
    }
    void Load() {
        // Queues the answer for the file chooser, so it has to come before the command.
        chosenFiles.push_back(path);
        LoadGameCommand(*window);
    }

    CPgnReader sharedReader;
    std::unique_ptr<CDatabase> shared;
    QTimer watchdog;
    QTimer listPoll;
    bool fired = false;
    std::string path;
};

TEST_F(GameListTest, TheListShowsSortsSearchesAndLoadsTheChosenGame) {
    // Gives the current game a move, so that there is something to autosave when another game
    // replaces it.
    Play({"f4"});
    std::vector<std::string> seen;
    WithList([&](QDialog* list, QTableView* table) {
        seen.push_back(list->windowTitle().toStdString());
        std::string titles;
        for (int column = 0; column < table->model()->columnCount(); ++column)
            titles +=
                table->model()->headerData(column, Qt::Horizontal).toString().toStdString() + " ";
        seen.push_back(titles);
        // The window's text size; every date whole; the list on the screen.
        EXPECT_EQ(table->font().pixelSize(), FontPixelsAt(MainWindowScale()));
        EXPECT_GE(table->columnWidth(4),
                  table->fontMetrics().horizontalAdvance(QStringLiteral("2019.03.01")));
        const QSize room = RoomOver(list->parentWidget());
        EXPECT_LE(list->width(), room.width());
        EXPECT_LE(list->height(), room.height());
        EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"Carlsen", "Aronian", "Zhu"}));
        EXPECT_EQ(Column(table, 4),
                  (std::vector<std::string>{"2019.03.01", "2021.07.04", "2020.01.02"}));
        // A click on a title sorts by that column, a second one the other way.
        const int white = 1;
        // The click lands 10 pixels inside the title, clear of the edge where a drag would change
        // the column's width.
        QTest::mouseClick(table->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(table->horizontalHeader()->sectionViewportPosition(white) + 10,
                                 table->horizontalHeader()->height() / 2));
        EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"Aronian", "Carlsen", "Zhu"}));
        table->sortByColumn(4, Qt::DescendingOrder);
        // By date from the latest: game 2 is of 2021, game 3 of 2020 and game 1 of 2019.
        EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"2", "3", "1"}));
        // A player of either colour, an event, a site; any case.
        Search(list, GameListSearchName, "carlSEN");
        // The search keeps the order by falling date set above, so game 3 stands before game 1.
        EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"3", "1"}));
        Search(list, GameListSearchName, "open");
        EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"2"}));
        Search(list, GameListSearchName, "KIEV");
        EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"3"}));
        // A date range, with and without the text.
        Search(list, GameListSearchName, "");
        Search(list, GameListDateFromName, "2020");
        // A bare year as the upper end covers all of that year: 2021.07.04 is inside, though as
        // plain text it sorts after "2021".
        Search(list, GameListDateToName, "2021");
        EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"2", "3"}));
        // Text and dates must both fit: game 1 has the player too, but its date in 2019 is before
        // the range.
        Search(list, GameListSearchName, "carlsen");
        EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"3"}));
        ChooseNumber(table, "3");
    });
    Load();
    // Shows that the callback ran, and ran once; had the list never opened, the checks inside
    // would have been passed over in silence.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "Games - three.pgn");
    EXPECT_EQ(seen[1], "No. White Black Result Date Event Site ");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(app->game->GetWhite(), "Zhu");
    // Counted from 0, so the game shown as No. 3 is 2 here.
    EXPECT_EQ(LastGameNumber(), 2);
    EXPECT_FALSE(app->dialogOpen);
    // The game left went into the autosave ring first.
    CPgnReader reader;
    CDatabase ring(&reader);
    ASSERT_TRUE(ring.Open(AutosavePath().c_str()));
    ASSERT_EQ(ring.GetIndex().Count(), 1);
}

TEST_F(GameListTest, AGameThatCannotBeReadSaysWhyIsMarkedAndLoadsNothing) {
    const CGame* before = app->game.get();
    bool marked = false;
    bool stillOpen = false;
    WithList([&](QDialog* list, QTableView* table) {
        ChooseNumber(table, "2");
        stillOpen = list->isVisible();
        // The list is still in file order, so row 1 is game 2. A marked row has a text colour of
        // its own; for other rows the model gives no value.
        marked = table->model()->index(1, 1).data(Qt::ForegroundRole).isValid();
        EXPECT_FALSE(table->model()->index(0, 1).data(Qt::ForegroundRole).isValid());
        // The failed load left the list open, so the user has to close it for the command to
        // return.
        QTest::keyClick(table, Qt::Key_Escape);
    });
    Load();
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(marked);
    EXPECT_EQ(messages,
              std::vector<std::string>{
                  "Could not read game 2 of " + path +
                  ": line 17, column 13: illegal move Kd3 in the position after 1... d5"});
    // The same object, not just an equal game: a failed load must not replace the current game,
    // and so there is nothing to autosave either.
    EXPECT_EQ(app->game.get(), before);
    EXPECT_FALSE(std::filesystem::exists(AutosavePath().c_str()));
}

// While a big file is indexed the list shows the rows so far, the progress and Cancel, and
// takes input; Cancel keeps the rows indexed, a row chosen meanwhile loads.
TEST_F(GameListTest, TheListGrowsWhileIndexingAndCancelStopsIt) {
    CSlowReader slowReader;
    shared = std::make_unique<CDatabase>(&slowReader);
    // The services still point to the database just replaced, so they have to be set again before
    // a command uses them.
    SetDialogServices(CDialogServices{board.get(), shared.get()});
    WriteText(path, ManyGames(4000));
    // The second round loads the file whose indexing the first one cancelled, and it expects to
    // see the progress again: a list cut short must not pass for a complete one.
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "Cancel" : "chosen while indexing");
        // The starting values fail the checks after Load, so a callback that never ran is noticed.
        int rowsSeen = 0;
        int progressSeen = -1;
        bool barShown = false;
        int rowsAfterCancel = -1;
        WithList([&](QDialog* list, QTableView* table) {
            auto* bar = list->findChild<QProgressBar*>(GameListProgressName);
            auto* button = list->findChild<QPushButton*>(GameListCancelName);
            ASSERT_NE(bar, nullptr);
            ASSERT_NE(button, nullptr);
            // Waits for the first progress, for about 4 seconds at most.
            for (int i = 0; i < 200 && bar->value() <= 0; ++i) QTest::qWait(20);
            rowsSeen = table->model()->rowCount();
            progressSeen = bar->value();
            barShown = bar->isVisible() && button->isVisible();
            // The search field takes typing meanwhile.
            Search(list, GameListSearchName, "Player 1");
            EXPECT_GT(table->model()->rowCount(), 0);
            Search(list, GameListSearchName, "");
            if (cancel) {
                QTest::mouseClick(button, Qt::LeftButton);
                for (int i = 0; i < 100 && bar->isVisible(); ++i) QTest::qWait(20);
                EXPECT_FALSE(bar->isVisible());
                rowsAfterCancel = table->model()->rowCount();
                // At about a millisecond a game, a scan still running would add many rows in this
                // time, so an equal count shows that it has stopped.
                QTest::qWait(200);
                EXPECT_EQ(table->model()->rowCount(), rowsAfterCancel);
                ChooseNumber(table, "2");
            } else {
                ChooseNumber(table, "1");
            }
        });
        Load();
        EXPECT_TRUE(barShown);
        EXPECT_GT(rowsSeen, 0);
        EXPECT_LT(rowsSeen, 4000);
        EXPECT_GT(progressSeen, 0);
        EXPECT_LT(progressSeen, 1000);
        if (cancel) {
            EXPECT_GT(rowsAfterCancel, 0);
            EXPECT_LT(rowsAfterCancel, 4000);
            EXPECT_EQ(app->game->GetWhite(), "Player 2");
        } else {
            EXPECT_EQ(app->game->GetWhite(), "Player 1");
        }
        EXPECT_TRUE(messages.empty());
        EXPECT_FALSE(app->dialogOpen);
    }
}

TEST_F(GameListTest, NextAndPreviousStepThroughTheFileAndWrap) {
    NextGameCommand(*window);
    EXPECT_EQ(messages, std::vector<std::string>{"No game file is loaded"});
    messages.clear();
    Load();  // the fixture's user picks the first row
    EXPECT_EQ(gameListTitles, std::vector<std::string>{"Games - three.pgn"});
    EXPECT_EQ(app->game->GetWhite(), "Carlsen");
    NextGameCommand(*window);  // game 2 cannot be read: said, and the step goes on past it
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(app->game->GetWhite(), "Carlsen");
    // Goes on to game 3, though game 2 never became the current game: the position in the file
    // moves even when a load fails.
    NextGameCommand(*window);
    EXPECT_EQ(app->game->GetWhite(), "Zhu");
    NextGameCommand(*window);
    EXPECT_EQ(app->game->GetWhite(), "Carlsen");
    PreviousGameCommand(*window);
    EXPECT_EQ(app->game->GetWhite(), "Zhu");
    EXPECT_EQ(LastGameNumber(), 2);
    // A file of one game loads without the list.
    const std::string one = (documents / "one.pgn").string();
    WriteText(one, "[White \"Solo\"]\n\n1. e4 *\n");
    chosenFiles.push_back(one);
    LoadGameCommand(*window);
    // Still the one title from the first load, so no list was opened for this file.
    EXPECT_EQ(gameListTitles.size(), 1u);
    EXPECT_EQ(app->game->GetWhite(), "Solo");
}

// "Load what can be read": the faulty game loads up to its fault and the user is told what
// was dropped, through the database and, while indexing, through the list's own reader.
TEST_F(GameListTest, LoadWhatCanBeReadLoadsUpToTheFaultAndSaysSo) {
    app->options.loadWhatCanBeRead = true;
    const std::string told = "Game 2 of " + path +
                             " is loaded up to a fault: line 17, column 13: illegal move Kd3 in "
                             "the position after 1... d5; the game is read up to there and the "
                             "rest dropped";
    // Loads game 1 without a message, so that the next step meets the faulty game 2 through the
    // database.
    Load();
    NextGameCommand(*window);
    EXPECT_EQ(messages, std::vector<std::string>{told});
    EXPECT_EQ(app->game->GetWhite(), "Aronian");
    EXPECT_EQ(MovesOf(*app->game), "d4 d5 ");

    CSlowReader slowReader;
    shared = std::make_unique<CDatabase>(&slowReader);
    SetDialogServices(CDialogServices{board.get(), shared.get()});
    // The three games come first, so that the fault keeps its line and column in the expected
    // message; the 3000 behind them keep the slow scan busy while game 2 is chosen.
    WriteText(path, ThreeGames + ManyGames(3000));
    messages.clear();
    WithList([&](QDialog*, QTableView* table) {
        for (int i = 0; i < 100 && table->model()->rowCount() < 3; ++i) QTest::qWait(20);
        ChooseNumber(table, "2");
    });
    Load();
    EXPECT_EQ(messages, std::vector<std::string>{told});
    EXPECT_EQ(MovesOf(*app->game), "d4 d5 ");
}

TEST_F(GameListTest, SaveAddsToTheFileKeepingItsGamesByteForByte) {
    // Without a line end after the last game, the added one still starts on a line of its own
    // (here it would be read as the rest of a line comment).
    const std::string old = std::string(ThreeGames) + "; the end";
    WriteText(path, old);
    Play({"e4", "c5"});
    // The answers are places in the row of buttons checked below: 0 adds, 1 replaces and 2
    // cancels.
    for (int answer : {2, 0}) {  // Cancel, then Add
        choices.push_back(answer);
        chosenFiles.push_back(path);
        // Only adding goes on to the details dialog. After Cancel no dialog opens, so a callback
        // queued for it would be left over.
        if (answer == 0)
            Then([](CDialog& dialog) {
                dialog.SetText(IdEvent, "Added");
                Command(dialog, CommandOk);
            });
        SaveGameCommand(*window);
    }
    EXPECT_EQ(choiceButtons,
              (std::vector<std::string>{"Add to the file", "Replace the file", "Cancel"}));
    ASSERT_EQ(choiceTexts.size(), 2u);
    EXPECT_NE(choiceTexts[0].find("three.pgn"), std::string::npos);
    const std::string now = ReadText(path);
    ASSERT_GT(now.size(), old.size());
    // Compares the whole old text, so a rewritten tag, a changed line end or a lost comment would
    // show.
    EXPECT_EQ(now.substr(0, old.size()), old);
    CPgnReader reader;
    CDatabase file(&reader);
    ASSERT_TRUE(file.Open(path.c_str()));
    ASSERT_EQ(file.GetIndex().Count(), 4);
    // GameAt hands over a game that the caller has to delete. It counts from 0, so 3 is the fourth
    // game, the one just added.
    std::unique_ptr<CGame> added(file.GameAt(3));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Root()->children[0]->moveText, "e4");
    EXPECT_EQ(added->GetEvent(), "Added");
    std::unique_ptr<CGame> first(file.GameAt(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWhite(), "Carlsen");
    EXPECT_TRUE(messages.empty());
}

TEST_F(GameListTest, CopyAndPasteGoThroughTheClipboard) {
    InstallPgn("[White \"Ann\"]\n[Black \"Bob\"]\n\n1. e4 {best} e5 (1... c5 2. Nf3) 2. Nf3 *\n");
    CopyPositionCommand(*window);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), Fen(*app->gamePosition));
    CopyGameCommand(*window);
    const std::string copied = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_NE(copied.find("[White \"Ann\"]"), std::string::npos);
    EXPECT_NE(copied.find("{best}"), std::string::npos);
    EXPECT_NE(copied.find("c5 2. Nf3)"), std::string::npos) << copied;

    // The copied game comes back whole; the game left is autosaved first.
    NewGame();
    Play({"h4"});
    Paste(copied);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(app->game->GetWhite(), "Ann");
    // After 1. e4 there are two replies, the main line's e5 and the variation's c5, so the
    // variation has survived the copy.
    EXPECT_EQ(app->game->Root()->children[0]->childCount, 2);
    CPgnReader reader;
    CDatabase ring(&reader);
    ASSERT_TRUE(ring.Open(AutosavePath().c_str()));
    EXPECT_EQ(ring.GetIndex().Count(), 1);

    const char* fen = "4k3/8/8/8/8/8/4P3/4K3 b - - 0 40";
    // The blanks in front and the line end must be dropped, as both the position and the FEN tag
    // are compared with the bare text.
    Paste(std::string("  ") + fen + "\n");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Fen(*app->gamePosition), fen);
    EXPECT_EQ(app->game->GetTag("FEN"), fen);

    // Text that is neither, and an impossible position, say so and change nothing.
    const CGame* kept = app->game.get();
    // In turn: plain words, an empty clipboard, a board without kings, and a game whose king move
    // is illegal.
    for (const char* text : {"hello world", "", "8/8/8/8/8/8/8/8 w - - 0 1", "1. e4 e5 2. Ke3"}) {
        SCOPED_TRACE(text);
        messages.clear();
        Paste(text);
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(app->game.get(), kept);
    }
    // The messages are cleared at the start of each round, so the one left here belongs to the
    // last text.
    EXPECT_NE(messages[0].find("illegal move Ke3"), std::string::npos) << messages[0];
}

}  // namespace
