#pragma once

#include <cstdint>

#include "rules/Position.h"

class CEngineControl;

// The game controller: the one path by which moves enter the game (the user's from the
// board, the engine's from a finished search) and the commands that move through the game,
// start a new one, make the engine move, ask for a hint and turn the board. They work on
// AppState() and reach the window through ControllerView(); all run on the main thread.
// Commands that make a running search useless discard it before the game changes, so that
// no engine move is ever played into a position it was not searched for.

// Records move in the tree at currentNode (an existing child with that move becomes the
// main continuation; otherwise a new node replaces the old main continuation), charges
// elapsed milliseconds to the side that moved, makes the move and shows it. Always true.
bool PlayMove(EngineMove move, std::uint64_t elapsed, bool animate, bool byEngine);
// A complete legal move from the board: charged the user's clock, adjudicated, and
// answered by the engine unless autoanswer is off or the game ended in mate or stalemate.
void PlayUserMove(EngineMove move, bool animate);
// The first move of the engine's last line, when it is legal on the position searched and
// belongs to the side to move; the user's clock starts with it.
void PlayEngineMove();
// Installs the controller's answer to a finished search in control: the engine's move is
// played and the game adjudicated. Called once, before the engine thread starts.
void ConnectEngineMoves(CEngineControl& control);

void StepBack();         // command 40044, Left
void StepForward();      // command 40045, Right
void StepBackMany();     // command 397, Down: up to twenty moves
void StepForwardMany();  // command 398, Up: up to twenty moves along the main line
void StepToStart();      // command 399, Home: the start of the game
void StepToEnd();        // command 400, End: the end of the line along the first children
void NewGameCommand();   // command 40006, after the user's confirmation
void MoveNow();          // command 40016, Enter
// Command 40041: a five-second search for the side to move, on the engine thread; the
// window keeps painting and taking commands, and the move found glides there and back when
// the search ends. Refused while the engine thinks.
void ShowHint();
bool HintSearching();
// Ends a hint under way without showing it (Escape).
void CancelHint();
// Ctrl+Z: takes back the engine's last move and the user's move before it, so that the
// user is to move again; while the engine is still thinking, the user's move alone.
void TakeBackMoveAndReply();
void FlipBoard();  // command 40014

// Debug builds only: stops the program, naming the broken rule, when the cursor does not
// agree with a replay of the game's path from the root. The window runs it after every
// command and user move, the controller after every engine move.
void CheckGameCursor();

// Sets Back, Forward and Flip from the state (for the toolbar made at start-up, whose
// buttons all begin enabled); the commands keep them right from then on.
void UpdateToolbarStates();

// The texts of the controller's message boxes.
inline constexpr char NewGameQuestion[] = "Do you really want a new game ?";
inline constexpr char HintWhileThinkingMessage[] = "Hint not possible while engine is thinking";
inline constexpr char NoHintMessage[] = "Sorry, no hint found.";
inline constexpr char HintSearchingText[] = "Searching for hint move...    ";
inline constexpr char HintCancelText[] = "Esc cancels the hint";
