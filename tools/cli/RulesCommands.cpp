/*
 * Runs the rules code on one position given as FEN and prints the result: the FEN written back,
 * the legal moves, move counts, the moves that texts stand for, or the game state. Each Run
 * function checks its argument count, sets up a CPosition through FenArgument and SetFromFen, then
 * questions that position. Malformed arguments end in ExitUsage, and only RunState can return
 * ExitIllegalMove.
 */
#include "tools/cli/RulesCommands.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "rules/Perft.h"
#include "rules/Position.h"
#include "tools/cli/CliCommand.h"

namespace {

// Deeper trees take hours with this generator; a larger depth is taken as a typing error.
constexpr int MaxPerftDepth = 15;

// The limit is tested after each digit, so value never passes 159 and cannot overflow: "15" is
// taken, "16" refused. Depth 0 is allowed.
bool ReadDepth(const char* text, int* depth) {
    if (text[0] == '\0') return false;
    int value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + (*p - '0');
        if (value > MaxPerftDepth) return false;
    }
    *depth = value;
    return true;
}

// Four or five characters: two squares and an optional promotion letter.
bool ReadCoordinates(const char* text, Square* from, Square* to, char* promotion) {
    const std::size_t length = std::strlen(text);
    if (length != 4 && length != 5) return false;
    *from = SquareFromText(text);
    *to = SquareFromText(text + 2);
    *promotion = length == 5 ? static_cast<char>(text[4] | 0x20) : '\0';
    // The results are already written at this point, so callers may use them only after true.
    if (!IsOnBoard(*from) || !IsOnBoard(*to)) return false;
    return *promotion == '\0' || std::strchr("qrbn", *promotion) != nullptr;
}

// A FEN argument; "-" reads it from the first line of standard input.
std::string FenArgument(const char* text) {
    if (std::strcmp(text, "-") != 0) return text;
    std::string line;
    // Dropping '\r' lets lines with Windows endings through; c is an int so that EOF stays apart
    // from the characters.
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
        if (c != '\r') line += static_cast<char>(c);
    }
    return line;
}

void PrintMove(EngineMove m) {
    char text[6];
    MoveToCoordinates(m, text);
    std::fputs(text, stdout);
}

}  // namespace

int RunFen(int argc, char** argv) {
    if (argc != 1) return ExitUsage;
    CPosition position;
    position.SetFromFen(FenArgument(argv[0]).c_str());
    char fen[FenBufferSize];
    position.GetFen(fen);
    std::printf("%s\n", fen);
    return ExitOk;
}

int RunMoves(int argc, char** argv) {
    if (argc != 1) return ExitUsage;
    CPosition position;
    position.SetFromFen(FenArgument(argv[0]).c_str());
    EngineMove moves[MaxMoves];
    std::uint16_t count = 0;
    position.GenerateLegalMoves(moves, &count);
    for (std::uint16_t i = 0; i < count; ++i) {
        PrintMove(moves[i]);
        std::printf(" %s\n", position.MoveToSan(moves[i], true).c_str());
    }
    return ExitOk;
}

int RunPerft(int argc, char** argv) {
    bool divide = false;
    const char* fen = nullptr;
    const char* depthText = nullptr;
    // --divide may stand anywhere; the first other argument is the FEN, the second the depth, and
    // a third is an error.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--divide") == 0) {
            divide = true;
        } else if (fen == nullptr) {
            fen = argv[i];
        } else if (depthText == nullptr) {
            depthText = argv[i];
        } else {
            return ExitUsage;
        }
    }
    int depth = 0;
    // Settled before FenArgument, so a bad command line does not wait for standard input.
    if (fen == nullptr || depthText == nullptr || !ReadDepth(depthText, &depth)) return ExitUsage;

    CPosition position;
    position.SetFromFen(FenArgument(fen).c_str());
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t nodes = 0;
    // Depth 0 has no first move to divide by. Otherwise the counts below the first moves add up to
    // the plain total: from the starting position at depth 2, 20 lines of 20 and 400 nodes.
    if (divide && depth > 0) {
        EngineMove moves[MaxMoves];
        std::uint16_t count = 0;
        position.GenerateLegalMoves(moves, &count);
        for (std::uint16_t i = 0; i < count; ++i) {
            position.MakeMove(moves[i]);
            const std::uint64_t below = Perft(position, depth - 1);
            position.TakeBack();
            PrintMove(moves[i]);
            std::printf(": %llu\n", static_cast<unsigned long long>(below));
            nodes += below;
        }
    } else {
        nodes = Perft(position, depth);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    std::printf("nodes: %llu\n", static_cast<unsigned long long>(nodes));
    std::printf("ms: %lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
    return ExitOk;
}

int RunSan(int argc, char** argv) {
    if (argc < 2) return ExitUsage;
    CPosition position;
    position.SetFromFen(FenArgument(argv[0]).c_str());
    for (int i = 1; i < argc; ++i) {
        // No move is made, so each text is read against the same position; one that gives no move
        // prints "none" and does not change the exit code.
        const EngineMove m = position.SanToMove(argv[i]);
        if (m == NoMove) {
            std::puts("none");
        } else {
            PrintMove(m);
            std::putchar('\n');
        }
    }
    return ExitOk;
}

int RunState(int argc, char** argv) {
    if (argc < 1) return ExitUsage;
    CPosition position;
    position.SetFromFen(FenArgument(argv[0]).c_str());
    for (int i = 1; i < argc; ++i) {
        Square from = 0;
        Square to = 0;
        char letter = '\0';
        if (!ReadCoordinates(argv[i], &from, &to, &letter)) return ExitUsage;
        std::uint8_t promotion = 0;
        if (letter != '\0') {
            // ReadCoordinates gives a lower-case letter, so taking off 32 turns 'q' into 'Q'; the
            // piece code is then raised by 8 when sideToMove is not 0.
            promotion = PieceFromLetter(static_cast<char>(letter - ('a' - 'A')));
            if (position.sideToMove != 0) promotion += 8;
        }
        const EngineMove m = position.FindMove(from, to, promotion);
        if (m == NoMove) {
            std::fprintf(stderr, "illegal move: %s\n", argv[i]);
            return ExitIllegalMove;
        }
        // The next argument is looked up in the position after this move, so a list stops at its
        // first illegal move and prints no state.
        position.MakeMove(m);
    }
    std::int32_t state = 0;
    position.GetGameState(&state);
    std::printf("%d\n", static_cast<int>(state));
    return ExitOk;
}
