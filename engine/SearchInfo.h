#pragma once

#include <atomic>
#include <cstdint>

#include "engine/PluginInterface.h"
#include "engine/PublishedText.h"
#include "rules/Position.h"

// What the engine reports about its search, and the position the engine was last given.
//
// The engine's callbacks write the record on the engine thread while the main thread
// reads it for the display; there is no lock. Numbers are atomic, so each is read whole,
// and the texts are published whole (CPublishedText); a display may still combine values
// of two reports. The engine's coordinate moves are turned into SAN on enginePosition,
// which only the engine thread touches during a search and only the main thread between
// searches.
class CSearchInfo {
  public:
    static constexpr std::uint32_t PvSize = 480;
    static constexpr std::uint32_t MoveSize = 16;

    CSearchInfo() = default;
    CSearchInfo(const CSearchInfo&) = delete;
    CSearchInfo& operator=(const CSearchInfo&) = delete;

    // Numbers, thinking, the four texts and the four ticks to zero or empty.
    void Reset();

    // Stores the engine's line and its SAN form with move numbers, for example
    // "1. e4 e5!" or "1.. e5 2. Nf3". The line is read on enginePosition up to its first
    // move that is not legal there; the position is left as it was.
    void SetPrincipalVariation(const char* text);
    // Stores the move being searched and its SAN, or the text itself when it is no
    // legal move on enginePosition.
    void SetCurrentMove(const char* text);
    // Reads one coordinate move (e2e4, e7e8q, E7E8Q) from text at *index, after blanks,
    // and moves *index past it. Returns the legal move on enginePosition, else NoMove.
    EngineMove ParseEngineMove(const char* text, int* index);

    // The work of the four callbacks.
    void OnNodes(std::int32_t low, std::int32_t high);
    void OnDepth(std::int32_t newDepth, std::int32_t newSelectiveDepth);
    void OnCurrentMove(const char* text, std::int32_t index, std::int32_t count);
    void OnPrincipalVariation(const char* text, std::int32_t newScore);

    std::atomic<std::uint64_t> nodes{0};
    std::atomic<std::int32_t> score{0};  // hundredths of a pawn; beyond +-28000 a mate
    std::atomic<std::int32_t> depth{0};  // 0: nothing to show
    std::atomic<std::int32_t> selectiveDepth{0};
    std::atomic<std::int32_t> currentMoveIndex{0};
    std::atomic<std::int32_t> moveCount{0};
    std::atomic<bool> thinking{false};
    CPublishedText<PvSize> rawPv;
    CPublishedText<MoveSize> rawCurrentMove;
    CPublishedText<PvSize> sanPv;
    CPublishedText<MoveSize> sanCurrentMove;
    std::atomic<std::uint32_t> searchStartTick{0};
    std::atomic<std::uint32_t> searchEndTick{0};
    std::atomic<std::uint32_t> displayStartTick{0};
    std::atomic<std::uint32_t> lastReportTick{0};
    CPosition enginePosition;
    // The ply of the game's current node when enginePosition was sent (-1 before the
    // first move of a new game); the moves of a line are numbered from it. Set by whoever
    // sends the game, while no search runs.
    std::atomic<std::int32_t> currentNodePly{-1};
};

// The program's one search record, which the callback block reports into.
CSearchInfo& GlobalSearchInfo();

// The callback block handed to StartEngine: reserved word 0, the four callbacks that
// report into GlobalSearchInfo(), and the spare callback, which returns its argument.
PgeCallbacks MakeEngineCallbacks();
