/*
 * Maps command numbers to handlers and holds the menu, toolbar and accelerator tables that send
 * those numbers. DispatchCommand looks a number up in Rows and calls its handler, which is either
 * a small function here or an instantiation of Run or Open wrapping a command of the controller or
 * the dialogs. A new menu entry, button or key has no effect through this table until its number
 * has a row in Rows. The accessors hand out constant arrays as a pointer and a length, to be used
 * as a pair.
 */
#include "window/CommandTable.h"

#include <iterator>

#include "controller/GameController.h"
#include "dialogs/Commands.h"
#include "window/MainWindow.h"
#include "window/ShellCommands.h"
#include "window/TypedMoveEntry.h"

namespace {

// The controller's commands take no arguments; the row only names them.
template <void (*Command)()>
std::intptr_t Run(CMainWindow&, int, int) {
    // The command is a template argument, so each Run<...> is a plain function of its own that
    // fits CommandHandler. The result is 0 whatever the command did.
    Command();
    return 0;
}

// The dialogs' commands open over the main window.
template <std::intptr_t (*Command)(CWindowBase&)>
std::intptr_t Open(CMainWindow& window, int, int) {
    // Without a platform window the command is not run and the result is 0; otherwise the
    // command's own result is passed on.
    return window.Window() != nullptr ? Command(*window.Window()) : 0;
}

std::intptr_t Exit(CMainWindow& window, int, int) {
    ExitCommand(window);
    return 0;
}

std::intptr_t Help(CMainWindow&, int, int) {
    StartHelp(MainHelpAnchor);
    return 0;
}

std::intptr_t About(CMainWindow& window, int, int) {
    AboutCommand(window);
    return 0;
}

// Enter plays the move being typed; with nothing typed it is Move now.
std::intptr_t Enter(CMainWindow& window, int, int) {
    // Menu, toolbar and Enter key all send CommandMoveNow, so each of them plays a typed move
    // first. The engine is told to move only when EnterTypedMove returns false.
    if (EnterTypedMove(window.Board())) {
        window.InvalidatePanel();
    } else {
        MoveNow();
    }
    return 0;
}

// Escape drops the move being typed and cancels a hint under way.
std::intptr_t Cancel(CMainWindow& window, int, int) {
    // Both calls are made whatever is under way, and the panel is redrawn because PanelTexts takes
    // its lines from both states.
    ClearTypedMove();
    CancelHint();
    window.InvalidatePanel();
    return 0;
}

const CommandRow Rows[] = {
    {CommandNewGame, Run<NewGameCommand>},
    {CommandSaveGame, Open<SaveGameCommand>},
    {CommandLoadGame, Open<LoadGameCommand>},
    {CommandGameMoves, Open<GameMovesCommand>},
    {CommandExit, Exit},
    {CommandOptions, Open<OptionsCommand>},
    {CommandFlipBoard, Run<FlipBoard>},
    {CommandMoveNow, Enter},
    {CommandHelp, Help},
    {CommandAbout, About},
    {CommandBack, Run<StepBack>},
    {CommandForward, Run<StepForward>},
    {CommandHint, Run<ShowHint>},
    {CommandSetupBoard, Open<SetupBoard>},
    {CommandBackMany, Run<StepBackMany>},
    {CommandForwardMany, Run<StepForwardMany>},
    {CommandToStart, Run<StepToStart>},
    {CommandToEnd, Run<StepToEnd>},
    {CommandTakeBackPair, Run<TakeBackMoveAndReply>},
    {CommandEscape, Cancel},
    {CommandLevel, Open<LevelCommand>},
    {CommandNextGame, Open<NextGameCommand>},
    {CommandPreviousGame, Open<PreviousGameCommand>},
    {CommandCopyPosition, Open<CopyPositionCommand>},
    {CommandCopyGame, Open<CopyGameCommand>},
    {CommandPaste, Open<PasteCommand>},
};

// The {0, nullptr} entries divide the groups; 0 has no row in Rows, so dispatching it would do
// nothing.
const MenuItem FileMenu[] = {
    {CommandNewGame, "New game"},
    {CommandLoadGame, "Load game..."},
    {CommandSaveGame, "Save game..."},
    {CommandNextGame, "Next game"},
    {CommandPreviousGame, "Previous game"},
    {0, nullptr},
    {CommandCopyPosition, "Copy position"},
    {CommandCopyGame, "Copy game"},
    {CommandPaste, "Paste"},
    {0, nullptr},
    {CommandExit, "Exit"},
};
const MenuItem ToolsMenu[] = {
    {CommandOptions, "Options..."},
    {CommandLevel, "Level..."},
    {CommandGameMoves, "Game moves..."},
    {CommandMoveNow, "Move now"},
    {CommandTakeBackPair, "Take back move and reply"},
    {CommandSetupBoard, "Setup board..."},
};
const MenuItem HelpMenu[] = {
    {CommandHelp, "Help..."},
    {CommandHint, "Hint"},
    {0, nullptr},
    {CommandAbout, "About..."},
};
// The lengths are taken here, where the arrays' sizes are still known; MenuDefinition receives
// only a pointer and a count.
const MenuDefinition Menus[] = {
    {"File", FileMenu, static_cast<int>(std::size(FileMenu))},
    {"Tools", ToolsMenu, static_cast<int>(std::size(ToolsMenu))},
    {"?", HelpMenu, static_cast<int>(std::size(HelpMenu))},
};

// The order matters: the images come from the cells of one bitmap, so moving a button means moving
// its cell too.
const ToolbarButton Buttons[] = {
    {CommandBack, false, "Back"},       {CommandGameMoves, false, "Game moves"},
    {CommandForward, false, "Forward"}, {CommandMoveNow, false, "Move now"},
    {CommandHint, false, "Hint"},       {CommandFlipBoard, true, "Flip board"},
    {CommandOptions, false, "Options"}, {CommandNewGame, false, "New game"},
};

// PageUp and PageDown stand in two rows each, told apart by the modifier: PageDown alone steps
// back many moves, with Control it goes to the next game.
const Accelerator Accelerators[] = {
    {ModifierControl, 'Q', CommandExit},
    {ModifierControl, 'N', CommandNewGame},
    {ModifierControl, 'O', CommandLoadGame},
    {ModifierControl, 'S', CommandSaveGame},
    {ModifierNone, KeyLeft, CommandBack},
    {ModifierNone, KeyRight, CommandForward},
    {ModifierNone, KeyUp, CommandForwardMany},
    {ModifierNone, KeyDown, CommandBackMany},
    {ModifierNone, KeyEnter, CommandMoveNow},
    {ModifierNone, KeyHome, CommandToStart},
    {ModifierNone, KeyEnd, CommandToEnd},
    {ModifierNone, KeyPageUp, CommandForwardMany},
    {ModifierNone, KeyPageDown, CommandBackMany},
    {ModifierControl, 'Z', CommandTakeBackPair},
    {ModifierNone, KeyEscape, CommandEscape},
    {ModifierControl, KeyPageDown, CommandNextGame},
    {ModifierControl, KeyPageUp, CommandPreviousGame},
    {ModifierControl, 'C', CommandCopyGame},
    {ModifierControl, 'V', CommandPaste},
};

}  // namespace

const CommandRow* CommandTable() {
    return Rows;
}

int CommandTableSize() {
    return static_cast<int>(std::size(Rows));
}

std::intptr_t DispatchCommand(CMainWindow& window, int command, int notification) {
    // The first matching row wins, so a second row for the same number would never be reached. A
    // result of 0 does not tell a missing row from a handler that returned 0.
    for (const CommandRow& row : Rows) {
        if (row.command == command) return row.handler(window, command, notification);
    }
    return 0;
}

const MenuDefinition* MainMenus() {
    return Menus;
}

int MainMenuCount() {
    return static_cast<int>(std::size(Menus));
}

const ToolbarButton* ToolbarButtons() {
    return Buttons;
}

int ToolbarButtonCount() {
    return static_cast<int>(std::size(Buttons));
}

const Accelerator* MainAccelerators() {
    return Accelerators;
}

int MainAcceleratorCount() {
    return static_cast<int>(std::size(Accelerators));
}
