#include "engine/EngineLibrary.h"

#include <cstdio>
#include <cstring>

namespace {

template <typename Function>
bool BindEntry(const CLibrary& library, const char* name, Function* slot) {
    void* address = library.Entry(name);
    *slot = reinterpret_cast<Function>(address);
    return address != nullptr;
}

}  // namespace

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
    if (path.IsEmpty() || path.data[path.length - 1] != '/') path += '/';
    path += EngineFileName;
    return Load(path.c_str(), engineNameText);
}

EngineLoadResult CEngineLibrary::Load(const char* path, const char* engineNameText) {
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
    if (!Bind()) {
        ClearBindings();
        return EngineLoadResult::NotComplete;
    }
    const char* name = entry.GetEngineName();
    const char* required = engineNameText != nullptr ? engineNameText : DefaultEngineNameText;
    if (name == nullptr || std::strstr(name, required) == nullptr) {
        ClearBindings();
        message = NotOriginalEngineMessage;
        return EngineLoadResult::NotOriginal;
    }
    engineName = name;
    return EngineLoadResult::Loaded;
}

bool CEngineLibrary::Bind() {
    const CLibrary& from = library;
    // Every name is looked up, so that a missing one leaves no half-bound table behind
    // once the caller clears it.
    bool all = true;
    all &= BindEntry(from, "StartEngine", &entry.StartEngine);
    all &= BindEntry(from, "StartAnalyse", &entry.StartAnalyse);
    all &= BindEntry(from, "StopAnalyse", &entry.StopAnalyse);
    all &= BindEntry(from, "ExitEngine", &entry.ExitEngine);
    all &= BindEntry(from, "ClearHashtables", &entry.ClearHashtables);
    all &= BindEntry(from, "SetPosition", &entry.SetPosition);
    all &= BindEntry(from, "EnterMove", &entry.EnterMove);
    all &= BindEntry(from, "SetBook", &entry.SetBook);
    all &= BindEntry(from, "SetLevel", &entry.SetLevel);
    all &= BindEntry(from, "SetTimeControl", &entry.SetTimeControl);
    all &= BindEntry(from, "GetEngineName", &entry.GetEngineName);
    all &= BindEntry(from, "SetPonderOff", &entry.SetPonderOff);
    all &= BindEntry(from, "GetParameterList", &entry.GetParameterList);
    all &= BindEntry(from, "SetParameter", &entry.SetParameter);
    all &= BindEntry(from, "GetInterfaceVersion", &entry.GetInterfaceVersion);
    return all;
}
