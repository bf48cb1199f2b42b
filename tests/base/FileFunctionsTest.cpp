/*
 * Works on real files in the temporary directory to check that renaming refuses to overwrite and
 * that deleting tells success from a missing file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/ByteString.h"

namespace fs = std::filesystem;

TEST(FileFunctions, RenameRefusesAnExistingTargetAndDeleteReportsMissingFiles) {
    // The process id keeps test processes that run side by side out of each other's directory.
    const fs::path dir =
        fs::temp_directory_path() / ("pawnwise-files-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string a = (dir / "a.pgn").string(), b = (dir / "b.pgn").string();
    std::ofstream(a) << "first";
    std::ofstream(b) << "second";

    EXPECT_FALSE(RenameFileByName(a.c_str(), b.c_str()));
    EXPECT_TRUE(DeleteFileByName(b.c_str()));
    EXPECT_FALSE(DeleteFileByName(b.c_str()));
    // The same rename that failed above succeeds now that b is gone.
    EXPECT_TRUE(RenameFileByName(a.c_str(), b.c_str()));
    EXPECT_FALSE(fs::exists(a));
    std::ifstream in(b);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "first");
    fs::remove_all(dir);
}
