#pragma once

#include <cstdint>
#include <cstdio>

#include "game/Game.h"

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
    // Why the last ReadGame failed, for the user ("move 12, Black: ..."); empty when it did not.
    virtual CByteString LastFailure() const { return CByteString(); }
};
