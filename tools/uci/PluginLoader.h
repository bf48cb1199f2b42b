#pragma once

// Loads an engine plug-in and binds its fifteen entry points by name.

#include <string>

#include "engine/EntryPoints.h"

using PluginEntryPoints = CEngineEntryPoints;

// The plug-in next to this program, "Zugwerk.pge".
std::string DefaultPluginPath();

// Loads the library at path (a path, never a name looked up elsewhere) and binds every entry
// point; on failure returns false with a message in error.
bool LoadPlugin(const std::string& path, PluginEntryPoints& entry, std::string& error);
