#pragma once

// One UCI conversation with a plug-in engine: reads commands from standard input, maps them
// onto the entry points, and prints the engine's reports as info lines and its move as
// bestmove. The search runs on a thread of its own so that stop and isready are answered.

#include <string>
#include <thread>
#include <vector>

#include "tools/uci/PluginLoader.h"

class UciSession {
  public:
    explicit UciSession(const PluginEntryPoints& entry);
    ~UciSession();

    // Reads and answers commands until quit or the end of input.
    void Run();
    // Searches a fixed set of positions to a fixed depth; prints total nodes and speed.
    void Bench(int depth);

  private:
    void Handle(const std::string& line);
    void Position(const std::vector<std::string>& words);
    void Go(const std::vector<std::string>& words);
    void SetOption(const std::vector<std::string>& words);
    // Hands the position to the engine; false when the engine refused the FEN or a move, and
    // then with the reason in error.
    bool SendPosition(std::string& error);
    // Sets the level and limits of words (a go command) and starts the search.
    void StartSearch(const std::vector<std::string>& words, bool ponder);
    void StopSearch();
    void PonderHit();
    bool EngineHasParameter(const char* name) const;

    PluginEntryPoints e;
    PgeCallbacks callbacks{};
    std::string fen;
    std::vector<std::string> moves;
    bool positionSound = true;
    std::string positionError;
    bool whiteToMove = true;
    std::string bookPath;
    int hashMegabytes = 16;
    bool limitStrength = false;
    int elo;  // UCI_Elo; the strongest rating offered until it is set
    int lines = 1;
    std::thread searchThread;
    bool pondering = false;
    std::vector<std::string> ponderGo;  // the go of the ponder search, for ponderhit
    bool quit = false;
};
