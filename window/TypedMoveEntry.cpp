/*
 * Holds one typed move and one notice in file-level strings shared by all callers. Keys edit the
 * text, and Enter has it read against the board's position, then either plays it or turns it into
 * a notice.
 */
#include "window/TypedMoveEntry.h"

#include <cstring>

#include "board/BoardView.h"
#include "rules/TypedMove.h"

namespace {

CByteString typed;
CByteString notice;

// The characters of SAN and coordinate moves; others are not taken.
bool IsMoveCharacter(int c) {
    // A zero would match here, since strchr also finds the terminator; TypeMoveCharacter rejects
    // it beforehand.
    return (c >= 'a' && c <= 'h') || (c >= '0' && c <= '8') || std::strchr("NBRQKOoxX-=+#", c);
}

}  // namespace

const CByteString& TypedMoveText() {
    return typed;
}

const CByteString& TypedMoveNotice() {
    return notice;
}

bool TypeMoveCharacter(int character) {
    if (character == 8) {
        if (typed.IsEmpty()) return false;
        CByteString shorter;
        const char* text = typed.c_str();
        // Stops one character early, so "Nf3" becomes "Nf"; the empty check above keeps text[i +
        // 1] within the string.
        for (std::size_t i = 0; text[i + 1] != '\0'; ++i) shorter += text[i];
        typed = shorter;
        return true;
    }
    if (character <= 0 || character > 0x7E || !IsMoveCharacter(character)) return false;
    if (std::strlen(typed.c_str()) >= TypedMoveMaxLength) return false;
    typed += static_cast<char>(character);
    // An accepted character dismisses the answer to the previous Enter.
    notice = "";
    return true;
}

void ClearTypedMove() {
    typed = "";
    notice = "";
}

bool EnterTypedMove(CBoardView& board) {
    if (typed.IsEmpty()) return false;
    const TypedMove read = ReadTypedMove(board.Position(), typed.c_str());
    switch (read.status) {
        case TypedMoveStatus::Legal:
        case TypedMoveStatus::NeedsPiece:
            // The second argument tells the board that the promotion piece is still to be chosen.
            if (!board.EnterMove(read.move, read.status == TypedMoveStatus::NeedsPiece)) {
                // The board takes no move now; the text stays for a later Enter.
                notice = TypedMoveWhileThinking;
                notice += typed;
                return true;
            }
            ClearTypedMove();
            return true;
        case TypedMoveStatus::Ambiguous:
            notice = AmbiguousTypedMove;
            break;
        case TypedMoveStatus::NotLegal:
            notice = IllegalTypedMove;
            break;
    }
    // The notice must take the text before it is cleared: "Ke5" gives "Illegal move: Ke5" and an
    // empty entry.
    notice += typed;
    typed = "";
    return true;
}
