#pragma once

class CGame;
class CGameNode;

// The operations that create, complete and install games and move the displayed position
// within a game. They work on AppState() and the search record, and they stop a running
// search before the game changes. Main thread.

// A fresh game at the standard start: new positions, a new game with its root, the
// per-game fields reset.
void NewGame();
// Fills the standard tags that are still empty before the game is written: the players
// (the side to move taken to be the user), the date and, after a mate, the result; with
// withTime the "Time" tag is set to now.
void CompleteTags(bool withTime);
// Makes node (a node of the current game) the current node and brings the position, the
// clocks, the markers and the Back and Forward states in line with it.
void GoToNode(CGameNode* node);
// Makes game (ownership passes) the current game, shown at its first position when it has
// a "FEN" tag and at the end of its main line otherwise. Null does nothing.
void InstallGame(CGame* game);

// The display name that stands for the program in the players' tags.
inline constexpr char ProgramDisplayName[] = "Pawnwise light";
