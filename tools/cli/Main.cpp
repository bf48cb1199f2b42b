// pawnwise-cli: the program's core from the command line, for checking positions and for
// tests that run the real code from outside.
#include <cstdio>
#include <cstring>

#include "tools/cli/CliCommand.h"
#include "tools/cli/PgnCommands.h"
#include "tools/cli/RulesCommands.h"

namespace {

// Both the dispatch in main and the usage texts read this table, so a new command needs only its
// handler and a row here. The arguments text is printed after the name when the handler returns
// ExitUsage.
const CliCommand Commands[] = {
    {"fen", "\"<FEN>\"|-", RunFen},
    {"moves", "\"<FEN>\"|-", RunMoves},
    {"perft", "\"<FEN>\"|- <depth> [--divide]", RunPerft},
    {"pgn",
     "index [--figures] FILE | check FILE | read FILE [N] | delete FILE N | replace FILE N "
     "OTHERFILE (FILE - is standard input)",
     RunPgn},
    {"san", "\"<FEN>\"|- <text>...", RunSan},
    {"state", "\"<FEN>\"|- [<coordinate move>...]", RunState},
};

int PrintOverallUsage() {
    std::fputs("usage: pawnwise-cli", stderr);
    // A space goes before the first name and a bar before the later ones, as in "
    // fen|moves|perft".
    const char* separator = " ";
    for (const CliCommand& command : Commands) {
        std::fprintf(stderr, "%s%s", separator, command.name);
        separator = "|";
    }
    std::fputs(" <arguments>\n", stderr);
    return ExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return PrintOverallUsage();
    for (const CliCommand& command : Commands) {
        if (std::strcmp(argv[1], command.name) != 0) continue;
        // The handler sees neither the program name nor its own: for "perft FEN 3" argc is 4 here
        // and 2 there, with the FEN in argv[0].
        const int code = command.run(argc - 2, argv + 2);
        if (code == ExitUsage)
            std::fprintf(stderr, "usage: pawnwise-cli %s %s\n", command.name, command.arguments);
        return code;
    }
    return PrintOverallUsage();
}
