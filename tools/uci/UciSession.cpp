/*
 * Turns UCI command lines into calls on the engine's entry points and the engine's callbacks into
 * UCI output. The reading thread handles the commands, while a search runs on a thread of its own,
 * so that stop and ponderhit can be read meanwhile. The two sides meet in one file-wide progress
 * record guarded by its mutex. A position is remembered as FEN and move list and sent to the
 * engine again when a search starts. Commands that change the engine's state first stop the
 * running search and wait for its thread to end.
 */
#include "tools/uci/UciSession.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <sstream>

#include "engine/RatedLevels.h"

namespace {

const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// A go without any limit searches this long, so that every go but infinite and ponder ends.
constexpr long long DefaultMoveTimeMs = 5000;
// The move being searched is shown only in searches that last.
constexpr std::int64_t CurrentMoveAfterMs = 1000;
// The deepest depth asked for that still is a limit (PgeNoDepthLimit means none).
constexpr int DeepestDepthLimit = PgeNoDepthLimit - 1;

// What the callbacks learn during one search; they run on the search thread.
struct Progress {
    // Guards the fields that change during a search; the stop pointer and lineReports are set
    // once, before the engine starts. Where output is printed under this lock, outputMutex is
    // taken second, so keep that order.
    std::mutex mutex;
    std::uint64_t nodes = 0;
    int depth = 0;
    int selectiveDepth = 0;
    // The first move of the latest principal variation. It becomes the bestmove answer, so it has
    // to be recorded even when no info lines are printed.
    std::string bestMove;
    std::string ponderMove;
    std::chrono::steady_clock::time_point start;
    // Set while a benchmark runs and while ponderhit ends the ponder search: info lines are held
    // back, and a search thread that finds it set ends without a bestmove.
    bool quiet = false;
    bool lineReports = false;     // the engine reports lines: they make the info lines
    std::uint64_t nodeLimit = 0;  // for an engine that cannot limit nodes itself
    PgeStopAnalyse stop = nullptr;
};
// The callbacks are plain functions without a context argument, so their state lives at file
// level, and two sessions in one program would share it.
Progress progress;
std::mutex outputMutex;

// Writes text, newline and flush under one lock, so that lines from the search thread and the
// reading thread cannot mix and a GUI behind a pipe gets them at once.
void Print(const std::string& line) {
    std::lock_guard<std::mutex> lock(outputMutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Reads progress.start, so the caller holds progress.mutex.
std::int64_t ElapsedMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 progress.start)
        .count();
}

// Mate in n plies comes as 30000 - n (being mated: n - 30000); UCI counts moves.
std::string ScoreText(std::int32_t score) {
    // Adding 1 before halving rounds plies up to moves: 29997 is mate in 3 plies and gives (3 + 1)
    // / 2 = 2. On the other side -29998 gives (2 + 1) / 2 = 1, so "mate -1", and -30000, already
    // mated, gives "mate 0". Scores from -28000 to 28000 stay centipawns.
    if (score > 28000) return "mate " + std::to_string((30000 - score + 1) / 2);
    if (score < -28000) {
        int moves = (30000 + score + 1) / 2;
        return moves == 0 ? "mate 0" : "mate -" + std::to_string(moves);
    }
    return "cp " + std::to_string(score);
}

// The extra millisecond prevents a division by zero in a search shorter than one: 5000 nodes in 0
// ms print as 5000000 a second.
std::string SpeedText(std::uint64_t nodes, std::int64_t ms) {
    return " nodes " + std::to_string(nodes) + " nps " +
           std::to_string(nodes * 1000 / std::uint64_t(ms + 1));
}

// Joins the two halves of the 64-bit count. Each goes through uint32 first, since a negative low
// half would otherwise spread its sign over the upper bits: low -1 with high 1 is 8589934591. With
// a fallback limit set, this is also where the search is stopped, so it can run past the limit by
// as much as the engine counts between two reports.
void OnNodes(std::int32_t low, std::int32_t high) {
    std::lock_guard<std::mutex> lock(progress.mutex);
    progress.nodes = (std::uint64_t(std::uint32_t(high)) << 32) | std::uint32_t(low);
    if (progress.nodeLimit > 0 && progress.nodes >= progress.nodeLimit && progress.stop)
        progress.stop();
}

void OnDepth(std::int32_t depth, std::int32_t selectiveDepth) {
    std::lock_guard<std::mutex> lock(progress.mutex);
    progress.depth = depth;
    progress.selectiveDepth = selectiveDepth;
}

// The lock is taken before the time check because the start time is shared. The depth shown is the
// one OnDepth stored last, as this callback is given none.
void OnCurrentMove(const char* move, std::int32_t index, std::int32_t) {
    std::lock_guard<std::mutex> lock(progress.mutex);
    if (progress.quiet || !move || ElapsedMs() < CurrentMoveAfterMs) return;
    Print("info depth " + std::to_string(progress.depth) + " currmove " + move +
          " currmovenumber " + std::to_string(index));
}

// Stores the moves for the bestmove answer before deciding whether to print, because quiet
// searches and engines with line reports need them too. For "e2e4 e7e5 g1f3" the blanks are at 4
// and 9, so the ponder move is the 9 - 4 - 1 = 4 characters from 5, "e7e5". A line of one move
// leaves the ponder move empty, and a null line empties both.
void OnPrincipalVariation(const char* line, std::int32_t score) {
    std::string text = line ? line : "";
    std::lock_guard<std::mutex> lock(progress.mutex);
    std::size_t blank = text.find(' ');
    progress.bestMove = text.substr(0, blank);
    progress.ponderMove.clear();
    if (blank != std::string::npos) {
        std::size_t end = text.find(' ', blank + 1);
        progress.ponderMove =
            text.substr(blank + 1, end == std::string::npos ? end : end - blank - 1);
    }
    if (progress.quiet || progress.lineReports) return;
    // An engine without line reports: what the fifteen entry points tell.
    std::int64_t ms = ElapsedMs();
    std::ostringstream out;
    // A line may arrive before any depth was reported; it is then shown as depth 1.
    out << "info depth " << (progress.depth > 0 ? progress.depth : 1);
    if (progress.selectiveDepth > 0) out << " seldepth " << progress.selectiveDepth;
    out << " score " << ScoreText(score) << SpeedText(progress.nodes, ms) << " time " << ms;
    if (!text.empty()) out << " pv " << text;
    Print(out.str());
}

// Only prints: the nodes and depth come from its own arguments, and the move to answer with still
// comes from OnPrincipalVariation.
void OnLine(std::int32_t index, std::int32_t depth, std::int32_t selectiveDepth, std::int32_t score,
            std::int32_t bound, std::int32_t nodesLow, std::int32_t nodesHigh,
            std::int32_t hashPermille, const char* line) {
    std::lock_guard<std::mutex> lock(progress.mutex);
    if (progress.quiet) return;
    std::uint64_t nodes = (std::uint64_t(std::uint32_t(nodesHigh)) << 32) | std::uint32_t(nodesLow);
    std::int64_t ms = ElapsedMs();
    std::ostringstream out;
    out << "info depth " << depth;
    if (selectiveDepth > 0) out << " seldepth " << selectiveDepth;
    out << " multipv " << index << " score " << ScoreText(score);
    if (bound == PgeBoundLower) out << " lowerbound";
    if (bound == PgeBoundUpper) out << " upperbound";
    out << SpeedText(nodes, ms) << " hashfull " << hashPermille << " time " << ms;
    if (line && *line) out << " pv " << line;
    Print(out.str());
}

void* OnSpare(void* pointer) {
    return pointer;
}

// Processor time of the calling thread alone. Only the difference of two readings on the same
// thread means anything, so the work measured has to run on that thread.
std::int64_t ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// True only when the whole text is a decimal number: "12" and "-3" pass, "12x" and an empty text
// do not. A number too large for long long passes as the nearest limit.
bool ToInt(const std::string& text, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return end != text.c_str() && *end == 0;
}

// Brings a GUI's number into the engine's 32-bit arguments; a plain cast could turn a huge clock
// into a negative one.
int Clamp32(long long v) {
    if (v > 2000000000LL) return 2000000000;
    if (v < -2000000000LL) return -2000000000;
    return int(v);
}

}  // namespace

// The callbacks and the progress fields they use are set before StartEngine, so the engine finds
// them complete from its start. The table size is passed as megabytes times 1024: a Hash of 16
// goes over as 16384. The rating starts at the top of the table, the default that UCI_Elo
// announces.
UciSession::UciSession(const PluginEntryPoints& entry)
    : e(entry), fen(StartFen), elo(RatedLevelElo(RatedLevelCount() - 1)) {
    callbacks.reserved = 0;
    callbacks.nodes = OnNodes;
    callbacks.depth = OnDepth;
    callbacks.currentMove = OnCurrentMove;
    callbacks.principalVariation = OnPrincipalVariation;
    callbacks.spare = OnSpare;
    progress.stop = e.StopAnalyse;
    if (e.extra.SetLineCallback) {
        e.extra.SetLineCallback(OnLine);
        progress.lineReports = true;
    }
    e.StartEngine(hashMegabytes * 1024, &callbacks);
}

// The search thread has to be gone before the engine is shut down under it, and destroying a
// thread object that is still joinable would end the program. This also covers input that ends in
// mid-search.
UciSession::~UciSession() {
    StopSearch();
    e.ExitEngine();
}

void UciSession::Run() {
    std::string line;
    while (!quit && std::getline(std::cin, line)) Handle(line);
}

// Compares whole words of the engine's blank-separated list, so a name that is merely part of a
// longer one does not match. A null list counts as empty.
bool UciSession::EngineHasParameter(const char* name) const {
    std::vector<std::string> names = Split(e.GetParameterList() ? e.GetParameterList() : "");
    for (const std::string& n : names)
        if (n == name) return true;
    return false;
}

// Joining blocks, so a helper thread joins while this one repeats the stop request. The search
// thread prints its bestmove before it ends, so that answer is out before the next command is
// handled. A search that finished by itself still has to be joined here before its thread object
// can be reused. The helper refers to a local flag and is therefore joined before returning.
void UciSession::StopSearch() {
    if (!searchThread.joinable()) return;
    // The search thread may not have entered the engine yet: keep asking until it is done.
    std::atomic<bool> done{false};
    std::thread waiter([this, &done] {
        searchThread.join();
        done = true;
    });
    while (!done) {
        e.StopAnalyse();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    waiter.join();
    pondering = false;
}

void UciSession::Handle(const std::string& line) {
    std::vector<std::string> words = Split(line);
    if (words.empty()) return;
    const std::string& command = words[0];
    if (command == "uci") {
        Print(std::string("id name ") + e.GetEngineName());
        Print("id author the Pawnwise light developers");
        Print("option name Hash type spin default 16 min 1 max 1024");
        Print("option name Clear Hash type button");
        Print("option name Ponder type check default false");
        // Several lines need the index that OnLine prints; the fallback info lines carry none, so
        // the option is offered only with line reports.
        if (progress.lineReports && EngineHasParameter("MultiPV"))
            Print("option name MultiPV type spin default 1 min 1 max 32");
        Print("option name BookFile type string default <empty>");
        Print("option name UCI_LimitStrength type check default false");
        // The ratings the program offers, from the engine's measured table.
        const std::string low = std::to_string(RatedLevelElo(0));
        const std::string high = std::to_string(RatedLevelElo(RatedLevelCount() - 1));
        Print("option name UCI_Elo type spin default " + high + " min " + low + " max " + high);
        Print("option name StrengthRung type spin default -1 min -1 max 99");
        Print("uciok");
    } else if (command == "isready") {
        // Answered without stopping anything: a GUI may ask in the middle of a search, which has
        // to go on.
        Print("readyok");
    } else if (command == "ucinewgame") {
        StopSearch();
        e.ClearHashtables();
    } else if (command == "setoption") {
        StopSearch();
        SetOption(words);
    } else if (command == "position") {
        StopSearch();
        Position(words);
    } else if (command == "go") {
        StopSearch();
        Go(words);
    } else if (command == "stop") {
        StopSearch();
    } else if (command == "ponderhit") {
        PonderHit();
    } else if (command == "quit") {
        StopSearch();
        quit = true;
    } else if (command == "bench") {
        StopSearch();
        long long depth = 0;
        // A missing or garbled depth becomes 0, for which Bench takes its own default.
        Bench(words.size() > 1 && ToInt(words[1], depth) ? int(depth) : 0);
    }
}

// Names and values may have several words, which are joined by single blanks, so "Clear Hash"
// arrives whole. Once the value has begun, the words "name" and "value" belong to it: "value my
// name book" gives "my name book". Handle has stopped the search before this runs, which
// restarting the engine relies on.
void UciSession::SetOption(const std::vector<std::string>& words) {
    // setoption name <name words> [value <value words>]
    std::string name;
    std::string value;
    std::string* field = nullptr;
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "name" && field != &value) {
            field = &name;
        } else if (words[i] == "value" && field == &name) {
            field = &value;
        } else if (field) {
            *field += (field->empty() ? "" : " ") + words[i];
        }
    }
    long long number = 0;
    if (name == "Hash") {
        if (!ToInt(value, number) || number < 1) {
            Print("info string Hash must be a number of megabytes from 1 to 1024");
            return;
        }
        // Sizes above 1024 are cut to 1024, while those below 1 were refused above. The size is
        // given at engine start, so the engine is shut down and started again.
        hashMegabytes = number > 1024 ? 1024 : int(number);
        e.ExitEngine();
        e.StartEngine(hashMegabytes * 1024, &callbacks);
    } else if (name == "Clear Hash") {
        e.ClearHashtables();
    } else if (name == "Ponder") {
        // The GUI's own switch: pondering is asked for with go ponder either way.
    } else if (name == "MultiPV" && progress.lineReports && EngineHasParameter("MultiPV")) {
        if (!ToInt(value, number) || number < 1) {
            Print("info string MultiPV must be a number from 1 to 32");
            return;
        }
        lines = number > 32 ? 32 : int(number);
    } else if (name == "BookFile") {
        // Only remembered here; SendPosition hands the book over, at the latest when the next
        // search starts.
        bookPath = value == "<empty>" ? "" : value;
    } else if (name == "UCI_LimitStrength" || (name == "UCI_Elo" && ToInt(value, number))) {
        if (name == "UCI_Elo") {
            const long long low = RatedLevelElo(0);
            const long long high = RatedLevelElo(RatedLevelCount() - 1);
            elo = int(number < low ? low : number > high ? high : number);
        }
        if (name == "UCI_LimitStrength") limitStrength = value == "true";
        // Both options end here, so they can come in either order: a rating set while the limit is
        // off is kept and 0 is sent, and switching the limit on then sends the rating.
        e.SetParameter("StrengthElo", std::to_string(limitStrength ? elo : 0).c_str());
    } else if (name == "StrengthRung") {
        e.SetParameter("StrengthRung", value.c_str());
    } else {
        Print("info string unknown option " + name);
    }
}

// Replaces the remembered position and tries it on the engine at once, so that an error is
// reported here and not first at go. The FEN takes all words up to "moves", or to the end.
void UciSession::Position(const std::vector<std::string>& words) {
    std::size_t i = 1;
    moves.clear();
    positionSound = true;
    if (i < words.size() && words[i] == "startpos") {
        fen = StartFen;
        ++i;
    } else if (i < words.size() && words[i] == "fen") {
        fen.clear();
        for (++i; i < words.size() && words[i] != "moves"; ++i)
            fen += (fen.empty() ? "" : " ") + words[i];
    } else {
        // The old FEN stays stored, but with this flag down StartSearch refuses to search until a
        // sound position arrives.
        positionSound = false;
        positionError = "position needs startpos or fen";
        Print("info string " + positionError);
        return;
    }
    if (i < words.size() && words[i] == "moves")
        for (++i; i < words.size(); ++i) moves.push_back(words[i]);
    positionSound = SendPosition(positionError);
    if (!positionSound) Print("info string " + positionError);
}

// Sends the whole game from its first position. It runs at position and again at each search
// start, because a bench in between leaves the engine on another position. With the checked entry
// points the first refusal ends it with an error; without them the moves are sent and their
// legality is not reported.
bool UciSession::SendPosition(std::string& error) {
    if (e.extra.SetPositionChecked) {
        if (!e.extra.SetPositionChecked(fen.c_str())) {
            error = "the engine refused the position " + fen;
            return false;
        }
    } else {
        e.SetPosition(fen.c_str());
    }
    std::vector<std::string> fields = Split(fen);
    // Anything but "b" in the second field, or no such field, counts as White. Each move then
    // flips the side: three moves from the start position leave Black to move, and StartSearch
    // picks the clock by this.
    whiteToMove = !(fields.size() > 1 && fields[1] == "b");
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (e.extra.EnterMoveChecked) {
            if (!e.extra.EnterMoveChecked(moves[i].c_str())) {
                error = "illegal move " + moves[i] + " (move " + std::to_string(i + 1) +
                        " of the list): the position is refused";
                return false;
            }
        } else {
            e.EnterMove(moves[i].c_str());
        }
        whiteToMove = !whiteToMove;
    }
    e.SetBook(bookPath.c_str(), bookPath.empty() ? PgeBookOff : PgeBookOn);
    return true;
}

// Keeps the command without its "ponder" word for PonderHit: "go ponder wtime 60000" is stored as
// "go wtime 60000". The leading "go" has to stay, as StartSearch reads from the second word. After
// a refused position there is no thread, and so nothing is marked as pondering.
void UciSession::Go(const std::vector<std::string>& words) {
    bool ponder = false;
    for (const std::string& w : words) ponder = ponder || w == "ponder";
    StartSearch(words, ponder);
    if (ponder && searchThread.joinable()) {
        pondering = true;
        ponderGo.clear();
        for (const std::string& w : words)
            if (w != "ponder") ponderGo.push_back(w);
    }
}

// Does nothing unless a ponder search was started and not stopped since. It ends that search
// without an answer and starts another from the stored command, whose clock starts now.
void UciSession::PonderHit() {
    if (!pondering) return;
    // The move pondered on was played: the search goes on as a normal one under the clock it
    // was given. The table keeps what the ponder search found.
    {
        // Has to come before the first stop request, or the ending thread could still print a
        // bestmove for the ponder search. StartSearch lowers the flag again, after the old thread
        // has been joined.
        std::lock_guard<std::mutex> lock(progress.mutex);
        progress.quiet = true;
    }
    std::thread ponderThread = std::move(searchThread);
    searchThread = std::thread();
    std::atomic<bool> done{false};
    std::thread waiter([&ponderThread, &done] {
        ponderThread.join();
        done = true;
    });
    while (!done) {
        e.StopAnalyse();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    waiter.join();
    pondering = false;
    StartSearch(ponderGo, false);
}

// Works in a fixed order: read the limits, send the position, choose the level, pass the optional
// parameters, reset the progress record, start the thread. The caller has to have ended the
// previous search, since assigning to a joinable thread ends the program.
void UciSession::StartSearch(const std::vector<std::string>& words, bool ponder) {
    static const char* const keywords[] = {"searchmoves", "ponder", "wtime",     "btime",
                                           "winc",        "binc",   "movestogo", "depth",
                                           "nodes",       "mate",   "movetime",  "infinite"};
    auto isKeyword = [](const std::string& w) {
        for (const char* k : keywords)
            if (w == k) return true;
        return false;
    };
    long long wtime = 0, btime = 0, winc = 0, binc = 0, movesToGo = 0, moveTime = 0, depth = 0,
              nodes = 0, mate = 0;
    bool hasW = false, hasB = false, hasMoveTime = false, hasDepth = false, hasNodes = false,
         hasMate = false, infinite = false;
    std::string searchMoves;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "infinite") infinite = true;
        if (w == "searchmoves") {
            // Takes moves up to the next keyword, so further limits may follow the list. The index
            // stops on the last move, and the loop's own step goes on to the keyword.
            for (; i + 1 < words.size() && !isKeyword(words[i + 1]); ++i)
                searchMoves += (searchMoves.empty() ? "" : " ") + words[i + 1];
            continue;
        }
        long long v = 0;
        // A keyword whose number is missing or garbled counts as given, with the value 0.
        bool hasValue = i + 1 < words.size() && ToInt(words[i + 1], v);
        if (w == "wtime") wtime = v, hasW = true;
        if (w == "btime") btime = v, hasB = true;
        if (w == "winc") winc = v;
        if (w == "binc") binc = v;
        if (w == "movestogo") movesToGo = v;
        if (w == "movetime") moveTime = v, hasMoveTime = true;
        if (w == "depth") depth = v, hasDepth = true;
        if (w == "nodes") nodes = v, hasNodes = true;
        if (w == "mate") mate = v, hasMate = true;
        // Skips the number just read. Without one the next word stays in line, so in "wtime winc
        // 100" winc is still read as a keyword.
        if (hasValue) ++i;
    }

    // A refused position starts no thread, but the GUI waits for an answer to its go, so the null
    // move is sent.
    if (!positionSound || !SendPosition(positionError)) {
        positionSound = false;
        Print("info string no search: " + positionError);
        Print("bestmove 0000");
        return;
    }
    long long time = whiteToMove ? wtime : btime;
    bool hasTime = whiteToMove ? hasW : hasB;
    long long increment = whiteToMove ? winc : binc;
    bool untilStopped = infinite || ponder;

    // A limit of nothing, or a clock at or below zero (or none for the side to move while the
    // other side has one): the player is short of time, so move at once.
    std::string atOnce;
    // Pondering and infinite searches pass over these checks, so "go ponder wtime 0" still
    // searches. A movetime outweighs the clocks: with "movetime 100 wtime 0" the clock is not
    // looked at.
    if (!untilStopped) {
        if (hasDepth && depth <= 0) atOnce = "depth " + std::to_string(depth);
        if (hasNodes && nodes <= 0) atOnce = "nodes " + std::to_string(nodes);
        if (hasMate && mate <= 0) atOnce = "mate " + std::to_string(mate);
        if (hasMoveTime && moveTime <= 0) atOnce = "movetime " + std::to_string(moveTime);
        if (!hasMoveTime && (hasW || hasB) && (!hasTime || time <= 0))
            atOnce = hasTime ? "no time left" : "no clock for the side to move";
    }
    // Depths are capped one below PgeNoDepthLimit, since that value itself would lift the limit.
    // The result also applies beside a movetime or a clock.
    int depthLimit = hasDepth && depth > 0
                         ? Clamp32(depth < DeepestDepthLimit ? depth : DeepestDepthLimit)
                         : PgeNoDepthLimit;
    if (!hasMoveTime && !hasW && !hasB && !hasDepth && !hasNodes && !hasMate && !untilStopped) {
        hasMoveTime = true;
        moveTime = DefaultMoveTimeMs;
    }

    if (untilStopped) {
        e.SetLevel(1, PgeUnlimitedSeconds, 0, PgeNoDepthLimit);
    } else if (!atOnce.empty()) {
        Print("info string " + atOnce + ": moving at once");
        e.SetTimeControl(1, 0);
        e.SetLevel(1, 0, 0, PgeNoDepthLimit);
        e.SetParameter("TimeLeftMs", "0");
    } else if (hasMoveTime) {
        // Whole seconds lose the remainder, so the exact time follows in milliseconds: movetime
        // 1500 gives 1 second here and 1500 in TimeLeftMs.
        e.SetTimeControl(1, Clamp32(moveTime / 1000));
        e.SetLevel(1, Clamp32(moveTime / 1000), 0, depthLimit);
        e.SetParameter("TimeLeftMs", std::to_string(moveTime).c_str());
    } else if (hasTime) {
        // With moves to go this is a period of a tournament control; without, sudden death.
        int toGo = Clamp32(movesToGo > 0 ? movesToGo : 0);
        // One move to go is passed here as 2, as 1 is what the movetime branch sends, while
        // SetLevel gets the true count. For White with wtime 60500, winc 500 and movestogo 1 the
        // calls are (2, 60) and (1, 60, 0), followed by 60500 and 500 in milliseconds.
        e.SetTimeControl(toGo > 0 ? (toGo > 1 ? toGo : 2) : 0, Clamp32(time / 1000));
        e.SetLevel(toGo, Clamp32(time / 1000), Clamp32(increment / 1000), depthLimit);
        e.SetParameter("TimeLeftMs", std::to_string(time).c_str());
        e.SetParameter("IncrementMs", std::to_string(increment < 0 ? 0 : increment).c_str());
    } else {
        // Only depth, nodes or mate: a search that ends on its own.
        e.SetLevel(1, PgeUnlimitedSeconds, 0,
                   depthLimit == PgeNoDepthLimit ? DeepestDepthLimit : depthLimit);
    }

    // A SetParameter result of 0 is taken as a refusal. The node limit then falls to OnNodes,
    // which compares the reported counts with it; for a mate limit there is no substitute, so the
    // GUI is told.
    std::uint64_t fallbackNodeLimit = 0;
    if (!untilStopped && atOnce.empty()) {
        if (hasNodes && e.SetParameter("NodeLimit", std::to_string(nodes).c_str()) == 0)
            fallbackNodeLimit = std::uint64_t(nodes);
        if (hasMate && e.SetParameter("MateLimit", std::to_string(mate).c_str()) == 0)
            Print("info string the engine cannot search for a mate; searching normally");
    }
    if (!searchMoves.empty()) {
        if (!EngineHasParameter("SearchMoves"))
            Print("info string the engine cannot restrict the moves searched; searching all");
        else if (e.SetParameter("SearchMoves", searchMoves.c_str()) == 0)
            Print(
                "info string searchmoves: moves not legal here are left out (all moves are "
                "searched when none is legal)");
    }
    // Sent before each search, because a bench sets the engine back to one line.
    if (EngineHasParameter("MultiPV")) e.SetParameter("MultiPV", std::to_string(lines).c_str());

    {
        // Done before the new thread exists, so its callbacks start from a clean record. A best
        // move left from the last search would otherwise be the answer if this one reported no
        // line.
        std::lock_guard<std::mutex> lock(progress.mutex);
        progress.nodes = 0;
        progress.depth = 0;
        progress.selectiveDepth = 0;
        progress.bestMove.clear();
        progress.ponderMove.clear();
        progress.start = std::chrono::steady_clock::now();
        progress.quiet = false;
        progress.nodeLimit = fallbackNodeLimit;
    }
    // StartAnalyse returns when the search is over, and only then is the answer put together. The
    // text is built under the lock and printed after it; without any reported move it is "bestmove
    // 0000".
    searchThread = std::thread([this] {
        e.StartAnalyse(0);
        std::string answer;
        {
            std::lock_guard<std::mutex> lock(progress.mutex);
            if (progress.quiet) return;  // a ponder search that the ponderhit ended
            answer = "bestmove " + (progress.bestMove.empty() ? "0000" : progress.bestMove);
            if (!progress.bestMove.empty() && !progress.ponderMove.empty())
                answer += " ponder " + progress.ponderMove;
        }
        Print(answer);
    });
}

// Searches a fixed set of positions to a fixed depth, 13 unless a positive one is given, on the
// calling thread, so no command is read until it is done. Handle stops any running search first,
// as both would use the same engine and progress record.
void UciSession::Bench(int depth) {
    static const char* const positions[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8",
        "r1bqkb1r/pp3ppp/2n1pn2/3p4/2PP4/2N2N2/PP3PPP/R1BQKB1R w KQkq - 0 6",
        "2r2rk1/pp1bqpp1/2n1pn1p/3p4/3P4/2PBPN2/P1Q2PPP/R4RK1 w - - 0 15",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "6k1/5pp1/4p2p/8/3P4/4P1P1/5PKP/8 w - - 0 30",
        "8/8/4k3/3p4/3P4/2K5/8/8 w - - 0 50",
        "r2q1rk1/ppp2ppp/2n1bn2/2b1p3/4P3/2NP1N2/PPP1BPPP/R1BQ1RK1 b - - 3 7",
        "3r1rk1/p4ppp/1qp1b3/2b1P3/8/2N1BQ2/PPP3PP/R4R1K w - - 0 18",
        "8/5pk1/6p1/3R4/5P1P/6P1/r7/6K1 b - - 0 45",
    };
    int benchDepth = depth > 0 ? depth : 13;
    std::uint64_t total = 0;
    std::chrono::steady_clock::duration searching{};
    std::int64_t cpuNs = 0;
    int number = 0;
    for (const char* position : positions) {
        ++number;
        {
            std::lock_guard<std::mutex> lock(progress.mutex);
            progress.nodes = 0;
            progress.quiet = true;
            // A node limit left over from an earlier go would cut the searches short.
            progress.nodeLimit = 0;
            progress.start = std::chrono::steady_clock::now();
        }
        // An empty table for each position keeps its node count from depending on the positions
        // searched before it.
        e.ClearHashtables();
        if (e.extra.SetPositionChecked) {
            if (!e.extra.SetPositionChecked(position)) {
                Print("info string bench position " + std::to_string(number) + " refused");
                continue;
            }
        } else {
            e.SetPosition(position);
        }
        e.SetBook("", PgeBookOff);
        e.SetLevel(1, PgeUnlimitedSeconds, 0, benchDepth);
        if (EngineHasParameter("MultiPV")) e.SetParameter("MultiPV", "1");
        auto start = std::chrono::steady_clock::now();
        std::int64_t cpuStart = ThreadCpuNs();
        e.StartAnalyse(0);
        // Adds up the searches alone; a refused position was skipped earlier and counts in neither
        // time nor nodes.
        cpuNs += ThreadCpuNs() - cpuStart;
        searching += std::chrono::steady_clock::now() - start;
        std::lock_guard<std::mutex> lock(progress.mutex);
        // Adds the last count OnNodes stored for this position, which was set to zero before its
        // search.
        total += progress.nodes;
    }
    // Only the searches are timed, not clearing the table between them.
    std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(searching).count();
    {
        std::lock_guard<std::mutex> lock(progress.mutex);
        // Lets later searches print again.
        progress.quiet = false;
    }
    Print("Total time (ms) : " + std::to_string(ms));
    Print("Nodes searched  : " + std::to_string(total));
    Print("Nodes/second    : " + std::to_string(total * 1000 / std::uint64_t(ms + 1)));
    // The search runs on this thread: its processor time is the speed of one core, whatever
    // else the machine is doing.
    Print("Nodes/second (processor time) : " +
          std::to_string(total * 1000000000ULL / std::uint64_t(cpuNs + 1)));
}
