#include "pgn/PgnReader.h"

#include <cstdio>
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

// The fullmove number that a FEN's sixth field gives, saturated; 0 when it has none. The
// position saturates the number at MaxFenCounter, so a larger one is known only from here.
std::int64_t FullmoveOfFen(const char* fen) {
    const char* p = fen;
    for (int field = 0; field < 5; ++field) {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == '\0') return 0;
        while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
    }
    while (*p == ' ' || *p == '\t') ++p;
    std::int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (value < INT32_MAX) value = value * 10 + (*p - '0');
    }
    return value;
}

// Whether text is shaped like a move as files write them (e4, exd5, Nbd2, R1a3, e8=Q, O-O-O,
// e2e4, Ng1-f3, with a check sign and a glyph), whatever the position. Prose seldom holds
// such a word; its numbers, dates and abbreviations are none.
bool LooksLikeMove(const char* text) {
    std::size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == '!' || text[n - 1] == '?')) --n;
    while (n > 0 && (text[n - 1] == '+' || text[n - 1] == '#')) --n;
    const auto is = [&](std::size_t at, const char* set) {
        return at < n && std::strchr(set, text[at]) != nullptr;
    };
    if ((n == 3 || n == 5) && (is(0, "O") || is(0, "0"))) {
        for (std::size_t i = 1; i < n; ++i) {
            if (text[i] != ((i & 1) != 0 ? '-' : text[0])) return false;
        }
        return true;
    }
    // From the end: a promotion, the square moved to, a capture or a dash, the file and
    // the rank moved from, a piece letter; nothing may be left over.
    if (n >= 3 && is(n - 1, "QRBN") && is(n - 2, "=12345678")) n -= text[n - 2] == '=' ? 2 : 1;
    if (n < 2 || !is(n - 2, "abcdefgh") || !is(n - 1, "12345678")) return false;
    n -= 2;
    if (n > 0 && is(n - 1, "x-")) --n;
    if (n > 0 && is(n - 1, "12345678")) --n;
    if (n > 0 && is(n - 1, "abcdefgh")) --n;
    if (n > 0 && is(n - 1, "KQRBN")) --n;
    return n == 0;
}

// How a token that can start no move is named to the user.
const char* TokenName(PgnTokenKind kind) {
    switch (kind) {
        case TokenString:
            return "a string";
        case TokenInt:
            return "a number without a move";
        case TokenPeriod:
            return "\".\"";
        case TokenAsterisk:
            return "\"*\"";
        case TokenLeftBracket:
            return "a tag";
        case TokenRightBracket:
            return "\"]\"";
        case TokenRightBrace:
            return "\"}\"";
        case TokenRightParenthesis:
            return "\")\"";
        case TokenLeftAngle:
            return "\"<\"";
        case TokenRightAngle:
            return "\">\"";
        case TokenNag:
            return "a NAG";
        default:
            return "a token";
    }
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
      variationOpening(false),
      readStart(0),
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
    variationOpening = false;
    variationComment = "";
    failure = "";
    failureOffset = -1;
    movetextStarted = false;
    movetextEnded = false;
    outOfMemory = false;
    partial = false;
    readStart = start;
    gatherText = true;
    rawMode = RawTagValues;
    textPending = false;
    if (stream == nullptr || start < 0 || !StartInput(stream, start)) {
        DropGame();
        failure = "the file cannot be read";
        return false;
    }

    game = new (std::nothrow) CPgnGame();
    if (game == nullptr) {
        DropGame();
        failure = "out of memory";
        return false;
    }
    CGameNode* root = new (std::nothrow) CGameNode(NoMove, "root", 0, "", 0, 0);
    if (root == nullptr) {
        DropGame();
        failure = "out of memory";
        return false;
    }
    game->SetRoot(root);
    current = root;

    tokenValid = NextToken(TokenSymbol, token);
    if (!tokenValid) {
        FinishInput();
        DropGame();
        failure = "no game";
        return false;
    }
    // Comments before the tag section open the game.
    while (tokenValid && token.kind == TokenLeftBrace) ParseComment();
    return true;
}

bool CPgnReader::SetUpPosition() {
    const CByteString& fen = game->TagValue("FEN");
    if (fen.IsEmpty()) {
        position.SetStartPosition();
    } else {
        position.SetFromFen(fen.c_str());
    }
    // Move numbers must come out as they went in: a number that the position saturated
    // is taken as written, and fails below rather than come out smaller.
    static_assert(MaxFullmoveNumber <= MaxFenCounter);
    std::int64_t fullmove = position.fullmoveNumber;
    const std::int64_t written = FullmoveOfFen(fen.c_str());
    if (written > MaxFenCounter) fullmove = written;
    if (fullmove > MaxFullmoveNumber) {
        Fail("the FEN's move number is too large");
        return false;
    }
    game->Root()->ply =
        static_cast<std::int32_t>(2 * fullmove + (position.sideToMove == 1 ? 1 : 0) - 3);
    return true;
}

CByteString CPgnReader::Where() const {
    // The position is named by the move that led to it, as a user finds it in the game.
    CByteString where;
    if (current == nullptr || current->parent == nullptr) {
        where = game != nullptr && !game->TagValue("FEN").IsEmpty()
                    ? "in the position of the FEN tag"
                    : "in the starting position";
    } else {
        const std::int64_t ply = current->ply;
        char number[32];
        std::snprintf(number, sizeof number, "%lld%s ", static_cast<long long>((ply + 2) / 2),
                      (ply & 1) != 0 ? "..." : ".");
        where = "in the position after ";
        where += number;
        where += current->moveText;
    }
    if (depth > 0) where += ", in a variation";
    return where;
}

void CPgnReader::Fail(const char* what, const char* text) {
    if (!failure.IsEmpty()) return;
    failureOffset = tokenStart;
    failure = what;
    if (text != nullptr) {
        failure += " ";
        failure += text;
    }
}

void CPgnReader::FailAt(const char* what, const char* text) {
    if (!failure.IsEmpty()) return;
    Fail(what, text);
    failure += " ";
    failure += Where();
}

void CPgnReader::JoinComment(CByteString& to, const CByteString& text) {
    // One comment per node: a further comment is kept behind the first, not instead of it.
    if (text.IsEmpty()) return;
    if (to.IsEmpty()) {
        to = text;
        return;
    }
    to += " ";
    to += text;
}

CPgnReader::UntaggedStart CPgnReader::ParseUntaggedStart() {
    // A game without tags, or text before a game's tag section: the movetext decides.
    if (!SetUpPosition()) return StartFailed;
    const RawMode mode = rawMode;
    rawMode = RawNone;
    failedOnMoveShape = false;
    const bool read = ParseMoveText() && !aborted;
    rawMode = mode;
    if (game->Root()->childCount > 0) return read ? StartRead : StartFailed;
    // No move read: when a tag section follows, the text is a preamble (a file's leading
    // notes) unless it holds a move or a result, which only movetext holds: such text stays
    // a game of its own that fails and says why, rather than lose its moves in silence. A
    // preamble's comments open the tagged game; anything else in it is skipped, up to a
    // result: what follows the result and its comments, unless it is a tag section, is the
    // next game.
    bool holdsMoves = failedOnMoveShape;
    while (tokenValid && token.kind != TokenLeftBracket) {
        if (token.kind == TokenLeftBrace) {
            ParseComment();
        } else if (movetextEnded) {
            return read ? StartRead : StartFailed;
        } else {
            if (IsResultToken()) {
                movetextEnded = true;
                holdsMoves = true;
            } else if (token.kind == TokenSymbol && LooksLikeMove(LookaheadText())) {
                holdsMoves = true;
            }
            Skip(TokenSymbol);
        }
    }
    if (!tokenValid || (holdsMoves && !read)) return read ? StartRead : StartFailed;
    aborted = false;
    depth = 0;
    current = game->Root();
    variationOpening = false;
    failure = "";
    failureOffset = -1;
    movetextStarted = false;
    movetextEnded = false;
    outOfMemory = false;
    partial = false;
    ParseTagSection();
    return StartMovetext;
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
    const bool tagged = ParseTagSection() > 0;
    UntaggedStart untagged = StartMovetext;
    if (!tagged && tokenValid) untagged = ParseUntaggedStart();
    bool read = untagged == StartRead;
    if (untagged == StartMovetext && SetUpPosition()) {
        rawMode = RawNone;
        read = ParseMoveText() && !aborted;
    }

    rawMode = RawAll;
    FinishInput();
    // Kept up to the fault: every move read before it is legal where it stands.
    partial = !read && keepReadablePart && movetextStarted && !outOfMemory && game != nullptr &&
              !failure.IsEmpty();
    if (!read && !partial) {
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
    // Text before a tag section that holds no move belongs to the game of that section.
    if (ParseTagSection() == 0 && tokenValid) ParseUntaggedStart();

    // The game ends at the next tag section, or where ReadGame stops: after its result
    // and the comments that follow it, at a token that starts a game without tags.
    // Strings and comments are read as whole tokens, so a '[' inside them ends nothing.
    // Only the kinds of the skipped tokens matter (and whether a symbol is a result), so
    // their texts are not gathered.
    bool ended = movetextEnded;
    bool result = tokenValid && !ended && IsResultToken();
    gatherText = false;
    while (tokenValid && token.kind != TokenLeftBracket) {
        if (token.kind == TokenLeftBrace) {
            ParseComment();
            result = tokenValid && IsResultToken();
        } else if (ended) {
            break;
        } else if (result) {
            ended = true;
            result = false;
            Skip(TokenSymbol);
        } else {
            tokenValid = SkipTokens();
            result = tokenValid && IsResultToken();
        }
    }
    gatherText = true;
    rawMode = RawAll;
    FinishInput();
    *end = tokenValid ? tokenStart : Offset();
    *out = game;
    game = nullptr;
    current = nullptr;
    return true;
}

std::int32_t CPgnReader::ParseTagSection() {
    std::int32_t pairs = 0;
    while (ParseTagPair()) ++pairs;
    return pairs;
}

bool CPgnReader::ParseTagPair() {
    if (!tokenValid || token.kind != TokenLeftBracket) return false;
    Skip(TokenSymbol);

    if (!tokenValid || token.kind != TokenSymbol) return false;
    tagName = LookaheadText();
    Skip(TokenString);

    // A tag pair stands on one line: where its closing quote or ']' is missing, the end of
    // the line closes it, and the next line is read as what follows the pair.
    if (!tokenValid) return false;
    if (token.kind == TokenString) {
        tagValue = LookaheadText();
        if (stringCut) {
            Skip(TokenSymbol);
            game->SetTag(tagName.c_str(), tagValue.c_str());
            return true;
        }
        Skip(TokenRightBracket);
        if (!tokenValid) {
            // The file ends before the ']'.
            game->SetTag(tagName.c_str(), tagValue.c_str());
            return true;
        }
    } else if (token.kind == TokenRightBracket) {
        tagValue = "";
    } else if (std::strpbrk(token.raw.c_str(), "\r\n") != nullptr) {
        // No value on the tag's line: the token on the next line stays the lookahead.
        game->SetTag(tagName.c_str(), "");
        return true;
    } else {
        // An unquoted value: everything up to the next ']' as it stands, blanks included.
        tagValue = token.raw;
        bool more = true;
        for (;;) {
            lineDropped = false;
            const int c = ReadChar(TokenRightBracket);
            if (c < 0) {
                more = false;
                break;
            }
            if (c == ']') break;
            if (lineDropped) {
                // The line ended in a line comment: c starts the next line.
                Unget();
                lastChar = '\n';
                break;
            }
            if (c == '\n' || c == '\r') break;
            tagValue.Append(static_cast<char>(c));
        }
        if (!more) {
            tokenValid = false;
            game->SetTag(tagName.c_str(), tagValue.c_str());
            return true;
        }
        token.kind = TokenRightBracket;
        token.raw = "]";
        token.text = "";
        textPending = false;
        token.number = 0;
        tokenValid = true;
        bracketMissing = false;
    }

    if (!tokenValid || token.kind != TokenRightBracket) return false;
    consumed.raw = token.raw;
    // The raw text ends in the ']' unless the line's end stood for it.
    const std::size_t bracket = bracketMissing ? 0 : 1;
    Skip(TokenSymbol);

    // The lexer skipped whatever stood between the string and the ']'. A double quote in
    // it means the string ended early at an unescaped inner quote: take the rest back.
    const char* skipped = consumed.raw.c_str();
    const char* lastQuote = nullptr;
    for (const char* p = skipped; p + bracket < skipped + consumed.raw.length; ++p) {
        if (*p == '"') lastQuote = p;
    }
    if (lastQuote != nullptr) {
        const char* upTo = lastQuote;
        if (bracket == 0) {
            // Without its ']', a pair whose line goes on after the last quote lacks the
            // value's closing quote as well: the value runs to the end of the line.
            const char* lineEnd = lastQuote;
            while (*lineEnd != '\0' && *lineEnd != '\n' && *lineEnd != '\r') ++lineEnd;
            while (lineEnd > lastQuote + 1 && (lineEnd[-1] == ' ' || lineEnd[-1] == '\t'))
                --lineEnd;
            if (lineEnd > lastQuote + 1) upTo = lineEnd;
        }
        tagValue.Append('"');
        for (const char* p = skipped; p < upTo; ++p) tagValue.Append(*p);
    }

    game->SetTag(tagName.c_str(), tagValue.c_str());
    return true;
}

bool CPgnReader::ParseMoveText() {
    movetextStarted = true;
    ParseComment();
    if (!ParseSequence()) return false;
    ParseResult();
    // Comments after the result, up to the next game, stay with this one.
    while (tokenValid && token.kind == TokenLeftBrace) ParseComment();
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
    if (!tokenValid) {
        // The file ended after a move number (or what reads as one, such as "1/2").
        if (failure.IsEmpty()) {
            FailAt("the file ends where a move or a result is due,");
            failureOffset = Offset();
        }
        return false;
    }
    if (token.kind != TokenSymbol) {
        CByteString what(TokenName(token.kind));
        what += " where a move is due,";
        FailAt(what.c_str());
        return false;
    }

    // A symbol that starts with a glyph ("?Nb3") names no move: its text would be empty.
    // Nor does one that starts like a move number ("7e5"), which is how it would read back.
    const char* text = LookaheadText();
    const bool named = *text != '!' && *text != '?' && LeadingNumber(text) <= 0;
    const EngineMove move = named ? position.LookUpMove(text) : NoMove;
    if (move == NoMove || current->ply >= MaxPly) {
        if (move == NoMove) {
            failedOnMoveShape = LooksLikeMove(text);
            FailAt("illegal move", text);
        } else {
            Fail("move number too large at", text);
        }
        Skip(TokenSymbol);
        return false;
    }

    for (std::int32_t i = 0; i < current->childCount; ++i) {
        if (current->children[i]->move == move) {
            Skip(TokenSymbol);
            current = current->children[i];
            position.MakeMove(move);
            TakeVariationComment();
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
        node =
            new (std::nothrow) CGameNode(move, plain ? none : cut, current->ply + 1, none, nag, 0);
        if (node != nullptr && plain) node->moveText = text;
    }
    if (!clean) {
        CByteString what("illegal move ");
        what += text;
        what += " once its glyph is taken off,";
        FailAt(what.c_str());
    }
    Skip(TokenSymbol);
    if (!clean) return false;
    if (node == nullptr) {
        Fail("out of memory");
        outOfMemory = true;
        aborted = true;
        return false;
    }
    if (current->AddChild(node) < 0) {
        delete node;
        Fail("out of memory");
        outOfMemory = true;
        aborted = true;
        return false;
    }
    current = node;
    position.MakeMove(move);
    TakeVariationComment();
    return true;
}

void CPgnReader::TakeVariationComment() {
    // The comment that opened a variation goes with the variation's first move.
    if (!variationOpening) return;
    variationOpening = false;
    JoinComment(current->comment, variationComment);
    variationComment = "";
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
    const std::int64_t brace = tokenStart;
    Skip(TokenComment);
    if (!tokenValid) {
        // The comment runs to the end of the file: its text is not dropped silently, the
        // game fails (only while a game is read; the index skips it).
        if (gatherText && game != nullptr) {
            tokenStart = brace;
            Fail("unterminated comment");
            aborted = true;
        }
        return false;
    }
    if (token.kind == TokenComment) {
        // A line break in a comment reads as the blank that the writer turns it into (and
        // breaks lines at): a comment then reads back as it was written.
        const char* text = LookaheadText();
        if (std::strpbrk(text, "\r\n") == nullptr) {
            commentText = text;
        } else {
            commentText = "";
            for (const char* p = text; *p != '\0'; ++p) {
                if (*p == '\r' && p[1] == '\n') ++p;
                commentText.Append(*p == '\r' || *p == '\n' ? ' ' : *p);
            }
        }
        Skip(TokenRightBrace);
    } else {
        commentText = "";
    }
    if (!tokenValid || token.kind != TokenRightBrace) return false;
    Skip(TokenSymbol);
    if (current != nullptr && gatherText)
        JoinComment(variationOpening ? variationComment : current->comment, commentText);
    return true;
}

bool CPgnReader::ParseVariation() {
    ParseComment();
    // A variation is an alternative to the move just read; before the first move there is
    // none, and such a game fails rather than climb above the root.
    if (current->parent == nullptr || depth >= MaxVariationDepth) {
        char deep[64];
        std::snprintf(deep, sizeof deep, "variation nested deeper than %d",
                      static_cast<int>(MaxVariationDepth));
        Fail(current->parent == nullptr ? "variation before the first move" : deep);
        aborted = true;
        return false;
    }
    Skip(TokenSymbol);
    ++depth;

    CGameNode* anchor = current;
    CGameNode* above = anchor->parent;
    position.TakeBack();
    current = above;
    variationOpening = true;
    variationComment = "";

    // A variation that fails to read fails the game: reading on from where it stopped
    // would attach the following moves to the wrong node.
    if (!ParseSequence()) {
        aborted = true;
        return false;
    }
    // A variation without moves leaves its comment with the move it stood after.
    if (variationOpening) {
        variationOpening = false;
        JoinComment(anchor->comment, variationComment);
        variationComment = "";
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
        movetextEnded = true;
    } else if (IsResultToken()) {
        Skip(TokenSymbol);
        movetextEnded = true;
    }
}
