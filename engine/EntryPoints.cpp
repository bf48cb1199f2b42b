/*
 * Fills tables of typed function pointers from an opened plug-in library by looking up symbol
 * names. The required table is all or nothing, while the optional one keeps whatever was found.
 * Both go through one helper, which writes the slot whether or not the lookup succeeds.
 */
#include "engine/EntryPoints.h"

namespace {

// Function is deduced from the slot, so the field's declared type alone decides the signature the
// address is called with.
template <typename Function>
bool BindEntry(const CLibrary& library, const char* name, Function* slot, const char** missing) {
    void* address = library.Entry(name);
    *slot = reinterpret_cast<Function>(address);
    // Only the first miss is recorded, so *missing has to be null before the first call. If
    // StopAnalyse and SetBook are both absent, it keeps naming StopAnalyse.
    if (address == nullptr && missing != nullptr && *missing == nullptr) *missing = name;
    return address != nullptr;
}

}  // namespace

bool BindEntryPoints(const CLibrary& library, CEngineEntryPoints* entry, const char** missing) {
    if (missing != nullptr) *missing = nullptr;
    CEngineEntryPoints& e = *entry;
    // Every name is looked up, so that a missing one leaves no half-bound table behind.
    bool all = true;
    // Unlike &&, &= still evaluates its right side once all is false.
    all &= BindEntry(library, "StartEngine", &e.StartEngine, missing);
    all &= BindEntry(library, "StartAnalyse", &e.StartAnalyse, missing);
    all &= BindEntry(library, "StopAnalyse", &e.StopAnalyse, missing);
    all &= BindEntry(library, "ExitEngine", &e.ExitEngine, missing);
    all &= BindEntry(library, "ClearHashtables", &e.ClearHashtables, missing);
    all &= BindEntry(library, "SetPosition", &e.SetPosition, missing);
    all &= BindEntry(library, "EnterMove", &e.EnterMove, missing);
    all &= BindEntry(library, "SetBook", &e.SetBook, missing);
    all &= BindEntry(library, "SetLevel", &e.SetLevel, missing);
    all &= BindEntry(library, "SetTimeControl", &e.SetTimeControl, missing);
    all &= BindEntry(library, "GetEngineName", &e.GetEngineName, missing);
    all &= BindEntry(library, "SetPonderOff", &e.SetPonderOff, missing);
    all &= BindEntry(library, "GetParameterList", &e.GetParameterList, missing);
    all &= BindEntry(library, "SetParameter", &e.SetParameter, missing);
    all &= BindEntry(library, "GetInterfaceVersion", &e.GetInterfaceVersion, missing);
    // Drops the pointers that were found, so testing StartEngine alone tells whether the table is
    // usable.
    if (!all) e = CEngineEntryPoints{};
    return all;
}

void BindExtraEntryPoints(const CLibrary& library, CEngineExtraEntryPoints* extra) {
    const char* unused = nullptr;
    BindEntry(library, "SetPositionChecked", &extra->SetPositionChecked, &unused);
    BindEntry(library, "EnterMoveChecked", &extra->EnterMoveChecked, &unused);
    BindEntry(library, "SetLineCallback", &extra->SetLineCallback, &unused);
}
