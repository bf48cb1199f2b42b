#pragma once

#include <cstdint>

#include "platform/ui/Window.h"
#include "window/CommandIds.h"

class CMainWindow;

// Every menu, toolbar and accelerator command reaches its handler through one table of
// (command, handler) rows, scanned in order. The menus, the toolbar and the accelerator
// table that send those commands are tables too.

using CommandHandler = std::intptr_t (*)(CMainWindow& window, int command, int notification);

struct CommandRow {
    int command;
    CommandHandler handler;
};

// The rows in the order they are scanned.
const CommandRow* CommandTable();
int CommandTableSize();
// The handler's result for the command, 0 for a command without a row.
std::intptr_t DispatchCommand(CMainWindow& window, int command, int notification);

// Menu 102: "File", "Tools" and "?".
const MenuDefinition* MainMenus();
int MainMenuCount();

// The eight buttons, left to right; their images are the cells of bitmap 115.
inline constexpr int ToolbarBitmapId = 115;
inline constexpr int ToolbarCellSize = 16;
const ToolbarButton* ToolbarButtons();
int ToolbarButtonCount();

// Accelerator table 101.
const Accelerator* MainAccelerators();
int MainAcceleratorCount();
