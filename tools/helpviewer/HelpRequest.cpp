#include "tools/helpviewer/HelpRequest.h"

#include <filesystem>
#include <system_error>

namespace {

bool NamesExistingFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

CHelpRequest ParseHelpArguments(const std::vector<std::string>& args) {
    CHelpRequest request;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--quit-after-load") {
            request.quitAfterLoad = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            request.usage = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            request.error = "unknown option " + arg;
            return request;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() > 2) {
        request.error = "too many arguments";
        return request;
    }
    if (positional.empty()) return request;

    request.file = positional[0];
    const std::string::size_type hash = request.file.rfind('#');
    if (hash != std::string::npos && !NamesExistingFile(request.file)) {
        request.anchor = request.file.substr(hash + 1);
        request.file.erase(hash);
    }
    if (positional.size() == 2) {
        if (!request.anchor.empty()) {
            request.error = "anchor given twice";
            return request;
        }
        request.anchor = positional[1];
        // Accept "#Options" as well as "Options" for the separate anchor.
        if (!request.anchor.empty() && request.anchor[0] == '#') request.anchor.erase(0, 1);
    }
    return request;
}

const char* HelpUsageText() {
    return "Usage: pawnwise-help [--quit-after-load] [<file>[#<anchor>] [<anchor>]]\n"
           "Shows the Pawnwise light help file at an anchor.\n"
           "Without a file: PawnwiseZorav.htm beside this program, at Main_Contents.\n"
           "  --quit-after-load  load and scroll, then exit: 0 shown, 2 no file, 3 no anchor\n";
}
