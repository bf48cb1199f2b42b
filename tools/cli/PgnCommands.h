#pragma once

// The pgn command of pawnwise-cli, which exposes the game database and the PGN reader and
// writer: pgn index|read|check|delete|replace FILE ...; it takes the arguments after its
// name and returns an exit code of CliCommand.h.
int RunPgn(int argc, char** argv);
