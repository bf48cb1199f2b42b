#include "tools/helpviewer/HelpRequest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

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
