/*
 * Turns the help viewer's command line into a CHelpRequest and works out where its window goes.
 * Neither part uses Qt: the parser asks the file system only whether a name with a '#' in it
 * exists, and the placement is plain arithmetic on rectangles. Parsing stops at the first mistake
 * it finds and returns it in the request's error field.
 */
#include "tools/helpviewer/HelpRequest.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

bool NamesExistingFile(const std::string& path) {
    // The error_code form makes trouble come back as false instead of an exception.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// "X,Y,W,H" with a positive width and height.
bool ParseRect(const std::string& text, CHelpRect& rect) {
    int x = 0, y = 0, w = 0, h = 0;
    char end = 0;
    // The final %c catches trailing text: "10,20,300,200" converts 4 items, while "10,20,300,200x"
    // converts 5 and is refused.
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d%c", &x, &y, &w, &h, &end) != 4 || w <= 0 || h <= 0)
        return false;
    rect = CHelpRect{x, y, w, h};
    return true;
}

// The gap between the two windows.
constexpr int Gap = 8;

}  // namespace

CHelpRect PlaceHelpWindow(const CHelpRect& nearWindow, int width, int height,
                          const CHelpRect& screen) {
    CHelpRect place;
    // The upper bound is kept at 1 or more because std::clamp needs its bounds in order.
    place.width = std::clamp(width, 1, std::max(1, screen.width));
    place.height = std::clamp(height, 1, std::max(1, screen.height));
    const int screenRight = screen.left + screen.width;
    const int screenBottom = screen.top + screen.height;
    if (nearWindow.IsEmpty()) {
        place.left = screen.left + (screen.width - place.width) / 2;
        place.top = screen.top + (screen.height - place.height) / 2;
    } else {
        const int right = nearWindow.left + nearWindow.width + Gap;
        const int left = nearWindow.left - Gap - place.width;
        // On a screen from 0 to 1920 with a help window 600 wide, a near window at 100, 800 wide,
        // gives right = 908, which ends at 1508 and fits. With the near window at 1000, right =
        // 1808 would end at 2408, so left = 392 is taken.
        if (right + place.width <= screenRight) {
            place.left = right;
        } else if (left >= screen.left) {
            place.left = left;
        } else {
            place.left = nearWindow.left + nearWindow.width - place.width;
        }
        place.top = nearWindow.top;
    }
    // Pulls the window back when the near window lies partly off the screen. The size was cut to
    // the screen first, which keeps these bounds in order on a screen that is not empty.
    place.left = std::clamp(place.left, screen.left, screenRight - place.width);
    place.top = std::clamp(place.top, screen.top, screenBottom - place.height);
    return place;
}

CHelpRequest ParseHelpArguments(const std::vector<std::string>& args) {
    CHelpRequest request;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--quit-after-load") {
            request.quitAfterLoad = true;
        } else if (!optionsEnded && arg.rfind("--near=", 0) == 0) {
            if (!ParseRect(arg.substr(7), request.near)) {
                request.error = "--near needs X,Y,WIDTH,HEIGHT";
                return request;
            }
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            request.usage = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            request.error = "unknown option " + arg;
            return request;
        } else {
            // Also gets a lone "-" and whatever follows "--", so a file name may begin with a
            // dash.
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
    // The last '#' splits: "a#b.htm#Options" gives "a#b.htm" and "Options", unless a file has that
    // whole name. "#Options" alone leaves file empty, which stands for the default help file.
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
    return "Usage: pawnwise-help [--quit-after-load] [--near=X,Y,W,H] [<file>[#<anchor>] "
           "[<anchor>]]\n"
           "Shows the Pawnwise light help file at an anchor.\n"
           "Without a file: PawnwiseZorav.htm beside this program, at Main_Contents.\n"
           "  --near=X,Y,W,H     open beside that window (screen pixels), on the screen\n"
           "  --quit-after-load  load and scroll, then exit: 0 shown, 2 no file, 3 no anchor\n";
}
