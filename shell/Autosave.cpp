#include "shell/Autosave.h"

#include <cstdio>

#include "database/Database.h"
#include "game/Game.h"
#include "pgn/PgnReader.h"
#include "platform/Paths.h"
#include "shell/AppState.h"
#include "shell/ControllerView.h"
#include "shell/GameLifecycle.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// True when the file now holds count games and game k reads back whole: what the next
// start will find.
bool ReadsBack(const char* path, std::int32_t k, std::int32_t count) {
    CPgnReader reader;
    CDatabase database(&reader);
    if (!database.Open(path) || database.GetIndex().Count() != count) return false;
    CGame* game = database.GameAt(k);
    delete game;
    return game != nullptr;
}

// Moves a damaged file out of the ring's way under a name of its own, never over another
// file; false when no name was free or the file could not be moved.
bool SetAside(const CByteString& path) {
    for (int i = 0; i < 10; ++i) {
        CByteString aside(path);
        aside += ".damaged";
        if (i > 0) aside += static_cast<char>('0' + i);
        if (RenameFileByName(path.c_str(), aside.c_str())) return true;
    }
    return false;
}

}  // namespace

void CAddTimeStamps::Visit(CGameNode* node) {
    char stamp[24];
    std::snprintf(stamp, sizeof stamp, "%d,", static_cast<std::int32_t>(node->moveTimeLow));
    CByteString comment(stamp);
    comment += node->comment;
    node->SetComment(comment);
}

void CTakeTimeStamps::Visit(CGameNode* node) {
    const char* text = node->comment.c_str();
    std::uint64_t value = 0;
    std::uint32_t i = 0;
    while (IsDigit(text[i])) {
        const std::uint64_t digit = static_cast<std::uint64_t>(text[i] - '0');
        // An absurdly long number saturates rather than wrapping round.
        value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
        ++i;
    }
    if (i == 0 || text[i] != ',') return;
    node->SetMoveTime(value);
    node->SetComment(CByteString(text + i + 1));
}

CByteString AutosavePath() {
    return MapDevicePath(AutosaveDevicePath);
}

void Autosave() {
    CAppState& app = AppState();
    if (!app.game) return;
    CGame& game = *app.game;
    CAddTimeStamps add;
    game.Walk(add);
    CompleteTags(true);
    game.SetOptions(75, true, true, true, true, false);

    const CByteString path = AutosavePath();
    CPgnReader reader;
    CDatabase database(&reader);
    database.Open(path.c_str());  // a missing file gives an empty index

    std::int32_t last = 0;
    std::int32_t k = app.settings->GetInt(CurrentAutosaveGameValue, last) ? last + 1 : 0;
    const std::int32_t n = database.GetIndex().Count();
    const bool append = n < AutosaveRingSize;
    if (append) {
        k = n;
    } else if (k < 0 || k >= AutosaveRingSize) {
        k = 0;
    }
    app.settings->SetInt(CurrentAutosaveGameValue, k);
    if (append) {
        database.Close();
        // Text the reader cannot follow (a damaged file) would swallow the game appended
        // after it, and the next start would not find it. Such a file is kept beside the
        // ring, and the ring starts again with this game.
        if (database.AppendGame(path.c_str(), game) && !ReadsBack(path.c_str(), k, n + 1) &&
            SetAside(path) && database.AppendGame(path.c_str(), game)) {
            app.settings->SetInt(CurrentAutosaveGameValue, 0);
        }
    } else if (!database.ReplaceGame(k, game)) {
        database.Close();
        database.AppendGame(path.c_str(), game);
    }

    CTakeTimeStamps take;
    game.Walk(take);
}

void RestoreAutosave() {
    CAppState& app = AppState();
    const CByteString path = AutosavePath();
    CPgnReader reader;
    CDatabase database(&reader);
    if (!database.Open(path.c_str())) {
        // A pipe or a device in the ring's place is never read (it would block the start or
        // never end): the user is told why no game comes back.
        std::int32_t code = 0;
        CByteString text;
        database.GetError(&code, &text);
        if (code == ErrorNotRegularFile) {
            text += ": games are not autosaved";
            ShowMainMessage(text.c_str());
        }
        return;
    }
    const std::int32_t n = database.GetIndex().Count();
    if (n == 0) return;
    std::int32_t k = 0;
    if (!app.settings->GetInt(CurrentAutosaveGameValue, k) ||
        static_cast<std::uint32_t>(k) >= static_cast<std::uint32_t>(n)) {
        k = n - 1;
    }
    CGame* game = database.GameAt(k);
    if (game == nullptr) return;
    CTakeTimeStamps take;
    game->Walk(take);
    InstallGame(game);
}
