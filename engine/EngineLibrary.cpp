/*
 * Loads the engine in a fixed order: open the file, bind its entry points, then look for a
 * required text in the name it reports. A step that fails ends the load with its own result, and
 * engineName is filled only after the last check.
 */
#include "engine/EngineLibrary.h"

#include <cstdio>
#include <cstring>

CByteString EngineNameText(const CSettings& settings) {
    CByteString text;
    if (!settings.GetString(EngineNameTextValue, text) || text.IsEmpty()) {
        text = DefaultEngineNameText;
    }
    return text;
}

CByteString LoadFailureMessage(const char* path, int errorCode) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", errorCode);
    CByteString text("Couldn\xC2\xB4t load '");
    text += path;
    text += "'. Error #";
    text += number;
    return text;
}

EngineLoadResult CEngineLibrary::LoadFromFolder(const char* programFolder,
                                                const char* engineNameText) {
    CByteString path(programFolder != nullptr ? programFolder : "");
    // The empty test comes first, since length - 1 would otherwise index before the text.
    if (path.IsEmpty() || path.data[path.length - 1] != '/') path += '/';
    path += EngineFileName;
    return Load(path.c_str(), engineNameText);
}

EngineLoadResult CEngineLibrary::Load(const char* path, const char* engineNameText) {
    // Earlier results go first, so a failed open leaves nothing bound and no old name.
    ClearBindings();
    engineName = "";
    message = "";
    errorCode = 0;

    // A library loaded before stays loaded: the engine may still run in it.
    if (!library.Open(path)) {
        errorCode = library.ErrorCode();
        message = LoadFailureMessage(path != nullptr ? path : "", errorCode);
        return EngineLoadResult::NotLoaded;
    }
    if (!BindEntryPoints(library, &entry)) {
        return EngineLoadResult::NotComplete;
    }
    const char* name = entry.GetEngineName();
    const char* required = engineNameText != nullptr ? engineNameText : DefaultEngineNameText;
    if (name == nullptr || std::strstr(name, required) == nullptr) {
        // The library stays open here, but IsBound turns false again.
        ClearBindings();
        message = NotOriginalEngineMessage;
        return EngineLoadResult::NotOriginal;
    }
    engineName = name;
    return EngineLoadResult::Loaded;
}
