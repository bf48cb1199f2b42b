#pragma once

#include <cstdint>

#include "base/ByteString.h"
#include "engine/EntryPoints.h"
#include "engine/PluginInterface.h"
#include "platform/Library.h"
#include "settings/Settings.h"

// The engine's file in the program folder.
inline constexpr const char* EngineFileName = "Zugwerk.pge";
// The text the engine's name must contain: a setting, by default the name of our engine.
inline constexpr char EngineNameTextValue[] = "ENGINE_NAME_TEXT";
inline constexpr const char* DefaultEngineNameText = "Zugwerk";

// The stored engine-name text; the default when none (or an empty one) is stored, so that
// the check never passes every engine by accident.
CByteString EngineNameText(const CSettings& settings);

enum class EngineLoadResult {
    Loaded,       // bound and checked; engineName holds the reported name
    NotLoaded,    // the file could not be loaded; message says so
    NotComplete,  // an entry point is missing; nothing to show
    NotOriginal,  // the name lacks the required text; message says so
};

// Loads the engine plug-in, binds its entry points by name and checks that it is the
// engine the program was made for. The result tells the caller what to do; the texts for
// the user are ready in message. The library stays loaded for the whole run.
class CEngineLibrary {
  public:
    // Loads EngineFileName from the program folder (a full path, never a search path).
    EngineLoadResult LoadFromFolder(const char* programFolder, const char* engineNameText);
    // Loads the library at the full path given.
    EngineLoadResult Load(const char* path, const char* engineNameText);

    bool IsBound() const { return entry.StartEngine != nullptr; }
    void ClearBindings() { entry = CEngineEntryPoints{}; }

    CEngineEntryPoints entry;
    CByteString engineName;  // the name the engine reported, set by a successful load
    CByteString message;     // what to show the user after a failed load, else empty
    int errorCode = 0;       // the system's error number when the file did not load

  private:
    CLibrary library;
};

// The texts of the two failures the user is told about.
CByteString LoadFailureMessage(const char* path, int errorCode);
inline constexpr const char* NotOriginalEngineMessage =
    "Couldn\xC2\xB4t find original chessengine!";
