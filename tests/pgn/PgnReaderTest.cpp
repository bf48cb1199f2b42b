/*
 * Checks how PGN text becomes a game tree: which movetext reads, which fails and with what reason
 * and offset, how tags and unfinished tag pairs are taken, and where one game ends and the next
 * begins. Many cases go through ReadGameAt and are judged by MoveText, which writes the tree out
 * again on one line, so they depend on the writer as well. Tests that look at the failure, or use
 * a reader more than once, hold a CPgnReader of their own; there a game comes back through a raw
 * pointer that the test has to free.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pgn/PgnGame.h"
#include "pgn/PgnReader.h"
#include "tests/pgn/PgnTestFile.h"

namespace {

// Returns null when the game does not read, after checking that the reader left no game behind.
// The caller owns the game and uses it after the temporary file has closed. end, if given,
// receives the reader's end offset, or -1 if the reader set none.
std::unique_ptr<CGame> ReadGameAt(const std::string& text, std::int64_t start = 0,
                                  std::int64_t* end = nullptr) {
    CTextFile file(text);
    CPgnReader reader;
    CGame* game = nullptr;
    std::int64_t stop = -1;
    if (!reader.ReadGame(file.get(), start, &stop, &game)) {
        EXPECT_EQ(game, nullptr);
    }
    if (end != nullptr) *end = stop;
    return std::unique_ptr<CGame>(game);
}

// The movetext as the writer gives it on one line, without tags.
std::string MoveText(CGame& game) {
    // A width of 100000 keeps these short games on one line and the first false leaves out the
    // tags, so the first CR LF in the text is the end of the movetext.
    game.SetOptions(100000, false, true, true, true, false);
    std::string text = game.ToString().c_str();
    return text.substr(0, text.find("\r\n"));
}

TEST(PgnReader, GamesThatRead) {
    // The expected text shows the tree, not the order of the input. In "1. e4 (1. e4 c5) e5" the
    // variation's e4 is merged with the one already there, so c5 becomes the first child of e4 and
    // with it the main line, and e5, read later, becomes the variation. The writer also adds what
    // the input may lack: move numbers, "1.." before a Black move that follows a variation, and
    // the '*' at the end.
    const struct {
        const char* name;
        const char* input;
        const char* moves;
    } cases[] = {
        {"no tag section", "1. e4 e5 *", "1. e4 e5 *"},
        {"variation on White's move", "1. e4 (1. d4 d5) e5 *", "1. e4 (1. d4 d5) 1.. e5 *"},
        {"variation that repeats the main move", "1. e4 (1. e4 c5) e5 *", "1. e4 c5 (1.. e5) *"},
        {"nested variations", "1. e4 e5 (1... c5 2. Nf3 (2. Nc3 Nc6) d6) 2. Nf3 *",
         "1. e4 e5 (1.. c5 2. Nf3 (2. Nc3 Nc6) 2.. d6) 2. Nf3 *"},
        {"glyphs become NAGs, a NAG token wins", "1. e4! e5?! 2. Nf3 $14 Nc6!? $3 *",
         "1. e4 $1 e5 $6 2. Nf3 $14 Nc6 $3 *"},
        {"unknown glyph run", "1. e4!!! *", "1. e4 *"},
        {"text after the glyph is dropped", "1. e4!+ *", "1. e4 $1 *"},
        {"comments after a move are joined", "1. e4 {a} {} {b} e5 *", "1. e4 {a b} e5 *"},
        {"comment that opens a variation goes with its first move",
         "1. e4 {x} e5 ({Sicilian} 1... c5 {open}) *", "1. e4 {x} e5 (1.. c5 {Sicilian open}) *"},
        {"comment that opens a variation on the first move", "1. e4 ({or} 1. d4) *",
         "1. e4 (1. d4 {or}) *"},
        {"comment in a variation without moves stays with the move before", "1. e4 e5 ({y}) *",
         "1. e4 e5 {y} *"},
        {"comment before a move of the main line repeated in a variation",
         "1. e4 {a} ({b} 1. e4 c5) e5 *", "1. e4 {a b} c5 (1.. e5) *"},
        {"comment before a move number", "1. e4 e5 {x} 2. Nf3 *", "1. e4 e5 {x} 2. Nf3 *"},
        {"comments at the end and after a variation", "1. e4 (1. d4) {c} {d} *",
         "1. e4 {c d} (1. d4) *"},
        {"comments before the first move open the game", "{intro} 1. {more} e4 *",
         "{intro more} 1. e4 *"},
        {"comments before the tag section open the game", "{a}\n[Event \"x\"]\n{b} 1. e4 *",
         "{a b} 1. e4 *"},
        {"comments after the result stay with the game", "1. e4 e5 * {end}", "1. e4 e5 {end} *"},
        {"unterminated variation at the end", "1. e4 (1. d4 d5", "1. e4 (1. d4 d5) *"},
        {"result inside a variation ends the game", "1. e4 (1. d4 *) e5", "1. e4 (1. d4) *"},
        {"moves in coordinate form and castling with zeros",
         "1. e2e4 e7e5 2. Ng1f3 Nb8c6 3. Bf1c4 Bc5 4. 0-0 *",
         "1. e2e4 e7e5 2. Ng1f3 Nb8c6 3. Bf1c4 Bc5 4. 0-0 *"},
        {"result ends the movetext", "1. e4 1-0 e5", "1. e4 *"},
        {"move numbers may be left out", "e4 e5 Nf3 *", "1. e4 e5 2. Nf3 *"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CGame> game = ReadGameAt(c.input);
        // The next line dereferences the game, so a row that does not read ends the test; a wrong
        // text merely fails its row.
        ASSERT_NE(game, nullptr) << c.name;
        EXPECT_EQ(MoveText(*game), c.moves) << c.name;
    }
}

TEST(PgnReader, GamesThatFail) {
    // A fault inside a variation fails the whole game, also where the main line around it is
    // sound. Input that ends after a move number or half a result fails too, whereas the table
    // above has a game that ends inside an open variation after a complete move, and that one
    // reads.
    const struct {
        const char* name;
        std::string input;
    } cases[] = {
        {"illegal move in the main line", "1. e4 e5 2. Ke3 *"},
        {"unknown symbol", "1. e4 hello *"},
        {"glyph before the move", "1. e4 ?e5 *"},
        {"glyph inside the move", "1. ex!3 *"},
        {"move that starts like a number", "1. e4 1... 7e5 *"},
        {"closing parenthesis outside a variation", "1. e4 ) e5 *"},
        {"string in the movetext", "1. e4 \"e5\" *"},
        {"variation before the first move", "(1. d4) 1. e4 *"},
        {"variation at the start of a variation", "1. e4 ((1. d4) 1. c4) *"},
        {"a number that is no move number", "1. e4 2 *"},
        {"illegal move in a variation", "1. e4 (1. d4 Kd7) e5 *"},
        {"illegal move in a variation the main line does not meet", "1. e4 (1. d4 Xx9) e5 *"},
        {"empty input", ""},
        {"blanks only", "  \r\n "},
        {"the file ends after a move number", "1. e4 2."},
        {"the file ends after half a result", "1. e4 1/2"},
        {"the file ends after a move number in a variation", "1. e4 (1. d4 2..."},
    };
    // Every failure says why.
    for (const auto& c : cases) {
        CTextFile file(c.input);
        CPgnReader reader;
        CGame* game = nullptr;
        std::int64_t end = 0;
        EXPECT_FALSE(reader.ReadGame(file.get(), 0, &end, &game)) << c.name;
        EXPECT_EQ(game, nullptr) << c.name;
        EXPECT_FALSE(reader.LastFailure().IsEmpty()) << c.name;
    }
    // Also where there is nothing to read from.
    CTextFile file("1. e4 *");
    CPgnReader reader;
    CGame* game = nullptr;
    std::int64_t end = 0;
    // A null file and a negative start are refused with a reason of their own, and the call
    // returns instead of touching the file.
    EXPECT_FALSE(reader.ReadGame(nullptr, 0, &end, &game));
    EXPECT_EQ(reader.LastFailure(), "the file cannot be read");
    EXPECT_FALSE(reader.ReadGame(file.get(), -1, &end, &game));
    EXPECT_EQ(reader.LastFailure(), "the file cannot be read");
}

// A game that fails says why, naming the text that failed and the position it met, and
// where: the offset of the token at which it failed.
TEST(PgnReader, FailuresSayWhyAndWhere) {
    // Builds 1001 variations, each opened inside the one before, which is one more than the limit.
    // The failure is expected at the last '(', at offset 5 + 1000 * 7 + 1 = 7006. The text "(1. d4
    // *" identifies it, because after the other levels another '(' follows and not the '*'.
    std::string deep = "1. e4";
    for (int i = 0; i < 1001; ++i) deep += " (1. d4";
    // The move named in a reason is the last one played before the fault, numbered from the FEN
    // tag if there is one: with a FEN that has Black to move at 30, the position is the one after
    // 30... Kb7. Without a move yet, the reason tells the starting position from that of a FEN
    // tag.
    const struct {
        std::string input;
        const char* why;
        std::string at;  // the text at the failure's offset
    } cases[] = {
        {"1. e4 e5 2. Nf3 Nf6 3. Qh8 *", "illegal move Qh8 in the position after 2... Nf6", "Qh8"},
        {"1. Ke2 *", "illegal move Ke2 in the starting position", "Ke2"},
        {"[FEN \"k7/8/8/8/8/8/8/K7 b - - 0 30\"]\n30... Kb7 Kd5 *",
         "illegal move Kd5 in the position after 30... Kb7", "Kd5"},
        {"[FEN \"k7/8/8/8/8/8/8/K7 b - - 0 30\"]\n30... Kc8 *",
         "illegal move Kc8 in the position of the FEN tag", "Kc8"},
        {"1. e4 (1. d4 d5 2. Ke3) e5 *",
         "illegal move Ke3 in the position after 1... d5, in a variation", "Ke3"},
        {"1. e4 \"e5\" *", "a string where a move is due, in the position after 1. e4", "\"e5"},
        {"1. e4 {one} e5 {two", "unterminated comment", "{two"},
        {"(1. d4) 1. e4 *", "variation before the first move", "(1. d4"},
        {deep + " *", "variation nested deeper than 1000", "(1. d4 *"},
        // Where the file ends, the failure is at its end.
        {"1. e4 2.", "the file ends where a move or a result is due, in the position after 1. e4",
         ""},
        {"1. e4 e5 1/2\n",
         "the file ends where a move or a result is due, in the position after 1... e5", ""},
        {"1. e4 (1. d4 2. {c}",
         "the file ends where a move or a result is due, in the position after 1. d4, in a "
         "variation",
         ""},
    };
    for (const auto& c : cases) {
        CTextFile file(c.input);
        CPgnReader reader;
        CGame* game = nullptr;
        std::int64_t end = 0;
        EXPECT_FALSE(reader.ReadGame(file.get(), 0, &end, &game)) << c.input;
        EXPECT_EQ(reader.LastFailure(), c.why) << c.input;
        const std::int64_t at = reader.LastFailureOffset();
        // A negative offset would turn into a huge one in the cast below, and substr throws when
        // its start lies past the end of the string.
        ASSERT_GE(at, 0) << c.input;
        // Comparing with an empty text succeeds at whatever offset, so rows without a text need
        // this check. The offset is the size of the input, past the line break in the row that
        // ends with "1/2\n".
        if (c.at.empty()) {
            EXPECT_EQ(at, static_cast<std::int64_t>(c.input.size())) << c.input;
        }
        EXPECT_EQ(c.input.substr(static_cast<std::size_t>(at), c.at.size()), c.at) << c.input;
    }
}

// Reading what can be read: a game that fails in its movetext comes out up to the fault,
// variations opened before it included, and says that the rest was dropped.
TEST(PgnReader, WhatCanBeReadComesOutUpToTheFault) {
    // Reading does not resume after the fault. In the second row the fault lies in the variation,
    // and the main line's e5 and Nf3, which come later in the text, are lost with it. The last row
    // fails at its first move and still gives a game, one without moves.
    const struct {
        const char* input;
        const char* moves;  // as written again, without tags
    } cases[] = {
        {"1. e4 e5 2. Nf3 Nf6 3. Qh8 Nc6 *", "1. e4 e5 2. Nf3 Nf6 *"},
        {"1. e4 (1. d4 d5 2. Ke3 Nf6) e5 2. Nf3 *", "1. e4 (1. d4 d5) *"},
        {"1. e4 {kept} e5 {never closed", "1. e4 {kept} e5 *"},
        {"1. Ke2 e5 *", "*"},
    };
    for (const auto& c : cases) {
        CTextFile file(c.input);
        CPgnReader reader;
        reader.SetKeepReadablePart(true);
        CGame* read = nullptr;
        std::int64_t end = 0;
        EXPECT_TRUE(reader.ReadGame(file.get(), 0, &end, &read)) << c.input;
        std::unique_ptr<CGame> game(read);
        ASSERT_NE(game, nullptr) << c.input;
        // The call has succeeded, so the caller learns from these two that something is missing
        // and why.
        EXPECT_TRUE(reader.LastReadPartial());
        EXPECT_FALSE(reader.LastFailure().IsEmpty());
        EXPECT_EQ(MoveText(*game), c.moves) << c.input;
    }
    // A game that reads whole is not partial; nor does a game without any text come out.
    CTextFile whole("1. e4 e5 *");
    CTextFile empty("  ");
    CPgnReader reader;
    reader.SetKeepReadablePart(true);
    CGame* read = nullptr;
    std::int64_t end = 0;
    // The game must be freed before the next read, which gets the same pointer variable to write
    // to.
    EXPECT_TRUE(reader.ReadGame(whole.get(), 0, &end, &read));
    delete read;
    EXPECT_FALSE(reader.LastReadPartial());
    EXPECT_FALSE(reader.ReadGame(empty.get(), 0, &end, &read));
}

TEST(PgnReader, TagsFillTheRosterInPlaceAndAppendTheRest) {
    std::unique_ptr<CGame> game = ReadGameAt(
        "[ECO \"B20\"]\n[White \"Smith\"]\n[Round 5]\n[Black \"Doe \"Jr\" X\"]\n"
        "[Event \"a \\\"quoted\\\" b\"]\n[Site]\n[Annotator \"\"]\n\n1. e4 c5 *\n");
    ASSERT_NE(game, nullptr);
    // The seven roster tags come first, in fixed order, although the input starts with ECO; the
    // other two follow in the order of the input. Date and Result are not in the input and count
    // all the same, and so do Site without a value and Annotator with an empty one: 7 + 2 = 9.
    const char* const order[] = {"Event", "Site",   "Date", "Round",    "White",
                                 "Black", "Result", "ECO",  "Annotator"};
    // The loop below indexes nine tags, so a different count has to end the test here.
    ASSERT_EQ(game->Tags().Count(), 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(game->Tags()[i].name, order[i]) << i;
    EXPECT_EQ(game->GetWhite(), "Smith");
    EXPECT_EQ(game->GetTag("Round"), " 5");       // unquoted value, blank included
    EXPECT_EQ(game->GetBlack(), "Doe \"Jr\" X");  // unescaped inner quotes repaired
    EXPECT_EQ(game->GetEvent(), "a \"quoted\" b");
    EXPECT_EQ(game->GetResult(), "*");
}

TEST(PgnReader, MalformedTagEndsTheTagSection) {
    // The movetext then starts at the string where the tag name should be.
    std::unique_ptr<CGame> game = ReadGameAt("[White \"A\"]\n[\"x\" \"y\"]\n1. e4 *");
    // A string is no move, so the game fails, although the White tag before it was read.
    EXPECT_EQ(game, nullptr);
}

// A tag pair stands on one line: a string without its closing quote, or a pair without
// its ']', ends with its line (or the file), keeping the text read so far, and what
// follows is read as ever.
TEST(PgnReader, TagPairEndsWithItsLine) {
    // With 100001 characters, a value cut off at some buffer size would not compare equal.
    const std::string longValue = "x" + std::string(100000, 'y');
    // The rows end a pair in different places: inside the value, after the closing quote, after an
    // unquoted value and after the bare name. In each the text behind the line end has to be read
    // as tags or moves, which the moves column checks. A file that ends within a tag pair gives a
    // game without moves, written as "*".
    const struct {
        std::string input;
        const char* tag;
        std::string value;
        const char* moves;
    } cases[] = {
        {"[Event \"abc\n\n1. e4 *\n", "Event", "abc", "1. e4 *"},
        {"[Event \"" + longValue + "\n\n1. e4 *\n", "Event", longValue, "1. e4 *"},
        {"[Event \"abc\r\n[Site \"s\"]\r\n\r\n1. e4 *\r\n", "Site", "s", "1. e4 *"},
        {"[Event \"abc\n\n1. e4 *\n\n[Event \"d\"]\n\n1. d4 *\n", "Event", "abc", "1. e4 *"},
        {"[Event \"a\\\n1. e4 *", "Event", "a", "1. e4 *"},
        {"[Event \"abc", "Event", "abc", "*"},
        {"[White \"A\"] [Black \"B\"\n1. e4 *", "Black", "B", "1. e4 *"},
        {"[Black \"B\" ; note\n1. e4 *", "Black", "B", "1. e4 *"},
        {"[Black \"B\"\n  ]\n1. e4 *", "Black", "B", "1. e4 *"},
        {"[Black \"B\"", "Black", "B", "*"},
        {"[Black \"a \"b\" c\n1. e4 *", "Black", "a \"b\" c", "1. e4 *"},
        {"[Round 5\n\n1. e4 *", "Round", " 5", "1. e4 *"},
        {"[Round 5", "Round", " 5", "*"},
        {"[Round\n[White \"A\"]\n1. e4 *", "White", "A", "1. e4 *"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CGame> game = ReadGameAt(c.input);
        ASSERT_NE(game, nullptr) << c.input;
        // Compared as std::string, so that the long value is checked by content over its whole
        // length.
        EXPECT_EQ(std::string(game->GetTag(c.tag).c_str()), c.value) << c.input;
        EXPECT_EQ(MoveText(*game), c.moves) << c.input;
    }
}

TEST(PgnReader, NodesCarryPlyTextAndTheMove) {
    std::unique_ptr<CGame> game = ReadGameAt("1. e4 e5 2. Nf3+? *");
    ASSERT_NE(game, nullptr);
    CGameNode* root = game->Root();
    // The root counts as the ply before the first move, so e4 has ply 0, e5 ply 1 and Nf3 ply 2.
    // depth counts the moves from the root and is one higher here: 3 for Nf3.
    EXPECT_EQ(root->ply, -1);
    EXPECT_EQ(root->moveText, "root");
    EXPECT_EQ(root->comment, "");
    CGameNode* nf3 = game->LastMainLineNode();
    // The check sign stays in the text, while the '?' is taken off and stored as NAG 2.
    EXPECT_EQ(nf3->moveText, "Nf3+");
    EXPECT_EQ(nf3->nag, 2);
    EXPECT_EQ(nf3->ply, 2);
    EXPECT_EQ(nf3->depth, 3);
    // The first and third values are the squares g1 and f3, with the file in the high hex digit
    // and the rank in the low one, both counted from 0: g is 6 and rank 1 is 0, which gives 0x60,
    // and f3 gives 0x52.
    EXPECT_EQ(nf3->move, (EngineMove{0x60, WhiteKnight, 0x52, 7}));
}

TEST(PgnReader, FenGivesTheRootPly) {
    std::unique_ptr<CGame> game = ReadGameAt(
        "[SetUp \"1\"]\n[FEN \"rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 "
        "12\"]\n\n12... Nc6 13. Bb5 *");
    ASSERT_NE(game, nullptr);
    // White's 12th move has ply (12 - 1) * 2 = 22. Black is to move, so that is the last ply
    // played and the root takes it; 12... Nc6 then gets 23.
    EXPECT_EQ(game->Root()->ply, 22);
    EXPECT_EQ(game->Root()->children[0]->ply, 23);
    EXPECT_EQ(MoveText(*game), "12.. Nc6 13. Bb5 *");
}

// The game as written for a file, read back and written again: the two texts must agree.
std::string WrittenTwice(CGame& game) {
    // The tags have to be written too: without the FEN tag the copy would start from the initial
    // position, and its moves would be numbered from 1 or be illegal.
    game.SetOptions(75, true, true, true, true, false);
    const std::string first = game.ToString().c_str();
    std::unique_ptr<CGame> copy = ReadGameAt(first);
    EXPECT_NE(copy, nullptr) << first;
    // An empty result tells the caller that the copy did not read; a written game holds at least
    // its tags and the end marker.
    if (copy == nullptr) return "";
    copy->SetOptions(75, true, true, true, true, false);
    EXPECT_EQ(std::string(copy->ToString().c_str()), first);
    return first;
}

TEST(PgnReader, MoveNumbersSurviveHowLargeTheyAre) {
    // Number 20000 puts White's move at ply 39998, past the 32767 that a signed 16-bit value can
    // hold. Number 1000000000 gives 1999999998, still below the 32-bit limit of 2147483647. The
    // row with 99999 also checks the step to a sixth digit.
    const struct {
        const char* fullmove;
        const char* side;
        const char* moves;
        const char* written;
    } cases[] = {
        {"20000", "w", "e4 e5", "20000. e4 e5 *"},
        {"99999", "w", "e4 e5 Nf3", "99999. e4 e5 100000. Nf3 *"},
        {"40000", "b", "e5 Nf3", "40000.. e5 40001. Nf3 *"},
        {"1000000000", "w", "e4", "1000000000. e4 *"},
    };
    for (const auto& c : cases) {
        std::string fen = "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR ";
        // With Black to move the white pawn already stands on e4, so that e5 and Nf3 are legal
        // from there.
        if (c.side[0] == 'b') fen = "[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR ";
        fen += std::string(c.side) + " KQkq - 0 " + c.fullmove + "\"]\n\n";
        std::unique_ptr<CGame> game = ReadGameAt(fen + c.moves + " *");
        ASSERT_NE(game, nullptr) << c.fullmove;
        EXPECT_EQ(MoveText(*game), c.written);
        EXPECT_NE(WrittenTwice(*game), "");
    }
    // A number whose moves could not be numbered is refused, not changed.
    EXPECT_EQ(ReadGameAt("[FEN \"8/8/8/8/8/8/8/K1k5 w - - 0 1000000001\"]\n\n1. Kb1 *"), nullptr);
}

TEST(PgnReader, MainLinePastSixteenBitsOfPlies) {
    std::string text;
    // The four knight moves lead back to the same position, so the line can be repeated at will
    // and stays legal. 9000 rounds make 36000 moves, the last with ply 35999 and move number
    // 18000.
    for (int i = 0; i < 9000; ++i) text += "Nf3 Nf6 Ng1 Ng8 ";
    std::unique_ptr<CGame> game = ReadGameAt(text + "*");
    ASSERT_NE(game, nullptr);
    const CGameNode* last = game->LastMainLineNode();
    EXPECT_EQ(last->ply, 35999);
    EXPECT_EQ(last->depth, 36000);
    const std::string written = WrittenTwice(*game);
    EXPECT_NE(written.find("18000. Ng1 Ng8 *"), std::string::npos);
    // Tags, result and moves of this game contain no '-', so one in the text could come from
    // nothing but a negative move number.
    EXPECT_EQ(written.find("-"), std::string::npos);
}

TEST(PgnReader, EndOffsets) {
    const std::string two = "[White \"A\"]\n1. e4 {x [y} *\n\n[White \"B\"]\n1. d4 *\n";
    const std::int64_t second = static_cast<std::int64_t>(two.find("[White \"B\""));
    std::int64_t end = 0;
    ASSERT_NE(ReadGameAt(two, 0, &end), nullptr);
    EXPECT_EQ(end, second);  // the last character of the token after the game
    ASSERT_NE(ReadGameAt(two, second, &end), nullptr);
    // No token follows the last game, so ReadGame stops on the last character, at the size less
    // one. ReadHeaders gives the size itself for the same game, as checked below.
    EXPECT_EQ(end, static_cast<std::int64_t>(two.size()) - 1);

    CTextFile file(two);
    CPgnReader reader;
    CGame* game = nullptr;
    ASSERT_TRUE(reader.ReadHeaders(file.get(), 0, &end, &game));
    EXPECT_EQ(end, second);  // a '[' inside a comment does not end the game
    // ReadHeaders passes over the movetext without building nodes, so the root has no children.
    EXPECT_EQ(game->Root()->childCount, 0);
    EXPECT_EQ(game->GetWhite(), "A");
    delete game;
    ASSERT_TRUE(reader.ReadHeaders(file.get(), second, &end, &game));
    EXPECT_EQ(end, static_cast<std::int64_t>(two.size()));
    EXPECT_EQ(game->GetWhite(), "B");
    delete game;
    // game still holds the address just deleted. The check after this call therefore shows that a
    // failed read sets the pointer to null and does not leave it as it was.
    EXPECT_FALSE(
        reader.ReadHeaders(file.get(), static_cast<std::int64_t>(two.size()), &end, &game));
    EXPECT_EQ(game, nullptr);
}

TEST(PgnReader, HeadersSkipTheMovetextUpToTheNextTagSection) {
    // Only a '[' that starts a token ends the movetext: not one in a string, a comment, a
    // line comment or an escape line.
    const char* const movetexts[] = {
        "1. e4 \"a [string\" e5 *",
        "1. e4 \"an \\\" escaped [quote\" *",
        "1. e4 {a [comment} {} { [x] } e5 *",
        "1. e4 ; a [line comment\n e5 *",
        "1. e4\n% an [escape line\n e5 *",
        "1. e4 $14 @ \xFC~ [",
        "1. e4 {unclosed [",
    };
    for (const char* movetext : movetexts) {
        // The second game gives the skip a real tag section to stop at, so that stopping too early
        // and running too far lead to different offsets.
        const std::string text = std::string("[White \"A\"]\n") + movetext + "\n";
        const std::string next = "[White \"B\"]\n1. d4 *\n";
        CTextFile file(text + next);
        CPgnReader reader;
        CGame* game = nullptr;
        std::int64_t end = 0;
        ASSERT_TRUE(reader.ReadHeaders(file.get(), 0, &end, &game)) << movetext;
        delete game;
        const std::size_t stray = std::string(movetext).rfind('[');
        // Without a quote, brace, semicolon or percent sign nothing covers the '[', so it starts a
        // token. This holds for the row with $14, whose '[' has index 15.
        const bool endsEarly = stray != std::string::npos &&
                               std::string(movetext).find_first_of("\"{;%") == std::string::npos;
        if (endsEarly) {
            // 12 is the length of the White tag line with its line break, so the expected end is
            // 12 + 15 = 27.
            EXPECT_EQ(end, static_cast<std::int64_t>(12 + stray)) << movetext;
        } else if (std::string(movetext).find("unclosed") != std::string::npos) {
            // The comment swallows the rest up to the next game's... closing brace: none.
            EXPECT_EQ(end, static_cast<std::int64_t>(text.size() + next.size())) << movetext;
        } else {
            EXPECT_EQ(end, static_cast<std::int64_t>(text.size())) << movetext;
        }
    }
}

std::string NestedVariations(int depth) {
    // Each level is a one-move alternative inside the previous one.
    std::string text = "1. e4 ";
    // d4 and e4 take turns, so that each level offers a move other than the one it replaces. A
    // depth of 2 gives "1. e4 (1. d4 (1. e4 )) *".
    for (int i = 0; i < depth; ++i) text += (i % 2 == 0) ? "(1. d4 " : "(1. e4 ";
    return text + std::string(static_cast<std::size_t>(depth), ')') + " *";
}

TEST(PgnReader, VariationDepthIsLimited) {
    // The limit itself still reads and one level more fails, which fixes the boundary exactly.
    EXPECT_NE(ReadGameAt(NestedVariations(CPgnReader::MaxVariationDepth)), nullptr);
    EXPECT_EQ(ReadGameAt(NestedVariations(CPgnReader::MaxVariationDepth + 1)), nullptr);
    EXPECT_EQ(ReadGameAt(NestedVariations(100000)), nullptr);  // fails, does not crash
    // Here no move comes before the first '(', so this input is wrong from its first character,
    // however deep it goes.
    EXPECT_EQ(ReadGameAt(std::string(100000, '(')), nullptr);
}

TEST(PgnReader, VeryLongMainLine) {
    std::string text;
    // 50000 rounds of four moves give a tree 200000 nodes deep. It is also freed when the test
    // ends, so both building and deleting such a line are exercised.
    for (int i = 0; i < 50000; ++i) text += "Nf3 Nf6 Ng1 Ng8 ";
    std::unique_ptr<CGame> game = ReadGameAt(text + "*");
    ASSERT_NE(game, nullptr);
    int moves = 0;
    for (CGameNode* node = game->Root(); node->childCount > 0; node = node->children[0]) ++moves;
    EXPECT_EQ(moves, 200000);
}

TEST(PgnReader, OneReaderServesManyReads) {
    const std::string text = "1. e4 e5 *\n\n1. d4 d5 *\n";
    CTextFile file(text);
    CPgnReader reader;
    for (int round = 0; round < 2; ++round) {
        // The second game starts at 12: ten characters for the first one and two line breaks. The
        // second round goes back to 0 after a read that reached the end of the file, so a
        // lookahead or an end state left in the reader would show up here.
        for (std::int64_t start : {std::int64_t{0}, std::int64_t{12}}) {
            CGame* game = nullptr;
            std::int64_t end = 0;
            ASSERT_TRUE(reader.ReadGame(file.get(), start, &end, &game));
            EXPECT_EQ(game->LastMainLineNode()->moveText, start == 0 ? "e5" : "d5");
            delete game;
        }
    }
}

}  // namespace
