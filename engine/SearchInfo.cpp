/*
 * Collects what the engine reports during a search and keeps it ready for display. The C callbacks
 * forward to one global record, whose handlers store the numbers and translate the move texts.
 * Translation reads a coordinate move against enginePosition and writes its SAN; for a line, each
 * move is also played so that the next is read in the right position, and all are taken back at
 * the end. Raw text is published before its SAN form, so a reader can briefly see a new one beside
 * an old one.
 */
#include "engine/SearchInfo.h"

#include <cstdio>
#include <cstring>

#include "platform/Clock.h"

namespace {

// A text that grows up to a fixed size and silently drops what does not fit.
template <std::uint32_t Size>
struct CBoundedText {
    char data[Size] = {};
    std::uint32_t length = 0;

    // The last byte is never written, so data stays zero-terminated at every length.
    bool IsFull() const { return length >= Size - 1; }
    void Append(const char* text) {
        while (*text != '\0' && !IsFull()) data[length++] = *text++;
    }
    void Append(char c) {
        const char text[2] = {c, '\0'};
        Append(text);
    }
    // Plies count from 0: plies 0 and 1 both give move number 1, ply 2 gives 2.
    void AppendMoveNumber(int ply, const char* dots) {
        char number[24];
        std::snprintf(number, sizeof number, "%d%s ", (ply + 2) / 2, dots);
        Append(number);
    }
};

// The promotion piece a coordinate move names with its fifth character, or Empty.
std::uint8_t PromotionPiece(char letter, char toRank) {
    std::uint8_t piece;
    switch (letter) {
        case 'B':
        case 'b':
            piece = WhiteBishop;
            break;
        case 'N':
        case 'n':
            piece = WhiteKnight;
            break;
        case 'Q':
        case 'q':
            piece = WhiteQueen;
            break;
        case 'R':
        case 'r':
            piece = WhiteRook;
            break;
        default:
            return Empty;
    }
    // Only a Black pawn arrives on the first rank.
    return ColouredPiece(piece, toRank == '1');
}

// A square named by a file letter a-h and a rank digit 1-8, else NoSquare.
Square SquareFromCoordinates(const char* text) {
    if (text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') return NoSquare;
    return SquareAt(text[0] - 'a', text[1] - '1');
}

}  // namespace

// Leaves enginePosition and currentNodePly alone, so they still describe the game last sent.
void CSearchInfo::Reset() {
    nodes = 0;
    score = 0;
    depth = 0;
    selectiveDepth = 0;
    currentMoveIndex = 0;
    moveCount = 0;
    thinking = false;
    rawPv.Publish("");
    rawCurrentMove.Publish("");
    sanPv.Publish("");
    sanCurrentMove.Publish("");
    searchStartTick = 0;
    searchEndTick = 0;
    displayStartTick = 0;
    lastReportTick = 0;
}

EngineMove CSearchInfo::ParseEngineMove(const char* text, int* index) {
    int at = *index;
    while (text[at] == ' ') ++at;
    for (int i = 0; i < 4; ++i) {
        // Checking one character at a time stops at the terminating zero, so a short or empty rest
        // yields NoMove without reading past the text.
        if (text[at + i] == '\0') {
            *index = at + i;
            return NoMove;
        }
    }
    const char* move = text + at;
    const Square from = SquareFromCoordinates(move);
    const Square to = SquareFromCoordinates(move + 2);
    at += 4;
    std::uint8_t promotion = Empty;
    // A fifth character is consumed even if it names no piece: in "e2e4!" the mark is skipped and
    // the move is looked up without a promotion.
    if (text[at] != ' ' && text[at] != '\0') {
        promotion = PromotionPiece(text[at], move[3]);
        ++at;
    }
    *index = at;
    if (!IsOnBoard(from) || !IsOnBoard(to)) return NoMove;
    return enginePosition.FindMove(from, to, promotion);
}

void CSearchInfo::SetPrincipalVariation(const char* text) {
    if (text == nullptr) text = "";
    rawPv.Publish(text);
    const std::size_t length = std::strlen(text);
    if (length == 0) {
        sanPv.Publish("");
        return;
    }
    // The parser swallows a closing mark, so it is picked up from the raw text here and added
    // after the SAN moves.
    const char last = text[length - 1];
    const char suffix = last == '!' || last == '?' ? last : '\0';

    CBoundedText<PvSize> line;
    // With currentNodePly at -1 the line starts at ply 0, numbered "1."; at 0 it starts at ply 1,
    // so a Black move opens with "1.." and White's reply gets "2.".
    const int firstPly = currentNodePly.load(std::memory_order_relaxed) + 1;
    int made = 0;
    int index = 0;
    // Moves beyond what the text can hold would be cut anyway.
    while (!line.IsFull()) {
        const EngineMove move = ParseEngineMove(text, &index);
        if (move == NoMove) break;
        const int ply = firstPly + made;
        if (made == 0) {
            line.AppendMoveNumber(ply, !IsBlackPiece(move.piece) ? "." : "..");
        } else {
            line.Append(' ');
            if (!IsBlackPiece(move.piece)) line.AppendMoveNumber(ply, ".");
        }
        // SAN describes a move from the position before it, so this must come before MakeMove.
        line.Append(enginePosition.MoveToSan(move, true).c_str());
        enginePosition.MakeMove(move);
        ++made;
    }
    if (suffix != '\0') line.Append(suffix);
    // One TakeBack for each move made, however the loop ended, restores the position for the next
    // report.
    for (; made > 0; --made) enginePosition.TakeBack();
    sanPv.Publish(line.data);
}

void CSearchInfo::SetCurrentMove(const char* text) {
    if (text == nullptr) text = "";
    rawCurrentMove.Publish(text);
    if (text[0] == '\0') {
        sanCurrentMove.Publish("");
        return;
    }
    int index = 0;
    const EngineMove move = ParseEngineMove(text, &index);
    if (move == NoMove) {
        sanCurrentMove.Publish(text);
    } else {
        sanCurrentMove.Publish(enginePosition.MoveToSan(move, true).c_str());
    }
}

void CSearchInfo::OnNodes(std::int32_t low, std::int32_t high) {
    // Each half passes through an unsigned type first; otherwise a negative low half would be
    // sign-extended over the high one. Low -1 with high 0 gives 4294967295.
    nodes = std::uint64_t(std::uint32_t(high)) << 32 | std::uint32_t(low);
    lastReportTick = TickCount();
}

void CSearchInfo::OnDepth(std::int32_t newDepth, std::int32_t newSelectiveDepth) {
    depth = newDepth;
    selectiveDepth = newSelectiveDepth;
}

void CSearchInfo::OnCurrentMove(const char* text, std::int32_t index, std::int32_t count) {
    currentMoveIndex = index;
    moveCount = count;
    SetCurrentMove(text);
}

void CSearchInfo::OnPrincipalVariation(const char* text, std::int32_t newScore) {
    score = newScore;
    SetPrincipalVariation(text);
}

CSearchInfo& GlobalSearchInfo() {
    static CSearchInfo searchInfo;
    return searchInfo;
}

namespace {

// The callback signatures carry no context pointer, so the record is reached through the global
// accessor.
extern "C" void ReportNodes(std::int32_t low, std::int32_t high) {
    GlobalSearchInfo().OnNodes(low, high);
}

extern "C" void ReportDepth(std::int32_t depth, std::int32_t selectiveDepth) {
    GlobalSearchInfo().OnDepth(depth, selectiveDepth);
}

extern "C" void ReportCurrentMove(const char* move, std::int32_t index, std::int32_t count) {
    GlobalSearchInfo().OnCurrentMove(move, index, count);
}

extern "C" void ReportPrincipalVariation(const char* line, std::int32_t score) {
    GlobalSearchInfo().OnPrincipalVariation(line, score);
}

extern "C" void* ReturnArgument(void* pointer) {
    return pointer;
}

}  // namespace

// Returned by value: the caller owns the block and must keep its copy alive while the engine may
// use it.
PgeCallbacks MakeEngineCallbacks() {
    PgeCallbacks block;
    block.reserved = 0;
    block.nodes = ReportNodes;
    block.depth = ReportDepth;
    block.currentMove = ReportCurrentMove;
    block.principalVariation = ReportPrincipalVariation;
    block.spare = ReturnArgument;
    return block;
}
