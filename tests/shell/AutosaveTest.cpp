/*
 * Tests that finished games go into a fixed-size ring in a PGN file, and that a restart brings
 * back the game the stored index points to. A restart is simulated by replacing the application
 * state while the file and the settings stay on disk. Index and file have to agree, so the tests
 * check both after saving and then set them at odds to see what a start falls back on.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "database/Database.h"
#include "game/Game.h"
#include "pgn/PgnReader.h"
#include "settings/RegistrySettings.h"
#include "shell/Autosave.h"
#include "shell/GameLifecycle.h"
#include "tests/shell/ShellFixture.h"

namespace {

class AutosaveTest : public ShellTest {
  protected:
    // Gives -1 when nothing is stored, as a failed read leaves value unchanged.
    std::int32_t StoredIndex() {
        std::int32_t value = -1;
        app->settings->GetInt(CurrentAutosaveGameValue, value);
        return value;
    }
    // The "Event" tags of the games in the file, in file order.
    std::vector<std::string> EventsInFile() {
        CPgnReader reader;
        // The database keeps using the reader, so the reader is declared first and is destroyed
        // last. A file that cannot be opened gives an empty list, just like one without games.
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
        // The view is detached before the state goes away. The reset comes before make_unique so
        // that the old state is gone before the new one is built; plain assignment would let both
        // exist at once. The view is attached again before the restore, so messages from it can be
        // seen.
        SetControllerView(nullptr);
        app.reset();
        app = std::make_unique<CAppState>();
        SetControllerView(&view);
        RestoreAutosave();
    }
};

TEST_F(AutosaveTest, TheRingAppendsTwentyGamesThenOverwritesTheOldest) {
    SaveGameNamed("g0");
    EXPECT_EQ(EventsInFile().size(), 1u);
    EXPECT_EQ(StoredIndex(), 0);
    for (int i = 1; i < 20; ++i) SaveGameNamed("g" + std::to_string(i));
    EXPECT_EQ(EventsInFile().size(), 20u);
    EXPECT_EQ(StoredIndex(), 19);
    // Slot 19 was the last, so the twenty-first game wraps to slot 0 and replaces g0. The
    // twenty-second then replaces g1.
    SaveGameNamed("g20");
    EXPECT_EQ(StoredIndex(), 0);
    SaveGameNamed("g21");
    EXPECT_EQ(StoredIndex(), 1);
    const std::vector<std::string> events = EventsInFile();
    ASSERT_EQ(events.size(), 20u);
    EXPECT_EQ(events[0], "g20");
    EXPECT_EQ(events[1], "g21");
    // File order is no longer playing order: g2 in slot 2 is now the oldest game and the next to
    // be overwritten.
    EXPECT_EQ(events[2], "g2");
    EXPECT_EQ(events[19], "g19");

    // The game written last is the one the next start shows.
    Restart();
    EXPECT_STREQ(app->game->GetEvent().c_str(), "g21");
}

TEST_F(AutosaveTest, MoveTimesAndCommentsSurviveARestart) {
    PlayMoves({"e2e4"}, 1500);
    app->currentNode->SetComment("good move");
    PlayMoves({"e7e5"}, 23000);
    Autosave();
    // In memory the game is as before.
    EXPECT_STREQ(app->currentNode->parent->comment.c_str(), "good move");
    EXPECT_EQ(app->currentNode->MoveTime(), 23000u);
    const std::string text = ReadText(AutosavePath().c_str());
    // The move time is written as digits and a comma in front of the comment. The comma stays even
    // when there is no comment, as in {23000,}, so the reader can tell the time from comment text.
    EXPECT_NE(text.find("{1500,good move}"), std::string::npos) << text;
    EXPECT_NE(text.find("{23000,}"), std::string::npos) << text;
    EXPECT_NE(text.find("[Time \""), std::string::npos);

    Restart();
    EXPECT_EQ(app->whiteTimeUsed, 1500u);
    EXPECT_EQ(app->blackTimeUsed, 23000u);
    // The counter starts at 1 and two half-moves were restored, hence 3.
    EXPECT_EQ(app->plyCounter, 3);
    EXPECT_STREQ(app->currentNode->parent->comment.c_str(), "good move");
    EXPECT_TRUE(app->currentNode->comment.IsEmpty());
    EXPECT_EQ(CheckInvariants(view), "");
}

TEST_F(AutosaveTest, TimeStampsAreTakenOnlyFromDigitsAndAComma) {
    struct Case {
        const char* comment;
        std::uint64_t time;  // 77 = unchanged
        const char* after;
    };
    // A stamp needs at least one digit followed directly by a comma. "12 x," has other characters
    // before its comma and stays whole, while a typed comment such as "3,5 pawns" does look like a
    // stamp and loses its "3,". Too many digits give the largest 64-bit value instead of wrapping
    // around.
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
        // The node starts with a time of 77, which shows whether Visit left it alone.
        CGameNode node(NoMove, "", 0, c.comment, 0, 77);
        take.Visit(&node);
        EXPECT_EQ(node.MoveTime(), c.time) << c.comment;
        EXPECT_STREQ(node.comment.c_str(), c.after) << c.comment;
    }
}

TEST_F(AutosaveTest, AStoredIndexOutsideTheFileRestoresTheLastGame) {
    for (int i = 0; i < 3; ++i) SaveGameNamed("g" + std::to_string(i));
    // Three games take indexes 0 to 2, so 3 is the first value past the end and -1 the nearest
    // below the start.
    for (std::int32_t stored : {7, -1, 3}) {
        app->settings->SetInt(CurrentAutosaveGameValue, stored);
        Restart();
        EXPECT_STREQ(app->game->GetEvent().c_str(), "g2") << stored;
    }
    // A valid index still wins, so the last game is a fallback and not simply what every start
    // shows.
    app->settings->SetInt(CurrentAutosaveGameValue, 1);
    Restart();
    EXPECT_STREQ(app->game->GetEvent().c_str(), "g1");
}

TEST_F(AutosaveTest, AMissingOrDamagedFileGivesACleanStartAndIsKept) {
    RestoreAutosave();  // no file
    EXPECT_EQ(app->currentNode, app->game->Root());

    const std::string damaged = "\x01\x02garbage {unclosed [Event \"x\"\n1. e4 e5 2. Qx9 ((";
    WriteText(AutosavePath().c_str(), damaged);
    Restart();
    EXPECT_EQ(app->game->Root()->childCount, 0);
    EXPECT_EQ(app->plyCounter, 1);
    // Starting up must not rewrite a file it could not read, or its content would be lost before
    // it is set aside.
    EXPECT_EQ(ReadText(AutosavePath().c_str()), damaged);

    // The next autosave keeps the damaged file beside a new ring, and the game left is
    // restored.
    PlayMoves({"d2d4"}, 40);
    Autosave();
    const std::string aside = ReadText(std::string(AutosavePath().c_str()) + ".damaged");
    // Just the beginning is compared, so the copy may have something after the damaged bytes.
    EXPECT_EQ(aside.substr(0, damaged.size()), damaged);
    EXPECT_EQ(EventsInFile().size(), 1u);
    EXPECT_EQ(StoredIndex(), 0);
    Restart();
    EXPECT_STREQ(app->currentNode->moveText.c_str(), "d4");
    EXPECT_EQ(app->whiteTimeUsed, 40u);
}

// A pipe or a link to a device in the ring's place neither blocks the start nor is read or
// written: the start says why no game came back, and leaving a game changes nothing there.
TEST_F(AutosaveTest, ARingThatIsNoRegularFileIsRefusedWithAMessage) {
    const std::string path = AutosavePath().c_str();
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipe" : "link to /dev/urandom");
        ::unlink(path.c_str());
        ASSERT_EQ(pipe ? ::mkfifo(path.c_str(), 0600) : ::symlink("/dev/urandom", path.c_str()), 0);
        // Cleared before the restart so that the comparison below demands exactly one message from
        // this start.
        view.messages.clear();
        Restart();
        EXPECT_EQ(view.messages, std::vector<std::string>{"Not a regular file " + path +
                                                          ": games are not autosaved"});
        EXPECT_EQ(app->game->Root()->childCount, 0);
        PlayMoves({"e2e4"}, 10);
        Autosave();
        struct stat info {};
        // lstat looks at the link itself. With stat the link would be followed to the device and
        // S_ISLNK could never hold.
        ASSERT_EQ(::lstat(path.c_str(), &info), 0);
        EXPECT_EQ(pipe ? S_ISFIFO(info.st_mode) : S_ISLNK(info.st_mode), true);
    }
    ::unlink(path.c_str());
}

}  // namespace
