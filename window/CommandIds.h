#pragma once

// The commands of the menus, the toolbar and the accelerators, and the main window's timers.
enum CommandId : int {
    CommandNewGame = 40006,
    CommandSaveGame = 40004,
    CommandLoadGame = 40003,
    CommandGameMoves = 40020,
    CommandExit = 40001,
    CommandOptions = 40012,
    CommandFlipBoard = 40014,
    CommandMoveNow = 40016,
    CommandHelp = 40055,
    CommandAbout = 40024,
    CommandBack = 40044,
    CommandForward = 40045,
    CommandHint = 40041,
    CommandSetupBoard = 40049,
    CommandBackMany = 397,
    CommandForwardMany = 398,
    // Desktop keys: Home and End, the take-back of a move pair, and Escape, which cancels a
    // hint or the move being typed.
    CommandToStart = 399,
    CommandToEnd = 400,
    CommandTakeBackPair = 401,
    CommandEscape = 402,
    CommandLevel = 40013,
    CommandNextGame = 40060,
    CommandPreviousGame = 40061,
    CommandCopyPosition = 40062,
    CommandCopyGame = 40063,
    CommandPaste = 40064,
};

// Timer 100 refreshes the information panel; 102 (the board view's) steps the move
// animation; 103 runs tasks that were posted with a delay.
inline constexpr int PanelTimerId = 100;
inline constexpr int PanelTimerPeriod = 250;
inline constexpr int TaskTimerId = 103;
