#pragma once

#include "engine/PluginInterface.h"
#include "platform/Library.h"

// The fifteen entry points of an engine plug-in. Either every one is bound or none is.
struct CEngineEntryPoints {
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

// Looks up every entry point of the open library by its name. When one is missing, the table
// is cleared, *missing (when given) names the first missing one, and the result is false.
bool BindEntryPoints(const CLibrary& library, CEngineEntryPoints* entry,
                     const char** missing = nullptr);

// The optional entry points; each is null when the plug-in lacks it.
struct CEngineExtraEntryPoints {
    PgeSetPositionChecked SetPositionChecked = nullptr;
    PgeEnterMoveChecked EnterMoveChecked = nullptr;
    PgeSetLineCallback SetLineCallback = nullptr;
};

// Looks up the optional entry points of the open library; a missing one stays null.
void BindExtraEntryPoints(const CLibrary& library, CEngineExtraEntryPoints* extra);
