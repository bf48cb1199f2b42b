/*
 * Checks where the configuration, documents and program folders are found, and how device paths
 * that begin with a My Documents folder are turned into real ones. The tests run on the
 * TempHomeTest fixture, which supplies the home, config and documents paths. They change
 * environment variables or the user-dirs.dirs file between calls, so the functions must look at
 * the current state again and not remember an earlier answer.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/Paths.h"
#include "tests/TempHome.h"

namespace fs = std::filesystem;

using Paths = TempHomeTest;

TEST_F(Paths, ConfigFolderFollowsXdgOnlyWhenAbsolute) {
    EXPECT_EQ(std::string(ConfigFolder().c_str()), config.string());
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    // A relative value counts as unset; otherwise the folder would depend on the working
    // directory.
    EXPECT_EQ(std::string(ConfigFolder().c_str()), (home / ".config").string());
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(std::string(ConfigFolder().c_str()), (home / ".config").string());
}

TEST_F(Paths, DocumentsFolderComesFromTheEnvironmentUserDirsOrDefaultAndIsCreated) {
    EXPECT_EQ(std::string(DocumentsFolder().c_str()), documents.string());
    EXPECT_TRUE(fs::is_directory(documents));

    ::unsetenv("XDG_DOCUMENTS_DIR");
    // With the variable gone this file is consulted. $HOME has to be expanded, and the comment and
    // the desktop entry passed over.
    WriteText(config / "user-dirs.dirs",
              "# written by xdg-user-dirs-update\n"
              "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
              "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(std::string(DocumentsFolder().c_str()), (home / "Dokumente").string());
    // Nothing in the test made this folder, so asking for it must have created it.
    EXPECT_TRUE(fs::is_directory(home / "Dokumente"));

    // A relative entry is ignored like a relative variable, and the default below home is used.
    WriteText(config / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"relative\"\n");
    EXPECT_EQ(std::string(DocumentsFolder().c_str()), (home / "Documents").string());

    // A pipe there would block, a device never end: neither is read.
    fs::remove(config / "user-dirs.dirs");
    ASSERT_EQ(::mkfifo((config / "user-dirs.dirs").c_str(), 0600), 0);
    EXPECT_EQ(std::string(DocumentsFolder().c_str()), (home / "Documents").string());
    fs::remove(config / "user-dirs.dirs");
    fs::create_symlink("/dev/zero", config / "user-dirs.dirs");
    EXPECT_EQ(std::string(DocumentsFolder().c_str()), (home / "Documents").string());
}

TEST_F(Paths, DevicePathsBelowMyDocumentsMapToTheDocumentsFolder) {
    fs::create_directories(documents / "Books");
    WriteText(documents / "Books/TBXBook.GBK", "");
    const std::string docs = documents.string();
    struct Case {
        const char* device;
        std::string expected;
    };
    // Names that exist are matched without regard to case, so books\tbxbook.gbk becomes
    // Books/TBXBook.GBK; names that do not exist keep their spelling. The prefix must end at a
    // separator or at the end of the path, which is why \My Documentsx is returned unchanged.
    const Case cases[] = {
        {"\\My documents\\tbxbook.gbk", docs + "/tbxbook.gbk"},
        {"\\MY DOCUMENTS\\books\\tbxbook.gbk", docs + "/Books/TBXBook.GBK"},
        {"\\My Documents\\new\\file.pgn", docs + "/new/file.pgn"},
        {"\\My Documents", docs},
        {"\\My Documentsx\\a.pgn", "\\My Documentsx\\a.pgn"},
        {"\\Windows\\a.pgn", "\\Windows\\a.pgn"},
        {"/srv/books/My Book.gbk", "/srv/books/My Book.gbk"},
        {"book.gbk", "book.gbk"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(std::string(MapDevicePath(c.device).c_str()), c.expected);
    }
}

TEST_F(Paths, ProgramFolderHoldsTheRunningExecutable) {
    const fs::path folder = ProgramFolder().c_str();
    EXPECT_TRUE(folder.is_absolute());
    // Comparing file identity instead of text lets the test pass however the folder's path is
    // spelled.
    EXPECT_TRUE(
        fs::equivalent(folder / fs::read_symlink("/proc/self/exe").filename(), "/proc/self/exe"));
}
