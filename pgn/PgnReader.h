#pragma once

#include <cstdint>
#include <cstdio>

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

    CPgnReader();
    ~CPgnReader() override = default;
    CPgnReader(const CPgnReader&) = delete;
    CPgnReader& operator=(const CPgnReader&) = delete;

    // end: the offset of the last character of the token after the game.
    bool ReadGame(std::FILE* file, std::int64_t start, std::int64_t* end, CGame** game) override;
    // end: the offset of the '[' that starts the next game, or the file's size.
    bool ReadHeaders(std::FILE* file, std::int64_t start, std::int64_t* end, CGame** game) override;

    // The lexer. The reader reads the first token with NextToken(TokenSymbol, token) and
    // then moves only with Advance, passing the kind expected after the consumed token.
    // Exposed for the reader's tests and tools; SetFile points it at a stream first.
    void SetFile(std::FILE* stream) { file = stream; }
    int PeekChar();
    int ReadChar(PgnTokenKind expected);
    bool NextToken(PgnTokenKind expected, CPgnToken& out);
    bool PeekToken(CPgnToken& out) const;
    bool Advance(PgnTokenKind expected, CPgnToken& out);
    bool StartTokens() { return tokenValid = NextToken(TokenSymbol, token); }

  private:
    bool Skip(PgnTokenKind expected);
    bool BeginRead(std::FILE* stream, std::int64_t start);
    void DropGame();
    bool IsResultToken() const;

    void ParseTagSection();
    bool ParseTagPair();
    bool ParseMoveText();
    bool ParseSequence();
    bool ParseElement();
    void ParseMoveNumber();
    bool ParseMove();
    void ParseNags();
    bool ParseComment();
    bool ParseVariation();
    void ParseResult();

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
    CPgnToken consumed;
    CByteString commentText;
};
