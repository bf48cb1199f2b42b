#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/RatedLevels.h"
#include "plugins/zugwerk/Board.h"

namespace {

// Runs a shell command line and returns what it printed.
std::string RunShell(const std::string& command) {
    std::string output;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, got);
    pclose(pipe);
    return output;
}

const std::string Uci = ZUGWERK_UCI_PATH;

// zugwerk-uci as a GUI runs it: commands in, lines out, read as they come with a deadline.
class UciProcess {
  public:
    explicit UciProcess(const std::vector<std::string>& arguments = {}) {
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            std::vector<char*> argv{const_cast<char*>(Uci.c_str())};
            for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(Uci.c_str(), argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toEngine = in[1];
        fromEngine = out[0];
    }
    ~UciProcess() {
        Send("quit");
        close(toEngine);
        // Give it a moment to leave on its own, then make sure.
        for (int i = 0; i < 200 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) usleep(10000);
        if (waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(fromEngine);
    }
    void Send(const std::string& line) {
        std::string text = line + "\n";
        if (write(toEngine, text.data(), text.size()) < 0) return;
    }
    // Reads lines until one starts with prefix (returned) or the deadline passes ("").
    std::string WaitFor(const std::string& prefix, int milliseconds) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (true) {
            std::size_t end;
            while ((end = pending.find('\n')) != std::string::npos) {
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                lines.push_back(line);
                if (line.rfind(prefix, 0) == 0) return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
            if (left <= 0) return "";
            pollfd p{fromEngine, POLLIN, 0};
            if (poll(&p, 1, int(left)) <= 0) continue;
            char buffer[4096];
            ssize_t got = read(fromEngine, buffer, sizeof(buffer));
            if (got <= 0) return "";
            pending.append(buffer, std::size_t(got));
        }
    }
    // The lines read since the last call.
    std::vector<std::string> TakeLines() {
        std::vector<std::string> taken;
        taken.swap(lines);
        return taken;
    }

  private:
    pid_t pid = -1;
    int toEngine = -1;
    int fromEngine = -1;
    std::string pending;
    std::vector<std::string> lines;
};

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// The value after key in an info line, or "".
std::string Field(const std::string& line, const std::string& key) {
    std::vector<std::string> w = Words(line);
    for (std::size_t i = 0; i + 1 < w.size(); ++i)
        if (w[i] == key) return w[i + 1];
    return "";
}

bool Has(const std::string& line, const std::string& word) {
    for (const std::string& w : Words(line))
        if (w == word) return true;
    return false;
}

// The position a position command sets up, on the engine's own board.
bool SetUp(const std::string& command, zugwerk::Board& board) {
    zugwerk::Board::Init();
    std::vector<std::string> w = Words(command);
    std::size_t i = 1;
    std::string fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    if (w.size() > 2 && w[1] == "fen") {
        fen.clear();
        for (i = 2; i < w.size() && w[i] != "moves"; ++i) fen += (fen.empty() ? "" : " ") + w[i];
    } else {
        i = 2;
    }
    if (!board.SetFromFen(fen.c_str())) return false;
    for (++i; i < w.size(); ++i) {
        zugwerk::Move m = board.ParseMove(w[i].c_str());
        if (m == zugwerk::NoMove) return false;
        zugwerk::Board next;
        board.MakeMove(m, next);
        board = next;
    }
    return true;
}

bool IsLegal(const std::string& positionCommand, const std::string& move) {
    zugwerk::Board board;
    return SetUp(positionCommand, board) && board.ParseMove(move.c_str()) != zugwerk::NoMove;
}

}  // namespace

TEST(ZugwerkUci, AnswersAConversation) {
    std::string out = RunShell(
        "(printf 'uci\\nisready\\nsetoption name Hash value 8\\nucinewgame\\n"
        "position startpos moves e2e4\\ngo depth 4\\n'; sleep 1; "
        "printf 'position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\\ngo wtime 1000 btime 1000\\n';"
        " sleep 1; printf 'go infinite\\n'; sleep 0.3; printf 'stop\\nquit\\n') | " +
        Uci);
    EXPECT_NE(out.find("id name Zugwerk"), std::string::npos) << out;
    EXPECT_NE(out.find("uciok"), std::string::npos);
    EXPECT_NE(out.find("readyok"), std::string::npos);
    EXPECT_NE(out.find("info depth 4"), std::string::npos) << out;
    EXPECT_NE(out.find("score cp"), std::string::npos);
    EXPECT_NE(out.find("score mate 1"), std::string::npos) << out;
    EXPECT_NE(out.find("bestmove d1d8"), std::string::npos) << out;
    // Three searches, three answers.
    std::size_t answers = 0;
    for (std::size_t at = out.find("bestmove"); at != std::string::npos;
         at = out.find("bestmove", at + 1))
        ++answers;
    EXPECT_EQ(answers, 3u) << out;
}

TEST(ZugwerkUci, BenchCountIsASignature) {
    std::string first = RunShell(Uci + " bench 6");
    std::string second = RunShell(Uci + " bench 6");
    std::size_t at = first.find("Nodes searched");
    ASSERT_NE(at, std::string::npos) << first;
    std::string line = first.substr(at, first.find('\n', at) - at);
    EXPECT_NE(second.find(line), std::string::npos) << first << second;
    EXPECT_NE(first.find("Nodes/second"), std::string::npos);
}

// The node count of the default bench is the search's fingerprint: any change to move
// generation, ordering, pruning or evaluation moves it. A change that is meant to alter the
// search records the new count here (and says so); a pure refactoring must leave it alone.
TEST(ZugwerkUci, BenchMatchesTheRecordedSignature) {
    constexpr const char* Signature = "Nodes searched  : 2240844";
    std::string out = RunShell(Uci + " bench");
    EXPECT_NE(out.find(Signature), std::string::npos) << out;
}

// A rated level is offered and answers with a legal move at once, on any level.
TEST(ZugwerkUci, PlaysARatedLevel) {
    std::string out = RunShell(
        "(printf 'uci\\nsetoption name UCI_LimitStrength value true\\n"
        "setoption name UCI_Elo value 1000\\nposition startpos moves e2e4\\ngo depth 3\\n"
        "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\\ngo wtime 1000 btime 1000\\n'; "
        "sleep 1; printf 'quit\\n') | " +
        Uci);
    EXPECT_NE(out.find("option name UCI_LimitStrength type check"), std::string::npos) << out;
    // The range is the program's offer, from the engine's measured table.
    const std::string high = std::to_string(RatedLevelElo(RatedLevelCount() - 1));
    EXPECT_NE(out.find("option name UCI_Elo type spin default " + high + " min " +
                       std::to_string(RatedLevelElo(0)) + " max " + high + "\n"),
              std::string::npos)
        << out;
    std::size_t answers = 0;
    for (std::size_t at = out.find("bestmove"); at != std::string::npos;
         at = out.find("bestmove", at + 1))
        ++answers;
    EXPECT_EQ(answers, 2u) << out;
    EXPECT_EQ(out.find("bestmove (none)"), std::string::npos) << out;
}

// Every go but infinite and ponder ends with a legal bestmove on its own; a limit of nothing
// or a clock that has run out means moving at once.
TEST(ZugwerkUci, EveryGoEndsOnItsOwnWithALegalMove) {
    const std::string start = "position startpos moves e2e4";
    struct Case {
        std::string position;
        std::string go;
        int withinMs;
        bool atOnce;  // says so in an info string
    } cases[] = {
        {start, "go nodes 5000", 3000, false},
        {start, "go nodes 0", 2000, true},
        {"position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go mate 1", 3000, false},
        {"position fen 7k/8/8/8/8/8/R7/1R4K1 w - - 0 1", "go mate 2", 5000, false},
        {start, "go mate 0", 2000, true},
        {start, "go wtime 5000 btime -100", 2000, true},
        {start, "go wtime 5000", 2000, true},  // no clock for Black, who is to move
        {start, "go wtime 0 btime 0", 2000, true},
        {start, "go depth 0", 2000, true},
        {start, "go depth -5", 2000, true},
        {start, "go movetime -1", 2000, true},
        {start, "go movetime 0", 2000, true},
        {start, "go depth 3 searchmoves a7a6 h7h5", 3000, false},
        {start, "go", 9000, false},
    };
    UciProcess uci;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        uci.Send(c.position);
        uci.Send(c.go);
        auto begin = std::chrono::steady_clock::now();
        std::string answer = uci.WaitFor("bestmove", c.withinMs);
        std::vector<std::string> lines = uci.TakeLines();
        ASSERT_NE(answer, "") << "no bestmove on its own";
        std::string move = Words(answer).at(1);
        EXPECT_TRUE(IsLegal(c.position, move)) << answer;
        bool said = false;
        for (const std::string& line : lines) said = said || line.rfind("info string", 0) == 0;
        EXPECT_EQ(said, c.atOnce);
        if (c.atOnce) {
            EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(1000));
        }
        if (c.go.find("searchmoves") != std::string::npos) {
            EXPECT_TRUE(move == "a7a6" || move == "h7h5") << answer;
            for (const std::string& line : lines) {
                std::string first = Field(line, "pv");
                if (!first.empty()) {
                    EXPECT_TRUE(first == "a7a6" || first == "h7h5") << line;
                }
            }
        }
        if (c.go == "go mate 1") {
            EXPECT_EQ(move, "d1d8");
        }
        if (c.go == "go mate 2") {
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(Field(lines[lines.size() - 2], "mate"), "2") << lines[lines.size() - 2];
        }
        if (c.go == "go nodes 5000") {
            for (const std::string& line : lines) {
                // The nodes entered as the limit is reached still count, a handful at most.
                if (!Field(line, "nodes").empty()) {
                    EXPECT_LE(std::stoll(Field(line, "nodes")), 5000 + 16) << line;
                }
            }
        }
    }
}

// Input the engine cannot take is reported, and no move is ever answered for it.
TEST(ZugwerkUci, BadPositionsAreReportedAndNeverAnswered) {
    const char* bad[] = {
        "position fen 4k3/8/8/8/8/8/4R3/4K3 w - - 0 1",  // Black, not to move, is in check
        "position fen 8/8/8/8/8/8/8/8 w - - 0 1",
        "position startpos moves e2e4 e2e4 g1f3",  // the second e2e4 is illegal
        "position startpos moves e2e4 e7e5 e1g1",
        "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1 moves d1d8 g8h8",
        "position sideways",
    };
    UciProcess uci;
    for (const char* command : bad) {
        SCOPED_TRACE(command);
        uci.Send(command);
        uci.Send("go wtime 1000 btime 1000");
        std::string answer = uci.WaitFor("bestmove", 2000);
        std::vector<std::string> lines = uci.TakeLines();
        EXPECT_EQ(answer, "bestmove 0000");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().rfind("info string", 0), 0u) << lines.front();
    }
    // A sound position afterwards is searched as usual, with the right side to move.
    uci.Send("position startpos moves e2e4 e7e5 g1f3");
    uci.Send("go wtime 1000 btime 1000");
    std::string answer = uci.WaitFor("bestmove", 3000);
    EXPECT_TRUE(IsLegal("position startpos moves e2e4 e7e5 g1f3", Words(answer + " x").at(1)))
        << answer;
}

// The info lines: each depth once with its own selective depth, multipv, hashfull, nodes and
// a bound where the score is one; after stop no unfinished depth with an older line; mate
// scores in moves, and mate 0 for a side that is mated.
TEST(ZugwerkUci, InfoLinesAreComplete) {
    UciProcess uci;
    uci.Send("position startpos");
    uci.Send("go depth 8");
    ASSERT_NE(uci.WaitFor("bestmove", 10000), "");
    std::vector<std::string> lines = uci.TakeLines();
    std::vector<int> exactDepths;
    std::set<std::string> seen;
    for (const std::string& line : lines) {
        if (Field(line, "pv").empty()) continue;
        EXPECT_TRUE(seen.insert(line.substr(0, line.find(" time "))).second) << "twice: " << line;
        int depth = std::stoi(Field(line, "depth"));
        EXPECT_GE(std::stoi(Field(line, "seldepth")), depth) << line;
        EXPECT_EQ(Field(line, "multipv"), "1") << line;
        EXPECT_NE(Field(line, "hashfull"), "") << line;
        EXPECT_NE(Field(line, "nodes"), "") << line;
        if (!Has(line, "lowerbound") && !Has(line, "upperbound")) exactDepths.push_back(depth);
    }
    EXPECT_EQ(exactDepths, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Words(lines.back()).at(1), Field(lines[lines.size() - 2], "pv")) << lines.back();

    // Stopped: the last line is a finished depth, or the unfinished one marked as a bound,
    // and its first move is the answer.
    uci.Send("go infinite");
    EXPECT_EQ(uci.WaitFor("bestmove", 700), "");  // only stop ends it
    uci.Send("stop");
    std::string answer = uci.WaitFor("bestmove", 2000);
    lines = uci.TakeLines();
    ASSERT_NE(answer, "");
    std::string last;
    int deepestExact = 0;
    for (const std::string& line : lines) {
        if (Field(line, "pv").empty()) continue;
        last = line;
        if (!Has(line, "lowerbound") && !Has(line, "upperbound"))
            deepestExact = std::max(deepestExact, std::stoi(Field(line, "depth")));
    }
    ASSERT_NE(last, "");
    EXPECT_EQ(Field(last, "pv"), Words(answer).at(1)) << last;
    if (!Has(last, "lowerbound")) {
        EXPECT_EQ(std::stoi(Field(last, "depth")), deepestExact) << last;
    }

    // Mated: no move, and mate 0; about to mate: mate 1; about to be mated: mate -1.
    struct Mate {
        const char* position;
        const char* mate;
    } mates[] = {
        {"position fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "0"},
        {"position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "1"},
        {"position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1 moves g1f1 g8h8", "1"},
        {"position fen k7/8/1K6/8/8/8/8/7R b - - 0 1", "-1"},
    };
    for (const Mate& m : mates) {
        SCOPED_TRACE(m.position);
        uci.Send(m.position);
        uci.Send("go depth 4");
        answer = uci.WaitFor("bestmove", 3000);
        lines = uci.TakeLines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(Field(lines[lines.size() - 2], "mate"), m.mate) << lines[lines.size() - 2];
        if (std::string(m.mate) == "0") {
            EXPECT_EQ(answer, "bestmove 0000");
        }
    }

    // Even a mated side's infinite search waits for stop.
    uci.Send(mates[0].position);
    uci.Send("go infinite");
    EXPECT_EQ(uci.WaitFor("bestmove", 300), "");
    uci.Send("stop");
    EXPECT_EQ(uci.WaitFor("bestmove", 1000), "bestmove 0000");
    uci.TakeLines();

    // A long search names the move it is on, soon after its first second.
    uci.Send("position startpos");
    uci.Send("go infinite");
    std::string currentMove;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (currentMove.empty() && std::chrono::steady_clock::now() < deadline) {
        std::string line = uci.WaitFor("info", 500);
        if (!Field(line, "currmove").empty()) currentMove = line;
    }
    uci.Send("stop");
    ASSERT_NE(uci.WaitFor("bestmove", 2000), "");
    ASSERT_NE(currentMove, "");
    EXPECT_NE(Field(currentMove, "currmovenumber"), "") << currentMove;
    EXPECT_NE(Field(currentMove, "depth"), "") << currentMove;
}

TEST(ZugwerkUci, OptionsMultiPvClearHashAndPonder) {
    UciProcess uci;
    uci.Send("uci");
    ASSERT_NE(uci.WaitFor("uciok", 2000), "");
    std::string options;
    for (const std::string& line : uci.TakeLines()) options += line + "\n";
    EXPECT_NE(options.find("option name MultiPV type spin default 1"), std::string::npos);
    EXPECT_NE(options.find("option name Clear Hash type button"), std::string::npos);
    EXPECT_NE(options.find("option name Ponder type check"), std::string::npos);

    // Three lines a depth, each with another first move.
    uci.Send("setoption name MultiPV value 3");
    uci.Send("setoption name Clear Hash");
    uci.Send("position startpos");
    uci.Send("go depth 5");
    std::string answer = uci.WaitFor("bestmove", 5000);
    std::vector<std::string> lines = uci.TakeLines();
    std::set<std::string> firstMoves;
    std::string bestOfLast;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("unknown option"), std::string::npos) << line;
        if (Field(line, "depth") != "5" || Field(line, "pv").empty()) continue;
        // A line that failed high or low while searching is not one of the depth's three.
        if (Has(line, "lowerbound") || Has(line, "upperbound")) continue;
        firstMoves.insert(Field(line, "pv"));
        if (Field(line, "multipv") == "1") bestOfLast = Field(line, "pv");
    }
    EXPECT_EQ(firstMoves.size(), 3u);
    EXPECT_EQ(Words(answer).at(1), bestOfLast);
    uci.Send("setoption name MultiPV value 1");

    // Pondering runs until ponderhit, then ends under the clock it was given.
    const std::string position = "position startpos moves e2e4 e7e5";
    uci.Send(position);
    uci.Send("go ponder wtime 2000 btime 2000");
    EXPECT_EQ(uci.WaitFor("bestmove", 800), "");
    uci.Send("ponderhit");
    answer = uci.WaitFor("bestmove", 2500);
    ASSERT_NE(answer, "");
    EXPECT_TRUE(IsLegal(position, Words(answer).at(1))) << answer;
    if (Words(answer).size() == 4) {
        EXPECT_EQ(Words(answer).at(2), "ponder");
        EXPECT_TRUE(IsLegal(position + " " + Words(answer).at(1), Words(answer).at(3))) << answer;
    }
    // Stopped while pondering: the answer comes at once.
    uci.Send("go ponder wtime 2000 btime 2000");
    EXPECT_EQ(uci.WaitFor("bestmove", 300), "");
    uci.Send("stop");
    EXPECT_NE(uci.WaitFor("bestmove", 1000), "");
}

// A plug-in without the optional entry points is still served.
TEST(ZugwerkUci, ServesAPlugInWithoutTheOptionalEntryPoints) {
    UciProcess uci({"--engine", TEST_ENGINE_PATH});
    uci.Send("uci");
    ASSERT_NE(uci.WaitFor("uciok", 2000), "");
    std::string options;
    for (const std::string& line : uci.TakeLines()) options += line + "\n";
    EXPECT_EQ(options.find("MultiPV"), std::string::npos);
    uci.Send("position startpos moves e2e4");
    uci.Send("go depth 0");
    std::string answer = uci.WaitFor("bestmove", 2000);
    EXPECT_TRUE(IsLegal("position startpos moves e2e4", Words(answer + " x").at(1))) << answer;
    uci.Send("go nodes 100");
    EXPECT_NE(uci.WaitFor("bestmove", 2000), "");
}

// A rated level still answers as a search does: an info line with depth, score and the move
// it plays, searchmoves and node limits kept, a mate search that finds the mate, and infinite
// or ponder searches that wait for stop. The levels cover both kinds of rung: the weak ones
// that look at every root move, and the engine's own search cut at a depth.
TEST(ZugwerkUci, RatedLevelsReportAndKeepToTheirLimits) {
    const std::string opening = "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4";
    const std::string mateInTwo = "position fen 7k/8/8/8/8/8/R7/1R4K1 w - - 0 1";
    const std::string mated = "position fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";
    UciProcess uci;
    uci.Send("setoption name UCI_LimitStrength value true");
    for (int elo : {600, 1000, 1500, 2100}) {
        SCOPED_TRACE("UCI_Elo " + std::to_string(elo));
        uci.Send("setoption name UCI_Elo value " + std::to_string(elo));
        struct Case {
            std::string position;
            std::string go;
        } cases[] = {
            {opening, "go wtime 3000 btime 3000"},
            {opening, "go depth 4"},
            {opening, "go nodes 400"},
            {opening, "go depth 3 searchmoves a7a6 h7h5 d7d6"},
            {opening, "go wtime 3000 btime 3000 searchmoves a7a6 h7h5 d7d6"},
            {mateInTwo, "go mate 2"},
        };
        for (const Case& c : cases) {
            // The weak levels choose at random: a few tries each.
            for (int attempt = 0; attempt < 4; ++attempt) {
                SCOPED_TRACE(c.go);
                uci.Send(c.position);
                uci.Send(c.go);
                std::string answer = uci.WaitFor("bestmove", 5000);
                std::vector<std::string> lines = uci.TakeLines();
                ASSERT_NE(answer, "") << "no bestmove on its own";
                std::string move = Words(answer).at(1);
                ASSERT_TRUE(IsLegal(c.position, move)) << answer;
                std::string last;
                for (const std::string& line : lines)
                    if (!Field(line, "pv").empty()) last = line;
                ASSERT_NE(last, "") << "no info line with a move";
                EXPECT_NE(Field(last, "depth"), "") << last;
                EXPECT_NE(Field(last, "score"), "") << last;
                EXPECT_EQ(Field(last, "pv"), move) << last;
                if (c.go.find("searchmoves") != std::string::npos) {
                    EXPECT_TRUE(move == "a7a6" || move == "h7h5" || move == "d7d6") << answer;
                }
                if (c.go == "go nodes 400") {
                    for (const std::string& line : lines) {
                        if (!Field(line, "nodes").empty()) {
                            EXPECT_LE(std::stoll(Field(line, "nodes")), 400 + 64) << line;
                        }
                    }
                }
                if (c.go == "go mate 2") {
                    EXPECT_EQ(Field(last, "mate"), "2") << last;
                }
            }
        }

        // Infinite and ponder searches wait for stop, even for a side that has no move.
        for (const std::string& position : {opening, mated}) {
            SCOPED_TRACE(position);
            uci.Send(position);
            uci.Send("go infinite");
            EXPECT_EQ(uci.WaitFor("bestmove", 400), "");
            uci.Send("stop");
            std::string answer = uci.WaitFor("bestmove", 2000);
            ASSERT_NE(answer, "");
            if (position == mated) {
                EXPECT_EQ(answer, "bestmove 0000");
            } else {
                EXPECT_TRUE(IsLegal(position, Words(answer).at(1))) << answer;
            }
            uci.TakeLines();
        }
        uci.Send(opening);
        uci.Send("go ponder wtime 2000 btime 2000");
        EXPECT_EQ(uci.WaitFor("bestmove", 400), "");
        uci.Send("ponderhit");
        std::string answer = uci.WaitFor("bestmove", 3000);
        ASSERT_NE(answer, "");
        EXPECT_TRUE(IsLegal(opening, Words(answer).at(1))) << answer;
        uci.TakeLines();
    }
}

// A rated move is one move for the table, however many searches look below its root moves:
// the table's fill after it counts the entries of all of them (about 50 per mille of a 1 MB
// table for the twelfth rung, which looks four plies ahead), not only those of the last (2 or 3).
TEST(ZugwerkUci, ARatedMoveIsOneSearchForTheTable) {
    UciProcess uci;
    uci.Send("setoption name Hash value 1");
    uci.Send("setoption name StrengthRung value 11");
    uci.Send("position fen r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8");
    uci.Send("go depth 20");
    ASSERT_NE(uci.WaitFor("bestmove", 5000), "");
    std::string last;
    for (const std::string& line : uci.TakeLines())
        if (!Field(line, "hashfull").empty()) last = line;
    ASSERT_NE(last, "");
    EXPECT_EQ(Field(last, "depth"), "4") << last;
    EXPECT_GE(std::stoi(Field(last, "hashfull")), 20) << last;
}
