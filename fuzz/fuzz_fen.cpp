// Any text as FEN: reading never fails, what is written back reads back to itself, and the
// legal moves of whatever it gives are legal.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rules/Position.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CPosition position;
    position.SetFromFen(text.c_str());
    // Exactly the documented buffer size, on the heap, so that a longer text is caught.
    char* fen = static_cast<char*>(std::malloc(FenBufferSize));
    position.GetFen(fen);

    EngineMove moves[MaxMoves];
    std::uint16_t count = 0;
    position.GenerateLegalMoves(moves, &count);
    position.IsLegalPosition();
    std::int32_t state = 0;
    position.GetGameState(&state);
    if (count > 0) position.MoveToSan(moves[0], true);
    // Whatever the text, a legal move takes no piece of the mover's side and no king, leaves
    // no pawn of its own on the last rank and its king not attacked.
    const bool white = position.sideToMove == 0;
    const auto own = [white](std::uint8_t code) { return white ? code <= WhiteQueen : code >= 8; };
    const std::uint8_t kingCode = white ? WhiteKing : BlackKing;
    const auto countOwn = [&](int* kings, int* ownKings) {
        int n = 0;
        *kings = 0;
        *ownKings = 0;
        for (int s = 0; s < 128; ++s) {
            if (!IsOnBoard(s)) continue;
            const std::uint8_t code = position.board[s];
            if (own(code)) ++n;
            if (code == WhiteKing || code == BlackKing) ++*kings;
            if (code == kingCode) ++*ownKings;
        }
        return n;
    };
    int kingsBefore = 0;
    int ownKings = 0;
    const int ownBefore = countOwn(&kingsBefore, &ownKings);
    for (std::uint16_t i = 0; i < count; ++i) {
        const EngineMove m = moves[i];
        position.MakeMove(m);
        int kingsAfter = 0;
        int ownKingsAfter = 0;
        if (countOwn(&kingsAfter, &ownKingsAfter) != ownBefore || kingsAfter != kingsBefore)
            std::abort();
        if ((m.piece & 7) == 4 && ((m.to & 7) == 0 || (m.to & 7) == 7)) std::abort();
        // With two kings of one side only the one the legality test watches is safe.
        const Square king = position.KingSquare(kingCode);
        if (ownKings == 1 &&
            (white ? position.IsAttackedByBlack(king) : position.IsAttackedByWhite(king)))
            std::abort();
        position.TakeBack();
    }

    CPosition copy;
    copy.SetFromFen(fen);
    char again[FenBufferSize];
    copy.GetFen(again);
    if (std::strcmp(fen, again) != 0) std::abort();
    std::free(fen);
    return 0;
}
