#pragma once

#include <cstdint>

// After a move of the game in progress: when the game position is over (mate, stalemate,
// threefold repetition, fifty moves, too little material), shows the message, sets the
// comment of the current node and, at the end of the main line, the "Result" tag.
// Returns the game-state code (0 when the game goes on). Main thread.
std::int32_t AdjudicateGame();

// The three texts of a game-state code: message box, comment on the move, result tag.
// blackToMove decides the mate texts. Null texts for code 0 or an unknown code.
struct CAdjudicationTexts {
    const char* message = nullptr;
    const char* comment = nullptr;
    const char* result = nullptr;
};
CAdjudicationTexts AdjudicationTexts(std::int32_t state, bool blackToMove);
