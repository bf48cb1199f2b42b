/*
 * Reads PGN files from the test data folder and checks both the games found in them and the text
 * written from those games. A CDatabase indexes each file through a CPgnReader, and GameAt hands
 * out a game that the caller owns. Small helpers write a game as text, read such text back with a
 * separate reader and measure the main line. One test takes a table of files through that round
 * trip, the other looks closely at comments, variations, moves and layout in two files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "database/Database.h"
#include "pgn/PgnGame.h"
#include "pgn/PgnReader.h"

namespace {

std::string Fixture(const char* name) {
    return std::string(PAWNWISE_TEST_DATA) + "/pgn/" + name;
}

// Sets the same writing options on every game, so that two texts differ only where the games do.
// The options stay set on the game passed in.
std::string FileText(CGame& game) {
    game.SetOptions(75, true, true, true, true, false);
    return game.ToString().c_str();
}

// Reads PGN text back with a fresh reader.
std::unique_ptr<CGame> ReadText(const std::string& text) {
    std::FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    CPgnReader reader;
    CGame* game = nullptr;
    std::int64_t end = 0;
    // The result is not looked at here: game starts as null, and the caller checks the pointer.
    reader.ReadGame(file, 0, &end, &game);
    std::fclose(file);
    return std::unique_ptr<CGame>(game);
}

// Follows the first child of each node, which is the main line; variations are the later children.
// The root carries no move, so a game without moves gives 0.
int MainLineLength(const CGame& game) {
    int moves = 0;
    for (CGameNode* node = game.Root(); node->childCount > 0; node = node->children[0]) ++moves;
    return moves;
}

// Files in the forms real programs and sites write: every game reads, with the expected
// first players and main-line lengths, and writing survives a round trip unchanged.
TEST(PgnFiles, RealWorldFilesReadAndRoundTrip) {
    const struct {
        const char* file;
        std::int32_t games;
        const char* white;  // of game 0
        const char* black;
        // Counted by single moves of either side: 7 from the normal start ends on White's fourth
        // move.
        int mainLine;  // moves in game 0's main line
        const char* lastMove;
    } cases[] = {
        {"site-export-utf8.pgn", 2, "Jürgen_Müller", "Søren Ødegård", 24, "O-O"},
        {"program-export-crlf.pgn", 2, "Carlsson, Per", "Moreau, Anne", 20, "Nbd7"},
        {"fen-setup.pgn", 3, "Study", "Study", 5, "dxc6"},
        {"escape-lines.pgn", 2, "A", "B", 5, "Nc3"},
        {"latin1-old.pgn", 1, "M\xFCller, J\xF6rg", "P\xE9rez, Jos\xE9", 33, "Rd8#"},
        {"stray-text.pgn", 2, "Smith \"Jr\" Bob", "Doe, J.", 7, "Qxf7#"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CPgnReader reader;
        CDatabase db(&reader);
        ASSERT_TRUE(db.Open(Fixture(c.file).c_str()));
        ASSERT_EQ(db.GetIndex().Count(), c.games);
        EXPECT_EQ(db.GetIndex()[0].white, c.white);
        for (std::int32_t n = 0; n < c.games; ++n) {
            std::unique_ptr<CGame> game(db.GameAt(n));
            ASSERT_NE(game, nullptr) << "game " << n;
            if (n == 0) {
                EXPECT_EQ(game->GetBlack(), c.black);
                EXPECT_EQ(MainLineLength(*game), c.mainLine);
                EXPECT_EQ(game->LastMainLineNode()->moveText, c.lastMove);
            }
            const std::string first = FileText(*game);
            std::unique_ptr<CGame> again = ReadText(first);
            ASSERT_NE(again, nullptr) << first;
            // Compares the first writing with the second, not with the file, whose own layout may
            // differ.
            EXPECT_EQ(FileText(*again), first) << "game " << n;
        }
    }
}

TEST(PgnFiles, DetailsSurviveReading) {
    CPgnReader reader;
    CDatabase db(&reader);
    ASSERT_TRUE(db.Open(Fixture("program-export-crlf.pgn").c_str()));
    std::unique_ptr<CGame> game(db.GameAt(0));
    ASSERT_NE(game, nullptr);
    CGameNode* e4 = game->Root()->children[0];
    EXPECT_EQ(e4->comment, "King's pawn");
    ASSERT_EQ(e4->childCount, 3);  // e5, and the c5 and e6 variations
    EXPECT_EQ(e4->children[1]->moveText, "c5");
    EXPECT_EQ(e4->children[2]->children[0]->moveText, "d4");  // after the line comment
    // The first reply to c5, so its parent is the c5 node and the count below is of the replies to
    // c5.
    CGameNode* c5nf3 = e4->children[1]->children[0];
    ASSERT_EQ(c5nf3->parent->childCount, 2);
    EXPECT_EQ(c5nf3->parent->children[1]->children[0]->children[0]->comment, "closed");
    EXPECT_EQ(game->GetTag("Annotator"), "Moreau");

    const std::string text = FileText(*game);
    std::string flat = text;  // line breaks as blanks
    // Each pass turns two characters into one blank until no break is left, so the next check
    // holds wherever lines wrap. The unflattened text serves the check of the blank line after the
    // tags.
    for (std::size_t at; (at = flat.find("\r\n")) != std::string::npos;) flat.replace(at, 2, " ");
    EXPECT_NE(flat.find("3. Bb5 a6 4. Ba4 $14 {pin kept} Nf6 5. O-O {castling is normal}"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("]\r\n\r\n{Notes by the players.} 1. e4 {King's pawn} e5"),
              std::string::npos)
        << text;
    // After a variation Black's move gets its number again.
    EXPECT_NE(text.find("(5. Qe2 b5 6. Bb3) 5.. Be7"), std::string::npos) << text;
    EXPECT_NE(text.find("Nc6 $1"), std::string::npos);

    // The same database moves on to another file; the game read earlier is owned by the pointer
    // until reset replaces it.
    ASSERT_TRUE(db.Open(Fixture("fen-setup.pgn").c_str()));
    game.reset(db.GameAt(1));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->Root()->children[0]->move.flags, 0xCC);  // en passant
    game.reset(db.GameAt(2));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->Root()->children[0]->move.piece, WhiteQueen);
}

}  // namespace
