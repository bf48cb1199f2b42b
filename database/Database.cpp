#include "database/Database.h"

#include <sys/types.h>
#include <cstring>

#include "base/FileReplace.h"

namespace {

CDatabase::RewriteHook rewriteHook = nullptr;

void Step(RewriteStep step) {
    if (rewriteHook != nullptr) rewriteHook(step);
}

const char* const ErrorTexts[] = {
    "",
    "File not found %s",
    "Could not open for writing %s",
    "Could not open for appending %s",
    "Error while reading",
    "Error while writing",
    "Error while parsing",
    "Seek failed",
    "Out of memory",
    "Unknown error",
    "Not a regular file %s",
};

// Counts the digit characters of text up by one, as a decimal counter whose last digit
// runs fastest; other characters are left alone. False when the counter overflows.
bool CountUp(CByteString& text) {
    for (std::int64_t i = static_cast<std::int64_t>(text.length) - 1; i >= 0; --i) {
        char& c = text.data[i];
        if (c < '0' || c > '9') continue;
        if (c != '9') {
            ++c;
            return true;
        }
        c = '0';
    }
    return false;
}

// True when the entry's date lies in the range: it contains one of the texts obtained by
// counting from upwards, stopping after 3000 steps or once the count sorts after to.
bool DateInRange(const CByteString& date, const CByteString& from, const CByteString& to) {
    CByteString counter(from);
    for (int step = 0; step < 3000; ++step) {
        if (date.ContainsNoCase(counter.c_str())) return true;
        if (!CountUp(counter)) return false;
        if (std::strcmp(counter.c_str(), to.c_str()) > 0) return false;
    }
    return false;
}

}  // namespace

CDatabase::CDatabase(CGameSource* source_)
    : source(source_), file(nullptr), isOpen(false), current(0), errorCode(0) {}

CDatabase::~CDatabase() {
    Close();
}

void CDatabase::SetRewriteHook(RewriteHook hook) {
    rewriteHook = hook;
}

bool CDatabase::OpenFile() {
    // A pipe or a device would block or never end; only a regular file is read.
    FileOpenFailure failure = FileOpenFailure::None;
    file = OpenRegularFile(path.c_str(), "rb", &failure);
    if (file != nullptr) return true;
    SetError(failure == FileOpenFailure::NotRegular ? ErrorNotRegularFile : ErrorFileNotFound,
             path.c_str());
    return false;
}

bool CDatabase::Open(const char* newPath) {
    const CByteString wanted(newPath);  // newPath may be our own path's text
    if (file != nullptr || isOpen) Close();
    path = wanted;
    if (!OpenFile()) return false;
    current = 0;
    isOpen = true;
    BuildIndex();
    return isOpen;
}

void CDatabase::SetPath(const char* newPath) {
    path = newPath;
}

CByteString CDatabase::GetPath() const {
    return path;
}

const CGameIndex& CDatabase::GetIndex() const {
    return index;
}

void CDatabase::BuildIndex() {
    index.Clear();
    current = 0;
    if (!isOpen || file == nullptr || source == nullptr) return;
    const std::int64_t pos = ftello(file);
    std::int64_t start = pos;
    std::int64_t end = 0;
    CGame* game = nullptr;
    // Stops at the first game that cannot be read (normally the end of the file), and when
    // a read does not advance, so that no file loops forever.
    while (source->ReadHeaders(file, start, &end, &game) && end > start) {
        if (!index.Append(CIndexEntry())) {
            SetError(ErrorOutOfMemory, "");
            break;
        }
        CIndexEntry& entry = index[index.Count() - 1];
        entry.number = index.Count() - 1;
        entry.white = game->TagValue("White");
        entry.black = game->TagValue("Black");
        entry.date = game->TagValue("Date");
        entry.event = game->TagValue("Event");
        entry.eco = game->TagValue("ECO");
        entry.site = game->TagValue("Site");
        entry.result = game->TagValue("Result");
        entry.start = start;
        entry.end = end;
        delete game;
        game = nullptr;
        start = end;
    }
    delete game;
    current = 0;
    Seek(pos);
}

bool CDatabase::Seek(std::int64_t offset) {
    if (file == nullptr) return false;
    if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0) return true;
    std::fclose(file);
    if (!OpenFile()) return false;
    if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0) return true;
    SetError(ErrorSeek, "");
    return false;
}

CGame* CDatabase::ReadCurrent() {
    if (!isOpen || file == nullptr || source == nullptr) return nullptr;
    const std::int64_t pos = ftello(file);
    std::int64_t end = 0;
    CGame* game = nullptr;
    const bool ok = source->ReadGame(file, pos, &end, &game);
    Seek(pos);
    if (!ok || game == nullptr) {
        SetError(ErrorParsing, "");
        return nullptr;
    }
    return game;
}

CGame* CDatabase::GameAt(std::int32_t n) {
    if (!isOpen || n < 0 || n >= index.Count()) return nullptr;
    current = n;
    if (!Seek(index[n].start)) return nullptr;
    return ReadCurrent();
}

CGame* CDatabase::Next() {
    if (!isOpen) return nullptr;
    if (++current >= index.Count()) current = 0;
    if (index.Count() == 0) return nullptr;
    if (!Seek(index[current].start)) return nullptr;
    return ReadCurrent();
}

CGame* CDatabase::Previous() {
    if (!isOpen) return nullptr;
    if (--current < 0) current = index.Count() - 1;
    if (index.Count() == 0) {
        current = 0;
        return nullptr;
    }
    if (!Seek(index[current].start)) return nullptr;
    return ReadCurrent();
}

bool CDatabase::AppendGame(const char* target, CGame& game) {
    FileOpenFailure failure = FileOpenFailure::None;
    std::FILE* out = OpenRegularFile(target, "ab", &failure);
    if (out == nullptr) {
        SetError(
            failure == FileOpenFailure::NotRegular ? ErrorNotRegularFile : ErrorOpenForAppending,
            target);
        return false;
    }
    // A write that did not reach the disk is a failure, not a success.
    bool ok = game.ToFile(out);
    ok = SyncFile(out) && ok;
    ok = std::fclose(out) == 0 && ok;
    if (!ok) SetError(ErrorWriting, "");
    return ok;
}

bool CDatabase::ReplaceGame(std::int32_t n, CGame& game) {
    if (!isOpen || n < 0 || n >= index.Count()) return false;
    return Rewrite(index[n].start, index[n].end, &game);
}

bool CDatabase::ReplaceCurrent(CGame& game) {
    return ReplaceGame(current, game);
}

bool CDatabase::DeleteGame(std::int32_t n) {
    if (!isOpen || n < 0 || n >= index.Count()) return false;
    return Rewrite(index[n].start, index[n].end, nullptr);
}

bool CDatabase::DeleteCurrent() {
    return DeleteGame(current);
}

bool CDatabase::CopyRange(std::FILE* out, std::int64_t from, std::int64_t to) {
    if (out == nullptr || file == nullptr) return false;
    if (!Seek(from)) return false;
    char buffer[65536];
    std::int64_t offset = from;
    for (;;) {
        std::size_t want = sizeof buffer;
        if (to != 0) {
            if (offset >= to) return true;
            if (to - offset < static_cast<std::int64_t>(want))
                want = static_cast<std::size_t>(to - offset);
        }
        const std::size_t got = std::fread(buffer, 1, want, file);
        if (got == 0) {
            if (to == 0 && !std::ferror(file)) return true;
            SetError(ErrorReading, "");
            return false;
        }
        if (std::fwrite(buffer, 1, got, out) != got) {
            SetError(ErrorWriting, "");
            return false;
        }
        offset += static_cast<std::int64_t>(got);
    }
}

bool CDatabase::Rewrite(std::int64_t from, std::int64_t to, CGame* game) {
    if (!isOpen || file == nullptr) return false;
    const std::int32_t savedCurrent = current;
    const std::int64_t pos = ftello(file);
    // Through a symbolic link the file it names is rewritten, and the link stays.
    const CByteString target = ReplacementTarget(path.c_str());
    CByteString temporary(target);
    temporary.Append(".tmp");
    CByteString backup(target);
    backup.Append(".bak");
    bool result = false;

    // The new content goes to the temporary file first and reaches the disk before it
    // takes the file's name; until then the file itself is untouched.
    std::FILE* out = OpenRegularFile(temporary.c_str(), "wb", nullptr);
    if (out == nullptr) {
        SetError(ErrorOpenForWriting, temporary.c_str());
    } else {
        // The new file keeps the old one's mode and owner.
        CopyModeAndOwner(out, target.c_str());
        Step(RewriteStep::TemporaryOpened);
        bool ok = from == 0 || CopyRange(out, 0, from);
        if (ok) Step(RewriteStep::HeadCopied);
        if (ok && game != nullptr) {
            ok = game->ToFile(out);
            if (!ok) SetError(ErrorWriting, "");
        }
        if (ok) Step(RewriteStep::GameWritten);
        ok = ok && CopyRange(out, to, 0);
        if (ok) Step(RewriteStep::TailCopied);
        if (ok && !SyncFile(out)) {
            SetError(ErrorWriting, "");
            ok = false;
        }
        if (std::fclose(out) != 0 && ok) {
            SetError(ErrorWriting, "");
            ok = false;
        }
        if (!ok) {
            DeleteFileByName(temporary.c_str());
        } else {
            Step(RewriteStep::TemporarySynced);
            Close();
            // The backup is a second name for the old file, so the file's own name never
            // goes missing; where the file system has no hard links there is no backup, and
            // the atomic replacement below still keeps the name whole.
            DeleteFileByName(backup.c_str());
            const bool backedUp = LinkFileByName(target.c_str(), backup.c_str());
            if (backedUp) SyncFolderOf(backup.c_str());
            Step(RewriteStep::BackupMade);
            if (ReplaceFileByName(temporary.c_str(), target.c_str())) {
                Step(RewriteStep::Replaced);
                if (backedUp) DeleteFileByName(backup.c_str());
                Step(RewriteStep::BackupRemoved);
                result = true;
            } else {
                // The file still holds its old content under its own name.
                if (backedUp) DeleteFileByName(backup.c_str());
                DeleteFileByName(temporary.c_str());
                SetError(ErrorWriting, "");
            }
        }
    }

    const std::int32_t code = errorCode;
    const CByteString text(errorText);
    if (!isOpen) Open(path.c_str());
    Seek(pos);
    current = savedCurrent;
    if (!result) {
        errorCode = code;
        errorText = text;
    }
    return result;
}

void CDatabase::Close() {
    index.Clear();
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
    current = 0;
    isOpen = false;
}

void CDatabase::GetError(std::int32_t* code, CByteString* text) const {
    *code = errorCode;
    *text = errorText;
}

CByteString CDatabase::ToString() {
    return CByteString("CDatabase::toString() not yet implemented");
}

void CDatabase::ToFile(std::FILE* out) {
    if (out != nullptr) std::fputs("CDatabase::toFile() not yet implemented", out);
}

void CDatabase::SetError(std::int32_t code, const char* argument) {
    errorCode = code;
    if (code < 0 || code == ErrorUnknown || code > ErrorNotRegularFile) {
        errorText = "Unknown error";
        return;
    }
    const char* format = ErrorTexts[code];
    const char* mark = std::strstr(format, "%s");
    CByteString text;
    if (mark == nullptr) {
        text = format;
    } else {
        for (const char* p = format; p < mark; ++p) text.Append(*p);
        text.Append(argument == nullptr ? "" : argument);
        text.Append(mark + 2);
    }
    errorText = text;
}

void CDatabase::Search(const CSearchCriteria& criteria, CGameIndex& results) const {
    results.Clear();
    const CByteString& from = criteria.dateFrom.IsEmpty() ? criteria.dateTo : criteria.dateFrom;
    const CByteString& to = criteria.dateTo.IsEmpty() ? from : criteria.dateTo;
    const bool anyResult =
        criteria.whiteWins || criteria.draw || criteria.blackWins || criteria.unfinished;
    for (std::int32_t i = 0; i < index.Count(); ++i) {
        const CIndexEntry& entry = index[i];
        const char* white = criteria.white.c_str();
        const char* black = criteria.black.c_str();
        if (!criteria.white.IsEmpty() && !entry.white.ContainsNoCase(white) &&
            !(criteria.anyColour && entry.black.ContainsNoCase(white)))
            continue;
        if (!criteria.black.IsEmpty() && !entry.black.ContainsNoCase(black) &&
            !(criteria.anyColour && entry.white.ContainsNoCase(black)))
            continue;
        if (!entry.event.ContainsNoCase(criteria.event.c_str())) continue;
        if (!from.IsEmpty() && !to.IsEmpty() && !DateInRange(entry.date, from, to)) continue;
        if (anyResult && !((criteria.whiteWins && entry.result.ContainsNoCase("1-0")) ||
                           (criteria.draw && entry.result.ContainsNoCase("1/2")) ||
                           (criteria.blackWins && entry.result.ContainsNoCase("0-1")) ||
                           (criteria.unfinished && entry.result.ContainsNoCase("*"))))
            continue;
        if (!entry.eco.ContainsNoCase(criteria.eco.c_str())) continue;
        CIndexEntry copy(entry);
        copy.number = i;
        results.Append(copy);
    }
}
