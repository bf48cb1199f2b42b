#pragma once

#include <vector>

#include "base/ByteString.h"

class CMainWindow;
class CPgnReader;
class CDatabase;
class CPlatformApplication;

// The program's frame: the entry point with its single-instance rule and message loop,
// the order in which the parts of the program come up and go down, and the few things
// every part may reach while the program runs.

// The program folder with a trailing '/': the folder of the executable, or the folder that
// PAWNWISE_PROGRAM_FOLDER names (for tests, which point it at a folder with a test engine).
CByteString ProgramFolderPath();
inline constexpr const char* ProgramFolderVariable = "PAWNWISE_PROGRAM_FOLDER";

// Valid between Initialise and CleanUp; null otherwise.
CMainWindow* MainWindow();
CPgnReader* SharedReader();
CDatabase* SharedDatabase();
// The .pgn path the command line named, or empty.
const CByteString& CommandLineGamePath();

// Brings the program up in its order, from the main window to the engine thread. False when
// no window could be made or the engine could not be loaded (after its message).
bool Initialise(const CByteString& commandLine);
// Takes down what Initialise made, after the message loop.
void CleanUp();

// The entry point: -1 when another instance runs (it is brought forward), 1 without a
// window system, 16 when initialisation fails, else the code of the quit message. The
// application state must exist, and the platform must be started.
int ProgramEntry(CPlatformApplication& platform, const CByteString& commandLine);

// The name shared by the window class and the single-instance socket.
inline constexpr const char* ProgramClassName = "Pawnwise light";
inline constexpr const char* StartTitle = "Rookhaven";
inline constexpr const char* ProgramTitle = "Pawnwise light";
inline constexpr int InitialiseFailedCode = 16;
inline constexpr int NoWindowSystemCode = 1;
inline constexpr int OtherInstanceCode = -1;

// The options of the program besides its command line.
struct CProgramArguments {
    CByteString commandLine;
    int zoom = 0;  // 0: chosen from the screen
    bool help = false;
    bool hasGame = false, hasBook = false;
    CByteString error;  // what was wrong with the arguments, empty when nothing
};
// Reads --zoom N, --help and at most one FILE.pgn and one BOOK.gbk, which become the command
// line with their absolute paths; anything else is an error.
CProgramArguments ParseProgramArguments(int argc, const char* const* argv);
const char* ProgramUsage();
// main(): the options, the platform, the application state, the entry point.
int ProgramMain(int argc, char** argv);

// The names of the start-up and shut-down steps in the order they ran, since the last
// Initialise: for tests.
const std::vector<const char*>& ProgramSteps();
