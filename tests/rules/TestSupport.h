/*
 * Turns positions and moves into text, and text back into moves, so that tests can compare and
 * write them as plain strings. Looking up a move goes through the legal move list and compares
 * coordinate texts, and playing a line repeats that lookup after each move.
 */
#pragma once

#include <string>

#include "rules/Position.h"

// Small helpers shared by the rules tests.
inline std::string Fen(const CPosition& position) {
    char buffer[FenBufferSize];
    position.GetFen(buffer);
    return buffer;
}

inline std::string Coordinates(EngineMove m) {
    // The two special values are no real moves, so they are named before the conversion to
    // squares.
    if (m == NoMove) return "none";
    if (m == AmbiguousMove) return "ambiguous";
    // Room for four coordinate characters, a promotion letter and the closing null, as in e7e8q.
    char text[6];
    MoveToCoordinates(m, text);
    return text;
}

// The legal move with the given coordinate text, or NoMove.
inline EngineMove LegalMove(CPosition& position, const std::string& text) {
    EngineMove moves[MaxMoves];
    std::uint16_t count = 0;
    position.GenerateLegalMoves(moves, &count);
    for (std::uint16_t i = 0; i < count; ++i) {
        // The whole text must match, so a promotion is not found without its piece letter.
        if (Coordinates(moves[i]) == text) return moves[i];
    }
    return NoMove;
}

// Plays blank-separated coordinate moves; false at the first one that is not legal.
inline bool Play(CPosition& position, const std::string& line) {
    std::size_t start = 0;
    while (start < line.size()) {
        std::size_t end = line.find(' ', start);
        if (end == std::string::npos) end = line.size();
        if (end > start) {
            const EngineMove m = LegalMove(position, line.substr(start, end - start));
            // The moves before the illegal one stay on the board.
            if (m == NoMove) return false;
            position.MakeMove(m);
        }
        // A second blank in a row makes end equal start, and the empty piece is skipped.
        start = end + 1;
    }
    return true;
}

inline std::string AllMoves(CPosition& position) {
    EngineMove moves[MaxMoves];
    std::uint16_t count = 0;
    position.GenerateLegalMoves(moves, &count);
    std::string out;
    for (std::uint16_t i = 0; i < count; ++i) {
        if (!out.empty()) out += ' ';
        out += Coordinates(moves[i]);
    }
    return out;
}
