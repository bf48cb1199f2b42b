#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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
    constexpr const char* Signature = "Nodes searched  : 1082547";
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
    EXPECT_NE(out.find("option name UCI_Elo type spin"), std::string::npos) << out;
    std::size_t answers = 0;
    for (std::size_t at = out.find("bestmove"); at != std::string::npos;
         at = out.find("bestmove", at + 1))
        ++answers;
    EXPECT_EQ(answers, 2u) << out;
    EXPECT_EQ(out.find("bestmove (none)"), std::string::npos) << out;
}
