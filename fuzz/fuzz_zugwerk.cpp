// Feeds the engine arbitrary text: the first line as a FEN, every further line as a move, or,
// when it starts with "=", as "=Name value" for SetParameter (after the level, which would reset
// the search limits), then searches the result two plies deep. Nothing may crash, hang or read
// out of bounds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "plugins/zugwerk/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zugwerk::Engine& engine = zugwerk::Engine::Instance();
    static bool started = [&engine] {
        engine.Start(256, nullptr);
        return true;
    }();
    (void)started;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t line = text.find('\n');
    engine.SetPosition(text.substr(0, line).c_str());
    std::vector<std::pair<std::string, std::string>> parameters;
    while (line != std::string::npos) {
        std::size_t next = text.find('\n', line + 1);
        std::string item = text.substr(line + 1, next - line - 1);
        if (!item.empty() && item[0] == '=') {
            std::size_t blank = item.find(' ');
            parameters.push_back({item.substr(1, blank == std::string::npos ? blank : blank - 1),
                                  blank == std::string::npos ? "" : item.substr(blank + 1)});
        } else {
            engine.EnterMove(item.c_str());
        }
        line = next;
    }
    engine.SetBook("", PgeBookOff);
    engine.SetLevel(1, PgeUnlimitedSeconds, 0, 2);
    // The depth limit of two plies keeps every search short, whatever the parameters say.
    for (const auto& [name, value] : parameters) engine.SetParameter(name.c_str(), value.c_str());
    engine.Analyse();
    engine.SetParameter("MultiPV", "1");
    return 0;
}
