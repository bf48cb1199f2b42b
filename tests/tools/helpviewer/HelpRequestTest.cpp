/*
 * Checks two calculations that need no window: turning the arguments into a CHelpRequest, and
 * choosing the rectangle where the help window goes. Both are driven mainly by tables, with one
 * loop that makes the call and compares the result field by field. A request either carries a
 * non-empty error or holds usable fields, so the tests look at the error before they trust the
 * rest. One test touches the disk, because a hash in an argument may belong to a file's name.
 */
#include "tools/helpviewer/HelpRequest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// When error is true the other expected fields are not compared, so rows that expect a refusal
// leave them empty.
struct ArgumentCase {
    std::vector<std::string> args;
    std::string file;
    std::string anchor;
    bool quitAfterLoad;
    bool error;
};

TEST(HelpRequest, ReadsBothFormsOfFileAndAnchor) {
    const ArgumentCase cases[] = {
        {{"/opt/p/PawnwiseZorav.htm#Options"}, "/opt/p/PawnwiseZorav.htm", "Options", false, false},
        {{"PawnwiseZorav.htm", "GameMoves"}, "PawnwiseZorav.htm", "GameMoves", false, false},
        {{"PawnwiseZorav.htm", "#GameMoves"}, "PawnwiseZorav.htm", "GameMoves", false, false},
        {{"PawnwiseZorav.htm"}, "PawnwiseZorav.htm", "", false, false},
        {{"#About"}, "", "About", false, false},
        {{}, "", "", false, false},
        {{"--quit-after-load", "h.htm#A"}, "h.htm", "A", true, false},
        {{"h.htm#A", "--quit-after-load"}, "h.htm", "A", true, false},
        {{"--", "--odd.htm"}, "--odd.htm", "", false, false},
        {{"h.htm#A", "B"}, "", "", false, true},
        {{"a", "b", "c"}, "", "", false, true},
        {{"--zoom"}, "", "", false, true},
    };
    for (const ArgumentCase& c : cases) {
        const CHelpRequest request = ParseHelpArguments(c.args);
        const std::string label = c.args.empty() ? "(none)" : c.args[0];
        // The parser reports failure through a non-empty error text; the test checks that there is
        // one, not its wording.
        EXPECT_EQ(!request.error.empty(), c.error) << label;
        if (c.error) continue;
        EXPECT_EQ(request.file, c.file) << label;
        EXPECT_EQ(request.anchor, c.anchor) << label;
        EXPECT_EQ(request.quitAfterLoad, c.quitAfterLoad) << label;
        EXPECT_FALSE(request.usage) << label;
    }
}

TEST(HelpRequest, KeepsAnExistingFileWhoseNameHoldsAHash) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "pawnwise help#1.htm";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    // The file must still exist during both calls, hence the removal after them. The whole path
    // ends in "help#1.htm" and is not cut at its hash; with "#About" added, the cut falls at the
    // second hash and the first stays in the name.
    const CHelpRequest whole = ParseHelpArguments({path.string()});
    const CHelpRequest split = ParseHelpArguments({path.string() + "#About"});
    std::filesystem::remove(path);
    EXPECT_EQ(whole.file, path.string());
    EXPECT_EQ(whole.anchor, "");
    EXPECT_EQ(split.file, path.string());
    EXPECT_EQ(split.anchor, "About");
}

TEST(HelpRequest, HelpOptionAsksForTheUsage) {
    EXPECT_TRUE(ParseHelpArguments({"--help"}).usage);
    EXPECT_TRUE(ParseHelpArguments({"-h"}).usage);
}

}  // namespace

TEST(HelpRequest, NearNamesTheWindowToStandBeside) {
    const CHelpRequest request = ParseHelpArguments({"--near=10,-20,300,400", "h.htm#A"});
    ASSERT_TRUE(request.error.empty());
    EXPECT_EQ(request.near.left, 10);
    EXPECT_EQ(request.near.top, -20);
    EXPECT_EQ(request.near.width, 300);
    EXPECT_EQ(request.near.height, 400);
    EXPECT_EQ(request.anchor, "A");
    // Refused in turn: no numbers, three instead of four, a width of zero, and a letter after the
    // last number. A negative position is accepted, as -20 above shows.
    for (const char* bad : {"--near=", "--near=1,2,3", "--near=1,2,0,4", "--near=1,2,3,4x"})
        EXPECT_FALSE(ParseHelpArguments({bad}).error.empty()) << bad;
}

struct PlaceCase {
    const char* what;
    CHelpRect nearWindow;
    int width, height;
    CHelpRect expected;
};

TEST(HelpRequest, HelpWindowStandsBesideTheProgramAndWhollyOnTheScreen) {
    const CHelpRect screen{0, 0, 1280, 1024};
    // The gap to the program is 8 pixels: 100 + 600 + 8 = 708 at the right, 700 - 440 - 8 = 252 at
    // the left. With room on neither side the right edges line up, 1100 - 440 = 660. A top of 800
    // moves up to 1024 - 660 = 364, and an empty rectangle centres the window at (1280 - 440) / 2
    // = 420.
    const PlaceCase cases[] = {
        {"room at the right", {100, 50, 600, 700}, 440, 660, {708, 50, 440, 660}},
        {"room at the left only", {700, 50, 560, 700}, 440, 660, {252, 50, 440, 660}},
        {"no room beside: over its right part", {100, 0, 1000, 900}, 440, 660, {660, 0, 440, 660}},
        {"maximised", {0, 0, 1280, 1024}, 440, 660, {840, 0, 440, 660}},
        {"program partly off the bottom", {100, 800, 600, 700}, 440, 660, {708, 364, 440, 660}},
        {"program off the left edge", {-900, 10, 800, 500}, 440, 660, {0, 10, 440, 660}},
        {"taller than the screen", {100, 0, 600, 700}, 440, 2000, {708, 0, 440, 1024}},
        {"no program window", {}, 440, 660, {420, 182, 440, 660}},
    };
    for (const PlaceCase& c : cases) {
        const CHelpRect place = PlaceHelpWindow(c.nearWindow, c.width, c.height, screen);
        EXPECT_EQ(place.left, c.expected.left) << c.what;
        EXPECT_EQ(place.top, c.expected.top) << c.what;
        EXPECT_EQ(place.width, c.expected.width) << c.what;
        EXPECT_EQ(place.height, c.expected.height) << c.what;
        EXPECT_GE(place.left, screen.left) << c.what;
        EXPECT_LE(place.left + place.width, screen.left + screen.width) << c.what;
        EXPECT_GE(place.top, screen.top) << c.what;
        EXPECT_LE(place.top + place.height, screen.top + screen.height) << c.what;
    }
}
