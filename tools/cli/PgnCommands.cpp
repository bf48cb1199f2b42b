#include "tools/cli/PgnCommands.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "database/Database.h"
#include "pgn/PgnReader.h"
#include "tools/cli/CliCommand.h"

namespace {

constexpr int ExitFailed = 1;

// A game number: decimal digits only, within the 32-bit range.
bool ReadNumber(const char* text, std::int32_t* number) {
    if (text[0] == '\0') return false;
    std::int64_t value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + (*p - '0');
        if (value > INT32_MAX) return false;
    }
    *number = static_cast<std::int32_t>(value);
    return true;
}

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
    for (std::int32_t n = 0; n < db.GetIndex().Count(); ++n) allRead = WriteGame(db, n) && allRead;
    return allRead ? ExitOk : ExitFailed;
}

int Check(const char* path) {
    CPgnReader reader;
    CDatabase db(&reader);
    if (!db.Open(path)) return Fail(db);
    std::int32_t failed = 0;
    for (std::int32_t n = 0; n < db.GetIndex().Count(); ++n) {
        std::unique_ptr<CGame> game(db.GameAt(n));
        if (game == nullptr) {
            // The first few failures are named, so that they can be found.
            if (failed < 10) std::fprintf(stderr, "game %d: %s\n", n, db.ReadFailure().c_str());
            ++failed;
        }
    }
    std::printf("games: %d\nfailed: %d\n", db.GetIndex().Count(), failed);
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
    if (std::strcmp(what, "index") == 0 && argc == 2) return Index(argv[1]);
    if (std::strcmp(what, "read") == 0 && (argc == 2 || argc == 3)) return Read(argc - 1, argv + 1);
    if (std::strcmp(what, "check") == 0 && argc == 2) return Check(argv[1]);
    if (std::strcmp(what, "delete") == 0 && argc == 3) return Delete(argv[1], argv[2]);
    if (std::strcmp(what, "replace") == 0 && argc == 4) return Replace(argv[1], argv[2], argv[3]);
    return ExitUsage;
}
