#include <sys/stat.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cstring>

#include "ProgramFixture.h"
#include "controller/Autosave.h"
#include "controller/SearchControl.h"
#include "game/Game.h"
#include "platform/OwnerName.h"
#include "platform/Registry.h"
#include "platform/ui/Services.h"
#include "window/CommandIds.h"
#include "window/CommandLine.h"
#include "window/InfoPanel.h"

namespace {

class Program : public ProgramFixture {
  protected:
    // Runs the whole entry point; once the message loop runs, act() and then Exit.
    int RunProgram(const CByteString& commandLine, std::function<void()> act = {}) {
        // The timer goes with this call, so that it never fires into a later start.
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [this, act] {
            if (MainWindow() == nullptr) return;
            if (act) act();
            SendCommand(CommandExit);
        });
        timer.start(0);
        return ProgramEntry(TestPlatform(), commandLine);
    }
    std::filesystem::path AutosaveFile() { return documents / "tbxautosave.pgn"; }
};

std::vector<std::string> Steps() {
    std::vector<std::string> names;
    for (const char* step : ProgramSteps()) names.emplace_back(step);
    return names;
}

TEST_F(Program, StartsInOrderAndStopsThroughExit) {
    WriteText(folder / "Zugwerk.dll", "left over");
    std::string titleAtEngine;
    bool threadRan = false;
    const int code = RunProgram(CByteString(), [&] {
        titleAtEngine = Frame() != nullptr ? Frame()->windowTitle().toStdString() : "";
        threadRan = HasEngineThread() && EngineThread().HasThread();
        AppState().options.autoAnswer = false;
        PlayMoves({"e2e4", "e7e5"});
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(titleAtEngine, "Pawnwise light - White to move");
    EXPECT_TRUE(threadRan);
    EXPECT_FALSE(std::filesystem::exists(folder / "Zugwerk.dll"));
    const std::vector<std::string> expected = {
        "program folder",
        "main window",
        "callbacks, events and timer",
        "command line",
        "bitmaps",
        "window shown",
        "reader and database",
        "autosave restored",
        "levels",
        "engine",
        "engine thread",
        "message loop",
        "clean-up",
        "levels saved",
    };
    EXPECT_EQ(Steps(), expected);
    EXPECT_EQ(MainWindow(), nullptr);
    // Exit autosaved the game, and the next start installs it again.
    EXPECT_NE(ReadText(AutosaveFile()).find("1. e4"), std::string::npos);
    ASSERT_TRUE(Initialise(CByteString()));
    EXPECT_EQ(AppState().cursor.PlyCounter(), 3);
    EXPECT_EQ(AppState().gamePosition->sideToMove, 0);
}

TEST_F(Program, ASecondStartEndsWithMinusOne) {
    CSingleInstance first;
    ASSERT_TRUE(first.Claim(ProgramClassName));
    EXPECT_EQ(RunProgram(CByteString()), -1);
    EXPECT_TRUE(ProgramSteps().empty() || MainWindow() == nullptr);
}

TEST_F(Program, ASecondStartHandsItsGameAndBookToTheFirst) {
    const std::filesystem::path games = home / "games.pgn";
    WriteText(games, "[White \"Anna\"]\n[Black \"Boris\"]\n[Result \"*\"]\n\n1. e4 e5 2. Nf3 *\n");
    const std::filesystem::path book = home / "book.gbk";
    CByteString line("\"");
    line += games.c_str();
    line += "\" \"";
    line += book.c_str();
    line += "\"";
    bool refused = false, waitedForDialog = false, loaded = false;
    CByteString stored;
    EXPECT_EQ(RunProgram(CByteString(),
                         [&] {
                             AppState().options.autoAnswer = false;
                             PlayMoves({"d2d4"});
                             // A dialog is open in the first: the game waits for it.
                             AppState().dialogOpen = true;
                             CSingleInstance second;
                             refused = !second.Claim(ProgramClassName, line.c_str());
                             PumpMessages(300);
                             waitedForDialog = AppState().cursor.PlyCounter() == 2;
                             AppState().dialogOpen = false;
                             loaded = PumpUntil([] {
                                 return AppState().game->GetWhite() == "Anna" &&
                                        AppState().cursor.PlyCounter() == 4;
                             });
                             AppState().settings->GetString(BookFileNameValue, stored);
                         }),
              0);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(waitedForDialog);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(stored, book.c_str());
    // The game the first had is kept in the ring.
    EXPECT_NE(ReadText(AutosaveFile()).find("1. d4"), std::string::npos);
}

TEST_F(Program, AnEngineThatCannotBeUsedEndsTheProgramWith16) {
    const std::filesystem::path broken(PAWNWISE_BROKEN_ENGINES);
    const struct {
        std::filesystem::path engine;  // empty: none in the folder
        const char* message;           // the start of what the user is told; null: nothing
    } cases[] = {
        {broken / "ForeignName.pge", "Couldn\xC2\xB4t find original chessengine!"},
        {broken / "MissingEntry.pge", nullptr},
        {{}, "Couldn"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A library stays loaded under its path, so each case has a folder of its own.
        folder = home / ("program" + std::to_string(++n));
        std::filesystem::create_directories(folder);
        ::setenv(ProgramFolderVariable, folder.c_str(), 1);
        if (!c.engine.empty()) UseEngine(c.engine);
        CModalAnswerer answerer;
        EXPECT_EQ(RunProgram(CByteString()), 16) << c.engine;
        if (c.message == nullptr) {
            EXPECT_TRUE(answerer.seen.empty());
        } else {
            ASSERT_EQ(answerer.seen.size(), 1u) << c.engine;
            EXPECT_EQ(answerer.seen[0].rfind(c.message, 0), 0u) << answerer.seen[0];
        }
        EXPECT_EQ(MainWindow(), nullptr);
    }
}

TEST_F(Program, DamagedAutosaveAndSettingsGiveACleanStart) {
    // A first run leaves settings and an autosave behind; then both are overwritten.
    ASSERT_EQ(RunProgram(CByteString(),
                         [this] {
                             AppState().options.autoAnswer = false;
                             PlayMoves({"d2d4"});
                         }),
              0);
    state.reset();
    int damaged = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(config)) {
        if (!entry.is_regular_file()) continue;
        WriteText(entry.path(), std::string("\xFF\xFE garbage [[[ \"\n\0\x01", 20));
        ++damaged;
    }
    EXPECT_GT(damaged, 0);
    WriteText(AutosaveFile(), "[Event \"x\n1. Zz9 {{{ (((\n\xFF\xFE");
    state = std::make_unique<CAppState>();
    CModalAnswerer answerer;
    EXPECT_EQ(RunProgram(CByteString(),
                         [this] {
                             EXPECT_EQ(AppState().cursor.PlyCounter(), 1);
                             EXPECT_EQ(AppState().cursor.CurrentNode(), AppState().game->Root());
                         }),
              0);
    EXPECT_TRUE(answerer.seen.empty());
}

TEST_F(Program, APgnOnTheCommandLineBecomesTheCurrentGame) {
    const std::filesystem::path games = home / "games.pgn";
    WriteText(games,
              "[White \"Anna\"]\n[Black \"Boris\"]\n[Result \"*\"]\n\n"
              "1. e4 {1500,} e5 {2500,} 2. Nf3 *\n\n"
              "[White \"Second\"]\n[Black \"Game\"]\n[Result \"*\"]\n\n1. d4 *\n");
    CByteString line("\"");
    line += games.c_str();
    line += "\"";
    int ply = 0;
    std::string white;
    std::uint64_t whiteTime = 0;
    EXPECT_EQ(RunProgram(line,
                         [&] {
                             ply = AppState().cursor.PlyCounter();
                             white = AppState().game->GetWhite().c_str();
                             whiteTime = AppState().cursor.WhiteTimeUsed();
                         }),
              0);
    EXPECT_EQ(ply, 4);
    EXPECT_EQ(white, "Anna");
    EXPECT_EQ(whiteTime, 1500u);

    // A game and a book: both are taken.
    const std::filesystem::path book = home / "book.gbk";
    line += " \"";
    line += book.c_str();
    line += "\"";
    ply = 0;
    CByteString stored;
    EXPECT_EQ(RunProgram(line,
                         [&] {
                             ply = AppState().cursor.PlyCounter();
                             AppState().settings->GetString(BookFileNameValue, stored);
                         }),
              0);
    EXPECT_EQ(ply, 4);
    EXPECT_EQ(stored, book.c_str());

    CModalAnswerer answerer;
    EXPECT_EQ(RunProgram(CByteString("\"/nowhere/missing.pgn\"")), 0);
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_NE(answerer.seen[0].find("/nowhere/missing.pgn"), std::string::npos);
}

std::filesystem::path SettingsFile(const std::filesystem::path& config) {
    return config / "software/Kelvarin/PawnwiseZorav/Settings.conf";
}

// The window comes back where it was left, made to fit on the screen when that was off it or
// larger than it.
TEST_F(Program, WindowComesBackAtItsPlaceOnTheScreen) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const std::int32_t stored[5] = {available.left() + 20, available.top() + 30, 700,
                                    available.height() * 3, 0};
    AppState().settings->SetIntList(WindowPlacementValue, 5, stored);
    QRect shown, shownFrame;
    QSize moved;
    ASSERT_EQ(RunProgram(CByteString(),
                         [&] {
                             shown = Frame()->geometry();
                             shownFrame = Frame()->frameGeometry();
                             Frame()->resize(610, 420);
                             PumpMessages(20);
                             moved = Frame()->size();
                         }),
              0);
    // Its place and width as stored; too tall, it is shorter and higher, wholly on the screen.
    EXPECT_EQ(shownFrame.left(), available.left() + 20);
    EXPECT_EQ(shown.width(), 700);
    EXPECT_LT(shown.height(), available.height());
    EXPECT_GE(shownFrame.top(), available.top());
    EXPECT_LE(shownFrame.bottom(), available.bottom());
    int count = 5;
    std::int32_t saved[5] = {};
    ASSERT_TRUE(AppState().settings->GetIntList(WindowPlacementValue, count, saved));
    ASSERT_EQ(count, 5);
    EXPECT_EQ(saved[2], moved.width());
    EXPECT_EQ(saved[3], moved.height());
    EXPECT_EQ(saved[4], 0);
}

// Exit writes the settings (options and levels) in one replacement of the file, not one
// fsync'd rewrite per value; only the autosave's counter has a write of its own.
TEST_F(Program, ExitWritesTheSettingsOnce) {
    std::uint64_t beforeExit = 0;
    ASSERT_EQ(RunProgram(CByteString(),
                         [&] {
                             AppState().options.autoAnswer = false;
                             AppState().options.boardFlipped = true;
                             AppState().options.animationSpeed = 3;
                             beforeExit = RegistryKeyFileWrites();
                         }),
              0);
    state.reset();
    EXPECT_LE(RegistryKeyFileWrites() - beforeExit, 2u);
    const std::string text = ReadText(SettingsFile(config));
    for (const char* line : {"\nIDM_FLIP_BOARD = dword 1\n", "\nIDC_CBANIMATION = dword 3\n",
                             "\nIDC_CBAUTOANSWER = dword 0\n", "\nLEVEL_MODE = dword "}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    }
}

// A settings file far too large to be one is set aside; a pipe or a link to a device is
// left alone. Either way the program starts at once with its defaults and says why.
TEST_F(Program, ASettingsFileThatIsHugeOrNoFileGivesDefaultsAndAMessage) {
    const std::filesystem::path file = SettingsFile(config);
    std::filesystem::create_directories(file.parent_path());
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        std::filesystem::remove(file);
        std::filesystem::remove(file.string() + ".damaged");
        if (kind == 0) {
            WriteText(file, "IDM_FLIP_BOARD = dword 1\n" + std::string(8 << 20, '#') + "\n");
        } else if (kind == 1) {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        } else {
            std::filesystem::create_symlink("/dev/zero", file);
        }
        state.reset();
        state = std::make_unique<CAppState>();
        CModalAnswerer answerer;
        bool flipped = true;
        EXPECT_EQ(RunProgram(CByteString(), [&] { flipped = AppState().options.boardFlipped; }), 0);
        EXPECT_FALSE(flipped);
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_EQ(answerer.seen[0].rfind("The settings file " + file.string(), 0), 0u)
            << answerer.seen[0];
        if (kind == 0) {
            EXPECT_TRUE(std::filesystem::exists(file.string() + ".damaged"));
            EXPECT_TRUE(std::filesystem::is_regular_file(file));  // a fresh one, at exit
        } else {
            EXPECT_EQ(
                kind == 1 ? std::filesystem::is_fifo(file) : std::filesystem::is_symlink(file),
                true);
        }
    }
}

// Each start shows the game as it was left: its players as they played, the position on the
// board at the exit, also when the move after it was taken back while the engine thought;
// starts that change nothing add nothing to the ring.
TEST_F(Program, EachStartShowsTheGameAsItWasLeft) {
    const std::string players = std::string(OwnerName().c_str()) + " - Pawnwise light, *";
    auto restart = [this](std::function<void()> act) {
        state.reset();
        state = std::make_unique<CAppState>();
        ASSERT_EQ(RunProgram(CByteString(), act), 0);
    };
    auto gamesInRing = [this] {
        const std::string text = ReadText(AutosaveFile());
        int count = 0;
        for (std::size_t at = text.find("[Event "); at != std::string::npos;
             at = text.find("[Event ", at + 1))
            ++count;
        return count;
    };
    // The user plays both sides and leaves with Black to move.
    ASSERT_EQ(RunProgram(CByteString(),
                         [this] {
                             AppState().options.autoAnswer = false;
                             PlayMoves({"e2e4", "e7e5", "g1f3"});
                         }),
              0);
    std::string line2;
    int ply = 0;
    bool thought = false;
    restart([&] {
        line2 = PanelTexts().line2.c_str();
        ply = AppState().cursor.PlyCounter();
        // Black's move, then Back while the engine thinks about White's answer.
        EngineThread().Entries()->SetParameter("delay", "100000");
        AppState().options.autoAnswer = true;
        PlayMoves({"b8c6"});
        thought = EngineBusy();
        SendCommand(CommandBack);
    });
    EXPECT_EQ(line2, players);
    EXPECT_EQ(ply, 4);
    EXPECT_TRUE(thought);
    for (int i = 0; i < 3; ++i) {
        restart([&] {
            line2 = PanelTexts().line2.c_str();
            ply = AppState().cursor.PlyCounter();
        });
        ASSERT_EQ(ply, 4) << i;
        EXPECT_EQ(line2, players);
    }
    // The first game, and the one with the move taken back (a change: Nc6 is in its tree).
    EXPECT_EQ(gamesInRing(), 2);
}

}  // namespace

// A rated level read at the start is played only by an engine that plays rated levels; the
// test engine does not, so the fixed level stands in and no rated level is offered. What is
// stored stays for the next start.
class RatedProgram : public Program {
  protected:
    void StartWithARatedLevel(const char* engine, bool rated) {
        UseEngine(std::filesystem::path(PAWNWISE_BUILD_PROGRAM_FOLDER) / engine);
        AppState().settings->SetInt("LEVEL_MODE", CLevel::Rated);
        AppState().settings->SetInt("LEVEL_RATED_ELO", 1400);
        AppState().settings->SetInt("LEVEL_FIXED_PLIES", 2);
        bool offered = !rated;
        std::int32_t mode = 0;
        ASSERT_EQ(RunProgram(CByteString(),
                             [&] {
                                 offered = AppState().ratedLevels;
                                 mode = AppState().level.mode;
                             }),
                  0);
        EXPECT_EQ(offered, rated);
        EXPECT_EQ(mode, rated ? CLevel::Rated : CLevel::Fixed);
        std::int32_t stored = 0;
        ASSERT_TRUE(AppState().settings->GetInt("LEVEL_RATED_ELO", stored));
        EXPECT_EQ(stored, 1400);
        ASSERT_TRUE(AppState().settings->GetInt("LEVEL_FIXED_PLIES", stored));
        EXPECT_EQ(stored, 2);
    }
};

TEST_F(RatedProgram, TheTestEngineIsOfferedNoRatedLevel) {
    StartWithARatedLevel("TestEngine.pge", false);
}

TEST_F(RatedProgram, ZugwerkPlaysTheStoredRatedLevel) {
    StartWithARatedLevel("Zugwerk.pge", true);
}
