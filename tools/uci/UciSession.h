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
    void SendPosition();
    void StopSearch();

    PluginEntryPoints e;
    PgeCallbacks callbacks{};
    std::string fen;
    std::vector<std::string> moves;
    std::string bookPath;
    int hashMegabytes = 16;
    bool limitStrength = false;
    int elo = 2400;
    std::thread searchThread;
    bool quit = false;
};
