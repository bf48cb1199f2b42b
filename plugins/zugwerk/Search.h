#pragma once

// The searcher: iterative deepening with aspiration windows around a principal-variation
// alpha-beta search, quiescence search at the horizon and the usual pruning and reductions
// (see the numbered steps in Search.cpp). It runs on the calling thread and stops when its
// limits are reached or when the shared stop flag is raised from another thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/PluginInterface.h"
#include "plugins/zugwerk/Board.h"
#include "plugins/zugwerk/Evaluation.h"
#include "plugins/zugwerk/MovePicker.h"
#include "plugins/zugwerk/TranspositionTable.h"

namespace zugwerk {

constexpr int MaxSearchDepth = 100;

struct SearchLimits {
    int depth = MaxSearchDepth;
    bool timed = false;
    std::int64_t optimumMs = 0;   // the time the move should take
    std::int64_t maximumMs = 0;   // never more than this
    bool untilStopped = false;    // keep going (and waiting) until the stop flag is raised
    std::uint64_t nodes = 0;      // stop after this many nodes; 0: no limit
    int mateMoves = 0;            // stop once a mate in this many moves is proven; 0: none
    int lines = 1;                // best lines to find, each with another first move
    std::vector<Move> rootMoves;  // search only these of the root's moves; empty: all
    // One of several searches that choose one move (a rated level's look below each root
    // move): the table is not aged and the histories not halved, BeginMove did that once.
    bool sameMove = false;
};

constexpr int MaxLines = 32;

// Progress reports; any of them may be null.
struct SearchReports {
    void (*nodes)(std::int32_t low, std::int32_t high) = nullptr;
    void (*depth)(std::int32_t depth, std::int32_t selectiveDepth) = nullptr;
    void (*currentMove)(const char* move, std::int32_t index, std::int32_t count) = nullptr;
    void (*principalVariation)(const char* line, std::int32_t score) = nullptr;
    PgeLineCallback line = nullptr;  // every line, numbered, with its bound
};

class Search {
  public:
    explicit Search(TranspositionTable& table);

    // Searches root, whose earlier positions' keys are history (oldest first, root's excluded),
    // and returns the chosen move (NoMove when there is no legal move).
    Move Run(const Board& root, const std::vector<Key>& history, const SearchLimits& limits,
             const SearchReports& reports, const std::atomic<bool>& stop);
    void ClearHistory();
    // The start of a move: ages the table and halves the histories. Every search does this
    // first, except those of limits.sameMove.
    void BeginMove();
    int HashPermille() const { return table.Permille(); }
    std::uint64_t Nodes() const { return nodes; }
    int Score() const { return bestScore; }

  private:
    using Clock = std::chrono::steady_clock;

    int Negamax(const Board& b, int alpha, int beta, int depth, int ply, bool cutNode);
    int Quiescence(const Board& b, int alpha, int beta, int ply);
    bool IsRepetition(const Board& b) const;
    void UpdateQuietHistory(const Board& b, Move best, const Move* quiets, int quietCount,
                            int depth, int ply);
    // The continuation row of the move n plies before ply, or null.
    int* ContinuationRow(int ply, int n) {
        return ply >= n && pieceToMade[ply - n] >= 0 ? continuation[pieceToMade[ply - n]] : nullptr;
    }
    void Poll();
    int Stopped();  // marks the search stopped; the value returned is never used
    std::int64_t ElapsedMs() const;
    void ReportNodes();
    void ReportPrincipalVariation();
    // Writes the legal beginning of the line as coordinate text.
    void LineText(const Move* line, int length, char* text) const;
    void ReportLine(int index, int depth, int score, int bound, const Move* line, int length);
    bool RootMoveAllowed(Move m) const;
    // The nodes spent below each root move in this search.
    void AddRootMoveNodes(Move m, std::uint64_t count);
    std::uint64_t RootMoveNodes(Move m) const;

    TranspositionTable& table;
    SearchLimits limits;
    SearchReports reports;
    const std::atomic<bool>* stopFlag = nullptr;
    Clock::time_point start;
    Clock::time_point lastNodeReport;
    bool stopped = false;
    int completedDepth = 0;
    int rootDepth = 0;  // of the iteration under way
    std::uint64_t nodes = 0;
    int selectiveDepth = 0;
    int rootMoveCount = 0;
    Board rootBoard;

    std::vector<Key> keys;  // game history, root and search path
    Move pv[MaxPly + 1][MaxPly + 1];
    int pvLength[MaxPly + 1];
    Move killers[MaxPly + 2][2];
    int staticEval[MaxPly + 2];
    Move movesMade[MaxPly + 2];
    int pieceToMade[MaxPly + 2];  // piece and target square of movesMade; -1: a null move
    Move excluded[MaxPly + 2];    // the move a node's search leaves out; NoMove: none
    int history[2][64][64];
    // How well a quiet move (piece and target) did after the move before it: indexed by the
    // earlier move's piece and target, then the later one's.
    int continuation[PieceToCount][PieceToCount];
    // How far the search's results stood from the static evaluation, by side to move and pawn
    // structure, in 1/CorrectionGrain centipawns: the evaluation misjudges some structures
    // consistently, and the pruning reads the corrected value.
    static constexpr int CorrectionSize = 16384;
    int pawnCorrection[2][CorrectionSize];
    // The same by the placement of each colour's pieces other than pawns: [side to move][colour].
    int pieceCorrection[2][2][CorrectionSize];
    // The node's three correction entries, found (and fetched ahead) once per node.
    struct CorrectionSlots {
        int* pawn = nullptr;
        int* pieces[2] = {nullptr, nullptr};
    };
    CorrectionSlots FindCorrection(const Board& b);
    static int CorrectedEval(const CorrectionSlots& slots, int raw);
    static void UpdateCorrection(const CorrectionSlots& slots, int raw, int score, int depth);
    PawnCache pawnCache;

    Move bestMove = NoMove;
    int bestScore = 0;
    Move bestLine[MaxPly + 1];
    int bestLineLength = 0;
    bool bestUnreported = false;  // the root found a best line no line report has shown yet
    bool failLowShown = false;    // the last line shown is a fail low of an unfinished iteration

    // Several lines: line k is searched with the first moves of lines 0 to k-1 left out.
    struct Line {
        Move moves[MaxPly + 1];
        int length = 0;
        int score = 0;
    };
    Line lines[MaxLines];
    int lineCount = 1;
    int currentLine = 0;
    MoveList rootMoves;  // the root moves searched
    std::uint64_t rootMoveNodes[MaxMoves];
    std::uint64_t nodeLimit = ~std::uint64_t(0);
};

}  // namespace zugwerk
