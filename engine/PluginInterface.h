#pragma once

// The boundary between the program and an engine plug-in ("Zugwerk.pge"). Only numbers,
// 8-bit zero-terminated texts and the callback block cross it; both sides include this
// header, and the plug-in exports the fifteen entry points below with C linkage.

#include <cstdint>

extern "C" {

// Callbacks, called by the engine on the thread that runs StartAnalyse.
typedef void (*PgeNodeCallback)(std::int32_t low, std::int32_t high);
typedef void (*PgeDepthCallback)(std::int32_t depth, std::int32_t selectiveDepth);
typedef void (*PgeCurrentMoveCallback)(const char* move, std::int32_t index, std::int32_t count);
typedef void (*PgePrincipalVariationCallback)(const char* line, std::int32_t score);
typedef void* (*PgeSpareCallback)(void* pointer);

// Handed to StartEngine; lives for the whole run.
struct PgeCallbacks {
    std::int32_t reserved;  // 0
    PgeNodeCallback nodes;
    PgeDepthCallback depth;
    PgeCurrentMoveCallback currentMove;
    PgePrincipalVariationCallback principalVariation;
    PgeSpareCallback spare;
};

// The fifteen entry points, bound by these exact names.
typedef void (*PgeStartEngine)(std::int32_t hashKilobytes, PgeCallbacks* callbacks);
typedef void (*PgeStartAnalyse)(std::int32_t mode);
typedef void (*PgeStopAnalyse)(void);
typedef void (*PgeExitEngine)(void);
typedef void (*PgeClearHashtables)(void);
typedef void (*PgeSetPosition)(const char* fen);
typedef void (*PgeEnterMove)(const char* move);
typedef void (*PgeSetBook)(const char* path, std::int32_t mode);
typedef void (*PgeSetLevel)(std::int32_t movesToGo, std::int32_t seconds,
                            std::int32_t incrementSeconds, std::int32_t depthLimit);
typedef void (*PgeSetTimeControl)(std::int32_t moves, std::int32_t seconds);
typedef const char* (*PgeGetEngineName)(void);
typedef void (*PgeSetPonderOff)(void);
typedef const char* (*PgeGetParameterList)(void);
typedef std::int32_t (*PgeSetParameter)(const char* name, const char* value);
typedef std::int32_t (*PgeGetInterfaceVersion)(void);

}  // extern "C"

// Book modes of SetBook.
inline constexpr std::int32_t PgeBookOff = 0;
inline constexpr std::int32_t PgeBookOn = 2;
// SetLevel: seconds meaning "no limit", depth meaning "no depth limit".
inline constexpr std::int32_t PgeUnlimitedSeconds = 999999;
inline constexpr std::int32_t PgeNoDepthLimit = 99;
