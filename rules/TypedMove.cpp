#include "rules/TypedMove.h"

#include <cstring>

namespace {

bool SameText(const CByteString& candidate, const char* normalized) {
    char text[NormalizedTextSize];
    NormalizeMoveText(candidate.c_str(), text);
    return std::strcmp(text, normalized) == 0;
}

// Whether the normalised text names m in one of the spellings a user may type.
bool Names(CPosition& position, EngineMove m, const char* normalized, const EngineMove* list,
           std::uint16_t count) {
    // SAN as written, and without the file or rank it needs: Nd2 fits both knights that can
    // go there, which is how the ambiguity is found.
    if (SameText(position.MoveToSan(m, false, list, count), normalized)) return true;
    if (SameText(position.MoveToSan(m, false, &m, 1), normalized)) return true;
    if (SameText(position.MoveToSan(m, false, list, count, 1, 1), normalized)) return true;
    char coordinates[6];
    MoveToCoordinates(m, coordinates);
    if (SameText(CByteString(coordinates), normalized)) return true;
    if ((m.flags & FlagPromotion) != 0) {
        // A promotion without its piece (e8, dxc8) fits all four; the caller asks which.
        CByteString san = position.MoveToSan(m, false, &m, 1);
        char bare[NormalizedTextSize] = {};
        std::strncpy(bare, san.c_str(), sizeof bare - 1);
        const char* equals = std::strchr(bare, '=');
        if (equals != nullptr) bare[equals - bare] = '\0';
        if (SameText(CByteString(bare), normalized)) return true;
    }
    return position.MatchMoveText(m, normalized, list, count);
}

}  // namespace

TypedMove ReadTypedMove(CPosition& position, const char* text) {
    TypedMove result;
    char normalized[NormalizedTextSize];
    NormalizeMoveText(text, normalized);
    if (normalized[0] == '\0') return result;

    EngineMove moves[MaxMoves];
    std::uint16_t count = 0;
    position.GenerateLegalMoves(moves, &count);
    EngineMove found[MaxMoves];
    int matches = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        if (Names(position, moves[i], normalized, moves, count)) found[matches++] = moves[i];
    }
    if (matches == 0) return result;
    if (matches == 1) {
        result.status = TypedMoveStatus::Legal;
        result.move = found[0];
        return result;
    }
    // The four promotions of one pawn step leave only the piece open.
    bool onePromotion = true;
    for (int i = 0; i < matches; ++i) {
        const EngineMove m = found[i];
        if ((m.flags & FlagPromotion) == 0 || m.from != found[0].from || m.to != found[0].to)
            onePromotion = false;
    }
    if (!onePromotion) {
        result.status = TypedMoveStatus::Ambiguous;
        return result;
    }
    result.status = TypedMoveStatus::NeedsPiece;
    const std::uint8_t queen = position.sideToMove == 1 ? BlackQueen : WhiteQueen;
    result.move = found[0];
    for (int i = 0; i < matches; ++i) {
        if (found[i].piece == queen) result.move = found[i];
    }
    return result;
}
