/*
 * Keeps an index of the games in one file by byte range, and reads, searches, appends, replaces
 * and deletes games with it. Opening scans the headers once through the game source into the index
 * store; reading a game then seeks to its start and lets the source parse it. Replacing and
 * deleting share one path, Rewrite, which builds a temporary file, puts it in place of the old one
 * and opens the result again, so that the offsets are fresh. Search works on the index alone and
 * yields game numbers. Failures are left as a code and a text for GetError.
 */
#include "database/Database.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

#include <cstring>
#include <string>
#include <unordered_map>

#include "base/ByteString.h"
#include "base/FileReplace.h"

namespace {

// One hook serves every CDatabase in the process; while it is null the steps of a rewrite go
// unreported.
CDatabase::RewriteHook rewriteHook = nullptr;

void Step(RewriteStep step) {
    if (rewriteHook != nullptr) rewriteHook(step);
}

// Indexed by the error code, so the order must follow the codes. SetError puts its argument in
// place of "%s".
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

// Folds ASCII letters only; bytes of multi-byte characters pass unchanged.
char FoldLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A date range stands for every text that counting from upwards reaches without sorting
// after to: texts of from's length with from's other characters in place and digits where
// from has digits, from itself always among them. Counting the digits up as a decimal
// counter keeps the text's byte order, so a window of a date is in the range when it has
// that shape and lies between from and to; no count of the steps limits a range of years.
class CDateRange {
  public:
    // Keeps references, so both texts must outlive the range.
    CDateRange(const CByteString& from_, const CByteString& to_) : from(from_), to(to_) {}

    // Slides a window of from's length over the date, so a bare year is found anywhere in it. With
    // from "1999" and the date "1999.05.12" the window at 0 already matches; a date shorter than
    // from gives no window and no match.
    bool Contains(const char* date) const {
        const std::size_t length = from.length;
        const std::size_t dateLength = std::strlen(date);
        std::string candidate;
        for (std::size_t at = 0; at + length <= dateLength; ++at)
            if (Matches(date + at, candidate)) return true;
        return false;
    }

  private:
    // The window as the counter would spell it, when it has the counter's shape.
    bool Matches(const char* window, std::string& candidate) const {
        // Starts as a copy of from and takes over only the window's digits. With from "1998" and
        // to "2001", the window "2000" gives "2000", which sorts after from and not after to, so
        // it matches; "1997" sorts before from and fails.
        candidate.assign(from.c_str(), from.length);
        for (std::size_t i = 0; i < from.length; ++i) {
            if (IsDigit(from.data[i])) {
                if (!IsDigit(window[i])) return false;
                candidate[i] = window[i];
            } else if (FoldLower(window[i]) != FoldLower(from.data[i])) {
                // Other characters are compared without case, yet the candidate keeps from's
                // spelling, so the case of the stored text cannot sway the byte comparison below.
                return false;
            }
        }
        // from itself matches even when to sorts before it; in that case nothing else does.
        if (candidate == from.c_str()) return true;
        // The order is that of bytes, and a prefix sorts first: with to "1999", the candidate
        // "1999.01.01" lies beyond the end, while "1998.12.31" lies before it.
        return std::strcmp(candidate.c_str(), from.c_str()) > 0 &&
               std::strcmp(candidate.c_str(), to.c_str()) <= 0;
    }

    const CByteString& from;
    const CByteString& to;
};

bool ContainsNoCase(const char* text, const CByteString& pattern) {
    const CByteString wrapped(text);
    return wrapped.ContainsNoCase(pattern.c_str());
}

// Whether each stored text matches a pattern, worked out once per distinct text.
class CTextMatch {
  public:
    CTextMatch(const CIndexStore& store_, const CByteString& pattern_)
        : store(store_), pattern(pattern_) {}
    // The memo is keyed by text id and not by field, so one matcher can serve the White and the
    // Black names alike.
    bool operator()(std::uint32_t id) {
        const auto known = memo.find(id);
        if (known != memo.end()) return known->second;
        const bool match = ContainsNoCase(store.Text(id), pattern);
        memo.emplace(id, match);
        return match;
    }

  private:
    const CIndexStore& store;
    const CByteString& pattern;
    std::unordered_map<std::uint32_t, bool> memo;
};

// A bytes count in two figures, for the progress report's pace.
constexpr std::int64_t ReportEvery = 1 << 20;

// Takes the games of a scan into the index, reports the progress and obeys the cancel flag.
class CIndexBuilder : public CHeaderSink {
  public:
    CIndexBuilder(CIndexStore& store_, const CIndexProgress* progress_, std::int64_t size_)
        : store(store_), progress(progress_), size(size_) {}
    // Returning false ends the taking of games, and the two flags tell BuildIndex why. The cancel
    // flag is read before the game is added, so a cancelled scan keeps just the games taken
    // before.
    bool TakeGame(std::int64_t start, std::int64_t end, const CHeaderFields& fields) override {
        if (progress != nullptr && progress->cancel != nullptr &&
            progress->cancel->load(std::memory_order_relaxed)) {
            cancelled = true;
            return false;
        }
        // Game numbers are 32-bit elsewhere in this class, so a count beyond INT32_MAX is refused
        // and treated like a lack of memory.
        if (store.Count() >= INT32_MAX || !store.AddGame(start, end, fields)) {
            outOfMemory = true;
            return false;
        }
        // Reports at most once per 2^20 bytes. The first game reports at once, as nextReport
        // starts at 0; if it ends at 300, the next report waits for a game that ends at 1048876 or
        // later.
        if (progress != nullptr && progress->report && end >= nextReport) {
            progress->report(end, size);
            nextReport = end + ReportEvery;
        }
        return true;
    }
    bool cancelled = false;
    bool outOfMemory = false;

  private:
    CIndexStore& store;
    const CIndexProgress* progress;
    std::int64_t size;
    std::int64_t nextReport = 0;
};

}  // namespace

CDatabase::CDatabase(CGameSource* source_)
    : source(source_), file(nullptr), isOpen(false), current(0), errorCode(0) {}

CDatabase::~CDatabase() {
    Close();
}

void CDatabase::SetRewriteHook(RewriteHook hook) {
    rewriteHook = hook;
}

// Opens whatever path names at the moment and leaves file null on failure, with the error already
// set.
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
    knownOffset = 0;
    knownLine = 1;
    knownLineStart = 0;
    if (!OpenFile()) return false;
    current = 0;
    // Set before BuildIndex, which does nothing on a closed database. A cancelled scan or one
    // short of memory still counts as opened; indexComplete tells the difference.
    isOpen = true;
    BuildIndex();
    return isOpen;
}

bool CDatabase::Open(const char* newPath, const CIndexProgress& withProgress) {
    // The pointer is valid only during this call. It is cleared afterwards, so the reopening in
    // Rewrite neither reports to nor is cancelled by an object that may be gone.
    progress = &withProgress;
    const bool opened = Open(newPath);
    progress = nullptr;
    return opened;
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
    indexComplete = true;
    if (!isOpen || file == nullptr || source == nullptr) return;
    const std::int64_t pos = ftello(file);
    struct stat info;
    // The size serves the progress report only, so a failed fstat gives 0 and does not stop the
    // scan.
    const std::int64_t size = ::fstat(::fileno(file), &info) == 0 ? info.st_size : 0;
    CIndexStore& store = *index.store;
    CIndexBuilder builder(store, progress, size);
    // Stops at the first game that cannot be read (normally the end of the file), and when
    // a read does not advance, so that no file loops forever.
    source->ScanHeaders(file, pos, builder);
    // Runs after a cancelled scan too, so the games taken until then remain in the index.
    store.FinishBuilding();
    if (builder.outOfMemory) SetError(ErrorOutOfMemory, "");
    indexComplete = !builder.cancelled && !builder.outOfMemory;
    // The last game may end short of a reporting point, so a complete scan closes with a report of
    // the full size.
    if (progress != nullptr && progress->report && indexComplete) progress->report(size, size);
    current = 0;
    Seek(pos);
}

// A failed seek is tried once more on a freshly opened handle. If the reopening fails, file is
// null while isOpen stays true, which is why the reading methods test both.
bool CDatabase::Seek(std::int64_t offset) {
    if (file == nullptr) return false;
    if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0) return true;
    std::fclose(file);
    if (!OpenFile()) return false;
    if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0) return true;
    SetError(ErrorSeek, "");
    return false;
}

// Reads at the file position, not at the current number, so the caller must seek first. The
// position is put back afterwards, and a read therefore does not advance through the file.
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
    // Set before the read, so the number stays selected for ReplaceCurrent and DeleteCurrent even
    // if the game cannot be read.
    current = n;
    if (!Seek(index.Start(n))) return nullptr;
    return ReadCurrent();
}

CGame* CDatabase::Next() {
    if (!isOpen) return nullptr;
    // Wraps from the last game to the first: with 3 games and current at 2, the step gives 3 and
    // so 0.
    if (++current >= index.Count()) current = 0;
    if (index.Count() == 0) return nullptr;
    if (!Seek(index.Start(current))) return nullptr;
    return ReadCurrent();
}

CGame* CDatabase::Previous() {
    if (!isOpen) return nullptr;
    // Wraps from the first game to the last. In an empty index this gives -1, which the next test
    // puts back to 0.
    if (--current < 0) current = index.Count() - 1;
    if (index.Count() == 0) {
        current = 0;
        return nullptr;
    }
    if (!Seek(index.Start(current))) return nullptr;
    return ReadCurrent();
}

// Writes to any file named, and leaves this object's index as it is even if the target is the open
// file.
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
    // The sync and the close come before "&& ok", so both run even after a failed write and the
    // handle is always released.
    ok = SyncFile(out) && ok;
    ok = std::fclose(out) == 0 && ok;
    if (!ok) SetError(ErrorWriting, "");
    return ok;
}

bool CDatabase::ReplaceGame(std::int32_t n, CGame& game) {
    if (!isOpen || n < 0 || n >= index.Count()) return false;
    return Rewrite(index.Start(n), index.End(n), &game);
}

bool CDatabase::ReplaceCurrent(CGame& game) {
    return ReplaceGame(current, game);
}

// A null game makes Rewrite join what stands before the game directly to what follows it.
bool CDatabase::DeleteGame(std::int32_t n) {
    if (!isOpen || n < 0 || n >= index.Count()) return false;
    return Rewrite(index.Start(n), index.End(n), nullptr);
}

bool CDatabase::DeleteCurrent() {
    return DeleteGame(current);
}

// Copies the bytes from from up to, but not including, to; a to of 0 means up to the end of the
// file. With from 0 and to 70000 it reads 65536 bytes and then 4464.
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
            // Running out of data is the normal end only for an open-ended copy. With a fixed end
            // it means the file is shorter than the index says, and that is an error.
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

// Replaces the bytes between from and to with the game, or with nothing when it is null. On
// failure the file keeps its old content, and the error of the rewrite is the one reported.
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
        // The first game may start at 0, and CopyRange would take an end of 0 as the whole file,
        // so an empty head must be skipped here.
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
        // The file is closed in either case, but an error recorded earlier is not overwritten.
        if (std::fclose(out) != 0 && ok) {
            SetError(ErrorWriting, "");
            ok = false;
        }
        if (!ok) {
            DeleteFileByName(temporary.c_str());
        } else {
            Step(RewriteStep::TemporarySynced);
            // From here on the index and the handle are gone; the cleared isOpen is what makes the
            // end of this method open the file again.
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

    // Opening and seeking below may set errors of their own, so the rewrite's error is kept aside
    // and put back if it failed.
    const std::int32_t code = errorCode;
    const CByteString text(errorText);
    if (!isOpen) Open(path.c_str());
    Seek(pos);
    // After the last game is deleted this number can equal the new count. Next then wraps to 0,
    // Previous gives the new last game, and ReplaceCurrent and DeleteCurrent refuse it.
    current = savedCurrent;
    if (!result) {
        errorCode = code;
        errorText = text;
    }
    return result;
}

// Leaves path and the last error alone; Rewrite relies on the path to open the file again.
void CDatabase::Close() {
    index.Clear();
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
    current = 0;
    isOpen = false;
}

bool CDatabase::LineAndColumn(std::int64_t offset, std::int64_t* line, std::int64_t* column) const {
    if (file == nullptr || offset < 0) return false;
    const int fd = ::fileno(file);
    if (fd < 0) return false;
    if (offset < knownOffset) {
        knownOffset = 0;
        knownLine = 1;
        knownLineStart = 0;
    }
    char buffer[65536];
    std::int64_t at = knownOffset;
    while (at < offset) {
        const std::size_t want = static_cast<std::size_t>(
            offset - at < static_cast<std::int64_t>(sizeof buffer) ? offset - at : sizeof buffer);
        // pread leaves the stream's position alone, so asking for a place does not disturb a read
        // in progress.
        const ssize_t got = ::pread(fd, buffer, want, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        // The file ends before the offset or cannot be read, so there is no place to give.
        if (got <= 0) return false;
        for (const char* p = buffer;
             (p = static_cast<const char*>(
                  std::memchr(p, '\n', static_cast<std::size_t>(buffer + got - p)))) != nullptr;
             ++p) {
            ++knownLine;
            knownLineStart = at + (p - buffer) + 1;
        }
        at += got;
    }
    knownOffset = offset;
    // The column counts characters: the bytes of the line that start one (UTF-8).
    std::int64_t characters = 0;
    for (std::int64_t from = knownLineStart; from < offset;) {
        const std::size_t want = static_cast<std::size_t>(
            offset - from < static_cast<std::int64_t>(sizeof buffer) ? offset - from
                                                                     : sizeof buffer);
        const ssize_t got = ::pread(fd, buffer, want, static_cast<off_t>(from));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        for (ssize_t i = 0; i < got; ++i) {
            // A two-byte character such as "é" adds one, through its first byte only.
            if (!IsUtf8Continuation(static_cast<unsigned char>(buffer[i]))) ++characters;
        }
        from += got;
    }
    *line = knownLine;
    *column = characters + 1;
    return true;
}

CByteString CDatabase::ReadFailure() const {
    if (source == nullptr) return CByteString();
    return LocatedFailure(source->LastFailureOffset(), source->LastFailure(),
                          source->LastReadPartial());
}

CByteString CDatabase::LocatedFailure(std::int64_t offset, const CByteString& why,
                                      bool partial) const {
    if (why.IsEmpty()) return why;
    std::int64_t line = 0;
    std::int64_t column = 0;
    CByteString text;
    if (LineAndColumn(offset, &line, &column)) {
        char place[64];
        std::snprintf(place, sizeof place, "line %lld, column %lld: ", static_cast<long long>(line),
                      static_cast<long long>(column));
        text = place;
    }
    text += why;
    if (partial) text += "; the game is read up to there and the rest dropped";
    return text;
}

void CDatabase::SetLoadWhatCanBeRead(bool on) {
    if (source != nullptr) source->SetKeepReadablePart(on);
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
    // Keeps the index within ErrorTexts. ErrorNotRegularFile is taken as the last code, so a text
    // added after it needs this bound moved as well.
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
        // Replaces the mark by hand, so percent signs in a path are copied as they are: "File not
        // found %s" with "a.pgn" becomes "File not found a.pgn".
        for (const char* p = format; p < mark; ++p) text.Append(*p);
        text.Append(argument == nullptr ? "" : argument);
        text.Append(mark + 2);
    }
    errorText = text;
}

// Passes once over the store and keeps the games that meet every criterion given; an empty one
// does not restrict. The numbers come out in index order, and results shares the index's store to
// look them up.
void CDatabase::Search(const CSearchCriteria& criteria, CGameIndex& results) const {
    results.Clear();
    results.store = index.store;
    results.subset = true;
    const CIndexStore& store = *index.store;
    // A single date given on either side serves as both ends, so only dates that contain it match.
    const CByteString& from = criteria.dateFrom.IsEmpty() ? criteria.dateTo : criteria.dateFrom;
    const CByteString& to = criteria.dateTo.IsEmpty() ? from : criteria.dateTo;
    const bool byDate = !from.IsEmpty() && !to.IsEmpty();
    const CDateRange dateRange(from, criteria.dateTo.IsEmpty() ? from : criteria.dateTo);
    // Many games share a date, so each distinct date text goes through the window search once.
    std::unordered_map<std::uint32_t, bool> dateMemo;
    // The result flags are alternatives to each other; with none set, the result is not looked at.
    const bool anyResult =
        criteria.whiteWins || criteria.draw || criteria.blackWins || criteria.unfinished;
    CTextMatch whiteMatch(store, criteria.white);
    CTextMatch blackMatch(store, criteria.black);
    CTextMatch eventMatch(store, criteria.event);
    CTextMatch ecoMatch(store, criteria.eco);
    CTextMatch siteMatch(store, criteria.site);
    std::unordered_map<std::uint32_t, bool> resultMemo;
    const std::int64_t count = store.Count();
    for (std::int64_t i = 0; i < count; ++i) {
        const std::uint32_t white = store.TextId(i, FieldWhite);
        const std::uint32_t black = store.TextId(i, FieldBlack);
        // With anyColour a pattern may match the other side's name instead, so White "A" and Black
        // "B" also find the game B against A.
        if (!criteria.white.IsEmpty() && !whiteMatch(white) &&
            !(criteria.anyColour && whiteMatch(black)))
            continue;
        if (!criteria.black.IsEmpty() && !blackMatch(black) &&
            !(criteria.anyColour && blackMatch(white)))
            continue;
        if (!criteria.event.IsEmpty() && !eventMatch(store.TextId(i, FieldEvent))) continue;
        if (byDate) {
            const std::uint32_t date = store.TextId(i, FieldDate);
            auto known = dateMemo.find(date);
            if (known == dateMemo.end())
                known = dateMemo.emplace(date, dateRange.Contains(store.Text(date))).first;
            if (!known->second) continue;
        }
        if (anyResult) {
            const std::uint32_t result = store.TextId(i, FieldResult);
            auto known = resultMemo.find(result);
            if (known == resultMemo.end()) {
                const CByteString text(store.Text(result));
                const bool match = (criteria.whiteWins && text.ContainsNoCase("1-0")) ||
                                   (criteria.draw && text.ContainsNoCase("1/2")) ||
                                   (criteria.blackWins && text.ContainsNoCase("0-1")) ||
                                   (criteria.unfinished && text.ContainsNoCase("*"));
                known = resultMemo.emplace(result, match).first;
            }
            if (!known->second) continue;
        }
        if (!criteria.eco.IsEmpty() && !ecoMatch(store.TextId(i, FieldEco))) continue;
        if (!criteria.site.IsEmpty()) {
            const std::uint32_t tail = store.TextId(i, CIndexStore::SiteTailSlot);
            // A site is its stored head followed by its last segment, matched as one text.
            const bool match =
                tail == 0 ? siteMatch(store.TextId(i, FieldSite))
                          : store.Field(i, FieldSite).ContainsNoCase(criteria.site.c_str());
            if (!match) continue;
        }
        // The cast loses nothing, because TakeGame admits no more than INT32_MAX games.
        results.numbers.push_back(static_cast<std::int32_t>(i));
    }
}
