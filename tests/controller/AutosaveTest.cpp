#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>

#include "controller/Autosave.h"
#include "controller/GameController.h"
#include "controller/GameLifecycle.h"
#include "database/Database.h"
#include "game/Game.h"
#include "pgn/PgnGame.h"
#include "pgn/PgnReader.h"
#include "platform/OwnerName.h"
#include "settings/RegistrySettings.h"
#include "tests/controller/ShellFixture.h"

namespace {

class AutosaveTest : public ShellTest {
  protected:
    std::int32_t StoredIndex() {
        std::int32_t value = -1;
        app->settings->GetInt(CurrentAutosaveGameValue, value);
        return value;
    }
    // The "Event" tags of the games in the file, in file order.
    std::vector<std::string> EventsInFile() {
        CPgnReader reader;
        CDatabase database(&reader);
        std::vector<std::string> events;
        if (!database.Open(AutosavePath().c_str())) return events;
        for (int i = 0; i < database.GetIndex().Count(); ++i) {
            events.push_back(database.GetIndex()[i].event.c_str());
        }
        return events;
    }
    void SaveGameNamed(const std::string& event) {
        NewGame();
        app->game->SetEvent(event.c_str());
        Autosave();
    }
    void Restart() {
        SetControllerView(nullptr);
        app.reset();
        app = std::make_unique<CAppState>();
        SetControllerView(&view);
        RestoreAutosave();
    }
    // A start and an exit without anything done in between.
    void RestartAndLeave() {
        Restart();
        Autosave();
    }
    bool SetAsideFileExists() {
        return std::filesystem::exists(std::string(AutosavePath().c_str()) + ".damaged");
    }
};

// A game whose text names a move that is not there: it is written, but never reads back.
class CUnreadableGame : public CPgnGame {
  public:
    CByteString ToString() override {
        CByteString text("[Event \"unreadable\"]\n\n1. e4 Qxe9 *\n\n");
        return text;
    }
};

TEST_F(AutosaveTest, TheRingAppendsTwentyGamesThenOverwritesTheOldest) {
    SaveGameNamed("g0");
    EXPECT_EQ(EventsInFile().size(), 1u);
    EXPECT_EQ(StoredIndex(), 0);
    for (int i = 1; i < 20; ++i) SaveGameNamed("g" + std::to_string(i));
    EXPECT_EQ(EventsInFile().size(), 20u);
    EXPECT_EQ(StoredIndex(), 19);
    SaveGameNamed("g20");
    EXPECT_EQ(StoredIndex(), 0);
    SaveGameNamed("g21");
    EXPECT_EQ(StoredIndex(), 1);
    const std::vector<std::string> events = EventsInFile();
    ASSERT_EQ(events.size(), 20u);
    EXPECT_EQ(events[0], "g20");
    EXPECT_EQ(events[1], "g21");
    EXPECT_EQ(events[2], "g2");
    EXPECT_EQ(events[19], "g19");

    // The game written last is the one the next start shows.
    Restart();
    EXPECT_STREQ(app->game->GetEvent().c_str(), "g21");
}

TEST_F(AutosaveTest, MoveTimesAndCommentsSurviveARestart) {
    PlayMoves({"e2e4"}, 1500);
    app->cursor.CurrentNode()->SetComment("good move");
    PlayMoves({"e7e5"}, 23000);
    Autosave();
    // In memory the game is as before.
    EXPECT_STREQ(app->cursor.CurrentNode()->parent->comment.c_str(), "good move");
    EXPECT_EQ(app->cursor.CurrentNode()->MoveTime(), 23000u);
    const std::string text = ReadText(AutosavePath().c_str());
    EXPECT_NE(text.find("{1500,good move}"), std::string::npos) << text;
    EXPECT_NE(text.find("{23000,}"), std::string::npos) << text;
    EXPECT_NE(text.find("[Time \""), std::string::npos);

    Restart();
    EXPECT_EQ(app->cursor.WhiteTimeUsed(), 1500u);
    EXPECT_EQ(app->cursor.BlackTimeUsed(), 23000u);
    EXPECT_EQ(app->cursor.PlyCounter(), 3);
    EXPECT_STREQ(app->cursor.CurrentNode()->parent->comment.c_str(), "good move");
    EXPECT_TRUE(app->cursor.CurrentNode()->comment.IsEmpty());
    EXPECT_EQ(CheckInvariants(view), "");
}

TEST_F(AutosaveTest, LongMoveTimesAndTheOpeningCommentSurviveRestarts) {
    const std::uint64_t times[] = {(1ull << 31) + 5, (1ull << 32) + 7};
    PlayMoves({"e2e4"}, times[0]);
    PlayMoves({"e7e5"}, times[1]);
    app->game->Root()->SetComment("White to play");
    for (int restart = 0; restart < 3; ++restart) {
        Autosave();
        const std::string text = ReadText(AutosavePath().c_str());
        EXPECT_NE(text.find("{White to play} 1. e4 {2147483653,} e5 {4294967303,}"),
                  std::string::npos)
            << text;
        Restart();
        CGameNode* e4 = app->game->Root()->children[0];
        EXPECT_EQ(e4->MoveTime(), times[0]);
        EXPECT_EQ(e4->children[0]->MoveTime(), times[1]);
        EXPECT_TRUE(e4->comment.IsEmpty() && e4->children[0]->comment.IsEmpty());
        EXPECT_STREQ(app->game->Root()->comment.c_str(), "White to play");
        EXPECT_EQ(app->cursor.WhiteTimeUsed(), times[0]);
    }
}

TEST_F(AutosaveTest, TimeStampsAreTakenOnlyFromDigitsAndAComma) {
    struct Case {
        const char* comment;
        std::uint64_t time;  // 77 = unchanged
        const char* after;
    };
    const Case cases[] = {
        {"1500,good move", 1500, "good move"},
        {"3,5 pawns", 3, "5 pawns"},
        {"0,", 0, ""},
        {"12 x,", 77, "12 x,"},
        {",12", 77, ",12"},
        {"-5,x", 77, "-5,x"},
        {"", 77, ""},
        {"99999999999999999999999,x", UINT64_MAX, "x"},
    };
    CTakeTimeStamps take;
    for (const Case& c : cases) {
        CGameNode root(NoMove, "root", -1, "", 0, 0);
        CGameNode* node = new CGameNode(NoMove, "", 0, c.comment, 0, 77);
        root.AddChild(node);
        take.Visit(node);
        EXPECT_EQ(node->MoveTime(), c.time) << c.comment;
        EXPECT_STREQ(node->comment.c_str(), c.after) << c.comment;
    }
}

TEST_F(AutosaveTest, AStoredIndexOutsideTheFileRestoresTheLastGame) {
    for (int i = 0; i < 3; ++i) SaveGameNamed("g" + std::to_string(i));
    for (std::int32_t stored : {7, -1, 3}) {
        app->settings->SetInt(CurrentAutosaveGameValue, stored);
        Restart();
        EXPECT_STREQ(app->game->GetEvent().c_str(), "g2") << stored;
    }
    app->settings->SetInt(CurrentAutosaveGameValue, 1);
    Restart();
    EXPECT_STREQ(app->game->GetEvent().c_str(), "g1");
}

TEST_F(AutosaveTest, AMissingOrDamagedFileGivesACleanStartAndIsKept) {
    RestoreAutosave();  // no file
    EXPECT_EQ(app->cursor.CurrentNode(), app->game->Root());

    const std::string damaged = "\x01\x02garbage {unclosed [Event \"x\"\n1. e4 e5 2. Qx9 ((";
    WriteText(AutosavePath().c_str(), damaged);
    Restart();
    EXPECT_EQ(app->game->Root()->childCount, 0);
    EXPECT_EQ(app->cursor.PlyCounter(), 1);
    EXPECT_EQ(ReadText(AutosavePath().c_str()), damaged);

    // The next autosave keeps the damaged file beside a new ring, and the game left is
    // restored.
    PlayMoves({"d2d4"}, 40);
    Autosave();
    const std::string aside = ReadText(std::string(AutosavePath().c_str()) + ".damaged");
    EXPECT_EQ(aside.substr(0, damaged.size()), damaged);
    EXPECT_EQ(EventsInFile().size(), 1u);
    EXPECT_EQ(StoredIndex(), 0);
    Restart();
    EXPECT_STREQ(app->cursor.CurrentNode()->moveText.c_str(), "d4");
    EXPECT_EQ(app->cursor.WhiteTimeUsed(), 40u);
}

// A pipe or a link to a device in the ring's place neither blocks the start nor is read or
// written: the start says why no game came back, and leaving a game changes nothing there.
TEST_F(AutosaveTest, ARingThatIsNoRegularFileIsRefusedWithAMessage) {
    const std::string path = AutosavePath().c_str();
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipe" : "link to /dev/urandom");
        ::unlink(path.c_str());
        ASSERT_EQ(pipe ? ::mkfifo(path.c_str(), 0600) : ::symlink("/dev/urandom", path.c_str()), 0);
        view.messages.clear();
        Restart();
        EXPECT_EQ(view.messages, std::vector<std::string>{"Not a regular file " + path +
                                                          ": games are not autosaved"});
        EXPECT_EQ(app->game->Root()->childCount, 0);
        PlayMoves({"e2e4"}, 10);
        Autosave();
        struct stat info {};
        ASSERT_EQ(::lstat(path.c_str(), &info), 0);
        EXPECT_EQ(pipe ? S_ISFIFO(info.st_mode) : S_ISLNK(info.st_mode), true);
    }
    ::unlink(path.c_str());
}

TEST_F(AutosaveTest, AnUnchangedRestoredGameTakesNoNewPlace) {
    for (int i = 0; i < 3; ++i) SaveGameNamed("g" + std::to_string(i));
    for (int i = 0; i < 21; ++i) RestartAndLeave();
    EXPECT_EQ(EventsInFile(), (std::vector<std::string>{"g0", "g1", "g2"}));
    EXPECT_EQ(StoredIndex(), 2);

    // A full ring keeps all of its games too, and a New game leaves the restored one alone.
    for (int i = 3; i < 20; ++i) SaveGameNamed("g" + std::to_string(i));
    for (int i = 0; i < 21; ++i) RestartAndLeave();
    Restart();
    NewGameCommand();
    std::vector<std::string> events = EventsInFile();
    ASSERT_EQ(events.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(events[i], "g" + std::to_string(i));
    EXPECT_EQ(StoredIndex(), 19);
    // The new game is a game of its own; once restored, it too stays in one place.
    Autosave();
    RestartAndLeave();
    events = EventsInFile();
    EXPECT_EQ(events[0], "");
    EXPECT_EQ(events[1], "g1");
    EXPECT_EQ(StoredIndex(), 0);

    // A restored game that was changed in any way is written.
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"a move", [this] { PlayMoves({"e2e4"}, 10); }},
        {"a tag", [this] { app->game->SetTag("Site", "Here"); }},
        {"a comment", [this] { app->game->Root()->children[0]->SetComment("note"); }},
    };
    for (const Change& change : changes) {
        Restart();
        const std::int32_t before = StoredIndex();
        change.make();
        Autosave();
        EXPECT_EQ(StoredIndex(), before + 1) << change.what;
        RestartAndLeave();
        EXPECT_EQ(StoredIndex(), before + 1) << change.what;
    }
    Restart();
    EXPECT_STREQ(app->game->GetTag("Site").c_str(), "Here");
    EXPECT_STREQ(app->game->Root()->children[0]->comment.c_str(), "note");
}

TEST_F(AutosaveTest, TheRestoredPositionIsTheOneShownWhenTheGameWasLeft) {
    PlayMoves({"e2e4", "e7e5", "g1f3", "b8c6"}, 5);
    CGameNode* nf3 = app->game->Root()->children[0]->children[0]->children[0];
    CGameNode* d6 = AddChildNode(nf3, "d7d6", 7);  // a variation to Black's second move
    AddChildNode(d6, "d2d4", 8);
    struct Case {
        const char* shown;
        std::function<void()> go;
        std::int32_t ply;      // plyCounter after the restart
        const char* moveText;  // of currentNode
        bool inVariation;
    };
    const Case cases[] = {
        {"two moves back",
         [] {
             StepBack();
             StepBack();
         },
         3, "e5", false},
        {"the root", [] { StepBackMany(); }, 1, "root", false},
        {"the variation", [&d6] { GoToNode(d6->children[0]); }, 6, "d4", true},
        {"the end", [this] { GoToNode(app->game->LastMainLineNode()); }, 5, "Nc6", false},
    };
    for (const Case& c : cases) {
        GoToNode(app->game->LastMainLineNode());
        c.go();
        Autosave();
        Restart();
        EXPECT_EQ(app->cursor.PlyCounter(), c.ply) << c.shown;
        EXPECT_STREQ(app->cursor.CurrentNode()->moveText.c_str(), c.moveText) << c.shown;
        nf3 = app->game->Root()->children[0]->children[0]->children[0];
        EXPECT_EQ(nf3->childCount, 2) << c.shown;
        EXPECT_EQ(CheckInvariants(view), "") << c.shown;
        EXPECT_EQ(c.inVariation, app->cursor.CurrentNode()->parent != nullptr &&
                                     app->cursor.CurrentNode()->parent == nf3->children[1])
            << c.shown;
        if (nf3->childCount < 2) break;
        d6 = nf3->children[1];
    }
    // A value that names no node of the game leaves the end of the main line.
    app->settings->SetInt(CurrentAutosaveNodeValue, 500);
    Restart();
    EXPECT_STREQ(app->cursor.CurrentNode()->moveText.c_str(), "Nc6");
}

TEST_F(AutosaveTest, AMoveTakenBackWhileTheEngineThinksStaysTakenBack) {
    StartEngine();
    Script("move", "e7e5");
    Script("delay", "100000");
    PlayUserMove(MoveOf("e2e4"), false);
    ASSERT_TRUE(EngineBusy());
    StepBack();
    // The exit: the engine is stopped, then the game is written.
    StopEngineForExit();
    WaitForEngineThreadEnd();
    ASSERT_TRUE(RunUntilIdle());
    Autosave();
    control.reset();
    Restart();
    EXPECT_EQ(app->cursor.CurrentNode(), app->game->Root());
    EXPECT_EQ(app->cursor.PlyCounter(), 1);
    EXPECT_EQ(CheckInvariants(view), "");

    // Taken back while thinking, then a new game: the engine's move lands nowhere, and the
    // game left keeps its shown position.
    StartEngine();
    Script("move", "e7e5");
    Script("delay", "100000");
    PlayUserMove(MoveOf("d2d4"), false);
    ASSERT_TRUE(EngineBusy());
    StepBack();
    NewGameCommand();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(app->game->Root()->childCount, 0);
    std::int32_t place = -1;
    app->settings->GetInt(CurrentAutosaveNodeValue, place);
    EXPECT_EQ(place, 0);
}

TEST_F(AutosaveTest, TheUserKeepsTheColourHePlayedAfterARestart) {
    const std::string owner = OwnerName().c_str();
    struct Case {
        const char* what;
        std::vector<const char*> moves;
        bool userIsWhite;
    };
    // The user plays both sides: the one who made the first move is the user.
    const Case cases[] = {
        {"Black to move", {"e2e4", "e7e5", "g1f3"}, true},
        {"White to move", {"e2e4", "e7e5"}, true},
        {"no moves", {}, true},
    };
    for (const Case& c : cases) {
        NewGame();
        PlayMoves(c.moves);
        Autosave();
        Restart();
        EXPECT_EQ(app->game->GetWhite().c_str(), c.userIsWhite ? owner : "Pawnwise light")
            << c.what;
        EXPECT_EQ(app->game->GetBlack().c_str(), c.userIsWhite ? "Pawnwise light" : owner)
            << c.what;
    }

    // A set-up position with Black to move, played by the user: the user is Black.
    auto* game = new CPgnGame;
    game->SetTag("FEN", "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1");
    game->SetRoot(new CGameNode(NoMove, "root", 0, "", 0, 0));
    InstallGame(game);
    PlayMoves({"e8d7", "e2e4"});
    CompleteTags(false);
    EXPECT_EQ(app->game->GetBlack().c_str(), owner);

    // The engine plays White (Move now at the start), the user Black, whoever is to move.
    StartEngine();
    for (bool blackToMove : {false, true}) {
        NewGame();
        Script("move", "e2e4");
        MoveNow();
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(app->cursor.PlyCounter(), 2);
        if (!blackToMove) {
            Script("delay", "100000");
            PlayUserMove(MoveOf("e7e5"), false);  // the engine thinks as White
            DiscardSearch();
            ASSERT_TRUE(RunUntilIdle());
        }
        CompleteTags(true);
        EXPECT_STREQ(app->game->GetWhite().c_str(), "Pawnwise light") << blackToMove;
        EXPECT_EQ(app->game->GetBlack().c_str(), owner) << blackToMove;
        Script("delay", "0");
    }
}

TEST_F(AutosaveTest, OneUnreadableGameNeverCostsTheRestOfTheRing) {
    for (int i = 0; i < 3; ++i) SaveGameNamed("g" + std::to_string(i));
    // The game left does not read back: it keeps its place, the others theirs.
    InstallGame(new CUnreadableGame);
    Autosave();
    EXPECT_FALSE(SetAsideFileExists());
    EXPECT_EQ(EventsInFile(), (std::vector<std::string>{"g0", "g1", "g2", "unreadable"}));
    EXPECT_EQ(StoredIndex(), 3);
    // It cannot be restored: the start is a fresh game, and the next game goes after it.
    Restart();
    EXPECT_EQ(app->game->Root()->childCount, 0);
    app->game->SetEvent("g4");
    Autosave();
    EXPECT_EQ(EventsInFile(), (std::vector<std::string>{"g0", "g1", "g2", "unreadable", "g4"}));
    Restart();
    EXPECT_STREQ(app->game->GetEvent().c_str(), "g4");

    // A damaged game at the end of the file swallows whatever is appended after it (its
    // comment never closes, so it no longer reads): the file is kept aside, and the new
    // ring starts with the games that still read and the game left.
    std::string text = ReadText(AutosavePath().c_str());
    text += "[Event \"broken\"]\n\n1. e4 {never closed\n";
    WriteText(AutosavePath().c_str(), text);
    SaveGameNamed("g6");
    EXPECT_TRUE(SetAsideFileExists());
    EXPECT_EQ(EventsInFile(), (std::vector<std::string>{"g0", "g1", "g2", "g4", "g6"}));
    EXPECT_EQ(StoredIndex(), 4);
    Restart();
    EXPECT_STREQ(app->game->GetEvent().c_str(), "g6");
}

TEST_F(AutosaveTest, AnyStoredIndexPicksAPlaceInTheRing) {
    for (int i = 0; i < 20; ++i) SaveGameNamed("g" + std::to_string(i));
    struct Case {
        std::int32_t stored;
        std::int32_t written;
    };
    const Case cases[] = {{INT32_MAX, 0}, {INT32_MIN, 0}, {19, 0}, {20, 0}, {-1, 0}, {5, 6}};
    for (const Case& c : cases) {
        app->settings->SetInt(CurrentAutosaveGameValue, c.stored);
        SaveGameNamed("x" + std::to_string(c.stored));
        EXPECT_EQ(StoredIndex(), c.written) << c.stored;
        EXPECT_EQ(EventsInFile()[c.written], "x" + std::to_string(c.stored));
        EXPECT_EQ(EventsInFile().size(), 20u);
    }
}

}  // namespace
