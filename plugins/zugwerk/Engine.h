#pragma once

// The engine behind the plug-in's entry points: the position and its history as the program
// sent them, the level, the book, the transposition table and the searcher. One instance
// serves the whole library. Every call except Stop comes from one thread at a time; Stop may
// come from any thread while Analyse runs.

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/PluginInterface.h"
#include "plugins/zugwerk/Board.h"
#include "plugins/zugwerk/OpeningBook.h"
#include "plugins/zugwerk/Search.h"
#include "plugins/zugwerk/Strength.h"
#include "plugins/zugwerk/TimeManager.h"
#include "plugins/zugwerk/TranspositionTable.h"

namespace zugwerk {

class Engine {
  public:
    static Engine& Instance();

    void Start(std::int32_t hashKilobytes, const PgeCallbacks* callbacks);
    void Exit();
    void ClearHash();
    // False when the FEN was refused (the start position is set) or the move is not legal.
    bool SetPosition(const char* fen);
    bool EnterMove(const char* move);
    void SetBook(const char* path, std::int32_t mode);
    void SetLevel(std::int32_t movesToGo, std::int32_t seconds, std::int32_t incrementSeconds,
                  std::int32_t depthLimit);
    void SetTimeControl(std::int32_t moves, std::int32_t seconds);
    void Analyse();
    void Stop();
    bool SetParameter(const char* name, const char* value);
    void SetLineCallback(PgeLineCallback callback);

    const Board& Position() const { return position; }

  private:
    Engine();

    TranspositionTable table;
    Search search;
    OpeningBook book;
    bool bookOn = false;
    Board position;
    std::vector<Key> history;  // keys of the positions before the current one
    Level level;
    int pendingPeriodMoves = 0;
    SearchReports reports;
    PgeLineCallback lineCallback = nullptr;
    // Limits of the next search on top of the level; SetLevel and SetPosition reset them.
    std::uint64_t nodeLimit = 0;
    int mateMoves = 0;
    std::vector<Move> searchMoves;
    int lines = 1;  // an option: stays until changed
    std::atomic<bool> searching{false};
    std::atomic<bool> stopRequested{false};
    int strengthElo = 0;        // 0: full strength
    int strengthRung = -1;      // one rung of the ladder instead of the rating; -1: none
    int lastMoveTo = NoSquare;  // where the last entered move went
    StrengthRandom random;
};

}  // namespace zugwerk
