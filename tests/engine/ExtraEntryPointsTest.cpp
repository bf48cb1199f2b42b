// The optional entry points: bound when a plug-in has them, null when it lacks them, and
// never a reason to refuse a plug-in that has the fifteen.

#include <gtest/gtest.h>

#include <string>

#include "engine/EntryPoints.h"

namespace {

const std::string ProgramFolder = PAWNWISE_PROGRAM_FOLDER;

struct Bound {
    bool fifteen = false;
    CEngineExtraEntryPoints extra;
};

Bound BindBoth(const std::string& path) {
    Bound result;
    CLibrary library;
    if (!library.Open(path.c_str())) return result;
    CEngineEntryPoints entry;
    result.fifteen = BindEntryPoints(library, &entry);
    BindExtraEntryPoints(library, &result.extra);
    return result;
}

}  // namespace

TEST(ExtraEntryPointsTest, APlugInWithoutThemStillBinds) {
    Bound test = BindBoth(ProgramFolder + "/TestEngine.pge");
    EXPECT_TRUE(test.fifteen);
    EXPECT_EQ(test.extra.SetPositionChecked, nullptr);
    EXPECT_EQ(test.extra.EnterMoveChecked, nullptr);
    EXPECT_EQ(test.extra.SetLineCallback, nullptr);
}

#if defined(PAWNWISE_HAS_ZUGWERK)
TEST(ExtraEntryPointsTest, OurEngineHasThem) {
    Bound ours = BindBoth(ProgramFolder + "/Zugwerk.pge");
    EXPECT_TRUE(ours.fifteen);
    ASSERT_NE(ours.extra.SetPositionChecked, nullptr);
    ASSERT_NE(ours.extra.EnterMoveChecked, nullptr);
    EXPECT_NE(ours.extra.SetLineCallback, nullptr);
    // The side not to move in check: refused. A sound position, then a legal and an illegal move.
    EXPECT_EQ(ours.extra.SetPositionChecked("4k3/8/8/8/8/8/4R3/4K3 w - - 0 1"), 0);
    EXPECT_EQ(ours.extra.SetPositionChecked("4k3/8/8/8/8/8/4R3/4K3 b - - 0 1"), 1);
    EXPECT_EQ(ours.extra.EnterMoveChecked("e8e7"), 0);  // into the rook's file
    EXPECT_EQ(ours.extra.EnterMoveChecked("e8d7"), 1);
    EXPECT_EQ(ours.extra.EnterMoveChecked("e8d7"), 0);  // White to move now
}
#endif
