#pragma once

// The commands of pawnwise-cli that expose the rules code; each takes the arguments after
// its name and returns an exit code of CliCommand.h.
int RunFen(int argc, char** argv);    // "<FEN>": read and write back
int RunMoves(int argc, char** argv);  // "<FEN>": legal moves, coordinates and SAN
int RunPerft(int argc, char** argv);  // "<FEN>" <depth> [--divide]
int RunSan(int argc, char** argv);    // "<FEN>" <text>...: the move each text reads as
int RunState(int argc, char** argv);  // "<FEN>" [<coordinate move>...]: the game state code
