// The last game file: opening it on a worker thread, the list of its games, and stepping
// to the neighbours of the current game.

#include "dialogs/GameFile.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "base/ByteString.h"
#include "controller/AppState.h"
#include "controller/Autosave.h"
#include "controller/GameLifecycle.h"
#include "database/Database.h"
#include "dialogs/Commands.h"
#include "dialogs/DialogSupport.h"
#include "game/Game.h"
#include "pgn/PgnReader.h"
#include "platform/Thread.h"
#include "platform/ui/GameList.h"
#include "platform/ui/Services.h"
#include "platform/ui/WindowBase.h"

namespace {

struct CLastFile {
    CByteString path;
    CDatabase* database = nullptr;
    std::int32_t current = -1;
    // Games found unreadable, marked in the list.
    std::set<std::int32_t> failed;
};
CLastFile& Last() {
    static CLastFile last;
    return last;
}

// The file's name without its folder, for titles and messages.
CByteString FileName(const CByteString& path) {
    const char* text = path.c_str();
    const char* slash = std::strrchr(text, '/');
    return CByteString(slash != nullptr ? slash + 1 : text);
}

// Indexing on a worker thread; the main thread keeps handling messages meanwhile.
class CIndexJob {
  public:
    CIndexJob(CDatabase& database, const CByteString& path) : database(database), path(path) {}
    ~CIndexJob() { Finish(); }
    CIndexJob(const CIndexJob&) = delete;
    CIndexJob& operator=(const CIndexJob&) = delete;

    void Start() {
        progress.report = [this](std::int64_t done, std::int64_t size) {
            bytesDone = done;
            bytesTotal = size;
        };
        progress.cancel = &cancel;
        running = true;
        if (!thread.Start(Run, this, false)) Run(this);
    }
    bool Running() const { return running.load(); }
    void Cancel() { cancel = true; }
    // Waits for the end of indexing; the result of Open.
    bool Finish() {
        thread.Join();
        return opened;
    }
    // The games indexed so far, which may be read while indexing goes on.
    std::int32_t Rows() const { return database.GetIndex().Count(); }
    std::int64_t done() const { return bytesDone.load(); }
    std::int64_t size() const { return bytesTotal.load(); }

  private:
    static void Run(void* argument) {
        auto* job = static_cast<CIndexJob*>(argument);
        job->opened = job->database.Open(job->path.c_str(), job->progress);
        job->running = false;
    }

    CDatabase& database;
    CByteString path;
    CThread thread;
    CIndexProgress progress;
    std::atomic<bool> running{false};
    std::atomic<bool> cancel{false};
    std::atomic<std::int64_t> bytesDone{0};
    std::atomic<std::int64_t> bytesTotal{0};
    bool opened = false;
};

// "line L, column C: " of a file offset, as the database names the place of a fault; columns
// count characters, not the bytes of UTF-8.
CByteString Place(std::FILE* file, std::int64_t offset) {
    if (offset < 0 || std::fseek(file, 0, SEEK_SET) != 0) return CByteString();
    long long line = 1;
    long long column = 1;
    std::vector<unsigned char> block(1 << 16);
    for (std::int64_t left = offset; left > 0;) {
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::int64_t>(left, static_cast<std::int64_t>(block.size())));
        const std::size_t got = std::fread(block.data(), 1, want, file);
        if (got == 0) return CByteString();
        for (std::size_t i = 0; i < got; ++i) {
            if (block[i] == '\n') {
                ++line;
                column = 1;
            } else if (!IsUtf8Continuation(block[i])) {
                ++column;
            }
        }
        left -= static_cast<std::int64_t>(got);
    }
    char place[64];
    std::snprintf(place, sizeof place, "line %lld, column %lld: ", line, column);
    return CByteString(place);
}

// Reads game n of the last file. While the index is still being built the database is the
// indexer's, so the game is read from the file on a reader of its own.
// With "Load what can be read" a game cut at a fault comes back with why telling what was
// dropped (and dropped set); otherwise a faulty game is null with why telling the fault.
CGame* ReadGame(std::int32_t n, bool indexing, CByteString* why, bool* dropped) {
    CLastFile& last = Last();
    CDatabase& database = *last.database;
    const bool keepReadable = AppState().options.loadWhatCanBeRead;
    *dropped = false;
    if (!indexing) {
        database.SetLoadWhatCanBeRead(keepReadable);
        CGame* game = database.GameAt(n);
        if (game == nullptr || database.LastReadDropped()) {
            *dropped = game != nullptr;
            *why = database.ReadFailure();
            if (why->IsEmpty()) {
                std::int32_t code = 0;
                database.GetError(&code, why);
            }
        }
        return game;
    }
    const std::int64_t start = database.GetIndex()[n].start;
    std::FILE* file = std::fopen(last.path.c_str(), "rb");
    if (file == nullptr) {
        *why = "the file cannot be opened";
        return nullptr;
    }
    CPgnReader reader;
    reader.SetKeepReadablePart(keepReadable);
    std::int64_t end = 0;
    CGame* game = nullptr;
    const bool read = reader.ReadGame(file, start, &end, &game);
    if (!read) {
        delete game;
        game = nullptr;
    }
    if (!read || reader.LastReadPartial()) {
        *dropped = game != nullptr;
        *why = Place(file, reader.LastFailureOffset());
        *why += reader.LastFailure();
        if (reader.LastFailure().IsEmpty()) *why = "Error while parsing";
        if (*dropped) *why += "; the game is read up to there and the rest dropped";
    }
    std::fclose(file);
    return game;
}

// "<lead>N of PATH<middle><why>" about game n of the last file, in a message box.
void ShowGameMessage(CWindowBase& window, const char* lead, std::int32_t n, const char* middle,
                     const CByteString& why) {
    char number[24];
    std::snprintf(number, sizeof number, "%d", n + 1);
    CByteString text(lead);
    text += number;
    text += " of ";
    text += Last().path;
    text += middle;
    text += why;
    ShowDialogMessage(&window, text.c_str());
}

// Game n becomes the current game; false, with the reason shown, when it cannot be read.
bool LoadGameNumber(CWindowBase& window, std::int32_t n, bool indexing) {
    CLastFile& last = Last();
    CByteString why;
    bool dropped = false;
    CGame* game = ReadGame(n, indexing, &why, &dropped);
    last.current = n;
    if (game == nullptr) {
        last.failed.insert(n);
        ShowGameMessage(window, "Could not read game ", n, ": ", why);
        return false;
    }
    CTakeTimeStamps take;
    game->Walk(take);
    // The game left is kept in the autosave ring before the new one replaces it.
    Autosave();
    InstallGame(game);
    window.Invalidate(nullptr, true);
    if (dropped) ShowGameMessage(window, "Game ", n, " is loaded up to a fault: ", why);
    return true;
}

class CGameListSource : public IGameListSource {
  public:
    CGameListSource(CWindowBase& window, CIndexJob& job) : window(window), job(job) {}

    int RowCount() override { return job.Rows(); }
    CByteString Cell(int row, int column) override {
        const CIndexEntry entry = Last().database->GetIndex()[row];
        switch (column) {
            case 0: {
                char number[24];
                std::snprintf(number, sizeof number, "%d", row + 1);
                return CByteString(number);
            }
            case 1:
                return entry.white;
            case 2:
                return entry.black;
            case 3:
                return entry.result;
            case 4:
                return entry.date;
            case 5:
                return entry.event;
            default:
                return entry.site;
        }
    }
    bool RowMarked(int row) override { return Last().failed.count(row) != 0; }
    std::vector<int> Filter(const char* text, const char* dateFrom, const char* dateTo) override {
        const CDatabase& database = *Last().database;
        CSearchCriteria base;
        base.dateFrom = dateFrom;
        base.dateTo = dateTo;
        std::set<int> found;
        CGameIndex results;
        auto add = [&](const CSearchCriteria& criteria) {
            database.Search(criteria, results);
            for (std::int32_t i = 0; i < results.Count(); ++i) found.insert(results[i].number);
        };
        const CByteString pattern(text);
        if (pattern.IsEmpty()) {
            add(base);
        } else {
            // A player of either colour, or the event, or the site.
            CSearchCriteria player = base;
            player.white = pattern;
            player.anyColour = true;
            add(player);
            CSearchCriteria event = base;
            event.event = pattern;
            add(event);
            CSearchCriteria site = base;
            site.site = pattern;
            add(site);
        }
        const int rows = RowCount();
        std::vector<int> matching;
        for (int number : found)
            if (number < rows) matching.push_back(number);
        return matching;
    }
    bool Progress(std::int64_t* done, std::int64_t* total) override {
        if (done != nullptr) *done = job.done();
        if (total != nullptr) *total = job.size();
        return job.Running();
    }
    void Cancel() override { job.Cancel(); }
    bool Choose(int row) override { return LoadGameNumber(window, row, job.Running()); }

  private:
    CWindowBase& window;
    CIndexJob& job;
};

// Steps by delta from the current game, wrapping at the ends as the database's own Next and
// Previous do.
std::intptr_t StepGame(CWindowBase& window, int delta) {
    CLastFile& last = Last();
    if (last.database == nullptr || last.path.IsEmpty() || !last.database->IsOpen() ||
        last.database->GetPath() != last.path) {
        ShowDialogMessage(&window, "No game file is loaded");
        return 0;
    }
    const std::int32_t count = last.database->GetIndex().Count();
    if (count == 0) return 0;
    std::int32_t n = last.current + delta;
    if (n >= count) n = 0;
    if (n < 0) n = count - 1;
    LoadGameNumber(window, n, false);
    return 0;
}

}  // namespace

void LoadFromGameFile(CWindowBase& window, CDatabase& database, const CByteString& path) {
    CLastFile& last = Last();
    last = CLastFile{};
    last.path = path;
    last.database = &database;

    CIndexJob job(database, path);
    {
        CWaitCursor wait;
        // The old index goes here, before the list reads the new one from this thread.
        database.Close();
        job.Start();
        // A small file is indexed before anything shows.
        for (unsigned waited = 0; job.Running() && waited < ListDelayMilliseconds; waited += 10)
            SleepMilliseconds(10);
    }
    if (!job.Running()) {
        if (!job.Finish()) {
            CByteString text("Could not open ");
            text += path;
            ShowDialogMessage(&window, text.c_str());
            last = CLastFile{};
            return;
        }
        const std::int32_t count = database.GetIndex().Count();
        if (count == 0) {
            CByteString text("No game in ");
            text += path;
            ShowDialogMessage(&window, text.c_str());
            return;
        }
        if (count == 1) {
            LoadGameNumber(window, 0, false);
            return;
        }
    }

    CGameListSource source(window, job);
    CByteString title("Games - ");
    title += FileName(path);
    RunDialogGameList(&window, title.c_str(),
                      {"No.", "White", "Black", "Result", "Date", "Event", "Site"}, source);
    if (job.Running()) job.Cancel();
    if (!job.Finish()) last = CLastFile{};
}

std::intptr_t NextGameCommand(CWindowBase& window) {
    return StepGame(window, 1);
}

std::intptr_t PreviousGameCommand(CWindowBase& window) {
    return StepGame(window, -1);
}

const CByteString& LastGameFile() {
    return Last().path;
}

std::int32_t LastGameNumber() {
    return Last().current;
}

void ForgetLastGameFile() {
    Last() = CLastFile{};
}
