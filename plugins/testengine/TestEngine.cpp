// A scripted engine plug-in for tests. It plays a move chosen by the test (or else the
// first legal move), reports it through every callback, and returns at once or after a
// set delay, earlier when StopAnalyse is called. Its parameters (SetParameter):
//   "move"  coordinate move to play when it is legal, "" for the first legal move
//   "pv"    line to report as it stands instead of the chosen move, "" for none
//   "score" score to report (hundredths of a pawn), default 0
//   "delay" milliseconds to wait before StartAnalyse returns, default 0
//   "reset" (any value) back to the defaults
// SetParameter returns 1 for a known name, else 0. GetParameterList lists the names.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/PluginInterface.h"
#include "rules/Position.h"

#define PGE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

#if defined(TESTENGINE_FOREIGN_NAME)
constexpr const char* EngineName = "Crafty 23.4";
#else
constexpr const char* EngineName = "Zugwerk test engine (scripted)";
#endif
constexpr std::int32_t InterfaceVersion = 1;
constexpr int TextSize = 480;

struct CScript {
    char move[8] = {};
    char pv[TextSize] = {};
    std::int32_t score = 0;
    std::int32_t delayMilliseconds = 0;
};

struct CTestEngine {
    PgeCallbacks* callbacks = nullptr;
    CPosition position;
    CScript script;
    std::atomic<bool> stopRequested{false};
};

CTestEngine& Engine() {
    static CTestEngine engine;
    return engine;
}

void CopyText(char* to, int size, const char* from) {
    std::snprintf(to, size, "%s", from != nullptr ? from : "");
}

// The legal move that coordinate text names on the position, else NoMove.
EngineMove FindTextMove(CPosition& position, const char* text) {
    if (text == nullptr || std::strlen(text) < 4) return NoMove;
    const Square from = SquareFromText(text);
    const Square to = SquareFromText(text + 2);
    if (!IsOnBoard(from) || !IsOnBoard(to)) return NoMove;
    std::uint8_t promotion = Empty;
    if (text[4] != '\0') {
        promotion = PieceFromLetter(text[4]) & 7;
        if (text[3] == '1') promotion += 8;
    }
    return position.FindMove(from, to, promotion);
}

EngineMove ChooseMove(CTestEngine& engine) {
    const EngineMove scripted = FindTextMove(engine.position, engine.script.move);
    if (!(scripted == NoMove)) return scripted;
    EngineMove moves[MaxMoves];
    std::uint16_t count = 0;
    engine.position.GenerateLegalMoves(moves, &count);
    return count > 0 ? moves[0] : NoMove;
}

void ReportLine(CTestEngine& engine, const char* line) {
    if (engine.callbacks != nullptr && engine.callbacks->principalVariation != nullptr) {
        engine.callbacks->principalVariation(line, engine.script.score);
    }
}

}  // namespace

PGE_EXPORT void StartEngine(std::int32_t, PgeCallbacks* callbacks) {
    Engine().callbacks = callbacks;
}

PGE_EXPORT void StartAnalyse(std::int32_t) {
    CTestEngine& engine = Engine();
    engine.stopRequested = false;
    PgeCallbacks* callbacks = engine.callbacks;

    EngineMove moves[MaxMoves];
    std::uint16_t count = 0;
    engine.position.GenerateLegalMoves(moves, &count);
    const EngineMove chosen = ChooseMove(engine);
    char line[TextSize] = {};
    if (engine.script.pv[0] != '\0') {
        CopyText(line, TextSize, engine.script.pv);
    } else if (!(chosen == NoMove)) {
        MoveToCoordinates(chosen, line);
    }

    if (callbacks != nullptr) {
        if (callbacks->depth != nullptr) callbacks->depth(1, 1);
        if (callbacks->currentMove != nullptr && !(chosen == NoMove)) {
            char text[6];
            MoveToCoordinates(chosen, text);
            callbacks->currentMove(text, 1, count);
        }
        if (callbacks->nodes != nullptr) callbacks->nodes(count, 0);
    }
    ReportLine(engine, line);

    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(engine.script.delayMilliseconds);
    while (!engine.stopRequested && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The last line reported before returning starts with the move played.
    ReportLine(engine, line);
}

PGE_EXPORT void StopAnalyse() {
    Engine().stopRequested = true;
}

PGE_EXPORT void ExitEngine() {
    Engine().callbacks = nullptr;
}

PGE_EXPORT void ClearHashtables() {}

PGE_EXPORT void SetPosition(const char* fen) {
    if (fen != nullptr) Engine().position.SetFromFen(fen);
}

// A move that is not legal in the position is ignored.
PGE_EXPORT void EnterMove(const char* move) {
    CTestEngine& engine = Engine();
    const EngineMove found = FindTextMove(engine.position, move);
    if (!(found == NoMove)) engine.position.MakeMove(found);
}

PGE_EXPORT void SetBook(const char*, std::int32_t) {}

#if defined(TESTENGINE_MISSPELLED_SET_LEVEL)
PGE_EXPORT void Setlevel(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
#else
PGE_EXPORT void SetLevel(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
#endif

PGE_EXPORT void SetTimeControl(std::int32_t, std::int32_t) {}

PGE_EXPORT const char* GetEngineName() {
    return EngineName;
}

PGE_EXPORT void SetPonderOff() {}

PGE_EXPORT const char* GetParameterList() {
    return "move pv score delay reset";
}

PGE_EXPORT std::int32_t SetParameter(const char* name, const char* value) {
    if (name == nullptr) return 0;
    if (value == nullptr) value = "";
    CScript& script = Engine().script;
    if (std::strcmp(name, "move") == 0) {
        CopyText(script.move, sizeof script.move, value);
    } else if (std::strcmp(name, "pv") == 0) {
        CopyText(script.pv, sizeof script.pv, value);
    } else if (std::strcmp(name, "score") == 0) {
        script.score = std::atoi(value);
    } else if (std::strcmp(name, "delay") == 0) {
        script.delayMilliseconds = std::atoi(value);
    } else if (std::strcmp(name, "reset") == 0) {
        script = CScript{};
    } else {
        return 0;
    }
    return 1;
}

#if !defined(TESTENGINE_WITHOUT_INTERFACE_VERSION)
PGE_EXPORT std::int32_t GetInterfaceVersion() {
    return InterfaceVersion;
}
#endif
