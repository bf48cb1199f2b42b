#pragma once

// Loads an engine plug-in and binds its fifteen entry points, and the optional ones it has,
// by name.

#include <string>

#include "engine/EntryPoints.h"

struct PluginEntryPoints : CEngineEntryPoints {
    CEngineExtraEntryPoints extra;
};

// The plug-in next to this program, "Zugwerk.pge".
std::string DefaultPluginPath();

// Loads the library at path (a path, never a name looked up elsewhere) and binds every entry
// point; on failure returns false with a message in error.
bool LoadPlugin(const std::string& path, PluginEntryPoints& entry, std::string& error);
