#pragma once

#include <string>
#include <vector>

// What the help viewer was asked to show, read from its command line.
//
// The program starts the viewer as a separate process, without a shell, with one of
//     pawnwise-help <file>#<anchor>
//     pawnwise-help <file> <anchor>
//     pawnwise-help <file>
//     pawnwise-help
// A relative <file> that does not exist from the current folder is looked up in the viewer's
// own folder, so "PawnwiseZorav.htm#Options" works from anywhere; without a file the viewer
// shows PawnwiseZorav.htm from its own folder (at "Main_Contents" unless "#<anchor>" is given). The
// test hook
// --quit-after-load loads the page, scrolls to the anchor and exits with a status (see
// HelpExitCode) instead of running the window.
// A rectangle on the screen, in screen pixels.
struct CHelpRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

struct CHelpRequest {
    std::string file;    // as given; empty for the default help file
    std::string anchor;  // without the '#'; empty for the top of the page
    bool quitAfterLoad = false;
    CHelpRect near;      // --near X,Y,W,H: the window to stand beside (empty: none)
    bool usage = false;  // --help: print the usage and exit
    std::string error;   // non-empty: the command line made no sense
};

// Exit codes of the viewer.
enum HelpExitCode : int {
    HelpExitOk = 0,
    HelpExitUsage = 1,
    HelpExitNoFile = 2,    // --quit-after-load: the help file cannot be read
    HelpExitNoAnchor = 3,  // --quit-after-load: the page has no such anchor
};

inline constexpr const char* DefaultHelpFile = "PawnwiseZorav.htm";
inline constexpr const char* DefaultHelpAnchor = "Main_Contents";

// args without the program name. A '#' splits file and anchor unless the whole argument
// names an existing file.
CHelpRequest ParseHelpArguments(const std::vector<std::string>& args);

// Where the viewer's window (width x height, its frame included) goes on the available area
// of the screen: beside the near window, right of it or else left of it, where there is room;
// otherwise over its right part; without a near window in the middle. Always wholly on the
// area, smaller where it would not fit.
CHelpRect PlaceHelpWindow(const CHelpRect& nearWindow, int width, int height,
                          const CHelpRect& screen);

// The text printed for --help and for a bad command line.
const char* HelpUsageText();
