#include "controller/AppState.h"

#include "controller/GameLifecycle.h"
#include "engine/SearchInfo.h"
#include "game/Game.h"
#include "platform/Registry.h"
#include "settings/RegistrySettings.h"

namespace {

CAppState* instance = nullptr;

}  // namespace

CAppState::CAppState()
    : gamePosition(new CPosition),
      setupPosition(new CPosition),
      settings(new CRegistrySettings(RegistryCurrentUser(), ProgramSettingsKey)) {
    instance = this;
    engineCallbacks = MakeEngineCallbacks();
    LoadOptions();
    NewGame();
}

CAppState::~CAppState() {
    // The options (and the level values held since the clean-up) go to the store in one
    // write, not one rewrite of the settings file per value.
    settings->HoldWrites();
    SaveOptions();
    settings->WriteHeld();
    game.reset();
    settings.reset();
    setupPosition.reset();
    gamePosition.reset();
    if (instance == this) instance = nullptr;
}

void CAppState::LoadOptions() {
    LoadProgramOptions(*settings, options);
}

void CAppState::SaveOptions() {
    SaveProgramOptions(*settings, options);
}

CAppState& AppState() {
    return *instance;
}

bool HasAppState() {
    return instance != nullptr;
}
