/*
 * Checks the text that a game tree is written as: tags, move numbers, variations, comments, line
 * breaks and the spans that lead from an offset in the text back to a move. The trees are built by
 * hand with Move and WriterGame, without reading PGN. One test reads the written text back with
 * CPgnReader to see that comments survive the wrapping. Writing also sets the spans in the nodes,
 * so Text has to run before a span or FindNodeAtOffset is checked.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/GameTree.h"
#include "pgn/PgnGame.h"
#include "pgn/PgnReader.h"
#include "tests/pgn/PgnTestFile.h"

namespace {

// Appends a move to parent and returns the new node, so that nested calls build a line. The first
// child of a node continues the line and a later one becomes a variation. Nothing checks the text
// against the rules of chess, as the node carries NoMove.
CGameNode* Move(CGameNode* parent, const char* text, const char* comment = "",
                std::uint8_t nag = 0) {
    CGameNode* node =
        new CGameNode(NoMove, text, static_cast<std::int16_t>(parent->ply + 1), comment, nag, 0);
    parent->AddChild(node);
    return node;
}

struct WriterGame {
    WriterGame() {
        // The root has ply -1, so that a first move gets ply 0 and is written with number 1.
        root = new CGameNode(NoMove, "root", -1, "", 0, 0);
        game.SetRoot(root);
        // By default the tags are off, which lets a test compare the movetext alone.
        game.SetOptions(75, false, true, true, true, false);
    }
    std::string Text() { return game.ToString().c_str(); }
    CPgnGame game;
    CGameNode* root;
};

TEST(PgnWriter, NewGameWithTagsAndMoves) {
    WriterGame w;
    Move(Move(Move(w.root, "e4"), "e5"), "Nf3");
    w.game.SetOptions(75, true, true, true, true, false);
    // A game to which no tag was given still writes the seven roster tags, with Result as "*" and
    // the others empty.
    EXPECT_EQ(w.Text(),
              "[Event \"\"]\r\n[Site \"\"]\r\n[Date \"\"]\r\n[Round \"\"]\r\n[White \"\"]\r\n"
              "[Black \"\"]\r\n[Result \"*\"]\r\n\r\n1. e4 e5 2. Nf3 *\r\n\r\n");
}

TEST(PgnWriter, MoveNumbersAroundVariationsAndComments) {
    // A White move carries its number. A Black move gets one, with two dots, where it opens a
    // variation or follows one; a comment in between does not bring it about, as "1. e4 {best by
    // test} e5" shows.
    const struct {
        const char* name;
        void (*build)(CGameNode* root);
        const char* text;
    } cases[] = {
        {"variation on Black's move",
         [](CGameNode* root) {
             // e5 is added to e4 before c5 and is therefore the main move; c5 and the Nf3 behind
             // it form the variation.
             CGameNode* e4 = Move(root, "e4");
             Move(Move(e4, "e5"), "Nf3");
             Move(Move(e4, "c5"), "Nf3");
         },
         "1. e4 e5 (1.. c5 2. Nf3) 2. Nf3 *\r\n\r\n"},
        {"variation on White's move",
         [](CGameNode* root) {
             // d4 is an alternative to e4, so it is written right after e4 and before e5, although
             // it was added last.
             Move(Move(root, "e4"), "e5");
             Move(root, "d4");
         },
         "1. e4 (1. d4) 1.. e5 *\r\n\r\n"},
        {"nested variations",
         [](CGameNode* root) {
             CGameNode* e4 = Move(root, "e4");
             Move(e4, "e5");
             CGameNode* c5 = Move(e4, "c5");
             Move(c5, "Nf3");
             Move(c5, "Nc3");
         },
         "1. e4 e5 (1.. c5 2. Nf3 (2. Nc3)) *\r\n\r\n"},
        {"comment after White's move",
         [](CGameNode* root) { Move(Move(root, "e4", "best by test"), "e5"); },
         "1. e4 {best by test} e5 *\r\n\r\n"},
        {"nag and a comment with braces left as they are",
         [](CGameNode* root) { Move(Move(root, "e4", "a {b}", 14), "e5", "", 2); },
         "1. e4 $14 {a {b}} e5 $2 *\r\n\r\n"},
    };
    for (const auto& c : cases) {
        WriterGame w;
        c.build(w.root);
        EXPECT_EQ(w.Text(), c.text) << c.name;
    }
}

TEST(PgnWriter, OptionsLeaveOutWhatIsSwitchedOff) {
    WriterGame w;
    CGameNode* e4 = Move(w.root, "e4", "comment", 1);
    Move(e4, "e5");
    CGameNode* c5 = Move(e4, "c5");
    // With these flags NAG 1 is written as the glyph '!' on the move and not as $1, while the
    // comment and the variation c5 disappear.
    w.game.SetOptions(75, false, false, false, false, true);
    EXPECT_EQ(w.Text(), "1. e4! e5 *\r\n\r\n");
    EXPECT_EQ(c5->textStart, 0u);  // not written, no span
    EXPECT_EQ(c5->textEnd, 0u);
}

TEST(PgnWriter, TagValuesAreEscapedAndExtraTagsFollowTheRoster) {
    WriterGame w;
    w.game.SetTag("ECO", "C20");
    w.game.SetWhite("Smith \"Jr\" \\ X");
    // An empty result stays empty in its tag, while the movetext still closes with '*'.
    w.game.SetResult("");
    w.game.SetOptions(75, true, true, true, true, false);
    const std::string text = w.Text();
    EXPECT_NE(text.find("[White \"Smith \\\"Jr\\\" \\\\ X\"]\r\n"), std::string::npos);
    EXPECT_NE(text.find("[Result \"\"]\r\n[ECO \"C20\"]\r\n\r\n"), std::string::npos);
    // There are no moves yet, so behind the blank line after the tags just the end marker remains.
    // The 4 steps over the two line breaks.
    EXPECT_EQ(text.substr(text.find("\r\n\r\n") + 4), "*\r\n\r\n");

    // Only a termination marker ends the movetext, so that the text reads back.
    const struct {
        const char* result;
        const char* ending;
    } results[] = {{"1-0", " 1-0\r\n\r\n"},
                   {"0-1", " 0-1\r\n\r\n"},
                   {"1/2-1/2", " 1/2-1/2\r\n\r\n"},
                   {"White wins", " *\r\n\r\n"},
                   {"1-0 [x]", " *\r\n\r\n"}};
    w.game.SetOptions(75, false, true, true, true, false);
    // With a move on the board, the endings in the table can begin with the blank that separates
    // them from it.
    Move(w.root, "e4");
    for (const auto& r : results) {
        w.game.SetResult(r.result);
        EXPECT_EQ(w.Text(), std::string("1. e4") + r.ending) << r.result;
    }
}

TEST(PgnWriter, SpansMapOffsetsBackToMoves) {
    WriterGame w;
    CGameNode* e4 = Move(w.root, "e4");
    CGameNode* e5 = Move(e4, "e5");
    CGameNode* nf3 = Move(e5, "Nf3");
    const std::string text = w.Text();
    ASSERT_EQ(text, "1. e4 e5 2. Nf3 *\r\n\r\n");
    // A span takes in the move number and the blank after the move, so the end of one is the start
    // of the next: e5 stands at 6 and 7 and its span runs from 6 to 9, where "2. Nf3" begins.
    EXPECT_EQ(e4->textStart, 1u);
    EXPECT_EQ(e4->textEnd, 6u);
    EXPECT_EQ(e5->textStart, 6u);
    EXPECT_EQ(e5->textEnd, 9u);
    EXPECT_EQ(nf3->textStart, 9u);
    EXPECT_EQ(nf3->textEnd, 16u);
    // The dialog selects textStart .. textEnd - 1.
    EXPECT_EQ(text.substr(e5->textStart, e5->textEnd - e5->textStart - 1), "e5");
    EXPECT_EQ(w.game.FindNodeAtOffset(7), e5);
    EXPECT_EQ(w.game.FindNodeAtOffset(6), e4);  // a shared boundary names the earlier move

    // With tags on, spans count from the start of the whole text.
    w.game.SetOptions(75, true, true, true, true, false);
    // Writing again replaces the spans of the first text, so e5 now has to lie behind the tags. at
    // is the offset of the blank in front of it.
    const std::string tagged = w.Text();
    const std::size_t at = tagged.find(" e5");
    EXPECT_EQ(e5->textStart, at + 1);
}

TEST(PgnWriter, WrapKeepsLinesWithinTheWidthAndWordsWhole) {
    WriterGame w;
    CGameNode* node = w.root;
    const char* moves[] = {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6", "O-O", "Be7"};
    // Four rounds of the ten moves give 40, enough for many lines. Played on, they would not be
    // legal, which does not matter to the writer.
    for (int round = 0; round < 4; ++round) {
        for (const char* m : moves) node = Move(node, m);
    }
    // At 34 characters this word is longer than the width of 30, so it cannot fit on a line.
    const std::string url = "https://example.org/a/long/address";
    node->SetComment(("see " + url + " and\r\nline breaks\nhere").c_str());
    w.game.SetOptions(30, true, true, true, true, false);
    const std::string text = w.Text();
    // The check starts behind the blank line that ends the tags, because tag lines are not held to
    // the width.
    std::size_t lineStart = text.find("\r\n\r\n") + 4;
    while (lineStart < text.size()) {
        const std::size_t lineEnd = text.find("\r\n", lineStart);
        const std::string line = text.substr(lineStart, lineEnd - lineStart);
        // Only a word too long for a line makes a line longer than the width, and it
        // then stands alone.
        if (line.find(url) == std::string::npos) {
            EXPECT_LE(line.size(), 30u) << line;
        } else {
            EXPECT_EQ(line, url);
        }
        if (!line.empty()) {
            EXPECT_NE(line[0], ' ') << line;
        }
        lineStart = lineEnd + 2;
    }
    // A break inside a word, such as at the hyphen of O-O, would make the search fail.
    for (const char* word : {"O-O", "Nf3", url.c_str()})
        EXPECT_NE(text.find(word), std::string::npos) << word;
    // A word that begins with '%' never starts a line, where it would be an escape.
    for (std::size_t k = 1; k < 30; ++k) {
        node->SetComment((std::string(k, 'x') + " %escape  %and   %more").c_str());
        const std::string escape = w.Text();
        EXPECT_EQ(escape.find("\n%"), std::string::npos) << escape;
    }
    // A line break in a comment is one blank, CR LF included.
    EXPECT_NE(text.find("and line breaks here"), std::string::npos) << text;
}

// Comments written at every column, read back: each comes back as it was, an empty one
// empty, whatever the line breaks fell on.
TEST(PgnWriter, CommentsReadBackAsTheyWereAtEveryColumn) {
    const char* const comments[] = {"", "1500,", "23000,good move", "x", "a b"};
    // The width moves the line breaks along the same text, from lines that hold a few words to
    // longer ones.
    for (int width = 12; width <= 40; ++width) {
        for (const char* comment : comments) {
            WriterGame w;
            CGameNode* node = w.root;
            for (int i = 0; i < 12; ++i) {
                // Nf3, Nf6, Ng1 and Ng8 in turn are legal from the starting position, which
                // matters here because the text is read back. Moves 0, 3, 6 and 9 carry the
                // comment under test and the rest a short "1,".
                const char* move =
                    (i & 1) == 0 ? (i % 4 == 0 ? "Nf3" : "Ng1") : (i % 4 == 1 ? "Nf6" : "Ng8");
                node = Move(node, move, i % 3 == 0 ? comment : "1,");
            }
            w.root->SetComment("task");
            w.game.SetOptions(width, false, true, true, true, false);
            const std::string text = w.Text();
            CTextFile file(text);
            CPgnReader reader;
            CGame* read = nullptr;
            std::int64_t end = 0;
            ASSERT_TRUE(reader.ReadGame(file.get(), 0, &end, &read)) << text;
            EXPECT_EQ(read->Root()->comment, "task");
            int i = 0;
            // i follows the moves as they were built, so the same rule tells which comment to
            // expect. The count of 12 afterwards catches a line that came back too short.
            for (CGameNode* at = read->Root(); at->childCount > 0; ++i) {
                at = at->children[0];
                EXPECT_EQ(at->comment, i % 3 == 0 ? comment : "1,") << width << "\n" << text;
            }
            EXPECT_EQ(i, 12);
            delete read;
        }
    }
}

TEST(PgnWriter, OpeningCommentComesBeforeTheFirstMove) {
    WriterGame w;
    Move(Move(w.root, "e4"), "e5");
    w.root->SetComment("White to play and win");
    EXPECT_EQ(w.Text(), "{White to play and win} 1. e4 e5 *\r\n\r\n");
    // The third flag after the width switches the comments off, and the opening comment goes with
    // them.
    w.game.SetOptions(75, false, true, false, true, false);
    EXPECT_EQ(w.Text(), "1. e4 e5 *\r\n\r\n");
    // The spans leave the comment out: a tap on it names no move.
    w.game.SetOptions(75, false, true, true, true, false);
    const std::string text = w.Text();
    // Offset 5 lies inside the opening comment, before the span of the first move, so there is no
    // node to return.
    EXPECT_EQ(w.game.FindNodeAtOffset(5), nullptr);
    EXPECT_EQ(w.game.FindNodeAtOffset(text.find("e4") + 1), w.root->children[0]);
}

}  // namespace
