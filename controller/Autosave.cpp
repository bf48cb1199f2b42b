#include "controller/Autosave.h"

#include <cstdio>

#include "controller/AppState.h"
#include "controller/ControllerView.h"
#include "controller/GameLifecycle.h"
#include "database/Database.h"
#include "game/Game.h"
#include "pgn/PgnReader.h"
#include "platform/Paths.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number of games in the file at path; -1 when it cannot be opened.
std::int32_t CountGames(const char* path) {
    CPgnReader reader;
    CDatabase database(&reader);
    if (!database.Open(path)) return -1;
    return database.GetIndex().Count();
}

// Moves a damaged file out of the ring's way under a name of its own, never over another
// file; the name it got, empty when no name was free or the file could not be moved.
CByteString SetAside(const CByteString& path) {
    for (int i = 0; i < 10; ++i) {
        CByteString aside(path);
        aside += ".damaged";
        if (i > 0) aside += static_cast<char>('0' + i);
        if (RenameFileByName(path.c_str(), aside.c_str())) return aside;
    }
    return CByteString();
}

// Starts a new ring at path with the games of the first count entries of the file at
// aside that still read; the number of games written.
std::int32_t CopyReadableGames(const CByteString& aside, std::int32_t count,
                               const CByteString& path) {
    CPgnReader reader;
    CDatabase database(&reader);
    if (!database.Open(aside.c_str())) return 0;
    std::int32_t written = 0;
    const std::int32_t n = database.GetIndex().Count();
    for (std::int32_t i = 0; i < n && i < count; ++i) {
        CGame* game = database.GameAt(i);
        if (game == nullptr) continue;
        // The comments still hold their time stamps: the text is written as it was read.
        game->SetOptions(75, true, true, true, true, false);
        if (database.AppendGame(path.c_str(), *game)) ++written;
        delete game;
    }
    return written;
}

// The game a start restores: the one the stored value names, else the last one.
std::int32_t RestoredIndex(bool haveStored, std::int32_t stored, std::int32_t count) {
    if (haveStored && static_cast<std::uint32_t>(stored) < static_cast<std::uint32_t>(count))
        return stored;
    return count - 1;
}

// True when game k of the file would be written with the same text as game (time stamps
// already in its comments), apart from the time of the save: nothing of game would be new.
bool SameAsStored(CDatabase& database, std::int32_t k, CGame& game) {
    if (k < 0) return false;
    CGame* stored = database.GameAt(k);
    if (stored == nullptr) return false;
    std::int32_t lineWidth = 0;
    bool tags = false, variations = false, comments = false, nags = false, glyphs = false;
    game.GetOptions(&lineWidth, &tags, &variations, &comments, &nags, &glyphs);
    stored->SetOptions(lineWidth, tags, variations, comments, nags, glyphs);
    stored->SetTag("Time", game.GetTag("Time").c_str());
    const bool same = stored->ToString() == game.ToString();
    delete stored;
    return same;
}

// Names the game written last and its shown node, in one write of the store.
void StoreRingPlace(CSettings& settings, std::int32_t game, std::int32_t node) {
    settings.HoldWrites();
    settings.SetInt(CurrentAutosaveGameValue, game);
    settings.SetInt(CurrentAutosaveNodeValue, node);
    settings.WriteHeld();
}

// The place of target in the pre-order walk of the tree, the root being 0.
class CNodeCounter : public CNodeVisitor {
  public:
    explicit CNodeCounter(const CGameNode* target) : target(target) {}
    void Visit(CGameNode* node) override {
        if (node == target) found = count;
        ++count;
    }
    const CGameNode* target;
    std::int32_t count = 0;
    std::int32_t found = -1;
};

// The node at a place of the pre-order walk.
class CNodeFinder : public CNodeVisitor {
  public:
    explicit CNodeFinder(std::int32_t place) : place(place) {}
    void Visit(CGameNode* node) override {
        if (count++ == place) found = node;
    }
    std::int32_t place;
    std::int32_t count = 0;
    CGameNode* found = nullptr;
};

}  // namespace

void CAddTimeStamps::Visit(CGameNode* node) {
    // The root stands for no move and has no time; its comment is the game's opening
    // comment, written as it is.
    if (node->parent == nullptr) return;
    // The whole time: a stamp cut to 32 bits would turn negative or wrong and not read back.
    char stamp[24];
    std::snprintf(stamp, sizeof stamp, "%llu,", static_cast<unsigned long long>(node->MoveTime()));
    CByteString comment(stamp);
    comment += node->comment;
    node->SetComment(comment);
}

void CTakeTimeStamps::Visit(CGameNode* node) {
    if (node->parent == nullptr) return;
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
    CNodeCounter shown(app.cursor.CurrentNode());
    game.Walk(shown);
    CAddTimeStamps add;
    game.Walk(add);
    CompleteTags(true);
    game.SetOptions(75, true, true, true, true, false);

    const CByteString path = AutosavePath();
    CPgnReader reader;
    CDatabase database(&reader);
    database.Open(path.c_str());  // a missing file gives an empty index
    const std::int32_t n = database.GetIndex().Count();

    std::int32_t last = 0;
    const bool haveLast = app.settings->GetInt(CurrentAutosaveGameValue, last);
    // A game that was restored and left as it was is in the ring already: writing it again
    // would only push the oldest game out.
    const std::int32_t restored = RestoredIndex(haveLast, last, n);
    if (SameAsStored(database, restored, game)) {
        StoreRingPlace(*app.settings, restored, shown.found);
        CTakeTimeStamps take;
        game.Walk(take);
        return;
    }

    const bool append = n < AutosaveRingSize;
    std::int32_t k = 0;
    if (append) {
        k = n;
    } else if (haveLast && last >= -1 && last < AutosaveRingSize - 1) {
        k = last + 1;  // a hand-edited value near the end of the range must not overflow
    }
    StoreRingPlace(*app.settings, k, shown.found);
    if (append) {
        database.Close();
        // Text the reader cannot follow (a damaged game) would swallow the game appended
        // after it, and the next start would not find it. Such a file is kept beside the
        // ring, and the ring starts again with the games of it that still read and this
        // game. A game that sits in its own place but does not read (this one or an older
        // one) costs nothing else and is kept.
        if (database.AppendGame(path.c_str(), game) && CountGames(path.c_str()) != n + 1) {
            const CByteString aside = SetAside(path);
            if (!aside.IsEmpty()) {
                const std::int32_t kept = CopyReadableGames(aside, n, path);
                if (database.AppendGame(path.c_str(), game)) {
                    app.settings->SetInt(CurrentAutosaveGameValue, kept);
                }
            }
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
    std::int32_t stored = 0;
    const bool haveStored = app.settings->GetInt(CurrentAutosaveGameValue, stored);
    const std::int32_t k = RestoredIndex(haveStored, stored, n);
    CGame* game = database.GameAt(k);
    if (game == nullptr) return;
    CTakeTimeStamps take;
    game->Walk(take);
    InstallGame(game);
    // The position shown when the game was written, when that game is this one.
    std::int32_t place = -1;
    if (k == stored && app.settings->GetInt(CurrentAutosaveNodeValue, place) && place >= 0) {
        CNodeFinder finder(place);
        app.game->Walk(finder);
        if (finder.found != nullptr) GoToNode(finder.found);
    }
}
