/*
 * Gathers position, level, limits and book from separate calls, then spends them in one blocking
 * Analyse, whose results go out only through the report callbacks. Moves entered one by one
 * advance the position and leave the earlier keys in a history that is handed to the search with
 * it. SetLevel clears the node, mate and root-move limits, so parameters that narrow a search have
 * to follow it. Analyse takes a book move if there is one, else a ladder rung or the full search.
 * Two atomic flags let Stop reach a running Analyse from another thread.
 */
#include "plugins/zugwerk/Engine.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace zugwerk {

namespace {

// The table never takes more than it is given, and never more than this.
constexpr std::int64_t MaxHashBytes = 1LL << 30;
constexpr std::size_t MaxHistory = 1024;

// The whole text must be one decimal number, with blanks allowed around it: " 12 " gives 12, while
// "12x" and "" fail and leave value untouched. Numbers too big for 64 bits saturate in strtoll, so
// callers clamp the result.
bool ParseInteger(const char* text, std::int64_t& value) {
    if (!text) return false;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (end == text) return false;
    while (*end == ' ') ++end;
    if (*end) return false;
    value = v;
    return true;
}

}  // namespace

Engine& Engine::Instance() {
    static Engine engine;
    return engine;
}

Engine::Engine() : search(table) {
    // The shared tables must exist before SetStart builds the first position.
    Board::Init();
    position.SetStart();
    random.state ^= std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    if (random.state == 0) random.state = 1;
}

void Engine::Start(std::int32_t hashKilobytes, const PgeCallbacks* callbacks) {
    // Widened to 64 bits before multiplying, so a large request cannot overflow: 2000000 KB
    // becomes 2048000000 bytes and is then cut to the 1073741824 of MaxHashBytes. Zero or less
    // counts as 1 KB.
    std::int64_t bytes = std::int64_t(hashKilobytes < 1 ? 1 : hashKilobytes) * 1024;
    table.Resize(std::size_t(bytes < MaxHashBytes ? bytes : MaxHashBytes));
    search.ClearHistory();
    reports = SearchReports{};
    if (callbacks) {
        reports.nodes = callbacks->nodes;
        reports.depth = callbacks->depth;
        reports.currentMove = callbacks->currentMove;
        reports.principalVariation = callbacks->principalVariation;
    }
    // The line callback is kept outside reports, so it survives the reset above and the one in
    // Exit.
    reports.line = lineCallback;
}

void Engine::Exit() {
    table.Resize(0);
    book.Close();
    history.clear();
    history.shrink_to_fit();
    reports = SearchReports{};
}

void Engine::SetLineCallback(PgeLineCallback callback) {
    lineCallback = callback;
    reports.line = callback;
}

void Engine::ClearHash() {
    table.Clear();
    search.ClearHistory();
}

bool Engine::SetPosition(const char* fen) {
    bool sound = position.SetFromFen(fen);  // an unreadable text leaves the start position
    // Old keys belong to another game line, so they go even when the text was refused.
    history.clear();
    lastMoveTo = NoSquare;
    searchMoves.clear();
    return sound;
}

bool Engine::EnterMove(const char* text) {
    Move m = position.ParseMove(text);
    if (m == NoMove) return false;  // not a legal move here: ignored
    searchMoves.clear();
    Board next;
    // The result can be ignored because ParseMove returns legal moves only.
    position.MakeMove(m, next);
    // Must come before position is overwritten: the history holds the keys of earlier positions,
    // not the current one.
    history.push_back(position.key);
    position = next;
    lastMoveTo = ToOf(m);
    // Positions before a capture or pawn move can never come back.
    if (position.halfmoveClock == 0) history.clear();
    if (history.size() > MaxHistory) history.erase(history.begin());
    return true;
}

void Engine::SetBook(const char* path, std::int32_t mode) {
    // The book is opened only when the mode asks for it, and a failed open leaves it off.
    bookOn = mode == PgeBookOn && book.Open(path);
}

void Engine::SetLevel(std::int32_t movesToGo, std::int32_t seconds, std::int32_t incrementSeconds,
                      std::int32_t depthLimit) {
    level.movesToGo = movesToGo < 0 ? 0 : movesToGo;
    level.unlimited = seconds >= PgeUnlimitedSeconds;
    level.timeLeftMs = std::int64_t(seconds) * 1000;
    level.incrementMs = std::int64_t(incrementSeconds < 0 ? 0 : incrementSeconds) * 1000;
    level.depthLimit = depthLimit >= PgeNoDepthLimit ? 0 : depthLimit < 1 ? 1 : depthLimit;
    // The period applies to the level that follows it; a level alone (the hint) has none.
    level.periodMoves = pendingPeriodMoves;
    // Used up by one level: after SetTimeControl(40, ...) the next SetLevel gets 40 and the one
    // after it 0.
    pendingPeriodMoves = 0;
    nodeLimit = 0;
    mateMoves = 0;
    searchMoves.clear();
}

void Engine::SetTimeControl(std::int32_t moves, std::int32_t seconds) {
    (void)seconds;  // the time left comes with SetLevel
    pendingPeriodMoves = moves < 0 ? 0 : moves;
}

void Engine::Analyse() {
    // Cleared before searching is raised; the other way round, a Stop arriving between the two
    // stores would be lost.
    stopRequested.store(false);
    searching.store(true);
    SearchLimits limits = LimitsForLevel(level);
    limits.nodes = nodeLimit;
    limits.mateMoves = mateMoves;
    limits.lines = lines;
    limits.rootMoves = searchMoves;
    Move bookMove = bookOn ? book.Probe(position) : NoMove;
    if (bookMove != NoMove) {
        char text[6];
        Board::MoveText(bookMove, text);
        if (reports.nodes) reports.nodes(0, 0);
        if (reports.principalVariation) reports.principalVariation(text, 0);
    } else {
        // The rung that plays this move; the full engine's search when none does.
        int rung = StrengthRungCount - 1;
        // A fixed rung takes precedence over the rating.
        if (strengthRung >= 0) {
            rung = strengthRung;
        } else if (strengthElo > 0 && !StrengthForElo(strengthElo).fullStrength) {
            // A rated level: each move is played by one of the two rungs around the rating.
            StrengthChoice choice = StrengthForElo(strengthElo);
            // Drawn afresh for each move: with an upperShare of 0.25, a draw of 0.1 plays the
            // upper rung and 0.6 the lower.
            rung = random.Unit() < choice.upperShare ? choice.upper : choice.lower;
        }
        // A search for a mate is analysis, not play: the full search, so that the mate it
        // reports is one.
        if (limits.mateMoves > 0) rung = StrengthRungCount - 1;
        // The top rung stands for the full search, so choosing it explicitly also ends up in
        // search.Run.
        if (rung < StrengthRungCount - 1) {
            PlayRung(search, position, history, lastMoveTo, StrengthLadder[rung], limits, reports,
                     stopRequested, random);
        } else {
            search.Run(position, history, limits, reports, stopRequested);
        }
    }
    searching.store(false);
}

void Engine::Stop() {
    if (searching.load()) stopRequested.store(true);
}

bool Engine::SetParameter(const char* name, const char* value) {
    if (!name) return false;
    if (std::strcmp(name, "SearchMoves") == 0) {
        // Blank-separated coordinate moves of the current position; all must be legal.
        searchMoves.clear();
        // A null value lifts the restriction but reports failure; an empty text lifts it and
        // succeeds.
        if (!value) return false;
        bool allLegal = true;
        const char* p = value;
        while (*p) {
            while (*p == ' ') ++p;
            if (!*p) break;
            const char* end = p;
            while (*end && *end != ' ') ++end;
            // Zero-filled, so the at most 7 characters copied stay terminated; longer words count
            // as illegal.
            char text[8] = {};
            std::size_t length = std::size_t(end - p);
            Move m = length < sizeof(text)
                         ? (std::memcpy(text, p, length), position.ParseMove(text))
                         : NoMove;
            if (m == NoMove) {
                // Legal moves beside a bad one are still kept, so a false result can leave a
                // partial restriction.
                allLegal = false;
            } else {
                searchMoves.push_back(m);
            }
            p = end;
        }
        return allLegal;
    }
    std::int64_t v = 0;
    if (!ParseInteger(value, v)) return false;
    if (std::strcmp(name, "TimeLeftMs") == 0) {
        // Replaces the whole seconds from SetLevel, which would overwrite it if called later.
        level.timeLeftMs = v;
        level.unlimited = false;
        return true;
    }
    if (std::strcmp(name, "StrengthElo") == 0) {
        strengthElo = v <= 0 ? 0 : v > 99999 ? 99999 : int(v);
        return true;
    }
    if (std::strcmp(name, "StrengthRung") == 0) {
        // An index outside the ladder switches the fixed rung off, and the rating decides again.
        strengthRung = v < 0 || v >= StrengthRungCount ? -1 : int(v);
        return true;
    }
    if (std::strcmp(name, "IncrementMs") == 0) {
        level.incrementMs = v < 0 ? 0 : v;
        return true;
    }
    if (std::strcmp(name, "NodeLimit") == 0) {
        nodeLimit = v > 0 ? std::uint64_t(v) : 0;
        return v >= 0;
    }
    if (std::strcmp(name, "MateLimit") == 0) {
        // Clamped while still 64 bits wide, so narrowing to int cannot change the value.
        mateMoves = v > 0 ? int(v < MaxSearchDepth ? v : MaxSearchDepth) : 0;
        return v >= 0;
    }
    if (std::strcmp(name, "MultiPV") == 0) {
        lines = int(v < 1 ? 1 : v > MaxLines ? MaxLines : v);
        return v >= 1;
    }
    return false;
}

}  // namespace zugwerk
