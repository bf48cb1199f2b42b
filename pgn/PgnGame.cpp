#include "pgn/PgnGame.h"

#include <cstdio>

#include "game/GameTree.h"

namespace {

const char* const RosterTags[] = {"Event", "Site", "Date", "Round", "White", "Black", "Result"};

inline bool IsLineSpace(char c) {
    return c == ' ' || c == '\r' || c == '\n';
}

}  // namespace

CByteString CPgnGame::ToString() {
    CByteString out;
    ResetTextSpans(root);
    if (writeTags) {
        TagSectionText(out);
        out.Append("\r\n");
    }
    MoveTextOf(out);
    ResultText(out);
    out.Append("\r\n");
    return out;
}

void CPgnGame::TagSectionText(CByteString& out) const {
    for (const char* name : RosterTags) TagLine(out, name, GetTag(name));
    for (std::int32_t i = 0; i < tags.Count(); ++i) {
        bool roster = false;
        for (const char* name : RosterTags) roster = roster || tags[i].name == name;
        if (!roster) TagLine(out, tags[i].name, tags[i].value);
    }
}

void CPgnGame::TagLine(CByteString& out, const CByteString& name, const CByteString& value) {
    out.Append("[");
    out.Append(name);
    out.Append(" \"");
    for (const char* p = value.c_str(); *p != '\0'; ++p) {
        if (*p == '"' || *p == '\\') out.Append('\\');
        out.Append(*p);
    }
    out.Append("\"]\r\n");
}

void CPgnGame::MoveTextOf(CByteString& out) {
    column = 0;
    needMoveNumber = true;
    variationStart = false;
    // The comment before the first move (the task of an exercise, a note on the game).
    if (writeComments && root != nullptr && !root->comment.IsEmpty())
        CommentText("{", root->comment, out);
    LineOf(root, out);
}

void CPgnGame::LineOf(CGameNode* node, CByteString& out) {
    while (node != nullptr && node->childCount > 0) {
        CGameNode* main = node->children[0];
        MoveOf(main, out);
        if (writeVariations) {
            for (std::int32_t i = 1; i < node->childCount; ++i) {
                CGameNode* variation = node->children[i];
                Wrap(" (", out);
                needMoveNumber = true;
                variationStart = true;
                MoveOf(variation, out);
                LineOf(variation, out);
                Wrap(")", out);
                needMoveNumber = true;
            }
        }
        node = main;
    }
}

void CPgnGame::MoveOf(CGameNode* node, CByteString& out) {
    const std::uint32_t start = out.length;
    const bool black = (node->ply & 1) != 0;
    if (!black || needMoveNumber) {
        needMoveNumber = false;
        char number[32];
        const long long moveNumber = (static_cast<long long>(node->ply) + 2) / 2;
        const char* separator = variationStart ? "" : " ";
        const char* periods = black ? ".." : ".";
        if (moveNumber == 0) {
            std::snprintf(number, sizeof number, "%s%s", separator, periods);
        } else {
            std::snprintf(number, sizeof number, "%s%lld%s", separator, moveNumber, periods);
        }
        Wrap(number, out);
    }

    CByteString move(" ");
    move.Append(node->moveText);
    if (writeGlyphs) move.Append(node->GlyphText());
    Wrap(move.c_str(), out);

    if (writeNags) {
        const CByteString nag = node->NagText();
        if (!nag.IsEmpty()) {
            CByteString text(" ");
            text.Append(nag);
            Wrap(text.c_str(), out);
        }
    }
    if (writeComments && !node->comment.IsEmpty()) CommentText(" {", node->comment, out);

    // Spans are shifted by one: they leave out the piece's first character (its separating
    // blank) and take in the first character after it.
    node->textStart = start + 1;
    node->textEnd = out.length + 1;
    variationStart = false;
}

void CPgnGame::CommentText(const char* open, const CByteString& comment, CByteString& out) {
    // The closing brace sticks to the comment's last word: a line break before it would
    // read back as part of the comment, and a comment that was empty (an autosave's time
    // stamp alone) would come back as a line break.
    Wrap(open, out);
    CByteString text(comment);
    text.Append('}');
    Wrap(text.c_str(), out);
}

void CPgnGame::ResultText(CByteString& out) {
    // The movetext ends in a game termination marker; a "Result" tag that holds anything
    // else (edited by hand, or read from a damaged file) would make the text unreadable,
    // so it ends with "*" like a game without a result.
    const CByteString result = GetResult();
    const bool marker = result == "1-0" || result == "0-1" || result == "1/2-1/2" || result == "*";
    Wrap(" ", out);
    Wrap(marker ? result.c_str() : "*", out);
    out.Append("\r\n");
}

void CPgnGame::Wrap(const char* text, CByteString& out) {
    // A word that does not fit goes to the next line whole, and no word is ever cut: a
    // break inside a word, or a long word left hanging over the line end, would change a
    // comment's text or its line breaks when the file is read back, so that every later
    // write would differ. A CR LF pair counts as one line break, written as one blank.
    const char* p = text;
    while (*p != '\0') {
        // A word: one character (a line break there becomes a blank), then everything up
        // to the next blank or line break.
        const bool lineBreak = *p == '\r' || *p == '\n';
        const char* wordEnd = p + ((p[0] == '\r' && p[1] == '\n') ? 2 : 1);
        const std::int32_t first = static_cast<std::int32_t>(wordEnd - p);
        while (*wordEnd != '\0' && !IsLineSpace(*wordEnd)) ++wordEnd;
        const std::int32_t n = static_cast<std::int32_t>(wordEnd - p) - first + 1;
        // A line that starts with '%' would read back as an escape line, so a word that
        // begins with one is never the first on a line.
        const bool spaceFirst = lineBreak || *p == ' ';
        const bool escapeLike = (spaceFirst ? p[first] : *p) == '%';
        if (column > 0 && column + n > lineWidth && !escapeLike) {
            out.Append("\r\n");
            column = 0;
        }
        // Nor may a line start with it once blanks at the start of a line are dropped: the
        // blank before such a word stays.
        if (column != 0 || !spaceFirst || escapeLike) {
            out.Append(lineBreak ? ' ' : *p);
            ++column;
        }
        for (const char* c = p + first; c < wordEnd; ++c) {
            out.Append(*c);
            ++column;
        }
        p = wordEnd;
    }
}
