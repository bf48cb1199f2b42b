#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/ByteString.h"
#include "game/Game.h"
#include "pgn/GameSource.h"
#include "pgn/PgnToken.h"
#include "rules/Position.h"

// Reads one game of a PGN file, from a given byte offset, into a new CPgnGame: either
// completely, every move checked on a position of its own, or only its tag section. It is
// recursive descent with one token of lookahead over the lexer that lives in the same
// object; the lexer is told which kind of token the grammar expects next, which changes
// how it reads comments, the rest of a tag and text that starts with a digit. The reader
// reports only success or failure.
class CPgnReader : public CGameSource {
  public:
    // Variations nested deeper than this make the game fail to read, so that no input
    // can exhaust the stack of the recursive reader.
    static constexpr std::int32_t MaxVariationDepth = 1000;
    // A FEN whose fullmove number is larger makes the game fail to read, and so does a
    // move past MaxPly: their move numbers would not fit.
    static constexpr std::int64_t MaxFullmoveNumber = 1000000000;
    static constexpr std::int32_t MaxPly = INT32_MAX - 2;

    CPgnReader();
    ~CPgnReader() override = default;
    CPgnReader(const CPgnReader&) = delete;
    CPgnReader& operator=(const CPgnReader&) = delete;

    // end: the offset of the last character of the token after the game.
    bool ReadGame(std::FILE* file, std::int64_t start, std::int64_t* end, CGame** game) override;
    // end: the offset of the '[' that starts the next game, or the file's size.
    bool ReadHeaders(std::FILE* file, std::int64_t start, std::int64_t* end, CGame** game) override;
    CByteString LastFailure() const override { return failure; }
    std::int64_t LastFailureOffset() const override { return failureOffset; }
    void SetKeepReadablePart(bool on) override { keepReadablePart = on; }
    bool LastReadPartial() const override { return partial; }
    // Reads the tag sections straight from large blocks of the file, and hands any game
    // whose tag section is out of the ordinary to ReadHeaders: the games and their fields
    // are those that ReadHeaders gives.
    void ScanHeaders(std::FILE* file, std::int64_t start, CHeaderSink& sink) override;
    // The size of the blocks that ScanHeaders reads (4 MB); small ones are for tests.
    void SetScanBlock(std::size_t bytes) { scanBlock = bytes < 16 ? 16 : bytes; }

    // The lexer. The reader reads the first token with NextToken(TokenSymbol, token) and
    // then moves only with Advance, passing the kind expected after the consumed token.
    // Exposed for the reader's tests and tools; SetFile points it at a stream first, at
    // the stream's current offset.
    void SetFile(std::FILE* stream);
    int PeekChar();
    int ReadChar(PgnTokenKind expected) {
        // Most characters are neither line comments nor escapes.
        if (cursor < inputLength) {
            const int c = static_cast<unsigned char>(input[cursor]);
            if (c != ';' && c != '%') {
                ++cursor;
                lastChar = static_cast<std::int8_t>(c);
                return c;
            }
        }
        return ReadCharSlowly(expected);
    }
    bool NextToken(PgnTokenKind expected, CPgnToken& out);
    bool PeekToken(CPgnToken& out);
    bool Advance(PgnTokenKind expected, CPgnToken& out);
    bool StartTokens() { return tokenValid = NextToken(TokenSymbol, token); }

  private:
    enum class ScanResult { Game, NoGame, NeedMore, Unusual };
    // One game's tag section and the skipping of its movetext, from the first byte of
    // text; atEnd tells whether the text runs to the end of the file.
    ScanResult ScanGame(const char* text, std::size_t length, bool atEnd, std::size_t* end,
                        CHeaderFields* fields);
    bool ReadHeadersSlowly(std::FILE* stream, std::int64_t start, std::int64_t* end,
                           CHeaderSink& sink, bool* more);

    // The input is read in blocks into a buffer of the reader's own, so that a character
    // costs no call into the stream; Offset() is the file offset of the next character.
    bool Refill();
    int Get() {
        if (cursor == inputLength && !Refill()) return -1;
        return static_cast<unsigned char>(input[cursor++]);
    }
    int Peek() {
        if (cursor == inputLength && !Refill()) return -1;
        return static_cast<unsigned char>(input[cursor]);
    }
    void Unget() { --cursor; }
    std::int64_t Offset() const { return inputOffset + static_cast<std::int64_t>(cursor); }
    bool StartInput(std::FILE* stream, std::int64_t start);
    int ReadCharSlowly(PgnTokenKind expected);
    void FinishInput();

    // Advance without copying the consumed token out.
    bool Skip(PgnTokenKind expected) {
        if (!tokenValid) return false;
        tokenValid = NextToken(expected, token);
        return true;
    }
    // Skips movetext up to the next '[' or '{' token or result; false at the end of the input.
    bool SkipTokens();
    // Whether the length characters at text are a result written as a symbol ("1-0").
    static bool IsResultText(const char* text, std::size_t length);
    bool BeginRead(std::FILE* stream, std::int64_t start);
    void DropGame();
    bool IsResultToken();
    // Sets the position from the "FEN" tag and the root's ply from it; false when its move
    // numbers would not fit.
    bool SetUpPosition();
    // Records why the game fails, once, and where: what, with the text that failed when
    // there is one; FailAt also names the position in which it failed.
    void Fail(const char* what, const char* text = nullptr);
    void FailAt(const char* what, const char* text = nullptr);
    CByteString Where() const;
    // How the start of a game without a tag section turned out.
    enum UntaggedStart { StartMovetext, StartRead, StartFailed };
    UntaggedStart ParseUntaggedStart();
    static void JoinComment(CByteString& to, const CByteString& text);
    void TakeVariationComment();

    // The number of tag pairs read.
    std::int32_t ParseTagSection();
    bool ParseTagPair();
    bool ParseMoveText();
    bool ParseSequence();
    bool ParseElement();
    void ParseMoveNumber();
    bool ParseMove();
    void ParseNags();
    // Most places where a comment may stand hold none.
    bool ParseComment() { return !tokenValid || token.kind != TokenLeftBrace || ReadComment(); }
    bool ReadComment();
    bool ParseVariation();
    void ParseResult();

    std::size_t scanBlock = std::size_t{4} << 20;
    std::FILE* file;
    CGame* game;
    CGameNode* current;
    std::int32_t depth;
    std::int8_t lastChar;
    CPgnToken token;
    bool tokenValid;
    CByteString tagName;
    CByteString tagValue;
    CPosition position;
    // A variation nested too deep makes the whole read fail, however the grammar goes on.
    bool aborted;
    // Comments read between a variation's '(' and its first move, kept for that move.
    bool variationOpening;
    CByteString variationComment;
    std::int64_t readStart;
    CByteString failure;
    // The file offset of the token at which the read failed, -1 for none.
    std::int64_t failureOffset = -1;
    // The file offset of the lookahead token's first character.
    std::int64_t tokenStart = 0;
    // Whether a game that fails in its movetext is handed out up to the fault.
    bool keepReadablePart = false;
    bool movetextStarted = false;
    // The symbol at which the movetext failed as no legal move is shaped like a move.
    bool failedOnMoveShape = false;
    bool outOfMemory = false;
    bool partial = false;
    // The game's result has been read: a token after it, its comments aside, starts the
    // next game, with or without tags.
    bool movetextEnded = false;
    // The lookahead STRING ended at the end of its line or of the file, without its quote.
    bool stringCut = false;
    // The lookahead RIGHTBRACKET stands for a tag pair's missing ']' at the end of its line.
    bool bracketMissing = false;
    // The last ReadChar dropped a line comment or an escape line.
    bool lineDropped = false;
    CPgnToken consumed;
    CByteString commentText;
    std::vector<char> input;
    std::size_t inputLength;
    std::size_t cursor;
    std::int64_t inputOffset;
    std::size_t nextFill;
    int descriptor;
    // Where a token's raw text and content are gathered before they become strings. When
    // the movetext is only skipped, nothing is gathered and tokens carry only their kind.
    struct CTextBuffer {
        CTextBuffer() = default;
        CTextBuffer(const CTextBuffer&) = delete;
        CTextBuffer& operator=(const CTextBuffer&) = delete;
        ~CTextBuffer() { std::free(data); }
        void Add(int c) {
            if (c == 0) return;  // like a CByteString, a NUL adds nothing
            if (length + 1 >= capacity && !Grow()) return;
            data[length++] = static_cast<char>(c);
        }
        void AddRun(const char* text, std::size_t n);
        // A run known to hold no NUL (symbol characters), mostly a few bytes long.
        void AddPlainRun(const char* text, std::size_t n) {
            if (length + n + 1 > capacity && !GrowFor(n)) return;
            for (std::size_t i = 0; i < n; ++i) data[length + i] = text[i];
            length += n;
        }
        bool GrowFor(std::size_t n);
        void DropLast() {
            if (length > 0) --length;
        }
        const char* Text() {
            if (data == nullptr) return "";
            data[length] = '\0';
            return data;
        }
        bool Grow();
        char* data = nullptr;
        std::size_t length = 0;
        std::size_t capacity = 0;
    };
    CTextBuffer rawText;
    CTextBuffer contentText;
    bool gatherText;
    // Raw texts are kept for every token when the lexer is used on its own; while reading
    // a game only the tag section needs them, for unquoted values and the quote repair,
    // which are the tokens read where a STRING or a RIGHTBRACKET is expected.
    enum RawMode { RawAll, RawTagValues, RawNone };
    RawMode rawMode;
    // While reading a game the lookahead's text stays in contentText until someone outside
    // the grammar asks for the token, which saves a string assignment per token.
    bool textPending;
    const char* LookaheadText() { return textPending ? contentText.Text() : token.text.c_str(); }
    void MaterializeText() {
        if (textPending) {
            token.text = contentText.Text();
            textPending = false;
        }
    }
};
