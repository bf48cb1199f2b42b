#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "database/Database.h"
#include "pgn/PgnGame.h"
#include "pgn/PgnReader.h"
#include "tests/pgn/PgnTestFile.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

bool Exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

const std::string Game0 =
    "[White \"Anna\"]\n[Black \"Bert\"]\n[Date \"2001.02.03\"]\n"
    "[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 1-0\n\n";
const std::string Game1 =
    "[White \"Carl\"]\n[Black \"Anna\"]\n[Event \"Open\"]\n"
    "[ECO \"B20\"]\n[Result \"0-1\"]\n\n1. e4 c5 0-1\n\n";
const std::string Game2 =
    "[White \"Dora\"]\n[Black \"Emil\"]\n[Date \"2003.??.??\"]\n"
    "[Site \"Bern\"]\n[Result \"1/2-1/2\"]\n\n1. d4 d5 1/2-1/2\n";
const std::string ThreeGames = Game0 + Game1 + Game2;

class DatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char folder[] = "/tmp/pawnwise-db-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        dir = folder;
        path = dir + "/games.pgn";
    }
    void TearDown() override {
        for (const char* suffix : {"", ".tmp", ".bak"}) ::unlink((path + suffix).c_str());
        ::rmdir((path + ".tmp").c_str());
        ::unlink((dir + "/other.pgn").c_str());
        ::rmdir(dir.c_str());
    }
    std::int32_t Code(const CDatabase& db) {
        std::int32_t code = 0;
        CByteString text;
        db.GetError(&code, &text);
        lastText = text.c_str();
        return code;
    }
    static std::unique_ptr<CPgnGame> NewGame(const char* white) {
        auto game = std::make_unique<CPgnGame>();
        game->SetRoot(new CGameNode(NoMove, "root", -1, "rootnode", 0, 0));
        game->SetWhite(white);
        return game;
    }

    std::string dir;
    std::string path;
    std::string lastText;
    CPgnReader reader;
};

TEST_F(DatabaseTest, OpenFailsForAMissingFile) {
    CDatabase db(&reader);
    EXPECT_FALSE(db.Open(path.c_str()));
    EXPECT_EQ(Code(db), 1);
    EXPECT_EQ(lastText, "File not found " + path);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(db.GameAt(0), nullptr);
}

TEST_F(DatabaseTest, EmptyAndBlankFilesHaveNoGames) {
    for (const char* text : {"", " \r\n\t\n"}) {
        WriteAll(path, text);
        CDatabase db(&reader);
        ASSERT_TRUE(db.Open(path.c_str()));
        EXPECT_EQ(db.GetIndex().Count(), 0);
        EXPECT_EQ(db.GameAt(0), nullptr);
        EXPECT_EQ(db.Next(), nullptr);
        EXPECT_EQ(db.Previous(), nullptr);
        EXPECT_FALSE(db.DeleteCurrent());
    }
}

TEST_F(DatabaseTest, IndexHoldsHeadersAndTouchingRegions) {
    WriteAll(path, "\n\n" + ThreeGames);
    CDatabase db(&reader);
    ASSERT_TRUE(db.Open(path.c_str()));
    const CGameIndex& index = db.GetIndex();
    ASSERT_EQ(index.Count(), 3);
    EXPECT_EQ(index[0].start, 0);  // the first region takes in what comes before the game
    EXPECT_EQ(index[0].end, static_cast<std::int64_t>(2 + Game0.size()));
    EXPECT_EQ(index[1].start, index[0].end);
    EXPECT_EQ(index[2].start, index[1].end);
    EXPECT_EQ(index[2].end, static_cast<std::int64_t>(2 + ThreeGames.size()));
    EXPECT_EQ(index[1].number, 1);
    EXPECT_EQ(index[0].white, "Anna");
    EXPECT_EQ(index[0].date, "2001.02.03");
    EXPECT_EQ(index[1].event, "Open");
    EXPECT_EQ(index[1].eco, "B20");
    EXPECT_EQ(index[2].site, "Bern");
    EXPECT_EQ(index[2].result, "1/2-1/2");
    EXPECT_EQ(index[0].eco, "");
}

TEST_F(DatabaseTest, ReadingByNumberAndInTurn) {
    WriteAll(path, ThreeGames);
    CDatabase db(&reader);
    ASSERT_TRUE(db.Open(path.c_str()));
    std::unique_ptr<CGame> game(db.GameAt(2));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetWhite(), "Dora");
    EXPECT_EQ(db.Current(), 2);
    game.reset(db.Next());  // wraps to the first
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetWhite(), "Anna");
    EXPECT_EQ(game->LastMainLineNode()->moveText, "Nf3");
    game.reset(db.Previous());  // wraps to the last
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetWhite(), "Dora");
    game.reset(db.ReadCurrent());  // the file stays where the game starts
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetWhite(), "Dora");
    EXPECT_EQ(db.GameAt(3), nullptr);
    EXPECT_EQ(db.GameAt(-1), nullptr);
}

TEST_F(DatabaseTest, TextAfterAResultIsTheNextGame) {
    // A '[' in a comment ends no region; tokens after a game's result (its comments aside)
    // start a game of their own, read as the index found it.
    WriteAll(path, Game0 + "e4 e5 {lonely [x]}\n" + Game1 + "stray words\n");
    CDatabase db(&reader);
    ASSERT_TRUE(db.Open(path.c_str()));
    ASSERT_EQ(db.GetIndex().Count(), 4);
    EXPECT_EQ(db.GetIndex()[1].start, static_cast<std::int64_t>(Game0.size()));
    EXPECT_EQ(db.GetIndex()[2].start, static_cast<std::int64_t>(Game0.size() + 19));
    // Without a result before the next tag section the game fails, but what it holds can
    // be read.
    EXPECT_EQ(db.GameAt(1), nullptr);
    db.SetLoadWhatCanBeRead(true);
    std::unique_ptr<CGame> game(db.GameAt(1));
    db.SetLoadWhatCanBeRead(false);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetWhite(), "");
    EXPECT_EQ(game->LastMainLineNode()->comment, "lonely [x]");
    game.reset(db.GameAt(2));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetWhite(), "Carl");
    // Words that make no game are not passed over in silence.
    EXPECT_EQ(db.GameAt(3), nullptr);

    // Tokens without a tag section make a game of their own, with a new game's headers.
    WriteAll(path, "e4 e5 {lonely}\n");
    ASSERT_TRUE(db.Open(path.c_str()));
    ASSERT_EQ(db.GetIndex().Count(), 1);
    EXPECT_EQ(db.GetIndex()[0].white, "");
    EXPECT_EQ(db.GetIndex()[0].result, "*");
    game.reset(db.GameAt(0));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->LastMainLineNode()->comment, "lonely");
}

// Games without tags, after a result or at the start of the file: the index finds each
// where the reader ends the game before it, so every game is read, and read whole.
TEST_F(DatabaseTest, GamesWithoutTagsAreEachAGame) {
    const struct {
        std::string text;
        std::vector<std::string> games;  // the main line of each, or "fails"
    } cases[] = {
        {"[Event \"a\"]\n\n1. e4 e5 1-0\n1. d4 d5 0-1\n\n[Event \"c\"]\n\n1. c4 *\n",
         {"e4 e5", "d4 d5", "c4"}},
        {"[Event \"a\"]\n\n1. e4 e5 1/2-1/2\n1. d4 d5 *\n[Event \"c\"]\n1. c4 *\n",
         {"e4 e5", "d4 d5", "c4"}},
        {"[Event \"a\"]\n\n1. e4 e5 *\n1. d4 d5 1-0\n", {"e4 e5", "d4 d5"}},
        {"1. e4 e5 1-0\n1. d4 d5 0-1\n", {"e4 e5", "d4 d5"}},
        {"1. e4 * 1. d4 *\n\n1. c4 *", {"e4", "d4", "c4"}},
        {"1. e4 1-0 {won} ; line\n%escape\n{more} 1. d4 *\n", {"e4", "d4"}},
        {"[White \"A\"]\n1. e4 (1. d4 d5) e5 0-1 2. Nf3 *\n", {"e4 e5", "Nf3"}},
        {"1. e4 1-0 1-0\n1. d4 *\n", {"e4", "", "d4"}},
        {"1. e4 Zz 1-0 1. d4 *\n", {"fails", "d4"}},
        {"Zz 1-0 1. d4 *\n", {"fails", "d4"}},
        {"[White \"A\"]\n1. O-O-O 1-0 1. c4 *\n", {"fails", "c4"}},
        {"[White \"A\"]\n1. e4 $1-0 1. c4 *\n", {"fails"}},
    };
    for (const auto& c : cases) {
        WriteAll(path, c.text);
        CDatabase db(&reader);
        ASSERT_TRUE(db.Open(path.c_str()));
        const CGameIndex& index = db.GetIndex();
        ASSERT_EQ(index.Count(), static_cast<std::int32_t>(c.games.size())) << c.text;
        for (std::int32_t n = 0; n < index.Count(); ++n) {
            EXPECT_EQ(index.Start(n), n == 0 ? 0 : index.End(n - 1)) << c.text;
            std::unique_ptr<CGame> game(db.GameAt(n));
            std::string line = game == nullptr ? "fails" : "";
            for (CGameNode* node = game == nullptr ? nullptr : game->Root();
                 node != nullptr && node->childCount > 0; node = node->children[0])
                line +=
                    (line.empty() ? "" : " ") + std::string(node->children[0]->moveText.c_str());
            EXPECT_EQ(line, c.games[static_cast<std::size_t>(n)]) << c.text << " game " << n;
        }
        EXPECT_EQ(index.End(index.Count() - 1), static_cast<std::int64_t>(c.text.size()));
    }
}

TEST_F(DatabaseTest, TextBeforeTheFirstTagSectionWithoutAMoveIsNoGame) {
    const struct {
        const char* before;
        std::int32_t games;
        const char* opening;  // the first game's opening comment
    } cases[] = {
        {"{ECO classification [2024]}\n", 3, "ECO classification [2024]"},
        {"; made by hand\n{a}\n{b}\n", 3, "a b"},
        {"Generated by a tool\n", 3, ""},
        {"*\n", 3, ""},
        {"1. Zz9 {x}\n", 3, "x"},
        {"Ends Jan 2., 3.1 or 2010.05.05 -- by A. N. Other (aged 12) {y}\n", 3, "y"},
        {"1. d4 *\n", 4, ""},  // a game without tags is a game
    };
    for (const auto& c : cases) {
        WriteAll(path, c.before + ThreeGames);
        CDatabase db(&reader);
        ASSERT_TRUE(db.Open(path.c_str()));
        ASSERT_EQ(db.GetIndex().Count(), c.games) << c.before;
        EXPECT_EQ(db.GetIndex()[0].start, 0);
        std::unique_ptr<CGame> game(db.GameAt(0));
        ASSERT_NE(game, nullptr) << c.before;
        EXPECT_EQ(game->Root()->comment, c.opening) << c.before;
        if (c.games == 4) continue;
        EXPECT_EQ(game->GetWhite(), "Anna") << c.before;
        EXPECT_EQ(db.GetIndex()[1].white, "Carl");
        // Written back in its place, the comment stays with the game.
        ASSERT_TRUE(db.ReplaceGame(0, *game));
        game.reset(db.GameAt(0));
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->Root()->comment, c.opening) << ReadAll(path);
        EXPECT_EQ(db.GetIndex().Count(), 3);
    }
    // Text without a move and without a tag section after it is a game of its own, as
    // after the last game.
    WriteAll(path, "{just a note}\n");
    CDatabase db(&reader);
    ASSERT_TRUE(db.Open(path.c_str()));
    ASSERT_EQ(db.GetIndex().Count(), 1);
    std::unique_ptr<CGame> game(db.GameAt(0));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->Root()->comment, "just a note");
}

// Text before a tag section, or after a result, that fails to read but holds a move or a
// result is no preamble: it is a game of its own that fails and says why, so that what it
// holds is not passed over in silence. Prose, with its numbers and dates, stays a preamble.
TEST_F(DatabaseTest, StrayTextThatHoldsMovesIsAGameOfItsOwn) {
    const struct {
        std::string text;
        std::vector<std::string> games;  // the White of each, or why it fails
    } cases[] = {
        {"Zz 1. e4 e5 *\n\n" + Game1,
         {"line 1, column 1: illegal move Zz in the starting position", "Carl"}},
        {"Zz e4\n" + Game1, {"line 1, column 1: illegal move Zz in the starting position", "Carl"}},
        {"Bb5\n" + Game1, {"line 1, column 1: illegal move Bb5 in the starting position", "Carl"}},
        {"Zz 1-0\n" + Game1,
         {"line 1, column 1: illegal move Zz in the starting position", "Carl"}},
        {"(1. d4) {y} 1-0\n" + Game1,
         {"line 1, column 1: variation before the first move", "Carl"}},
        {"[White \"Anna\"]\n\n1. e4 (1. d4 d5 *) e5 *\n\n" + Game1,
         {"Anna", "line 3, column 18: \")\" where a move is due, in the starting position",
          "Carl"}},
        // After the result the next token starts the next game: prose there is a preamble.
        {"Zz O-O-O * Hello -- Bob\n" + Game1,
         {"line 1, column 1: illegal move Zz in the starting position", "Carl"}},
        {Game0 + "Zz Nf3 {note} 1/2-1/2 {end}\n" + Game1,
         {"Anna", "line 8, column 1: illegal move Zz in the starting position", "Carl"}},
    };
    for (const auto& c : cases) {
        WriteAll(path, c.text);
        CDatabase db(&reader);
        ASSERT_TRUE(db.Open(path.c_str()));
        const CGameIndex& index = db.GetIndex();
        ASSERT_EQ(index.Count(), static_cast<std::int32_t>(c.games.size())) << c.text;
        for (std::int32_t n = 0; n < index.Count(); ++n) {
            EXPECT_EQ(index.Start(n), n == 0 ? 0 : index.End(n - 1)) << c.text;
            std::unique_ptr<CGame> game(db.GameAt(n));
            const std::string got =
                game == nullptr ? db.ReadFailure().c_str() : game->GetWhite().c_str();
            EXPECT_EQ(got, c.games[static_cast<std::size_t>(n)]) << c.text << " game " << n;
        }
        EXPECT_EQ(index.End(index.Count() - 1), static_cast<std::int64_t>(c.text.size()));
        // The whole file read from its start stops at the fault too.
        CTextFile file(c.text);
        CGame* whole = nullptr;
        std::int64_t end = 0;
        EXPECT_EQ(reader.ReadGame(file.get(), 0, &end, &whole), c.games[0] == "Anna") << c.text;
        delete whole;
    }
}

TEST_F(DatabaseTest, UnreadableMovetextIsIndexedButFailsToRead) {
    WriteAll(path, Game0 + "[White \"X\"]\n\n1. e4 e5 2. Ke3 *\n\n" + Game2);
    CDatabase db(&reader);
    ASSERT_TRUE(db.Open(path.c_str()));
    ASSERT_EQ(db.GetIndex().Count(), 3);
    EXPECT_EQ(db.GameAt(1), nullptr);
    EXPECT_EQ(Code(db), 6);
    EXPECT_EQ(lastText, "Error while parsing");
    std::unique_ptr<CGame> game(db.GameAt(2));
    EXPECT_NE(game, nullptr);
    EXPECT_TRUE(db.ReadFailure().IsEmpty());
    EXPECT_FALSE(db.LastReadDropped());
}

// The reason names the line and column in the file (lines counted from the file's start,
// also when games are read out of order), and "Load what can be read" gives the game up
// to the fault and says that the rest was dropped.
TEST_F(DatabaseTest, ReadFailureSaysWhereAndWhatCanBeReadLoads) {
    WriteAll(path, Game0 + "[White \"X\"]\n\n1. e4 e5 2. Ke3 *\n\n" + Game1 +
                       "[White \"Y\"]\n\n1. d4 d5\n2. c4 (2. Bf4 c5 3. Kd3) e6 *\n");
    CDatabase db(&reader);
    ASSERT_TRUE(db.Open(path.c_str()));
    ASSERT_EQ(db.GetIndex().Count(), 4);
    const std::string at1 = "line 10, column 13: illegal move Ke3 in the position after 1... e5";
    const std::string at3 =
        "line 23, column 21: illegal move Kd3 in the position after 2... c5, in a variation";
    for (int n : {3, 1, 3}) {
        EXPECT_EQ(db.GameAt(n), nullptr);
        EXPECT_EQ(db.ReadFailure().c_str(), n == 1 ? at1 : at3);
    }

    db.SetLoadWhatCanBeRead(true);
    std::unique_ptr<CGame> game(db.GameAt(3));
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(db.LastReadDropped());
    EXPECT_EQ(db.ReadFailure().c_str(),
              at3 + "; the game is read up to there and the rest dropped");
    EXPECT_EQ(game->GetWhite(), "Y");
    const CGameNode* c4 = game->Root()->children[0]->children[0]->children[0];
    EXPECT_EQ(c4->moveText, "c4");
    EXPECT_EQ(c4->childCount, 0);                                      // e6 came after the fault
    EXPECT_EQ(game->Root()->children[0]->children[0]->childCount, 2);  // Bf4 c5 kept
    game.reset(db.GameAt(0));
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(db.LastReadDropped());
    EXPECT_TRUE(db.ReadFailure().IsEmpty());

    db.SetLoadWhatCanBeRead(false);
    EXPECT_EQ(db.GameAt(3), nullptr);
}

TEST_F(DatabaseTest, DeleteKeepsTheOtherGamesBytes) {
    WriteAll(path, ThreeGames);
    CDatabase db(&reader);
    ASSERT_TRUE(db.Open(path.c_str()));
    ASSERT_TRUE(db.DeleteGame(1));
    EXPECT_EQ(ReadAll(path), Game0 + Game2);
    EXPECT_FALSE(Exists(path + ".tmp"));
    EXPECT_FALSE(Exists(path + ".bak"));
    ASSERT_EQ(db.GetIndex().Count(), 2);
    EXPECT_EQ(db.GetIndex()[1].white, "Dora");
    ASSERT_TRUE(db.DeleteGame(1));  // the last game
    ASSERT_TRUE(db.DeleteGame(0));  // and the only one
    EXPECT_EQ(ReadAll(path), "");
    EXPECT_FALSE(db.DeleteGame(0));
}

TEST_F(DatabaseTest, ReplaceWritesTheGameWhereTheRegionWas) {
    WriteAll(path, ThreeGames);
    CDatabase db(&reader);
    ASSERT_TRUE(db.Open(path.c_str()));
    std::unique_ptr<CPgnGame> game = NewGame("Zoe");
    game->SetOptions(75, true, true, true, true, false);
    const std::string text = game->ToString().c_str();
    ASSERT_TRUE(db.ReplaceGame(0, *game));
    EXPECT_EQ(ReadAll(path), text + Game1 + Game2);
    EXPECT_EQ(db.GetIndex()[0].white, "Zoe");
    ASSERT_NE(std::unique_ptr<CGame>(db.GameAt(2)), nullptr);
    ASSERT_TRUE(db.ReplaceCurrent(*game));
    EXPECT_EQ(ReadAll(path), text + Game1 + text);
    EXPECT_EQ(db.Current(), 2);
    EXPECT_FALSE(db.ReplaceGame(3, *game));
}

TEST_F(DatabaseTest, RewriteWithoutATemporaryFileChangesNothing) {
    WriteAll(path, ThreeGames);
    ASSERT_EQ(::mkdir((path + ".tmp").c_str(), 0700), 0);  // fopen of it fails
    CDatabase db(&reader);
    ASSERT_TRUE(db.Open(path.c_str()));
    EXPECT_FALSE(db.DeleteGame(1));
    EXPECT_EQ(Code(db), 2);
    EXPECT_EQ(lastText, "Could not open for writing " + path + ".tmp");
    EXPECT_EQ(ReadAll(path), ThreeGames);
    EXPECT_EQ(db.GetIndex().Count(), 3);
    EXPECT_TRUE(db.IsOpen());
}

TEST_F(DatabaseTest, AppendAddsTheGameText) {
    WriteAll(path, Game0);
    CDatabase db(&reader);
    std::unique_ptr<CPgnGame> game = NewGame("Zoe");
    ASSERT_TRUE(db.AppendGame(path.c_str(), *game));
    EXPECT_EQ(ReadAll(path), Game0 + game->ToString().c_str());
    ASSERT_TRUE(db.Open(path.c_str()));
    EXPECT_EQ(db.GetIndex().Count(), 2);
    const std::string nowhere = dir + "/missing/x.pgn";
    EXPECT_FALSE(db.AppendGame(nowhere.c_str(), *game));
    EXPECT_EQ(Code(db), 3);
    EXPECT_EQ(lastText, "Could not open for appending " + nowhere);
}

// A pipe would block the open, /dev/zero would never end, /dev/urandom would fill the
// memory, a folder would pass for an empty file: none of them is read or written.
TEST_F(DatabaseTest, WhatIsNoRegularFileIsRefusedAtOnce) {
    const std::string pipe = dir + "/pipe.pgn";
    const std::string link = dir + "/zero.pgn";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", link.c_str()), 0);
    std::unique_ptr<CPgnGame> game = NewGame("Zoe");
    for (const std::string& name :
         {pipe, link, std::string("/dev/zero"), std::string("/dev/urandom"), dir}) {
        SCOPED_TRACE(name);
        CDatabase db(&reader);
        EXPECT_FALSE(db.Open(name.c_str()));
        EXPECT_EQ(Code(db), ErrorNotRegularFile);
        EXPECT_EQ(lastText, "Not a regular file " + name);
        EXPECT_FALSE(db.AppendGame(name.c_str(), *game));
        EXPECT_EQ(Code(db), ErrorNotRegularFile);
    }
    ::unlink(pipe.c_str());
    ::unlink(link.c_str());
}

// A rewrite gives the new file the old one's mode, and through a symbolic link it rewrites
// the file that the link names; the link stays a link.
TEST_F(DatabaseTest, RewriteKeepsTheModeAndFollowsALink) {
    WriteAll(path, ThreeGames);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const std::string link = dir + "/link.pgn";
    ASSERT_EQ(::symlink("games.pgn", link.c_str()), 0);
    CDatabase db(&reader);
    ASSERT_TRUE(db.Open(link.c_str()));
    ASSERT_TRUE(db.DeleteGame(1));
    struct stat info {};
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadAll(path), Game0 + Game2);
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(db.GetIndex().Count(), 2);
    EXPECT_FALSE(Exists(path + ".tmp"));
    EXPECT_FALSE(Exists(link + ".tmp"));
    ::unlink(link.c_str());
}

TEST_F(DatabaseTest, ErrorTexts) {
    const struct {
        std::int32_t code;
        const char* argument;
        const char* text;
    } cases[] = {{0, "x", ""},
                 {1, "a.pgn", "File not found a.pgn"},
                 {2, "b", "Could not open for writing b"},
                 {3, "c", "Could not open for appending c"},
                 {4, "x", "Error while reading"},
                 {5, "x", "Error while writing"},
                 {6, "x", "Error while parsing"},
                 {7, "x", "Seek failed"},
                 {8, "x", "Out of memory"},
                 {9, "x", "Unknown error"},
                 {10, "d", "Not a regular file d"},
                 {12, "x", "Unknown error"},
                 {-1, "x", "Unknown error"}};
    CDatabase db(&reader);
    for (const auto& c : cases) {
        db.SetError(c.code, c.argument);
        EXPECT_EQ(Code(db), c.code);
        EXPECT_EQ(lastText, c.text);
    }
    EXPECT_EQ(db.ToString(), "CDatabase::toString() not yet implemented");
}

TEST_F(DatabaseTest, Search) {
    WriteAll(path, ThreeGames);
    CDatabase db(&reader);
    ASSERT_TRUE(db.Open(path.c_str()));
    const struct {
        const char* name;
        CSearchCriteria criteria;
        std::string numbers;
    } cases[] = {
        {"everything", {}, "012"},
        {"white pattern, either colour", {.white = "ANNA"}, "01"},
        {"white pattern, white only", {.white = "anna", .anyColour = false}, "0"},
        {"black pattern", {.black = "emil"}, "2"},
        {"event", {.event = "ope"}, "1"},
        {"eco", {.eco = "b2"}, "1"},
        {"date range by counting up", {.dateFrom = "2000", .dateTo = "2003"}, "02"},
        {"single date from", {.dateFrom = "2001"}, "0"},
        {"single date to", {.dateTo = "2003"}, "2"},
        {"date outside", {.dateFrom = "1990", .dateTo = "1995"}, ""},
        {"results", {.whiteWins = true, .blackWins = true}, "01"},
        {"draws", {.draw = true}, "2"},
        {"unfinished", {.unfinished = true}, ""},
        {"site", {.site = "BER"}, "2"},
        {"date and player together", {.white = "anna", .dateFrom = "2001"}, "0"},
    };
    for (const auto& c : cases) {
        CGameIndex results;
        db.Search(c.criteria, results);
        std::string numbers;
        for (std::int32_t i = 0; i < results.Count(); ++i)
            numbers += std::to_string(results[i].number);
        EXPECT_EQ(numbers, c.numbers) << c.name;
    }
}

// A site is kept as its last path segment and the rest apart (the rest repeats): a
// pattern still matches it as one text, across the two parts too, and search results
// keep their texts after the database has closed.
TEST_F(DatabaseTest, SearchBySiteAndResultsOutliveTheDatabase) {
    WriteAll(path,
             "[Site \"https://lichess.org/AbCd12\"]\n[Date \"2019.12.31\"]\n*\n"
             "[Site \"https://lichess.org/xyz/\"]\n[Date \"2020.01.01\"]\n*\n"
             "[Site \"Bern\"]\n[Date \"2020.??.??\"]\n*\n");
    CGameIndex kept;
    {
        CDatabase db(&reader);
        ASSERT_TRUE(db.Open(path.c_str()));
        EXPECT_EQ(db.GetIndex()[0].site, "https://lichess.org/AbCd12");
        EXPECT_EQ(db.GetIndex()[1].site, "https://lichess.org/xyz/");
        const struct {
            CSearchCriteria criteria;
            std::string numbers;
        } cases[] = {
            {{.site = "org/abcd"}, "0"},
            {{.site = "ABCD12"}, "0"},
            {{.site = "lichess.ORG"}, "01"},
            {{.site = "xyz/"}, "1"},
            {{.site = "bern"}, "2"},
            {{.site = "/"}, "01"},
            {{.dateFrom = "2019.12", .dateTo = "2020.01"}, "01"},
            {{.dateFrom = "2019.12.31", .dateTo = "2019.12.31"}, "0"},
            {{.dateFrom = "2020", .dateTo = "2020"}, "12"},
            // Ranges of years in full dates: far more texts than a count of steps could reach.
            {{.dateFrom = "2015.01.01", .dateTo = "2019.12.31"}, "0"},
            {{.dateFrom = "1900.01.01", .dateTo = "2020.12.31"}, "01"},
            {{.dateFrom = "2020.01.02", .dateTo = "2030.01.01"}, ""},
        };
        for (const auto& c : cases) {
            CGameIndex results;
            db.Search(c.criteria, results);
            std::string numbers;
            for (std::int32_t i = 0; i < results.Count(); ++i)
                numbers += std::to_string(results.Number(i));
            EXPECT_EQ(numbers, c.numbers) << c.criteria.site.c_str();
        }
        db.Search({.site = "lichess"}, kept);
    }
    ASSERT_EQ(kept.Count(), 2);
    EXPECT_EQ(kept[1].number, 1);
    EXPECT_EQ(kept[1].site, "https://lichess.org/xyz/");
    EXPECT_EQ(kept[1].date, "2020.01.01");
}

// A rewrite killed at any step leaves the complete old or the complete new file under the
// file's name, and a backup, when there is one, holds the complete old file.
RewriteStep killAt;
void KillAtStep(RewriteStep step) {
    if (step == killAt) ::_exit(0);
}

TEST_F(DatabaseTest, KilledRewriteNeverLosesTheFile) {
    const RewriteStep steps[] = {RewriteStep::TemporaryOpened, RewriteStep::HeadCopied,
                                 RewriteStep::GameWritten,     RewriteStep::TailCopied,
                                 RewriteStep::TemporarySynced, RewriteStep::BackupMade,
                                 RewriteStep::Replaced,        RewriteStep::BackupRemoved};
    std::unique_ptr<CPgnGame> game = NewGame("Zoe");
    const std::string newText = Game0 + game->ToString().c_str() + Game2;
    for (RewriteStep step : steps) {
        const int number = static_cast<int>(step);
        WriteAll(path, ThreeGames);
        std::fflush(nullptr);
        killAt = step;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CDatabase::SetRewriteHook(KillAtStep);
            CPgnReader childReader;
            CDatabase db(&childReader);
            if (db.Open(path.c_str())) db.ReplaceGame(1, *game);
            ::_exit(1);  // the hook should have ended the process
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << number;

        const bool replaced = step >= RewriteStep::Replaced;
        EXPECT_EQ(ReadAll(path), replaced ? newText : ThreeGames) << number;
        if (Exists(path + ".bak")) {
            EXPECT_EQ(ReadAll(path + ".bak"), ThreeGames) << number;
        }

        // The next rewrite works despite what the killed one left behind.
        CDatabase db(&reader);
        ASSERT_TRUE(db.Open(path.c_str()));
        ASSERT_TRUE(db.DeleteGame(0)) << number;
        EXPECT_EQ(ReadAll(path), (replaced ? newText : ThreeGames).substr(Game0.size()));
        EXPECT_FALSE(Exists(path + ".tmp"));
        EXPECT_FALSE(Exists(path + ".bak"));
    }
}

TEST_F(DatabaseTest, OffsetsBeyondFourGigabytes) {
    // A sparse file with a game past the 32-bit range.
    const std::int64_t start = (std::int64_t{5} << 30) + 17;
    std::FILE* file = std::fopen(path.c_str(), "wb+");
    ASSERT_NE(file, nullptr);
    if (fseeko(file, static_cast<off_t>(start), SEEK_SET) != 0 ||
        std::fwrite(Game1.data(), 1, Game1.size(), file) != Game1.size() ||
        std::fflush(file) != 0) {
        std::fclose(file);
        GTEST_SKIP() << "no large sparse files here";
    }
    CGame* game = nullptr;
    std::int64_t end = 0;
    ASSERT_TRUE(reader.ReadHeaders(file, start, &end, &game));
    EXPECT_EQ(end, start + static_cast<std::int64_t>(Game1.size()));
    EXPECT_EQ(game->GetWhite(), "Carl");
    delete game;
    ASSERT_TRUE(reader.ReadGame(file, start, &end, &game));
    EXPECT_EQ(game->LastMainLineNode()->moveText, "c5");
    delete game;
    std::fclose(file);
}

}  // namespace
