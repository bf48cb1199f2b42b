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

// Optional entry points, looked up by name on top of the fifteen. The program binds none of
// them and works with a plug-in that lacks them; the UCI front end uses them when present.
//
// SetPositionChecked and EnterMoveChecked do what SetPosition and EnterMove do and tell the
// caller whether the text was taken: 1 when the FEN was a sound position (or the move legal)
// and is now set, 0 when it was refused (an unreadable FEN leaves the start position, an
// illegal move the position as it was).
typedef std::int32_t (*PgeSetPositionChecked)(const char* fen);
typedef std::int32_t (*PgeEnterMoveChecked)(const char* move);
// One line of the search, called on the search thread: its number (1 = best), the depth it
// was searched to and the furthest ply reached, its score (as the principal-variation
// callback's), whether the score is exact or a bound (PgeBound...), the nodes searched so far
// in two halves, the share of the hash table in use in permille, and its moves.
typedef void (*PgeLineCallback)(std::int32_t index, std::int32_t depth, std::int32_t selectiveDepth,
                                std::int32_t score, std::int32_t bound, std::int32_t nodesLow,
                                std::int32_t nodesHigh, std::int32_t hashPermille,
                                const char* line);
// Installs the line callback (null: none) for the searches that follow, across StartEngine.
typedef void (*PgeSetLineCallback)(PgeLineCallback callback);

}  // extern "C"

// Book modes of SetBook.
inline constexpr std::int32_t PgeBookOff = 0;
inline constexpr std::int32_t PgeBookOn = 2;
// SetLevel: seconds meaning "no limit", depth meaning "no depth limit".
inline constexpr std::int32_t PgeUnlimitedSeconds = 999999;
inline constexpr std::int32_t PgeNoDepthLimit = 99;
// Bounds of the line callback's score.
inline constexpr std::int32_t PgeBoundExact = 0;
inline constexpr std::int32_t PgeBoundLower = 1;  // the line is at least this good
inline constexpr std::int32_t PgeBoundUpper = 2;  // at most
