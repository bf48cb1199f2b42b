#include "pgn/PgnReader.h"

#include <cstring>
#include <new>

#include "pgn/PgnGame.h"

namespace {

// The value of the leading decimal number of text, read the way atoi reads it (optional
// sign, then digits), saturated instead of overflowing.
std::int64_t LeadingNumber(const char* text) {
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    std::int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (value < INT32_MAX) value = value * 10 + (*text - '0');
    }
    return negative ? -value : value;
}

// The NAG that an annotation glyph stands for, 0 for none or an unknown run.
std::uint8_t NagOfGlyph(const char* glyph, std::size_t length) {
    static const char* const glyphs[] = {"!", "?", "!!", "??", "!?", "?!"};
    for (std::uint8_t i = 0; i < 6; ++i) {
        if (std::strlen(glyphs[i]) == length && std::strncmp(glyphs[i], glyph, length) == 0)
            return static_cast<std::uint8_t>(i + 1);
    }
    return 0;
}

}  // namespace

CPgnReader::CPgnReader()
    : file(nullptr),
      game(nullptr),
      current(nullptr),
      depth(0),
      lastChar(0),
      tokenValid(false),
      aborted(false),
      inputLength(0),
      cursor(0),
      inputOffset(0),
      nextFill(0),
      descriptor(-1),
      gatherText(true),
      rawMode(RawAll),
      textPending(false) {}

bool CPgnReader::BeginRead(std::FILE* stream, std::int64_t start) {
    game = nullptr;
    current = nullptr;
    depth = 0;
    aborted = false;
    gatherText = true;
    rawMode = RawTagValues;
    textPending = false;
    if (stream == nullptr || start < 0 || !StartInput(stream, start)) {
        DropGame();
        return false;
    }

    game = new (std::nothrow) CPgnGame();
    if (game == nullptr) {
        DropGame();
        return false;
    }
    CGameNode* root = new (std::nothrow) CGameNode(NoMove, "root", 0, "", 0, 0);
    if (root == nullptr) {
        DropGame();
        return false;
    }
    game->SetRoot(root);
    current = root;

    tokenValid = NextToken(TokenSymbol, token);
    if (!tokenValid) {
        FinishInput();
        DropGame();
        return false;
    }
    ParseTagSection();
    return true;
}

void CPgnReader::DropGame() {
    delete game;
    game = nullptr;
    current = nullptr;
    gatherText = true;
    rawMode = RawAll;
}

bool CPgnReader::ReadGame(std::FILE* stream, std::int64_t start, std::int64_t* end, CGame** out) {
    *out = nullptr;
    if (!BeginRead(stream, start)) return false;

    const CByteString fen = game->GetTag("FEN");
    if (fen.IsEmpty()) {
        position.SetStartPosition();
    } else {
        position.SetFromFen(fen.c_str());
    }
    game->Root()->ply = static_cast<std::int16_t>(2 * position.fullmoveNumber +
                                                  (position.sideToMove == 1 ? 1 : 0) - 3);

    rawMode = RawNone;
    const bool read = ParseMoveText() && !aborted;
    rawMode = RawAll;
    FinishInput();
    if (!read) {
        DropGame();
        return false;
    }
    *end = Offset() - 1;
    *out = game;
    game = nullptr;
    current = nullptr;
    return true;
}

bool CPgnReader::ReadHeaders(std::FILE* stream, std::int64_t start, std::int64_t* end,
                             CGame** out) {
    *out = nullptr;
    if (!BeginRead(stream, start)) return false;

    // Strings and comments are read as whole tokens, so a '[' inside them ends nothing.
    // Only the kinds of the skipped tokens matter, so their texts are not gathered.
    gatherText = false;
    while (tokenValid && token.kind != TokenLeftBracket) {
        if (token.kind == TokenLeftBrace) {
            ParseComment();
        } else {
            tokenValid = SkipTokens();
        }
    }
    gatherText = true;
    rawMode = RawAll;
    FinishInput();
    *end = Offset() - (tokenValid ? 1 : 0);
    *out = game;
    game = nullptr;
    current = nullptr;
    return true;
}

void CPgnReader::ParseTagSection() {
    while (ParseTagPair()) {
    }
}

bool CPgnReader::ParseTagPair() {
    if (!tokenValid || token.kind != TokenLeftBracket) return false;
    Skip(TokenSymbol);

    if (!tokenValid || token.kind != TokenSymbol) return false;
    tagName = LookaheadText();
    Skip(TokenString);

    if (!tokenValid) return false;
    if (token.kind == TokenString) {
        tagValue = LookaheadText();
        Skip(TokenRightBracket);
    } else if (token.kind == TokenRightBracket) {
        tagValue = "";
    } else {
        // An unquoted value: everything up to the next ']' as it stands, blanks included.
        tagValue = token.raw;
        for (;;) {
            const int c = ReadChar(TokenRightBracket);
            if (c < 0) {
                tokenValid = false;
                return false;
            }
            if (c == ']') break;
            tagValue.Append(static_cast<char>(c));
        }
        token.kind = TokenRightBracket;
        token.raw = "]";
        token.text = "";
        textPending = false;
        token.number = 0;
        tokenValid = true;
    }

    if (!tokenValid || token.kind != TokenRightBracket) return false;
    consumed.raw = token.raw;
    Skip(TokenSymbol);

    // The lexer skipped whatever stood between the string and the ']'. A double quote in
    // it means the string ended early at an unescaped inner quote: take the rest back.
    const char* skipped = consumed.raw.c_str();
    const char* lastQuote = nullptr;
    for (const char* p = skipped; p + 1 < skipped + consumed.raw.length; ++p) {
        if (*p == '"') lastQuote = p;
    }
    if (lastQuote != nullptr) {
        tagValue.Append('"');
        for (const char* p = skipped; p < lastQuote; ++p) tagValue.Append(*p);
    }

    game->SetTag(tagName.c_str(), tagValue.c_str());
    return true;
}

bool CPgnReader::ParseMoveText() {
    ParseComment();
    if (!ParseSequence()) return false;
    ParseResult();
    return true;
}

bool CPgnReader::IsResultToken() {
    if (token.kind == TokenAsterisk) return true;
    if (token.kind != TokenSymbol) return false;
    const char* text = LookaheadText();
    return (text[0] == '0' || text[0] == '1') &&
           (std::strcmp(text, "1-0") == 0 || std::strcmp(text, "0-1") == 0 ||
            std::strcmp(text, "1/2-1/2") == 0);
}

bool CPgnReader::ParseSequence() {
    for (;;) {
        if (aborted) return false;
        if (!tokenValid) return true;
        if (token.kind == TokenLeftParenthesis) {
            if (!ParseVariation()) return false;
        } else if (token.kind == TokenRightParenthesis && depth > 0) {
            return true;
        } else if (IsResultToken()) {
            return true;
        } else if (token.kind == TokenLeftBrace) {
            // A comment between elements (a second comment, or one after a variation)
            // belongs to the current move, also where no further move follows.
            ParseComment();
        } else if (!ParseElement()) {
            return false;
        }
    }
}

bool CPgnReader::ParseElement() {
    ParseComment();
    ParseMoveNumber();
    if (!ParseMove()) return false;
    ParseNags();
    return true;
}

void CPgnReader::ParseMoveNumber() {
    ParseComment();
    if (tokenValid && token.kind == TokenInt) {
        Skip(TokenPeriod);
    } else if (tokenValid && token.kind == TokenSymbol && LeadingNumber(LookaheadText()) > 0) {
        Skip(TokenPeriod);
    }
    while (tokenValid && token.kind == TokenPeriod) Skip(TokenSymbol);
}

bool CPgnReader::ParseMove() {
    ParseComment();
    if (!tokenValid || token.kind != TokenSymbol) return false;

    // A symbol that starts with a glyph ("?Nb3") names no move: its text would be empty.
    // Nor does one that starts like a move number ("7e5"), which is how it would read back.
    const char* text = LookaheadText();
    const bool named = *text != '!' && *text != '?' && LeadingNumber(text) <= 0;
    const EngineMove move = named ? position.LookUpMove(text) : NoMove;
    if (move == NoMove) {
        Skip(TokenSymbol);
        return false;
    }

    for (std::int32_t i = 0; i < current->childCount; ++i) {
        if (current->children[i]->move == move) {
            Skip(TokenSymbol);
            current = current->children[i];
            position.MakeMove(move);
            return true;
        }
    }

    // The move's text is what stood in the file, less a trailing glyph, which becomes the NAG.
    std::size_t moveLength = 0;
    while (text[moveLength] != '\0' && text[moveLength] != '!' && text[moveLength] != '?')
        ++moveLength;
    std::size_t glyphLength = 0;
    while (text[moveLength + glyphLength] == '!' || text[moveLength + glyphLength] == '?')
        ++glyphLength;
    static const CByteString none;
    const bool plain = text[moveLength] == '\0';
    CByteString cut;
    for (std::size_t i = 0; !plain && i < moveLength; ++i) cut.Append(text[i]);
    const std::uint8_t nag = NagOfGlyph(text + moveLength, glyphLength);
    // Text after the glyph is dropped; the rest must then still name the same move, or the
    // game would not read back once written.
    const bool clean =
        text[moveLength + glyphLength] == '\0' || position.SanToMove(cut.c_str()) == move;
    CGameNode* node = nullptr;
    if (clean) {
        node = new (std::nothrow) CGameNode(
            move, plain ? none : cut, static_cast<std::int16_t>(current->ply + 1), none, nag, 0);
        if (node != nullptr && plain) node->moveText = text;
    }
    Skip(TokenSymbol);
    if (!clean) return false;
    if (node == nullptr) {
        aborted = true;
        return false;
    }
    if (current->AddChild(node) < 0) {
        delete node;
        aborted = true;
        return false;
    }
    current = node;
    position.MakeMove(move);
    return true;
}

void CPgnReader::ParseNags() {
    ParseComment();
    while (tokenValid && token.kind == TokenNag) {
        current->nag = static_cast<std::uint8_t>(token.number & 0xFF);
        Skip(TokenSymbol);
        ParseComment();
    }
}

bool CPgnReader::ReadComment() {
    Skip(TokenComment);
    if (!tokenValid) return false;
    if (token.kind == TokenComment) {
        commentText = LookaheadText();
        Skip(TokenRightBrace);
    } else {
        commentText = "";
    }
    if (!tokenValid || token.kind != TokenRightBrace) return false;
    Skip(TokenSymbol);
    if (current != nullptr && gatherText) current->SetComment(commentText);
    return true;
}

bool CPgnReader::ParseVariation() {
    ParseComment();
    // A variation is an alternative to the move just read; before the first move there is
    // none, and such a game fails rather than climb above the root.
    if (current->parent == nullptr || depth >= MaxVariationDepth) {
        aborted = true;
        return false;
    }
    Skip(TokenSymbol);
    ++depth;

    CGameNode* anchor = current;
    CGameNode* above = anchor->parent;
    position.TakeBack();
    current = above;

    // A variation that fails to read fails the game: reading on from where it stopped
    // would attach the following moves to the wrong node.
    if (!ParseSequence()) {
        aborted = true;
        return false;
    }
    // The input ended, or a result ended the game, inside the variation.
    if (!tokenValid || token.kind != TokenRightParenthesis) return true;

    Skip(TokenSymbol);
    --depth;
    for (CGameNode* node = current; node != nullptr && node != above; node = node->parent)
        position.TakeBack();
    position.MakeMove(anchor->move);
    current = anchor;
    return true;
}

void CPgnReader::ParseResult() {
    ParseComment();
    if (!tokenValid) return;
    if (token.kind == TokenAsterisk) {
        Skip(TokenString);
    } else if (IsResultToken()) {
        Skip(TokenSymbol);
    }
}
