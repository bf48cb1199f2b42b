#pragma once

// One command of pawnwise-cli: its name, the synopsis of its arguments for the usage line,
// and the handler, which gets the arguments after the command name.
struct CliCommand {
    const char* name;
    const char* arguments;
    int (*run)(int argc, char** argv);
};

// Exit codes of every command.
inline constexpr int ExitOk = 0;
inline constexpr int ExitIllegalMove = 1;  // the handler has said which move
inline constexpr int ExitUsage = 2;        // the caller prints the command's usage line
