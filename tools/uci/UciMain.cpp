// zugwerk-uci [--engine PATH] [bench [DEPTH]]: a UCI front end for an engine plug-in.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/uci/PluginLoader.h"
#include "tools/uci/UciSession.h"

// Runs an engine library as an interactive UCI session or for a single benchmark. An argument it
// cannot use ends the program with status 2 before loading, a failed load with status 1. The word
// after bench is read as the depth; one without leading digits gives 0, which selects the default
// depth.
int main(int argc, char** argv) {
    std::string path = DefaultPluginPath();
    bool bench = false;
    int benchDepth = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--engine" && i + 1 < argc) {
            path = argv[++i];
        } else if (arg == "bench") {
            bench = true;
            if (i + 1 < argc) benchDepth = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: zugwerk-uci [--engine PATH] [bench [DEPTH]]\n");
            return 2;
        }
    }
    PluginEntryPoints entry;
    std::string error;
    if (!LoadPlugin(path, entry, error)) {
        std::fprintf(stderr, "zugwerk-uci: %s\n", error.c_str());
        return 1;
    }
    UciSession session(entry);
    if (bench) {
        session.Bench(benchDepth);
    } else {
        session.Run();
    }
    return 0;
}
