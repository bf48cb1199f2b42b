#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "base/ByteString.h"
#include "database/GameIndex.h"
#include "game/Game.h"
#include "pgn/GameSource.h"

// What Search looks for. Patterns match a field that contains them, ignoring the case of
// A to Z; an empty pattern matches everything.
struct CSearchCriteria {
    CByteString white;
    CByteString black;
    bool anyColour = true;
    CByteString dateFrom;
    CByteString dateTo;
    CByteString event;
    CByteString eco;
    bool whiteWins = false;
    bool draw = false;
    bool blackWins = false;
    bool unfinished = false;
    CByteString site;
};

// What an Open that may run on a worker thread reports and obeys.
struct CIndexProgress {
    // Called now and then, on the indexing thread, with the bytes indexed and the file's size.
    std::function<void(std::int64_t done, std::int64_t size)> report;
    // Set from any thread to stop indexing; the games indexed so far stay.
    const std::atomic<bool>* cancel = nullptr;
};

// Error codes of CDatabase; every code of 9 or more reads "Unknown error", except the one
// for a name that is no regular file.
enum DatabaseError : std::int32_t {
    ErrorNone = 0,
    ErrorFileNotFound = 1,
    ErrorOpenForWriting = 2,
    ErrorOpenForAppending = 3,
    ErrorReading = 4,
    ErrorWriting = 5,
    ErrorParsing = 6,
    ErrorSeek = 7,
    ErrorOutOfMemory = 8,
    ErrorUnknown = 9,
    ErrorNotRegularFile = 10,  // a folder, a pipe or a device: refused, never read
};

// The steps of a rewrite, reported to a hook that tests use to stop the program at each.
enum class RewriteStep {
    TemporaryOpened,
    HeadCopied,
    GameWritten,
    TailCopied,
    TemporarySynced,
    BackupMade,
    Replaced,
    BackupRemoved,
};

// Numbered access to the games of one PGN file. Opening scans the file once through the
// game source (tag sections only) and keeps an index in memory; a game is read by seeking
// to its start. Games are appended to the end of a file, and replaced or deleted by
// writing a temporary file that then takes the file's name in one atomic step, so that the
// file's name always holds its complete old or complete new content. Failures are results
// (false or null) with the reason kept as an error code and text.
class CDatabase {
  public:
    explicit CDatabase(CGameSource* source);
    virtual ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    virtual bool Open(const char* path);
    // Open that reports its progress and can be cancelled, for a worker thread. While it
    // runs, other threads may call GetIndex (the games indexed so far) and Search, and
    // nothing else; a database that another thread reads must be closed before.
    bool Open(const char* path, const CIndexProgress& progress);
    // False when the last indexing was cancelled or ran out of memory before the end.
    bool IndexComplete() const { return indexComplete; }
    virtual void SetPath(const char* path);
    virtual CByteString GetPath() const;
    virtual void Search(const CSearchCriteria& criteria, CGameIndex& results) const;
    virtual const CGameIndex& GetIndex() const;
    // Games returned by the reading operations belong to the caller; null means failure.
    virtual CGame* ReadCurrent();
    virtual CGame* Next();
    virtual CGame* Previous();
    virtual CGame* GameAt(std::int32_t n);
    // Appends game's text to the file at path (any file); the index is not updated.
    virtual bool AppendGame(const char* path, CGame& game);
    virtual bool ReplaceCurrent(CGame& game);
    virtual bool ReplaceGame(std::int32_t n, CGame& game);
    virtual bool DeleteCurrent();
    virtual bool DeleteGame(std::int32_t n);
    virtual void Close();
    virtual void GetError(std::int32_t* code, CByteString* text) const;
    virtual CByteString ToString();
    virtual void ToFile(std::FILE* out);
    virtual void SetError(std::int32_t code, const char* argument);
    virtual void BuildIndex();

    bool IsOpen() const { return isOpen; }
    // Why the game source failed to read the last game asked for, and where in the file:
    // "line 12, column 5: illegal move Nxg5 in the position after 11. Qd2" ("Error while
    // parsing" tells only that it did); empty when it gives no reason.
    CByteString ReadFailure() const;
    // The same text for a failure that another reader met at offset in this file.
    CByteString LocatedFailure(std::int64_t offset, const CByteString& why, bool partial) const;
    // "Load what can be read": a game that fails in its movetext is read up to the fault,
    // and the rest of it is dropped; off (the default), such a game does not read.
    void SetLoadWhatCanBeRead(bool on);
    // Whether the last game read was cut at a fault; ReadFailure then says where and why.
    bool LastReadDropped() const { return source != nullptr && source->LastReadPartial(); }
    std::int32_t Current() const { return current; }

    using RewriteHook = void (*)(RewriteStep step);
    // Called at every step of a rewrite; null (the default) for none.
    static void SetRewriteHook(RewriteHook hook);

  private:
    bool Seek(std::int64_t offset);
    bool CopyRange(std::FILE* out, std::int64_t from, std::int64_t to);
    bool Rewrite(std::int64_t from, std::int64_t to, CGame* game);
    bool OpenFile();
    // The line and column (from 1, in characters) of a file offset.
    bool LineAndColumn(std::int64_t offset, std::int64_t* line, std::int64_t* column) const;

    CGameSource* source;
    CByteString path;
    std::FILE* file;
    bool isOpen;
    std::int32_t current;
    CGameIndex index;
    const CIndexProgress* progress = nullptr;
    bool indexComplete = true;
    // The last line found: offsets are mostly asked for in file order.
    mutable std::int64_t knownOffset = 0;
    mutable std::int64_t knownLine = 1;
    mutable std::int64_t knownLineStart = 0;
    std::int32_t errorCode;
    CByteString errorText;
};
