#pragma once

#include "base/ByteString.h"

class CMainWindow;
class CWindowBase;

// The commands of the program's frame (Exit, Help, About) and the message box that every
// part of the program shows its messages in.

// A message box captioned "Pawnwise light" with an OK button over owner (may be null),
// with dialogOpen set while it is open.
void ShowMessage(CWindowBase* owner, const char* text);

// Exit: stops and discards the search, tells the engine thread to quit, draws the closing
// rectangles (twenty, 50 ms apart, autosaving before the last), waits for the engine
// thread to end and closes the window, which ends the message loop.
void ExitCommand(CMainWindow& window);
// Sees each closing rectangle n (19 down to 0) once it is drawn: for tests.
void SetClosingRectangleObserver(void (*observer)(int n));

// Starts the help viewer on the help file at the anchor; does not wait for it. False when
// the viewer could not be started.
bool StartHelp(const char* anchor);
// The viewer's arguments for an anchor: the viewer, then the help file with "#anchor".
CByteString HelpViewerPath();
CByteString HelpTarget(const char* anchor);
inline constexpr const char* MainHelpAnchor = "Main_Contents";
inline constexpr const char* AboutHelpAnchor = "About";
inline constexpr const char* HelpFileName = "PawnwiseZorav.htm";
inline constexpr const char* HelpViewerName = "pawnwise-help";

// The About box: the name, the version and the credits.
void AboutCommand(CMainWindow& window);
// The version shown there.
const char* ProgramVersion();
