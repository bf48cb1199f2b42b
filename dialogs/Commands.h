#pragma once

#include <cstdint>

#include "base/ByteString.h"

class CWindowBase;
class CBoardView;
class CDatabase;
struct CLevel;

// The commands that open the program's dialogs, called by the main window's command table
// with the main window; each returns 0. They work on AppState() and reach the rest of the
// main window through the services below.

// What the dialogs use of the main window besides the application state. The window sets
// them once at start, before the first command.
struct CDialogServices {
    // Options reloads its bitmaps; Setup board paints its small board with it.
    CBoardView* boardView = nullptr;
    // The shared database: Load game opens the chosen file in it; Save game reopens it when
    // it holds the file just written.
    CDatabase* sharedDatabase = nullptr;
};
void SetDialogServices(const CDialogServices& services);
const CDialogServices& DialogServices();

// 40012: the level and the program options in one sheet; the values apply when it closes.
std::intptr_t OptionsCommand(CWindowBase& window);
// 40013 (and the Options page's Level button): every kind of level, written to the
// settings when confirmed.
std::intptr_t LevelCommand(CWindowBase& window);
// The level dialog over owner on level; true, with level changed, when it was confirmed.
bool RunLevelDialog(CWindowBase& owner, CLevel& level);
// The tags of the current game (shown by Save game before the game is written).
std::intptr_t GameDetailsCommand(CWindowBase& window);
// 40020: the game as PGN text; a tapped move becomes the current one when it closes.
std::intptr_t GameMovesCommand(CWindowBase& window);
// 40049: composes a position and starts a new game from it when it differs.
std::intptr_t SetupBoard(CWindowBase& window);
// 40003: replaces the current game by the first game of a chosen PGN file.
std::intptr_t LoadGameCommand(CWindowBase& window);
// 40004: writes the current game, after its details, into a file of its own.
std::intptr_t SaveGameCommand(CWindowBase& window);

// Next game and Previous game: the neighbours of the current game in the last loaded file.
std::intptr_t NextGameCommand(CWindowBase& window);
std::intptr_t PreviousGameCommand(CWindowBase& window);
// Copy position, Copy game and Paste: the current position as FEN, the current game as PGN
// (as Save game writes it), and a new game from FEN or PGN text on the clipboard.
std::intptr_t CopyPositionCommand(CWindowBase& window);
std::intptr_t CopyGameCommand(CWindowBase& window);
std::intptr_t PasteCommand(CWindowBase& window);
// A .pgn file dropped on the window: loaded as Load game loads the chosen file.
void LoadDroppedFile(CWindowBase& window, const char* path);

// The buttons Save game offers when the chosen file exists.
inline constexpr char AddToFileText[] = "Add to the file";
inline constexpr char ReplaceFileText[] = "Replace the file";

// The open dialog of Load game: the chosen path, or empty when the user cancelled.
CByteString ChooseGameFile(CWindowBase& window);

// The help anchors of the dialogs.
inline constexpr char OptionsHelpAnchor[] = "Options";
inline constexpr char GameDetailsHelpAnchor[] = "GameDetails";
inline constexpr char GameMovesHelpAnchor[] = "GameMoves";
inline constexpr char SetupBoardHelpAnchor[] = "SetupBoard";
inline constexpr char LevelHelpAnchor[] = "Level";

// What the level dialog says of a field it cannot take.
inline constexpr char LevelPliesProblem[] = "Please enter a depth from 1 to 99 plies.";
inline constexpr char LevelSecondsProblem[] = "Please enter the seconds per move (1 or more).";
inline constexpr char LevelMinutesProblem[] =
    "Please enter a time in minutes (like 5) or minutes and seconds (like 2:30).";
inline constexpr char LevelIncrementProblem[] =
    "Please enter the seconds added per move (0 or more).";
inline constexpr char LevelRatingProblem[] = "Please choose a rating.";
inline constexpr char LevelMovesProblem[] =
    "Please enter a number of moves (the second and third period: 0 for the rest of the game).";

// Whether the pieces of the Setup board position can stand on the board with one of the two
// sides to move, whatever its rights, en-passant square and side to move say.
bool BoardAcceptable();

// The messages of Setup board.
inline constexpr char IllegalPositionMessage[] = "The position isn\xC2\xB4t legal !";
inline constexpr char NoSideToMoveMessage[] = "Please set side to move !";
