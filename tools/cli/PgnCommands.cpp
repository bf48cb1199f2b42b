/*
 * Runs the pgn subcommands on a game database: listing or timing the index, reading games back,
 * checking that they parse, and deleting or replacing one. RunPgn picks the subcommand by its word
 * and argument count; index, read and check get their file through CInputFile, so they also work
 * on standard input. Each subcommand makes its own CPgnReader with a CDatabase on top, opens the
 * file and works by game numbers, which start at 0. Failures go to standard error and end in
 * ExitFailed.
 */
#include "tools/cli/PgnCommands.h"

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "database/Database.h"
#include "pgn/PgnReader.h"
#include "tools/cli/CliCommand.h"

namespace {

// Has the same value as ExitIllegalMove, which no pgn subcommand returns; 2 must stay free for
// ExitUsage, on which main prints the usage line.
constexpr int ExitFailed = 1;

// A game number: decimal digits only, within the 32-bit range.
bool ReadNumber(const char* text, std::int32_t* number) {
    if (text[0] == '\0') return false;
    std::int64_t value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + (*p - '0');
        // Tested after each digit, so value is at most 2147483647 before the next multiplication
        // and the 64-bit product cannot overflow. "2147483648" is refused at its last digit.
        if (value > INT32_MAX) return false;
    }
    *number = static_cast<std::int32_t>(value);
    return true;
}

// A file named "-" is standard input, copied to a temporary file first (the games are
// read by offset); the copy goes when the command ends.
class CInputFile {
  public:
    explicit CInputFile(const char* name) : path(name) {
        if (std::strcmp(name, "-") != 0) return;
        const char* folder = std::getenv("TMPDIR");
        std::string pattern = (folder != nullptr && folder[0] != '\0' ? folder : "/tmp");
        pattern += "/pawnwise-stdin-XXXXXX";
        std::vector<char> name_(pattern.begin(), pattern.end());
        name_.push_back('\0');
        const int fd = ::mkstemp(name_.data());
        if (fd < 0) return;
        // Set before the steps below can fail, so that the destructor removes the file on those
        // paths too.
        copy = name_.data();
        std::FILE* out = ::fdopen(fd, "wb");
        char buffer[65536];
        std::size_t got;
        bool ok = out != nullptr;
        while (ok && (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
            ok = std::fwrite(buffer, 1, got, out) == got;
        // fclose stands before ok so that the stream is closed even after a failed write, and its
        // result counts because it flushes the last bytes. It closes fd as well, which is closed
        // by hand only when fdopen gave no stream.
        ok = out != nullptr && std::fclose(out) == 0 && ok && !std::ferror(stdin);
        if (out == nullptr) ::close(fd);
        if (!ok) std::fprintf(stderr, "pawnwise-cli: could not copy standard input\n");
        path = copy;
    }
    ~CInputFile() {
        if (!copy.empty()) ::unlink(copy.c_str());
    }
    CInputFile(const CInputFile&) = delete;
    CInputFile& operator=(const CInputFile&) = delete;
    // Points into path, so it is valid only while this object lives.
    const char* Path() const { return path.c_str(); }

  private:
    std::string path;
    std::string copy;
};

int Fail(const CDatabase& db) {
    std::int32_t code = 0;
    CByteString text;
    db.GetError(&code, &text);
    std::fprintf(stderr, "pawnwise-cli: %s\n", text.IsEmpty() ? "operation failed" : text.c_str());
    return ExitFailed;
}

// Opens the file and checks that game n is in it.
bool OpenWithGame(CDatabase& db, const char* path, const char* numberText, std::int32_t* n) {
    if (!db.Open(path)) {
        Fail(db);
        return false;
    }
    // ReadNumber takes no minus sign, so only the upper bound is left to test: with 5 games, 0 to
    // 4 pass. The message prints the text as typed, since n is not set when the text is no number.
    if (!ReadNumber(numberText, n) || *n >= db.GetIndex().Count()) {
        std::fprintf(stderr, "pawnwise-cli: no game %s in %s (%d games)\n", numberText, path,
                     db.GetIndex().Count());
        return false;
    }
    return true;
}

void Field(const CByteString& text) {
    std::putchar('\t');
    std::fputs(text.c_str(), stdout);
}

// The heap in use, large blocks (which malloc maps on their own) included.
std::size_t HeapInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The figures of indexing: the time, the pace and the heap the index takes per game.
int IndexFigures(const char* path) {
    CPgnReader reader;
    CDatabase db(&reader);
    const std::size_t heapBefore = HeapInUse();
    const auto started = std::chrono::steady_clock::now();
    if (!db.Open(path)) return Fail(db);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::size_t heapAfter = HeapInUse();
    const std::int32_t games = db.GetIndex().Count();
    // The end of the last game serves as the number of bytes indexed; with no games there is no
    // last entry to ask.
    const std::int64_t bytes = games == 0 ? 0 : db.GetIndex().End(games - 1);
    std::printf("games: %d\nbytes: %lld\nseconds: %.3f\nMB/s: %.1f\nheap bytes per game: %.1f\n",
                games, static_cast<long long>(bytes), seconds,
                seconds > 0 ? static_cast<double>(bytes) / 1e6 / seconds : 0.0,
                games == 0
                    ? 0.0
                    : static_cast<double>(heapAfter - heapBefore) / static_cast<double>(games));
    return ExitOk;
}

int Index(const char* path) {
    CPgnReader reader;
    CDatabase db(&reader);
    if (!db.Open(path)) return Fail(db);
    const CGameIndex& index = db.GetIndex();
    for (std::int32_t i = 0; i < index.Count(); ++i) {
        const CIndexEntry& e = index[i];
        std::printf("%d\t%lld\t%lld", e.number, static_cast<long long>(e.start),
                    static_cast<long long>(e.end));
        for (const CByteString* field :
             {&e.white, &e.black, &e.date, &e.event, &e.eco, &e.site, &e.result})
            Field(*field);
        std::putchar('\n');
    }
    return ExitOk;
}

// Writes game n as the writer produces it for a file; false when it failed to read.
bool WriteGame(CDatabase& db, std::int32_t n) {
    std::unique_ptr<CGame> game(db.GameAt(n));
    if (game == nullptr) {
        std::int32_t code = 0;
        CByteString text;
        db.GetError(&code, &text);
        const CByteString why = db.ReadFailure();
        std::fprintf(stderr, "game %d: %s%s%s\n", n, text.c_str(), why.IsEmpty() ? "" : ": ",
                     why.c_str());
        return false;
    }
    // Replace sets the same options; change both together, or the game that read prints and the
    // one handed to ReplaceGame are set up differently.
    game->SetOptions(75, true, true, true, true, false);
    game->ToFile(stdout);
    return true;
}

int Read(int argc, char** argv) {
    CPgnReader reader;
    CDatabase db(&reader);
    if (argc == 2) {
        std::int32_t n = 0;
        if (!OpenWithGame(db, argv[0], argv[1], &n)) return ExitFailed;
        return WriteGame(db, n) ? ExitOk : ExitFailed;
    }
    if (!db.Open(argv[0])) return Fail(db);
    bool allRead = true;
    // WriteGame stands first, so a failed game does not keep the later ones from being written;
    // one failure is enough for ExitFailed.
    for (std::int32_t n = 0; n < db.GetIndex().Count(); ++n) allRead = WriteGame(db, n) && allRead;
    return allRead ? ExitOk : ExitFailed;
}

// Why one game failed, and at which offset.
struct CCheckFailure {
    std::int32_t game;
    std::int64_t offset;
    CByteString why;
};

// Reads games [from, to) of the index completely, each from its region's start, with a
// reader and a stream of its own.
void CheckRange(const char* path, const CGameIndex& index, std::int32_t from, std::int32_t to,
                std::vector<CCheckFailure>* failures) {
    std::FILE* file = std::fopen(path, "rb");
    CPgnReader reader;
    for (std::int32_t n = from; n < to; ++n) {
        CGame* game = nullptr;
        std::int64_t end = 0;
        // A file that did not open counts as a failure of each game in the range, so the check
        // cannot pass without reading.
        if (file == nullptr || !reader.ReadGame(file, index.Start(n), &end, &game)) {
            failures->push_back(
                {n, reader.LastFailureOffset(),
                 file == nullptr ? CByteString("Error while reading") : reader.LastFailure()});
        }
        delete game;
    }
    if (file != nullptr) std::fclose(file);
}

int Check(const char* path) {
    CPgnReader reader;
    CDatabase db(&reader);
    if (!db.Open(path)) return Fail(db);
    const CGameIndex& index = db.GetIndex();
    const std::int32_t count = index.Count();
    // The games are independent: large files are read by several threads, each a part.
    unsigned threads = std::thread::hardware_concurrency();
    threads = threads < 1 ? 1 : threads > 8 ? 8 : threads;
    if (count < 2000) threads = 1;
    // One list per thread, so no lock is needed; the outer vector has its full size before the
    // first thread is given an address in it.
    std::vector<std::vector<CCheckFailure>> failures(threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        // Each part ends where the next begins, so no game is skipped or read twice: 2001 games on
        // 4 threads give 0-500, 500-1000, 1000-1500 and 1500-2001, ends excluded. The 64-bit
        // product keeps count * t from overflowing.
        const std::int32_t from = static_cast<std::int32_t>(std::int64_t{count} * t / threads);
        const std::int32_t to = static_cast<std::int32_t>(std::int64_t{count} * (t + 1) / threads);
        workers.emplace_back(CheckRange, path, std::cref(index), from, to, &failures[t]);
    }
    for (std::thread& worker : workers) worker.join();
    std::int32_t failed = 0;
    // The parts follow in thread order and each is ascending, so failures come out by game number
    // however the threads ran.
    for (const std::vector<CCheckFailure>& part : failures) {
        for (const CCheckFailure& failure : part) {
            // Each failure is named, with where it is, so that it can be found.
            std::fprintf(stderr, "game %d: %s\n", failure.game,
                         db.LocatedFailure(failure.offset, failure.why, false).c_str());
            ++failed;
        }
    }
    std::printf("games: %d\nfailed: %d\n", count, failed);
    return failed == 0 ? ExitOk : ExitFailed;
}

int Delete(const char* path, const char* number) {
    CPgnReader reader;
    CDatabase db(&reader);
    std::int32_t n = 0;
    if (!OpenWithGame(db, path, number, &n)) return ExitFailed;
    return db.DeleteGame(n) ? ExitOk : Fail(db);
}

int Replace(const char* path, const char* number, const char* otherPath) {
    CPgnReader otherReader;
    CDatabase other(&otherReader);
    std::int32_t zero = 0;
    // Only the first game of the other file is used, and a file without games is refused here. The
    // replacement is read before the target is opened, so a bad one leaves the target untouched.
    if (!OpenWithGame(other, otherPath, "0", &zero)) return ExitFailed;
    std::unique_ptr<CGame> game(other.GameAt(0));
    if (game == nullptr) return Fail(other);
    game->SetOptions(75, true, true, true, true, false);

    CPgnReader reader;
    CDatabase db(&reader);
    std::int32_t n = 0;
    if (!OpenWithGame(db, path, number, &n)) return ExitFailed;
    return db.ReplaceGame(n, *game) ? ExitOk : Fail(db);
}

}  // namespace

int RunPgn(int argc, char** argv) {
    if (argc < 2) return ExitUsage;
    const char* what = argv[0];
    if (std::strcmp(what, "index") == 0 && argc == 3 && std::strcmp(argv[1], "--figures") == 0) {
        const CInputFile input(argv[2]);
        return IndexFigures(input.Path());
    }
    if (std::strcmp(what, "index") == 0 && argc == 2) {
        const CInputFile input(argv[1]);
        return Index(input.Path());
    }
    if (std::strcmp(what, "read") == 0 && (argc == 2 || argc == 3)) {
        const CInputFile input(argv[1]);
        // Read takes its arguments as char** and does not write to them, so the path goes into an
        // array in the place of FILE. For "read FILE 3" argc is 3 here and 2 there.
        char* arguments[2] = {const_cast<char*>(input.Path()), argc == 3 ? argv[2] : nullptr};
        return Read(argc - 1, arguments);
    }
    if (std::strcmp(what, "check") == 0 && argc == 2) {
        const CInputFile input(argv[1]);
        return Check(input.Path());
    }
    if (std::strcmp(what, "delete") == 0 && argc == 3) return Delete(argv[1], argv[2]);
    if (std::strcmp(what, "replace") == 0 && argc == 4) return Replace(argv[1], argv[2], argv[3]);
    return ExitUsage;
}
