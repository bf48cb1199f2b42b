// Feeds the engine arbitrary text: the first line as a FEN, every further line as a move, then
// searches the result two plies deep. Nothing may crash, hang or read out of bounds.

#include <cstddef>
#include <cstdint>
#include <string>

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
    while (line != std::string::npos) {
        std::size_t next = text.find('\n', line + 1);
        engine.EnterMove(text.substr(line + 1, next - line - 1).c_str());
        line = next;
    }
    engine.SetBook("", PgeBookOff);
    engine.SetLevel(1, PgeUnlimitedSeconds, 0, 2);
    engine.Analyse();
    return 0;
}
