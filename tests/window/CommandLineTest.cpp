/*
 * Covers the two stages of the program's command line. ParseProgramArguments takes the options out
 * of argv and joins the remaining paths, quoted and absolute, into one text; ApplyCommandLine
 * finds the book and game paths in such a text, storing the book in the settings and handing the
 * game back. Quoting is what keeps a path with blanks whole between the two.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../TempHome.h"
#include "platform/Registry.h"
#include "settings/ProgramOptions.h"
#include "settings/RegistrySettings.h"
#include "window/CommandLine.h"
#include "window/Program.h"

namespace {

class CommandLine : public TempHomeTest {};

// A text without two quoted paths loses its first and last character whatever they are. Thus
// /home/u/small.gbk becomes home/u/small.gb, which no longer ends in .gbk and is ignored. Endings
// are compared with case, so a.GBK is ignored too.
TEST_F(CommandLine, BookAndGamePathsComeOutOfTheText) {
    const struct {
        const char* text;
        const char* book;  // null: none stored
        const char* game;
    } cases[] = {
        {"\"/home/u/books/small.gbk\"", "/home/u/books/small.gbk", ""},
        {"/home/u/small.gbk;", "home/u/small.gbk", ""},  // unquoted: first and last go
        {"/home/u/small.gbk", nullptr, ""},
        {"\"/tmp/games.pgn\"", nullptr, "/tmp/games.pgn"},
        {"\".gbk\"", ".gbk", ""},
        {".gbk\"", nullptr, ""},  // five characters: ignored
        {"\"a.GBK\"", nullptr, ""},
        {"\"a.txt\"", nullptr, ""},
        {"", nullptr, ""},
        // Both arguments of `pawnwise big.pgn book.gbk`, in either order.
        {"\"/g/big.pgn\" \"/b/book.gbk\"", "/b/book.gbk", "/g/big.pgn"},
        {"\"/b/my book.gbk\" \"/g/big.pgn\"", "/b/my book.gbk", "/g/big.pgn"},
    };
    for (const auto& c : cases) {
        CRegistrySettings settings(RegistryCurrentUser(), ProgramSettingsKey);
        // Every row starts from a known value, which tells "nothing stored" apart from "an empty
        // name stored".
        settings.SetString(BookFileNameValue, "unchanged");
        CByteString game;
        ApplyCommandLine(CByteString(c.text), settings, game);
        CByteString book;
        settings.GetString(BookFileNameValue, book);
        EXPECT_EQ(book, c.book != nullptr ? c.book : "unchanged") << c.text;
        EXPECT_EQ(game, c.game) << c.text;
    }
}

TEST(ProgramArguments, OptionsAreTakenOutAndTheRestQuoted) {
    const char* argv[] = {"pawnwise", "--zoom", "3", "/tmp/my games.pgn"};
    CProgramArguments arguments = ParseProgramArguments(4, argv);
    EXPECT_EQ(arguments.zoom, 3);
    EXPECT_FALSE(arguments.help);
    EXPECT_TRUE(arguments.error.IsEmpty());
    EXPECT_EQ(arguments.commandLine, "\"/tmp/my games.pgn\"");

    const char* help[] = {"pawnwise", "--help"};
    EXPECT_TRUE(ParseProgramArguments(2, help).help);
    // One value is no number, the other is a number outside the accepted range; both must give an
    // error.
    const char* bad[][3] = {{"pawnwise", "--zoom", "x"}, {"pawnwise", "--zoom", "9"}};
    for (const auto& b : bad) EXPECT_FALSE(ParseProgramArguments(3, b).error.IsEmpty());
    // The option stands last, so there is no value to read after it.
    const char* missing[] = {"pawnwise", "--zoom"};
    EXPECT_FALSE(ParseProgramArguments(2, missing).error.IsEmpty());
    const char* equals[] = {"pawnwise", "--zoom=2"};
    EXPECT_EQ(ParseProgramArguments(2, equals).zoom, 2);
    const char* none[] = {"pawnwise"};
    EXPECT_EQ(ParseProgramArguments(1, none).commandLine, "");
}

TEST(ProgramArguments, AGameAndABookAreKeptWithAbsolutePathsAndAnythingElseIsRefused) {
    const std::string here = std::filesystem::current_path().string();
    // The test makes none of these files. The second path also shows that ".." is resolved:
    // books/../book.gbk becomes book.gbk in the current folder.
    const char* both[] = {"pawnwise", "big.pgn", "books/../book.gbk"};
    CProgramArguments arguments = ParseProgramArguments(3, both);
    EXPECT_TRUE(arguments.error.IsEmpty()) << arguments.error.c_str();
    const std::string expected = "\"" + here + "/big.pgn\" \"" + here + "/book.gbk\"";
    EXPECT_EQ(arguments.commandLine, expected.c_str());

    // At most one game and one book are taken, so a second of either kind is an error. A quote
    // inside a name would end the quoted path too early in the joined text, and A.PGN fails
    // because the ending is compared with case.
    const std::vector<std::vector<const char*>> refused = {
        {"pawnwise", "notes.txt"},      {"pawnwise", "a.pgn", "b.pgn"},
        {"pawnwise", "a.gbk", "b.gbk"}, {"pawnwise", "a.pgn", "extra"},
        {"pawnwise", "--verbose"},      {"pawnwise", "say\"hi\".pgn"},
        {"pawnwise", "A.PGN"},
    };
    for (const auto& r : refused) {
        const CProgramArguments refusal =
            ParseProgramArguments(static_cast<int>(r.size()), r.data());
        EXPECT_FALSE(refusal.error.IsEmpty()) << r.back();
    }
}

}  // namespace
