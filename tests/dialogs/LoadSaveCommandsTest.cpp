/*
 * Runs the load and save commands on real files and checks the game on the board, the messages and
 * the bytes on disk. A command returns only when it is through, so a test queues the answers
 * first: paths in chosenFiles, replies in choices, and steps for the dialogs with Then. A save
 * asks for the path, asks about a file that exists, shows the details dialog and only then writes;
 * a path that cannot be used stops it before the details. The fixture also hands the commands a
 * shared database, in which a test can see that a saved file was read again.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "controller/Autosave.h"
#include "dialogs/DialogResources.h"
#include "platform/Paths.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

// Adds to the dialog fixture a shared database that the commands reach through the dialog
// services, and helpers that turn a game into text that can be compared.
class LoadSaveTest : public DialogTest {
  protected:
    void SetUp() override {
        // Goes first, because the services set below take the board from the base fixture.
        DialogTest::SetUp();
        shared = std::make_unique<CDatabase>(&sharedReader);
        // The services hold plain pointers; the fixture stays the owner of the board and the
        // database.
        SetDialogServices(CDialogServices{board.get(), shared.get()});
    }
    void TearDown() override {
        // Undoes SetUp in reverse. The services must let go of the database before it is
        // destroyed, or they would keep a pointer to freed memory.
        SetDialogServices(CDialogServices{});
        shared.reset();
        DialogTest::TearDown();
    }

    void Load(const std::string& path) {
        // An empty path stands for a cancelled file dialog.
        chosenFiles.push_back(path);
        LoadGameCommand(*window);
    }
    // Saves through the whole sequence; the details dialog is closed with Done after
    // details(dialog) when given.
    void Save(const std::string& path, const Step& details = nullptr) {
        chosenFiles.push_back(path);
        // Saving over an existing file brings up a question, so an answer must be waiting.
        // Replacing (1) is queued unless the test has queued its own. The check follows links, so
        // a link to an existing file counts as well.
        if (choices.empty() && std::filesystem::exists(path)) choices.push_back(1);
        Then([details](CDialog& dialog) {
            if (details) details(dialog);
            Command(dialog, CommandOk);
        });
        SaveGameCommand(*window);
    }
    std::string Documents(const char* name) { return (documents / name).string(); }
    // The text a save is expected to write for this game. The const_cast is needed because
    // SetOptions changes the game's output options, and they stay changed on the game passed in.
    std::string Written(const CGame& game) {
        auto& writable = const_cast<CGame&>(game);
        writable.SetOptions(75, true, true, true, true, false);
        return writable.ToString().c_str();
    }
    static std::string MainLine(const CGame& game) {
        std::string line;
        // Follows the first child from the root, which leaves variations out. Each move is
        // followed by a blank, so two moves give "d4 d5 " and a game without moves gives "".
        for (const CGameNode* node = game.Root(); node->childCount > 0;) {
            node = node->children[0];
            line += std::string(node->moveText.c_str()) + " ";
        }
        return line;
    }
    // The Game moves dialog's text of the current game, with every box checked.
    std::string MovesText() {
        std::string text;
        Then([&text](CDialog& dialog) {
            text = dialog.GetText(IdMovesText).c_str();
            Command(dialog, CommandOk);
        });
        GameMovesCommand(*window);
        return text;
    }

    // Declared before the database, which is given its address: members are destroyed in reverse
    // order, so the reader outlives its user.
    CPgnReader sharedReader;
    std::unique_ptr<CDatabase> shared;
};

TEST_F(LoadSaveTest, FileDialogsAskForPgnFilesInTheDocumentsFolder) {
    Load("");
    chosenFiles.push_back("");
    // Called directly and not through Save, which would queue a step for a details dialog that
    // does not open after a cancel.
    SaveGameCommand(*window);
    ASSERT_EQ(fileDialogs.size(), 2u);
    const std::string folder = DocumentsFolder().c_str();
    for (const FileDialogOptions& options : fileDialogs) {
        EXPECT_STREQ(options.filterDescription, ".pgn file (*.pgn)");
        EXPECT_STREQ(options.filterPattern, "*.pgn");
        EXPECT_STREQ(options.defaultExtension, "pgn");
    }
    EXPECT_EQ(fileDialogFolders, (std::vector<std::string>{folder, folder}));
    EXPECT_EQ(fileDialogTitles, (std::vector<std::string>{"Select file", "New file"}));
    EXPECT_FALSE(fileDialogs[0].save);
    EXPECT_TRUE(fileDialogs[0].mustExist);
    EXPECT_TRUE(fileDialogs[1].save);
    EXPECT_TRUE(fileDialogs[1].confirmCreate);
    // An existing file is asked about by the command itself, with adding beside replacing.
    EXPECT_FALSE(fileDialogs[1].confirmOverwrite);
    EXPECT_TRUE(dialogOpenSeen);
    // Cancelled both: nothing changed, nothing written, the flag is down again.
    EXPECT_EQ(MainLine(*app->game), "");
    EXPECT_FALSE(std::filesystem::exists(AutosavePath().c_str()));
    EXPECT_FALSE(app->dialogOpen);
    EXPECT_TRUE(messages.empty());
}

// A test file, the White name expected from it, and whether its game starts from a FEN position,
// which decides where loading leaves the cursor.
struct PgnFile {
    const char* name;
    const char* white;
    bool startsFromFen;
};

TEST_F(LoadSaveTest, LoadsRealFilesAtTheirStartOrTheEndOfTheirMainLine) {
    const PgnFile files[] = {
        {"escape-lines.pgn", "A", false},
        {"fen-setup.pgn", "Study", true},
        {"latin1-old.pgn", "M\xFCller, J\xF6rg", false},
        {"program-export-crlf.pgn", "Carlsson, Per", false},
        {"site-export-utf8.pgn", "J\xC3\xBCrgen_M\xC3\xBCller", false},
        {"stray-text.pgn", "Smith \"Jr\" Bob", false},
    };
    for (const PgnFile& file : files) {
        SCOPED_TRACE(file.name);
        Load(std::string(PAWNWISE_TEST_DATA) + "/pgn/" + file.name);
        EXPECT_TRUE(messages.empty());
        CGame& game = *app->game;
        // Compared byte for byte. One expected name has the single bytes FC and F6, another the
        // pair C3 BC, so a conversion of either encoding would fail.
        EXPECT_EQ(std::string(game.GetWhite().c_str()), file.white);
        // Moves must exist, or the start and the end of the main line would be the same node and
        // the checks below would tell nothing.
        EXPECT_NE(MainLine(game), "");
        if (file.startsFromFen) {
            EXPECT_EQ(app->cursor.CurrentNode(), game.Root());
            EXPECT_EQ(Fen(*app->gamePosition), std::string(game.GetTag("FEN").c_str()));
        } else {
            EXPECT_EQ(app->cursor.CurrentNode(), game.LastMainLineNode());
            // The counter is one ahead of the moves made (3 after 1. e4 e5), so more than 1 means
            // that at least one move was played.
            EXPECT_GT(app->cursor.PlyCounter(), 1);
        }
        EXPECT_EQ(window->UpdateRect(), window->ClientRect());
        // Clears the area to repaint, so that the next file has to ask for its own.
        window->Validate();
    }
}

TEST_F(LoadSaveTest, AFileWithoutGamesChangesNothingAndAMissingOneSaysSo) {
    Play({"d4", "d5"});
    // Kept to compare by address later: after each failed load the very same game object must
    // still be installed.
    const CGame* game = app->game.get();
    WriteText(documents / "empty.pgn", " \r\n");
    Load(Documents("empty.pgn"));
    EXPECT_EQ(messages, std::vector<std::string>{"No game in " + Documents("empty.pgn")});
    // A first game that cannot be read is named, with the move that failed.
    WriteText(documents / "bad.pgn",
              "[White \"A\"]\n\n1. e4 e5 2. Ke3 *\n\n[White \"B\"]\n\n1. d4 *\n");
    messages.clear();
    Load(Documents("bad.pgn"));
    EXPECT_EQ(messages, std::vector<std::string>{
                            "Could not read game 1 of " + Documents("bad.pgn") +
                            ": line 3, column 13: illegal move Ke3 in the position after 1... e5"});
    messages.clear();
    Load(std::string(PAWNWISE_RESOURCES) + "/bitmaps/115.png");
    ASSERT_EQ(messages.size(), 1u);
    // Only the start is compared, since the rest depends on what the reader meets in the bytes of
    // the image.
    EXPECT_EQ(messages[0].rfind("Could not read game 1 of ", 0), 0u) << messages[0];
    EXPECT_EQ(app->game.get(), game);
    // The game on the board has moves, but it was never left, so no load that failed may autosave
    // it.
    EXPECT_FALSE(std::filesystem::exists(AutosavePath().c_str()));

    const std::string missing = Documents("no such file.pgn");
    messages.clear();
    Load(missing);
    EXPECT_EQ(messages, std::vector<std::string>{"Could not open " + missing});
    EXPECT_EQ(app->game.get(), game);
    EXPECT_EQ(MainLine(*app->game), "d4 d5 ");
}

TEST_F(LoadSaveTest, ALeadingCommentIsTheFirstGamesOpeningCommentAndShown) {
    WriteText(documents / "eco.pgn",
              "{Openings by ECO code}\n\n[ECO \"A00\"]\n\n1. g4 *\n\n[ECO \"A01\"]\n\n1. b3 *\n");
    Load(Documents("eco.pgn"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(MainLine(*app->game), "g4 ");
    // The comment stands before the first tag, so it belongs to the root and not to the move g4.
    EXPECT_EQ(app->game->Root()->comment, "Openings by ECO code");
    EXPECT_NE(MovesText().find("{Openings by ECO code} 1. g4"), std::string::npos);
}

TEST_F(LoadSaveTest, TheGameLeftIsAutosavedBeforeTheLoadedOneIsInstalled) {
    Play({"c4", "e5"});
    Load(std::string(PAWNWISE_TEST_DATA) + "/pgn/escape-lines.pgn");
    CPgnReader reader;
    // Opens the autosave file with a reader of its own, so the check sees what is on disk.
    CDatabase ring(&reader);
    ASSERT_TRUE(ring.Open(AutosavePath().c_str()));
    ASSERT_EQ(ring.GetIndex().Count(), 1);
    // GameAt hands over a game that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<CGame> left(ring.GameAt(0));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(MainLine(*left), "c4 e5 ");
    EXPECT_EQ(app->game->GetWhite(), "A");
}

TEST_F(LoadSaveTest, SavingReplacesTheFileAndTheSharedDatabaseSeesIt) {
    const std::string path = Documents("games.pgn");
    // Works on a copy in the documents folder, because the save below overwrites the file.
    WriteText(path, ReadText(std::string(PAWNWISE_TEST_DATA) + "/pgn/fen-setup.pgn"));
    Load(path);
    // More than one game to begin with; otherwise the count of 1 after the save would not show
    // that the file was replaced.
    ASSERT_GT(shared->GetIndex().Count(), 1);
    Play({"Nc6"});
    Save(path, [](CDialog& dialog) { dialog.SetText(IdEvent, "Replaced"); });
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(app->dialogOpen);
    // The file holds the one current game, written with everything but glyphs.
    EXPECT_EQ(ReadText(path), Written(*app->game));
    EXPECT_NE(ReadText(path).find("[Event \"Replaced\"]"), std::string::npos);
    // Nothing in the test opens the file again between the save and this line, so the save itself
    // must have brought the shared database up to date.
    EXPECT_EQ(shared->GetIndex().Count(), 1);
    Load(path);
    EXPECT_EQ(app->game->GetEvent(), "Replaced");
}

TEST_F(LoadSaveTest, AFileThatCannotBeCreatedIsReportedAndNothingIsWritten) {
    const std::string path = Documents("no folder/game.pgn");
    chosenFiles.push_back(path);
    SaveGameCommand(*window);
    // The blank at the end is part of the message.
    EXPECT_EQ(messages, std::vector<std::string>{"Could not open " + path + " "});
    EXPECT_EQ(opened, 0);  // no details dialog
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(app->dialogOpen);
}

// Until the new content is complete the old file stays as it was: while the details dialog
// is open (a crash or a kill there cost the whole file), and when the write fails (here a
// file-size limit stands for a full disk). The failure is reported; no temporary is left.
TEST_F(LoadSaveTest, SavingLeavesTheOldFileUntilTheNewOneIsCompleteAndReportsAFailure) {
    const std::string path = Documents("five.pgn");
    const std::string old = ReadText(std::string(PAWNWISE_TEST_DATA) + "/pgn/fen-setup.pgn");
    WriteText(path, old);
    Play({"e4", "e5"});
    std::string duringDetails;
    // Runs while the details dialog is open, after replacing was agreed to and before the write.
    Save(path, [&](CDialog&) { duringDetails = ReadText(path); });
    EXPECT_EQ(duringDetails, old);
    EXPECT_EQ(ReadText(path), Written(*app->game));

    WriteText(path, old);
    struct rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const struct rlimit saved = limit;
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, which the save can report.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    // The limit is lowered from inside the details dialog, so that it meets only what comes after
    // it, the write of the game. At 16 bytes the text cannot fit. Only the soft limit is changed,
    // because a lowered hard limit could not be raised again without privileges.
    Save(path, [&](CDialog&) {
        limit.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit is back by now, so no later write can raise the signal once its old handling
    // returns.
    std::signal(SIGXFSZ, previous);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Could not save the game to " + path + ": " + std::strerror(EFBIG));
    EXPECT_EQ(ReadText(path), old);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(documents))
        ++files;
    // Just five.pgn itself.
    EXPECT_EQ(files, 1u);
    EXPECT_FALSE(app->dialogOpen);
}

// Saving through a symbolic link replaces the file that it names, with the file's mode; a
// pipe is refused before anything waits on it.
TEST_F(LoadSaveTest, SavingFollowsALinkKeepsTheModeAndRefusesAPipe) {
    const std::string real = Documents("real.pgn");
    const std::string link = Documents("link.pgn");
    WriteText(real, "[White \"Old\"]\n\n*\n");
    // Owner only, which a file created with the common umask of 022 would not have, so the check
    // below can tell a kept mode from a new one.
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    // A relative target is resolved from the folder of the link, not from the working directory.
    ASSERT_EQ(::symlink("real.pgn", link.c_str()), 0);
    Play({"d4"});
    Save(link);
    EXPECT_TRUE(messages.empty());
    // Renaming a new file onto the link's own name would have turned the link into a plain file
    // and left real.pgn with the old game.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadText(real), Written(*app->game));
    EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    const std::string pipe = Documents("pipe.pgn");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    chosenFiles.push_back(pipe);
    const int dialogsBefore = opened;
    SaveGameCommand(*window);
    // No reply was queued for the question about an existing file: the refusal has to come before
    // it.
    EXPECT_EQ(messages, std::vector<std::string>{"Not a regular file " + pipe});
    EXPECT_EQ(opened, dialogsBefore);  // no details dialog
    EXPECT_FALSE(app->dialogOpen);
}

// A name with format characters and quotes is only a name: it is written to and reported
// as it is.
TEST_F(LoadSaveTest, FileNamesAreData) {
    // As a format string %s and %n would reach for arguments that are not there, and a shell would
    // act on the quotes and on $(name).
    const std::string path = Documents("%s%n \"quoted\" $(name).pgn");
    Play({"e4"});
    Save(path);
    EXPECT_TRUE(std::filesystem::exists(path));
    Load(path);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(MainLine(*app->game), "e4 ");
    // This file does not exist, so the name now passes through the error message too.
    Load(path + "x");
    EXPECT_EQ(messages, std::vector<std::string>{"Could not open " + path + "x"});
}

// Moves with a variation and comments from a file, more moves played, saved, loaded again:
// the same game on the board and in the Game moves text, the time stamps taken out.
TEST_F(LoadSaveTest, RoundTripKeepsTheWholeGame) {
    // The number before the first comma of a comment is the time of the move, and only that comma
    // divides: "5,plan: 3,5 pawns" is the time 5 and the comment "plan: 3,5 pawns", while "23000,"
    // leaves an empty comment.
    const std::string source = Documents("source.pgn");
    WriteText(source,
              "[Event \"Training\"]\n[Site \"Home\"]\n[Date \"2026.12.01\"]\n[Round \"1\"]\n"
              "[White \"Ann\"]\n[Black \"Bob\"]\n[Result \"*\"]\n[ECO \"C60\"]\n\n"
              "1. e4 {1500,King's pawn} e5 {23000,} (1... c5 {800,Sicilian} 2. Nf3 d6) 2. Nf3 "
              "{5,plan: 3,5 pawns} Nc6 *\n");
    Load(source);
    CGame& loaded = *app->game;
    const CGameNode* e4 = loaded.Root()->children[0];
    EXPECT_EQ(e4->MoveTime(), 1500u);
    EXPECT_EQ(e4->comment, "King's pawn");
    EXPECT_EQ(e4->children[0]->MoveTime(), 23000u);
    EXPECT_EQ(e4->children[0]->comment, "");
    ASSERT_EQ(e4->childCount, 2);
    EXPECT_EQ(e4->children[1]->comment, "Sicilian");
    EXPECT_EQ(e4->children[0]->children[0]->comment, "plan: 3,5 pawns");
    // White's main line moves add up to 1500 + 5 = 1505. The 800 of the variation's c5 does not
    // count for Black.
    EXPECT_EQ(app->cursor.WhiteTimeUsed(), 1505u);
    EXPECT_EQ(app->cursor.BlackTimeUsed(), 23000u);

    Play({"Bb5", "a6"});
    const std::string board = Fen(*app->gamePosition);
    const std::string saved = Documents("saved.pgn");
    Save(saved, [](CDialog& dialog) { dialog.SetText(IdSite, "Club"); });
    // Taken after the save, because the details dialog has changed the Site tag of the game on the
    // board.
    const std::string before = Written(*app->game);
    const std::string moves = MovesText();

    // Puts another game on the board, so that the checks below can only be met by what the file
    // gives back.
    NewGame();
    Load(saved);
    CGame& again = *app->game;
    EXPECT_EQ(Written(again), before);
    EXPECT_EQ(again.GetSite(), "Club");
    EXPECT_EQ(again.GetEco(), "C60");
    EXPECT_EQ(MainLine(again), "e4 e5 Nf3 Nc6 Bb5 a6 ");
    // The variation must come back as the second child of e4, behind the main line's e5.
    EXPECT_EQ(again.Root()->children[0]->children[1]->moveText, "c5");
    EXPECT_EQ(again.Root()->children[0]->comment, "King's pawn");
    EXPECT_EQ(Fen(*app->gamePosition), board);
    EXPECT_EQ(app->cursor.CurrentNode(), again.LastMainLineNode());
    EXPECT_EQ(MovesText(), moves);
    // Searches for the time of the first move, which must not appear beside its comment in the
    // Game moves text.
    EXPECT_EQ(moves.find("1500"), std::string::npos);
    EXPECT_TRUE(messages.empty());
}

}  // namespace
