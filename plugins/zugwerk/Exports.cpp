// The fifteen entry points of the plug-in, with C linkage, each handing over to the engine.

#include "engine/PluginInterface.h"
#include "plugins/zugwerk/Engine.h"

#define ZUGWERK_EXPORT extern "C" __attribute__((visibility("default")))

using zugwerk::Engine;

ZUGWERK_EXPORT void StartEngine(std::int32_t hashKilobytes, PgeCallbacks* callbacks) {
    Engine::Instance().Start(hashKilobytes, callbacks);
}

ZUGWERK_EXPORT void StartAnalyse(std::int32_t mode) {
    (void)mode;  // always 0: search and report
    Engine::Instance().Analyse();
}

ZUGWERK_EXPORT void StopAnalyse(void) {
    Engine::Instance().Stop();
}

ZUGWERK_EXPORT void ExitEngine(void) {
    Engine::Instance().Exit();
}

ZUGWERK_EXPORT void ClearHashtables(void) {
    Engine::Instance().ClearHash();
}

ZUGWERK_EXPORT void SetPosition(const char* fen) {
    Engine::Instance().SetPosition(fen);
}

ZUGWERK_EXPORT void EnterMove(const char* move) {
    Engine::Instance().EnterMove(move);
}

ZUGWERK_EXPORT void SetBook(const char* path, std::int32_t mode) {
    Engine::Instance().SetBook(path, mode);
}

ZUGWERK_EXPORT void SetLevel(std::int32_t movesToGo, std::int32_t seconds,
                             std::int32_t incrementSeconds, std::int32_t depthLimit) {
    Engine::Instance().SetLevel(movesToGo, seconds, incrementSeconds, depthLimit);
}

ZUGWERK_EXPORT void SetTimeControl(std::int32_t moves, std::int32_t seconds) {
    Engine::Instance().SetTimeControl(moves, seconds);
}

ZUGWERK_EXPORT const char* GetEngineName(void) {
    return "Zugwerk 1.0";
}

// The engine never ponders, so there is nothing to switch off.
ZUGWERK_EXPORT void SetPonderOff(void) {}

// Names of the parameters SetParameter accepts, separated by blanks: TimeLeftMs and
// IncrementMs give the clock of the next search in milliseconds, overriding the whole
// seconds of the SetLevel call before them (a later SetLevel resets them). StrengthElo sets
// the rating the engine plays at from the next search on, until it is set again (0: full
// strength); a rating below the weakest level plays that level. StrengthRung plays one rung
// of the strength ladder instead (for measuring it; -1: off). NodeLimit (nodes), MateLimit
// (moves) and SearchMoves (coordinate moves of the position set, blank-separated) limit the
// next search; SetLevel and a new position reset them. MultiPV (1 to 32) is the number of
// best lines each search reports through the line callback; it stays.
ZUGWERK_EXPORT const char* GetParameterList(void) {
    return "TimeLeftMs IncrementMs StrengthElo StrengthRung NodeLimit MateLimit SearchMoves "
           "MultiPV";
}

// 1 when the parameter was known and its value a number, else 0.
ZUGWERK_EXPORT std::int32_t SetParameter(const char* name, const char* value) {
    return Engine::Instance().SetParameter(name, value) ? 1 : 0;
}

// The version of this entry-point set.
ZUGWERK_EXPORT std::int32_t GetInterfaceVersion(void) {
    return 1;
}

// The optional entry points.

ZUGWERK_EXPORT std::int32_t SetPositionChecked(const char* fen) {
    return Engine::Instance().SetPosition(fen) ? 1 : 0;
}

ZUGWERK_EXPORT std::int32_t EnterMoveChecked(const char* move) {
    return Engine::Instance().EnterMove(move) ? 1 : 0;
}

ZUGWERK_EXPORT void SetLineCallback(PgeLineCallback callback) {
    Engine::Instance().SetLineCallback(callback);
}
