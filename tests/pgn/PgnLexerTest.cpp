/*
 * Checks how PGN text is cut into tokens, and how the kind of token the caller expects changes the
 * reading. Lex puts a text into a temporary file, asks a reader for tokens and turns them into
 * strings, so that the table of cases can compare whole lists. The tests after it call the reader
 * directly, to look at the raw text of a token and at the token held back as lookahead. The file
 * object must outlive the reads, since the reader works on its open handle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pgn/PgnReader.h"
#include "tests/pgn/PgnTestFile.h"

namespace {

// The value of the kind indexes the array with no check, so the names must stand in the order of
// PgnTokenKind; a kind added or moved there needs the same change here.
const char* KindName(PgnTokenKind kind) {
    static const char* const names[] = {"UNKNOWN", "STRING", "INT", "PERIOD",  "ASTERISK", "[",
                                        "]",       "{",      "}",   "COMMENT", "(",        ")",
                                        "<",       ">",      "NAG", "SYMBOL"};
    return names[kind];
}

// Reads tokens with the given expectations, one per token, the last repeated until the
// input ends; each token comes out as KIND, KIND:text or KIND=number.
std::vector<std::string> Lex(const std::string& input, std::vector<PgnTokenKind> expected) {
    CTextFile text(input);
    CPgnReader reader;
    reader.SetFile(text.get());
    std::vector<std::string> tokens;
    CPgnToken token;
    // The bound of 50 makes a reader that no longer reaches the end of the input fail the
    // comparison instead of looping forever.
    for (std::size_t i = 0; tokens.size() < 50; ++i) {
        // expected must hold at least one kind: with none, size() - 1 would wrap around. For
        // "{}e4" and {N, C, S} the kinds asked for are N, C, S and S again, for '{', the comment,
        // '}' and e4.
        const PgnTokenKind kind = expected[i < expected.size() ? i : expected.size() - 1];
        if (!reader.NextToken(kind, token)) break;
        std::string out = KindName(token.kind);
        if (token.kind == TokenString || token.kind == TokenComment || token.kind == TokenSymbol)
            out += std::string(":") + token.text.c_str();
        if (token.kind == TokenInt || token.kind == TokenNag)
            out += "=" + std::to_string(token.number);
        tokens.push_back(out);
    }
    return tokens;
}

using Tokens = std::vector<std::string>;
constexpr PgnTokenKind N = TokenUnknown;  // lex normally
constexpr PgnTokenKind S = TokenSymbol;
constexpr PgnTokenKind C = TokenComment;
constexpr PgnTokenKind B = TokenRightBracket;

TEST(PgnLexer, Tokens) {
    // The same characters can give different tokens: "12." starts with INT=12 when read normally
    // but with SYMBOL:12 where a symbol is expected. The NUL row states its length of 5, because a
    // string built from the bare literal would end at the NUL.
    const struct {
        const char* name;
        std::string input;
        std::vector<PgnTokenKind> expected;
        Tokens tokens;
    } cases[] = {
        {"line comment", "e4;xx\ne5", {S}, {"SYMBOL:e4", "SYMBOL:e5"}},
        {"escape line", "e4\n%skip 1. d4\ne5", {S}, {"SYMBOL:e4", "SYMBOL:e5"}},
        {"escape after CR", "e4\r%skip\r\ne5", {S}, {"SYMBOL:e4", "SYMBOL:e5"}},
        {"percent on the first line is no escape", "%e4\ne5", {S}, {"SYMBOL:e4", "SYMBOL:e5"}},
        {"percent mid-line is skipped", "e4 %e5", {S}, {"SYMBOL:e4", "SYMBOL:e5"}},
        {"semicolon inside a comment", "{a; b}", {N, C, N}, {"{", "COMMENT:a; b", "}"}},
        {"comment keeps inner blanks",
         "{ good move }",
         {N, C, N},
         {"{", "COMMENT:good move ", "}"}},
        {"empty comment", "{}e4", {N, C, S}, {"{", "COMMENT:", "}", "SYMBOL:e4"}},
        {"blank comment", "{   } x", {N, C, S}, {"{", "COMMENT:", "}", "SYMBOL:x"}},
        {"NUL before a comment body", std::string("{\0 a}", 5), {N, C, N}, {"{", "COMMENT:a", "}"}},
        {"escaped quotes",
         "[Event \"a \\\"b\\\" c\"]",
         {S, S, N, B},
         {"[", "SYMBOL:Event", "STRING:a \"b\" c", "]"}},
        {"nag without digits", "$ $14 $255", {N}, {"NAG=0", "NAG=14", "NAG=255"}},
        {"number read normally", "12.", {N}, {"INT=12", "PERIOD"}},
        {"number where a symbol is expected", "12.", {S}, {"SYMBOL:12", "PERIOD"}},
        {"move number and move", "1.e4", {S}, {"SYMBOL:1", "PERIOD", "SYMBOL:e4"}},
        {"results are symbols", "1-0 1/2-1/2 *", {S}, {"SYMBOL:1-0", "SYMBOL:1/2-1/2", "ASTERISK"}},
        {"punctuation", "()<>[]", {N}, {"(", ")", "<", ">", "[", "]"}},
        {"symbol characters",
         "Nf3+!? e8=Q# a_b:c",
         {S},
         {"SYMBOL:Nf3+!?", "SYMBOL:e8=Q#", "SYMBOL:a_b:c"}},
        {"characters that start no token are skipped",
         "\xEF\xBB\xBF@e4 ~\\&M\xFCller",
         {S},
         {"SYMBOL:e4", "SYMBOL:M", "SYMBOL:ller"}},
        {"unterminated string keeps its text", "\"abc", {N}, {"STRING:abc"}},
        {"a string ends with its line", "\"abc\ne4", {S}, {"STRING:abc", "SYMBOL:e4"}},
        {"a string ends before CR LF", "\"abc\r\ne4", {S}, {"STRING:abc", "SYMBOL:e4"}},
        {"a backslash does not escape a line end",
         "\"a\\\nb\"",
         {S},
         {"STRING:a", "SYMBOL:b", "STRING:"}},
        {"a backslash at the end of the file", "\"a\\", {N}, {"STRING:a"}},
        {"unterminated comment", "{abc", {N, C}, {"{"}},
        {"blanks only", " \t\r\n ", {N}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Lex(c.input, c.expected), c.tokens) << c.name;
}

TEST(PgnLexer, RightBracketExpectedSkipsToTheBracket) {
    // The text before the bracket makes no token of its own but stays in raw.
    CTextFile text("xyz\"] e4");
    CPgnReader reader;
    reader.SetFile(text.get());
    CPgnToken token;
    ASSERT_TRUE(reader.NextToken(TokenRightBracket, token));
    EXPECT_EQ(token.kind, TokenRightBracket);
    EXPECT_EQ(token.raw, "xyz\"]");
    ASSERT_TRUE(reader.NextToken(TokenSymbol, token));
    EXPECT_EQ(token.raw, " e4");  // raw takes in the blanks before the token
}

// A tag pair stands on one line: past the end of its line only blanks may come before
// the ']', and anything else there is the next token, the line's end closing the pair.
TEST(PgnLexer, RightBracketExpectedStopsAtTheNextLine) {
    // The token is a RIGHTBRACKET even where the input has no ']'. The line end that closes the
    // pair belongs to raw, CR LF included, while a line comment or an escape line is left out of
    // raw and does not come up as the next token either.
    const struct {
        const char* input;
        const char* raw;  // of the RIGHTBRACKET
        const char* next;
    } cases[] = {
        {"\n\n1. e4", "\n\n", "1"},           {" xyz\"\r\n[Site", " xyz\"\r\n", "["},
        {" ; a line comment\ne4", " ", "e4"}, {"\n%escape\ne4", "\n", "e4"},
        {"\n  \n ] e4", "\n  \n ]", "e4"},  // blanks only: the ']' still closes it
    };
    for (const auto& c : cases) {
        CTextFile text(c.input);
        CPgnReader reader;
        reader.SetFile(text.get());
        CPgnToken token;
        ASSERT_TRUE(reader.NextToken(TokenRightBracket, token)) << c.input;
        EXPECT_EQ(token.kind, TokenRightBracket) << c.input;
        EXPECT_EQ(token.raw, c.raw) << c.input;
        ASSERT_TRUE(reader.NextToken(TokenSymbol, token)) << c.input;
        // A '[' has no text to compare, so a token that is not a symbol is shown as "[" here,
        // which is what the row with the Site tag expects.
        EXPECT_EQ(std::string(token.kind == TokenSymbol ? token.text.c_str() : "["), c.next)
            << c.input;
    }
}

TEST(PgnLexer, AdvanceHandsOutTheLookahead) {
    CTextFile text("[Event");
    CPgnReader reader;
    reader.SetFile(text.get());
    CPgnToken token;
    ASSERT_TRUE(reader.StartTokens());
    ASSERT_TRUE(reader.PeekToken(token));
    EXPECT_EQ(token.kind, TokenLeftBracket);
    // The kind passed to Advance applies to the token read behind the one handed out: this call
    // returns the '[' and reads Event, as a symbol, into the lookahead.
    ASSERT_TRUE(reader.Advance(TokenSymbol, token));
    EXPECT_EQ(token.kind, TokenLeftBracket);
    // Nothing follows Event, yet this call succeeds, because the token it hands out was read
    // before; the missing one shows in the calls after it.
    ASSERT_TRUE(reader.Advance(TokenString, token));
    EXPECT_EQ(token.text, "Event");
    EXPECT_FALSE(reader.PeekToken(token));  // the input has ended
    EXPECT_FALSE(reader.Advance(TokenSymbol, token));
}

}  // namespace
