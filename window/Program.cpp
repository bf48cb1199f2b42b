#include "window/Program.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "controller/AppState.h"
#include "controller/Autosave.h"
#include "controller/GameController.h"
#include "controller/GameLifecycle.h"
#include "controller/SearchControl.h"
#include "database/Database.h"
#include "dialogs/Commands.h"
#include "engine/EngineLibrary.h"
#include "engine/SearchInfo.h"
#include "game/Game.h"
#include "game/GameNode.h"
#include "pgn/PgnReader.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Services.h"
#include "window/CommandLine.h"
#include "window/CommandTable.h"
#include "window/MainWindow.h"
#include "window/ShellCommands.h"

namespace {

// What the program holds while it runs.
struct CProgram {
    CByteString programFolder;
    CByteString gamePath;
    CByteString handedGame;  // from a later start, waiting to be loaded
    std::unique_ptr<CMainWindow> mainWindow;
    std::unique_ptr<CPgnReader> reader;
    std::unique_ptr<CDatabase> database;
    std::unique_ptr<CEngineLibrary> engine;
    std::unique_ptr<CEngineControl> engineControl;
    // Levels are written back only when they were read: a start that failed earlier must
    // not replace the user's level with the defaults.
    bool levelsLoaded = false;
};

CProgram program;
int startZoom = 0;  // --zoom, 0 when not given
CSingleInstance* singleInstance = nullptr;
std::vector<const char*> steps;

void Step(const char* name) {
    steps.push_back(name);
}

CByteString FindProgramFolder() {
    const char* override = std::getenv(ProgramFolderVariable);
    CByteString folder =
        override != nullptr && *override != '\0' ? CByteString(override) : ProgramFolder();
    if (folder.IsEmpty() || folder.data[folder.length - 1] != '/') folder += '/';
    return folder;
}

// The first game of a .pgn file becomes the current game, with the thinking times taken
// out of its comments; with autosaveFirst the game it replaces is kept in the ring first.
void LoadGameFile(const CByteString& path, bool autosaveFirst) {
    if (path.IsEmpty() || !program.database || !program.mainWindow) return;
    CGame* game = nullptr;
    if (program.database->Open(path.c_str())) game = program.database->GameAt(0);
    if (game == nullptr) {
        std::int32_t code = 0;
        CByteString text;
        program.database->GetError(&code, &text);
        CByteString message("Couldn't load a game from ");
        message += path;
        if (!text.IsEmpty()) {
            message += ": ";
            message += text;
        }
        ShowMessage(program.mainWindow->Window(), message.c_str());
        return;
    }
    CTakeTimeStamps take;
    game->Walk(take);
    if (autosaveFirst) Autosave();
    InstallGame(game);
}

void LoadCommandLineGame() {
    LoadGameFile(program.gamePath, false);
}

constexpr unsigned HandedGameRetryMilliseconds = 100;

// A game that a later start handed over is loaded once no dialog is open and no piece is
// moving, as if the user had loaded it.
void LoadHandedGame() {
    if (program.handedGame.IsEmpty() || !program.mainWindow) return;
    if (AppState().dialogOpen || program.mainWindow->IsAnimationRunning()) {
        program.mainWindow->PostTask(LoadHandedGame, HandedGameRetryMilliseconds);
        return;
    }
    const CByteString path = program.handedGame;
    program.handedGame = "";
    LoadGameFile(path, true);
    program.mainWindow->InvalidateWindow(true);
}

// A .pgn dropped on the window loads as from Load game; not while a dialog is open.
void DropGameFile(CWindow& window, const char* path) {
    if (!HasAppState() || AppState().dialogOpen) return;
    LoadDroppedFile(window, path);
}

// The files of a later start: the book is taken at once, the game as soon as it can be.
void OpenHandedFiles(const char* request, void*) {
    if (!HasAppState()) return;
    CByteString gamePath;
    ApplyCommandLine(CByteString(request), *AppState().settings, gamePath);
    if (gamePath.IsEmpty()) return;
    program.handedGame = gamePath;
    // Before the window is up, Initialise takes it at its end.
    if (program.mainWindow && program.levelsLoaded) program.mainWindow->PostTask(LoadHandedGame, 0);
}

bool LoadEngine() {
    CAppState& app = AppState();
    program.engine = std::make_unique<CEngineLibrary>();
    const CByteString nameText = EngineNameText(*app.settings);
    const EngineLoadResult result =
        program.engine->LoadFromFolder(program.programFolder.c_str(), nameText.c_str());
    if (result == EngineLoadResult::Loaded) {
        app.options.engineName = program.engine->engineName;
        NoteEngineLevels(program.engine->entry);
        return true;
    }
    if (!program.engine->message.IsEmpty())
        ShowMessage(program.mainWindow->Window(), program.engine->message.c_str());
    return false;
}

bool EndsWith(const std::string& text, const char* ending) {
    const std::size_t length = std::strlen(ending);
    return text.size() > length && text.compare(text.size() - length, length, ending) == 0;
}

// A game file or a book, kept with its absolute path, so that it still names the same file
// when the program later starts from another folder. False for anything else, for a second
// file of the same kind, and for a name with a quotation mark (the command-line text could
// not hold it).
bool AddFileArgument(const char* argument, CProgramArguments& arguments,
                     std::vector<std::string>& files) {
    const std::string name(argument);
    const bool game = EndsWith(name, ".pgn");
    const bool book = EndsWith(name, ".gbk");
    if ((!game && !book) || name.find('"') != std::string::npos || name[0] == '-') return false;
    bool& had = game ? arguments.hasGame : arguments.hasBook;
    if (had) return false;
    had = true;
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(name, error);
    files.push_back(error ? name : path.lexically_normal().string());
    return true;
}

}  // namespace

CByteString ProgramFolderPath() {
    return program.programFolder.IsEmpty() ? FindProgramFolder() : program.programFolder;
}

CMainWindow* MainWindow() {
    return program.mainWindow.get();
}

CPgnReader* SharedReader() {
    return program.reader.get();
}

CDatabase* SharedDatabase() {
    return program.database.get();
}

const CByteString& CommandLineGamePath() {
    return program.gamePath;
}

const std::vector<const char*>& ProgramSteps() {
    return steps;
}

bool Initialise(const CByteString& commandLine) {
    CAppState& app = AppState();
    steps.clear();
    program.gamePath = "";

    Step("program folder");
    program.programFolder = FindProgramFolder();
    // A library of an old installation must not stand beside the engine.
    CByteString stale = program.programFolder;
    stale += "Zugwerk.dll";
    if (::access(stale.c_str(), F_OK) == 0) std::remove(stale.c_str());

    Step("main window");
    program.mainWindow = std::make_unique<CMainWindow>(program.programFolder.c_str());
    if (!program.mainWindow->Create(StartTitle)) {
        program.mainWindow.reset();
        return false;
    }
    CMainWindow& window = *program.mainWindow;
    window.PlaceWindow(startZoom);
    SetControllerView(&window);
    if (singleInstance != nullptr) singleInstance->SetFrontWindow(window.Window());

    Step("callbacks, events and timer");
    app.engineCallbacks = MakeEngineCallbacks();
    program.engineControl = std::make_unique<CEngineControl>();
    ConnectEngineMoves(*program.engineControl);
    window.Window()->SetTimer(PanelTimerId, PanelTimerPeriod);

    Step("command line");
    ApplyCommandLine(commandLine, *app.settings, program.gamePath);

    Step("bitmaps");
    window.LoadBoardBitmaps();
    if (app.options.boardFlipped) window.CheckFlip(true);

    Step("window shown");
    window.Window()->Show();
    window.Window()->UpdateNow();
    // A settings file that was set aside or refused while the options were read.
    std::string notice;
    if (RegistryTakeNotice(notice)) ShowMessage(window.Window(), notice.c_str());

    Step("reader and database");
    program.reader = std::make_unique<CPgnReader>();
    program.database = std::make_unique<CDatabase>(program.reader.get());
    CDialogServices services;
    services.boardView = &window.Board();
    services.sharedDatabase = program.database.get();
    SetDialogServices(services);

    Step("autosave restored");
    RestoreAutosave();
    LoadCommandLineGame();
    // The buttons start enabled; from here on they follow the game.
    UpdateToolbarStates();
    Step("levels");
    app.level.LoadLevel(*app.settings);
    program.levelsLoaded = true;

    Step("engine");
    if (!LoadEngine()) return false;
    window.SetTitle(ProgramTitle);

    Step("engine thread");
    program.engineControl->Start(&program.engine->entry);

    window.InvalidateWindow(true);
    window.UpdateWindowNow();
    if (!program.handedGame.IsEmpty()) window.PostTask(LoadHandedGame, 0);
    return true;
}

void CleanUp() {
    Step("clean-up");
    // The database reads through the reader, so it goes first.
    SetDialogServices(CDialogServices{});
    program.database.reset();
    program.reader.reset();
    if (program.mainWindow && program.mainWindow->Window() != nullptr)
        program.mainWindow->Window()->KillTimer(PanelTimerId);
    if (HasAppState() && program.levelsLoaded) {
        Step("levels saved");
        // Held, and written together with the options when the application state goes.
        AppState().settings->HoldWrites();
        AppState().level.SaveLevel(*AppState().settings);
        if (program.mainWindow) program.mainWindow->WritePlacement();
    }
    program.levelsLoaded = false;
    // Left other than through Exit, the engine thread still runs: end it before the engine
    // library and the window go.
    program.engineControl.reset();
    program.engine.reset();
    if (singleInstance != nullptr) singleInstance->SetFrontWindow(nullptr);
    if (program.mainWindow) {
        if (&ControllerView() == program.mainWindow.get()) SetControllerView(nullptr);
        // Taken down here, the window goes without its Destroy handler: no quit message is
        // posted to a loop that has ended or never ran.
        if (CWindow* window = program.mainWindow->Window()) {
            window->SetUserData(nullptr);
            window->Destroy();
        }
    }
    program.mainWindow.reset();
    program.gamePath = "";
    program.handedGame = "";
}

int ProgramEntry(CPlatformApplication& platform, const CByteString& commandLine) {
    CSingleInstance instance;
    // A second start hands its files to the first.
    if (!instance.Claim(ProgramClassName, commandLine.c_str())) return OtherInstanceCode;
    instance.SetRequestHandler(OpenHandedFiles, nullptr);
    if (!IsMainThread()) return NoWindowSystemCode;
    singleInstance = &instance;
    if (!Initialise(commandLine)) {
        CleanUp();
        singleInstance = nullptr;
        return InitialiseFailedCode;
    }
    program.mainWindow->Window()->SetAccelerators(MainAccelerators(), MainAcceleratorCount());
    program.mainWindow->Window()->AcceptFileDrops(".pgn", DropGameFile);
    Step("message loop");
    const int code = platform.Run();
    CleanUp();
    singleInstance = nullptr;
    return code;
}

CProgramArguments ParseProgramArguments(int argc, const char* const* argv) {
    CProgramArguments arguments;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            arguments.help = true;
        } else if (std::strcmp(argument, "--zoom") == 0 ||
                   std::strncmp(argument, "--zoom=", 7) == 0) {
            const char* value = argument[6] == '=' ? argument + 7 : nullptr;
            if (value == nullptr && i + 1 < argc) value = argv[++i];
            char* end = nullptr;
            const long zoom = value != nullptr ? std::strtol(value, &end, 10) : 0;
            if (value == nullptr || *value == '\0' || *end != '\0' || zoom < 1 || zoom > 8) {
                arguments.error = "--zoom needs a whole number from 1 to 8";
            } else {
                arguments.zoom = static_cast<int>(zoom);
            }
        } else if (!AddFileArgument(argument, arguments, files)) {
            if (arguments.error.IsEmpty()) {
                arguments.error = "cannot use \"";
                arguments.error += argument;
                arguments.error += "\": name one .pgn game file and one .gbk book at most";
            }
        }
    }
    std::vector<const char*> rest;
    for (const std::string& file : files) rest.push_back(file.c_str());
    arguments.commandLine = BuildCommandLine(static_cast<int>(rest.size()), rest.data());
    return arguments;
}

const char* ProgramUsage() {
    return "Usage: pawnwise [--zoom N] [FILE.pgn] [BOOK.gbk]\n"
           "Plays chess against the Zugwerk engine.\n"
           "\n"
           "  FILE.pgn    open the first game of the file\n"
           "  BOOK.gbk    use this opening book from now on\n"
           "  --zoom N    show each pixel of the 240-pixel-wide screen N times (1 to 8)\n"
           "  --help      show this text\n"
           "\n"
           "A second start hands its files to the program that runs already.\n"
           "\n"
           "For tests: PAWNWISE_PROGRAM_FOLDER names the folder to take the engine\n"
           "(Zugwerk.pge), the bitmaps, the sounds and the help from.\n";
}

int ProgramMain(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(ProgramUsage(), stdout);
            return 0;
        }
    }
    // The application state comes first and goes last: its destruction at the end of the
    // process saves the options.
    static CAppState appState;
    CPlatformApplication platform(argc, argv);
    // The platform has taken its own options out of argv.
    const CProgramArguments arguments = ParseProgramArguments(argc, argv);
    if (!arguments.error.IsEmpty()) {
        std::fprintf(stderr, "pawnwise: %s\n%s", arguments.error.c_str(), ProgramUsage());
        return 2;
    }
    if (arguments.zoom > 0) SetZoom(arguments.zoom);
    startZoom = arguments.zoom;
    return ProgramEntry(platform, arguments.commandLine);
}
