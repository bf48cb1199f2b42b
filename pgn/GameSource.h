#pragma once

#include <cstdint>
#include <cstdio>

#include "game/Game.h"

// The tags that an index keeps of each game, in the order of its fields.
enum HeaderField : int {
    FieldWhite,
    FieldBlack,
    FieldDate,
    FieldEvent,
    FieldEco,
    FieldSite,
    FieldResult
};
inline constexpr int HeaderFieldCount = 7;
inline constexpr const char* HeaderFieldTags[HeaderFieldCount] = {
    "White", "Black", "Date", "Event", "ECO", "Site", "Result"};

// A game's header fields as texts that live only while the sink looks at them.
struct CHeaderFields {
    const char* text[HeaderFieldCount];
    std::uint32_t length[HeaderFieldCount];
};

// Receives the games of a scan, one call per game in file order; false stops the scan.
class CHeaderSink {
  public:
    virtual ~CHeaderSink() = default;
    virtual bool TakeGame(std::int64_t start, std::int64_t end, const CHeaderFields& fields) = 0;
};

// Anything that can deliver games from an open file, given the byte offset where a game
// starts. The game database holds one and knows nothing of the file's format. On success
// the caller owns the returned game; on failure game is null.
class CGameSource {
  public:
    virtual ~CGameSource() = default;
    // The whole game at start; end receives the offset where reading stopped.
    virtual bool ReadGame(std::FILE* file, std::int64_t start, std::int64_t* end, CGame** game) {
        (void)file, (void)start, (void)end;
        *game = nullptr;
        return false;
    }
    // Only the game's tag section; end receives the offset where the next game starts.
    virtual bool ReadHeaders(std::FILE* file, std::int64_t start, std::int64_t* end, CGame** game) {
        (void)file, (void)start, (void)end;
        *game = nullptr;
        return false;
    }
    // The tag sections of the games from start to the end of the file, as ReadHeaders reads
    // them one after the other: the scan stops at the first game that cannot be read or
    // that does not advance. Sources may do it faster than game by game.
    virtual void ScanHeaders(std::FILE* file, std::int64_t start, CHeaderSink& sink) {
        std::int64_t end = 0;
        CGame* game = nullptr;
        while (ReadHeaders(file, start, &end, &game) && end > start) {
            CHeaderFields fields;
            for (int f = 0; f < HeaderFieldCount; ++f) {
                const CByteString& value = game->TagValue(HeaderFieldTags[f]);
                fields.text[f] = value.c_str();
                fields.length[f] = value.length;
            }
            const bool more = sink.TakeGame(start, end, fields);
            delete game;
            game = nullptr;
            if (!more) return;
            start = end;
        }
        delete game;
    }
    // Why the last ReadGame failed, for the user ("move 12, Black: ..."); empty when it did not.
    virtual CByteString LastFailure() const { return CByteString(); }
    // The file offset of the text at which the last ReadGame failed; -1 when unknown.
    virtual std::int64_t LastFailureOffset() const { return -1; }
    // With on, a game that fails to read after its tags is handed out with what was read
    // before the fault, and LastReadPartial tells so; LastFailure then says what failed.
    virtual void SetKeepReadablePart(bool on) { (void)on; }
    virtual bool LastReadPartial() const { return false; }
};
