#pragma once

// Loads an engine plug-in and binds its fifteen entry points by name.

#include <string>

#include "engine/PluginInterface.h"

struct PluginEntryPoints {
    PgeStartEngine StartEngine = nullptr;
    PgeStartAnalyse StartAnalyse = nullptr;
    PgeStopAnalyse StopAnalyse = nullptr;
    PgeExitEngine ExitEngine = nullptr;
    PgeClearHashtables ClearHashtables = nullptr;
    PgeSetPosition SetPosition = nullptr;
    PgeEnterMove EnterMove = nullptr;
    PgeSetBook SetBook = nullptr;
    PgeSetLevel SetLevel = nullptr;
    PgeSetTimeControl SetTimeControl = nullptr;
    PgeGetEngineName GetEngineName = nullptr;
    PgeSetPonderOff SetPonderOff = nullptr;
    PgeGetParameterList GetParameterList = nullptr;
    PgeSetParameter SetParameter = nullptr;
    PgeGetInterfaceVersion GetInterfaceVersion = nullptr;
};

// The plug-in next to this program, "Zugwerk.pge".
std::string DefaultPluginPath();

// Loads the library at path (a path, never a name looked up elsewhere) and binds every entry
// point; on failure returns false with a message in error.
bool LoadPlugin(const std::string& path, PluginEntryPoints& entry, std::string& error);
