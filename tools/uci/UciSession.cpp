#include "tools/uci/UciSession.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <sstream>

namespace {

const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// What the callbacks learn during one search; they run on the search thread.
struct Progress {
    std::mutex mutex;
    std::uint64_t nodes = 0;
    int depth = 0;
    int selectiveDepth = 0;
    std::string bestMove;
    std::chrono::steady_clock::time_point start;
    bool quiet = false;
};
Progress progress;
std::mutex outputMutex;

void Print(const std::string& line) {
    std::lock_guard<std::mutex> lock(outputMutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::int64_t ElapsedMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 progress.start)
        .count();
}

void OnNodes(std::int32_t low, std::int32_t high) {
    std::lock_guard<std::mutex> lock(progress.mutex);
    progress.nodes = (std::uint64_t(std::uint32_t(high)) << 32) | std::uint32_t(low);
}

void OnDepth(std::int32_t depth, std::int32_t selectiveDepth) {
    std::lock_guard<std::mutex> lock(progress.mutex);
    progress.depth = depth;
    progress.selectiveDepth = selectiveDepth;
}

void OnCurrentMove(const char*, std::int32_t, std::int32_t) {}

void OnPrincipalVariation(const char* line, std::int32_t score) {
    std::string text = line ? line : "";
    std::lock_guard<std::mutex> lock(progress.mutex);
    progress.bestMove = text.substr(0, text.find(' '));
    if (progress.quiet) return;
    std::int64_t ms = ElapsedMs();
    std::ostringstream out;
    out << "info depth " << (progress.depth > 0 ? progress.depth : 1);
    if (progress.selectiveDepth > 0) out << " seldepth " << progress.selectiveDepth;
    // Mate in n plies comes as 30000 - n; UCI counts moves.
    if (score > 28000) {
        out << " score mate " << (30000 - score + 1) / 2;
    } else if (score < -28000) {
        out << " score mate -" << (30000 + score + 1) / 2;
    } else {
        out << " score cp " << score;
    }
    out << " nodes " << progress.nodes << " nps " << (progress.nodes * 1000 / std::uint64_t(ms + 1))
        << " time " << ms;
    if (!text.empty()) out << " pv " << text;
    Print(out.str());
}

void* OnSpare(void* pointer) {
    return pointer;
}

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

bool ToInt(const std::string& text, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return end != text.c_str() && *end == 0;
}

int Clamp32(long long v) {
    if (v > 2000000000LL) return 2000000000;
    if (v < -2000000000LL) return -2000000000;
    return int(v);
}

}  // namespace

UciSession::UciSession(const PluginEntryPoints& entry) : e(entry), fen(StartFen) {
    callbacks.reserved = 0;
    callbacks.nodes = OnNodes;
    callbacks.depth = OnDepth;
    callbacks.currentMove = OnCurrentMove;
    callbacks.principalVariation = OnPrincipalVariation;
    callbacks.spare = OnSpare;
    e.StartEngine(hashMegabytes * 1024, &callbacks);
}

UciSession::~UciSession() {
    StopSearch();
    e.ExitEngine();
}

void UciSession::Run() {
    std::string line;
    while (!quit && std::getline(std::cin, line)) Handle(line);
}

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
}

void UciSession::Handle(const std::string& line) {
    std::vector<std::string> words = Split(line);
    if (words.empty()) return;
    const std::string& command = words[0];
    if (command == "uci") {
        Print(std::string("id name ") + e.GetEngineName());
        Print("id author the Pawnwise light developers");
        Print("option name Hash type spin default 16 min 1 max 1024");
        Print("option name BookFile type string default <empty>");
        Print("option name UCI_LimitStrength type check default false");
        Print("option name UCI_Elo type spin default 2400 min 600 max 2400");
        Print("option name StrengthRung type spin default -1 min -1 max 99");
        Print("uciok");
    } else if (command == "isready") {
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
    } else if (command == "quit") {
        StopSearch();
        quit = true;
    } else if (command == "bench") {
        StopSearch();
        long long depth = 0;
        Bench(words.size() > 1 && ToInt(words[1], depth) ? int(depth) : 0);
    }
}

void UciSession::SetOption(const std::vector<std::string>& words) {
    // setoption name <name> value <value>; names are single words here.
    std::string name;
    std::string value;
    for (std::size_t i = 1; i + 1 < words.size(); ++i) {
        if (words[i] == "name") name = words[i + 1];
        if (words[i] == "value") {
            value = words[i + 1];
            for (std::size_t j = i + 2; j < words.size(); ++j) value += " " + words[j];
        }
    }
    long long number = 0;
    if (name == "Hash" && ToInt(value, number) && number >= 1) {
        hashMegabytes = number > 1024 ? 1024 : int(number);
        e.ExitEngine();
        e.StartEngine(hashMegabytes * 1024, &callbacks);
    } else if (name == "BookFile") {
        bookPath = value == "<empty>" ? "" : value;
    } else if (name == "UCI_LimitStrength" || (name == "UCI_Elo" && ToInt(value, number))) {
        if (name == "UCI_Elo") elo = number < 600 ? 600 : number > 2400 ? 2400 : int(number);
        if (name == "UCI_LimitStrength") limitStrength = value == "true";
        e.SetParameter("StrengthElo", std::to_string(limitStrength ? elo : 0).c_str());
    } else if (name == "StrengthRung") {
        e.SetParameter("StrengthRung", value.c_str());
    }
}

void UciSession::Position(const std::vector<std::string>& words) {
    std::size_t i = 1;
    moves.clear();
    if (i < words.size() && words[i] == "startpos") {
        fen = StartFen;
        ++i;
    } else if (i < words.size() && words[i] == "fen") {
        fen.clear();
        for (++i; i < words.size() && words[i] != "moves"; ++i)
            fen += (fen.empty() ? "" : " ") + words[i];
    }
    if (i < words.size() && words[i] == "moves")
        for (++i; i < words.size(); ++i) moves.push_back(words[i]);
}

void UciSession::SendPosition() {
    e.SetPosition(fen.c_str());
    for (const std::string& m : moves) e.EnterMove(m.c_str());
    e.SetBook(bookPath.c_str(), bookPath.empty() ? PgeBookOff : PgeBookOn);
}

void UciSession::Go(const std::vector<std::string>& words) {
    long long wtime = -1, btime = -1, winc = 0, binc = 0, movesToGo = 0, moveTime = -1, depth = 0;
    bool infinite = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        long long v = 0;
        bool hasValue = i + 1 < words.size() && ToInt(words[i + 1], v);
        const std::string& w = words[i];
        if (w == "infinite") infinite = true;
        if (!hasValue) continue;
        if (w == "wtime") wtime = v;
        if (w == "btime") btime = v;
        if (w == "winc") winc = v;
        if (w == "binc") binc = v;
        if (w == "movestogo") movesToGo = v;
        if (w == "movetime") moveTime = v;
        if (w == "depth") depth = v;
    }
    SendPosition();
    // The side to move: the FEN's, flipped once per move played after it.
    std::vector<std::string> fields = Split(fen);
    bool whiteToMove = !(fields.size() > 1 && fields[1] == "b");
    if (moves.size() % 2 == 1) whiteToMove = !whiteToMove;
    long long time = whiteToMove ? wtime : btime;
    long long increment = whiteToMove ? winc : binc;
    int depthLimit =
        depth > 0 ? Clamp32(depth < PgeNoDepthLimit ? depth : PgeNoDepthLimit) : PgeNoDepthLimit;

    if (!infinite && moveTime >= 0) {
        e.SetTimeControl(1, Clamp32(moveTime / 1000));
        e.SetLevel(1, Clamp32(moveTime / 1000), 0, depthLimit);
        e.SetParameter("TimeLeftMs", std::to_string(moveTime).c_str());
    } else if (!infinite && time >= 0) {
        // With moves to go this is a period of a tournament control; without, sudden death.
        int toGo = Clamp32(movesToGo > 0 ? movesToGo : 0);
        e.SetTimeControl(toGo > 0 ? (toGo > 1 ? toGo : 2) : 0, Clamp32(time / 1000));
        e.SetLevel(toGo, Clamp32(time / 1000), Clamp32(increment / 1000), depthLimit);
        e.SetParameter("TimeLeftMs", std::to_string(time).c_str());
        e.SetParameter("IncrementMs", std::to_string(increment).c_str());
    } else {
        e.SetLevel(1, PgeUnlimitedSeconds, 0, infinite ? PgeNoDepthLimit : depthLimit);
    }
    {
        std::lock_guard<std::mutex> lock(progress.mutex);
        progress.nodes = 0;
        progress.depth = 0;
        progress.selectiveDepth = 0;
        progress.bestMove.clear();
        progress.start = std::chrono::steady_clock::now();
        progress.quiet = false;
    }
    searchThread = std::thread([this] {
        e.StartAnalyse(0);
        std::string best;
        {
            std::lock_guard<std::mutex> lock(progress.mutex);
            best = progress.bestMove.empty() ? "0000" : progress.bestMove;
        }
        Print("bestmove " + best);
    });
}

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
        "8/5pk1/6p1/3R4/5P1P/6P1/r4K2/8 b - - 0 45",
    };
    int benchDepth = depth > 0 ? depth : 13;
    std::uint64_t total = 0;
    std::chrono::steady_clock::duration searching{};
    std::int64_t cpuNs = 0;
    for (const char* position : positions) {
        {
            std::lock_guard<std::mutex> lock(progress.mutex);
            progress.nodes = 0;
            progress.quiet = true;
            progress.start = std::chrono::steady_clock::now();
        }
        e.ClearHashtables();
        e.SetPosition(position);
        e.SetBook("", PgeBookOff);
        e.SetLevel(1, PgeUnlimitedSeconds, 0, benchDepth);
        auto start = std::chrono::steady_clock::now();
        std::int64_t cpuStart = ThreadCpuNs();
        e.StartAnalyse(0);
        cpuNs += ThreadCpuNs() - cpuStart;
        searching += std::chrono::steady_clock::now() - start;
        std::lock_guard<std::mutex> lock(progress.mutex);
        total += progress.nodes;
    }
    // Only the searches are timed, not clearing the table between them.
    std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(searching).count();
    progress.quiet = false;
    Print("Total time (ms) : " + std::to_string(ms));
    Print("Nodes searched  : " + std::to_string(total));
    Print("Nodes/second    : " + std::to_string(total * 1000 / std::uint64_t(ms + 1)));
    // The search runs on this thread: its processor time is the speed of one core, whatever
    // else the machine is doing.
    Print("Nodes/second (processor time) : " +
          std::to_string(total * 1000000000ULL / std::uint64_t(cpuNs + 1)));
}
