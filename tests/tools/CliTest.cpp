/*
 * Runs the command-line program as a separate process and compares its exit code and exact output
 * with what is expected. Arguments pass through a shell, so a FEN or path with spaces needs quotes
 * and standard input can be redirected from a temporary file. The exit codes follow one scheme: 0
 * for success, 1 for bad chess data or files, 2 for wrong usage. Game numbers start at 0, while
 * lines and columns start at 1.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A code of -1 means the command could not be started or did not exit normally; it matches none of
// the expected codes.
struct Result {
    int code;
    std::string output;  // standard output, then standard error
};

// Runs pawnwise-cli with arguments already quoted for the shell.
Result RunCli(const std::string& arguments) {
    // The quotes around the program keep a path with spaces in one piece. The final 2>&1 sends
    // error messages into the same pipe, because popen captures only standard output.
    const std::string command = std::string("'") + PAWNWISE_CLI + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, ""};
    std::string output;
    char buffer[4096];
    // The pipe is read to its end before pclose waits for the process. Waiting first could hang,
    // as a program with much output blocks once the pipe is full.
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    // pclose returns a wait status, not the exit code, so the code has to be extracted from it.
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Writes text to a temporary file for a command's standard input; removed on destruction.
struct CInput {
    explicit CInput(const std::string& text) {
        // A writable array, because mkstemp replaces the X characters in place with the name it
        // chose.
        char name[] = "/tmp/pawnwise-cli-input-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd >= 0) ::close(fd);
        path = name;
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // before any command opens it.
        std::ofstream(path, std::ios::binary) << text;
    }
    ~CInput() { ::unlink(path.c_str()); }
    std::string path;
};

// The single quotes are part of the string: they make the FEN, with its spaces, a single shell
// argument.
constexpr const char* Start = "'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1'";

TEST(Cli, RulesCommands) {
    // The first case shows how a FEN is tidied: White has no rook on h1, so K is dropped, the
    // half-move clock of -3 becomes 0 and move number 0 becomes 1. A well-formed but illegal move
    // such as e2e5 exits with 1, while the malformed e2 is a usage error and exits with 2. The san
    // command prints "none" for text it cannot match and still exits with 0.
    const struct {
        std::string arguments;
        int code;
        std::string output;
    } cases[] = {
        {"fen 'r3k2r/8/8/8/8/8/8/R3K3 w KQkq - -3 0'", 0, "r3k2r/8/8/8/8/8/8/R3K3 w Qkq - 0 1\n"},
        {"moves 'k7/8/8/8/8/8/8/K6R w - - 0 1'", 0,
         "a1b1 Kb1\na1b2 Kb2\na1a2 Ka2\nh1h2 Rh2\nh1h3 Rh3\nh1h4 Rh4\nh1h5 Rh5\nh1h6 Rh6\n"
         "h1h7 Rh7\nh1h8 Rh8+\nh1g1 Rg1\nh1f1 Rf1\nh1e1 Re1\nh1d1 Rd1\nh1c1 Rc1\nh1b1 Rb1\n"},
        {std::string("san ") + Start + " e4 Nf3 O-O Nd2 e2e4", 0, "e2e4\ng1f3\nnone\nnone\ne2e4\n"},
        {std::string("state ") + Start + " f2f3 e7e5 g2g4 d8h4", 0, "1\n"},
        {std::string("state ") + Start, 0, "0\n"},
        {std::string("state ") + Start + " e2e5", 1, "illegal move: e2e5\n"},
        // Only legal moves read: not the other side's, not out of check, not a promotion
        // without its piece; an en-passant square no double step left is dropped.
        {std::string("state ") + Start + " e7e5", 1, "illegal move: e7e5\n"},
        {"san 'rnbqkbnr/ppppp1pp/5p2/7Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 1 2' a6 Kf7 g6", 0,
         "none\nnone\ng7g6\n"},
        {"san '2r1k3/3P4/8/8/8/8/8/4K3 w - - 0 1' dxc8 d8 dxc8=Q", 0, "none\nnone\nd7c8q\n"},
        {"fen '4k3/8/8/8/3pP3/8/3P4/4K3 w - e3 0 2'", 0, "4k3/8/8/8/3pP3/8/3P4/4K3 w - - 0 2\n"},
        // Move numbers past 16 bits come back as they went in; an absurd one as the bound.
        {"fen '4k3/8/8/8/8/8/8/4K3 b - - 40000 99999'", 0,
         "4k3/8/8/8/8/8/8/4K3 b - - 40000 99999\n"},
        {"fen '4k3/8/8/8/8/8/8/4K3 w - - 0 99999999999999999999'", 0,
         "4k3/8/8/8/8/8/8/4K3 w - - 0 1000000000\n"},
        {std::string("state ") + Start + " e2", 2,
         "usage: pawnwise-cli state \"<FEN>\"|- [<coordinate move>...]\n"},
        {"perft", 2, "usage: pawnwise-cli perft \"<FEN>\"|- <depth> [--divide]\n"},
        {std::string("perft ") + Start + " x3", 2,
         "usage: pawnwise-cli perft \"<FEN>\"|- <depth> [--divide]\n"},
        {"fen", 2, "usage: pawnwise-cli fen \"<FEN>\"|-\n"},
        {std::string("san ") + Start, 2, "usage: pawnwise-cli san \"<FEN>\"|- <text>...\n"},
        {"", 2, "usage: pawnwise-cli fen|moves|perft|pgn|san|state <arguments>\n"},
        {"frobnicate", 2, "usage: pawnwise-cli fen|moves|perft|pgn|san|state <arguments>\n"},
    };
    for (const auto& c : cases) {
        const Result result = RunCli(c.arguments);
        EXPECT_EQ(result.code, c.code) << c.arguments;
        EXPECT_EQ(result.output, c.output) << c.arguments;
    }
}

TEST(Cli, PerftCountsAndDivides) {
    Result result = RunCli(std::string("perft ") + Start + " 3");
    EXPECT_EQ(result.code, 0);
    // The elapsed time differs between runs, so the comparison stops before "ms: ". If that label
    // were missing, find would return npos, the whole output would be compared and the check would
    // fail.
    EXPECT_EQ(result.output.substr(0, result.output.find("ms: ")), "nodes: 8902\n");
    // The option is placed before the FEN here, although the usage text shows it last; both the
    // position and the depth must still be recognised.
    result = RunCli(std::string("perft --divide ") + Start + " 2");
    EXPECT_EQ(result.code, 0);
    // 24 characters cover two full lines of 9 and the 6 of "b1a3: ". Each of the 20 first moves
    // has 20 replies, which gives the 400 nodes below.
    EXPECT_EQ(result.output.substr(0, 24), "a2a3: 20\na2a4: 20\nb1a3: ");
    EXPECT_NE(result.output.find("h2h4: 20\nnodes: 400\nms: "), std::string::npos);
}

std::string FileText(const std::string& path) {
    // Binary mode keeps line endings as they are, so the bytes of untouched games can be compared
    // exactly.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Cli, PgnCommands) {
    char folder[] = "/tmp/pawnwise-cli-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string games = std::string(folder) + "/games.pgn";
    const std::string other = std::string(folder) + "/other.pgn";
    // The three texts are kept apart because their sizes give the offsets the index must report:
    // 42, 38 and 31 bytes, so the games end at 42, 80 and 111.
    const std::string first = "[White \"A\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n\n";
    const std::string second = "[White \"B\"]\n[ECO \"A40\"]\n\n1. d4 Kd7 *\n\n";
    const std::string third = "[White \"C\"]\n\n1. c4 {English} *\n";
    std::ofstream(games, std::ios::binary) << first << second << third;
    std::ofstream(other, std::ios::binary) << "[White \"Z\"]\n\n1. Nf3 *\n";
    const std::string file = "'" + games + "'";

    Result result = RunCli("pgn index " + file);
    EXPECT_EQ(result.code, 0);
    const std::string end0 = std::to_string(first.size());
    const std::string end1 = std::to_string(first.size() + second.size());
    const std::string end2 = std::to_string(first.size() + second.size() + third.size());
    // Each row holds the game number, the start and the end of its bytes, then tags separated by
    // tabs. A game's end is the next one's start, so the ranges leave no gap. The second and third
    // games have no Result tag and show "*".
    EXPECT_EQ(result.output, "0\t0\t" + end0 + "\tA\t\t\t\t\t\t1-0\n1\t" + end0 + "\t" + end1 +
                                 "\tB\t\t\t\tA40\t\t*\n2\t" + end1 + "\t" + end2 +
                                 "\tC\t\t\t\t\t\t*\n");

    result = RunCli("pgn check " + file);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.output,
              "game 1: line 9, column 7: illegal move Kd7 in the position after 1. d4\ngames: 3\n"
              "failed: 1\n");

    result = RunCli("pgn read " + file + " 2");
    EXPECT_EQ(result.code, 0);
    // Reading prints a normalised game: the seven standard tags come in fixed order, empty if
    // absent, and lines end in CR LF although the file has plain LF.
    EXPECT_EQ(result.output,
              "[Event \"\"]\r\n[Site \"\"]\r\n[Date \"\"]\r\n[Round \"\"]\r\n"
              "[White \"C\"]\r\n[Black \"\"]\r\n[Result \"*\"]\r\n\r\n1. c4 {English} *\r\n\r\n");
    result = RunCli("pgn read " + file + " 2>/dev/null");
    EXPECT_EQ(result.code, 1);  // game 1 fails
    // The failing game in the middle does not stop the command: the games before and after it are
    // both printed.
    EXPECT_NE(result.output.find("1. e4 e5 1-0"), std::string::npos);
    EXPECT_NE(result.output.find("1. c4 {English} *"), std::string::npos);
    EXPECT_NE(
        RunCli("pgn read " + file)
            .output.find(
                "game 1: Error while parsing: line 9, column 7: illegal move Kd7 in the position "
                "after 1. d4\n"),
        std::string::npos);

    result = RunCli("pgn replace " + file + " 1 '" + other + "'");
    EXPECT_EQ(result.code, 0) << result.output;
    // Replacing game 1 must leave the bytes of the game before it untouched. The game that failed
    // is the one replaced, so the check now passes for all three.
    EXPECT_EQ(FileText(games).substr(0, first.size()), first);
    EXPECT_NE(FileText(games).find("[White \"Z\"]"), std::string::npos);
    EXPECT_EQ(RunCli("pgn check " + file).output, "games: 3\nfailed: 0\n");

    // Deletes the first game, which moves the others down by one. The cases further on rely on the
    // two games left here.
    result = RunCli("pgn delete " + file + " 0");
    EXPECT_EQ(result.code, 0) << result.output;
    EXPECT_EQ(FileText(games).find("[White \"A\"]"), std::string::npos);
    EXPECT_NE(FileText(games).find("[White \"Z\"]"), std::string::npos);
    EXPECT_EQ(RunCli("pgn check " + file).output, "games: 2\nfailed: 0\n");

    const std::string pipe = std::string(folder) + "/pipe.pgn";
    // Opening a pipe that nobody writes to blocks, so a command that simply opened it would hang
    // this test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // These cases run after the edits above, hence "(2 games)". A game number that is too large or
    // not a number exits with 1, since the command itself was well formed; a missing number or an
    // unknown subcommand exits with 2 and prints the usage.
    const struct {
        std::string arguments;
        int code;
        std::string output;
    } errors[] = {
        {"pgn delete " + file + " 5", 1, "pawnwise-cli: no game 5 in " + games + " (2 games)\n"},
        {"pgn delete " + file + " x", 1, "pawnwise-cli: no game x in " + games + " (2 games)\n"},
        {"pgn index /nonexistent.pgn", 1, "pawnwise-cli: File not found /nonexistent.pgn\n"},
        // A folder, a pipe or a device is refused, never read as an empty or endless file.
        {"pgn index '" + std::string(folder) + "'", 1,
         "pawnwise-cli: Not a regular file " + std::string(folder) + "\n"},
        {"pgn check /dev/zero", 1, "pawnwise-cli: Not a regular file /dev/zero\n"},
        {"pgn read /dev/urandom", 1, "pawnwise-cli: Not a regular file /dev/urandom\n"},
        {"pgn index '" + pipe + "'", 1, "pawnwise-cli: Not a regular file " + pipe + "\n"},
        {"pgn replace " + file + " 0 /dev/zero", 1, "pawnwise-cli: Not a regular file /dev/zero\n"},
        {"pgn frob " + file, 2,
         "usage: pawnwise-cli pgn index [--figures] FILE | check FILE | read FILE [N] | delete "
         "FILE N | replace FILE N OTHERFILE (FILE - is standard input)\n"},
        {"pgn delete " + file, 2,
         "usage: pawnwise-cli pgn index [--figures] FILE | check FILE | read FILE [N] | delete "
         "FILE N | replace FILE N OTHERFILE (FILE - is standard input)\n"},
    };
    for (const auto& c : errors) {
        result = RunCli(c.arguments);
        EXPECT_EQ(result.code, c.code) << c.arguments;
        EXPECT_EQ(result.output, c.output) << c.arguments;
    }
    ::unlink(games.c_str());
    ::unlink(other.c_str());
    ::unlink(pipe.c_str());
    ::rmdir(folder);
}

}  // namespace

// "-" reads a FEN or a PGN file from standard input; pgn check names every game that
// fails, with its line and column, the text that failed and why.
TEST(Cli, StandardInputAndWhereGamesFail) {
    // The line ends in CR LF, and neither character may reach the parsed FEN or the printed one.
    const CInput fen("k7/8/8/8/8/8/8/K6R w - - 0 1\r\n");
    Result result = RunCli("fen - < '" + fen.path + "'");
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.output, "k7/8/8/8/8/8/8/K6R w - - 0 1\n");
    EXPECT_EQ(RunCli("san - Rh8 < '" + fen.path + "'").output, "h1h8\n");

    // Builds 1001 variations, each opened inside the one before. The first 1000 are accepted; the
    // last "(" is the error. It stands in column 8 + 1000 * 9 + 2 = 9010, as the main line has 8
    // characters and each variation adds 9.
    std::string deep = "1. e4 e5";
    for (int i = 0; i < 1001; ++i) deep += " (1... d5";
    const CInput games(
        "[White \"A\"]\n\n1. e4 e5 2. Nf3 1-0\n\n"
        "[White \"B\"]\n\n1. e4 e5 2. Nf3 Nf6 3. Qh8 *\n\n"
        "[White \"C\"]\n\n1. d4 (1. e4 c5 2. Ke3) d5 *\n\n"
        "[White \"D\"]\n\n" +
        deep +
        "\n\n"
        "[White \"\xc3\x89mile\"]\n\n1. d4 {\xc3\xa9t\xc3\xa9} Nf6 {never closed\n");
    result = RunCli("pgn check - < '" + games.path + "'");
    EXPECT_EQ(result.code, 1);
    // Columns count characters, not bytes. In the last game the two accented letters take two
    // bytes each, yet the open brace is reported in column 17, where counting bytes would give 19.
    EXPECT_EQ(result.output,
              "game 1: line 7, column 24: illegal move Qh8 in the position after 2... Nf6\n"
              "game 2: line 11, column 20: illegal move Ke3 in the position after 1... c5, in a "
              "variation\n"
              "game 3: line 15, column 9010: variation nested deeper than 1000\n"
              "game 4: line 19, column 17: unterminated comment\n"
              "games: 5\nfailed: 4\n");
    // Moves in stray text are a game that fails, and so is a game cut where a move is due.
    const CInput stray(
        "[White \"A\"]\n\n1. e4 (1. d4 d5 *) e5 *\n\nZz 1. e4 e5 *\n\n[White \"B\"]\n\n1. d4 2.");
    result = RunCli("pgn check - < '" + stray.path + "'");
    EXPECT_EQ(result.code, 1);
    // The "*" inside the variation already ends game 0, so the ")" after it begins game 1 from the
    // starting position. Zz begins game 2 in the same way. In game 3 the last line has 8
    // characters, and column 9 is the place just past them where a move was due.
    EXPECT_EQ(result.output,
              "game 1: line 3, column 18: \")\" where a move is due, in the starting position\n"
              "game 2: line 5, column 1: illegal move Zz in the starting position\n"
              "game 3: line 9, column 9: the file ends where a move or a result is due, in the "
              "position after 1. d4\n"
              "games: 4\nfailed: 3\n");

    result = RunCli("pgn read - 0 < '" + games.path + "'");
    EXPECT_EQ(result.code, 0);
    EXPECT_NE(result.output.find("[White \"A\"]"), std::string::npos);
    result = RunCli("pgn index - < '" + games.path + "'");
    EXPECT_EQ(result.code, 0);
    // One row per game, though four of the five fail the check: indexing does not depend on the
    // moves being legal.
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 5);
    result = RunCli("pgn index --figures - < '" + games.path + "'");
    EXPECT_EQ(result.code, 0);
    // Sizes and memory use vary, so apart from the number of games just the labels are compared.
    EXPECT_EQ(result.output.find("games: 5\nbytes: "), 0u) << result.output;
    EXPECT_NE(result.output.find("heap bytes per game: "), std::string::npos);
}
